// The damage, grab and item states of the basic fighter type: hit-stun,
// launch, tumble and floored, dazed and disabled, held, grab, hold, the four
// throws, throwing and using a carried item. The state machine finds them by
// name; each runs as the fighter.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_Drassel_Stun)
ZDL_DECLARE_SCRIPT(scr_Drassel_Launch)
ZDL_DECLARE_SCRIPT(scr_Drassel_Tumble)
ZDL_DECLARE_SCRIPT(scr_Drassel_Floored)
ZDL_DECLARE_SCRIPT(scr_Drassel_Dazed)
ZDL_DECLARE_SCRIPT(scr_Drassel_Disabled)
ZDL_DECLARE_SCRIPT(scr_Drassel_Held)
ZDL_DECLARE_SCRIPT(scr_Drassel_Grab)
ZDL_DECLARE_SCRIPT(scr_Drassel_Hold)
ZDL_DECLARE_SCRIPT(scr_Drassel_UpThrow)
ZDL_DECLARE_SCRIPT(scr_Drassel_FrontThrow)
ZDL_DECLARE_SCRIPT(scr_Drassel_BackThrow)
ZDL_DECLARE_SCRIPT(scr_Drassel_DownThrow)
ZDL_DECLARE_SCRIPT(scr_Drassel_ThrowItem)
ZDL_DECLARE_SCRIPT(scr_Drassel_UseItem)

namespace hit {

// The instance an id names, as the game's `id.variable` reaches it; nullptr
// when it names none.
CInstance* instance_of(const Value& id);

// A variable of the instance an id names: no value when there is none.
template <class V>
Value get(const Value& id, V v) {
    CInstance* i = instance_of(id);
    return i != nullptr ? kit::Inst(i)[v].get() : Value();
}
// Writing to an id that names no instance does nothing.
template <class V>
void put(const Value& id, V v, const Value& value) {
    if (CInstance* i = instance_of(id)) kit::Inst{i}[v] = value;
}

// Whether an id names an existing instance.
bool exists(const Value& id);

// Runs user event 0 of the instance an id names, with the running instance
// as other (the game's `with (id) event_user(0)`).
void user_event0_of(const Value& id);

// The state-change idiom: state, image_index 0, then user event 0.
void change_state(const Value& newState);

// A whole-number test: the value cut toward zero is above 0.
bool whole_positive(const Value& v);

// The object name of the instance an id names ("" when none).
Value object_name_of(const Value& id);

}  // namespace hit
}  // namespace game
