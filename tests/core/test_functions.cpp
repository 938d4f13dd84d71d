// Built-in function table: registration, growth, lookup, replacement and the call by index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/net/extension.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"
#include "runtime/run/run_seams.h"
#include "runtime/core/script_table.h"

namespace test_functions {

namespace {

// Leaves the result untouched, so a test can see what the call itself put there. Together with
// F_Other it also gives two different addresses for telling rows apart.
void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_Other(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetNumber(&result, 2.0); }

// What the last call of F_Record saw.
struct Seen {
    FunctionEntry* current = nullptr;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    // Starts at -1 so that a call with no arguments, which stores 0, differs from no call at all.
    int argc = -1;
    std::vector<RValue> args;
    uint32_t resultKindOnEntry = 0;
    std::string firstText;
};
// A builtin's signature has no room for test data, so what it saw goes through this global, which
// SetUp resets.
Seen g_seen;

// The result's kind is read before the result is set, because the point is what the caller handed
// in. The first argument's text is copied during the call, since the arguments are borrowed and
// may not outlast it.
void F_Record(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    g_seen.current = CurrentFunction;
    g_seen.self = self;
    g_seen.other = other;
    g_seen.argc = argc;
    g_seen.args.assign(args, args + argc);
    g_seen.resultKindOnEntry = result.Kind();
    const char* text = argc > 0 ? RValue_GetCString(&args[0]) : nullptr;
    g_seen.firstText = text != nullptr ? text : "";
    RValue_SetNumber(&result, argc);
}

// Passes the inner row's index to F_Outer, which has no parameter for it. The two pointers below
// bring back which function was current inside the nested call and after it.
int g_innerIndex = -1;
FunctionEntry* g_currentAfterInner = nullptr;
FunctionEntry* g_currentInInner = nullptr;

void F_Inner(RValue& result, CInstance*, CInstance*, int, RValue*) {
    g_currentInInner = CurrentFunction;
    RValue_SetNumber(&result, 7.0);
}

// Calls another builtin through the table from within a builtin, then notes the current function
// once that call has returned. The inner result is a plain number, so copying it over involves no
// reference count.
void F_Outer(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
    RValue inner;
    RValue_SetUndefined(&inner);
    CallBuiltinByIndex(self, other, &inner, 0, g_innerIndex, nullptr);
    g_currentAfterInner = CurrentFunction;
    result = inner;
}

int g_exitCount = 0;
// Installed as the exit hook, so that a requested exit is counted.
void CountExit(int) { ++g_exitCount; }
void DropConsoleText(const TConsole*, const char*, void*) {}

// The returned value owns one reference to a new string, and the test that asked for it has to
// free it.
RValue Str(const char* s) {
    RValue v;
    RValue_SetUndefined(&v);
    RValue_SetNewString(&v, s);
    v.flags = 0;
    return v;
}

// Each test starts from an empty table and empty script and extension tables,
// and puts the process-wide state back afterwards.
class FunctionTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTable = FunctionTable;
        savedCount = FunctionTableCount;
        savedCapacity = FunctionTableCapacity;
        savedCompiled = CompiledCodeFlag;
        savedCurrent = CurrentFunction;
        // The pointer is dropped, not freed, because savedTable still holds the process's own
        // table. With a null pointer and zero capacity the first registration has to allocate.
        FunctionTable = nullptr;
        FunctionTableCount = 0;
        FunctionTableCapacity = 0;
        CurrentFunction = nullptr;
        savedScripts = {ScriptTableCount, ScriptTableItems, ScriptTableNames};
        // A count of zero is enough to make the script table look empty; its two arrays stay in
        // place unless a test swaps them.
        ScriptTableCount = 0;
        savedExtensions = ExtensionPackageList;
        ExtensionPackageList = {0, nullptr};
        g_seen = Seen();
    }
    void TearDown() override {
        // This has to come before the saved pointer is put back: it frees the table the test
        // built. The other way round it would free the process's own.
        Function_Free();
        FunctionTable = savedTable;
        FunctionTableCount = savedCount;
        FunctionTableCapacity = savedCapacity;
        CompiledCodeFlag = savedCompiled;
        CurrentFunction = savedCurrent;
        // A test may have pointed the script and extension tables at its own stack arrays, so
        // these pointers are replaced without being freed.
        ScriptTableCount = savedScripts.count;
        ScriptTableItems = savedScripts.items;
        ScriptTableNames = savedScripts.names;
        ExtensionPackageList = savedExtensions;
    }

