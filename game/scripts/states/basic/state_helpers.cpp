#include "game/scripts/states/basic/state_helpers.h"

#include "runtime/core/error.h"

namespace game::states {

namespace {
CInstance* Named(const Value& id) {
    for (CInstance* i : with(id)) return i;
    Error_Runtime("Unable to find any instance for object index '%d'", id.int32());
    return nullptr;
}
}  // namespace

Value Field(const Value& id, kit::OwnVar v) {
    CInstance* i = Named(id);
    return i != nullptr ? kit::Inst(i)[v].get() : Value();
}

Value Field(const Value& id, kit::BuiltinVar v) {
    CInstance* i = Named(id);
    return i != nullptr ? kit::Inst(i)[v].get() : Value();
}

void SetField(const Value& id, kit::OwnVar v, const Value& value) {
    if (CInstance* i = Named(id)) {
        const kit::Inst named(i);
        named[v] = value;
    }
}

void Goto(kit::OwnVar to) {
    self[state] = self[to];
    self[image_index] = 0;
    bi::event_user(0);
}

void GotoKeepFrame(kit::OwnVar to) {
    self[state] = self[to];
    bi::event_user(0);
}

bool Frame(double n) { return self[image_index].get() == Value(n); }

bool Frames(double from, double to) {
    const Value i = self[image_index];
    return i >= Value(from) && i <= Value(to);
}

bool FloorFrame(const Value& n) { return bi::floor(self[image_index]) == n; }

bool AtLastFrame() { return self[image_index].get() >= self[image_number] - 1; }

bool FloorAtLastFrame() { return FloorFrame(self[image_number] - 1); }

}  // namespace game::states
