// The compiled-code kit: what every game script, object event and creation
// code is written with. Values (value.h), variables by slot and built-in
// variables, typed built-in calls, call-stack frames, `with` ranges, scripts
// by name, and the registration of compiled functions.
#pragma once

#include <initializer_list>
#include <optional>
#include <source_location>
#include <span>
#include <utility>
#include <vector>

#include "game/kit/value.h"
#include "runtime/core/callstack.h"
#include "runtime/core/code.h"
#include "runtime/core/frame_guard.h"
#include "runtime/core/functions.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/with.h"
#include "runtime/instance/collision_query.h"
#include "runtime/run/link_record.h"

namespace kit {

// ---- The running function's self and other ----

struct Context {
    CInstance* self = nullptr;
    CInstance* other = nullptr;
};
extern Context g_ctx;

// Entered by a compiled function called from the runtime: sets self and
// other and puts back the caller's on the way out.
class Enter {
public:
    Enter(CInstance* self, CInstance* other) : saved_(g_ctx) { g_ctx = {self, other}; }
    ~Enter() { g_ctx = saved_; }
    Enter(const Enter&) = delete;
    Enter& operator=(const Enter&) = delete;

private:
    Context saved_;
};

// The call-stack frame of one compiled function, pushed under its compiled
// name and popped on every way out.
using Frame = CallStackFrame;

// ---- Variables ----

// The game's own variables: slot numbers from variables.def.
struct OwnVar {
    int32_t slot;
};
// The runtime's built-in variables: rows of the reference list, whose ids
// loading fills in.
struct BuiltinVar {
    int32_t row;
};

namespace slot {
enum : int32_t {
#define VAR(name) name,
#include "game/kit/variables.def"
#undef VAR
    Count
};
}  // namespace slot

namespace bvar {
enum : int32_t {
#define BUILTIN_VAR(name) name,
#include "game/kit/builtin_variables.def"
#undef BUILTIN_VAR
    Count
};
}  // namespace bvar

// The names code writes: self[state], self[x], global[key].
namespace var {
#define VAR(name) inline constexpr OwnVar name{slot::name};
#include "game/kit/variables.def"
#undef VAR
#define BUILTIN_VAR(name) inline constexpr BuiltinVar name{bvar::name};
#include "game/kit/builtin_variables.def"
#undef BUILTIN_VAR
}  // namespace var

// The reference rows of the built-in variables (filled by loading).
extern VariableRef BuiltinVariableRefs[bvar::Count];

// One variable of one instance or of the global object, optionally one
// element of it. Reads give a Value; writes go through the runtime's
// variable access (built-in setters keep their side effects).
class VarRef {
public:
    // Target: an instance id or an object index held in target_ (reads take
    // the object's first instance, writes reach all of them).
    enum class Scope { Instance, Global, Target };
    VarRef(Scope scope, CInstance* inst, int32_t id, int32_t index = ARRAY_INDEX_NONE)
        : scope_(scope), inst_(inst), id_(id), index_(index) {}
    VarRef(int32_t target, int32_t id, int32_t index = ARRAY_INDEX_NONE)
        : scope_(Scope::Target), inst_(nullptr), id_(id), index_(index), target_(target) {}
    VarRef(const VarRef&) = default;

