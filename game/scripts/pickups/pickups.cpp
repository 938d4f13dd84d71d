// Field sparkles, the fighter test and the shatter of a broken target.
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

void field_draw() {
    scr_draw_stretchable();
    const Value n = field_sparkle_count(self[image_xscale], self[image_yscale]);
    for (Value i = 0; i < n; i += 1) {
        const Value px = bi::random_range(self[bbox_left], self[bbox_right]);
        const Value py = bi::random_range(self[bbox_top], self[bbox_bottom]);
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
