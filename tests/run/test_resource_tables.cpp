// The resource-table pattern and the script table: names, run-time names,
// lookups, the SCPT reader, preparation and Script_Run.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_test_support.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/strings.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"
#include "runtime/run/game_load.h"
#include "runtime/core/resource_table.h"
#include "runtime/core/script_table.h"
#include "sample_game.h"

namespace test_resource_tables {

namespace {

// A table item whose static counter shows how often the table called the delete function, and so
// which items it treated as its own.
struct Thing {
    int value;
    static int deleted;
};
int Thing::deleted = 0;
void DeleteThing(Thing* t) {
    ++Thing::deleted;
    delete t;
}

// Loads the test game's archive far enough to fill the script table.
class ScriptTableTest : public RunWorldTest {
protected:
    void SetUp() override {
        RunWorldTest::SetUp();
        bytes = testgame::ArchiveBytes();
        GameLinkRecord record{};
        testgame::LinkEmbedded(&record);
        // The compiled functions are registered before the code and the chunks are loaded.
        // Script_Prepare later accepts a script only if its code index lies within
        // CompiledFunctionCount.
        CompiledFunctionTable = record.compiledFunctions;
        CompiledFunctionCount = record.compiledFunctionCount;
        CodeEntryCount = CompiledFunctionCount;
        // Saved ahead of the first ASSERT, because TearDown also runs after a failed SetUp and
        // puts this value back.
        savedCompiled = CompiledCodeFlag;
        CompiledCodeFlag = true;
        ASSERT_TRUE(Code_Load(bytes.data(), static_cast<uint32_t>(bytes.size())));
        ASSERT_TRUE(Archive_ProcessChunkList(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    void TearDown() override {
        Script_Free();
        Function_Free();
        CompiledCodeFlag = savedCompiled;
        CompiledFunctionTable = nullptr;
        CompiledFunctionCount = 0;
        CodeEntryCount = 0;
        RunWorldTest::TearDown();
    }
    // Kept for the whole test so that the same archive can be read a second time after
    // Script_Free.
    std::vector<uint8_t> bytes;
    bool savedCompiled = false;
};

}  // namespace

TEST(ResourceTable, RunTimeResourcesAreNamedAfterTheirSlot) {
    // The counter is shared by the whole program, so it starts from 0 here for the exact counts
    // below.
    Thing::deleted = 0;
    {
        // The inner scope ends the table's life before the last check of Thing::deleted, so that
        // check also covers the destructor.
        ResourceTable<Thing> table(&DeleteThing);
        ASSERT_TRUE(table.SetLength(3));
        table.Set(0, new Thing{1}, String_Copy("spr_player"));
        // Slot 1 stays empty and slots 0 and 2 share a name, so an ascending and a descending
        // lookup must give different answers.
        table.Set(2, new Thing{2}, String_Copy("spr_player"));
        // Add appends at index 3, the current length, and builds the name from the format and that
        // index.
        EXPECT_EQ(table.Add(new Thing{3}, RESOURCE_NAME_SPRITE), 3);
        EXPECT_STREQ(table.Name(3), "__newsprite3");
        EXPECT_EQ(table.FindByName("spr_player"), 0) << "ascending kinds: the lowest index wins";
        EXPECT_EQ(table.FindByName("spr_player", true), 2) << "descending: the highest";
        EXPECT_EQ(table.FindByName("SPR_PLAYER"), -1) << "byte for byte";
        EXPECT_EQ(table.FindByName(nullptr), -1);

        // Indices below and past the table and the empty slot 1 all behave alike: the name is
        // "<undefined>", Exists is false and Get returns null.
        const struct {
            int index;
            const char* name;
            bool exists;
        } cases[] = {{-1, "<undefined>", false}, {0, "spr_player", true}, {1, "<undefined>", false},
                     {3, "__newsprite3", true}, {4, "<undefined>", false}};
        for (const auto& c : cases) {
            EXPECT_STREQ(table.Name(c.index), c.name) << c.index;
            EXPECT_EQ(table.Exists(c.index), c.exists) << c.index;
            EXPECT_EQ(table.Get(c.index) != nullptr, c.exists) << c.index;
        }

        // A deleted slot stays empty; the next addition takes the slot after the last.
        EXPECT_TRUE(table.Delete(3));
        // Deleting an empty slot reports false and does not call the delete function again, so the
        // counter stays at 1.
        EXPECT_FALSE(table.Delete(3));
        EXPECT_EQ(Thing::deleted, 1);
        EXPECT_STREQ(table.Name(3), "<undefined>");
        EXPECT_EQ(table.Add(new Thing{4}, RESOURCE_NAME_BACKGROUND), 4);
        EXPECT_STREQ(table.Name(4), "__newbackground4");
        EXPECT_EQ(table.Count(), 5);
    }
    // One item went through Delete(3), and the destructor deleted the three still held in slots 0,
    // 2 and 4.
    EXPECT_EQ(Thing::deleted, 4) << "the table deletes what it owns";

    const struct {
        const char* format;
        const char* name;
    } formats[] = {{RESOURCE_NAME_SPRITE, "__newsprite7"},     {RESOURCE_NAME_BACKGROUND, "__newbackground7"},
                   {RESOURCE_NAME_FONT, "__newfont7"},         {RESOURCE_NAME_PATH, "__newpath7"},
                   {RESOURCE_NAME_TIMELINE, "__newtimeline7"}, {RESOURCE_NAME_ROOM, "__newroom7"},
                   {RESOURCE_NAME_OBJECT, "__newobject7"}};
    for (const auto& f : formats) {
        char* name = Resource_NewName(f.format, 7);
        EXPECT_STREQ(name, f.name);
        // Resource_NewName returns a string allocated for the caller, who has to free it.
        MEM_FREE(name);
    }
}

// The name lookup after each change of the table answers as a scan of the
// table as it is then: the lowest slot ascending, the highest descending.
TEST(ResourceTable, LookupsFollowSlotsChangedAfterAQuery) {
    ResourceTable<Thing> table(&DeleteThing);
    ASSERT_TRUE(table.SetLength(3));
    table.Set(1, new Thing{1}, String_Copy("spr_a"));
    // This query comes before any change, so an answer remembered from it would show up as stale
    // in the steps below.
    EXPECT_EQ(table.FindByName("spr_a"), 1);
    // The steps build on each other and must stay in this order. After the deletion, for example,
    // slot 0 holds "spr_b", slot 1 is empty and slot 2 holds "spr_a", so the addition lands in
    // slot 3. When slot 3 then gets the name "spr_b" but no item, even the descending lookup
    // passes over it and answers 0. Shortening the table to 2 drops slot 2, and with it the last
    // "spr_a".
    const struct {
        const char* change;
        std::function<void()> apply;
        const char* name;
        int first, last;
    } steps[] = {
        {"a later slot takes the name", [&] { table.Set(2, new Thing{2}, String_Copy("spr_a")); }, "spr_a", 1, 2},
        {"an earlier slot takes it", [&] { table.Set(0, new Thing{3}, String_Copy("spr_a")); }, "spr_a", 0, 2},
        {"a slot renamed", [&] { table.Set(0, new Thing{4}, String_Copy("spr_b")); }, "spr_a", 1, 2},
        {"the new name", [] {}, "spr_b", 0, 0},
        {"a slot deleted", [&] { table.Delete(1); }, "spr_a", 2, 2},
        {"an added slot", [&] { table.Add(new Thing{5}, RESOURCE_NAME_SPRITE); }, "__newsprite3", 3, 3},
        {"a named slot without an item", [&] { table.Set(3, nullptr, String_Copy("spr_b")); }, "spr_b", 0, 0},
        {"the table shortened", [&] { table.SetLength(2); }, "spr_a", -1, -1},
        {"the table freed", [&] { table.Free(); }, "spr_b", -1, -1},
    };
    for (const auto& step : steps) {
        step.apply();
        EXPECT_EQ(table.FindByName(step.name), step.first) << step.change;
        EXPECT_EQ(table.FindByName(step.name, true), step.last) << step.change;
    }
}

TEST(ResourceTable, FontsGrowInStepsOfFive) {
    ResourceTable<Thing> fonts(&DeleteThing, 5);
    // Seven additions go past the first step of five, yet the indices run on from 4 to 5 and 6
    // without a gap.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(fonts.Add(new Thing{i}, RESOURCE_NAME_FONT), i);
    EXPECT_STREQ(fonts.Name(6), "__newfont6");
    fonts.Free();
    EXPECT_EQ(fonts.Count(), 0);
}

TEST_F(ScriptTableTest, TheScptReaderFillsNamesAndEmptySlots) {
    ASSERT_EQ(Script_Count(), 5);
    EXPECT_STREQ(Script_Name(0), "scr_outer");
    EXPECT_STREQ(Script_Name(1), "<undefined>") << "an offset of 0 leaves the slot empty";
    EXPECT_FALSE(Script_Exists(1));
    EXPECT_STREQ(Script_Name(-1), "<undefined>");
    EXPECT_STREQ(Script_Name(5), "<undefined>");
    EXPECT_EQ(Script_Get(5), nullptr);
    EXPECT_EQ(Script_FindByName("scr_args"), 4) << "scripts: the highest index wins";
    EXPECT_EQ(Script_FindByName("scr_fail"), 2);
    EXPECT_EQ(Script_FindByName("nothing"), -1);
    ASSERT_NE(Script_Get(2), nullptr);
    // The compiled table must therefore hold at least two functions, which the compilation error
    // test below relies on when it cuts the count to 1.
    EXPECT_EQ(Script_Get(2)->codeIndex, 1);
}

TEST_F(ScriptTableTest, LookupsFollowTheTableFreedAndReadAgain) {
    EXPECT_EQ(Script_FindByName("scr_args"), 4);
    // Names found a moment ago must not be found in the freed table. Reading the archive again
    // must then bring them back at the same indices.
    Script_Free();
    EXPECT_EQ(Script_FindByName("scr_args"), -1);
    EXPECT_EQ(Script_FindByName("scr_outer"), -1);
    ASSERT_TRUE(Archive_ProcessChunkList(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(Script_FindByName("scr_args"), 4);
    EXPECT_EQ(Script_FindByName("scr_outer"), 0);
}

TEST_F(ScriptTableTest, ScriptRunConsumesItsArgumentsAndRestoresTheArgumentState) {
    ASSERT_TRUE(Script_Prepare());
    RValue values[2];
    RValue_SetNumber(&values[0], 2.5);
    RValue_AssignString(&values[1], "text");
    ScriptArgs args{2, values};
    RValue result;
    RValue_SetUndefined(&result);
    RValue outer[1];
    RValue_SetNumber(&outer[0], 1);
    // Marker values for an outer call. Script_Run sets its own argument count and array while the
    // script runs, which is why the script sees 2, and puts these back afterwards.
    ArgumentCount = 9;
    ArgumentArray = outer;
    testgame::g_args = {};
    EXPECT_TRUE(Script_Run(testgame::kScriptArgs, nullptr, nullptr, 2, &result, &args));
    EXPECT_EQ(testgame::g_args.calls, 1);
    EXPECT_EQ(testgame::g_args.argc, 2);
    EXPECT_EQ(testgame::g_args.argumentCount, 2);
    EXPECT_DOUBLE_EQ(result.val, 2.5);
    // The values are left undefined, so they hold nothing more for the caller to release.
    EXPECT_EQ(values[0].Kind(), KIND_UNDEFINED);
    EXPECT_EQ(values[1].Kind(), KIND_UNDEFINED) << "the caller's argument values are consumed";
    EXPECT_EQ(ArgumentCount, 9);
    EXPECT_EQ(ArgumentArray, outer);

    // An index out of range or an empty slot runs nothing and keeps the arguments.
    RValue kept[1];
    RValue_SetNumber(&kept[0], 4);
    ScriptArgs keptArgs{1, kept};
    // Slot 1 is empty and 77 lies past the five slots. Both return false, and the argument still
    // belongs to the caller, who finds it as a number.
    EXPECT_FALSE(Script_Run(1, nullptr, nullptr, 1, &result, &keptArgs));
    EXPECT_FALSE(Script_Run(77, nullptr, nullptr, 1, &result, &keptArgs));
    EXPECT_EQ(kept[0].Kind(), KIND_NUMBER);
    EXPECT_EQ(testgame::g_args.calls, 1);
    // With no arguments the argument block may be null.
    EXPECT_TRUE(Script_Run(testgame::kScriptArgsAgain, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_EQ(testgame::g_args.calls, 2);
    // ArgumentArray still points at a local array, so it is cleared before that array goes out of
    // scope.
    ArgumentCount = 0;
    ArgumentArray = nullptr;
}

TEST_F(ScriptTableTest, PreparationRunsTheGlobalInitialisationCodesOnTheGlobalObject) {
    testgame::g_globalInit = {};
    TKObjectBase* global = TKObjectBase::Alloc(1, KIND_UNSET, 1);
    // The global object must be in place before Script_Prepare, which runs the initialisation
    // codes with it as both self and other.
    GlobalObject = global;
    ASSERT_TRUE(Script_Prepare());
    EXPECT_EQ(testgame::g_globalInit.calls, 1);
    EXPECT_EQ(testgame::g_globalInit.self, Script_GlobalSelf());
    EXPECT_EQ(testgame::g_globalInit.other, Script_GlobalSelf());
    EXPECT_EQ(reinterpret_cast<TKObjectBase*>(testgame::g_globalInit.self), global);
    // The global pointer is cleared before the object is freed, so nothing can reach it through
    // GlobalObject afterwards.
    GlobalObject = nullptr;
    TKObjectBase::Free(global);
}

TEST_F(ScriptTableTest, AScriptWhoseCodeIsEmptyRunsNothing) {
    ASSERT_TRUE(Script_Prepare());
    CScript* script = Script_Get(testgame::kScriptArgs);
    ASSERT_NE(script, nullptr);
    // The script gets a code object whose buffer has size 0. Unlike an empty slot, for which
    // Script_Run returns false, this counts as a successful run that does nothing, so the result
    // keeps its 17.
    script->code = new CCode(-1);
    script->code->code = new VMBuffer;
    script->code->code->size = 0;
    RValue result;
    RValue_SetNumber(&result, 17);
    testgame::g_args = {};
    EXPECT_TRUE(Script_Run(testgame::kScriptArgs, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_EQ(testgame::g_args.calls, 0);
    EXPECT_DOUBLE_EQ(result.val, 17.0) << "the result stays as the caller set it";
}

TEST_F(ScriptTableTest, AScriptThatCannotBePreparedIsAFatalCompilationError) {
    // Only index 0 is valid now, so preparation stops with an error that names the script.
    CompiledFunctionCount = 1;  // scr_fail's code index 1 is no longer in the compiled table
    EXPECT_FALSE(Script_Prepare());
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_EQ(std::string(Error_LastText()), "COMPILATION ERROR in Script: scr_fail\n");
    EXPECT_TRUE(FatalErrorShown);
}

}  // namespace test_resource_tables
