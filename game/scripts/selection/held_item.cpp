// The held-item attack rows and the selections of the Throw, Pistol and
// Rifle types, which play them.
#include "game/resources.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/combat/combat.h"
#include "game/kit/kit.h"
#include "game/scripts/selection/selection.h"
#include "game/scripts/sound/sound.h"

namespace game {
namespace selection {

namespace {

// An operand of an and/or chain.
void Choose(kit::OwnVar s) {
    // Records the choice without running user event 0, so a later matching row can still replace
    // it: within one pass the last match wins.
    self[state] = self[s];
    self[image_index] = 0;
}

// Walk not held, or the left control fully tilted.
bool Hard() { return !On(kWalkHold) || On(kAnalogLeftEdge); }

// Left and right both held or both not held.
bool SidesEven() { return !(bxor(self[kLeftHold], self[kRightHold]) > Value(0)); }

}  // namespace

// Positions are tied to the rows: `ground[0]` to `ground[7]` belong to G1 to G8 and `air[0]` to
// `air[4]` to A1 to A5, so reordering an entry changes which input plays it.
const HeldItemStates kHeldItemStates = {
    {NeutralAttack, UpAttack, SideAttack, DownAttack, UpAttackCrit, SideAttackCrit, DownAttackCrit, RunAttack},
    {NeutralAirAttack, UpAirAttack, FrontAirAttack, BackAirAttack, DownAirAttack},
};

// The rows are separate tests, not an else chain, so their order is their priority. With attack
// and fresh up and left presses buffered and `Hard()` true, G5 picks the upward crit and G6 then
// replaces it with the side crit. A held direction without its press buffer gives the plain attack
// instead.
void HeldItemGroundRows(const HeldItemStates& s) {
    const bool attack = On(kAttackPressBuffer);
    const bool crit = On(kCritPressBuffer);
    // G1
    if (attack && !On(kUpHold) && !On(kDownHold) && !On(kLeftHold) && !On(kRightHold)) Choose(s.ground[0]);
    // G2
    if (attack && On(kUpHold) && !On(kUpPressBuffer)) Choose(s.ground[1]);
    // G3
    if (attack && (On(kLeftHold) || On(kRightHold)) && !On(kLeftPressBuffer) && !On(kRightPressBuffer) &&
        !InState(Run)) {
        if (truthy(self[kRightHold])) self[facing] = 1;
        // Tested second, so with both sides held the fighter ends facing left (-1); G6 below
        // settles the same tie to the right.
        if (truthy(self[kLeftHold])) self[facing] = -1;
        Choose(s.ground[2]);
    }
    // G4
    if (attack && On(kDownHold) && !On(kDownPressBuffer)) Choose(s.ground[3]);
    // G5
    if ((attack && On(kUpPressBuffer) && Hard()) || (crit && On(kUpHold)) || On(kCritUpPressBuffer))
        Choose(s.ground[4]);
    // G6
    if ((attack && (On(kLeftPressBuffer) || On(kRightPressBuffer)) && Hard()) ||
        (crit && !On(kUpHold) && !On(kDownHold)) || On(kCritLeftPressBuffer) || On(kCritRightPressBuffer)) {
        // An else chain: the crit directions outrank the held ones. With none of the four set,
        // facing stays as it was.
        if (truthy(self[kCritRightPressBuffer])) self[facing] = 1;
        else if (truthy(self[kCritLeftPressBuffer])) self[facing] = -1;
        else if (truthy(self[kRightHold])) self[facing] = 1;
        else if (truthy(self[kLeftHold])) self[facing] = -1;
        Choose(s.ground[5]);
    }
    // G7
    if ((((attack && On(kDownPressBuffer) && Hard()) || (crit && On(kDownHold))) && !On(kUpHold) &&
         !On(kLeftHold) && !On(kRightHold)) ||
        On(kCritDownPressBuffer))
        Choose(s.ground[6]);
    // G8
    if (attack && InState(Run)) Choose(s.ground[7]);
}

// Sideways rows compare the held side with `facing`, which is not changed here. With both sides
// held, A3 and A4 both match and A4, the back attack, wins. Up and down together without a side
// end in A5. Crit buffers are not read in the air.
void HeldItemAirRows(const HeldItemStates& s) {
    const bool attack = On(kAttackPressBuffer);
    const bool left = On(kLeftHold);
    const bool right = On(kRightHold);
    // A1
    if (attack && !On(kUpHold) && !On(kDownHold) && !left && !right) Choose(s.air[0]);
    // A2
    if (attack && On(kUpHold) && SidesEven()) Choose(s.air[1]);
    // A3
    if (attack && ((left && self[facing] == Value(-1)) || (right && self[facing] == Value(1)))) Choose(s.air[2]);
    // A4
    if (attack && ((left && self[facing] == Value(1)) || (right && self[facing] == Value(-1)))) Choose(s.air[3]);
    // A5
    if (attack && On(kDownHold) && SidesEven()) Choose(s.air[4]);
}

void HeldItemAttacks(const HeldItemStates& s) {
    // On the ground in `Jump0` neither branch runs, since the second needs the fighter off the
    // ground. Holding special blocks both.
    if (On(onGround) && !InState(Jump0) && !On(kSpecialHold)) {
        HeldItemGroundRows(s);
    } else if (!On(onGround) && !On(kSpecialHold)) {
        HeldItemAirRows(s);
    }
}

bool ItemGate() { return !On(ledgegrabbed) && !On(attacking) && On(cancel); }

Value NearestItem() { return bi::instance_nearest(self[x], self[y], obj::obj_item); }

// Strict limit: a distance of 19 is within reach, 20 is not.
bool WithinReach(const Value& item) { return bi::distance_to_object(item) < Value(20); }

// An item is free when it names itself as holder or when its holder no longer exists.
bool ItemIsFree(const Value& item) {
    const Value holderId = FieldOf(item, holder);
    return holderId == item || !truthy(bi::instance_exists(holderId));
}

// Returns from inside the loop, so only the first instance is read; when the target names none,
// the result is a default `Value`.
Value FieldOf(const Value& id, kit::OwnVar v) {
    for (CInstance* i : with(id)) return kit::Inst(i)[v].get();
    return Value();
}

Value FieldOf(const Value& id, kit::BuiltinVar v) {
    for (CInstance* i : with(id)) return kit::Inst(i)[v].get();
    return Value();
}

// State and frame are set first because user event 0 runs inside this call and must find the new
// values. Callers in the selections return straight afterwards, so no later row overwrites the
// result.
void StartNow(kit::OwnVar s) {
    self[state] = self[s];
    self[image_index] = 0;
    bi::event_user(0);
}

// Takes the caller's verdict and deducts nothing itself. A refusal leaves `state` alone, so an
// attack chosen earlier in the step stands.
void PaidSpecial(bool paid, kit::OwnVar s, bool restart) {
    if (paid) {
        if (restart) self[image_index] = 0;
        self[state] = self[s];
    } else {
        scr_sound(snd::snd_wavy);
        // The box is 2 `mw` wide and 2 `mh` high, standing on `y`: at (100, 200) with `mw` 10 and
        // `mh` 20 it runs from (90, 160) to (110, 200).
        scr_dust(self[x] - self[mw], self[y] - 2 * self[mh], self[x] + self[mw], self[y]);
    }
}

}  // namespace selection

using selection::StartNow;

// A fighter carrying a plain throwable item: picks up, throws, and attacks
// with the held-item rows.
ZDL_SCRIPT(scr_Throw_initiate_attacks) {
    if (!selection::ItemGate()) return 0;
    if ((chain_true(self[kGrabPress]) || (chain_true(self[kDownHold]) && chain_true(self[kAttackPress]))) &&
        !chain_true(self[carrying])) {
        // Only the nearest item is considered. Within reach it ends the script even when someone
        // else holds it. Out of reach, down plus attack goes on to the attack rows, while a grab
        // press stops at the next test.
        const Value item = selection::NearestItem();
        if (selection::WithinReach(item)) {
            if (selection::ItemIsFree(item)) StartNow(Grab);
            return 0;
        }
    }
    if (chain_true(self[kSpecialPressBuffer]) || chain_true(self[kGrabPress])) {
        if (truthy(self[carrying])) {
            // Set before `StartNow`, so user event 0 already runs with this character.
            self[character] = "Drassel";
            StartNow(ThrowItem);
        }
        // Reached with empty hands too: a special or grab press then does nothing and keeps the
        // attack rows from running.
        return 0;
    }
    selection::HeldItemAttacks(selection::kHeldItemStates);
    return 0;
}

// A fighter carrying a pistol: the grab button throws it; three specials
// that cost nothing.
ZDL_SCRIPT(scr_Pistol_initiate_attacks) {
    if (!selection::ItemGate()) return 0;
    if (truthy(self[kGrabPress])) {
        StartNow(ThrowItem);
        return 0;
    }
    // Runs before the specials, so a buffered special replaces an attack chosen in the same step.
    selection::HeldItemAttacks(selection::kHeldItemStates);
    auto special = [](kit::OwnVar s) {
        // Clearing the buffer keeps one press from starting a second special.
        self[kSpecialPressBuffer] = 0;
        self[image_index] = 0;
        self[state] = self[s];
    };
    const bool buffered = chain_true(self[kSpecialPressBuffer]);
    // Up is tested before down: with both held the up special wins, unless it is disabled, and
    // then the down special plays.
    if (buffered && !chain_true(self[kUpHold]) && !chain_true(self[kDownHold])) {
        special(NeutralSpecial);
    } else if (buffered && chain_true(self[kUpHold]) && !chain_true(self[disableUpSpecial])) {
        special(UpSpecial);
    } else if (buffered && chain_true(self[kDownHold])) {
        special(DownSpecial);
    }
    return 0;
}

namespace {

// The rifle's few states for the held-item rows.
const selection::HeldItemStates kRifleStates = {
    {NeutralAttack, NeutralAttack, SideAttack, NeutralAttack, SideAttackCrit, SideAttackCrit, SideAttackCrit,
     SideAttack},
    {NeutralAttack, NeutralAttack, FrontAirAttack, FrontAirAttack, NeutralAttack},
};

// A special that fizzles unless `pp` reaches its cost.
void Costs(kit::OwnVar s, double cost) { selection::PaidSpecial(self[pp] >= Value(cost), s); }

}  // namespace

// A fighter carrying a rifle: every input maps onto the rifle's few attacks;
// five specials that cost energy.
ZDL_SCRIPT(scr_Rifle_initiate_attacks) {
    if (!selection::ItemGate()) return 0;
    if (chain_true(self[kGrabPress]) && chain_true(self[carrying])) {
        StartNow(ThrowItem);
        return 0;
    }
    selection::HeldItemAttacks(kRifleStates);
    // 1 is the lowest cost below, so with less energy the script ends silently. With 30, an up
    // special costing 100 gets through here and is refused with sound and dust.
    if (!(chain_true(global[unlockSpecials]) && self[pp] >= Value(1))) return 0;
    auto held = [](kit::OwnVar v) { return chain_true(self[v]); };
    // Reads `state` afresh on each call, so a row that has just started a special affects the
    // later ones: running with down held and 10 energy, R4 changes the state and R5 no longer
    // matches.
    auto inState = [](kit::OwnVar s) { return self[state] == self[s]; };
    const bool buffered = held(kSpecialPressBuffer);
    // R1
    if (buffered && !held(kUpHold) && !held(kDownHold) && !held(kLeftHold) && !held(kRightHold) && !inState(Walk) &&
        !inState(Run))
        Costs(NeutralSpecial, 1);
    // R2
    if (buffered && held(kUpHold) && !inState(Walk) && !inState(Run) && !held(disableUpSpecial))
        Costs(UpSpecial, 100);
    // R3
    if (buffered && (held(kRightHold) || held(kLeftHold)) && !held(kUpHold) && !held(kDownHold) && !inState(Run) &&
        !held(disableSideSpecial))
        Costs(SideSpecial, 25);
    // R4
    if (buffered && held(kDownHold) && !held(kUpHold) && !held(kLeftHold) && !held(kRightHold))
        Costs(DownSpecial, 10);
    // R5
    if (buffered && inState(Run)) Costs(RunSpecial, 100);
    return 0;
}

}  // namespace game
