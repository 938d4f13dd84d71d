// The down special: on the ground a crouched charge and a low forward dash;
// in the air a hop, a hang and a straight dive that bursts into a shock wave
// on landing.
#include "game/resources.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/special/common.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"
#include "game/scripts/states/special/special.h"

namespace game {

using special::AtFrame;
using special::IdIn;

namespace {

// Arms the fighter's hit box in front of it, fields in this order.
void Arm(const Value& xscale, const Value& yscale, const Value& yOffset, const Value& angle, const Value& growth,
         const Value& base, const Value& hitDamage) {
    // The offset is read from the fighter through other, because self is the box here. The dash,
    // dive and shock wave share this box, so the latest call decides what it does.
    for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) {
        self[active] = 1;
        self[xpos] = 8 * other[facing].get();
        self[ypos] = yOffset;
        self[image_xscale] = xscale;
        self[image_yscale] = yscale;
        self[launchAngle] = angle;
        self[launchPower] = growth;
        self[launchPowerBase] = base;
        self[damage] = hitDamage;
    }
}

void ArmDash() { Arm(2, 0.5, -4, 45, 7, 4, 7); }
// Launch angle 270 points straight down, so the dive drives its target downward, while the dash
// and the shock wave use 45.
void ArmDive() { Arm(2, 1, 0, 270, 10, 1, 12); }
void ArmShock() { Arm(3, 2, 0, 45, 20, 4, 20); }

void AirForm() {
    // The hop lasts a single step: from frame 3 the other branch zeroes both speeds again, and the
    // fighter hangs there until frame 28.
    if (AtFrame(2)) {
        self[vx] = 0;
        self[vy] = -4;
        scr_sound_random(snd::snd_whoosh1);
    } else if (self[image_index] < Value(28)) {
        self[vx] = 0;
        self[vy] = 0;
    }
    if (AtFrame(28)) scr_sound_random(snd::snd_whoosh1);
    // The fall speed is written again on each airborne step, so the dive holds 15 instead of
    // building up or slowing down.
    if (self[image_index] >= Value(28) && !truthy(self[onGround])) {
        self[vy] = 15;
        ArmDive();
    }
    // Landing at any frame up to 40 skips to 41, and the next line arms the shock wave in the same
    // step. Landing on frame 33, for example, cuts the rest of the dive's frames.
    if (chain_true(self[onGround]) && self[image_index] <= Value(40)) self[image_index] = 41;
    if (self[image_index] >= Value(41) && self[image_index] < Value(46)) ArmShock();
    // A dive that has not met the ground by frame 41 is given up here. The return keeps the Land
    // change below from overriding Idle.
    if (self[image_index] >= Value(41) && !truthy(self[onGround])) {
        special::ChangeState(self[Idle]);
        return;
    }
    if (self[image_index] >= Value(49)) special::ChangeState(self[Land]);
}

void GroundForm() {
    self[noDI] = 1;
    if (truthy(self[hitConnected])) self[vx] = self[vx] / 2;
    // The charge pins the fighter in place through frame 19; the dash then writes vx again on each
    // step from 20 to 28, at 7 in the facing direction.
    if (self[image_index] < Value(20)) {
        self[vx] = 0;
        self[vy] = 0;
        if (AtFrame(5)) scr_sound(snd::snd_energyCharge);
    }
    if (self[image_index] >= Value(20) && self[image_index] <= Value(28)) {
        if (AtFrame(20)) scr_sound(snd::snd_thruster0);
        self[tempFric] = 0;
        self[vx] = 7 * self[facing].get();
        self[vy] = 0;
        scr_dust0();
        ArmDash();
    }
    scr_end_animation();
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_DownSpecial) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[altLand] = 1;
    self[noDI] = 1;
    self[image_speed] = 1;

    for ([[maybe_unused]] CInstance* box : with(IdIn(self[hurtBox]))) self[sprite] = "_HurtboxCrouch_";
    self[mask_index] = spr::sDrassel_MaskCrouch_;

    // The form is picked on the opening frames and then remembered through the sprite name, which
    // the branch below tests. That is why the dive stays in AirForm after touching down and can
    // reach its shock wave, although onGround is now set.
    if (self[image_index] <= Value(1)) self[sprite] = truthy(self[onGround]) ? "_DownSpecial_" : "_DownAirSpecial_";

    if (self[sprite].get() == Value("_DownAirSpecial_"))
        AirForm();
    else
        GroundForm();
    return 0;
}

}  // namespace game