    Value get() const;
    operator Value() const { return get(); }  // NOLINT
    const VarRef& operator=(const Value& v) const;
    const VarRef& operator=(const VarRef& r) const { return *this = r.get(); }
    // One element: [i] is row 0, column i; (row, column) a 2-D element.
    VarRef operator[](const Value& i) const { return Element(ArrayIndex(i)); }
    VarRef operator()(const Value& row, const Value& column) const { return Element(ArrayIndex(row, column)); }
    const VarRef& operator+=(const Value& v) const { return *this = get() + v; }
    const VarRef& operator-=(const Value& v) const { return *this = get() - v; }
    const VarRef& operator*=(const Value& v) const { return *this = get() * v; }
    const VarRef& operator/=(const Value& v) const { return *this = get() / v; }

private:
    void Assign(const Value& v) const;
    VarRef Element(int32_t index) const {
        VarRef r = *this;
        r.index_ = index;
        return r;
    }
    Scope scope_;
    CInstance* inst_;
    int32_t id_;
    int32_t index_;
    int32_t target_ = 0;
};

// An instance as code names it.
class Inst {
public:
    explicit Inst(CInstance* i) : i_(i) {}
    CInstance* get() const { return i_; }
    VarRef operator[](OwnVar v) const { return VarRef(VarRef::Scope::Instance, i_, VARIABLE_ID_USER_BASE + v.slot); }
    VarRef operator[](BuiltinVar v) const { return VarRef(VarRef::Scope::Instance, i_, BuiltinVariableRefs[v.row].id); }

private:
    CInstance* i_;
};

// self and other follow the running function and every `with`.
struct SelfName {
    VarRef operator[](OwnVar v) const { return Inst(g_ctx.self)[v]; }
    VarRef operator[](BuiltinVar v) const { return Inst(g_ctx.self)[v]; }
    CInstance* get() const { return g_ctx.self; }
};
struct OtherName {
    VarRef operator[](OwnVar v) const { return Inst(g_ctx.other)[v]; }
    VarRef operator[](BuiltinVar v) const { return Inst(g_ctx.other)[v]; }
    CInstance* get() const { return g_ctx.other; }
};
struct GlobalName {
    VarRef operator[](OwnVar v) const;
    VarRef operator[](BuiltinVar v) const;
};
inline constexpr SelfName self{};
inline constexpr OtherName other{};
inline constexpr GlobalName global{};

// An instance or object named by the number code holds, as `target.var`:
// an instance id, an object index (reads its first instance, writes all of
// its instances), self (-1) or other (-2). Reading or writing through a number
// that names no instance is a runtime error.
class Ref {
public:
    explicit Ref(const Value& target);
    int32_t target() const { return target_; }
    VarRef operator[](OwnVar v) const;
    VarRef operator[](BuiltinVar v) const;

private:
    int32_t target_;
};
inline Ref of(const Value& target) { return Ref(target); }

// The empty instance id: what instance_create answers when it makes none.
inline constexpr int noone = -4;

// ---- Built-ins ----

namespace fid {
enum : int32_t {
#define BUILTIN(name) name,
#include "game/kit/builtins.def"
#undef BUILTIN
    Count
};
}  // namespace fid

// The reference rows of the called built-ins (filled by loading).
extern FunctionRef BuiltinRefs[fid::Count];

// Calls built-in `id` through the runtime's call by index with the running
// self and other, after recording the caller's line in the current frame.
// The call takes its own copies of the arguments, so it is given the
// caller's values themselves.
Value CallBuiltin(int32_t id, const std::source_location& where, int argc, RValue** argv);

// ---- Scripts ----

// The arguments of a script call.
class Args {
public:
    Args() = default;
    Args(std::initializer_list<Value> values) : values_(values) {}
    Args(int argc, RValue** argv);
    int count() const { return static_cast<int>(values_.size()); }
    // Argument i; undefined when it was not passed.
    Value operator[](int i) const { return i >= 0 && i < count() ? values_[i] : Value(); }
    RValue** pointers(std::vector<RValue*>& out) const;

private:
    std::vector<Value> values_;
};

// Stores a script's value as its result.
RValue* StoreResult(RValue* result, const Value& value);

// The index of a resource or script by name through the runtime's asset lookup.
Value asset(const Value& name);
// Runs script `index` through the runtime's script call; a missing script gives 0.
Value script_execute_index(const Value& index, const Args& args);
// A script whose name is built at run time: looked up, then run; a name
// that finds no script gives 0, as the game's own lookup does.
Value script_call_name(const Value& name, const Args& args);

// ---- Change stamps ----

// Grows whenever the own instances of `object` change in a way that can
// alter what a `with` over it finds or the boxes they report (listed,
// unlisted, deactivated, activated, destroyed, moved, resized).
uint64_t instances_stamp(int object);
// The sum of those stamps over `root` and its descendants but `except`.
uint64_t inherited_instances_stamp(int root, std::span<const int> except = {});
// Changes when an object's parent or events change.
uint32_t objects_generation();
// Grows whenever a surface stops existing (freed, or all freed at once).
uint64_t surface_removals();
// The number of the step that runs now; it grows by one after each step's draw.
int64_t step_number();

// ---- Counts ----

// The instances listed under `object` itself, not its descendants: active,
// deactivated, and destroyed but not yet freed. Constant time.
int instances_listed(int object);
// ---- The memory ceiling ----

// The memory play holds, in bytes, and the ceiling past which no more
// instances are made: instance_create and its kin answer noone, and the
// instances a create event makes are still made with their maker. Setting
// it takes the C heap's part the count does not follow as it is then.
double memory_held();
double memory_ceiling();
void set_memory_ceiling(double bytes);
// The room levels play in: leaving it for another room gives the heap's free
// pages back when the arenas hold much free (room_start.h).
void set_play_room(int room);
// At a stop of play (back to editing, or the level left for the main menu):
// the heap's free pages go back, and then the ceiling's resident reading is
// taken anew against the count (room_start.h).
void give_back_after_a_stop();
// The refusals since the last take: how many, the memory held and the
// ceiling at the first one, its step (step_number), the object refused
// first and the object with the most instances then (-1 when none); the
// makings past the ceiling that were made (particles, surfaces, data
// structures, instances inside a create event or by an object change, C heap
// grown past it) and what grew first (Grew). Taking starts the count over.
struct CeilingRefusals {
    double count = 0;
    int64_t step = 0;
    double held = 0;
    double ceiling = 0;
    int refused = -1;
    int largest = -1;
    int largestCount = 0;
    double made = 0;
    int grew = -1;
};
namespace grew {
inline constexpr int instances = 0, particles = 1, surfaces = 2, dataStructures = 3, heap = 4, resident = 5;
}
bool ceiling_refused();
CeilingRefusals take_ceiling_refusals();
// A floor under the memory held that the ceiling is compared with, while
// objects being made will take more in their first steps than they hold
// yet; it lapses at the end of the next step.
void set_memory_floor(double bytes);
// While one is held, creations are not refused: the game's answer to a
// refusal (its notice, its way back) is made whole.
class PastTheCeiling {
public:
    PastTheCeiling();
    ~PastTheCeiling();
    PastTheCeiling(const PastTheCeiling&) = delete;
    PastTheCeiling& operator=(const PastTheCeiling&) = delete;
};

// ---- The frame guard ----

// Its scale (0: off) and clocks (nullptr: the main thread's CPU clock, the
// process's less the audio streams'), the object whose End Step takes its
// stop, whether a level plays, and the stop (frame_guard.h).
void set_frame_guard(double scale, int64_t (*clock)() = nullptr, int64_t (*processClock)() = nullptr);
void set_frame_guard_controller(int object);
void set_frame_guard_playing(bool playing);
void set_frame_guard_playing_test(bool (*playing)());
bool frame_guard_stopping();
FrameGuardReport take_frame_guard_stop();
using FrameGuardApart = ::FrameGuardApart;

// ---- Followed variables ----

// Grows with every write through the kit of own variable v to an instance of
// `object` or of a descendant, or through a target that names an object or
// every instance. Counting starts with the first question.
uint64_t writes_stamp(OwnVar v, int object);

// ---- Instances by place and by the ids they hold ----

// The instances a `with` over `object` visits, in its order, that are near
// instance `inst` (their boxes meet its box grown by `grow` pixels on every
// side) or hold its id in one of the own variables `holding` (every write of
// them through the kit is followed). Also some that are neither: callers
// test each one as a walk over all of them would.
std::vector<Value> with_near_or_holding(int object, const Value& inst, int grow,
                                        std::initializer_list<OwnVar> holding);
// The instances near `inst` as with_near_or_holding finds them (none held),
// gathered with no box recomputed, together with every instance of the
// object whose box waits to be recomputed and the first one a `with` visits
// other than `inst` and `passed`: callers whose walk tested each instance
// against `inst` with a place query, testing these in turn as that walk did,
// recompute the boxes it recomputed in its order, so the collision tree is
// left as the walk left it.
std::vector<Value> with_near_as_walked(int object, const Value& inst, int grow, const Value& passed);
// Those that hold its id, near or not.
std::vector<Value> with_holding(int object, const Value& inst, std::initializer_list<OwnVar> holding);
// How many instances the two above have handed back since the program started.
uint64_t holders_handed();
// The instances a `with` over `object` visits, in its order, whose boxes may
// meet self's box placed at (x, y); also some that cannot (callers test each).
std::vector<Value> with_near_place(int object, const Value& x, const Value& y);

// The instances a `with` over `object` visits, in its order, that stand
// within `radius` of (x, y) and whose variable `v` does not equal `value`;
// also some that do not (callers test each one as a walk over all of them
// would).
std::vector<Value> with_within_unlike(int object, const Value& x, const Value& y, double radius, OwnVar v,
                                      const Value& value);
// Those within `radius` of (x, y), whatever their variables hold.
std::vector<Value> with_within(int object, const Value& x, const Value& y, double radius);

// How many instances the questions above have given since the start.
uint64_t instances_given();

// The instances of `object` (its descendants' included) that instance_place
// at self's own place gives one query after another while each one given is
// deactivated before the next: next() gives the next one (noone when there
// is none), pass() deactivates it once its visit is over. One search serves
// the answers until a visit changes what a query could find or its order (an
// instance made, moved, destroyed or (de)activated, self moved or animated);
// the next answer then searches again.
class PlaceOverlaps {
public:
    explicit PlaceOverlaps(int object);
    PlaceOverlaps(const PlaceOverlaps&) = delete;
    PlaceOverlaps& operator=(const PlaceOverlaps&) = delete;
    Value next();
    void pass(const Value& found);

private:
    CInstance* self_;
    PlaceScan scan_;
};
// The searches for candidates that place queries (instance_place and its
// kin, a PlaceOverlaps' gatherings) have made so far.
uint64_t place_searches();

// The instances of `object` (its descendants' included) that
// instance_position(x, y, object) gives one query after another while each
// one given is deactivated before the next: next() gives the next one (noone
// when there is none). Each answer tests, in the list's order from where the
// last one stopped, as the query tests them, only the instances of the
// object's list that the collision tree finds about the point, those whose
// box waits to be recomputed and those whose object change waits: a test of
// any other neither covers the point nor recomputes a box. The answers are
// counted in instances_given.
class PositionOverlaps {
public:
    PositionOverlaps(int object, const Value& x, const Value& y);
    Value next();

private:
    float x_, y_;
    std::vector<int32_t> candidates_;  // ids, in the list's order
    size_t next_ = 0;
};

// ---- Nearest instances ----

// The active instance of `object` (its descendants' included) nearest to
// (x, y) whose variable `v` does not equal `value`, ties to the earlier in the
// object's list: what instance_nearest gives once every nearer instance with
// that value has been deactivated, found without deactivating any. Noone
// when there is none.
Value nearest_unlike(const Value& x, const Value& y, int object, OwnVar v, const Value& value);
// The active instance of `object` nearest to (x, y) but `except`: what
// instance_nearest gives while `except` is deactivated. Noone when none.
Value nearest_other(const Value& x, const Value& y, int object, CInstance* except);

// ---- Draw queries ----

// True when draw_sprite_ext of self's sprite at its place with its scales
// would be skipped by the view culling of the current target; false for a
// missing sprite (the draw reports it).
bool self_draw_culled();
// True when no shader is set and fog is off.
bool draw_state_plain();

// ---- In-place reads ----

// The real numbers of an instance's own array variable, read where they lie,
// without a lookup per element. An element that is missing or holds anything
// but a real number reads as nothing; so does every element when the
// variable holds no array. Valid while the array is neither written nor
// resized.
class NumberTable {
public:
    NumberTable(const Inst& inst, OwnVar v);
    std::optional<double> at(int row, int column) const;

private:
    const RefArray* array_ = nullptr;
};

// ---- with ----

// for (CInstance* i : with(target)) { ... }: self is each instance in turn,
// other the instance that ran the `with`; both come back afterwards, also
// when the body leaves early.
class with {
public:
    explicit with(const Value& target);
    ~with();
    with(const with&) = delete;
    with& operator=(const with&) = delete;

