// The basic attack selection: a grab, the throw of a carried item, one of
// the five specials, or a normal attack, and the hit-list reset on every
// change of state.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/combat/combat.h"
#include "game/kit/kit.h"
#include "game/scripts/selection/selection.h"
#include "game/scripts/sound/sound.h"

namespace game {

namespace {

using selection::InState;
using selection::On;

// Chooses the special when allowed, else refuses it with a sound.
void BasicSpecial(bool allowed, kit::OwnVar s) {
    if (allowed) {
        self[image_index] = 0;
        self[state] = self[s];
    } else {
        scr_sound(snd::snd_wavy);
    }
}

// Steps 3 to 5: the grab, special and attack presses in that order. False
// when a grab or throw ended the script (the hit list is then left alone).
bool ChoosePresses() {
    if (truthy(self[kGrabPress])) {
        if (!truthy(bi::instance_exists(self[carrying]))) self[carrying] = kNoone;
        if (!truthy(self[carrying])) {
            selection::StartNow(Grab);
            return false;
        }
        const Value carried = selection::FieldOf(self[carrying], object_index);
        if (truthy(bi::object_is_ancestor(carried, obj::obj_item))) {
            selection::StartNow(ThrowItem);
            return false;
        }
        return true;
    }
    if (On(kSpecialPressBuffer) && chain_true(global[unlockSpecials])) {
        if (InState(Run)) {
            BasicSpecial(truthy(self[uSideSpecial]), RunSpecial);
        } else if (truthy(self[kUpHold])) {
            BasicSpecial(On(uUpSpecial) && !On(disableUpSpecial), UpSpecial);
        } else if (truthy(self[kDownHold])) {
            BasicSpecial(truthy(self[uDownSpecial]), DownSpecial);
        } else if (On(kRightHold) || On(kLeftHold)) {
            BasicSpecial(On(uSideSpecial) && !On(disableSideSpecial), SideSpecial);
        } else {
            BasicSpecial(truthy(self[uNeutralSpecial]), NeutralSpecial);
        }
        self[kSpecialPressBuffer] = 0;
        return true;
    }
    if (On(kAttackPressBuffer) || On(kCritPressBuffer) || On(kCritUpPressBuffer) || On(kCritLeftPressBuffer) ||
        On(kCritRightPressBuffer) || On(kCritDownPressBuffer))
        initiate_normal_attacks();
    return true;
}

}  // namespace

ZDL_SCRIPT(scr_Drassel_initiate_attacks) {
    const bool boostCancel = On(spdBoost) && On(hitConnected) && On(kAttackPressBuffer) && !InState(Hold);
    if (!On(ledgegrabbed) && ((!On(attacking) && On(cancel)) || boostCancel)) {
        if (!ChoosePresses()) return 0;
    }
    if (self[state] != self[statePrev]) {
        for ([[maybe_unused]] CInstance* box : with(self[hitBox])) scr_resetHitList();
    }
    return 0;
}

}  // namespace game
