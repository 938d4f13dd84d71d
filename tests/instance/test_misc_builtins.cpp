// The 'Misc' built-ins: events run from event code, variables by name,
// alarms, the game speed and debug output.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "builtin_call.h"
#include "instance/instance_world.h"
#include "runtime/core/code.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/run/builtin_vars_global.h"
#include "runtime/run/builtin_vars_instance.h"
#include "runtime/run/command_line.h"
#include "runtime/run/function_misc.h"
#include "runtime/run/run_seams.h"

namespace test_misc_builtins {

using namespace instworld;
using builtincall::Arg;
using builtincall::Call;
using builtincall::Number;

namespace {

// Backs the test_global built-in. It outlives the single test, so a test should write it before
// relying on its value.
double TestGlobalValue = 0.0;
// Ignores the instance and the index, which lets the by-name functions read it with a null self.
bool GetTestGlobal(CInstance*, int, RValue* out) {
    RValue_SetNumber(out, TestGlobalValue);
    return true;
}
bool SetTestGlobal(CInstance*, int, const RValue* value) {
    TestGlobalValue = value->val;
    return true;
}

// Most of what these tests touch is process-wide: the function table, the variable names, the
// global object, the built-in variables and the console capture. SetUp replaces them and TearDown
// frees or restores them, so a new global touched here needs a step in both.
class MiscBuiltins : public InstanceTest {
protected:
    void SetUp() override {
        // The table is emptied first so that only the rows of this family are in it; the tests on
        // row order compare positions within it.
        Function_Free();
        Function_Misc_Init();
        savedScoped = ScopedVariableNames;
        ScopedVariableNames = true;
        // Saved before the pointer is replaced below, so that TearDown can free the test's own
        // object and put the earlier one back.
        savedGlobal = GlobalObject;
        Code_Variable_FreeAll();
        Code_Variable_Init(3, 4);
        Code_Variable_Add("g_set", VARIABLE_SCOPE_GLOBAL, 0);
        Code_Variable_Add("g_unset", VARIABLE_SCOPE_GLOBAL, 1);
        // hp takes slot 0 although g_set has it too: with scoped names the global and the self
        // variables are numbered apart.
        Code_Variable_Add("hp", VARIABLE_SCOPE_SELF, 0);
        Code_Variable_Add("name", VARIABLE_SCOPE_SELF, 1);
        GlobalObject = TKObjectBase::Alloc(3, KIND_UNSET, 1);
        RValue v;
        RValue_SetNumber(&v, 7);
        // 100000 is the id of slot 0, here g_set. The same id used on an instance means hp, and
        // 100001 means name. g_unset is declared but gets no value.
        Variable_SetGlobal(100000, ARRAY_INDEX_NONE, &v);
        Variable_BuiltIn_Clear();
        InitInstanceVariables();
        // The count is taken between the two registrations on purpose. Built-ins added so far,
        // such as x, belong to instances, while test_global comes after the mark and counts as a
        // global one. Moving either step would change how the by-name functions treat them.
        BuiltinInstanceVariableCount = BuiltinVariableCount;
        Variable_BuiltIn_Add("test_global", GetTestGlobal, SetTestGlobal);
        TConsole_SetCapture(&OnText, this);
    }
    void TearDown() override {
        // The capture holds a pointer to this fixture. It is released first so that no text
        // printed later reaches a fixture that is gone.
        TConsole_SetCapture(nullptr, nullptr);
        // Frees the object made in SetUp, which must happen before the pool goes and before
        // GlobalObject is pointed back at the saved one.
        TKObjectBase::Free(GlobalObject);
        TKObjectBase::FreePool();
        GlobalObject = savedGlobal;
        Variable_BuiltIn_Free();
        Code_Variable_FreeAll();
        ScopedVariableNames = savedScoped;
        Function_Free();
        // The overlay mask and the target speed are changed by single tests, not by SetUp, and are
        // put back here so the next test starts without them.
        DebugOverlayMask = 0;
        FrameRateTimer.SetFps(0.0);
    }
    // Static because the capture takes a plain function and hands the fixture back through user.
    // Text is appended, so output holds everything printed since SetUp.
    static void OnText(const TConsole*, const char* text, void* user) { static_cast<MiscBuiltins*>(user)->output += text; }
    // Writes hp by its id, past the by-name functions, so that a test can set up a value without
    // relying on the calls it checks.
    void SetHp(CInstance* i, double value) {
        RValue v;
        RValue_SetNumber(&v, value);
        Variable_SetValue(i, 100000, ARRAY_INDEX_NONE, &v);
    }

