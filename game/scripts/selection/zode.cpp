// The Zode selection: throws or uses a carried item itself, picks up the
// nearest item, then either the ground rows, the air rows or the specials.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/selection/selection.h"

namespace game {

namespace {

using selection::InState;
using selection::On;

// The held-item rows with every charged ground attack to the side.
const selection::HeldItemStates kZodeStates = {
    {NeutralAttack, UpAttack, SideAttack, DownAttack, SideAttackCrit, SideAttackCrit, SideAttackCrit, RunAttack},
    {NeutralAirAttack, UpAirAttack, FrontAirAttack, BackAirAttack, DownAirAttack},
};

// The carried item flies off by the direction the fighter (other) holds and
// becomes free.
void ThrowCarried() {
    // Inside the loop self is the item and other the fighter, so speeds are set on the item while
    // the held buttons are read from the fighter. Up wins over down, down over left, left over
    // right.
    for ([[maybe_unused]] CInstance* item : with(self[carrying])) {
        if (truthy(other[kUpHold])) {
            self[vy] = -self[throwSpeed];
        } else if (truthy(other[kDownHold])) {
            self[vy] = self[throwSpeed];
        } else if (truthy(other[kLeftHold])) {
            self[vx] = -bi::lengthdir_x(self[throwSpeed], 45);
            // The y axis points down, so lengthdir_y at 45 degrees is negative and the item rises:
            // a throwSpeed of 10 gives about -7.07 both ways.
            self[vy] = bi::lengthdir_y(self[throwSpeed], 45);
        } else if (truthy(other[kRightHold])) {
            self[vx] = bi::lengthdir_x(self[throwSpeed], 45);
            self[vy] = bi::lengthdir_y(self[throwSpeed], 45);
        } else {
            self[vx] = -2 * other[facing];
            self[vy] = -2;
        }
        // An item that is its own holder is what ItemIsFree accepts as held by nobody.
        self[holder] = self[id];
    }
    self[carrying] = kNoone;
}

void ZodeSpecial(kit::OwnVar s, bool paid, bool restart) { selection::PaidSpecial(paid, s, restart); }

}  // namespace

ZDL_SCRIPT(reeeeeeeeescr_Zode_initiate_attacks) {
    if (!(!On(ledgegrabbed) && !On(attacking) && On(cancel))) return 0;
    // While something is carried, nothing below runs, even when neither button is pressed.
    if (self[carrying] != Value(kNoone)) {
        if (truthy(self[kGrabPress])) {
            ThrowCarried();
        } else if (truthy(self[kAttackPress])) {
            self[state] = self[UseItem];
            self[image_index] = 0;
        }
        return 0;
    }
    // Down with attack grabs only when an item is in reach; otherwise the same press goes on to
    // the rows below.
    if (On(kGrabPress) || (On(kAttackPress) && On(kDownHold))) {
        if (selection::WithinReach(selection::NearestItem())) {
            self[state] = self[Grab];
            self[image_index] = 0;
            return 0;
        }
    }
    if (On(onGround) && !InState(Grab) && !InState(Jump0) && !On(kSpecialHold)) {
        selection::HeldItemGroundRows(kZodeStates);
        return 0;
    }
    // In the air this returns except in Grab, so the specials are reached on the ground with
    // special held or in Jump0, or from Grab.
    if (!On(onGround) && !InState(Grab)) {
        selection::HeldItemAirRows(kZodeStates);
        return 0;
    }
    if (!truthy(global[unlockSpecials])) return 0;
    const bool buffered = On(kSpecialPressBuffer);
    const bool up = On(kUpHold), down = On(kDownHold), left = On(kLeftHold), right = On(kRightHold);
    // Neutral, side and run specials need only a truthy pp and keep the current frame.
    if (buffered && !up && !down && !left && !right && !InState(Walk) && !InState(Run))
        ZodeSpecial(NeutralSpecial, truthy(self[pp]), false);
    if (buffered && up && !InState(Walk) && !InState(Run) && !On(disableUpSpecial))
        ZodeSpecial(UpSpecial, self[pp] >= Value(100), true);
    if (buffered && (right || left) && !up && !down && !InState(Run) && !On(disableSideSpecial))
        ZodeSpecial(SideSpecial, truthy(self[pp]), false);
    if (buffered && down && !up && !left && !right) ZodeSpecial(DownSpecial, self[pp] >= Value(10), true);
    // InState reads the state as the rows above left it. Running with down held and pp at 5,
    // DownSpecial is refused, the state is still Run and RunSpecial starts; with pp at 10,
    // DownSpecial replaces Run and this row fails.
    if (buffered && InState(Run)) ZodeSpecial(RunSpecial, truthy(self[pp]), false);
    return 0;
}

}  // namespace game
