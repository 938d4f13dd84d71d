// The shield: raised while the defend input is held (frame 0, box active,
// draining), then the release frames. A shield whose hit points run out
// breaks into a long tumble with a daze prepared.
#include "game/resources.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/special/common.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"
#include "game/scripts/states/special/special.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

using special::AtFrame;
using special::IdIn;

namespace {

void ShieldActive(const Value& on) {
    // With no shield box stored, IdIn yields noone and the loop does nothing.
    for ([[maybe_unused]] CInstance* box : with(IdIn(self[shieldBox]))) self[active] = on;
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_Defend) {
    self[altLand] = 1;
    self[cancel] = 0;
    self[noDI] = 1;
    // A speed of 0 holds the animation on frame 0 for as long as the shield is up; the step from
    // frame to frame is made by hand on release.
    self[image_speed] = 0;
    self[sprite] = truthy(self[onGround]) ? "_NeutralDefend_" : "_NeutralAirDefend_";

    // Sliding into the shield.
    if (chain_true(self[onGround]) && bi::abs(self[vx]) > Value(0)) {
        scr_dust0();
        if (!truthy(bi::audio_is_playing(snd::snd_slide))) scr_sound(snd::snd_slide);
    }

    // From frame 1 the release plays at five steps per frame. The roll enters Defend at this
    // frame, so it gets the release without raising the shield or draining it.
    if (self[image_index] >= Value(1)) {
        ShieldActive(0);
        self[image_speed] = 0.2;
    }

    if (AtFrame(0)) {
        ShieldActive(1);
        // Read before the loop, because inside it self is the shield box and has no part in the
        // fighter's state. The broken flag carries the result back out for the same reason.
        const bool firstStep = self[statePrev].get() != self[Defend].get();
        bool broken = false;
        for ([[maybe_unused]] CInstance* box : with(IdIn(self[shieldBox]))) {
            if (firstStep) self[perfect] = 3;
            // Draining costs 0.5 a step, so 50 hit points last 100 steps and the step after that
            // finds 0 and breaks the shield. The refill happens at the break itself. Because this
            // comes before the stun check, the drain goes on during shield stun.
            if (self[hp] > Value(0)) {
                self[hp] -= 0.5;
            } else {
                self[hp] = self[hpMax];
                broken = true;
            }
        }
        if (broken) {
            self[vy] = -3;
            self[vx] = 0;
            self[state] = self[Tumble];
            self[image_index] = 0;
            self[tumbleTimer] = 999;
            self[dazeTimer] = 300;
            self[dazed] = 1;
        }

        // Shield stun: no jump, no exit, no release.
        if (truthy(self[stunTimer])) return 0;
        self[canJumpCancel] = 1;

        if (!truthy(self[onGround])) {
            // A spent air dodge is checked before the dash inputs, so those cannot start a second
            // one. Both exits switch the box off first, since it was raised earlier in this same
            // step.
            if (truthy(self[disableAirDefend])) {
                ShieldActive(0);
                special::ChangeState(self[Air]);
                return 0;
            }
            if (chain_true(self[kAirDashLeft]) || chain_true(self[kAirDashRight]) || chain_true(self[kAirDashUp]) ||
                chain_true(self[kAirDashDown])) {
                ShieldActive(0);
                special::ChangeState(self[Slide]);
                return 0;
            }
        } else if (chain_true(self[uDodge]) && (chain_true(self[kRollL]) || chain_true(self[kRollR]))) {
            special::ChangeState(self[Roll]);
            return 0;
        }

        if (!truthy(self[kDefendHold])) {
            // Moving to frame 1 ends the hold. The release speed is set further up, so the
            // animation starts to move on the following step.
            self[image_index] = 1;
            ShieldActive(0);
        }
    }

    if (special::OnLastFrame()) {
        sdm("Defend state is over");
        // Disabled is chosen only when the release ends in the air with airDefendDisables set;
        // otherwise the fighter goes to Idle, even in the air.
        if (!truthy(self[onGround]) && chain_true(self[airDefendDisables]))
            self[state] = self[Disabled];
        else
            self[state] = self[Idle];
        self[image_index] = 0;
        bi::event_user(0);
    }
    return 0;
}

}  // namespace game
