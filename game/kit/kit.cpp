#include "game/kit/kit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "runtime/core/argget.h"
#include "runtime/core/error.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/memory_count.h"
#include "runtime/core/object_base.h"
#include "runtime/core/operators.h"
#include "runtime/core/run_state.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/instance/collision_query.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/iterator.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/nearest_index.h"
#include "runtime/instance/object.h"
#include "runtime/render/surface.h"
#include "runtime/run/room_start.h"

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

// ---- Watched variables ----

// Own variables whose writes through the kit are followed: counted per
// object (writes_stamp) or kept as an index from the instance ids they hold
// to the instances holding them (holders).
uint8_t WatchedSlots[slot::Count] = {};

// An instance id a value names as == compares it (within the runtime's
// tolerance), or nothing for a value that can equal no whole id exactly so.
constexpr int64_t kNoKey = INT64_MIN;
int64_t KeyOf(const RValue& v) {
    if (v.Kind() != KIND_NUMBER && v.Kind() != KIND_BOOL) return kNoKey;
    const double r = std::nearbyint(v.val);
    if (!(std::fabs(r) < 9007199254740992.0) || std::fabs(v.val - r) > 1e-9) return kNoKey;
    return static_cast<int64_t>(r);
}

struct StampWatch {
    int object;
    uint64_t count;
};

// Which instance holds which id in one variable. Ids of instances that are
// gone are dropped when met and in sweeps once they outnumber the living.
struct HolderIndex {
    bool following = false;
    uint64_t replaced = 0;  // InstanceVariablesReplaced when last read
    std::unordered_map<int32_t, int64_t> keyOf;  // instance id -> key (kNoKey for any other value)
    std::unordered_map<int64_t, std::unordered_set<int32_t>> holders;

    void Set(int32_t instance, int64_t key) {
        auto [it, added] = keyOf.try_emplace(instance, key);
        if (!added) {
            if (it->second == key) return;
            Drop(instance, it->second);
            it->second = key;
        }
        holders[key].insert(instance);
    }
    void Drop(int32_t instance, int64_t key) {
        auto h = holders.find(key);
        if (h == holders.end()) return;
        h->second.erase(instance);
        if (h->second.empty()) holders.erase(h);
    }
    void Forget(int32_t instance) {
        auto it = keyOf.find(instance);
        if (it == keyOf.end()) return;
        Drop(instance, it->second);
        keyOf.erase(it);
    }
    void Clear() {
        keyOf.clear();
        holders.clear();
    }
};

struct Watch {
    std::vector<StampWatch> stamps;
    HolderIndex index;
};
std::unordered_map<int32_t, Watch>& Watches() {
    static std::unordered_map<int32_t, Watch> watches;
    return watches;
}

bool OfObject(const CInstance* i, int object) {
    return i->object_index == object || (i->object != nullptr && i->object->HasAncestor(object));
}

// The variable's value on one instance, as its key.
int64_t HeldKey(CInstance* i, int32_t slot) {
    const RValue* cell = Variable_ExistingUserCell(i, VARIABLE_ID_USER_BASE + slot);
    return cell != nullptr ? KeyOf(*cell) : kNoKey;
}

// Reads the variable of every instance there is, active or not.
void Refill(HolderIndex& index, int32_t slot) {
    index.Clear();
    index.following = true;
    index.replaced = InstanceVariablesReplaced;
    const CHash<CInstance*>& map = InstanceIdMap;
    if (map.buckets == nullptr) return;
    for (int b = 0; b <= map.mask; ++b)
        for (auto* e = map.buckets[b].first; e != nullptr; e = e->next)
            if (e->value != nullptr && Variable_ExistingUserCell(e->value, VARIABLE_ID_USER_BASE + slot) != nullptr)
                index.Set(e->value->id, HeldKey(e->value, slot));
}