    struct end_marker {};
    class iterator {
    public:
        explicit iterator(with* w) : w_(w) {}
        CInstance* operator*() const { return g_ctx.self; }
        iterator& operator++();
        bool operator!=(end_marker) const { return w_ != nullptr; }

    private:
        with* w_;
    };
    iterator begin() { return iterator(count_ >= 1 ? this : nullptr); }
    end_marker end() { return {}; }

private:
    friend class iterator;
    WithIterator it_{};
    int count_ = 0;
};

// ---- Registration ----

// Adds a compiled function to the registry (at static initialisation).
struct Registration {
    Registration(const char* name, ScriptFunction script);
    Registration(const char* name, EventFunction event);
};

// The registered functions sorted by name: the compiled-function table.
const std::vector<ScriptTableEntry>& CompiledFunctions();
// The position of a compiled function in that table; -1 when absent.
int CompiledFunctionIndex(const char* name);

}  // namespace kit

namespace kit {
// One built-in as code calls it: bi::instance_create(x, y, obj). Each call
// records the caller's line and goes through the runtime's call by index.
struct Builtin {
    int32_t id;
    Value operator()(const std::source_location& where = std::source_location::current()) const {
        return CallBuiltin(id, where, 0, nullptr);
    }
    Value operator()(const Value& a0, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0);
    }
    Value operator()(const Value& a0, const Value& a1, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5, a6);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5, a6, a7);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12, const Value& a13, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12, const Value& a13, const Value& a14, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14);
    }
    Value operator()(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12, const Value& a13, const Value& a14, const Value& a15, const std::source_location& where = std::source_location::current()) const {
        return Call(where, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15);
    }

