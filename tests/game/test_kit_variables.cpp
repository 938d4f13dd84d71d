// The game's variables by slot against the same variables by name: reads and
// writes agree both ways, an unset one reads undefined, and what the name
// built-ins list and answer follows every write, through a copy and a save.
#include <optional>
#include <string>
#include <vector>

#include "common/grow_buffer.h"
#include "instance/builtin_call.h"
#include "kit_game.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/variable_access.h"
#include "runtime/instance/instance.h"

namespace test_kit_variables {

namespace {

using builtincall::Call;
using kit::Value;
using kitgame::GameTest;

constexpr int kProbeBlock = 1;  // obj_probeBlock

kit::Inst In(CInstance* i) { return kit::Inst(i); }

class KitVariables : public GameTest {
protected:
    void TearDown() override {
        for (size_t k = 0; k < made.size(); ++k) {
            CInstance* live = Instance_Find(ids[k]);
            if (live != nullptr && live == made[k] && !live->marked) bi::instance_destroy(ids[k]);
        }
        GameTest::TearDown();
    }
    // A new obj_probeBlock.
    CInstance* Fresh() {
        const int id = bi::instance_create(0, 0, kProbeBlock).int32();
        CInstance* i = Instance_Find(id);
        EXPECT_NE(i, nullptr);
        made.push_back(i);
        ids.push_back(id);
        return i;
    }
    static std::vector<std::string> Names(CInstance* i) {
        RValue r = Call("variable_instance_get_names", nullptr, nullptr, {static_cast<double>(i->id)});
        std::vector<std::string> out;
        const Value names(r);
        RValue_Free(&r);
        const int n = bi::array_length_1d(names).int32();
        for (int k = 0; k < n; ++k) out.push_back(names[k].text());
        return out;
    }
    static bool Exists(CInstance* i, const char* name) {
        return kit::truthy(bi::variable_instance_exists(i->id, name));
    }
    static Value ByName(CInstance* i, const char* name) {
        RValue r = Call("variable_instance_get", nullptr, nullptr, {static_cast<double>(i->id), std::string(name)});
        return Value::Adopt(&r);
    }
    static void SetByName(CInstance* i, const char* name, double value) {
        RValue r = Call("variable_instance_set", nullptr, nullptr, {static_cast<double>(i->id), std::string(name), value});
        RValue_Free(&r);
    }
    std::vector<CInstance*> made;
    std::vector<int> ids;
};

TEST_F(KitVariables, ExistsOnceSetByAnyPath) {
    using namespace kit::var;
    CInstance* i = Fresh();
    In(i)[effectCount] = 3;
    In(i)[effect][2] = "spark";
    (void)In(i)[hitList].get();  // read only, never written
    SetByName(i, "menuWidth", 5);
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"effectCount", true},  // written by slot
        {"effect", true},       // one element written by slot
        {"menuWidth", true},    // written by name
        {"hitList", false},     // only read
        {"menuHeight", false},  // never touched
        {"x", true},            // built-in
        {"not_a_variable_of_the_game", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Exists(i, c.name), c.exists) << c.name;
    EXPECT_EQ(LastError(), "");
}

TEST_F(KitVariables, SlotAndNameAccessAgreeBothWays) {
    using namespace kit::var;
    CInstance* i = Fresh();
    In(i)[effectCount] = 7;
    In(i)[username] = "kit";
    EXPECT_EQ(ByName(i, "effectCount"), Value(7));
    EXPECT_EQ(ByName(i, "username"), Value("kit"));
    SetByName(i, "effectCount", 11);
    SetByName(i, "menuHeight", 4.5);
    EXPECT_EQ(In(i)[effectCount].get(), Value(11));
    EXPECT_EQ(In(i)[menuHeight].get(), Value(4.5));
    // By id through another instance's reference too.
    EXPECT_EQ(kit::of(i->id)[menuHeight].get(), Value(4.5));
    EXPECT_EQ(LastError(), "");
}

TEST_F(KitVariables, AnUnsetSlotReadsUndefinedAndStaysUnlisted) {
    using namespace kit::var;
    CInstance* i = Fresh();
    const std::vector<std::string> before = Names(i);
    EXPECT_TRUE(In(i)[hitList].get().is_undefined());
    EXPECT_TRUE(kit::of(i->id)[menuHeight].get().is_undefined());
    EXPECT_TRUE(ByName(i, "hitList").is_undefined());
    EXPECT_EQ(Names(i), before);
    EXPECT_EQ(LastError(), "");
}

TEST_F(KitVariables, TheListFollowsMixedSlotAndNameWritesInItsOwnOrder) {
    using namespace kit::var;
    // The list goes by bucket (id AND 63), the later write first within one:
    // slots 12 and 76 share bucket 44, 13 and 14 come after it.
    static_assert(kit::slot::effectCount == 12 && kit::slot::effect == 13 && kit::slot::active == 14 &&
                  kit::slot::buttonID == 76);
    CInstance* i = Fresh();
    In(i)[active] = 1;
    In(i)[effect] = 1;
    SetByName(i, "effectCount", 2);
    In(i)[buttonID] = 3;
    (void)In(i)[hitList].get();
    const std::vector<std::string> expected = {"buttonID", "effectCount", "effect", "active"};
    EXPECT_EQ(Names(i), expected);
    // Writing again moves nothing.
    SetByName(i, "buttonID", 4);
    In(i)[effectCount] = 5;
    EXPECT_EQ(Names(i), expected);
    EXPECT_EQ(ByName(i, "buttonID"), Value(4));
    EXPECT_EQ(ByName(i, "effectCount"), Value(5));
}

// Elements of an array variable by slot against the runtime's own access of
// the same variable: the same values read, including outside the array, and
// the same arrays after writes that grow them, in 2-D and through an array
// another value shares.
TEST_F(KitVariables, ArrayElementsBySlotAgreeWithTheRuntimesAccess) {
    using namespace kit::var;
    const int id = VARIABLE_ID_USER_BASE + kit::slot::effect;
    CInstance* byKit = Fresh();
    CInstance* byRuntime = Fresh();
    auto runtimeSet = [&](int index, const Value& v) { Variable_SetValue(byRuntime, id, index, &v.raw()); };
    auto runtimeGet = [&](int index) {
        RValue out;
        RValue_SetUndefined(&out);
        Variable_GetValue(byRuntime, id, index, &out);
        return Value::Adopt(&out);
    };
    In(byKit)[effect](1, 2) = 7;
    runtimeSet(kit::ArrayIndex(1, 2), 7);
    In(byKit)[effect][0] = "text";
    runtimeSet(kit::ArrayIndex(0), "text");
    // Held elsewhere too: each side's later writes go where the runtime puts them.
    const Value heldKit = In(byKit)[effect];
    const Value heldRuntime = runtimeGet(ARRAY_INDEX_NONE);
    In(byKit)[effect](0, 5) = 3;
    runtimeSet(kit::ArrayIndex(0, 5), 3);
    EXPECT_EQ(heldKit.at(0, 5), heldRuntime.at(0, 5));
    // Given another instance's array: a write copies it first, the source keeps its own.
    CInstance* source = Fresh();
    In(source)[effect][0] = 1;
    In(byKit)[hitList] = In(source)[effect];
    Variable_SetValue(byRuntime, VARIABLE_ID_USER_BASE + kit::slot::hitList, ARRAY_INDEX_NONE,
                      &In(source)[effect].get().raw());
    In(byKit)[hitList][0] = 2;
    Variable_SetValue(byRuntime, VARIABLE_ID_USER_BASE + kit::slot::hitList, kit::ArrayIndex(1), &Value(2).raw());
    EXPECT_EQ(In(byKit)[hitList][0].get(), Value(2));
    EXPECT_EQ(In(byRuntime)[hitList][1].get(), Value(2));
    EXPECT_EQ(bi::array_length_1d(In(source)[effect]), Value(1));
    EXPECT_EQ(In(source)[effect][0].get(), Value(1));
    const struct {
        int row, column;
    } reads[] = {{0, 0}, {0, 5}, {1, 2}, {1, 0}, {0, 6}, {3, 0}, {-1, 0}};
    for (const auto& r : reads) {
        const int index = kit::ArrayIndex(r.row, r.column);
        const Value kitValue = In(byKit)[effect](r.row, r.column);
        EXPECT_EQ(kitValue.raw().Kind(), runtimeGet(index).raw().Kind()) << r.row << "," << r.column;
        EXPECT_EQ(kitValue, runtimeGet(index)) << r.row << "," << r.column;
        EXPECT_EQ(heldKit.at(r.row, r.column), heldRuntime.at(r.row, r.column)) << r.row << "," << r.column;
    }
    EXPECT_EQ(bi::array_height_2d(In(byKit)[effect]), bi::array_height_2d(runtimeGet(ARRAY_INDEX_NONE)));
    EXPECT_EQ(bi::array_length_2d(In(byKit)[effect], 0), bi::array_length_2d(runtimeGet(ARRAY_INDEX_NONE), 0));
}

// In-place reads give what the kit reads for every real number, and nothing
// for text, a missing element, or a variable without an array.
TEST_F(KitVariables, InPlaceNumberReadsAgreeWithTheKitsReads) {
    using namespace kit::var;
    CInstance* i = Fresh();
    In(i)[effect](0, 1) = 2.5;
    In(i)[effect](1, 3) = -4;
    In(i)[effect](1, 0) = "text";
    const kit::NumberTable table(In(i), effect);
    const struct {
        int row, column;
        bool number;
    } reads[] = {{0, 1, true}, {1, 3, true}, {0, 0, true},   {1, 0, false},
                 {1, 4, false}, {2, 0, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& r : reads) {
        const std::optional<double> read = table.at(r.row, r.column);
        EXPECT_EQ(read.has_value(), r.number) << r.row << "," << r.column;
        if (read) { EXPECT_EQ(Value(*read), In(i)[effect](r.row, r.column).get()) << r.row << "," << r.column; }
    }
    In(i)[hitList] = 3;
    EXPECT_FALSE(kit::NumberTable(In(i), hitList).at(0, 0).has_value()) << "a number, not an array";
    EXPECT_FALSE(kit::NumberTable(In(i), surf1).at(0, 0).has_value()) << "never written";
}

// Global variables by slot against the runtime's own global access: the kit
// on one slot and the runtime on its twin end with the same cell (kind, flags
// and value) from each starting value, and read back the same.
TEST_F(KitVariables, GlobalsBySlotAgreeWithTheRuntimesAccess) {
    using namespace kit::var;
    const int kitId = VARIABLE_ID_USER_BASE + effectCount.slot;
    const int runtimeId = VARIABLE_ID_USER_BASE + tempAccel.slot;
    auto cell = [](int id) { return TKObjectBase::FindSlot(GlobalObject, id - VARIABLE_ID_USER_BASE); };
    auto set = [](int id, const Value& v) { Variable_SetGlobal(id, ARRAY_INDEX_NONE, &v.raw()); };
    auto runtimeGet = [](int id) { return Value::Filled([&](RValue* out) { Variable_GetGlobal(id, ARRAY_INDEX_NONE, out); }); };
    const struct {
        Value start, written;
        uint32_t flags;
    } cases[] = {{Value(1), Value(2.5), 0u},        {Value(1), Value(-7), 0x15u},
                 {Value(3), Value("text"), 0x2u},   {Value("text"), Value(4), 0x3u},
                 {Value(0.5), Value(0.5), 0x10u}};
    for (const auto& c : cases) {
        set(kitId, c.start);
        set(runtimeId, c.start);
        cell(kitId)->flags = c.flags;
        cell(runtimeId)->flags = c.flags;
        kit::global[effectCount] = c.written;
        set(runtimeId, c.written);
        const RValue* a = cell(kitId);
        const RValue* b = cell(runtimeId);
        EXPECT_EQ(a->kind, b->kind);
        EXPECT_EQ(a->flags, b->flags) << "flags " << c.flags;
        EXPECT_EQ(kit::global[effectCount].get(), runtimeGet(runtimeId));
        EXPECT_EQ(kit::global[effectCount].get(), runtimeGet(kitId));
        const Value read = kit::global[effectCount].get();
        EXPECT_EQ(read.raw().flags, runtimeGet(kitId).raw().flags);
    }
    set(kitId, Value(0));
    set(runtimeId, Value(0));
}

// The same for an instance's own number variables: the kit on one instance and
// the runtime's store on another leave the same cell, flags included.
TEST_F(KitVariables, OwnNumbersBySlotAgreeWithTheRuntimesStore) {
    using namespace kit::var;
    CInstance* byKit = Fresh();
    CInstance* byRuntime = Fresh();
    const int varId = VARIABLE_ID_USER_BASE + effectCount.slot;
    auto cell = [](CInstance* i, int id) { return Variable_ExistingUserCell(Instance_GetVariableStore(i), id); };
    auto set = [&](CInstance* i, const Value& v) { Variable_SetValue(i, varId, ARRAY_INDEX_NONE, &v.raw()); };
    const struct {
        Value start, written;
        uint32_t flags;
    } cases[] = {{Value(1), Value(2.5), 0u}, {Value(1), Value(-7), 0x15u}, {Value(3), Value("text"), 0x2u}};
    for (const auto& c : cases) {
        set(byKit, c.start);
        set(byRuntime, c.start);
        ASSERT_NE(cell(byKit, varId), nullptr);
        cell(byKit, varId)->flags = c.flags;
        cell(byRuntime, varId)->flags = c.flags;
        In(byKit)[effectCount] = c.written;
        set(byRuntime, c.written);
        EXPECT_EQ(cell(byKit, varId)->kind, cell(byRuntime, varId)->kind);
        EXPECT_EQ(cell(byKit, varId)->flags, cell(byRuntime, varId)->flags) << "flags " << c.flags;
        EXPECT_EQ(In(byKit)[effectCount].get(), In(byRuntime)[effectCount].get());
    }
}

TEST_F(KitVariables, ACopyAndASaveCarryTheSlotsAndTheirList) {
    using namespace kit::var;
    CInstance* i = Fresh();
    In(i)[effectCount] = 5;
    In(i)[username] = "kit";
    In(i)[effect][1] = 9;

    RValue r = Call("instance_copy", i, i, {0.0});
    CInstance* copy = Instance_Find(RValue_ToInt32(&r));
    RValue_Free(&r);
    ASSERT_NE(copy, nullptr);
    made.push_back(copy);
    ids.push_back(copy->id);
    EXPECT_EQ(In(copy)[effectCount].get(), Value(5));
    EXPECT_EQ(In(copy)[username].get(), Value("kit"));
    EXPECT_EQ(Names(copy), Names(i));
    EXPECT_TRUE(Exists(copy, "effect"));
    EXPECT_FALSE(Exists(copy, "hitList"));
    // The copy's array is its own once written.
    In(copy)[effect][1] = 10;
    EXPECT_EQ(In(i)[effect].get()[1], Value(9));
    EXPECT_EQ(In(copy)[effect].get()[1], Value(10));

    GrowBuffer saved;
    i->WriteSave(&saved);
    saved.Seek(buffer_seek_start, 0);
    CInstance* back = new CInstance(0.0f, 0.0f, 0, kProbeBlock, false);
    ASSERT_TRUE(back->ReadSave(&saved, false));
    EXPECT_EQ(In(back)[effectCount].get(), Value(5));
    EXPECT_EQ(In(back)[username].get(), Value("kit"));
    EXPECT_EQ(In(back)[effect].get()[1], Value(9));
    EXPECT_TRUE(In(back)[hitList].get().is_undefined());
    In(back)[effectCount] = 6;
    EXPECT_EQ(In(back)[effectCount].get(), Value(6));
    EXPECT_EQ(In(i)[effectCount].get(), Value(5));
    back->object = nullptr;
    delete back;

    // A destroyed instance no longer answers by its id.
    const int id = i->id;
    bi::instance_destroy(id);
    EXPECT_FALSE(kit::truthy(bi::variable_instance_exists(id, "effectCount")));
    EXPECT_EQ(LastError(), "");
}

}  // namespace

}  // namespace test_kit_variables
