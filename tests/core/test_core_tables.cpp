// The tables through which core reaches the folders above it: an installed
// table is the one core calls, in core's order; NULL restores the default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/asset_lookups.h"
#include "runtime/core/code.h"
#include "runtime/core/collector.h"
#include "runtime/core/constants.h"
#include "runtime/core/functions.h"
#include "runtime/core/object_base.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/script_object_services.h"
#include "runtime/core/seams.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"

namespace test_core_tables {

namespace {

// The installed tables hold plain function pointers, which carry no state of their own, so the
// recording functions write to these two globals. The log keeps call order; the kind names the one
// lookup that should succeed, and empty means that none does.
std::vector<std::string> g_calls;
std::string g_hitKind;

// Each instantiation stands for one asset kind and answers 40 + N on a hit, so the result tells
// which entry was asked: "object" is entry 2 and gives 42.
template <int N>
int Lookup(const char*) {
    static const char* const kKinds[] = {"sprite", "sound",    "object", "audio", "background", "path",
                                         "font",   "timeline", "script", "room",  "shader"};
    g_calls.push_back(kKinds[N]);
    return g_hitKind == kKinds[N] ? 40 + N : -1;
}

// The entries are matched to the table by position, so their order has to stay that of kKinds. The
// last one is no lookup; it would leave "os" in the log, and the full list expected below has
// none.
const AssetLookups kRecordingLookups = {
    Lookup<0>, Lookup<1>, Lookup<2>, Lookup<3>, Lookup<4>,  Lookup<5>,
    Lookup<6>, Lookup<7>, Lookup<8>, Lookup<9>, Lookup<10>, [] { g_calls.push_back("os"); },
};

// There is no TearDown. Each test installs its recording table, runs the core function, and puts
// the default back itself by installing null.
class CoreTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_hitKind.clear();
    }
};

TEST_F(CoreTablesTest, AssetLookupsAreTriedInTheirOrderUpToTheFirstHit) {
    const AssetLookups* defaults = AssetLookups_Install(&kRecordingLookups);
    struct Case {
        const char* hit;
        double index;
        size_t calls;
    };
    // A hit ends the search, so the number of calls is the entry's position plus one: "timeline"
    // is entry 7, giving index 47 after 8 calls.
    const Case cases[] = {{"sprite", 40, 1}, {"object", 42, 3}, {"timeline", 47, 8}, {"shader", 50, 11}};
    for (const Case& c : cases) {
        g_calls.clear();
        g_hitKind = c.hit;
        RValue out;
        RValue_SetUnset(&out);
        EXPECT_TRUE(Code_Constant_FindAsset("anything", &out)) << c.hit;
        EXPECT_EQ(out.val, c.index) << c.hit;
        // The last element is read next, which an empty log would not allow, so a wrong count
        // stops the test.
        ASSERT_EQ(g_calls.size(), c.calls) << c.hit;
        EXPECT_EQ(g_calls.back(), c.hit);
    }
    g_calls.clear();
    g_hitKind.clear();
    RValue out;
    RValue_SetUnset(&out);
    // With no hit, all eleven kinds are asked once, and the name is then missed among the
    // constants too, which leaves -1.
    EXPECT_FALSE(Code_Constant_FindAsset("zz_no_asset_or_constant", &out));
    EXPECT_EQ(out.val, -1.0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"sprite", "sound", "object", "audio", "background", "path", "font",
                                                 "timeline", "script", "room", "shader"}));

    // Installing returns the table that was in place. This one call therefore restores the default
    // and shows that the recording table was the active one until now.
    EXPECT_EQ(AssetLookups_Install(nullptr), &kRecordingLookups);
    EXPECT_EQ(AssetLookupTable, defaults);
}

TEST_F(CoreTablesTest, ReleaseModeSelectsTheGridAccessorsThenTheVertexWriters) {
    // Core keeps the pointer and not a copy, as the identical address returned at the end shows,
    // so the table needs storage that lasts while it is installed.
    static const ReleaseModeServices recording = {
        [](uint8_t checked) { g_calls.push_back("grid " + std::to_string(checked)); },
        [](uint8_t checked) { g_calls.push_back("vertex " + std::to_string(checked)); },
    };
    const ReleaseModeServices* defaults = ReleaseModeServices_Install(&recording);
    Runner_SetReleaseMode(0);
    EXPECT_EQ(RunnerCheckedMode, 0);
    Runner_SetReleaseMode(1);
    EXPECT_EQ(RunnerCheckedMode, 1);
    // Each switch reaches the grid accessors before the vertex writers, and both get the same mode
    // value.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"grid 0", "vertex 0", "grid 1", "vertex 1"}));
    EXPECT_EQ(ReleaseModeServices_Install(nullptr), &recording);
    EXPECT_EQ(ReleaseModes, defaults);
}

TEST_F(CoreTablesTest, FunctionFindAsksTheExtensionLookup) {
    // A non-negative answer is an index that Function_Find adds to CALLABLE_EXTENSION_BASE; -1 is
    // a miss, which also overwrites the caller's id with -1.
    static const ExtensionLookup recording = {[](const char* name) {
        g_calls.push_back(name);
        return std::string(name) == "zz_ext_function" ? 5 : -1;
    }};
    const ExtensionLookup* defaults = ExtensionLookup_Install(&recording);
    int id = 0;
    EXPECT_TRUE(Function_Find("zz_ext_function", &id));
    EXPECT_EQ(id, CALLABLE_EXTENSION_BASE + 5);
    EXPECT_FALSE(Function_Find("zz_no_such_function", &id));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"zz_ext_function", "zz_no_such_function"}));
    EXPECT_EQ(ExtensionLookup_Install(nullptr), &recording);
    EXPECT_EQ(Extensions, defaults);
}