// A write through the kit of a watched variable: to one instance, or through
// a target that names an object or every instance (byTarget, target not an
// instance id).
void NoteWatchedWrite(bool byTarget, CInstance* inst, int32_t target, int32_t slot) {
    Watch& w = Watches()[slot];
    CInstance* one = inst;
    if (byTarget) one = target >= INSTANCE_ID_BASE ? Instance_Find(target) : nullptr;
    if (one == nullptr && !(byTarget && target < INSTANCE_ID_BASE)) return;
    for (StampWatch& s : w.stamps)
        if (one == nullptr || OfObject(one, s.object)) ++s.count;
}

// Every write of an own variable of an instance, by the kit or by the
// runtime: a followed variable's index takes the instance's value again.
void FollowedWrite(TKObjectBase* store, int id) {
    const int slot = id - VARIABLE_ID_USER_BASE;
    if (slot < 0 || slot >= slot::Count || WatchedSlots[slot] == 0) return;
    if (store == nullptr || store->objectKind != OBJKIND_INSTANCE) return;
    auto w = Watches().find(slot);
    if (w == Watches().end() || !w->second.index.following) return;
    auto* instance = static_cast<CInstance*>(store);
    w->second.index.Set(instance->id, HeldKey(instance, slot));
}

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
    Assign(v);
    if (scope_ != Scope::Global && id_ >= VARIABLE_ID_USER_BASE && id_ < VARIABLE_ID_USER_BASE + slot::Count &&
        WatchedSlots[id_ - VARIABLE_ID_USER_BASE] != 0)
        NoteWatchedWrite(scope_ == Scope::Target, inst_, target_, id_ - VARIABLE_ID_USER_BASE);
    return *this;
}