    std::string output;
    bool savedScoped = false;
    TKObjectBase* savedGlobal = nullptr;
};

TEST_F(MiscBuiltins, RegistersThisFamilysMembersWithTheirCounts) {
    const std::vector<std::pair<const char*, int>> rows = {
        {"event_inherited", 0}, {"event_perform", 2}, {"event_user", 1}, {"event_perform_object", 3},
        {"window_handle", 0}, {"window_device", 0},
        {"show_debug_message", 1}, {"show_debug_overlay", 1}, {"debug_event", 1}, {"debug_get_callstack", 0},
        {"set_program_priority", 1}, {"set_application_title", 1},
        {"alarm_set", 2}, {"alarm_get", 1}, {"variable_global_exists", 1}, {"variable_global_get", 1},
        {"variable_global_set", 2}, {"variable_instance_exists", 2}, {"variable_instance_get", 2},
        {"variable_instance_set", 3}, {"variable_instance_get_names", 1}, {"game_set_speed", 2},
        {"game_get_speed", 2}};
    for (const auto& [name, count] : rows) EXPECT_EQ(builtincall::ArgCount(name), count) << name;
    int first = -1, last = -1;
    ASSERT_TRUE(Function_Find("event_inherited", &first));
    ASSERT_TRUE(Function_Find("game_get_speed", &last));
    EXPECT_LT(first, last);
    // The window rows stand where the family puts them.
    const char* order[] = {"event_perform_object", "window_handle", "window_device", "show_debug_message",
                           "debug_get_callstack", "set_program_priority", "set_application_title", "alarm_set"};
    // Starts below the first possible position, so even a row at index 0 passes the first
    // comparison.
    int previous = -1;
    for (const char* name : order) {
        int at = -1;
        ASSERT_TRUE(Function_Find(name, &at)) << name;
        // Only the order counts here and other rows may stand between two names. The external-call
        // check below is stricter and wants direct neighbours.
        EXPECT_GT(at, previous) << name;
        previous = at;
    }
    // The external-call rows follow event_perform_object, defines and calls
    // of each count in pairs, before the window rows.
    const char* external[] = {"event_perform_object", "external_define", "external_call", "external_free",
                              "external_define0", "external_call0", "external_define1", "external_call1",
                              "external_define2", "external_call2", "external_define3", "external_call3",
                              "external_define4", "external_call4", "external_define5", "external_call5",
                              "external_define6", "external_call6", "external_define7", "external_call7",
                              "external_define8", "external_call8", "window_handle"};
    previous = -1;
    for (const char* name : external) {
        int at = -1;
        ASSERT_TRUE(Function_Find(name, &at)) << name;
        // The first name has nothing before it to compare with and only fixes the start. Every
        // later one must stand exactly one row further, so a row slipped in between fails the
        // test.
        if (previous >= 0) { EXPECT_EQ(at, previous + 1) << name; }
        previous = at;
    }
    int handle = -1, device = -1, priority = -1, title = -1, callstack = -1;
    Function_Find("window_handle", &handle);
    Function_Find("window_device", &device);
    Function_Find("debug_get_callstack", &callstack);
    Function_Find("set_program_priority", &priority);
    Function_Find("set_application_title", &title);
    // These pairs must be direct neighbours, which the looser order check above does not prove.
    // The names were all found there, so the lookups are not asserted again.
    EXPECT_EQ(device, handle + 1);
    EXPECT_EQ(priority, callstack + 1);
    EXPECT_EQ(title, priority + 1);
}

TEST_F(MiscBuiltins, EventUserRunsTheOtherEventTenPlusN) {
    world.AddObject(0, "obj");
    // event_user(3) maps to subtype 10 + 3 = 13.
    world.AddEvent(0, EV_OTHER, 13, "user 3");
    // event_user(-1) maps to 10 - 1 = 9. The number is added without a range check, so a negative
    // one reaches a subtype below the user events, and the test pins that down.
    world.AddEvent(0, EV_OTHER, 9, "subtype 9");
    world.AddEvent(0, EV_STEP, 0, "step", [](CInstance* self, CInstance* other) {
        RValue r = Call("event_user", self, other, {3.0});
        // The result is freed before r takes the next one, since the assignment would drop
        // whatever it still held.
        RValue_Free(&r);
        r = Call("event_user", self, other, {-1.0});
        RValue_Free(&r);
    });
    CInstance* a = world.Make(0);
    CInstance* b = world.Make(0);
    // Self and other are two different instances, so the ids recorded below show that each was
    // passed on in its own role.
    PerformEvent_Instance(a, b, EV_STEP, 0);
    ASSERT_EQ(world.Labels(), (std::vector<std::string>{"step", "user 3", "subtype 9"}));
    EXPECT_EQ(world.runs[1].eventType, EV_OTHER);
    EXPECT_EQ(world.runs[1].eventNumber, 13);
    EXPECT_EQ(world.runs[1].selfId, a->id);
    EXPECT_EQ(world.runs[1].otherId, b->id);
}

TEST_F(MiscBuiltins, EventPerformAndPerformObjectRunOnSelfWithTheCallersOther) {
    world.AddObject(0, "obj");
    world.AddObject(1, "obj_other");
    world.AddEvent(0, EV_ALARM, 2, "own alarm 2");
    world.AddEvent(1, EV_ALARM, 2, "other object's alarm 2");
    world.AddEvent(0, EV_STEP, 0, "step", [](CInstance* self, CInstance* other) {
        // The first 2 is the event type, which is the alarm event here, and the second is the
        // alarm number.
        RValue r = Call("event_perform", self, other, {2.0, 2.0});
        RValue_Free(&r);
        // The leading 1 picks the object whose event code runs. Self stays an instance of object
        // 0, so code of one object runs on an instance of another.
        r = Call("event_perform_object", self, other, {1.0, 2.0, 2.0});
        RValue_Free(&r);
    });
    CInstance* a = world.Make(0);
    CInstance* b = world.Make(1);
    PerformEvent_Instance(a, b, EV_STEP, 0);
    ASSERT_EQ(world.Labels(), (std::vector<std::string>{"step", "own alarm 2", "other object's alarm 2"}));
    for (size_t k = 1; k < 3; ++k) {
        EXPECT_EQ(world.runs[k].selfId, a->id);
        EXPECT_EQ(world.runs[k].otherId, b->id);
    }
    // The event's owner is the object named in the call, while the loop above shows that self is
    // still a.
    EXPECT_EQ(world.runs[2].eventObject, 1);
}

TEST_F(MiscBuiltins, EventInheritedClimbsFromTheObjectThatHeldTheCode) {
    // grandparent (0) has the event, parent (1) does not, child (2) calls up.
    world.AddObject(0, "obj_grand");
    world.AddObject(1, "obj_parent", 0);
    world.AddObject(2, "obj_child", 1);
    world.AddObject(3, "obj_orphan");
    auto inherit = [](CInstance* self, CInstance* other) {
        RValue r = Call("event_inherited", self, other, {});
        RValue_Free(&r);
    };
    // The grandparent calls up as well. The climb has to start from object 0, which holds the
    // running code. If it started from the instance's own object 2, it would find this same event
    // again and never end.
    world.AddEvent(0, EV_STEP, 0, "grand step", inherit);
    world.AddEvent(2, EV_STEP, 0, "child step", inherit);
    // With no parent to climb to, the call does nothing and raises no further run.
    world.AddEvent(3, EV_STEP, 0, "orphan step", inherit);
    // Traced for the child: object 2 runs its step, object 1 has none and is passed over, object 0
    // runs, and its own call ends there.
    CInstance* child = world.Make(2);
    CInstance* orphan = world.Make(3);
    PerformEvent_Instance(child, child, EV_STEP, 0);
    PerformEvent_Instance(orphan, orphan, EV_STEP, 0);
    ASSERT_EQ(world.Labels(), (std::vector<std::string>{"child step", "grand step", "orphan step"}));
    EXPECT_EQ(world.runs[1].eventObject, 0);
    // An inherited event still runs on the child: only the owner of the code changes, not self.
    EXPECT_EQ(world.runs[1].selfId, child->id);
}

TEST_F(MiscBuiltins, AlarmsZeroToElevenOnly) {
    world.AddObject(0, "obj");
    CInstance* a = world.Make(0);
    const struct {
        double n, steps, expected;
    } cases[] = {{0, 5, 5}, {11, 30, 30}, {12, 9, -1}, {-1, 9, -1}};
    // 12 and -1 lie outside the range, so the set is dropped and the get answers -1, the same
    // value an unset alarm has.
    for (const auto& c : cases) {
        RValue r = Call("alarm_set", a, a, {c.n, c.steps});
        RValue_Free(&r);
        EXPECT_EQ(Number("alarm_get", a, a, {c.n}), c.expected) << c.n;
    }
    // Alarms 0 and 11 were set by the cases. All those between must still be unset, which shows
    // that the refused numbers did not land in a neighbour.
    for (int n = 1; n < 11; ++n) EXPECT_EQ(a->alarm[n], -1);
}

TEST_F(MiscBuiltins, GlobalVariablesByName) {
    EXPECT_EQ(Number("variable_global_get", nullptr, nullptr, {std::string("g_set")}), 7);
    // Declared but never given a value: the answer is undefined and not 0.
    RValue r = Call("variable_global_get", nullptr, nullptr, {std::string("g_unset")});
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
    RValue_Free(&r);
    // x is an instance built-in: no global value, and setting it does nothing.
    r = Call("variable_global_get", nullptr, nullptr, {std::string("x")});
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
    RValue_Free(&r);
    r = Call("variable_global_set", nullptr, nullptr, {std::string("x"), 3.0});
    RValue_Free(&r);
    // A global built-in is read and written.
    r = Call("variable_global_set", nullptr, nullptr, {std::string("test_global"), 42.0});
    RValue_Free(&r);
    // Checks the variable behind the built-in, so the set is known to have gone through the setter
    // and not into a new game global of the same name.
    EXPECT_EQ(TestGlobalValue, 42.0);
    EXPECT_EQ(Number("variable_global_get", nullptr, nullptr, {std::string("test_global")}), 42.0);
    // A new name is added as a game global.
    r = Call("variable_global_set", nullptr, nullptr, {std::string("brand_new"), 9.0});
    RValue_Free(&r);
    EXPECT_EQ(Number("variable_global_get", nullptr, nullptr, {std::string("brand_new")}), 9.0);

    // exists and get do not ask the same thing: x exists although its global value is undefined,
    // and g_unset does not exist although it is declared. brand_new counts only because it was set
    // above.
    const struct {
        const char* name;
        double exists;
    } cases[] = {{"g_set", 1}, {"g_unset", 0}, {"x", 1}, {"test_global", 1}, {"brand_new", 1}, {"nothing", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Number("variable_global_exists", nullptr, nullptr, {std::string(c.name)}), c.exists) << c.name;
}

TEST_F(MiscBuiltins, InstanceVariablesByName) {
    world.AddObject(0, "obj");
    world.AddObject(1, "obj_other");
    CInstance* a = world.Make(0, 10.0f, 20.0f);
    CInstance* b = world.Make(0);
    world.Make(1);
    // Only b gets hp here. a has none until the call under test sets it, and the instance of
    // object 1 never gets one.
    SetHp(b, 3);
    const double idA = a->id;

    EXPECT_EQ(Number("variable_instance_get", nullptr, nullptr, {idA, std::string("x")}), 10.0);
    RValue r = Call("variable_instance_get", nullptr, nullptr, {idA, std::string("hp")});
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
    RValue_Free(&r);
    // Only an instance id is taken by get and set.
    r = Call("variable_instance_set", nullptr, nullptr, {0.0, std::string("hp"), 1.0});
    RValue_Free(&r);
    // 0 is an object index with two instances, one of which has hp, and still the answer is
    // undefined: get does not fall back to an instance of the object.
    r = Call("variable_instance_get", nullptr, nullptr, {0.0, std::string("hp")});
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
    RValue_Free(&r);

    r = Call("variable_instance_set", nullptr, nullptr, {idA, std::string("y"), 55.0});
    RValue_Free(&r);
    EXPECT_EQ(a->y, 55.0f);
    // From here on a and b both hold hp, which the cases below rely on.
    r = Call("variable_instance_set", nullptr, nullptr, {idA, std::string("hp"), 12.0});
    RValue_Free(&r);
    EXPECT_EQ(Number("variable_instance_get", nullptr, nullptr, {idA, std::string("hp")}), 12.0);

    // exists through an object index asks every instance of it.
    const struct {
        // One instance with the variable is enough. For -3, all instances, the answer for hp is 1
        // although the one of object 1 lacks it. Asking object 1 alone gives 0 for hp but 1 for x,
        // which is built in.
        double target;
        const char* name;
        double expected;
    } cases[] = {{idA, "hp", 1},       {idA, "name", 0},  {static_cast<double>(b->id), "hp", 1},
                 {0, "name", 0},       {0, "hp", 1},      {1, "hp", 0},
                 {1, "x", 1},          {-3, "hp", 1},     {idA, "nothing", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Number("variable_instance_exists", nullptr, nullptr, {c.target, std::string(c.name)}), c.expected)
            << c.target << " " << c.name;
}

TEST_F(MiscBuiltins, InstanceVariableNamesListTheSetOnes) {
    world.AddObject(0, "obj");
    CInstance* a = world.Make(0);
    RValue r = Call("variable_instance_get_names", nullptr, nullptr, {static_cast<double>(a->id)});
    ASSERT_EQ(r.Kind(), static_cast<uint32_t>(KIND_ARRAY));
    // With nothing set, the array may have no row or one empty row. The order of the two tests
    // matters, as rows[0] may only be read when there is a row.
    EXPECT_TRUE(r.arr->rowCount == 0 || r.arr->rows[0].length == 0);
    RValue_Free(&r);
    SetHp(a, 1);
    RValue v;
    RValue_SetUndefined(&v);
    RValue_SetNewString(&v, "me");
    Variable_SetValue(a, 100001, ARRAY_INDEX_NONE, &v);
    RValue_Free(&v);
    r = Call("variable_instance_get_names", nullptr, nullptr, {static_cast<double>(a->id)});
    ASSERT_EQ(r.Kind(), static_cast<uint32_t>(KIND_ARRAY));
    ASSERT_EQ(r.arr->rowCount, 1);
    std::vector<std::string> names;
    for (int k = 0; k < r.arr->rows[0].length; ++k) names.push_back(RValue_GetCString(&r.arr->rows[0].items[k]));
    // Sorted because the test makes no claim about the order in which the names come back.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"hp", "name"}));
    RValue_Free(&r);
    // No instance: an empty array.
    r = Call("variable_instance_get_names", nullptr, nullptr, {0.0});
    // 0 is an object index even though that object has an instance. The caller still gets an array
    // and not undefined, so it can go on to ask for a length.
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_ARRAY));
    RValue_Free(&r);
}

TEST_F(MiscBuiltins, GameSpeedInFramesOrMicroseconds) {
    // The second argument picks the unit: 0 is frames per second, 1 is microseconds per frame.
    RValue r = Call("game_set_speed", nullptr, nullptr, {60.0, 0.0});
    RValue_Free(&r);
    // 60 frames per second is 1000000 / 60, about 16666.67 microseconds a frame. The quotient is
    // not exact, hence the tolerance.
    EXPECT_NEAR(Number("game_get_speed", nullptr, nullptr, {1.0, 0.0}), 1000000.0 / 60.0, 1e-9);
    EXPECT_EQ(Number("game_get_speed", nullptr, nullptr, {0.0, 0.0}), 60.0);
    // 20000 microseconds a frame is 1000000 / 20000 = 50 frames per second, which the next check
    // reads back in the other unit.
    r = Call("game_set_speed", nullptr, nullptr, {20000.0, 1.0});
    RValue_Free(&r);
    EXPECT_EQ(Number("game_get_speed", nullptr, nullptr, {0.0, 0.0}), 50.0);
    // Another type changes nothing; 0 clears the target whatever the type.
    r = Call("game_set_speed", nullptr, nullptr, {10.0, 7.0});
    RValue_Free(&r);
    EXPECT_EQ(Number("game_get_speed", nullptr, nullptr, {0.0, 0.0}), 50.0);
    r = Call("game_set_speed", nullptr, nullptr, {0.0, 7.0});
    RValue_Free(&r);
    EXPECT_EQ(Number("game_get_speed", nullptr, nullptr, {0.0, 0.0}), 0.0);
    // With no target speed the microsecond form must answer 0 and not the result of dividing by
    // zero.
    EXPECT_EQ(Number("game_get_speed", nullptr, nullptr, {1.0, 0.0}), 0.0);
}

TEST_F(MiscBuiltins, DebugMessageAndOverlay) {
    RValue r = Call("show_debug_message", nullptr, nullptr, {std::string("hello")});
    RValue_Free(&r);
    r = Call("show_debug_message", nullptr, nullptr, {2.5});
    RValue_Free(&r);
    // Both messages are here because the capture appends. Each ends in a newline, and the number
    // 2.5 is printed with two decimals.
    EXPECT_EQ(output, "hello\n2.50\n");
    r = Call("show_debug_overlay", nullptr, nullptr, {1.0});
    RValue_Free(&r);
    // Only this bit is compared, so other overlay bits may be set or not without failing the test.
    EXPECT_EQ(DebugOverlayMask & 2, 2);
    r = Call("show_debug_overlay", nullptr, nullptr, {0.0});
    RValue_Free(&r);
    EXPECT_EQ(DebugOverlayMask & 2, 0);
}

TEST_F(MiscBuiltins, ArgumentErrorsAndMessages) {
    world.AddObject(0, "obj");
    CInstance* a = world.Make(0);
    // Argument numbers in the messages count from 1. In variable_instance_get the id comes first
    // and is valid, so the number given as the name is reported as argument 2.
    const struct {
        const char* name;
        std::vector<Arg> args;
        const char* message;
    } cases[] = {
        {"game_set_speed", {-1.0, 0.0}, "game_set_speed() - game time can't run backwards"},
        {"variable_global_get", {3.0}, "variable_global_get argument 1 incorrect type (number) expecting a String (TKGS)"},
        {"variable_global_set", {3.0, 1.0}, "variable_global_set argument 1 incorrect type (number) expecting a String (TKGS)"},
        {"variable_global_exists", {3.0}, "variable_global_exists argument 1 incorrect type (number) expecting a String (TKGS)"},
        {"variable_instance_get", {static_cast<double>(a->id), 1.0},
         "variable_instance_get argument 2 incorrect type (number) expecting a String (TKGS)"},
        {"debug_event", {1.0}, "debug_event argument 1 incorrect type (number) expecting a String (TKGS)"},
        {"variable_instance_set", {static_cast<double>(a->id), 2.0, 1.0},
         "variable_instance_set argument 2 incorrect type (number) expecting a String (TKGS)"},
        {"variable_instance_exists", {static_cast<double>(a->id), 2.0},
         "variable_instance_exists argument 2 incorrect type (number) expecting a String (TKGS)"},
    };
    for (const auto& c : cases) {
        // Each case starts from a reset error state, so that an error from the case before cannot
        // stand in for its own.
        Error_ResetState();
        RValue r = Call(c.name, a, a, c.args);
        RValue_Free(&r);
        // Searches for the message within the error, since the reported text may hold more around
        // it.
        EXPECT_NE(world.LastError().find(c.message), std::string::npos) << c.name << ": " << world.LastError();
    }
    // A known target is set first: after the refused call it must still be 30, which shows that
    // the error leaves the speed alone as well as being reported.
    FrameRateTimer.SetFps(30.0);
    Error_ResetState();
    RValue r = Call("game_set_speed", nullptr, nullptr, {-5.0, 0.0});
    RValue_Free(&r);
    EXPECT_EQ(FrameRateTimer.targetFps, 30.0);
}

}  // namespace

}  // namespace test_misc_builtins
