// The charged ground attacks: the up launcher, the forward lunge and the
// two-sided low sweep. Each opens, holds a charge window while the attack or
// crit input is held, then strikes with a launch and damage raised by the
// charge level.
#include "game/resources.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/special/common.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"
#include "game/scripts/states/special/special.h"

namespace game {

using special::IdIn;
using special::InFrames;
using special::OnFrame;

namespace {

// The charge level of the frame reached.
void ChargeLevel() { self[critCharge] = bi::floor(self[image_index].get() / 5); }

// Arms the fighter's hit box: written in this order after active.
void ArmCrit(const Value& xOffset, const Value& yOffset, const Value& xscale, const Value& yscale, const Value& angle,
             const Value& base, const Value& damageBase) {
    // Inside the with-block self is the hit box and other is the fighter, which is why facing and
    // critCharge are read through other. The charge level is added to both launch power and
    // damage: level 3 with a damageBase of 21 gives launchPower 13 and damage 24.
    for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) {
        self[active] = 1;
        self[xpos] = xOffset * other[facing];
        self[ypos] = yOffset;
        self[image_xscale] = xscale;
        self[image_yscale] = yscale;
        self[launchAngle] = angle;
        self[launchPower] = 10 + other[critCharge];
        self[launchPowerBase] = base;
        self[damage] = damageBase + other[critCharge];
        self[priority] = 9;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

void CritBoxOff() {
    for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) self[active] = 0;
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_UpAttackCrit) {
    self[sprite] = "_UpAttackCrit_";
    self[image_speed] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    // Sideways movement is held only until the strike begins at frame 30.
    if (self[image_index] < Value(30)) self[stopMovementX] = 1;

    if (InFrames(12, 29)) {
        // The level is stored before the release check moves the frame, so it reflects the moment
        // of release. Letting go at frame 17 stores 3 and then skips to 29, where the level would
        // have been 5. The window runs from level 2 at frame 12 to level 5 at frame 25 and later.
        ChargeLevel();
        if (!(truthy(self[kAttackHold]) || truthy(self[kCritHold]) || truthy(self[kCritUpHold])))
            self[image_index] = 29;
    } else if (InFrames(30, 33)) {
        // The hop and the box are set up on this one frame. The box then stays active by itself
        // until the branch from frame 34 switches it off, so a change to the strike's length has
        // to keep that branch reachable.
        if (OnFrame(30)) {
            scr_sound_random(snd::snd_whoosh1);
            self[vy] = -6;
            self[jumpCount] += 1;
            ArmCrit(5, -20, 2, 3, 80, 5, 21);
        }
    } else if (self[image_index] >= Value(34)) {
        CritBoxOff();
    }
    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_SideAttackCrit) {
    self[sprite] = "_SideAttackCrit_";
    self[image_speed] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;

    if (self[image_index] <= Value(5)) {
        self[stopMovementX] = 1;
    } else if (InFrames(6, 24)) {
        self[auraSize] = 3;
        ChargeLevel();
        // A held crit direction keeps the charge going only if it points the way the fighter
        // faces; the opposite one counts as a release.
        const bool toward = (truthy(self[kCritLeftHold]) && self[facing].get() == Value(-1)) ||
                            (truthy(self[kCritRightHold]) && self[facing].get() == Value(1));
        if (!(truthy(self[kAttackHold]) || truthy(self[kCritHold]) || toward)) self[image_index] = 25;
    } else if (InFrames(25, 28)) {
        if (OnFrame(26)) {
            scr_sound_random(snd::snd_whoosh1);
            // Levels run from 1 at frame 6 to 4 at frame 20 and later, so the lunge speed ranges
            // from 11 to 26.
            self[vx] = (6 + 5 * self[critCharge].get()) * self[facing];
        }
        // This follows the lunge assignment so that a hit already registered on frame 26 still
        // stops the fighter. The box is armed again on each step of this window, unlike in the up
        // attack.
        if (self[hitConnected].get() == Value(1)) self[vx] = 0;
        ArmCrit(8, -14, 2, 1, 45, 4, 21);
    } else if (self[image_index] >= Value(29)) {
        self[vx] = 0;
        CritBoxOff();
    }
    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_DownAttackCrit) {
    self[sprite] = "_DownAttackCrit_";
    self[image_speed] = 0.5;
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[stopMovementX] = 1;

    if (InFrames(6, 29)) {
        self[image_speed] = 0.5;
        self[auraSize] = 3;
        ChargeLevel();
        // The window plays at half speed, so a full charge takes about twice as many steps as its
        // frame count. A release jumps to 30, and the following step at 30.5 still floors to 30,
        // so the first whoosh is not missed.
        if (!(truthy(self[kAttackHold]) || truthy(self[kCritHold]) || truthy(self[kCritDownHold])))
            self[image_index] = 30;
    } else if (InFrames(30, 41)) {
        self[image_speed] = 1;
        // The sweep reuses one hit box: behind the fighter up to frame 35, then in front from 36.
        // The rear hit is the stronger one: at level 5 it deals 25 damage against 15 in front.
        if (self[image_index] <= Value(35)) {
            if (OnFrame(30)) scr_sound_random(snd::snd_whoosh1);
            ArmCrit(-16, -4, 3, 1, 135, 5, 20);
        } else if (self[image_index] >= Value(36)) {
            if (OnFrame(36)) scr_sound_random(snd::snd_whoosh1);
            ArmCrit(16, -4, 3, 1, 45, 5, 10);
        }
    } else if (self[image_index] >= Value(42)) {
        CritBoxOff();
    }
    scr_end_animation();
    return 0;
}

}  // namespace game