void VarRef::Assign(const Value& v) const {
    if (Own(scope_, inst_, id_)) {
        if (index_ == ARRAY_INDEX_NONE) {
            RValue* cell = v.raw().Kind() == KIND_NUMBER ? CellHolding(inst_, id_, KIND_NUMBER) : nullptr;
            if (cell != nullptr) {
                *cell = v.raw();
                Variable_NoteWritten(inst_, id_);
                return;
            }
        } else if (RValue* cell = CellHolding(inst_, id_, KIND_ARRAY)) {
            RValue_SetElement(cell, &v.raw(), index_);
            Variable_NoteWritten(inst_, id_);
            return;
        }
    } else if (v.raw().Kind() == KIND_NUMBER) {
        if (RValue* cell = GlobalNumberCell(scope_, id_, index_)) {
            cell->val = v.raw().val;
            return;
        }
    }
    if (id_ < 0) {
        Error_Runtime("variable is not known to the runtime");
        return;
    }
    if (scope_ == Scope::Target) {
        if (target_ < 0 && target_ != TARGET_ALL)
            Error_Runtime("Unable to find any instance for object index '%d'", target_);
        else
            Variable_SetValueByTarget(target_, id_, index_, &v.raw());
        return;
    }
    if (scope_ == Scope::Global && id_ >= VARIABLE_ID_USER_BASE)
        Variable_SetGlobal(id_, index_, &v.raw());
    else if (!Variable_SetValue(inst_, id_, index_, &v.raw()) && id_ < VARIABLE_ID_USER_BASE)
        Error_Runtime("Variable %s is read-only", Variable_BuiltIn_GetName(id_));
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

// ---- Counts ----

int instances_listed(int object) {
    const CObjectZD* o = Object_Find(object);
    return o != nullptr ? o->instances.count : 0;
}

double memory_held() { return static_cast<double>(Memory_Held()); }
double memory_ceiling() { return static_cast<double>(MemoryCeiling); }
void set_memory_ceiling(double bytes) { MemoryCeiling_Set(static_cast<int64_t>(bytes)); }
bool ceiling_refused() { return MemoryCeiling_Refused(); }
void set_memory_floor(double bytes) { MemoryCeiling_SetFloor(static_cast<int64_t>(bytes)); }
void set_play_room(int room) { Room_SetPlayRoom(room); }

static_assert(grew::instances == static_cast<int>(MemoryGrowth::Instances) &&
              grew::particles == static_cast<int>(MemoryGrowth::Particles) &&
              grew::surfaces == static_cast<int>(MemoryGrowth::Surfaces) &&
              grew::dataStructures == static_cast<int>(MemoryGrowth::DataStructures) &&
              grew::heap == static_cast<int>(MemoryGrowth::Heap) &&
              grew::resident == static_cast<int>(MemoryGrowth::Resident));

CeilingRefusals take_ceiling_refusals() {
    const MemoryCeilingReport r = MemoryCeiling_Take();
    return CeilingRefusals{static_cast<double>(r.refusals), r.step,          static_cast<double>(r.held),
                           static_cast<double>(r.ceiling),  r.refusedObject, r.largestObject,
                           r.largestCount,                  static_cast<double>(r.made), r.grew};
}

void set_frame_guard(double scale, int64_t (*clock)(), int64_t (*processClock)()) {
    FrameGuard_Set({scale, clock, processClock});
}
void set_frame_guard_controller(int object) { FrameGuard_SetController(object); }
void set_frame_guard_playing(bool playing) { FrameGuard_SetPlaying(playing); }
void set_frame_guard_playing_test(bool (*playing)()) { FrameGuard_SetPlayingTest(playing); }
bool frame_guard_stopping() { return FrameGuard_Stopping(); }
FrameGuardReport take_frame_guard_stop() { return FrameGuard_Take(); }

PastTheCeiling::PastTheCeiling() { ++MemoryCeilingExempt; }
PastTheCeiling::~PastTheCeiling() { --MemoryCeilingExempt; }

// ---- Followed variables ----

uint64_t writes_stamp(OwnVar v, int object) {
    WatchedSlots[v.slot] = 1;
    std::vector<StampWatch>& stamps = Watches()[v.slot].stamps;
    for (const StampWatch& s : stamps)
        if (s.object == object) return s.count;
    stamps.push_back({object, 0});
    return 0;
}

// ---- Instances by place and by the ids they hold ----

namespace {

// The index of an own variable, read afresh when it is not followed yet or
// instances had all their variables replaced (a copy, a load); ids of
// instances that are gone are swept once they outnumber the living.
HolderIndex& FollowedIndex(int32_t slot) {
    WatchedSlots[slot] = 1;
    UserVariableFollowed = &FollowedWrite;
    HolderIndex& index = Watches()[slot].index;
    if (!index.following || index.replaced != InstanceVariablesReplaced ||
        index.keyOf.size() > 2 * static_cast<size_t>(InstanceIdMap.count) + 1024)
        Refill(index, slot);
    return index;
}

void AddHolders(HolderIndex& index, int64_t key, std::vector<CInstance*>& out) {
    auto h = index.holders.find(key);
    if (h == index.holders.end()) return;
    std::vector<int32_t> gone;
    for (int32_t id : h->second) {
        if (CInstance* i = Instance_Find(id)) out.push_back(i);
        else gone.push_back(id);
    }
    for (int32_t id : gone) index.Forget(id);
}

bool Collect(CInstance* i, void* context) {
    static_cast<std::vector<CInstance*>*>(context)->push_back(i);
    return true;
}

}  // namespace

namespace {

// Where the queued instances of exactly the object in `places` (keyed,
// unplaced) stand among those a `with` adds after the object's list: the
// object-change queue, then the activation queue, the later place holding.
// Each queue is walked from its end, the activation queue first, until every
// instance it holds is placed.
void PlaceQueued(int object, std::unordered_map<const CInstance*, uint64_t>* places) {
    constexpr uint64_t kAfterTheList = uint64_t{1} << 62;
    const auto changedCount = static_cast<uint64_t>(ChangedObjectQueue_View().count);
    for (int queue : {QUEUE_ACTIVATION, QUEUE_CHANGED_OBJECT}) {
        size_t waiting = 0;
        for (const auto& [i, place] : *places)
            if (place == 0 && (queue == QUEUE_ACTIVATION ? i->activationEntries : i->changeEntries) > 0) ++waiting;
        const QueuedEntries queued = Queue_Entries(queue, object);
        const uint64_t offset = kAfterTheList + (queue == QUEUE_ACTIVATION ? changedCount : 0);
        for (int k = queued.count - 1; k >= 0 && waiting > 0; --k) {
            ++QueuedEntriesRead;
            auto it = places->find(queued.At(k));
            if (it == places->end() || it->second != 0) continue;
            it->second = offset + static_cast<uint64_t>(queued.Position(k));
            --waiting;
        }
    }
}

uint64_t Given = 0;

// The instances of `order` by their places, each once (the last place first
// when `lastFirst`), as ids; counted as given.
std::vector<Value> IdsByPlace(std::vector<std::pair<uint64_t, CInstance*>>& order, bool lastFirst) {
    std::sort(order.begin(), order.end(),
              [lastFirst](const auto& a, const auto& b) { return lastFirst ? a.first > b.first : a.first < b.first; });
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::vector<Value> ids;
    ids.reserve(order.size());
    for (const auto& [place, i] : order) ids.emplace_back(static_cast<double>(i->id));
    Given += ids.size();
    return ids;
}

// The instances of `found` a `with` over the object visits, in its order,
// each once.
std::vector<Value> InWithOrder(CObjectZD* family, const std::vector<CInstance*>& found) {
    // A `with` gathers the object's inherited list, then the queued
    // instances of exactly the object, and visits them from the end.
    std::vector<std::pair<uint64_t, CInstance*>> order;
    order.reserve(found.size());
    // The queued ones (0: not placed yet).
    std::unordered_map<const CInstance*, uint64_t> queued;
    for (CInstance* i : found)
        if (!i->marked && !i->deactivated && i->object_index == family->index &&
            (i->changeEntries > 0 || i->activationEntries > 0))
            queued.emplace(i, 0);
    if (!queued.empty()) PlaceQueued(family->index, &queued);
    for (CInstance* i : found) {
        if (i->marked || i->deactivated) continue;
        uint64_t place = 0;
        if (auto it = queued.find(i); it != queued.end() && it->second != 0) order.emplace_back(it->second, i);
        else if (Object_InheritedListing(family, i, &place)) order.emplace_back(place, i);
    }
    return IdsByPlace(order, true);
}

// The instances of the object whose boxes meet the box of `near` moved by
// (dx, dy) and grown by `grow` pixels on every side.
void NearBox(CInstance* near, int object, int dx, int dy, int grow, std::vector<CInstance*>& found) {
    Collision_FreshenBox(near);
    int min[2], max[2];
    Collision_NormalisedBox(near, min, max);
    // In 64 bits, kept to the boxes' range: a box past it (an out fighter's, parked far off) has an
    // edge at the range's end.
    const auto edge = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
    const int64_t x0 = min[0], x1 = max[0], y0 = min[1], y1 = max[1];
    const int left = edge(std::min(x0, x0 + dx) - grow), right = edge(std::max(x1, x1 + dx) + grow);
    const int top = edge(std::min(y0, y0 + dy) - grow), bottom = edge(std::max(y1, y1 + dy) + grow);
    Collision_InstancesInBox(left, top, right, bottom, object, &Collect, &found);
    // A walk of the list misses the queued instances of exactly the object.
    if (Collision_QueryMethod(object, nullptr) == COLLISION_QUERY_TREE) return;
    Queue_EachEntry(object, false, [&](CInstance* i) {
        if (i->object_index != object || i->marked || i->deactivated) return;
        Collision_FreshenBox(i);
        int a[2], b[2];
        Collision_NormalisedBox(i, a, b);
        if (a[0] <= right && b[0] >= left && a[1] <= bottom && b[1] >= top) found.push_back(i);
    });
}

uint64_t HoldersHanded = 0;

// grow < 0: the holders alone.
std::vector<Value> NearOrHolding(int object, const Value& inst, int grow, std::initializer_list<OwnVar> holding) {
    std::vector<CInstance*> found;
    CObjectZD* family = Object_Find(object);
    if (family == nullptr) return {};
    const int32_t target = inst.int32();
    if (CInstance* near = grow >= 0 && target >= INSTANCE_ID_BASE ? Instance_Find(target) : nullptr;
        near != nullptr && !near->marked && !near->deactivated)
        NearBox(near, object, 0, 0, grow, found);
    const int64_t key = KeyOf(inst.raw());
    for (const OwnVar v : holding) {
        HolderIndex& index = FollowedIndex(v.slot);
        if (key == kNoKey) {
            for (const auto& [id, k] : index.keyOf)
                if (CInstance* i = Instance_Find(id)) found.push_back(i);
            continue;
        }
        AddHolders(index, key, found);
        AddHolders(index, kNoKey, found);
        // A tolerance this wide lets the neighbouring ids compare equal too.
        if (MathEpsilon >= 0.5) {
            AddHolders(index, key - 1, found);
            AddHolders(index, key + 1, found);
        }
    }
    std::vector<Value> ids = InWithOrder(family, found);
    HoldersHanded += ids.size();
    return ids;
}

}  // namespace

std::vector<Value> with_near_or_holding(int object, const Value& inst, int grow,
                                        std::initializer_list<OwnVar> holding) {
    return NearOrHolding(object, inst, grow < 0 ? 0 : grow, holding);
}

namespace {

// The first instance a `with` over the family visits, passing over `near`
// and `passed`; NULL when it visits no other.
CInstance* FirstVisited(CObjectZD* family, const CInstance* near, const CInstance* passed) {
    // The queued instances of exactly the object come last, so are visited
    // first; then the list from its end.
    std::vector<CInstance*> firsts;
    Queue_EachEntry(family->index, false, [&](CInstance* i) {
        if (i->object_index == family->index) firsts.push_back(i);
    });
    size_t listed = 0;
    for (auto* node = family->instancesInherited.last; node != nullptr && listed < 3; node = node->prev) {
        CInstance* i = node->item;
        if (i == nullptr || i->marked || i->deactivated) continue;
        firsts.push_back(i);
        ++listed;
    }
    const uint64_t given = Given;
    const std::vector<Value> ordered = InWithOrder(family, firsts);
    Given = given;
    for (const Value& v : ordered)
        if (CInstance* i = Instance_Find(v.int32()); i != near && i != passed) return i;
    return nullptr;
}

}  // namespace

std::vector<Value> with_near_as_walked(int object, const Value& inst, int grow, const Value& passed) {
    CObjectZD* family = Object_Find(object);
    const int32_t target = inst.int32();
    CInstance* near = target >= INSTANCE_ID_BASE ? Instance_Find(target) : nullptr;
    if (family == nullptr || near == nullptr || near->marked || near->deactivated) return {};
    std::vector<CInstance*> found;
    int min[2], max[2];
    if (!CollisionTreeMode) {
        NearBox(near, object, 0, 0, grow < 0 ? 0 : grow, found);
    } else if (!Collision_BoxNow(near, min, max)) {
        for (auto* node = family->instancesInherited.first; node != nullptr; node = node->next)
            if (node->item != nullptr) found.push_back(node->item);
        Queue_EachEntry(object, false, [&](CInstance* i) { found.push_back(i); });
    } else {
        const int g = grow < 0 ? 0 : grow;
        const auto edge = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
        Collision_InstancesMaybeInBox(edge(int64_t{min[0]} - g), edge(int64_t{min[1]} - g), edge(int64_t{max[0]} + g),
                                      edge(int64_t{max[1]} + g), object, &Collect, &found);
        // A walk of the list misses the queued instances of exactly the object.
        if (Collision_QueryMethod(object, nullptr) != COLLISION_QUERY_TREE)
            Queue_EachEntry(object, false, [&](CInstance* i) {
                if (i->object_index == object) found.push_back(i);
            });
    }
    // The walk's first test recomputes the boxes of both where it stands.
    const int32_t skip = passed.int32();
    if (CInstance* first = FirstVisited(family, near, skip >= INSTANCE_ID_BASE ? Instance_Find(skip) : nullptr))
        found.push_back(first);
    return InWithOrder(family, found);
}

uint64_t instances_given() { return Given; }

std::vector<Value> with_holding(int object, const Value& inst, std::initializer_list<OwnVar> holding) {
    return NearOrHolding(object, inst, -1, holding);
}

uint64_t holders_handed() { return HoldersHanded; }

std::vector<Value> with_near_place(int object, const Value& x, const Value& y) {
    CObjectZD* family = Object_Find(object);
    CInstance* caller = g_ctx.self;
    if (family == nullptr || caller == nullptr) return {};
    // The box moves with the place, give or take the rounding of its edges.
    const double dx = x.real() - caller->x, dy = y.real() - caller->y;
    if (!(std::fabs(dx) < 1e9) || !(std::fabs(dy) < 1e9)) {
        std::vector<CInstance*> all;
        for (auto* node = family->instancesInherited.first; node != nullptr; node = node->next)
            all.push_back(node->item);
        return InWithOrder(family, all);
    }
    std::vector<CInstance*> found;
    NearBox(caller, object, static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)), 3, found);
    return InWithOrder(family, found);
}

