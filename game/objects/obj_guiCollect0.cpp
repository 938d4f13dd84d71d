// A heal token: hovers for half a second, flies to its receiver and, on
// arrival, takes one point off the receiver's damage and leaves its count of
// tokens flying.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// The receiver's mask height; a receiver without one is aimed at its origin.
Value receiver_height(const Value& receiver) {
    const Value h = of(receiver)[mh];
    return h.is_number() ? h : Value(0);
}
}  // namespace

ZDL_EVENT(obj_guiCollect0, Create, 0) {
    self[wait] = 30;
    self[target] = self[id].get();
}

ZDL_EVENT(obj_guiCollect0, Step, 0) {
    const Value receiver = self[target];
    // Hovering, or the receiver is gone: it stays where it is.
    if (self[wait] > 0 || !truthy(bi::instance_exists(receiver))) {
        self[wait] -= 1;
        return;
    }
    const Value x0 = self[x], y0 = self[y];
    const Value tx = of(receiver)[x], ty = of(receiver)[y];
    const Value aimY = ty - receiver_height(receiver);
    const Value d = bi::point_distance(x0, y0, tx, ty);
    const Value dir = bi::point_direction(x0, y0, tx, ty);
    self[x] = scr_smooth_approach(x0, tx, bi::max(0.05, 0.2 - 0.001 * bi::lengthdir_x(d, dir)));
    self[y] = scr_smooth_approach(y0, aimY, bi::max(0.05, 0.2 - 0.001 * bi::lengthdir_y(d, dir)));
    // The game's arrival test: differences of absolute values.
    if (bi::abs(self[x]) - bi::abs(tx) <= 16 && bi::abs(self[y]) - bi::abs(aimY) <= 16) {
        heal_arrived(receiver, 1);
        heal_token_landed(receiver);
        scr_sound(snd::snd_heal0);
        const Value fx = visual_room(obj::obj_fxSprite) ? bi::instance_create(self[x].get(), self[y].get(), obj::obj_fxSprite)
                                                         : Value(kNoone);
        for ([[maybe_unused]] CInstance* f : with(fx)) {
            self[sprite_index] = spr::spr_fxHeal0;
            self[image_index] = bi::choose(0, 1, 2, 3);
            self[image_speed] = bi::choose(0.1, 0.2);
            self[vspeed] = bi::random_range(-0.5, -0.25);
            self[depth] = -999;
        }
        bi::instance_destroy();
    }
}

ZDL_EVENT(obj_guiCollect0, Draw, 0) { bi::draw_self(); }

}  // namespace game
