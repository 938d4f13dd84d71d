// Reaching instances by id from a test: running code as one, and reading and
// writing its variables.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/movement/movement.h"

namespace drassel::by_id {

// Runs fn with the instance (or every instance of the object) as self.
template <class F>
void As(const kit::Value& id, F&& fn) {
    for ([[maybe_unused]] CInstance* i : kit::with(id)) fn();
}
template <class V>
kit::Value Get(const kit::Value& id, V v) {
    return game::var_of(id, v);
}
template <class V>
void Set(const kit::Value& id, V v, const kit::Value& value) {
    game::set_var_of(id, v, value);
}
inline bool Exists(const kit::Value& id) { return kit::truthy(bi::instance_exists(id)); }

}  // namespace drassel::by_id