private:
    template <class... V>
    Value Call(const std::source_location& where, const V&... args) const {
        RValue* argv[] = {args.ptr()...};
        return CallBuiltin(id, where, static_cast<int>(sizeof...(args)), argv);
    }
};
}  // namespace kit

namespace bi {
#define BUILTIN(name) inline constexpr ::kit::Builtin name{::kit::fid::name};
#include "game/kit/builtins.def"
#undef BUILTIN
}  // namespace bi

// Declares a script for direct calls from C++: name(a, b, ...).
#define ZDL_DECLARE_SCRIPT(name)                                                              \
    ::kit::Value name##_call(const ::kit::Args& args);                                        \
    template <class... A>                                                                     \
    ::kit::Value name(A&&... a) {                                                             \
        return name##_call(::kit::Args{::kit::Value(std::forward<A>(a))...});                 \
    }                                                                                         \
    RValue* zdl_Script_##name(CInstance* self, CInstance* other, RValue* result, int argc, RValue** argv);

// Defines script `name`: the body that follows takes `args` and returns its
// value (a script's result starts as 0).
// Its header declares it with ZDL_DECLARE_SCRIPT.
#define ZDL_SCRIPT(name)                                                                                  \
    static ::kit::Value zdl_body_##name(const ::kit::Args& args);                                         \
    ::kit::Value name##_call(const ::kit::Args& args) {                                                   \
        ::kit::Frame frame("zdl_Script_" #name);                                                          \
        return zdl_body_##name(args);                                                                     \
    }                                                                                                     \
    RValue* zdl_Script_##name(CInstance* self, CInstance* other, RValue* result, int argc, RValue** argv) { \
        ::kit::Enter enter(self, other);                                                                  \
        return ::kit::StoreResult(result, name##_call(::kit::Args(argc, argv)));                          \
    }                                                                                                     \
    static const ::kit::Registration zdl_registration_##name("zdl_Script_" #name, &zdl_Script_##name);   \
    static ::kit::Value zdl_body_##name([[maybe_unused]] const ::kit::Args& args)

