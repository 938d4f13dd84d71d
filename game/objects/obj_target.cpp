// The breakable target: a hurt box like a fighter's; broken, it shatters
// and heals the fighter who broke it.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/pickups/pickups.h"
#include "game/scripts/sound/sound.h"

namespace game {

// The hp of 1 keeps Step idle until damage brings it to 0 or less. hurtBox gets its noone before
// user event 0 runs, since that event stores the real box there. In the editor the event is not
// raised, so the target stands there without a hurt box.
ZDL_EVENT(obj_target, Create, 0) {
    bi::event_inherited();
    self[attacker] = pickups::kNoone;
    self[hp] = 1;
    self[team] = -1;
    self[dmg] = 0;
    self[image_speed] = 1;
    self[hurtBox] = pickups::kNoone;
    if (!truthy(global[inEditor])) bi::event_user(0);
}

// Its hurt box, the shape of its sprite.
ZDL_EVENT(obj_target, Other, 10) {
    const Value box = bi::instance_create(self[x].get(), self[y].get(), obj::obj_hurtBox);
    // Inside the loop self is the new box and other is the target, so the two end up holding each
    // other's ids.
    for ([[maybe_unused]] CInstance* b : with(box)) {
        self[holder] = other[id].get();
        other[hurtBox] = self[id].get();
        self[xpos] = 0;
        self[ypos] = 0;
        self[sprite_index] = other[sprite_index].get();
        self[image_xscale] = other[image_xscale].get();
        self[image_yscale] = other[image_yscale].get();
        self[active] = 1;
        // xpos and ypos are both 0 here, so the box stays on the target's own position.
        self[x] += self[xpos];
        self[y] += self[ypos];
    }
}

// The box is a separate instance and has to go with its target; the instance_destroy in Step also
// leads here.
ZDL_EVENT(obj_target, Destroy, 0) { bi::instance_destroy(self[hurtBox]); }

ZDL_EVENT(obj_target, Step, 0) {
    if (self[hp] > 0) return;
    // From here self is the attacker, so hp, dmg, x and y are the fighter's and not the target's.
    for ([[maybe_unused]] CInstance* a : with(self[attacker])) {
        scr_ccGet(1);
        if (self[hp] < self[hpMax]) self[dmg] -= 10;
        scr_sound(snd::snd_collect0);
        for (int i = 0; i < 10; ++i) {
            const Value px = self[x] + bi::random_range(-16, 16);
            const Value py = self[y] + bi::random_range(-16, 16);
            scr_fxSprite(spr::spr_tech, px, py, 1, 1, 0, 1);
        }
    }
    pickups::shatter();
    bi::instance_destroy();
}

}  // namespace game
