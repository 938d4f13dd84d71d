// The neutral special: a ball of energy charged in passes while the special
// input is held, kept between uses, and fired as a projectile whose speed and
// power follow the charge.
#include <cmath>

#include "game/resources.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/special/common.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"
#include "game/scripts/states/special/special.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

using special::IdIn;
using special::OnFrame;

namespace special {

// Fire passes a tenth of specialCharge, so a stored 50 arrives as 5 and gives damage 6,
// launchPower 6, launchPowerBase 2.5, stunPower 0.55, hitLagMod 20 and priority 7. At 10 the
// damage is 11 and the priority 10.
KiBlastPower KiBlastPowerOf(const Value& charge) {
    KiBlastPower p;
    p.damage = bi::round(1 + charge);
    p.launchPower = 1 + charge;
    p.launchPowerBase = charge / 2;
    p.stunPower = charge > Value(20) ? Value(0) : 0.01 * (30 + 5 * charge);
    p.hitLagMod = 10 + bi::floor(2 * charge);
    // Priority goes by whole charge: up to 2 gives 1, 3 to 6 give 7, 7 to 9 give 9, and 10 or more
    // gives 10.
    const Value whole = bi::floor(charge);
    if (whole <= Value(2))
        p.priority = 1;
    else if (whole < Value(7))
        p.priority = 7;
    else if (whole < Value(10))
        p.priority = 9;
    else
        p.priority = 10;
    return p;
}

// Rounds down to the start of a three-frame group. Charge 5 gives 4.5, truncated to 4, hence frame
// 3; charge 10 gives just over 9, hence frame 9. The divisor lies slightly below 10/9, which keeps
// a full charge from falling into the group at 6.
Value KiBlastFrameGroup(const Value& charge) { return 3 * div(Value(std::trunc(charge.real() / 1.11111111111111)), 3); }

}  // namespace special

namespace {

// The charge ball's place: behind the fighter at mid height.
Value BallX() { return self[x] - 8 * self[facing].get(); }
Value BallY() { return self[y] - self[mh]; }

void Charge() {
    if (truthy(self[onGround])) self[vx] = 0;

    // The charge grows once per pass, on frame 1, because the caller wraps the animation to 0
    // while the input is held. A stored 40 becomes 50 after one pass, and at 100 this block no
    // longer runs.
    if (OnFrame(1) && self[specialCharge] < Value(100)) {
        sound_pitch(snd::snd_energyCharge, 0.75 + 0.01 * self[specialCharge].get());
        scr_fxSprite(spr::spr_fxCharge, BallX(), BallY(), 1, 1, bi::random_range(0, 360), 1);
        if (self[state].get() != self[statePrev].get() || self[specialCharge] < Value(10)) {
            self[specialCharge] = 10;
            sdm("create a charge ball");
            const Value ball = bi::instance_create(BallX(), BallY(), obj::obj_fxKiBall);
            for ([[maybe_unused]] CInstance* b : with(ball)) {
                self[holder] = other[id];
                self[xpos] = -8;
                self[ypos] = -other[mh].get();
            }
        } else {
            // Tested before the addition, so the sound marks the pass that takes 90 to 100.
            if (self[specialCharge] >= Value(90)) scr_sound(snd::snd_teleport0);
            self[specialCharge] += 10;
        }
    }

    // The charging hand hits.
    for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) {
        // This sits outside the frame-1 block, so the box is armed on each charging step, even at
        // full charge.
        self[active] = 1;
        self[xpos] = -8 * other[facing].get();
        self[ypos] = -other[mh].get();
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        self[launchAngle] = 130;
        self[launchPower] = 1;
        self[launchPowerBase] = 2;
        self[damage] = 1;
        self[stunPower] = 1;
    }
}

// Fires the shot of the stored charge from the fighter's front edge.
void Fire() {
    // Recoil is added to the present speed, against the facing direction: a charge of 100 adds 5,
    // a charge of 10 adds 0.5.
    self[vx] += -self[facing].get() * self[specialCharge] * 0.05;
    sound_pitch(snd::snd_laser0, 1.5 - 0.01 * self[specialCharge].get());
    const Value shot =
        bi::instance_create(self[x] + self[mw] * self[facing].get(), self[y] - self[mh], obj::obj_proKiBlast);
    for ([[maybe_unused]] CInstance* p : with(shot)) {
        self[thrower] = other[id];
        self[team] = other[team];
        // The shot's charge must be set before the lines below, which derive its frame and speed
        // from it: 10 + 2 * 5 = 20 for a stored 50.
        self[charge] = other[specialCharge] * 0.1;
        self[image_index] = special::KiBlastFrameGroup(self[charge]);
        self[vx] = other[facing] * (10 + 2 * self[charge].get());
        for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) {
            // The nested with-block shifts the meaning of other: here it is the shot, not the
            // fighter, so other[charge] is the value set just above.
            const special::KiBlastPower power = special::KiBlastPowerOf(other[charge]);
            self[damage] = power.damage;
            self[launchPower] = power.launchPower;
            self[launchPowerBase] = power.launchPowerBase;
            self[stunPower] = power.stunPower;
            self[hitLagMod] = power.hitLagMod;
            self[priority] = power.priority;
        }
    }
    // Cleared last, since the shot reads specialCharge from the fighter inside the block above.
    self[specialCharge] = 0;
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_NeutralSpecial) {
    self[image_speed] = 1;
    // Drops any fraction of a frame, so the window checks below work on whole numbers.
    self[image_index] = bi::floor(self[image_index]);
    self[cancel] = 0;
    self[attacking] = 1;
    if (truthy(self[onGround])) {
        self[sprite] = "_NeutralSpecial_";
        self[noDI] = 1;
    } else {
        self[sprite] = "_NeutralSpecial_";
        self[altLand] = 1;
    }

    if (self[image_index] >= Value(0) && bi::floor(self[image_index]) <= Value(11)) {
        Charge();
        const bool specialHeld = truthy(self[kSpecialHold]);
        // Wrapping is tested first, so a left or right press that falls on frame 11 does not start
        // a roll or slide in that step.
        if (self[image_index] >= Value(11) && specialHeld) {
            self[image_index] = 0;
        } else if (specialHeld && (truthy(self[kLeftPress]) || truthy(self[kRightPress]))) {
            if (truthy(self[onGround])) {
                // Leaving this way does not touch specialCharge, so the stored charge survives the
                // roll; Fire is what clears it here. In the air the same press also needs defend
                // held, and leads to Slide.
                special::ChangeState(self[Roll]);
                return 0;
            }
            if (truthy(self[kDefendHold])) {
                special::ChangeState(self[Slide]);
                return 0;
            }
        } else if (!specialHeld) {
            self[image_index] = 12;
            // Charge has just armed the box in this same step, so a release has to switch it off
            // again at once.
            for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) self[active] = 0;
        }
    } else if (self[image_index] >= Value(12) && self[image_index] <= Value(26)) {
        for ([[maybe_unused]] CInstance* box : with(IdIn(self[hitBox]))) self[active] = 0;
        if (OnFrame(18)) Fire();
    }

    if (OnFrame(26)) {
        self[state] = self[Idle];
        self[image_index] = 0;
    }
    return 0;
}

}  // namespace game
