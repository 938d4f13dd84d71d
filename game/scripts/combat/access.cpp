// Ancestry, hit-list and spark-height helpers.
#include "game/scripts/combat/combat.h"

namespace game::combat {

bool descends(const Value& instance, const Value& ancestor) {
    return truthy(bi::object_is_ancestor(kit::of(instance)[object_index].get(), ancestor));
}

void append_to(kit::VarRef list, const Value& value) {
    list[bi::array_length_1d(list.get())] = value;
}

bool list_has(const Value& list, const Value& value) {
    const Value n = bi::array_length_1d(list);
    for (Value i = 0; i < n; i += 1)
        if (list[i] == value) return true;
    return false;
}

Value spark_height(const Value& boxY, const Value& body) {
    Value h = boxY;
    const Value top = kit::of(body)[y].get() - 2 * kit::of(body)[mh].get();
    if (h < top)
        h = top;
    else if (h > kit::of(body)[y].get())
        h = kit::of(body)[y].get();
    return h;
}

}  // namespace game::combat