    // The id starts at a value no test expects, so an output left unwritten shows up. The check
    // ties the two answers together: true goes with an id, false goes with -1.
    static int Find(const char* name) {
        int id = 12345;
        bool found = Function_Find(name, &id);
        EXPECT_EQ(found, id != -1) << (name != nullptr ? name : "(null)");
        return id;
    }

    FunctionEntry* savedTable = nullptr;
    int savedCount = 0;
    int savedCapacity = 0;
    bool savedCompiled = false;
    FunctionEntry* savedCurrent = nullptr;
    struct {
        int count;
        CScript** items;
        char** names;
    } savedScripts{};
    ExtensionPackageListType savedExtensions{};
};

TEST_F(FunctionTableTest, AddCopiesTheRowAndFindReturnsFirstOfDuplicates) {
    char name[16] = "draw_thing";
    Function_Add(name, F_Nothing, 3);
    std::strcpy(name, "changed");  // the row keeps its own copy
    Function_Add("any_args", F_Other, -1);
    Function_Add("draw_thing", F_Other, 1);

    ASSERT_EQ(FunctionTableCount, 3);
    // The first registration makes room for 500 rows at once, although three are used here.
    EXPECT_EQ(FunctionTableCapacity, 500);
    EXPECT_STREQ(FunctionTable[0].name, "draw_thing");
    EXPECT_EQ(FunctionTable[0].fn, F_Nothing);
    EXPECT_EQ(FunctionTable[0].argCount, 3);
    EXPECT_EQ(FunctionTable[0].spare, -1);
    EXPECT_EQ(FunctionTable[1].argCount, -1);
    EXPECT_EQ(FunctionTable[2].spare, -1);

    // Both rows named "draw_thing" stay in the table, as the count of 3 shows, and the search
    // gives the first, row 0 and not row 2.
    EXPECT_EQ(Find("draw_thing"), 0);
    EXPECT_EQ(Find("any_args"), 1);
    EXPECT_EQ(Find("Draw_thing"), -1);  // case-sensitive
    EXPECT_EQ(Find("draw_thin"), -1);
    EXPECT_EQ(Find(""), -1);
    EXPECT_EQ(Find(nullptr), -1);
}

TEST_F(FunctionTableTest, LongNameIsCutToSixtyThreeBytes) {
    std::string longName(80, 'x');
    Function_Add(longName.c_str(), F_Nothing, 0);
    // The 80 characters are cut to 63 plus a terminator. The lookup below then uses the cut form
    // of the name.
    EXPECT_EQ(std::strlen(FunctionTable[0].name), 63u);
    EXPECT_EQ(Find(std::string(63, 'x').c_str()), 0);
}

TEST_F(FunctionTableTest, The501stRegistrationGrowsTo1000RowsKeepingIndexes) {
    // Rows 0 to 499 fill the table exactly. Each row's argument count equals its index, so a row
    // moved or lost while growing would be noticed.
    for (int i = 0; i < 500; ++i) Function_Add(("fn_" + std::to_string(i)).c_str(), i % 2 ? F_Other : F_Nothing, i);
    EXPECT_EQ(FunctionTableCapacity, 500);
    // The table is full, so this row makes it grow; the capacity goes from 500 to 1000.
    Function_Add("fn_500", F_Record, 2);
    EXPECT_EQ(FunctionTableCount, 501);
    EXPECT_EQ(FunctionTableCapacity, 1000);
    for (int i = 0; i < 501; ++i) {
        std::string name = "fn_" + std::to_string(i);
        ASSERT_EQ(Find(name.c_str()), i);
        EXPECT_EQ(FunctionTable[i].argCount, i == 500 ? 2 : i);
    }
    // Odd rows were given F_Other, so the last row before the growth shows that function pointers
    // were carried over as well.
    EXPECT_EQ(FunctionTable[499].fn, F_Other);
    // TearDown calls Function_Free a second time, so freeing an empty table has to work.
    Function_Free();
    EXPECT_EQ(FunctionTable, nullptr);
    EXPECT_EQ(FunctionTableCount, 0);
    EXPECT_EQ(FunctionTableCapacity, 0);
}

