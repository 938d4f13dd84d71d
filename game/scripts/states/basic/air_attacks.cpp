// The air attacks: the neutral spin, the up swipes, the front and back
// strikes and the down drill. None sets noDI, so the fighter steers on.
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

namespace {

// Each fill runs with the hit box as self and the fighter as other; self's
// facing is the box's own copy of its holder's.

void FillNeutralFront() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        // The offset is multiplied by the fighter's facing, so one number serves both sides: the
        // box sits at 16 for facing 1 and at -16 for facing -1.
        self[xpos] = 16 * other[facing];
        self[ypos] = -other[mh];
        self[image_xscale] = 2;
        self[image_yscale] = 1;
        self[launchAngle] = 45;
        self[launchPower] = 10;
        self[launchPowerBase] = 2;
        self[damage] = 6;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

void FillNeutralBack() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = -16 * other[facing];
        self[ypos] = -other[mh];
        self[image_xscale] = 2;
        self[image_yscale] = 1;
        // 135 is 180 - 45, the front fill's angle mirrored to match a box placed behind the
        // fighter. Power, base and damage are the same as in front.
        self[launchAngle] = 135;
        self[launchPower] = 10;
        self[launchPowerBase] = 2;
        self[damage] = 6;
        // The front fill writes neither hitWait nor pull, so what is set here carries into the
        // next front window unless something else changes it.
        self[hitWait] = 0;
        self[pull] = 1;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

void FillUpFirst() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = -20;
        self[image_xscale] = 2;
        self[image_yscale] = 1;
        // The tilt takes its sign from facing, 45 or -45, so the swipe leans the same way relative
        // to the fighter on both sides.
        self[image_angle] = 45 * self[facing];
        self[launchAngle] = 75;
        // The first swipe carries launchPower 0 and base 1, the second 10 and 5, so the real
        // launch is held back for the second.
        self[launchPower] = 0;
        self[launchPowerBase] = 1;
        self[damage] = 5;
        self[hitWait] = 6;
        self[hitLagMod] = 10;
        self[hitSound] = snd::snd_defaultWeakHit;
    }
}

void FillUpSecond() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = -20;
        self[image_xscale] = 2;
        self[image_yscale] = 1;
        self[image_angle] = 45 * self[facing];
        self[launchAngle] = 75;
        self[launchPower] = 10;
        self[launchPowerBase] = 5;
        self[damage] = 7;
        self[hitWait] = 7;
        self[hitLagMod] = 7;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

void FillFrontSweet() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = -14;
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        // 320 degrees is the same turn as -40, and -320 the same as 40, so the two facings give
        // mirrored tilts.
        self[image_angle] = 320 * self[facing];
        self[launchAngle] = 15;
        self[launchPower] = 20;
        self[launchPowerBase] = 2;
        self[damage] = 30;
        self[hitWait] = 20;
        self[hitLagMod] = 60;
        // The neutral back fill and both drill fills set pull to 1 on the fighter's hit box.
        // Writing the zeros here keeps such a leftover from acting on this hit.
        self[pull] = 0;
        self[omniLaunch] = 0;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

void FillFrontLate() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = -14;
        // The late box is twice as wide and tall as the sweet one but deals half as much: damage
        // 15 for 30, launchPower 10 for 20. hitLagMod falls from 60 to 0.
        self[image_xscale] = 2;
        self[image_yscale] = 2;
        self[image_angle] = 320 * self[facing];
        self[launchAngle] = 45;
        self[launchPower] = 10;
        self[launchPowerBase] = 2;
        self[damage] = 15;
        self[hitWait] = 20;
        self[hitLagMod] = 0;
        self[pull] = 0;
        self[omniLaunch] = 0;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

void FillBackSweet() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = -16 * other[facing];
        self[ypos] = -14;
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        self[launchAngle] = 135;
        self[launchPower] = 15;
        self[launchPowerBase] = 2;
        self[damage] = 14;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

void FillBackLate() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = -16 * other[facing];
        self[ypos] = -14;
        self[image_xscale] = 2;
        self[image_yscale] = 2;
        self[launchAngle] = 135;
        // A third of the sweet hit's launchPower, 5 for 15, and half its damage, 7 for 14, from a
        // box doubled both ways.
        self[launchPower] = 5;
        self[launchPowerBase] = 2;
        self[damage] = 7;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

void FillDrillA() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = 0;
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        self[image_angle] = 320 * self[facing];
        // Drill B does not write launchPower, so the 1 set here also serves the B hit that
        // follows, as long as nothing writes the field in between. This fill in turn leaves
        // launchAngle and hitSound as they are.
        self[launchPower] = 1;
        self[launchPowerBase] = 5;
        self[damage] = 3;
        self[hitWait] = 0;
        self[pull] = 1;
    }
}

// Drill B leaves launchAngle and launchPower as the box holds them.
void FillDrillB() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = 0;
        self[image_xscale] = 2;
        self[image_yscale] = 1;
        self[image_angle] = 320 * self[facing];
        self[launchPowerBase] = 30;
        self[damage] = 3;
        self[hitWait] = 0;
        self[pull] = 1;
    }
}