namespace {

std::vector<Value> WithinUnlike(int object, const Value& x, const Value& y, double radius, int variableId,
                                const RValue* value) {
    CObjectZD* family = Object_Find(object);
    if (family == nullptr) return {};
    std::vector<CInstance*> found;
    NearestIndex_WithinUnlike(family, x.real(), y.real(), radius, variableId, value,
                              [](CInstance* i, void* context) { Collect(i, context); }, &found);
    // The index holds the listed instances; a `with` also visits the queued.
    Queue_EachEntry(object, false, [&](CInstance* i) {
        if (i->object_index == object) found.push_back(i);
    });
    return InWithOrder(family, found);
}

}  // namespace

std::vector<Value> with_within_unlike(int object, const Value& x, const Value& y, double radius, OwnVar v,
                                      const Value& value) {
    return WithinUnlike(object, x, y, radius, VARIABLE_ID_USER_BASE + v.slot, value.ptr());
}

std::vector<Value> with_within(int object, const Value& x, const Value& y, double radius) {
    return WithinUnlike(object, x, y, radius, -1, nullptr);
}

PlaceOverlaps::PlaceOverlaps(int object) : self_(g_ctx.self), scan_(g_ctx.self, object) {}

Value PlaceOverlaps::next() {
    CInstance* found = self_ != nullptr ? scan_.Next() : nullptr;
    return found != nullptr ? Value(static_cast<double>(found->id)) : Value(TARGET_NOONE);
}