TEST_F(FunctionTableTest, ScriptExecuteIsABuiltinOnlyInCompiledGames) {
    // Takes row 0, so that script_execute is row 1 and its index cannot be mistaken for a zero
    // default.
    Function_Add("abs", F_Nothing, 1);
    Function_Add("script_execute", F_Nothing, -1);
    CompiledCodeFlag = true;
    EXPECT_EQ(Find("script_execute"), 1);
    CompiledCodeFlag = false;
    // The row is still in the table, yet without compiled code the name gives the special id
    // instead of row 1.
    EXPECT_EQ(Find("script_execute"), CALLABLE_SCRIPT_EXECUTE);
    EXPECT_EQ(Find("script_execut"), -1);
}

TEST_F(FunctionTableTest, ScriptsShadowExtensionsWhichShadowBuiltins) {
    Function_Add("shared_name", F_Nothing, 0);
    Function_Add("ext_only", F_Nothing, 0);

    // Scripts: slot 1 is empty; two scripts share a name and the higher index wins.
    int dummy[3];
    CScript* items[4] = {reinterpret_cast<CScript*>(&dummy[0]), nullptr, reinterpret_cast<CScript*>(&dummy[1]),
                         reinterpret_cast<CScript*>(&dummy[2])};
    char n0[] = "scr_a", n1[] = "scr_empty", n2[] = "shared_name", n3[] = "shared_name";
    char* names[4] = {n0, n1, n2, n3};
    // The three script variables describe one table and are set together. They refer to arrays on
    // this stack frame, which TearDown exchanges for the saved ones.
    ScriptTableCount = 4;
    ScriptTableItems = items;
    ScriptTableNames = names;

    // Extensions: the first package's function has a negative id, so the walk
    // goes on to the second package.
    char extName[] = "ext_only";
    CExtensionFunction negative, positive;
    negative.name = extName;
    negative.id = -1;
    positive.name = extName;
    positive.id = 3;
    CExtensionFunction* fns1[1] = {&negative};
    CExtensionFunction* fns2[1] = {&positive};
    CExtensionFile file1, file2;
    file1.functions = fns1;
    file1.functionCount = 1;
    file2.functions = fns2;
    file2.functionCount = 1;
    CExtensionFile* files1[1] = {&file1};
    CExtensionFile* files2[1] = {&file2};
    CExtensionPackage p1, p2;
    p1.files = files1;
    p1.fileCount = 1;
    p2.files = files2;
    p2.fileCount = 1;
    // The empty slot between the two packages has to be stepped over; otherwise the second package
    // would not be reached.
    CExtensionPackage* packages[3] = {&p1, nullptr, &p2};
    ExtensionPackageList = {3, packages};

    EXPECT_EQ(Find("scr_a"), CALLABLE_SCRIPT_BASE + 0);
    // The name exists as builtin row 0 and as scripts 2 and 3; script 3 wins.
    EXPECT_EQ(Find("shared_name"), CALLABLE_SCRIPT_BASE + 3);
    // The slot has a name but no script, so it does not count as a match.
    EXPECT_EQ(Find("scr_empty"), -1);
    // The builtin of the same name is row 1, but the extension's id 3 is found first and is added
    // to the extension base.
    EXPECT_EQ(Find("ext_only"), CALLABLE_EXTENSION_BASE + 3);

    FunctionRef refs[] = {{"ext_only", 0}, {"nope", 0}, {"scr_a", 0}, {nullptr, 0}};
    // Resolving follows the same order of scripts, extensions and builtins as a single lookup, and
    // the row with the null name ends the list.
    Function_ResolveRefs(refs);
    EXPECT_EQ(refs[0].index, CALLABLE_EXTENSION_BASE + 3);
    EXPECT_EQ(refs[1].index, -1);
    EXPECT_EQ(refs[2].index, CALLABLE_SCRIPT_BASE);
}

