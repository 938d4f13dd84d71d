// The two helpless states: the daze after a broken shield, and the fall after
// a defensive move in the air.
#include "game/scripts/states/hit/hit_states.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"

namespace game {

ZDL_SCRIPT(scr_Drassel_Dazed) {
    self[noDI] = 1;
    self[cancel] = 0;
    self[image_speed] = 0.5;
    self[sprite] = "_Dazed_";
    self[dazed] = 0;
    self[dazeTimer] -= 1;
    // Every press shortens the daze and shakes the fighter.
    if (truthy(self[kAnyPress])) {
        self[dazeTimer] -= 5;
        self[shake] = 2;
        self[shakeTimer] = 10;
    }
    const Value frame = self[image_index];
    if (self[dazeTimer] <= Value(0) && frame < Value(7)) {
        self[image_index] = 8;  // the recovery frames
    } else if (frame.is_number() && frame == Value(6)) {
        self[image_index] = 0;  // the stagger loops on frames 0 to 5
    }
    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Disabled) {
    self[canLedgeGrab] = 1;
    self[cancel] = 0;
    self[image_speed] = 0.15;
    self[sprite] = "_Disabled_";
    if (truthy(self[onGround])) self[state] = self[Land];
    return 0;
}

}  // namespace game
