// The normal attack selection: a waiting attack or charged press becomes a
// ground, running, charged or air attack by direction and availability.
#include "game/scripts/fighter/fighter.h"

#include "game/resources.h"
#include "game/scripts/sound/sound.h"

namespace game {

namespace {

bool set(const kit::VarRef& v) { return chain_true(v); }

// The attack when its move flag allows it, else the refusal sound.
void Choose(kit::OwnVar attack, kit::OwnVar allowed) {
    if (set(self[allowed])) {
        self[state] = self[attack];
        self[image_index] = 0;
    } else {
        scr_sound(snd::snd_wavy);
    }
}

// A direction pressed just before the attack, with the analog control
// untouched or pushed to its rim.
bool SmashPress(bool direction) {
    return !truthy(self[kWalkHold]) && set(self[kAttackPressBuffer]) && direction &&
           (set(self[kAnalogLeftDead]) || set(self[kAnalogLeftEdge]));
}

bool FacingRight() { return self[facing] == Value(1); }

void Ground() {
    if (self[state] == self[Run]) {
        Choose(RunAttack, uRunAttack);
        return;
    }
    if (set(self[kCritUpPressBuffer]) || (set(self[kCritPressBuffer]) && set(self[kUpHold])) ||
        SmashPress(set(self[kUpPressBuffer]))) {
        if (set(self[uUpAttackCrit])) {
            scr_sound(snd::snd_critCharge);
            self[state] = self[UpAttackCrit];
            self[image_index] = 0;
        } else {
            Choose(UpAttack, uUpAttack);
        }
        return;
    }
    if (set(self[kCritDownPressBuffer]) || (set(self[kCritPressBuffer]) && set(self[kDownHold])) ||
        SmashPress(set(self[kDownPressBuffer]))) {
        if (set(self[uDownAttackCrit])) {
            scr_sound(snd::snd_critCharge);
            self[state] = self[DownAttackCrit];
            self[image_index] = 0;
        } else {
            Choose(DownAttack, uDownAttack);
        }
        return;
    }
    if (set(self[kCritLeftPressBuffer]) || set(self[kCritRightPressBuffer]) || set(self[kCritPressBuffer]) ||
        SmashPress(set(self[kLeftPressBuffer]) || set(self[kRightPressBuffer]))) {
        if (set(self[uSideAttackCrit])) {
            scr_sound(snd::snd_critCharge);
            if (set(self[kRightHold]) || set(self[kCritRightPressBuffer])) self[facing] = 1;
            else if (set(self[kLeftHold]) || set(self[kCritLeftPressBuffer])) self[facing] = -1;
            self[state] = self[SideAttackCrit];
            self[image_index] = 0;
        } else if (set(self[uSideAttack])) {
            if (set(self[kRightHold]) || set(self[kCritRightPressBuffer])) self[facing] = 1;
            if (set(self[kLeftHold]) || set(self[kCritLeftPressBuffer])) self[facing] = -1;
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
    } else if (set(self[kLeftHold]) || set(self[kRightHold])) {
        if (set(self[uSideAttack])) {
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

void InAir() {
    const bool left = set(self[kLeftHold]) || set(self[kCritLeftPressBuffer]);
    const bool right = set(self[kRightHold]) || set(self[kCritRightPressBuffer]);
    if (set(self[kUpHold]) || set(self[kCritUpPressBuffer])) {
        Choose(UpAirAttack, uUpAirAttack);
    } else if (set(self[kDownHold]) || set(self[kCritDownPressBuffer])) {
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

ZDL_SCRIPT(initiate_normal_attacks) {
    if (truthy(self[onGround])) Ground();
    else InAir();

    self[kAttackPressBuffer] = 0;
    self[kCritPressBuffer] = 0;
    self[kCritUpPressBuffer] = 0;
    self[kCritDownPressBuffer] = 0;
    self[kCritLeftPressBuffer] = 0;
    self[kCritRightPressBuffer] = 0;
    return 0;
}

}  // namespace game