TEST_F(FunctionTableTest, ResolveRefsFillsRowIndexes) {
    Function_Add("a", F_Nothing, 0);
    Function_Add("b", F_Nothing, 0);
    FunctionRef refs[] = {{"b", 99}, {"a", 99}, {"missing", 99}, {nullptr, 99}};
    Function_ResolveRefs(refs);
    EXPECT_EQ(refs[0].index, 1);
    EXPECT_EQ(refs[1].index, 0);
    // A name that is not found overwrites the old 99 with -1, so no earlier index is left in the
    // row.
    EXPECT_EQ(refs[2].index, -1);
    EXPECT_EQ(refs[3].index, 99);  // the terminator is left alone
}

TEST_F(FunctionTableTest, GetInfoReadsValidRowsAndLeavesOutputsOtherwise) {
    Function_Add("one", F_Nothing, 1);
    Function_Add("two", F_Other, -1);
    const char* name = "untouched";
    BuiltinFunction fn = F_Record;
    int count = 42;
    Function_GetInfo(1, &name, &fn, &count);
    // The pointer itself is compared, not the text: the caller gets the row's own name storage and
    // must not free it or keep it past the table.
    EXPECT_EQ(name, FunctionTable[1].name);
    EXPECT_EQ(fn, F_Other);
    EXPECT_EQ(count, -1);

    // With two rows, 2 is the first index past the end, -1 lies before the start, and 1000 is
    // beyond even the 500 allocated rows. The outputs are reset on each pass so that one bad index
    // cannot hide behind another.
    for (int bad : {-1, 2, 1000}) {
        name = "untouched";
        fn = F_Record;
        count = 42;
        Function_GetInfo(bad, &name, &fn, &count);
        EXPECT_STREQ(name, "untouched");
        EXPECT_EQ(fn, F_Record);
        EXPECT_EQ(count, 42);
    }
}

TEST_F(FunctionTableTest, ReplaceSwapsOnlyTheFirstRowsFunction) {
    Function_Add("x", F_Nothing, 0);
    Function_Add("ds_grid_set", F_Nothing, 4);
    Function_Add("ds_grid_set", F_Nothing, 4);
    // The function pointer of row 1 changes while its name, argument count and index stay, so ids
    // resolved earlier remain valid. Row 2 with the same name keeps its old function.
    Function_Replace("ds_grid_set", F_Other);
    EXPECT_EQ(FunctionTable[1].fn, F_Other);
    EXPECT_EQ(FunctionTable[1].argCount, 4);
    EXPECT_STREQ(FunctionTable[1].name, "ds_grid_set");
    EXPECT_EQ(FunctionTable[2].fn, F_Nothing);
    EXPECT_EQ(Find("ds_grid_set"), 1);

    // Wrong case, an unknown name and null match no row and change nothing; F_Record is used
    // nowhere else in this test, so the loop can look for it.
    Function_Replace("DS_GRID_SET", F_Record);
    Function_Replace("unknown", F_Record);
    Function_Replace(nullptr, F_Record);
    for (int i = 0; i < FunctionTableCount; ++i) EXPECT_NE(FunctionTable[i].fn, F_Record);
}

TEST_F(FunctionTableTest, TheRowsFlagByteIsStoredAndSurvivesReplace) {
    // Without a fourth argument the flag is 0, the same as the 0 given explicitly to "other"
    // below.
    Function_Add("plain", F_Nothing, 0);
    Function_Add("flagged", F_Nothing, 2, 1);
    Function_Add("other", F_Nothing, 1, 0);
    EXPECT_EQ(FunctionTable[0].flag, 0);
    EXPECT_EQ(FunctionTable[1].flag, 1);
    EXPECT_EQ(FunctionTable[2].flag, 0);
    EXPECT_EQ(FunctionTable[1].spare, -1);
    Function_Replace("flagged", F_Other);
    EXPECT_EQ(FunctionTable[1].flag, 1);
    EXPECT_EQ(FunctionTable[1].argCount, 2);
}

