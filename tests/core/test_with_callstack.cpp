/*
 * Tests how a with block walks its targets and how the runtime tracks and reports nested calls.
 * Begin picks the instances and rewrites the caller's self and other, Next moves self along, and
 * End puts both back. The call stack is a chain of scoped frames: constructing one pushes it and
 * leaving its scope pops it, so the innermost frame is the head. The last test runs a compiled
 * script by table index and checks what remains in the result when there is none. Several tests
 * swap global state and must restore it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instance_double.h"
#include "runtime/core/callstack.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/with.h"
#include "runtime/core/script_table.h"

namespace test_with_callstack {

namespace {

using vardouble::AsFake;
using vardouble::ErrorCapture;
using vardouble::FakeWorld;

// Drives the iterator over a fake world with a parent object 0 and a child object 1. The runner
// and the bystander stand for the self and other in force before the block; they belong to neither
// object and are left out of a walk over all instances, so they never add to the expected counts.
class WithTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddObject(0, "obj_parent");
        world.AddObject(1, "obj_child", 0);
        runner = world.AddInstance(-1, 1, false);
        bystander = world.AddInstance(-1, 1, false);
    }
    // Runs a with block and records (self, other) for every pass.
    std::vector<std::pair<CInstance*, CInstance*>> Visit(int target, int* countOut = nullptr) {
        std::vector<std::pair<CInstance*, CInstance*>> passes;
        CInstance* self = runner;
        CInstance* other = bystander;
        WithIterator it;
        int count = WithIterator_Begin(&it, &self, &other, target);
        if (countOut != nullptr) *countOut = count;
        // Begin has already set self for the first pass, hence a do loop with Next at its end.
        // With 0 or -1 there is no pass at all.
        if (count >= 1) {
            do passes.emplace_back(self, other);
            while (WithIterator_Next(&it, &self));
        }
        // End is called even when nothing was visited, and self and other must come back unchanged
        // in that case too.
        WithIterator_End(&it, &self, &other);
        EXPECT_EQ(self, runner);
        EXPECT_EQ(other, bystander);
        return passes;
    }
    // Reduces the passes to their self values, checking on the way that other was the runner in
    // each one.
    std::vector<CInstance*> Selves(const std::vector<std::pair<CInstance*, CInstance*>>& passes) {
        std::vector<CInstance*> s;
        for (auto& p : passes) {
            EXPECT_EQ(p.second, runner);
            s.push_back(p.first);
        }
        return s;
    }
    FakeWorld world;
    CInstance* runner = nullptr;
    CInstance* bystander = nullptr;
};

TEST_F(WithTest, AllVisitsTheRoomBackwardsSkippingInactiveInstances) {
    CInstance* a = world.AddInstance(0);
    CInstance* gone = world.AddInstance(0);
    CInstance* b = world.AddInstance(1);
    CInstance* asleep = world.AddInstance(1);
    CInstance* c = world.AddInstance(0);
    AsFake(gone)->destroyed = true;
    AsFake(asleep)->deactivated = true;
    int count = 0;
    // The creation order is a, gone, b, asleep, c; walking it backwards without the two inactive
    // ones leaves c, b, a. The count covers just the instances visited.
    EXPECT_EQ(Selves(Visit(WITH_TARGET_ALL, &count)), (std::vector<CInstance*>{c, b, a}));
    EXPECT_EQ(count, 3);
}

TEST_F(WithTest, ObjectVisitsActivatedThenChangedThenItsListBackwards) {
    CInstance* p = world.AddInstance(0);
    CInstance* q = world.AddInstance(1);  // a child: on the parent's inherited list
    CInstance* r = world.AddInstance(-1);
    // Created under no object and then relabelled, so it is not on the instance list of object 0
    // and can be reached through the queue alone.
    AsFake(r)->objectIndex = 0;
    world.changedQueue.push_back(r);
    CInstance* s = world.AddInstance(-1);
    AsFake(s)->objectIndex = 0;
    world.activationQueue.push_back(s);
    // Queued under another object, or deactivated: not gathered.
    CInstance* otherObject = world.AddInstance(-1);
    AsFake(otherObject)->objectIndex = 1;
    world.changedQueue.push_back(otherObject);
    CInstance* asleep = world.AddInstance(-1);
    AsFake(asleep)->objectIndex = 0;
    AsFake(asleep)->deactivated = true;
    world.activationQueue.push_back(asleep);
    // On both the list and a queue: visited once, at its last gathering.
    world.activationQueue.push_back(p);

    // The order fits a list where each gathered instance goes to the front. The object lists give
    // q, p; the changed queue makes it r, q, p; the activation queue adds s and then moves p
    // forward, giving p, s, r, q.
    EXPECT_EQ(Selves(Visit(0)), (std::vector<CInstance*>{p, s, r, q}));
    // Every node is unlinked again and the scratch list is empty.
    EXPECT_EQ(WithCollect.first, nullptr);
    for (CInstance* i : {p, q, r, s}) EXPECT_EQ(AsFake(i)->node.next, &AsFake(i)->node);
}

TEST_F(WithTest, SingleAndEmptyTargets) {
    CInstance* a = world.AddInstance(0);
    struct Case {
        int target;
        int count;
        std::vector<std::pair<CInstance*, CInstance*>> passes;
    };
    // Even for a self target, other becomes the runner. A count of -1 marks targets that can never
    // be iterated, such as noone, global and local, while 0 means the target matched nothing.
    std::vector<Case> cases = {
        {WITH_TARGET_SELF, 1, {{runner, runner}}},
        {WITH_TARGET_SELF_ALT, 1, {{runner, runner}}},
        {WITH_TARGET_OTHER, 1, {{bystander, runner}}},
        {AsFake(a)->id, 1, {{a, runner}}},
        {WITH_TARGET_NOONE, -1, {}},
        {WITH_TARGET_GLOBAL, -1, {}},
        {WITH_TARGET_LOCAL, -1, {}},
        {-8, 0, {}},
        {55, 0, {}},      // no such object
        {1, 0, {}},       // an object without instances
        {999999, 0, {}},  // no such instance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // 99 is not a valid outcome here, so a count left unwritten would show up.
        int count = 99;
        EXPECT_EQ(Visit(c.target, &count), c.passes);
        EXPECT_EQ(count, c.count);
    }
    // The id still belongs to an instance in the world, but a destroyed one is not visited.
    AsFake(a)->destroyed = true;
    int count = 99;
    EXPECT_TRUE(Visit(AsFake(a)->id, &count).empty());
    EXPECT_EQ(count, 0);
}

// While the outer block runs, other is the runner, so a nested block on other makes the runner
// self and the current outer instance other. The inner End has to come before the outer Next, so
// that self is the outer instance again when the walk moves on.
TEST_F(WithTest, OtherInsideAllRunsOnceWithTheOuterRunner) {
    world.AddInstance(0);
    world.AddInstance(0);
    CInstance* self = runner;
    CInstance* other = bystander;
    WithIterator outer;
    int passes = 0;
    ASSERT_EQ(WithIterator_Begin(&outer, &self, &other, WITH_TARGET_ALL), 2);
    do {
        WithIterator inner;
        CInstance* outerSelf = self;
        ASSERT_EQ(WithIterator_Begin(&inner, &self, &other, WITH_TARGET_OTHER), 1);
        EXPECT_EQ(self, runner);
        EXPECT_EQ(other, outerSelf);
        EXPECT_FALSE(WithIterator_Next(&inner, &self));
        WithIterator_End(&inner, &self, &other);
        EXPECT_EQ(self, outerSelf);
        ++passes;
    } while (WithIterator_Next(&outer, &self));
    WithIterator_End(&outer, &self, &other);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(self, runner);
    EXPECT_EQ(other, bystander);
}

class CallStackTest : public ::testing::Test {
protected:
    // A test may have set the head address to one of its own locals; without this reset the next
    // test would read through a dangling pointer.
    void TearDown() override { CallStack_SetHeadAddress(nullptr); }
};

TEST_F(CallStackTest, FramesNameFunctionsAndLinesInnermostFirst) {
    EXPECT_EQ(CallStack_Head(), nullptr);
    CallStackFrame event("zdl_Object_obj_player_Step_0");
    event.line = 10;
    {
        // The inner scope ends this frame's life before the test does, so the last check can see
        // the event frame become the head again.
        CallStackFrame script("zdl_Script_move");
        script.line = 4;
        EXPECT_EQ(CallStack_Head(), &script);

        TErrStreamConsole text;
        CallStack_WriteLines(&text);
        EXPECT_STREQ(text.Text(),
                     "called from - zdl_Script_move (line 4)\n"
                     "called from - zdl_Object_obj_player_Step_0 (line 10)\n");

        RValue result;
        RValue_SetUndefined(&result);
        // A leftover string shows that the call replaces whatever the result held before.
        RValue_AssignString(&result, "stale");
        F_DebugGetCallstack(result, nullptr, nullptr, 0, nullptr);
        ASSERT_EQ(result.Kind(), KIND_ARRAY);
        ASSERT_EQ(result.arr->rowCount, 1);
        // Two frames plus a closing numeric 0 make three items.
        ASSERT_EQ(result.arr->rows[0].length, 3);
        EXPECT_EQ(result.arr->owner, &result);
        // The array reports each stored line plus one, so 4 becomes 5 and 10 becomes 11, whereas
        // the written text above shows the stored numbers.
        EXPECT_STREQ(RValue_GetCString(&result.arr->rows[0].items[0]), "zdl_Script_move:5");
        EXPECT_STREQ(RValue_GetCString(&result.arr->rows[0].items[1]), "zdl_Object_obj_player_Step_0:11");
        EXPECT_EQ(result.arr->rows[0].items[2].Kind(), KIND_NUMBER);
        EXPECT_EQ(result.arr->rows[0].items[2].val, 0.0);

        // A negative line drops the number from both forms, leaving just the function name. The
        // check for position 0 requires the shortened line to come first in the text.
        script.line = -1;
        TErrStreamConsole negative;
        CallStack_WriteLines(&negative);
        EXPECT_EQ(std::string(negative.Text()).find("called from - zdl_Script_move\n"), 0u);
        F_DebugGetCallstack(result, nullptr, nullptr, 0, nullptr);
        EXPECT_STREQ(RValue_GetCString(&result.arr->rows[0].items[0]), "zdl_Script_move");
        RValue_Free(&result);
    }
    EXPECT_EQ(CallStack_Head(), &event);
}

TEST_F(CallStackTest, TheLinkRecordCanHandAnotherHead) {
    CallStackFrame* gameHead = nullptr;
    // From here on the head is read through this address. It holds null, so the stack looks empty
    // although a frame is pushed right after.
    CallStack_SetHeadAddress(&gameHead);
    CallStackFrame own("zdl_Script_own");  // pushed on the runtime's own head
    EXPECT_EQ(CallStack_Head(), nullptr);
    TErrStreamConsole text;
    CallStack_WriteLines(&text);
    EXPECT_STREQ(text.Text(), "");
}

RValue* g_seenResult = nullptr;
int g_seenArgc = -1;
// Stands in for a compiled script: it records the result pointer and argument count it was given,
// then writes twice the first argument. It reads args[0] unconditionally, so it must be called
// with at least one argument.
RValue* ScriptDouble(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
    g_seenResult = result;
    g_seenArgc = argc;
    RValue_SetNumber(result, args[0]->val * 2);
    return result;
}

TEST_F(CallStackTest, ScriptExecuteTypedRunsTheCompiledScriptOrLeavesZero) {
    static const ScriptTableEntry entries[] = {{"zdl_Script_double", {.script = &ScriptDouble}}};
    CScript* script = new CScript("");
    script->compiledEntry = &entries[0];
    // Slot 0 holds a runnable script and slot 1 is a null entry inside the table's count of 2.
    CScript* slots[2] = {script, nullptr};
    int savedCount = ScriptTableCount;
    CScript** savedItems = ScriptTableItems;
    ScriptTableCount = 2;
    ScriptTableItems = slots;

    RValue arg;
    RValue_SetNumber(&arg, 21);
    RValue* args[1] = {&arg};
    RValue result;
    RValue_SetUndefined(&result);
    RValue_AssignString(&result, "stale");
    // The same result pointer goes to the script and comes back to the caller; 21 doubled gives
    // 42.
    EXPECT_EQ(script_execute_typed(nullptr, nullptr, &result, 1, 0, args), &result);
    EXPECT_EQ(g_seenResult, &result);
    EXPECT_EQ(g_seenArgc, 1);
    EXPECT_DOUBLE_EQ(result.val, 42);
    // Index 1 is a null slot, 2 is just past the count and -1 is below the table. The string is
    // assigned anew in each round so that a zero from the previous round cannot pass for a fresh
    // one.
    for (int missing : {1, 2, -1}) {
        RValue_AssignString(&result, "stale");
        script_execute_typed(nullptr, nullptr, &result, 1, missing, args);
        EXPECT_EQ(result.Kind(), KIND_NUMBER);
        EXPECT_EQ(result.val, 0.0);
    }

    // The table points at a local array, so the saved one goes back before that array disappears
    // and before the script is deleted.
    ScriptTableCount = savedCount;
    ScriptTableItems = savedItems;
    CScript_Delete(script);
}

}  // namespace

}  // namespace test_with_callstack
