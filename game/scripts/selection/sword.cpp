// The Sword type's selection: pick up or throw, the held-item attack rows,
// then five specials that cost energy; within each section the last rule
// that holds wins.
#include "game/scripts/selection/selection.h"

namespace game {

namespace {

using selection::InState;
using selection::On;

// Chosen when `pp` reaches the cost; else refused with a sound and dust.
void Paid(kit::OwnVar s, double cost) { selection::PaidSpecial(self[pp] >= Value(cost), s); }

}  // namespace

ZDL_SCRIPT(scr_Sword_initiate_attacks) {
    if (!selection::ItemGate()) return 0;
    if (On(kGrabPress) && !On(carrying)) {
        // A held item within reach leaves the attacks and specials to run.
        const Value item = selection::NearestItem();
        if (selection::WithinReach(item) && selection::ItemIsFree(item)) {
            selection::StartNow(Grab);
            return 0;
        }
    } else if (On(kGrabPress) && On(carrying)) {
        selection::StartNow(ThrowItem);
        return 0;
    }
    selection::HeldItemAttacks(selection::kHeldItemStates);
    if (!(chain_true(global[unlockSpecials]) && self[pp] >= Value(1))) return 0;
    const bool buffered = On(kSpecialPressBuffer);
    // S1
    if (buffered && !On(kUpHold) && !On(kDownHold) && !On(kLeftHold) && !On(kRightHold) && !InState(Walk) &&
        !InState(Run))
        Paid(NeutralSpecial, 20);
    // S2
    if (buffered && On(kUpHold) && !InState(Walk) && !InState(Run) && !On(disableUpSpecial)) Paid(UpSpecial, 100);
    // S3
    if (buffered && (On(kLeftHold) || On(kRightHold)) && !On(kUpHold) && !On(kDownHold) && !InState(Run) &&
        !On(disableSideSpecial))
        Paid(SideSpecial, 20);
    // S4
    if (buffered && On(kDownHold) && !On(kUpHold) && !On(kLeftHold) && !On(kRightHold)) Paid(DownSpecial, 50);
    // S5
    if (buffered && InState(Run)) Paid(RunSpecial, 20);
    return 0;
}

}  // namespace game