void PlaceOverlaps::pass(const Value& found) {
    scan_.Visited();
    bi::instance_deactivate_object(found);
    scan_.Passed();
}

uint64_t place_searches() { return CollisionPlaceSearches; }

// The built-in takes its coordinates as floats.
PositionOverlaps::PositionOverlaps(int object, const Value& x, const Value& y)
    : x_(static_cast<float>(x.real())), y_(static_cast<float>(y.real())) {
    CObjectZD* family = Object_Find(object);
    if (family == nullptr) return;
    std::vector<CInstance*> found;
    if (std::fabs(x_) < 1e9f && std::fabs(y_) < 1e9f) {
        // A mask covers the point only inside its box, whose edges are whole pixels.
        const int cx = static_cast<int>(std::floor(x_)), cy = static_cast<int>(std::floor(y_));
        Collision_InstancesMaybeInBox(cx - 1, cy - 1, cx + 1, cy + 1, object, &Collect, &found);
    } else {
        for (auto* node = family->instancesInherited.first; node != nullptr; node = node->next)
            found.push_back(node->item);
    }
    std::vector<std::pair<uint64_t, CInstance*>> order;
    for (CInstance* i : found) {
        uint64_t place = 0;
        if (i != nullptr && !i->marked && !i->deactivated && Object_InheritedListing(family, i, &place))
            order.emplace_back(place, i);
    }
    const uint64_t given = Given;
    for (const Value& id : IdsByPlace(order, false)) candidates_.push_back(id.int32());
    Given = given;
}

Value PositionOverlaps::next() {
    while (next_ < candidates_.size()) {
        CInstance* i = Instance_Find(candidates_[next_++]);
        if (i != nullptr && !i->marked && !i->deactivated && i->CollisionPoint(x_, y_, true)) {
            ++Given;
            return Value(static_cast<double>(i->id));
        }
    }
    return Value(TARGET_NOONE);
}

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
    FrameGuard_Work(1);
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
