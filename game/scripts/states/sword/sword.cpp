// The Sword type's moves: a rising slash that hits many times and ends with a
// finisher, a dash slash whose dash and damage grow while special is held,
// and a lunge whose reach and damage grow while attack is held.
#include "game/scripts/states/sword/sword.h"

#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

namespace {

// Either input of a pair, each counted when its whole part is above 0.
bool EitherOn(kit::OwnVar a, kit::OwnVar b) { return on(a) || on(b); }

// The rise: light hits every 3 steps that carry the target upward.
void RisingSlashBox() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = other[mw] * self[facing];
        self[ypos] = other[mh] * -2;
        self[image_xscale] = 3;
        self[image_yscale] = 3;
        self[showSprite] = 1;
        self[launchAngle] = 80;
        self[launchPower] = 1;
        self[launchPowerBase] = 10;
        self[damage] = 1;
        self[priority] = 5;
        self[hitWait] = 3;
        self[hitType] = "hitmarker";
        self[hitSound] = snd::snd_slashHit0;
    }
}

// The finisher: one strong hit that sends the target off at 45 degrees.
void FinisherBox() {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = other[mw] * self[facing];
        self[ypos] = other[mh] * -2;
        self[image_xscale] = 4;
        self[image_yscale] = 4;
        self[showSprite] = 1;
        self[pull] = 0;
        self[launchAngle] = 45;
        self[launchPower] = 2;
        self[launchPowerBase] = 5;
        self[damage] = 10;
        self[priority] = 7;
        self[hitWait] = 30;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

// The blade in front of the fighter; launch and damage grow with the charge.
void SlashBox(const Value& charge, const Value& damageBase, const Value& sound) {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = -14;
        self[image_xscale] = 2;
        self[image_yscale] = 1;
        self[launchAngle] = 45;
        self[launchPower] = 10 + charge;
        self[launchPowerBase] = 4;
        self[damage] = damageBase + charge;
        self[priority] = 9;
        self[hitSound] = sound;
    }
}

}  // namespace

ZDL_SCRIPT(scr_Sword_UpSpecial) {
    self[trail] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[defending] = 1;
    self[image_speed] = 1;
    self[sprite] = "sSword_UpSpecial_";
    self[disableUpSpecial] = 1;

    // The fighter may turn at the start and when the rise begins; right wins.
    if (Frame(0) || Frame(9)) {
        if (EitherOn(kLeftHold, kLeftPressBuffer)) self[facing] = -1;
        if (EitherOn(kRightHold, kRightPressBuffer)) self[facing] = 1;
    }

    if (Frames(9, 28)) {
        self[vy] = -4;
        self[vx] = 2 * self[facing];
        RisingSlashBox();
    } else if (Frames(29, 32)) {
        self[vy] = -5;
        self[vx] = 2 * self[facing];
        FinisherBox();
    } else {
        self[vy] = 0;
        self[vx] = 0;
    }
    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Sword_SideSpecial) {
    self[sprite] = "_SideAttackCrit_";
    self[image_speed] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[ignoreLedges] = 0;

    if (self[image_index] <= Value(5)) {
        if (Frame(0)) {
            if (set(kLeftHold))
                self[facing] = -1;
            else if (set(kRightHold))
                self[facing] = 1;
        }
        // Still rising is allowed; falling is not.
        self[specialCharge] = 0;
        self[vy] = bi::min(0, self[vy]);
        self[vx] = 0;
    } else if (Frames(6, 24)) {
        self[vy] = Approach(self[vy], 0, self[gravNorm] * 0.75);
        self[vx] = 0;
        self[specialCharge] += 1;
        if (!set(kSpecialHold)) self[image_index] = 25;
    } else if (Frames(25, 28)) {
        if (Frame(26)) {
            scr_sound(snd::snd_whoosh1);
            self[vx] = (30 + self[specialCharge]) * self[facing];
        }
        SlashBox(self[specialCharge], 20, snd::snd_slashHit0);
    } else if (self[image_index] >= Value(29)) {
        self[vx] = 0;
        HitBoxesOff();
        self[specialCharge] = 0;
    }
    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Sword_SideAttackCrit) {
    self[sprite] = "_SideAttackCrit_";
    self[image_speed] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[ignoreLedges] = 0;

    if (self[image_index] <= Value(5)) {
        self[stopMovementX] = 1;
    } else if (Frames(6, 24)) {
        self[auraSize] = 3;
        self[critCharge] = bi::floor(self[image_index] / 5);
        if (!set(kAttackHold)) self[image_index] = 25;
    } else if (Frames(25, 28)) {
        if (Frame(26)) {
            scr_sound_random(snd::snd_whoosh1);
            self[vx] = (15 + 5 * self[critCharge]) * self[facing];
        }
        SlashBox(self[critCharge], 30, snd::snd_strongPunch0);
    } else if (self[image_index] >= Value(29)) {
        self[vx] = 0;
        HitBoxesOff();
    }

    if (FloorAtLastFrame()) {
        Goto(Idle);
        return 0;
    }
    return 0;
}

}  // namespace game