TEST_F(FunctionTableTest, FamiliesRegisterTheFlagsTheirRowsGive) {
    // The flags listed here are those for an archive without layers, so the test ends at once if
    // that switch is on.
    ASSERT_FALSE(ArchiveHasLayers);
    Function_Game_Init();
    Function_Data_Structures_Init();
    InitD3DFunctions();
    const struct {
        const char* name;
        int flag;
    } rows[] = {
        {"mp_linear_path", 1}, {"mp_linear_path_object", 0}, {"mp_potential_path", 1}, {"mp_potential_step", 0},
        {"mp_grid_create", 1}, {"mp_grid_to_ds_grid", 1},     {"transition_define", 1}, {"transition_exists", 1},
        {"point_in_circle", 1}, {"rectangle_in_triangle", 1}, {"instance_destroy", 0},  {"sleep", 0},
        {"ds_set_precision", 1}, {"ds_map_secure_save", 1},   {"ds_grid_get", 1},       {"ds_priority_create", 1},
        {"d3d_start", 1},        {"d3d_transform_stack_push", 1}, {"draw_enable_alphablend", 0},
        {"Vumo_EnableAlphaBlend", 0}, {"matrix_build", 1},    {"frustum_test_sphere", 1}, {"draw_flush", 0},
        {"draw_texture_flush", 0},
    };
    for (const auto& row : rows) {
        const int index = Find(row.name);
        // A miss gives -1, and the next line would then read in front of the table, so the test
        // stops here instead.
        ASSERT_GE(index, 0) << row.name;
        EXPECT_EQ(FunctionTable[index].flag, row.flag) << row.name;
    }
}

TEST_F(FunctionTableTest, CallReleasesOldResultAndBuiltinThatSetsNothingGivesUndefined) {
    Function_Add("nothing", F_Nothing, 0);
    RValue keeper = Str("held");
    RValue result;
    RValue_SetUndefined(&result);
    // keeper and result now share one string record with a count of 2. keeper's reference holds
    // the record alive, so its count can still be read after the call.
    RValue_Assign(&result, &keeper);
    RefString* record = keeper.str;
    ASSERT_EQ(record->refCount, 2);

    // The old result's reference is released, taking the count from 2 to 1. F_Nothing stores no
    // value, so the undefined result with zero flags and zero payload comes from the call itself.
    RValue* returned = CallBuiltinByIndex(nullptr, nullptr, &result, 0, 0, nullptr);
    EXPECT_EQ(returned, &result);
    EXPECT_EQ(result.kind, static_cast<uint32_t>(KIND_UNDEFINED));
    EXPECT_EQ(result.flags, 0u);
    EXPECT_EQ(result.v64, 0);
    EXPECT_EQ(record->refCount, 1);
    RValue_Free(&keeper);
}

TEST_F(FunctionTableTest, CallReleasesAnArrayResultItOwned) {
    Function_Add("nothing", F_Nothing, 0);
    RValue result;
    RValue_SetUndefined(&result);
    RValue one;
    RValue_SetNumber(&one, 1.0);
    // A first element stored at index 0 turns the undefined value into an array.
    RValue_SetElement(&result, &one, 0);  // result now owns a new one-element array
    ASSERT_EQ(result.Kind(), static_cast<uint32_t>(KIND_ARRAY));
    CallBuiltinByIndex(nullptr, nullptr, &result, 0, 0, nullptr);
    EXPECT_EQ(result.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));  // the sanitizer build checks the array was freed
}

