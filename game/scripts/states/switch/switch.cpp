// The Switch type: it cannot shield, it runs at its top speed the way it
// faces from the first step, and it wall-jumps lower and shorter. Its other
// states are the basic type's.
#include "game/scripts/states/switch/switch.h"

#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

// Sent to defend, it stands instead.
ZDL_SCRIPT(scr_Switch_Defend) {
    Goto(Idle);
    return 0;
}

ZDL_SCRIPT(scr_Switch_Run) {
    if (set(buttonPressed)) self[trail] = 1;
    self[image_speed] = bi::abs(self[vx]) * 0.25;
    self[sprite] = "_Run_";
    self[tempAccel] = 0.1;

    // Below the top speed it jumps to it; above, it eases down to it.
    const Value top = set(buttonPressed) ? Value(6) : self[vxMaxRun].get();
    if (bi::abs(self[vx]) >= top)
        self[vx] = Approach(self[vx], top * self[facing], self[tempAccel]);
    else
        self[vx] = top * self[facing];

    if (FloorFrame(12) || FloorFrame(30)) scr_dust0();

    if (on(kLeftHold) && on(facing)) {
        self[state] = self[Pivot];
        self[image_index] = 0;
        self[facing] = -1;
        bi::event_user(0);
        return 0;
    }
    if (on(kRightHold) && !set(facing)) {
        self[state] = self[Pivot];
        self[image_index] = 0;
        self[facing] = 1;
        bi::event_user(0);
        return 0;
    }

    if (!(on(kLeftHold) || on(kRightHold) || on(kWalkPressBuffer))) {
        Goto(bi::abs(self[vx]) >= Value(2) ? Brake : Idle);
        return 0;
    }
    return 0;
}

ZDL_SCRIPT(scr_Switch_WallJump) {
    self[noDI] = 1;
    self[cancel] = 0;
    self[image_speed] = 1;
    self[sprite] = "_WallJump_";

    if (Frame(0)) {
        // Away from the wall: 0 between two walls.
        if (on(cLeft) || on(cRight)) self[facing] = self[cLeft] - self[cRight];
        self[vx] = 0;
        self[vy] = 0;
        self[image_index] += 1;
    } else if (Frame(2)) {
        scr_sound_random(snd::snd_wallJump);
        self[vy] = -0.75 * self[jumpHeight];
        self[vx] = 0.5 * self[jumpHeight] * self[facing];
    } else if (self[image_index] >= Value(3)) {
        if (on(uWallSlide) && (on(cLeft) || on(cRight))) {
            self[hitlag] = 3;
            Goto(Wall);
            return 0;
        }
    }
    return 0;
}

}  // namespace game
