// The jump squat, the ground jump and the air jump.
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

ZDL_SCRIPT(scr_Drassel_Jump0) {
    self[noDI] = 1;
    self[cancel] = 0;
    self[image_speed] = 1;
    self[sprite] = "_ShortHop_";
    of(self[hurtBox])[sprite] = "_HurtboxCrouch_";
    // No ground friction through the squat.
    self[tempFric] = 0;

    // Take-off: jump still held makes a full jump, else a short hop.
    if (self[image_index] > Value(3)) {
        scr_sound_random(snd::snd_jump0);
        if (set(kJumpHold))
            self[vy] = -self[jumpHeight];
        else
            self[vy] = -0.5 * self[jumpHeight];
        Goto(Jump1);
        return 0;
    }
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Jump1) {
    self[canLedgeGrab] = 1;
    self[image_speed] = 1;

    if ((self[facing] == Value(1) && self[vx] < Value(0)) || (self[facing] == Value(-1) && self[vx] > Value(0)))
        self[sprite] = "_BackJump1_";
    else
        self[sprite] = "_Jump1_";

    // Frames 0 to 7 repeat while rising; the fall starts at frame 9.
    if (Frame(8)) self[image_index] = 0;
    if (self[vy] >= Value(0) && self[image_index] < Value(9)) self[image_index] = 9;

    if (AtLastFrame()) {
        Goto(Air);
        return 0;
    }
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Jump2) {
    self[canLedgeGrab] = 1;
    self[image_speed] = 1;

    if (Frame(0)) {
        scr_fxSprite(spr::spr_fxAirJump, self[x], self[y], 0.5, 1, 0, 0.5);
        if ((on(kLeftHold) && self[facing] == Value(1)) || (on(kRightHold) && self[facing] == Value(-1))) {
            self[sprite] = "_BackJump2_";
            self[vx] = self[vx] / 2;
        } else {
            self[sprite] = "_Jump2_";
        }
    }

    scr_end_animation();
    return 0;
}

}  // namespace game