TEST_F(FunctionTableTest, CallPassesBorrowedCopiesAndTakesNoReferences) {
    // Occupies row 0, so that the function under test is called through index 1 and the index is
    // seen to be used.
    Function_Add("pad", F_Nothing, 0);
    Function_Add("record", F_Record, -1);
    // The same checks run for no arguments, for a few, for the neighbouring counts 8 and 9, and
    // for 20.
    for (int argc : {0, 2, 8, 9, 20}) {
        std::vector<RValue> values(argc);
        std::vector<RValue*> pointers(argc);
        for (int i = 0; i < argc; ++i) {
            // The first argument alone is a string, because F_Record reads text from that one and
            // the test watches its reference count.
            if (i == 0) {
                values[i] = Str("first");
            } else {
                RValue_SetNumber(&values[i], i * 10.0);
                values[i].flags = 0x40u + i;  // flags travel with the copy
            }
            pointers[i] = &values[i];
        }
        int32_t refsBefore = argc > 0 ? values[0].str->refCount : 0;
        RValue result;
        // Starts as a number, so the undefined kind seen on entry shows that the call cleared it
        // before the builtin ran.
        RValue_SetNumber(&result, -5.0);
        // These two integers supply distinct addresses for the instances; F_Record stores the
        // pointers without using them.
        int self = 0, other = 0;
        // The caller passes an array of pointers, while the builtin receives one contiguous array
        // of values; the call builds the second from the first.
        CallBuiltinByIndex(reinterpret_cast<CInstance*>(&self), reinterpret_cast<CInstance*>(&other), &result, argc, 1,
                           pointers.data());
        EXPECT_EQ(g_seen.argc, argc);
        EXPECT_EQ(g_seen.current, &FunctionTable[1]);
        EXPECT_EQ(g_seen.self, reinterpret_cast<CInstance*>(&self));
        EXPECT_EQ(g_seen.other, reinterpret_cast<CInstance*>(&other));
        EXPECT_EQ(g_seen.resultKindOnEntry, static_cast<uint32_t>(KIND_UNDEFINED));
        EXPECT_EQ(result.val, argc);
        // Back to the null that SetUp stored; no function is current once the call has returned.
        EXPECT_EQ(CurrentFunction, nullptr);
        ASSERT_EQ(g_seen.args.size(), static_cast<size_t>(argc));
        // Comparing bytes covers value, kind and flags together. For the string it also shows that
        // the copy points at the same record and not at a duplicate of the text.
        for (int i = 0; i < argc; ++i) EXPECT_EQ(std::memcmp(&g_seen.args[i], &values[i], sizeof(RValue)), 0) << i;
        if (argc > 0) {
            EXPECT_EQ(g_seen.firstText, "first");
            // The copies took no reference, or gave back what they took; either way the caller
            // still owns what it owned before and frees it itself.
            EXPECT_EQ(values[0].str->refCount, refsBefore);
            RValue_Free(&values[0]);
        }
    }
}

TEST_F(FunctionTableTest, ResultPassedAlsoAsArgumentStaysReadableDuringTheCall) {
    Function_Add("record", F_Record, -1);
    RValue keeper = Str("shared text");
    RValue result;
    RValue_SetUndefined(&result);
    RValue_Assign(&result, &keeper);
    RefString* record = keeper.str;
    // The result doubles as argument 0. The arguments therefore have to be copied before the
    // result is cleared, or the builtin would see an undefined value instead of the text.
    RValue* args[1] = {&result};
    CallBuiltinByIndex(nullptr, nullptr, &result, 1, 0, args);
    EXPECT_EQ(g_seen.firstText, "shared text");
    // The result was already undefined when the builtin started, although argument 0 still held
    // the string.
    EXPECT_EQ(g_seen.resultKindOnEntry, static_cast<uint32_t>(KIND_UNDEFINED));
    EXPECT_EQ(result.val, 1.0);
    EXPECT_EQ(record->refCount, 1);  // the result's reference was dropped after the call
    RValue_Free(&keeper);
}

