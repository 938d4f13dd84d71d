// The normal attack selection: a waiting attack or charged press becomes a
// ground, running, charged or air attack by direction and availability.
#include "game/scripts/fighter/fighter.h"

#include "game/resources.h"
#include "game/scripts/sound/sound.h"

namespace game {

namespace {

using fighter::Flag;

// The attack when its move flag allows it, else the refusal sound.
void Choose(kit::OwnVar attack, kit::OwnVar allowed) {
    // The move flag is read before anything is written, so a refusal leaves state, frame and
    // facing as they were. The press is still used up, because initiate_normal_attacks clears the
    // buffers either way.
    if (Flag(self[allowed])) {
        self[state] = self[attack];
        self[image_index] = 0;
    } else {
        scr_sound(snd::snd_wavy);
    }
}

// A direction pressed just before the attack, with the analog control
// untouched or pushed to its rim.
bool SmashPress(bool direction) {
    // A held walk input rules the charged attack out, so the same press falls through to the plain
    // attack of the held direction.
    return !truthy(self[kWalkHold]) && Flag(self[kAttackPressBuffer]) && direction &&
           (Flag(self[kAnalogLeftDead]) || Flag(self[kAnalogLeftEdge]));
}

bool FacingRight() { return self[facing] == Value(1); }

// The first match wins: running, then charged up, down and side, then the plain attacks by held
// direction. An attack press with both up and left just pressed therefore gives UpAttackCrit.
void Ground() {
    if (self[state] == self[Run]) {
        Choose(RunAttack, uRunAttack);
        return;
    }
    if (Flag(self[kCritUpPressBuffer]) || (Flag(self[kCritPressBuffer]) && Flag(self[kUpHold])) ||
        SmashPress(Flag(self[kUpPressBuffer]))) {
        // Without the charged move the plain one is tried under its own flag, and the refusal
        // sound plays only when both are off.
        if (Flag(self[uUpAttackCrit])) {
            scr_sound(snd::snd_critCharge);
            self[state] = self[UpAttackCrit];
            self[image_index] = 0;
        } else {
            Choose(UpAttack, uUpAttack);
        }
        return;
    }
    if (Flag(self[kCritDownPressBuffer]) || (Flag(self[kCritPressBuffer]) && Flag(self[kDownHold])) ||
        SmashPress(Flag(self[kDownPressBuffer]))) {
        if (Flag(self[uDownAttackCrit])) {
            scr_sound(snd::snd_critCharge);
            self[state] = self[DownAttackCrit];
            self[image_index] = 0;
        } else {
            Choose(DownAttack, uDownAttack);
        }
        return;
    }
    // A bare kCritPressBuffer gets here only with neither up nor down held; with no side given
    // either, the charged side attack keeps the present facing.
    if (Flag(self[kCritLeftPressBuffer]) || Flag(self[kCritRightPressBuffer]) || Flag(self[kCritPressBuffer]) ||
        SmashPress(Flag(self[kLeftPressBuffer]) || Flag(self[kRightPressBuffer]))) {
        if (Flag(self[uSideAttackCrit])) {
            scr_sound(snd::snd_critCharge);
            // Right wins here when both sides are held, giving facing 1. The plain side attacks
            // below use two separate tests, so left is written last and the same input gives -1.
            if (Flag(self[kRightHold]) || Flag(self[kCritRightPressBuffer])) self[facing] = 1;
            else if (Flag(self[kLeftHold]) || Flag(self[kCritLeftPressBuffer])) self[facing] = -1;
            self[state] = self[SideAttackCrit];
            self[image_index] = 0;
        } else if (Flag(self[uSideAttack])) {
            if (Flag(self[kRightHold]) || Flag(self[kCritRightPressBuffer])) self[facing] = 1;
            if (Flag(self[kLeftHold]) || Flag(self[kCritLeftPressBuffer])) self[facing] = -1;
            self[state] = self[SideAttack];
            self[image_index] = 0;
        } else {
            scr_sound(snd::snd_wavy);
        }
        return;
    }
    if (truthy(self[kUpHold])) {
        Choose(UpAttack, uUpAttack);
    } else if (truthy(self[kDownHold])) {
        Choose(DownAttack, uDownAttack);
    } else if (Flag(self[kLeftHold]) || Flag(self[kRightHold])) {
        // Choose is not used here because the fighter may turn only once the attack is allowed.
        if (Flag(self[uSideAttack])) {
            if (truthy(self[kRightHold])) self[facing] = 1;
            if (truthy(self[kLeftHold])) self[facing] = -1;
            self[state] = self[SideAttack];
            self[image_index] = 0;
        } else {
            scr_sound(snd::snd_wavy);
        }
    } else {
        Choose(NeutralAttack, uNeutralAttack);
    }
}

// Air attacks never change facing, which instead decides between front and back: at facing -1,
// left is the front attack and right the back one. With both sides held the front attack wins, as
// it is tested first.
void InAir() {
    const bool left = Flag(self[kLeftHold]) || Flag(self[kCritLeftPressBuffer]);
    const bool right = Flag(self[kRightHold]) || Flag(self[kCritRightPressBuffer]);
    if (Flag(self[kUpHold]) || Flag(self[kCritUpPressBuffer])) {
        Choose(UpAirAttack, uUpAirAttack);
    } else if (Flag(self[kDownHold]) || Flag(self[kCritDownPressBuffer])) {
        Choose(DownAirAttack, uDownAirAttack);
    } else if ((!FacingRight() && left) || (FacingRight() && right)) {
        Choose(FrontAirAttack, uFrontAirAttack);
    } else if ((FacingRight() && left) || (!FacingRight() && right)) {
        Choose(BackAirAttack, uBackAirAttack);
    } else {
        Choose(NeutralAirAttack, uNeutralAirAttack);
    }
}

}  // namespace

// Nothing here checks that a press is waiting. Called without one, a standing fighter would still
// get its neutral attack, so the caller must test the buffers first.
ZDL_SCRIPT(initiate_normal_attacks) {
    if (truthy(self[onGround])) Ground();
    else InAir();

    // Cleared even after a refusal, so one press is not answered again on a later call. The
    // direction press buffers are left alone.
    self[kAttackPressBuffer] = 0;
    self[kCritPressBuffer] = 0;
    self[kCritUpPressBuffer] = 0;
    self[kCritDownPressBuffer] = 0;
    self[kCritLeftPressBuffer] = 0;
    self[kCritRightPressBuffer] = 0;
    return 0;
}

}  // namespace game
