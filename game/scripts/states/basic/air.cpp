// In the air outside any jump or attack, and the landing.
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

ZDL_SCRIPT(scr_Drassel_Air) {
    self[canLedgeGrab] = 1;
    self[defending] = 1;
    self[image_speed] = 0;
    self[sprite] = "_AirIdle_";

    // Falling into a wall without holding away from it starts a wall slide.
    const Value epsilon = bi::math_get_epsilon();
    if (on(uWallSlide) && self[vy] > epsilon &&
        ((on(cLeft) && !on(kRightHold) && self[vx] < -epsilon) ||
         (on(cRight) && !on(kLeftHold) && self[vx] > epsilon))) {
        Goto(Wall);
        return 0;
    }

    if (set(kUpHold))
        self[image_index] = 1;
    else if (set(kDownHold))
        self[image_index] = 2;
    else
        self[image_index] = 0;
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Land) {
    self[mask_index] = spr::sDrassel_MaskCrouch_;

    self[disableUpSpecial] = 0;
    self[disableSideSpecial] = 0;
    self[disableAirDefend] = 0;
    self[jumpCount] = 0;

    self[noDI] = 1;
    self[cancel] = 0;
    self[image_speed] = 0.5;
    self[sprite] = "_Land_";
    of(self[hurtBox])[sprite] = "_HurtboxCrouch_";

    // Holding against the slide stops it; holding along it keeps its speed.
    const Value epsilon = bi::math_get_epsilon();
    if ((self[vx] > epsilon && on(kLeftHold)) || (self[vx] < -epsilon && on(kRightHold)))
        self[vx] = 0;
    else if ((self[vx] < -epsilon && on(kLeftHold)) || (self[vx] > epsilon && on(kRightHold)))
        self[tempFric] = 0;

    if (Frame(0)) {
        scr_dust2(self[x] - self[mw] / 2, self[y], 2, 170);
        scr_dust2(self[x] + self[mw] / 2, self[y], 2, 10);
    }

    if (Frame(4)) {
        if (set(kJumpPressBuffer)) {
            Goto(Jump0);
            return 0;
        }
        if (set(kDownHold)) {
            self[state] = self[Crouch];
            self[image_index] = 0;
            self[sprite] = "_Crouch1_";
            bi::event_user(0);
            return 0;
        }
    }
    return 0;
}

}  // namespace game
