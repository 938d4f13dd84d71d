// Fields of other instances by id, ancestry and hit-list helpers.
#include "game/scripts/combat/combat.h"
#include "runtime/core/variable_access.h"

namespace game::combat {

Value TargetRef::get() const {
    RValue out;
    RValue_SetUndefined(&out);
    Variable_GetValueByTarget(target_.int32(), id_, ARRAY_INDEX_NONE, &out);
    return Value::Adopt(&out);
}

const TargetRef& TargetRef::operator=(const Value& v) const {
    Variable_SetValueByTarget(target_.int32(), id_, ARRAY_INDEX_NONE, &v.raw());
    return *this;
}

TargetRef At::operator[](kit::OwnVar v) const { return TargetRef(target_, VARIABLE_ID_USER_BASE + v.slot); }

TargetRef At::operator[](kit::BuiltinVar v) const { return TargetRef(target_, kit::BuiltinVariableRefs[v.row].id); }

bool descends(const Value& instance, const Value& ancestor) {
    return truthy(bi::object_is_ancestor(at(instance)[object_index].get(), ancestor));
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
    const Value top = at(body)[y].get() - 2 * at(body)[mh].get();
    if (h < top)
        h = top;
    else if (h > at(body)[y].get())
        h = at(body)[y].get();
    return h;
}

}  // namespace game::combat