// Defines event n of the named kind of an object: zdl_Object_<object>_<Event>_<n>.
#define ZDL_EVENT(object, Event, n)                                                                        \
    static void zdl_body_##object##_##Event##_##n();                                                       \
    void zdl_Object_##object##_##Event##_##n(CInstance* self, CInstance* other) {                          \
        ::kit::Enter enter(self, other);                                                                   \
        ::kit::Frame frame("zdl_Object_" #object "_" #Event "_" #n);                                       \
        zdl_body_##object##_##Event##_##n();                                                               \
    }                                                                                                      \
    static const ::kit::Registration zdl_registration_##object##_##Event##_##n(                            \
        "zdl_Object_" #object "_" #Event "_" #n, &zdl_Object_##object##_##Event##_##n);                    \
    static void zdl_body_##object##_##Event##_##n()

// Defines a room's creation code: zdl_Room_<room>_Create.
#define ZDL_ROOM_CREATE(room)                                                                  \
    static void zdl_body_room_##room();                                                        \
    void zdl_Room_##room##_Create(CInstance* self, CInstance* other) {                         \
        ::kit::Enter enter(self, other);                                                       \
        ::kit::Frame frame("zdl_Room_" #room "_Create");                                       \
        zdl_body_room_##room();                                                                \
    }                                                                                          \
    static const ::kit::Registration zdl_registration_room_##room("zdl_Room_" #room "_Create", \
                                                                  &zdl_Room_##room##_Create); \
    static void zdl_body_room_##room()

// Defines the creation code of a room's placed instance:
// zdl_RoomCC_<room>_<id>_Create.
#define ZDL_INSTANCE_CREATE(room, id)                                                                 \
    static void zdl_body_roomcc_##room##_##id();                                                      \
    void zdl_RoomCC_##room##_##id##_Create(CInstance* self, CInstance* other) {                       \
        ::kit::Enter enter(self, other);                                                              \
        ::kit::Frame frame("zdl_RoomCC_" #room "_" #id "_Create");                                    \
        zdl_body_roomcc_##room##_##id();                                                              \
    }                                                                                                 \
    static const ::kit::Registration zdl_registration_roomcc_##room##_##id(                           \
        "zdl_RoomCC_" #room "_" #id "_Create", &zdl_RoomCC_##room##_##id##_Create);                   \
    static void zdl_body_roomcc_##room##_##id()

// Game code names its variables and self, other and global plainly.
namespace game {
using namespace ::kit::var;
// Variables named like C library functions (::alarm, ::pause, ::time): these
// declarations win over the global ones wherever a system header declares them.
using ::kit::var::alarm;
using ::kit::var::pause;
using ::kit::var::time;
using ::kit::global;
using ::kit::other;
using ::kit::self;
using ::kit::Value;
using ::kit::truthy;
using ::kit::chain_true;
using ::kit::with;
using ::kit::of;
}  // namespace game
