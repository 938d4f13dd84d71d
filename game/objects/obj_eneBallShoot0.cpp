// obj_eneBallShoot0, "Ki Blast Guy": a ranged computer fighter on full
// energy that charges its blast to full before it lets go.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_eneBallShoot0, Create, 0) {
    bi::event_inherited();
    self[pp] = 100;
    self[attackStyle] = self[asMarksman];
    self[combatRange] = 640;
}

ZDL_EVENT(obj_eneBallShoot0, Other, 11) {
    bi::event_inherited();
    self[pp] = 100;
    if (self[state] == self[Jump0] || self[state] == self[Jump1] || self[state] == self[Jump2]) self[kJumpHold] = 1;
    if (self[state] == self[SideAttackCrit]) self[kAttackHold] = 1;
    if (self[state] == self[NeutralSpecial]) {
        self[kSpecialPressBuffer] = 0;
        self[kSpecialPress] = 0;
        if (self[specialCharge] < 100)
            self[kSpecialHold] = 1;
        else
            self[kSpecialHold] = 0;
        if (truthy(self[onGround])) self[vx] = 0;
    }
}

}  // namespace game
