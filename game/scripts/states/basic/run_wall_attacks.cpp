// The attack out of a run and the wall attack's dive.
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

namespace {

// Inside with, self is the hit box and other the fighter, so the fighter's facing mirrors the
// offset: 12 facing right, -12 facing left. Without a hit box the loop body does not run.
void FillRunAttack() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 12 * other[facing];
        self[ypos] = -8;
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        self[launchAngle] = 45;
        self[launchPower] = 10;
        self[launchPowerBase] = 5;
        self[damage] = 10;
        self[priority] = 5;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

// The dive and the impact sit in front of the box's own copy of facing.
void FillDive() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * self[facing];
        self[ypos] = 0;
        self[image_xscale] = 2;
        self[image_yscale] = 1;
        self[launchAngle] = 45;
        self[launchPower] = 15;
        self[launchPowerBase] = 4;
        self[damage] = 12;
    }
}

// Wider and taller than the dive's box, with launchPower 20 in place of 15. priority and hitSound
// keep their earlier values here, as in the dive and the slide.
void FillImpact() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * self[facing];
        self[ypos] = 0;
        self[image_xscale] = 3;
        self[image_yscale] = 2;
        self[launchAngle] = 45;
        self[launchPower] = 20;
        self[launchPowerBase] = 4;
        self[damage] = 12;
    }
}

void FillSlide() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = -4;
        self[image_xscale] = 2;
        self[image_yscale] = 0.5;
        self[launchAngle] = 60;
        self[launchPower] = 10;
        self[launchPowerBase] = 4;
        self[damage] = 12;
    }
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_RunAttack) {
    if (!set(onGround)) {
        GotoKeepFrame(Idle);
        return 0;
    }

    self[cancel] = 0;
    self[noDI] = 1;
    self[attacking] = 1;
    self[altLand] = 1;
    self[image_speed] = 0.5;
    self[sprite] = "_RunAttack_";

    // Holds vx at 2 after a hit; the burst at frame 6 comes later in the script and overrides it.
    if (set(hitConnected)) self[vx] = 2 * self[facing];

    // An attack press or contact with another fighter brings the strike now.
    if (self[image_index] > Value(3) && self[image_index] < Value(6) &&
        (self[kAttackPressBuffer] >= Value(1) || truthy(bi::place_meeting(self[x], self[y], obj::obj_parentPlayer)))) {
        // User event 0 runs this script again at once, so the frame 6 strike comes in the same
        // step. Index 6 fails the test above, which ends the recursion.
        self[image_index] = 6;
        bi::event_user(0);
        return 0;
    }

    // At 0.5 frame per step the index passes 6 once, so the burst, 6 for a vxMaxRun of 4, is given
    // once. The box stays on until frame 9 switches it off.
    if (Frame(6)) {
        self[vx] = self[vxMaxRun] * 1.5 * self[facing];
        scr_sound_random(snd::snd_whoosh0);
        FillRunAttack();
    } else if (self[image_index] >= Value(9)) {
        self[vx] = Approach(self[vx], self[vxMax] * self[facing], 0.2);
        of(self[hitBox])[active] = 0;
    }

    if (FloorAtLastFrame()) {
        if ((on(kRightHold) && self[facing] == Value(1)) || (on(kLeftHold) && self[facing] == Value(-1)))
            self[state] = set(kWalkHold) ? self[Walk] : self[Run];
        else
            self[state] = self[Idle];
        self[image_index] = 0;
        bi::event_user(0);
        return 0;
    }
    return 0;
}

ZDL_SCRIPT(scr_Drassel_WallAttack) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[altLand] = 1;
    self[image_speed] = 0.5;
    self[sprite] = "_DownSpecial_";

    // Started on the ground: the ground version.
    if (self[image_index] <= Value(1) && set(onGround)) self[image_index] = 31;

    // One sprite holds two versions: indices below 31 are the air dive, those from 31 the ground
    // slide.
    if (self[image_index] < Value(31)) {
        // The dive: hang, dive at a fixed speed, cut to the impact on landing.
        if (Frame(18)) scr_sound_random(snd::snd_whoosh1);
        if (self[image_index] >= Value(9) && !set(onGround)) FillDive();
        // Set before the tests below, so a landing at frame 15 becomes 22 and gets the impact box,
        // and no further dive speed, in the same step.
        if (set(onGround) && self[image_index] <= Value(21)) self[image_index] = 22;
        if (self[image_index] >= Value(22)) FillImpact();
        self[vx] = 0;
        if (self[image_index] < Value(9))
            self[vy] = 0;
        else if (self[image_index] < Value(22))
            self[vy] = 10;
        // Ends an impact that is off the ground, including a dive that reaches frame 22 without
        // landing. Leaving at 30 keeps the air version from running on into the ground frames.
        if ((self[image_index] >= Value(22) && !on(onGround)) || self[image_index] >= Value(30)) {
            Goto(Idle);
            return 0;
        }
    } else {
        if (Frames(31, 40)) {
            self[vx] = 0;
            self[vy] = 0;
        } else if (Frames(41, 48)) {
            // The sound starts at frame 41, while speed, dust and box are renewed on each step
            // through frame 48.
            if (Frame(41)) scr_sound(snd::snd_slide);
            self[vx] = 7 * self[facing];
            self[vy] = 0;
            scr_dust0();
            FillSlide();
        }
    }
    return 0;
}

}  // namespace game
