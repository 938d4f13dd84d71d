// The small shared steps of the damage, grab and item states.
#include "game/scripts/states/hit/hit_states.h"

namespace game {
namespace hit {

// Negative ids, where GameMaker keeps special values such as noone, are refused before with() sees
// them. An id that reaches several instances gives the first.
CInstance* instance_of(const Value& id) {
    if (!id.is_number() || id.real() < 0) return nullptr;
    for (CInstance* i : with(id)) return i;
    return nullptr;
}

bool exists(const Value& id) { return id.is_number() && truthy(bi::instance_exists(id)); }

void user_event0_of(const Value& id) {
    if (!id.is_number() || id.real() < 0) return;
    // Unlike instance_of, this runs the event for each instance the id reaches.
    for ([[maybe_unused]] CInstance* i : with(id)) bi::event_user(0);
}

void change_state(const Value& newState) {
    self[state] = newState;
    self[image_index] = 0;
    // Comes last, so the event sees the new state at frame 0.
    bi::event_user(0);
}

bool whole_positive(const Value& v) { return v.is_number() && chain_true(v); }

Value object_name_of(const Value& id) {
    const Value obj = get(id, object_index);
    return obj.is_undefined() ? Value("") : bi::object_get_name(obj);
}

}  // namespace hit
}  // namespace game
