// Field sparkles, the fighter test and the shatter of a broken target.
#include <algorithm>
#include <cmath>

#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/level/level.h"
#include "game/scripts/pickups/pickups.h"
#include "game/scripts/sound/sound.h"

namespace game::pickups {

Value field_sparkle_count(const Value& xscale, const Value& yscale) {
    const Value cells = bi::max(1, (xscale / 16) * (yscale / 16));
    return std::trunc(cells.real());
}

namespace {

// One axis of the part of a field that lies in the room: the box's [lo, hi]
// cut to [0, size], and the field's scale on that axis turned into the cut
// length (its sign kept). An axis inside the room is left as it is; false
// when no part of it is in the room.
bool in_room(Value& lo, Value& hi, Value& scale, double size) {
    const double a = lo.real(), b = hi.real();
    if (a >= 0 && b <= size) return true;
    const double from = std::max(a, 0.0), to = std::min(b, size);
    if (!(to >= from)) return false;
    lo = from;
    hi = to;
    scale = std::copysign(std::min(to - from + 1, std::fabs(scale.real())), scale.real());
    return true;
}

}  // namespace

void field_draw() {
    scr_draw_stretchable();
    // Only the part of the field inside the room sparkles, at the density of
    // the whole: a field inside the room makes its sparkles as it always has.
    Value left = self[bbox_left], right = self[bbox_right], top = self[bbox_top], bottom = self[bbox_bottom];
    Value xscale = self[image_xscale], yscale = self[image_yscale];
    if (!in_room(left, right, xscale, global[room_width].get().real()) ||
        !in_room(top, bottom, yscale, global[room_height].get().real()))
        return;
    const Value n = field_sparkle_count(xscale, yscale);
    // Fields stop at their share of the one-shot sprites, leaving the rest to
    // the fighters' own effects.
    for (Value i = 0; i < n && visual_room(obj::obj_fxSprite, kFieldSparklesMost); i += 1) {
        const Value px = bi::random_range(left, right);
        const Value py = bi::random_range(top, bottom);
        scr_fxSprite(spr::spr_fxPpMax1, px, py, 1, 1, 0, 1);
    }
}

bool is_fighter(const Value& instance) {
    if (!truthy(bi::instance_exists(instance))) return false;
    return truthy(bi::object_is_ancestor(of(instance)[object_index], obj::obj_parentPlayer));
}

void shatter() {
    scr_sound_random(snd::snd_glassShatter0);
    bi::instance_create(self[x].get(), self[y].get(), obj::obj_fxHit);
}

void collectable_create() {
    self[image_speed] = 0.2;
    self[vx] = 0;
    self[vy] = 0;
    self[hp] = 1;
    self[facing] = 1;
    self[team] = -1;
    self[dmg] = 0;
}

void collectable_step() {
    if (self[hp] <= 0) bi::instance_destroy();
}

}  // namespace game::pickups
