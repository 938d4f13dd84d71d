// Walking, dashing (with dash-dance turns), running, braking and pivoting.
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

ZDL_SCRIPT(scr_Drassel_Walk) {
    self[sprite] = "_Walk_";
    // The animation follows the speed but does not drop below 0.5 frame per step: vx -3 gives 1.5,
    // vx 0.2 gives 0.5.
    self[image_speed] = bi::abs(self[vx]) >= Value(1) ? bi::abs(self[vx]) * 0.5 : Value(0.5);

    if (set(kLeftHold)) self[facing] = -1;
    // With both directions held this second test wins and the fighter faces right.
    if (set(kRightHold)) self[facing] = 1;

    self[tempAccel] = bi::abs(self[vx]) > self[vxMax] ? 0.1 : 0.01;

    // Instant start at one pixel per step.
    if (self[vx] < Value(1) && self[facing] == Value(1))
        self[vx] = 1;
    else if (self[vx] > Value(-1) && self[facing] == Value(-1))
        self[vx] = -1;

    self[vx] = Approach(self[vx], self[vxMax] * self[facing], self[tempAccel]);

    if (!(on(kRightHold) || on(kLeftHold))) {
        GotoKeepFrame(Idle);
        return 0;
    }
    if (Frame(6) || Frame(15)) scr_sound_random(snd::snd_step);
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Dash) {
    self[noDI] = 1;
    self[image_speed] = 1;
    self[sprite] = "_Dash_";

    // Dash dance: the dash restarts the other way.
    if (on(kAnalogLeftEdge) || (!on(kWalkHold) && on(kAnalogLeftDead))) {
        if (on(kLeftHold) && !on(kRightHold) && self[facing] == Value(1)) {
            bi::show_debug_message("dashdance Left");
            self[facing] = -1;
            // Back at frame 0 the turned dash passes frame 3 again, so the minimum speed and the
            // dust come a second time.
            self[image_index] = 0;
        } else if (on(kRightHold) && !on(kLeftHold) && self[facing] == Value(-1)) {
            bi::show_debug_message("dashdance Right");
            self[facing] = 1;
            self[image_index] = 0;
        }
    }

    if (self[image_index] >= Value(3)) {
        // From frame 3 on the dash has a floor of three quarters of vxMaxRun: with vxMaxRun 4, a
        // vx of 1 becomes 3 in the facing direction, while 3.5 is kept.
        if (bi::abs(self[vx]) <= 0.75 * self[vxMaxRun]) self[vx] = 0.75 * self[vxMaxRun] * self[facing];
        if (Frame(3)) {
            scr_sound_random(snd::snd_dash);
            scr_fxDustDash(0.5, self[facing]);
        }
    }

    // A one-frame sprite is on its last frame from index 0, so the image_number test keeps it from
    // ending the dash at once.
    if (AtLastFrame() && self[image_number] > Value(1)) {
        if (!(on(kRightHold) || on(kLeftHold))) {
            Goto(Idle);
            return 0;
        }
    }
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Run) {
    self[canDefendCancel] = 1;
    self[sprite] = "_Run_";
    self[image_speed] = bi::abs(self[vx]) * 0.25;

    Value speed = self[vxMaxRun];
    if (set(spdBoost)) speed = self[vxMaxRun] * 1.75;
    const Value target = speed * self[facing];

    if (set(spdBoost)) {
        // tempAccel is not set on the boosted path, so this slow-down uses half of what an earlier
        // script left there. Below the boosted speed the fighter takes it in one step.
        if (bi::abs(self[vx]) >= speed)
            self[vx] = Approach(self[vx], target, self[tempAccel] / 2);
        else
            self[vx] = target;
    } else {
        self[tempAccel] = 0.1;
        if (bi::abs(self[vx]) >= speed)
            self[vx] = Approach(self[vx], target, self[tempAccel]);
        else
            self[vx] = Approach(self[vx], target, self[tempFric] + 0.05);
    }

    // The index advances by fractions, so an exact test could miss these frames. Below speed 4 a
    // floored frame can match on several steps, as 12 and 12.5 do at speed 2.
    if (FloorFrame(12) || FloorFrame(30))
        scr_dust2(self[x] - 8 * self[facing], self[y], -0.5 * self[vx], -15 * self[facing]);

    if (on(kLeftHold) && self[facing] == Value(1)) {
        self[state] = self[Pivot];
        self[image_index] = 0;
        // facing flips before user event 0, because Pivot runs inside that call and compares vx
        // with the new facing.
        self[facing] = -1;
        bi::event_user(0);
        return 0;
    }
    if (on(kRightHold) && self[facing] == Value(-1)) {
        self[state] = self[Pivot];
        self[image_index] = 0;
        self[facing] = 1;
        bi::event_user(0);
        return 0;
    }

    // A walk press still in the buffer postpones the stop. After that a speed of 2 or more goes
    // through Brake, a slower one straight to Idle.
    if ((on(kWalkHold) || (!(on(kLeftHold) || on(kRightHold)) && on(kAnalogLeftDead))) &&
        self[kWalkPressBuffer] < Value(1)) {
        Goto(bi::abs(self[vx]) >= Value(2) ? Brake : Idle);
        return 0;
    }

    if (FloorFrame(6) || FloorFrame(24))
        scr_sound_random(snd::snd_step);
    else if (set(kDownHold))
        Goto(Crouch);
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Brake) {
    if (set(onEdge)) {
        Goto(Teeter);
        return 0;
    }
    self[noDI] = 1;
    self[image_speed] = 1;
    self[sprite] = "_Brake_";
    self[tempFric] = 0.15;

    self[vx] = Approach(self[vx], 0, self[tempFric]);

    // Tested before the ground check: a fighter that stops in the air enters Idle, whose script
    // passes it on to Air.
    if (self[vx] == Value(0)) {
        Goto(Idle);
        return 0;
    }
    if (!set(onGround)) {
        Goto(Air);
        return 0;
    }
    if (Frame(0)) scr_sound(snd::snd_brake);
    if (mod(global[frameCount], 3) == Value(0))
        scr_dust2(self[x] + 8 * self[facing], self[y], 2 * bi::sign(self[vx]), 10 * self[facing]);
    return 0;
}

ZDL_SCRIPT(scr_Drassel_Pivot) {
    self[noDI] = 1;
    self[cancel] = 0;
    self[canJumpCancel] = 1;
    self[tempFric] = 0.3;
    self[sprite] = "_Pivot_";

    // The last frame holds until the old speed is gone.
    self[image_speed] = AtLastFrame() ? 0 : 1;

    // Run has already flipped facing while vx still points the old way: turning right at -4, the
    // fighter waits until vx is 0 or more before it dashes or walks off.
    if (self[facing] == Value(1) && self[vx] >= Value(0) && on(kRightHold)) {
        Goto(set(kWalkHold) ? Walk : Dash);
        return 0;
    }
    if (self[facing] == Value(-1) && self[vx] <= Value(0) && on(kLeftHold)) {
        Goto(set(kWalkHold) ? Walk : Dash);
        return 0;
    }

    if (!on(onGround) || self[vx] == Value(0))
        Goto(Idle);
    else
        scr_dust2(self[x] - 8 * self[facing], self[y], self[vx], -15 * self[facing]);
    return 0;
}

}  // namespace game