TEST_F(CoreTablesTest, AnObjectArgumentIsReadThroughTheScriptObjectConversion) {
    // The table starts as a copy of the one in use and a single entry is replaced, so the other
    // services keep working during the test.
    static ScriptObjectServices recording = *ScriptObjectRuntime;
    recording.toNumber = [](RValue* result, const RValue*) {
        g_calls.push_back("toNumber");
        RValue_SetNumber(result, 7.5);
        return 0;
    };
    const ScriptObjectServices* defaults = ScriptObjectServices_Install(&recording);
    RValue arg;
    // The recording conversion ignores its argument, so a null object pointer with the object kind
    // is enough to reach it.
    arg.obj = nullptr;
    arg.flags = 0;
    arg.kind = KIND_OBJECT;
    EXPECT_EQ(TKGetReal(&arg, 0), 7.5);
    EXPECT_EQ(g_calls, std::vector<std::string>{"toNumber"});
    EXPECT_EQ(ScriptObjectServices_Install(nullptr), &recording);
    EXPECT_EQ(ScriptObjectRuntime, defaults);
}

TEST_F(CoreTablesTest, TheCollectorKeepsWhatTheRootsMarkAndMarksTheRoomBeforeTheContainers) {
    // The doubles record, then mark what the default roots mark as well.
    static const CollectorRoots* defaults = nullptr;
    // The two functions below capture nothing and so cannot reach ordinary locals. The default
    // roots and the kept object are static for that reason, and both are filled in before the
    // collection starts.
    static TKObjectBase* kept = nullptr;
    static const CollectorRoots recording = {
        [](GCMarkArray* marks) {
            g_calls.push_back("room");
            // Marking this object is what separates it from the dropped one; they are created
            // alike.
            TKObjectBase_MarkReachable(kept, marks->marks, marks->count);
            defaults->markRoomInstances(marks);
        },
        [](uint32_t word0, uint32_t word1) {
            g_calls.push_back("ds");
            defaults->markDsContainers(word0, word1);
        },
    };
    const bool savedMode = ScriptObjectMode;
    // The flag is process-wide, so its earlier value is saved and put back at the end.
    ScriptObjectMode = true;
    kept = TKObject_Create(0);
    TKObjectBase* dropped = TKObject_Create(0);
    // The slots are read before the collection because the dropped object may be gone afterwards.
    // The check below compares its address and does not read through it.
    const int keptSlot = kept->tableSlot, droppedSlot = dropped->tableSlot;
    defaults = CollectorRoots_Install(&recording);
    CollectGarbage();
    EXPECT_EQ(CollectorRoots_Install(nullptr), &recording);
    EXPECT_EQ(GCRoots, defaults);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"room", "ds"}));
    EXPECT_EQ(ScriptObjectTable.items[keptSlot], kept);
    EXPECT_NE(ScriptObjectTable.items[droppedSlot], dropped);
    // With the default roots back in place the test still holds this object, so it releases it
    // directly.
    TKObjectBase::Free(kept);
    ScriptObjectMode = savedMode;
}

TEST_F(CoreTablesTest, LocalNamesAreThoseOfTheCodeTheBytecodeMachineRuns) {
    static BytecodeServices running = *BytecodeMachine;
    running.currentCodeName = [] { return static_cast<const char*>("gml_Script_zz_walk"); };
    char codeName[] = "gml_Script_zz_walk";
    char first[] = "zz_step";
    char second[] = "zz_stride";
    char* names[] = {first, second};
    CodeLocalNameRow row = {codeName, 2, names};
    const CodeLocalNameTable savedLocals = CodeLocalNames;
    // The one row points at arrays on this function's stack, so the saved table has to be put back
    // before the test returns.
    CodeLocalNames = {1, &row};
    EXPECT_EQ(Code_Variable_FindAnyId("zz_stride"), -1) << "no code runs";
    const BytecodeServices* defaults = BytecodeServices_Install(&running);
    // The current code name now matches the row, and "zz_stride" is its second name, at index 1,
    // hence the base plus 1.
    EXPECT_EQ(Code_Variable_FindAnyId("zz_stride"), VARIABLE_ID_USER_BASE + 1);
    EXPECT_EQ(Code_Variable_FindAnyId("zz_missing"), -1);
    EXPECT_EQ(BytecodeServices_Install(nullptr), &running);
    EXPECT_EQ(BytecodeMachine, defaults);
    CodeLocalNames = savedLocals;
}

TEST_F(CoreTablesTest, AnInvalidConstantNameIsShownInTheHostsMessageBox) {
    static CoreHostServices host = *CoreHost;
    host.showMessageBox = [](const char* text) { g_calls.push_back(text); };
    const CoreHostServices* defaults = CoreHostServices_Install(&host);
    // The name is trimmed before it is checked and shown: " 9lives " appears without its blanks,
    // and the two blanks after it belong to the message.
    EXPECT_FALSE(Code_Constant_AddExtension(" 9lives ", "1"));
    EXPECT_EQ(g_calls, std::vector<std::string>{"Constant name 9lives  is not valid."});
    EXPECT_EQ(CoreHostServices_Install(nullptr), &host);
    EXPECT_EQ(CoreHost, defaults);
}

}  // namespace

}  // namespace test_core_tables
