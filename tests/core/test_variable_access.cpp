/*
 * Variable reads and writes are driven along three routes: through an instance or a target number,
 * through the global object, and through the scope chain. Small ids pick a row of the built-in
 * table and call its getter or setter, while ids from 100000 up name user variables, with the id
 * less 100000 as the slot. The fixtures rebuild the process-wide tables before each test, so the
 * literal row and slot numbers hold. Many checks read the slot directly instead of through the
 * accessors, which keeps a wrong write from being hidden by an equally wrong read. The error
 * capture tells a silent refusal from one that raises a runtime error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "instance_double.h"
#include "platform/window.h"
#include "runtime/core/code.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "common/grow_buffer.h"

namespace test_variable_access {

namespace {

using vardouble::AsFake;
using vardouble::ErrorCapture;
using vardouble::FakeWorld;

// A built-in variable "x" backed by a field of the test, recording its calls.
struct XField {
    // Static because the table takes plain function pointers with no object behind them. The state
    // therefore outlives a test, and a test that checks it has to set it first.
    static double value;
    static CInstance* lastSelf;
    static int lastIndex;
    static bool Get(CInstance* self, int index, RValue* out) {
        lastSelf = self;
        lastIndex = index;
        RValue_SetNumber(out, value);
        return true;
    }
    static bool Set(CInstance* self, int index, const RValue* v) {
        lastSelf = self;
        lastIndex = index;
        // Takes the number member without looking at the kind, so the tests pass numbers.
        value = v->val;
        return true;
    }
};
double XField::value = 0;
CInstance* XField::lastSelf = nullptr;
int XField::lastIndex = 0;

RValue Number(double d) {
    RValue v;
    RValue_SetNumber(&v, d);
    return v;
}

class VariableAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied first so that x lands in row 0 and id in row 1, the numbers the tests pass as
        // variable ids.
        Variable_BuiltIn_Clear();
        Variable_BuiltIn_Add("x", &XField::Get, &XField::Set);
        // A null setter is what makes a row read-only.
        Variable_BuiltIn_Add("id", &XField::Get, nullptr);
        world.AddObject(0, "obj_parent");
        // The third argument makes object 0 the parent, so a target of 0 can also match instances
        // of object 1. Object 2 stands apart from both.
        world.AddObject(1, "obj_child", 0);
        world.AddObject(2, "obj_other");
        // Gives out a valid state before the first read, so that TearDown can free it even when a
        // test never fills it.
        RValue_SetUndefined(&out);
    }
    void TearDown() override {
        RValue_Free(&out);
        Variable_BuiltIn_Free();
        Variable_BuiltIn_Clear();
    }
    // Goes straight to the cell and reads its number. The slot must exist and hold a number, as
    // neither is checked here.
    double SlotOf(CInstance* i, int slot) { return TKObjectBase::GetSlot(AsFake(i)->store, slot)->val; }
    void SetSlot(CInstance* i, int slot, double d) { RValue_SetNumber(TKObjectBase::GetSlot(AsFake(i)->store, slot), d); }

    // Declared before the world, so it is built before it and destroyed after it.
    ErrorCapture errors;
    FakeWorld world;
    RValue out;
};

TEST_F(VariableAccessTest, BuiltinRowsDispatchAndRefuseReadOnlyWrites) {
    EXPECT_EQ(Variable_BuiltIn_Find("x"), 0);
    EXPECT_EQ(Variable_BuiltIn_Find("id"), 1);
    EXPECT_EQ(Variable_BuiltIn_Find("y"), -1);
    EXPECT_STREQ(Variable_BuiltIn_GetName(1), "id");
    EXPECT_STREQ(Variable_BuiltIn_GetName(2), "<unknown built-in variable>");

    CInstance* a = world.AddInstance(0);
    RValue five = Number(5);
    // Variable id 0 is row 0, so this runs XField::Set with the instance and the index passed
    // through unchanged.
    EXPECT_TRUE(Variable_SetValue(a, 0, ARRAY_INDEX_NONE, &five));
    EXPECT_EQ(XField::lastSelf, a);
    EXPECT_EQ(XField::lastIndex, ARRAY_INDEX_NONE);
    XField::value = 1;
    EXPECT_FALSE(Variable_SetValue(a, 1, ARRAY_INDEX_NONE, &five));  // read-only: silently refused
    EXPECT_DOUBLE_EQ(XField::value, 1);
    // Row 1 shares its getter with row 0, so lastIndex shows that an array index reaches a
    // built-in as given.
    EXPECT_TRUE(Variable_GetValue(a, 1, 3, &out));
    EXPECT_EQ(XField::lastIndex, 3);
    // Rows that were never registered, and negative ids, fail instead of calling nothing.
    EXPECT_FALSE(Variable_GetValue(a, 400, ARRAY_INDEX_NONE, &out));
    EXPECT_FALSE(Variable_SetValue(a, -5, ARRAY_INDEX_NONE, &five));
    // The refusals above are reported by the return value alone.
    EXPECT_EQ(errors.Exits(), 0);
}

TEST_F(VariableAccessTest, TheFiveHundredAndFirstBuiltinIsRefused) {
    std::vector<std::string> names;
    // The names are complete before the first is added: push_back may move the strings, and the
    // pointers passed on below must still be good when the finds run.
    for (int i = 0; i < BUILTIN_VARIABLE_MAX + 1; ++i) names.push_back("v" + std::to_string(i));
    // Drops the fixture's own two rows, so that v0 takes row 0 and v499 row 499.
    Variable_BuiltIn_Clear();
    // In headless mode the message goes to standard error, where the capture can collect it. Both
    // are switched back before the checks begin.
    MessageBox_SetHeadless(true);
    testing::internal::CaptureStderr();
    for (auto& n : names) Variable_BuiltIn_Add(n.c_str(), &XField::Get, nullptr);
    const std::string shown = testing::internal::GetCapturedStderr();
    MessageBox_SetHeadless(false);
    EXPECT_EQ(BuiltinVariableCount, BUILTIN_VARIABLE_MAX);
    EXPECT_EQ(Variable_BuiltIn_Find("v499"), 499);
    EXPECT_EQ(Variable_BuiltIn_Find("v500"), -1);
    // The attempt is shown to the player (on standard error without a display).
    EXPECT_NE(shown.find("INTERNAL ERROR: Adding too many variables"), std::string::npos) << shown;
    EXPECT_EQ(errors.Exits(), 0);
}

TEST_F(VariableAccessTest, UserSlotsReadAndWriteWithArrayIndices) {
    CInstance* a = world.AddInstance(0);
    RValue seven = Number(7);
    // Slot 2 of the instance's store: 100002 - 100000.
    ASSERT_TRUE(Variable_SetValue(a, 100002, ARRAY_INDEX_NONE, &seven));
    EXPECT_DOUBLE_EQ(SlotOf(a, 2), 7);
    // An array index packs row and column as row * ARRAY_INDEX_STRIDE + column, so this is row 1,
    // column 2.
    ASSERT_TRUE(Variable_SetValue(a, 100003, 1 * ARRAY_INDEX_STRIDE + 2, &seven));
    EXPECT_TRUE(Variable_GetValue(a, 100003, 1 * ARRAY_INDEX_STRIDE + 2, &out));
    EXPECT_DOUBLE_EQ(out.val, 7);
    // The write above reached row 1, so row 4 lies outside the array. The read fails and fills
    // ArrayIndexError instead of answering 0.
    EXPECT_FALSE(Variable_GetValue(a, 100003, 4 * ARRAY_INDEX_STRIDE, &out));
    EXPECT_TRUE(ArrayIndexError.set);
    // A slot past the store's array (a name added at run time) grows it.
    ASSERT_TRUE(Variable_SetValue(a, 100000 + 40, ARRAY_INDEX_NONE, &seven));
    EXPECT_DOUBLE_EQ(SlotOf(a, 40), 7);
}

TEST_F(VariableAccessTest, StoreWithoutSlotsKeepsVariablesInItsList) {
    // With no slots to index, the accessors have to fall back on the property list, which the test
    // attaches itself.
    TKObjectBase* store = TKObjectBase::Alloc(0, KIND_UNSET, 0);
    store->properties = new CVariableList();
    RValue three = Number(3);
    EXPECT_TRUE(Variable_SetValueDirect(store, 100009, ARRAY_INDEX_NONE, &three));
    // The list is keyed by the full id, not by slot number 9.
    ASSERT_NE(store->properties->FindById(100009), nullptr);
    EXPECT_TRUE(Variable_GetValueDirect(store, 100009, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.val, 3);
    EXPECT_TRUE(Variable_GetValueDirect(store, 100010, ARRAY_INDEX_NONE, &out));  // never written: 0
    EXPECT_DOUBLE_EQ(out.val, 0);
    TKObjectBase::Free(store);
}

TEST_F(VariableAccessTest, AllTargetReadsTheFirstActiveAndWritesEveryOne) {
    CInstance* a = world.AddInstance(0);
    CInstance* b = world.AddInstance(2);
    CInstance* c = world.AddInstance(1);
    // The first instance made is taken out of play, so b becomes the first active one and its 11
    // is the value to read.
    AsFake(a)->deactivated = true;
    SetSlot(b, 0, 11);
    EXPECT_TRUE(Variable_GetValueByTarget(TARGET_ALL, 100000, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.val, 11);

    RValue four = Number(4);
    EXPECT_TRUE(Variable_SetValueByTarget(TARGET_ALL, 100001, ARRAY_INDEX_NONE, &four));
    // Still unset: the write to all instances passed over the deactivated one.
    EXPECT_EQ(TKObjectBase::GetSlot(AsFake(a)->store, 1)->Kind(), KIND_UNSET);
    EXPECT_DOUBLE_EQ(SlotOf(b, 1), 4);
    EXPECT_DOUBLE_EQ(SlotOf(c, 1), 4);
    // The user-value functions take the slot number itself, 2, where the ones above take 100002.
    EXPECT_TRUE(Variable_SetUserValueByTarget(TARGET_ALL, 2, ARRAY_INDEX_NONE, &four));
    EXPECT_DOUBLE_EQ(SlotOf(c, 2), 4);
    // The name comes from the instance a read would pick: b, which is of object 2.
    EXPECT_STREQ(Variable_GetTargetName(TARGET_ALL), "obj_other");
    EXPECT_EQ(errors.Exits(), 0);
}

TEST_F(VariableAccessTest, TargetsThatFindNoInstance) {
    RValue one = Number(1);
    // Reads fail and say so through the flag.
    for (int target : {TARGET_ALL, -4, 2, 123456}) {
        SCOPED_TRACE(target);
        // Cleared in each round, or the flag left by the previous target would satisfy the check.
        VariableNotFound = false;
        EXPECT_FALSE(Variable_GetValueByTarget(target, 100000, ARRAY_INDEX_NONE, &out));
        EXPECT_TRUE(VariableNotFound);
        EXPECT_FALSE(Variable_GetUserValueByTarget(target, 0, ARRAY_INDEX_NONE, &out));
    }
    // Writes raise the runtime errors, negative targets excepted.
    struct Case {
        int target;
        // The name part appears for the small object numbers 2 and 77 and is absent for -3 and
        // 123456. Object 77 was never added, so its name prints as (null).
        const char* message;
    } cases[] = {
        {TARGET_ALL, "Unable to find any instance for object index '-3'"},
        {2, "Unable to find any instance for object index '2' name 'obj_other'"},
        {77, "Unable to find any instance for object index '77' name '(null)'"},
        {123456, "Unable to find any instance for object index '123456'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Starts the count afresh, so that Exits() == 1 means exactly one error for this target.
        errors.Reset();
        EXPECT_FALSE(Variable_SetValueByTarget(c.target, 100000, ARRAY_INDEX_NONE, &one));
        EXPECT_EQ(errors.Exits(), 1);
        EXPECT_NE(errors.LastError().find(c.message), std::string::npos) << errors.LastError();
    }
    errors.Reset();
    EXPECT_FALSE(Variable_SetValueByTarget(-4, 100000, ARRAY_INDEX_NONE, &one));
    EXPECT_FALSE(Variable_SetUserValueByTarget(-4, 0, ARRAY_INDEX_NONE, &one));
    // Unlike Variable_SetValueByTarget, the slot form returns true for an object with no instances
    // and raises nothing.
    EXPECT_TRUE(Variable_SetUserValueByTarget(2, 0, ARRAY_INDEX_NONE, &one));
    EXPECT_EQ(errors.Exits(), 0);
    EXPECT_STREQ(Variable_GetTargetName(-4), "<unknown_object>");
    EXPECT_STREQ(Variable_GetTargetName(123456), "<unknown_object>");
}

TEST_F(VariableAccessTest, ObjectTargetsCoverDescendantsAndTheStepQueues) {
    // The only child instance took its object during this step: it is in the
    // changed-object queue, not yet on the object lists.
    CInstance* moved = world.AddInstance(-1);
    AsFake(moved)->objectIndex = 1;
    world.changedQueue.push_back(moved);
    SetSlot(moved, 0, 42);

    EXPECT_TRUE(Variable_GetValueByTarget(0, 100000, ARRAY_INDEX_NONE, &out));  // ancestors match
    EXPECT_DOUBLE_EQ(out.val, 42);
    EXPECT_FALSE(Variable_GetUserValueByTarget(0, 0, ARRAY_INDEX_NONE, &out));  // own index only
    EXPECT_TRUE(Variable_GetUserValueByTarget(1, 0, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.val, 42);
    EXPECT_STREQ(Variable_GetTargetName(1), "obj_child");

    // An inherited-list instance comes first; writes reach both lists.
    CInstance* listed = world.AddInstance(1);
    SetSlot(listed, 0, 5);
    // Now two instances match object 0. Reading 5 and not 42 shows that the object lists are
    // searched before the queue.
    EXPECT_TRUE(Variable_GetValueByTarget(0, 100000, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.val, 5);
    RValue nine = Number(9);
    EXPECT_TRUE(Variable_SetValueByTarget(0, 100001, ARRAY_INDEX_NONE, &nine));
    EXPECT_DOUBLE_EQ(SlotOf(moved, 1), 9);
    EXPECT_DOUBLE_EQ(SlotOf(listed, 1), 9);
    RValue ten = Number(10);
    // The slot form reaches listed through object 0's list, although its own object is 1, but
    // compares queued instances by their own index alone.
    EXPECT_TRUE(Variable_SetUserValueByTarget(0, 2, ARRAY_INDEX_NONE, &ten));
    EXPECT_DOUBLE_EQ(SlotOf(listed, 2), 10);
    EXPECT_EQ(TKObjectBase::GetSlot(AsFake(moved)->store, 2)->Kind(), KIND_UNSET);  // own index 1, not 0
}

TEST_F(VariableAccessTest, DeactivatedInstancesAreFoundOnlyById) {
    // Of object 2, so both the all target and the object target would match it if it were active.
    CInstance* a = world.AddInstance(2);
    AsFake(a)->deactivated = true;
    SetSlot(a, 0, 8);
    EXPECT_FALSE(Variable_GetValueByTarget(TARGET_ALL, 100000, ARRAY_INDEX_NONE, &out));
    EXPECT_FALSE(Variable_GetValueByTarget(2, 100000, ARRAY_INDEX_NONE, &out));
    // A lookup by instance id does not ask whether the instance is active.
    EXPECT_TRUE(Variable_GetValueByTarget(AsFake(a)->id, 100000, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.val, 8);
    EXPECT_TRUE(Variable_GetUserValueByTarget(AsFake(a)->id, 0, ARRAY_INDEX_NONE, &out));
    // A destroyed one is gone for every target.
    AsFake(a)->destroyed = true;
    EXPECT_FALSE(Variable_GetValueByTarget(AsFake(a)->id, 100000, ARRAY_INDEX_NONE, &out));
    EXPECT_STREQ(Variable_GetTargetName(AsFake(a)->id), "<unknown_object>");
}

class GlobalVariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GlobalObject is shared by the whole process, so the previous one is kept and put back in
        // TearDown.
        saved = GlobalObject;
        Code_Variable_FreeAll();
        // The first argument is the number of globals. It has to agree with the three slots
        // allocated next, because a load compares the saved count with it.
        Code_Variable_Init(3, 3);
        GlobalObject = TKObjectBase::Alloc(3, KIND_UNSET, 1);
        Variable_Global_InitFlags();
        RValue_SetUndefined(&out);
    }
    void TearDown() override {
        RValue_Free(&out);
        // Frees whatever GlobalObject points to now, which may be a later object than SetUp's: the
        // round-trip test replaces it.
        TKObjectBase::Free(GlobalObject);
        TKObjectBase::FreePool();
        GlobalObject = saved;
        Variable_BuiltIn_Free();
        Code_Variable_FreeAll();
    }
    ErrorCapture errors;
    TKObjectBase* saved = nullptr;
    RValue out;
};

TEST_F(GlobalVariablesTest, FirstWriteMarksTheSlotAndLaterWritesKeepItsFlags) {
    RValue v = Number(2);
    v.flags = 0;
    ASSERT_TRUE(Variable_SetGlobal(100001, ARRAY_INDEX_NONE, &v));
    RValue* cell = TKObjectBase::GetSlot(GlobalObject, 1);
    // A first write sets the flags to 7 and ignores those of the value, which were 0.
    EXPECT_EQ(cell->flags, 7u);
    cell->flags = 3;
    RValue w = Number(5);
    w.flags = 1;
    ASSERT_TRUE(Variable_SetGlobal(100001, ARRAY_INDEX_NONE, &w));
    // The second write replaced the number but took over neither its own flags, 1, nor the 7 of a
    // first write.
    EXPECT_EQ(cell->flags, 3u);
    EXPECT_TRUE(Variable_GetGlobal(100001, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.val, 5);
    EXPECT_FALSE(Variable_GetGlobal(5, ARRAY_INDEX_NONE, &out));  // not a user id
}

TEST_F(GlobalVariablesTest, SaveFormRoundTripsValuesAndFlags) {
    RValue n = Number(1.5);
    Variable_SetGlobal(100000, ARRAY_INDEX_NONE, &n);
    RValue text;
    RValue_SetUndefined(&text);
    RValue_AssignString(&text, "deep");
    // Row 1, column 1: the indexed write turns slot 2 into an array, so the save form has a nested
    // value to carry.
    Variable_SetGlobal(100002, ARRAY_INDEX_STRIDE + 1, &text);
    // The array has to hold its own reference, since "deep" is still expected after this release.
    RValue_Free(&text);
    GlobalFlagTable.flags[2] = 1;

    GrowBuffer buffer;
    Variable_Global_Serialise(&buffer);
    // 3 slots (unset slot 1 is one kind word), then 10,000 flag words.
    int32_t first;
    std::memcpy(&first, buffer.Bytes().data(), 4);
    EXPECT_EQ(first, 3);

    TKObjectBase::Free(GlobalObject);
    GlobalObject = TKObjectBase::Alloc(3, KIND_UNSET, 1);
    // Clears the flag set above, so that the one found after the load can only have come from the
    // buffer.
    Variable_Global_InitFlags();
    buffer.position = 0;
    ASSERT_TRUE(Variable_Global_Deserialise(&buffer));
    EXPECT_EQ(errors.Exits(), 0);
    EXPECT_DOUBLE_EQ(TKObjectBase::GetSlot(GlobalObject, 0)->val, 1.5);
    EXPECT_EQ(TKObjectBase::GetSlot(GlobalObject, 1)->Kind(), KIND_UNSET);
    RValue* arrayCell = TKObjectBase::GetSlot(GlobalObject, 2);
    ASSERT_EQ(arrayCell->Kind(), KIND_ARRAY);
    // An array records the cell that owns it. After a load that must be the cell in the new global
    // object.
    EXPECT_EQ(arrayCell->arr->owner, arrayCell);
    EXPECT_TRUE(Variable_GetGlobal(100002, ARRAY_INDEX_STRIDE + 1, &out));
    EXPECT_STREQ(RValue_GetCString(&out), "deep");
    EXPECT_TRUE(Variable_Global_IsFlagged(100002));
    EXPECT_FALSE(Variable_Global_IsFlagged(100001));
    // One past the end of the table answers false, not a read beyond it.
    EXPECT_FALSE(Variable_Global_IsFlagged(100000 + GLOBAL_FLAG_TABLE_SIZE));
    EXPECT_EQ(buffer.position, buffer.usedSize);  // exactly the written bytes were read
}

TEST_F(GlobalVariablesTest, SaveWithADifferentGlobalCountIsReportedAndRead) {
    GrowBuffer buffer;
    Variable_Global_Serialise(&buffer);
    // The buffer holds three globals and the game now has four. That is reported once, yet the
    // load goes on and succeeds.
    Code_Variable_Init(4, 3);
    buffer.position = 0;
    EXPECT_TRUE(Variable_Global_Deserialise(&buffer));
    EXPECT_EQ(errors.Exits(), 1);
    EXPECT_NE(errors.LastError().find("Save game format has changed"), std::string::npos);
}

TEST_F(GlobalVariablesTest, SaveFormWithImpossibleCountsIsRefused) {
    // Appends the low byte first. The cast to unsigned makes the shifts well defined for -1, and
    // 0x40000000 becomes 00 00 00 40.
    auto word = [](std::vector<uint8_t>& b, int32_t w) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
    };
    std::vector<uint8_t> hugeGlobals;
    word(hugeGlobals, 0x40000000);
    word(hugeGlobals, 5);
    std::vector<uint8_t> hugeFlags;
    word(hugeFlags, 3);
    // Three one-word slots let the reader get as far as the flag count, 1,000,000, which has a
    // single word behind it.
    for (int i = 0; i < 3; ++i) word(hugeFlags, 0x00FFFFFF);
    word(hugeFlags, 1000000);
    word(hugeFlags, 1);
    std::vector<uint8_t> cutValue;
    word(cutValue, 3);
    // Three slots are announced, but the data ends after four words.
    word(cutValue, 0);
    word(cutValue, 0);
    word(cutValue, 5);
    word(cutValue, 5);
    std::vector<uint8_t> negative;
    word(negative, -1);
    for (auto* bytes : {&hugeGlobals, &hugeFlags, &cutValue, &negative}) {
        errors.Reset();
        GrowBuffer buffer(*bytes);
        EXPECT_FALSE(Variable_Global_Deserialise(&buffer));
        // At least one, because a count other than 3 is an error of its own and may be reported
        // before the refusal.
        EXPECT_GE(errors.Exits(), 1);
        EXPECT_NE(errors.LastError().find("Load game failed"), std::string::npos) << errors.LastError();
    }
    // The flag table is untouched by a refused flag count.
    EXPECT_EQ(GlobalFlagTable.count, GLOBAL_FLAG_TABLE_SIZE);
}

TEST_F(GlobalVariablesTest, ScopeChainFindsSetsAndDeletes) {
    ScopedVariableNames = true;
    // Binds the names to slots 0 and 1, the ids 100000 and 100001. The scope functions need the
    // name to match a named property to an id.
    Code_Variable_Add("speed", VARIABLE_SCOPE_SELF, 0);
    Code_Variable_Add("lives", VARIABLE_SCOPE_SELF, 1);
    TKObjectBase* inner = TKObjectBase::Alloc(0, KIND_UNSET, 0);
    inner->properties = new CVariableList();
    TKObjectBase* outer = TKObjectBase::Alloc(3, KIND_UNSET, 1);
    // The chain runs from inner, which has just a list, to outer, which has just slots, so both
    // kinds of storage are searched.
    inner->prototype = outer;
    TKObjectBase* savedHead = ScopeChainHead;
    ScopeChainHead = inner;

    // Nothing holds "speed": it is made on the head, in its list by id.
    RValue three = Number(3);
    Variable_Scope_Set(100000, ARRAY_INDEX_NONE, &three);
    ASSERT_NE(inner->properties->FindById(100000), nullptr);
    // A slot further along the chain is found and written in place.
    RValue_SetNumber(TKObjectBase::GetSlot(outer, 1), 1);
    RValue four = Number(4);
    Variable_Scope_Set(100001, ARRAY_INDEX_NONE, &four);
    EXPECT_DOUBLE_EQ(TKObjectBase::GetSlot(outer, 1)->val, 4);
    EXPECT_TRUE(Variable_Scope_Get(100001, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.val, 4);
    // A named property on the head wins over the slot behind it.
    VariableListNode* named = CVariableList::NewNamedNode("lives");
    RValue_SetNumber(&named->value, 9);
    inner->properties->Add(named);
    EXPECT_TRUE(Variable_Scope_Get(100001, ARRAY_INDEX_NONE, &out));
    EXPECT_DOUBLE_EQ(out.val, 9);

    // Deletion needs flags bit 2.
    EXPECT_FALSE(Variable_Scope_Delete(100001, ARRAY_INDEX_NONE));
    named->value.flags = 2;
    // One call removes one holder, nearest first: the named property goes now, the slot of outer
    // with the next call.
    EXPECT_TRUE(Variable_Scope_Delete(100001, ARRAY_INDEX_NONE));
    EXPECT_EQ(inner->properties->FindByName("lives"), nullptr);
    TKObjectBase::GetSlot(outer, 1)->flags = 2;
    EXPECT_TRUE(Variable_Scope_Delete(100001, ARRAY_INDEX_NONE));
    // A slot cannot be taken out of its store, so deleting it leaves it unset.
    EXPECT_EQ(TKObjectBase::GetSlot(outer, 1)->Kind(), KIND_UNSET);
    EXPECT_TRUE(Variable_Scope_Delete(100001, ARRAY_INDEX_NONE));  // nothing left: still true
    EXPECT_FALSE(Variable_Scope_Get(100001, ARRAY_INDEX_NONE, &out));
    // The failed read still overwrites out, so the 9 read before does not linger.
    EXPECT_EQ(out.Kind(), KIND_UNSET);
    EXPECT_EQ(errors.Exits(), 0);

    ScopeChainHead = savedHead;
    ScopedVariableNames = false;
    TKObjectBase::Free(inner);
    TKObjectBase::Free(outer);
}

}  // namespace

}  // namespace test_variable_access
