// Attack selection: the scripts that turn a human fighter's buffered presses
// into its next state, one per fighter type, and the held-item attack rows
// that the item types share.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_Drassel_initiate_attacks)
ZDL_DECLARE_SCRIPT(scr_Throw_initiate_attacks)
ZDL_DECLARE_SCRIPT(scr_Pistol_initiate_attacks)
ZDL_DECLARE_SCRIPT(scr_Rifle_initiate_attacks)
ZDL_DECLARE_SCRIPT(scr_Switch_initiate_attacks)
ZDL_DECLARE_SCRIPT(scr_Sword_initiate_attacks)
ZDL_DECLARE_SCRIPT(reeeeeeeeescr_Zode_initiate_attacks)

namespace selection {

// One operand of an and/or chain over variable v, and whether the fighter is
// in the state that variable s names.
inline bool On(kit::OwnVar v) { return chain_true(self[v]); }
inline bool InState(kit::OwnVar s) { return self[state] == self[s]; }

// The state each held-item attack row chooses: the ground rows G1 to G8 and
// the air rows A1 to A5, in table order.
struct HeldItemStates {
    kit::OwnVar ground[8];
    kit::OwnVar air[5];
};
// The rows as the Throw, Pistol and Sword types play them.
extern const HeldItemStates kHeldItemStates;

// Every ground row (or every air row) whose condition holds sets `state` to
// its attack and `image_index` to 0, in table order: a later row overrides an
// earlier one and sees the state it set. No buffer is cleared.
void HeldItemGroundRows(const HeldItemStates& states);
void HeldItemAirRows(const HeldItemStates& states);

// The ground rows when on the ground, not in Jump0 and special not held;
// else the air rows when in the air and special not held; else nothing.
void HeldItemAttacks(const HeldItemStates& states);

// The gate of the item types: not on a ledge, not attacking, and cancel set.
bool ItemGate();

// The obj_item instance nearest to the fighter, and whether it lies within
// the pick-up reach of 20 (strictly less).
Value NearestItem();
bool WithinReach(const Value& item);
// Whether nobody holds the item: its holder names no existing instance, or
// is the item itself.
bool ItemIsFree(const Value& item);

// A variable of the instance with that id (undefined when none exists).
Value FieldOf(const Value& id, kit::OwnVar v);
Value FieldOf(const Value& id, kit::BuiltinVar v);

// state = the state variable, image_index = 0, and the state machine at once.
void StartNow(kit::OwnVar stateVar);

// A special that costs energy: when paid, image_index = 0 (unless the
// special keeps the frame) and state = the special; otherwise it is refused
// with snd_wavy and dust over the fighter's body.
void PaidSpecial(bool paid, kit::OwnVar stateVar, bool restart = true);

}  // namespace selection
}  // namespace game
