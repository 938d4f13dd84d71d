#include "game/kit/kit.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/error.h"
#include "runtime/core/object_base.h"
#include "runtime/core/run_state.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/iterator.h"
#include "runtime/instance/nearest_index.h"
#include "runtime/instance/object.h"
#include "runtime/render/surface.h"

namespace kit {

Context g_ctx;

VariableRef BuiltinVariableRefs[bvar::Count] = {
#define BUILTIN_VAR(name) {#name, -1},
#include "game/kit/builtin_variables.def"
#undef BUILTIN_VAR
};

FunctionRef BuiltinRefs[fid::Count] = {
#define BUILTIN(name) {#name, -1},
#include "game/kit/builtins.def"
#undef BUILTIN
};

// ---- Variables ----

namespace {

// A variable of a store (an instance, or the global object) that exists and
// holds a value of `kind`. The general path reaches this very cell: a number
// is read and written as a plain copy, an array's elements on the cell itself.
RValue* CellHolding(TKObjectBase* store, int32_t id, uint32_t kind) {
    RValue* cell = Variable_ExistingUserCell(store, id);
    return cell != nullptr && cell->Kind() == kind ? cell : nullptr;
}

bool Own(VarRef::Scope scope, const CInstance* inst, int32_t id) {
    return scope == VarRef::Scope::Instance && inst != nullptr && id >= VARIABLE_ID_USER_BASE;
}

// A global variable that exists on its slot and holds a plain number; a
// write there keeps the cell's flags, as the runtime's global store does.
RValue* GlobalNumberCell(VarRef::Scope scope, int32_t id, int32_t index) {
    return scope == VarRef::Scope::Global && index == ARRAY_INDEX_NONE ? CellHolding(GlobalObject, id, KIND_NUMBER)
                                                                        : nullptr;
}

}  // namespace

Value VarRef::get() const {
    if (Own(scope_, inst_, id_)) {
        if (index_ == ARRAY_INDEX_NONE) {
            if (const RValue* cell = CellHolding(inst_, id_, KIND_NUMBER))
                return Value::Filled([cell](RValue* out) { *out = *cell; });
        } else if (RValue* cell = CellHolding(inst_, id_, KIND_ARRAY)) {
            return Value::Filled([&](RValue* out) { RefArray_GetElement(out, cell, index_); });
        }
    } else if (const RValue* cell = GlobalNumberCell(scope_, id_, index_)) {
        return Value::Filled([cell](RValue* out) { *out = *cell; });
    }
    return Value::Filled([this](RValue* out) {
        if (id_ < 0) {
            Error_Runtime("variable is not known to the runtime");
            return;
        }
        if (scope_ == Scope::Target) {
            if (!Variable_GetValueByTarget(target_, id_, index_, out) && VariableNotFound)
                Error_Runtime("Unable to find any instance for object index '%d'", target_);
            return;
        }
        if (scope_ == Scope::Global && id_ >= VARIABLE_ID_USER_BASE)
            Variable_GetGlobal(id_, index_, out);
        else
            Variable_GetValue(inst_, id_, index_, out);
    });
}

const VarRef& VarRef::operator=(const Value& v) const {
    if (Own(scope_, inst_, id_)) {
        if (index_ == ARRAY_INDEX_NONE) {
            RValue* cell = v.raw().Kind() == KIND_NUMBER ? CellHolding(inst_, id_, KIND_NUMBER) : nullptr;
            if (cell != nullptr) {
                *cell = v.raw();
                Variable_NoteWritten(inst_, id_);
                return *this;
            }
        } else if (RValue* cell = CellHolding(inst_, id_, KIND_ARRAY)) {
            RValue_SetElement(cell, &v.raw(), index_);
            Variable_NoteWritten(inst_, id_);
            return *this;
        }
    } else if (v.raw().Kind() == KIND_NUMBER) {
        if (RValue* cell = GlobalNumberCell(scope_, id_, index_)) {
            cell->val = v.raw().val;
            return *this;
        }
    }
    if (id_ < 0) {
        Error_Runtime("variable is not known to the runtime");
        return *this;
    }
    if (scope_ == Scope::Target) {
        if (target_ < 0 && target_ != TARGET_ALL)
            Error_Runtime("Unable to find any instance for object index '%d'", target_);
        else
            Variable_SetValueByTarget(target_, id_, index_, &v.raw());
        return *this;
    }
    if (scope_ == Scope::Global && id_ >= VARIABLE_ID_USER_BASE)
        Variable_SetGlobal(id_, index_, &v.raw());
    else if (!Variable_SetValue(inst_, id_, index_, &v.raw()) && id_ < VARIABLE_ID_USER_BASE)
        Error_Runtime("Variable %s is read-only", Variable_BuiltIn_GetName(id_));
    return *this;
}

Ref::Ref(const Value& target) : target_(target.int32()) {
    // self and other name the running function's instances.
    CInstance* i = target_ == WITH_TARGET_SELF ? g_ctx.self : target_ == WITH_TARGET_OTHER ? g_ctx.other : nullptr;
    if (i != nullptr) target_ = Inst(i)[var::id].get().int32();
}

VarRef Ref::operator[](OwnVar v) const { return VarRef(target_, VARIABLE_ID_USER_BASE + v.slot); }

VarRef Ref::operator[](BuiltinVar v) const { return VarRef(target_, BuiltinVariableRefs[v.row].id); }

VarRef GlobalName::operator[](OwnVar v) const {
    return VarRef(VarRef::Scope::Global, nullptr, VARIABLE_ID_USER_BASE + v.slot);
}

VarRef GlobalName::operator[](BuiltinVar v) const {
    return VarRef(VarRef::Scope::Global, g_ctx.self, BuiltinVariableRefs[v.row].id);
}

// ---- Built-ins ----

Value CallBuiltin(int32_t id, const std::source_location& where, int argc, RValue** argv) {
    if (CallStackFrame* frame = CallStack_Head()) frame->line = static_cast<int>(where.line());
    const FunctionRef& ref = BuiltinRefs[id];
    if (ref.index < 0 || ref.index >= FunctionTableCount) {
        Error_Runtime("built-in function %s is not available in this build", ref.name);
        return Value();
    }
    return Value::Filled(
        [&](RValue* result) { CallBuiltinByIndex(g_ctx.self, g_ctx.other, result, argc, ref.index, argv); });
}

// ---- Scripts ----

Args::Args(int argc, RValue** argv) {
    values_.reserve(argc > 0 ? static_cast<size_t>(argc) : 0);
    for (int i = 0; i < argc; ++i) values_.emplace_back(*argv[i]);
}

RValue** Args::pointers(std::vector<RValue*>& out) const {
    out.clear();
    for (const Value& v : values_) out.push_back(v.ptr());
    return out.data();
}

RValue* StoreResult(RValue* result, const Value& value) {
    if (result != nullptr) RValue_Assign(result, &value.raw());
    return result;
}

Value asset(const Value& name) { return bi::asset_get_index(name); }

Value script_execute_index(const Value& index, const Args& args) {
    std::vector<RValue*> argv;
    args.pointers(argv);
    RValue result;
    RValue_SetNumber(&result, 0.0);
    script_execute_typed(g_ctx.self, g_ctx.other, &result, args.count(), index.int32(), argv.data());
    return Value::Adopt(&result);
}

Value script_call_name(const Value& name, const Args& args) {
    const Value index = asset(name);
    if (!index.is_number() || index.real() < 0) return Value(0);
    return script_execute_index(index, args);
}

// ---- Change stamps ----

uint64_t instances_stamp(int object) { return Object_InstancesStamp(object); }

uint64_t inherited_instances_stamp(int root, std::span<const int> except) {
    return Object_InheritedInstancesStamp(root, except.data(), static_cast<int>(except.size()));
}

uint32_t objects_generation() { return ObjectEventsGeneration; }

// ---- Nearest instances ----

Value nearest_other(const Value& px, const Value& py, int object, CInstance* except) {
    CObjectZD* o = Object_Find(object);
    CInstance* found =
        o != nullptr ? NearestIndex_NearestExcept(o, TKGetFloat(px.ptr(), 0), TKGetFloat(py.ptr(), 0), except) : nullptr;
    return found != nullptr ? Value(found->id) : Value(TARGET_NOONE);
}

Value nearest_unlike(const Value& px, const Value& py, int object, OwnVar v, const Value& value) {
    CObjectZD* o = Object_Find(object);
    CInstance* found = o != nullptr ? NearestIndex_NearestUnlike(o, TKGetFloat(px.ptr(), 0), TKGetFloat(py.ptr(), 0),
                                                                  VARIABLE_ID_USER_BASE + v.slot, value.ptr())
                                    : nullptr;
    return found != nullptr ? Value(found->id) : Value(TARGET_NOONE);
}

uint64_t surface_removals() { return SurfaceRemovals; }

int64_t step_number() { return RunState.frameCounter; }

// ---- Draw queries ----

bool self_draw_culled() { return draw_self_ext_culled(g_ctx.self); }

bool draw_state_plain() { return ::draw_state_plain(); }

// ---- In-place reads ----

NumberTable::NumberTable(const Inst& inst, OwnVar v) {
    if (const RValue* cell = CellHolding(inst.get(), VARIABLE_ID_USER_BASE + v.slot, KIND_ARRAY)) array_ = cell->arr;
}

std::optional<double> NumberTable::at(int row, int column) const {
    if (array_ == nullptr || row < 0 || row >= array_->rowCount || column < 0) return std::nullopt;
    const ArrayRow& r = array_->rows[row];
    if (column >= r.length || r.items[column].Kind() != KIND_NUMBER) return std::nullopt;
    return r.items[column].val;
}

// ---- with ----

with::with(const Value& target) { count_ = WithIterator_Begin(&it_, &g_ctx.self, &g_ctx.other, target.int32()); }

with::~with() { WithIterator_End(&it_, &g_ctx.self, &g_ctx.other); }

with::iterator& with::iterator::operator++() {
    if (!WithIterator_Next(&w_->it_, &g_ctx.self)) w_ = nullptr;
    return *this;
}

// ---- Registration ----

namespace {
struct Registry {
    std::vector<ScriptTableEntry> rows;
    std::vector<ScriptTableEntry> sorted;
    bool sortedValid = false;
};
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

Registration::Registration(const char* name, ScriptFunction script) {
    ScriptTableEntry e{};
    e.name = name;
    e.function.script = script;
    TheRegistry().rows.push_back(e);
    TheRegistry().sortedValid = false;
}

Registration::Registration(const char* name, EventFunction event) {
    ScriptTableEntry e{};
    e.name = name;
    e.function.event = event;
    TheRegistry().rows.push_back(e);
    TheRegistry().sortedValid = false;
}

const std::vector<ScriptTableEntry>& CompiledFunctions() {
    Registry& r = TheRegistry();
    if (!r.sortedValid) {
        r.sorted = r.rows;
        std::sort(r.sorted.begin(), r.sorted.end(),
                  [](const ScriptTableEntry& a, const ScriptTableEntry& b) { return std::strcmp(a.name, b.name) < 0; });
        r.sortedValid = true;
    }
    return r.sorted;
}

int CompiledFunctionIndex(const char* name) {
    const std::vector<ScriptTableEntry>& table = CompiledFunctions();
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [](const ScriptTableEntry& e, const char* n) { return std::strcmp(e.name, n) < 0; });
    if (it == table.end() || std::strcmp(it->name, name) != 0) return -1;
    return static_cast<int>(it - table.begin());
}

}  // namespace kit