TEST_F(FunctionTableTest, NestedCallRestoresTheOuterCurrentFunction) {
    Function_Add("outer", F_Outer, 0);
    Function_Add("inner", F_Inner, 0);
    // "inner" is registered second and so is row 1; F_Outer calls it by this index.
    g_innerIndex = 1;
    FunctionEntry sentinel{};
    // A current function that is not null tells restoring the previous value from simply setting
    // null after a call.
    CurrentFunction = &sentinel;
    RValue result;
    RValue_SetUndefined(&result);
    CallBuiltinByIndex(nullptr, nullptr, &result, 0, 0, nullptr);
    EXPECT_EQ(g_currentInInner, &FunctionTable[1]);
    // Once the inner call has returned, the outer row is current again for the rest of F_Outer.
    EXPECT_EQ(g_currentAfterInner, &FunctionTable[0]);
    EXPECT_EQ(CurrentFunction, &sentinel);
    EXPECT_EQ(result.val, 7.0);
}

// Adds an exit hook, a console capture and the saved checked mode to the table fixture. The base
// SetUp runs first and the base TearDown last, so the extra state is undone while the test's own
// table is still in place.
class ReleaseModeTest : public FunctionTableTest {
protected:
    void SetUp() override {
        FunctionTableTest::SetUp();
        previousHook = Runtime_SetExitHook(CountExit);
        TConsole_SetCapture(DropConsoleText, nullptr);
        savedMode = RunnerCheckedMode;
    }
    void TearDown() override {
        TConsole_SetCapture(nullptr, nullptr);
        RunnerCheckedMode = savedMode;
        Error_ResetState();
        Runtime_SetExitHook(previousHook);
        FunctionTableTest::TearDown();
    }
    // Calls row 0 with one argument, so the test has to register the function under test first.
    // The error state and the exit count start fresh on each call, the result must stay undefined,
    // and the mode afterwards is returned.
    uint8_t Call(RValue arg) {
        Error_ResetState();
        g_exitCount = 0;
        RValue result;
        RValue_SetUndefined(&result);
        RValue* args[1] = {&arg};
        CallBuiltinByIndex(nullptr, nullptr, &result, 1, 0, args);
        EXPECT_EQ(result.Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
        return RunnerCheckedMode;
    }
    ExitHook previousHook = nullptr;
    uint8_t savedMode = 1;
};

TEST_F(ReleaseModeTest, ThresholdIsOneHalfAndTheGridAccessorsFollow) {
    Function_Add("zdl_release_mode", F_ZdlReleaseMode, 1);
    DsFunctions_AddGrid();
    // Looks the row up again on each use because switching the mode replaces the function pointer
    // inside the row. A name that is missing is reported and gives null.
    const auto fnOf = [](const char* name) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        return id >= 0 ? FunctionTable[id].fn : nullptr;
    };
    // These pointers are taken before the first switch and serve as the checked versions in the
    // comparisons below.
    const BuiltinFunction checkedSet = fnOf("ds_grid_set");
    const BuiltinFunction checkedGet = fnOf("ds_grid_get");
    const BuiltinFunction setPre = fnOf("ds_grid_set_pre");
    RValue v;
    // From 0.5 upwards the checks go off, below it they go on: 0.5 gives 0, 0.49 gives 1, and a
    // negative number counts as low. The third case follows two with checks off, so it also shows
    // that the original accessors come back.
    const struct { double arg; uint8_t checked; } cases[] = {{1.0, 0}, {0.5, 0}, {0.49, 1}, {0.0, 1}, {-3.0, 1}};
    for (const auto& c : cases) {
        RValue_SetNumber(&v, c.arg);
        EXPECT_EQ(Call(v), c.checked) << c.arg;
        EXPECT_EQ(g_exitCount, 0) << c.arg;
        // Both sides are truth values: the row must hold the original function exactly when the
        // mode is checked, and a different one otherwise.
        EXPECT_EQ(fnOf("ds_grid_set") == checkedSet, c.checked == 1) << c.arg;
        EXPECT_EQ(fnOf("ds_grid_get") == checkedGet, c.checked == 1) << c.arg;
        EXPECT_EQ(fnOf("ds_grid_set_pre"), setPre) << "never swapped";
    }
}

}  // namespace

}  // namespace test_functions