void FillDrillFinal() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = -14;
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        self[image_angle] = 320 * self[facing];
        // 315 is 360 - 45, so the last hit launches below the horizontal, where the front and back
        // strikes launch above it.
        self[launchAngle] = 315;
        self[launchPower] = 3;
        self[launchPowerBase] = 5;
        self[damage] = 15;
        self[hitWait] = 20;
        // The drill hits before this one set pull to 1 and hitWait to 0. Both must be replaced
        // here, or the final hit would go on pulling like the drill.
        self[pull] = 0;
        self[omniLaunch] = 0;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

// Runs at the top of each air attack, on every step. It has to come before the frame windows: some
// of them set attacking back to 0, and a later call would undo that.
void Begin(double speed, const char* part) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[image_speed] = speed;
    self[sprite] = part;
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_NeutralAirAttack) {
    Begin(1, "_NeutralAirAttack_");

    // The fall slows while the fighter has no horizontal speed.
    if (self[vx] == Value(0) && self[vy] > Value(0.5) && !on(kDownHold) && self[image_index] <= Value(40)) {
        // Each step takes up to 0.5 off, so 3 becomes 2.5 and then 2. The test above stops at 0.5,
        // which leaves the last bit of fall alone.
        self[vy] = Approach(self[vy], 0, 0.5);
        self[hitConnected] = 0;
    }

    // Without attack or crit input at frame 18 the spin cuts to the final hit.
    if (Frame(18) && !(on(kAttackPressBuffer) || on(kAttackHold) || on(kCritHold) || on(kCritLeftHold) ||
                       on(kCritRightHold)))
        self[image_index] = 42;

    // The chain comes after the cut, so a step that jumps from 18 to 42 is judged as 42 and opens
    // the last front window, whoosh included. Front and back windows alternate with a one-frame
    // gap, such as 11 or 17, that falls to the last branch and turns the box off.
    if (Frames(6, 10) || Frames(18, 22) || Frames(30, 34) || Frames(42, 46)) {
        if (Frame(6) || Frame(18) || Frame(30) || Frame(42)) scr_sound_random(snd::snd_whoosh1);
        FillNeutralFront();
    } else if (Frames(12, 16) || Frames(24, 28) || Frames(36, 40)) {
        FillNeutralBack();
    } else {
        // Overrides the 1 that Begin has just written, so attacking drops in the gaps as well as
        // before frame 6 and after frame 46.
        self[attacking] = 0;
        HitBoxOff();
    }

    // A quarter of the present amount goes each step, so 8 becomes 6 and then 4.5. Taking the
    // absolute value gives a positive step for either direction.
    if (set(hitConnected)) self[vx] = Approach(self[vx], 0, bi::abs(self[vx] / 4));

    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_UpAirAttack) {
    Begin(0.5, "_UpAirAttack_");

    if (Frames(3, 5)) {
        if (Frame(3)) scr_sound_random(snd::snd_whoosh0);
        FillUpFirst();
    } else if (Frames(10, 12)) {
        if (Frame(10)) scr_sound_random(snd::snd_whoosh1);
        FillUpSecond();
    } else {
        // Covers the frames before, between and after the swipes. Unlike the neutral spin, this
        // attack leaves attacking at 1 there.
        HitBoxOff();
    }

    // Repeated on every step while the flag is set, after the windows have run. vx is not touched,
    // so sideways drift goes on.
    if (set(hitConnected)) self[vy] = 0;

    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_FrontAirAttack) {
    Begin(1, "_FrontAirAttack_");

    // The sweet values last for frame 16 alone. From frame 17 the late fill rewrites the same box
    // in place, with no step between them that turns it off.
    if (Frame(16)) {
        scr_sound_random(snd::snd_whoosh1);
        FillFrontSweet();
    } else if (Frames(17, 27)) {
        FillFrontLate();
    } else {
        self[attacking] = 0;
        HitBoxOff();
    }

    if (set(hitConnected)) {
        self[vx] = 0;
        self[vy] = 0;
    }

    scr_end_animation();
    return 0;
}

// The box is never switched off here: it stays on with the late values
// until the attack has ended.
ZDL_SCRIPT(scr_Drassel_BackAirAttack) {
    Begin(1, "_BackAirAttack_");

    if (Frame(9)) {
        scr_sound_random(snd::snd_whoosh1);
        FillBackSweet();
    } else if (Frame(10) || Frame(11)) {
        FillBackLate();
    }

    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_DownAirAttack) {
    Begin(0.5, "_DownAirAttack_");

    // A small hop when attack is pressed after connecting.
    if ((on(hitConnected) || chain_true(bi::place_meeting(self[x], self[y], of(self[hitBox])[target].get()))) &&
        self[image_index] < Value(15) && on(kAttackPressBuffer))
        self[vy] = -1;

    // A and B hits take turns at frames 0, 4, 8 and 12. The frames between them reach the last
    // branch, so the box goes off before the next hit.
    if (Frame(0) || Frame(8)) {
        scr_sound_random(snd::snd_whoosh0);
        FillDrillA();
    } else if (Frame(4) || Frame(12)) {
        scr_sound_random(snd::snd_whoosh0);
        FillDrillB();
    } else if (Frames(16, 17)) {
        // The final window spans two frames, and this test keeps the whoosh to the first while the
        // fill runs on both.
        if (Frame(16)) scr_sound_random(snd::snd_whoosh0);
        FillDrillFinal();
    } else {
        self[attacking] = 0;
        HitBoxOff();
    }

    scr_end_animation();
    return 0;
}

}  // namespace game
