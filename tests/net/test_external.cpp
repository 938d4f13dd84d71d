/*
 * Runs the external function table and the extension packages against a real plugin library,
 * copied into a fresh game directory that belongs to this process. The fixture points the runner
 * at that directory and swaps the exit hook; a test then defines functions, gets back ids and
 * calls them through helpers that free the values they handle. The extension tests put a layer on
 * top: a package list, read from an image in memory or set up by hand, is prepared, which binds
 * its functions to ids of the same table. The tables, the event queue and the flags are global, so
 * teardown clears them between tests.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "net_support.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/functions.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/random.h"
#include "runtime/data/async_requests.h"
#include "runtime/net/dll.h"
#include "runtime/net/extension.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/run/runner.h"

namespace test_external {

namespace {

// Does nothing, so when the runtime exits through the hook, control comes back to the test and it
// can check the result.
void DropExit(int) {}

class ExternalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directories. A leftover from an earlier process with the same id is removed before the
        // new tree is made.
        root = std::filesystem::temp_directory_path() / ("zindral_ext_" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "game");
        std::filesystem::create_directories(root / "save");
        std::filesystem::copy_file(NET_PLUGIN_PATH, root / "game" / "net_plugin.so");
        Runner_SetGameDirectory((root / "game/").string().c_str());
        Runner_SetSavePrePend((root / "save/").string().c_str());
        previousHook = Runtime_SetExitHook(&DropExit);
        Error_ResetState();
        SkipExternalCalls = false;
    }
    void TearDown() override {
        // Runs after a failed ASSERT as well, since that leaves only the test body. Tests can
        // therefore return with ids defined, events queued or the skip flag set.
        Extension_Clear();
        DLL_ClearTable();
        Async_ClearQueue();
        SkipExternalCalls = false;
        Runtime_SetExitHook(previousHook);
        Error_ResetState();
        Runner_SetGameDirectory(nullptr);
        Runner_SetSavePrePend(nullptr);
        std::filesystem::remove_all(root);
    }
    // Builds the parameter list from kinds, where 0 is a number and 1 a text, so the declared
    // count can't differ from the list. Returns the new id, or -1 when the definition fails.
    static int Define(const char* function, std::vector<int> kinds, int resultIsString) {
        return DLL_Define("net_plugin.so", function, 0, static_cast<int>(kinds.size()), kinds.data(), resultIsString);
    }
    static RValue Real(double v) {
        RValue r;
        RValue_SetNumber(&r, v);
        return r;
    }
    static RValue Text(const char* t) {
        RValue r;
        RValue_SetUndefined(&r);
        RValue_AssignString(&r, t);
        return r;
    }
    // Takes over the arguments and frees them once the call is done. The result belongs to the
    // caller, which has to free it, as CallReal and CallText do.
    static RValue Call(int id, std::vector<RValue> args) {
        RValue result;
        RValue_SetUndefined(&result);
        DLL_Call(id, static_cast<int>(args.size()), args.data(), &result);
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    // The kind check also covers calls that are refused: they have to give the number 0, not leave
    // the result undefined.
    static double CallReal(int id, std::vector<RValue> args) {
        RValue r = Call(id, std::move(args));
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_NUMBER));
        const double v = r.val;
        RValue_Free(&r);
        return v;
    }
    static std::string CallText(int id, std::vector<RValue> args) {
        RValue r = Call(id, std::move(args));
        const char* t = r.Kind() == KIND_STRING ? RValue_GetCString(&r) : nullptr;
        std::string out = t != nullptr ? t : "<none>";
        RValue_Free(&r);
        return out;
    }

    std::filesystem::path root;
    ExitHook previousHook = nullptr;
};

TEST_F(ExternalTest, ArgumentsAndResultsCrossInOrder) {
    const int add = Define("add2", {0, 0}, 0);
    const int greet = Define("greet", {1}, 1);
    const int nothing = Define("nothing", {}, 1);
    const int mix = Define("mix", {0, 1, 0, 1}, 0);
    const int nine = Define("ordered9", std::vector<int>(9, 0), 0);
    const int sixteen = Define("ordered16", std::vector<int>(16, 0), 0);
    EXPECT_EQ(add, 0);
    EXPECT_EQ(sixteen, 5) << "ids in definition order";
    EXPECT_EQ(CallReal(add, {Real(2), Real(3.5)}), 5.5);
    EXPECT_EQ(CallText(greet, {Text("bob")}), "hello bob");
    EXPECT_EQ(CallText(nothing, {}), "") << "a null text is an empty string";
    // The expected numbers have one digit per argument, with a text counted by its length: 1,
    // "ab", 3, "wxyz" gives 1234, and "7", "ab", 3, "" gives 7230. Swapped arguments would change
    // the digits.
    EXPECT_EQ(CallReal(mix, {Real(1), Text("ab"), Real(3), Text("wxyz")}), 1234);
    EXPECT_EQ(CallReal(mix, {Text("7"), Text("ab"), Real(3), Text("")}), 7230) << "a string read as a number";
    std::vector<RValue> args;
    // Only the ninth value is 1 and the rest are 0, so the expected 9 depends on the last argument
    // arriving in the last place.
    for (int i = 1; i <= 9; ++i) args.push_back(Real(i == 9 ? 1 : 0));
    EXPECT_EQ(CallReal(nine, std::move(args)), 9);
    // A vector that was moved from has unspecified contents, so it is emptied before it is filled
    // again.
    args.clear();
    for (int i = 1; i <= 16; ++i) args.push_back(Real(1));
    EXPECT_EQ(CallReal(sixteen, std::move(args)), 115);
    EXPECT_EQ(CallReal(add, {Real(1)}), 0) << "a count mismatch calls nothing";
    EXPECT_EQ(CallReal(99, {}), 0);
    EXPECT_EQ(ExternalFunctionTable.items[add]->module, ExternalFunctionTable.items[greet]->module)
        << "one library, loaded once";
    // The same call would give 5 without the flag. TearDown sets the flag back for the next test.
    SkipExternalCalls = true;
    EXPECT_EQ(CallReal(add, {Real(2), Real(3)}), 0) << "\"-ext\"";
}

TEST_F(ExternalTest, PlainNamesAndFailedDefinitions) {
    // Asks for the other calling convention with the third argument, yet the recorded entry has
    // stdcall 0. The temporary vector lives until the end of the statement, long enough for the
    // call to read the kinds.
    const int decorated = DLL_Define("net_plugin.so", "decorated", 1, 2, std::vector<int>{0, 1}.data(), 0);
    ASSERT_EQ(decorated, 0);
    EXPECT_EQ(ExternalFunctionTable.items[decorated]->stdcall, 0u) << "found under its plain name";
    EXPECT_EQ(CallReal(decorated, {Real(2), Text("abc")}), 5);
    EXPECT_EQ(Define("no_such_export", {}, 0), -1);
    EXPECT_EQ(Define("add2", {0, 0}, 0), 1) << "the failed definition's slot is reused";
    EXPECT_EQ(ExternalFunctionTable.items[1]->stdcall, 0u);
    LogCapture log;
    EXPECT_EQ(DLL_Define("../net_plugin.so", "add2", 0, 0, nullptr, 0), -1) << "only the program folder";
    // A real copy of the library is put in the subfolder, so the refusals below come from the form
    // of the name and not from a missing file.
    std::filesystem::create_directories(root / "game" / "sub");
    std::filesystem::copy_file(NET_PLUGIN_PATH, root / "game" / "sub" / "net_plugin.so");
    EXPECT_EQ(DLL_Define("sub/net_plugin.so", "add2", 0, 0, nullptr, 0), -1) << "a bare file name only";
    EXPECT_EQ(DLL_Define("sub\\net_plugin.so", "add2", 0, 0, nullptr, 0), -1);
    EXPECT_EQ(DLL_Define("/usr/lib/x86_64-linux-gnu/libz.so.1", "zlibVersion", 0, 0, nullptr, 1), -1);
    EXPECT_EQ(DLL_Define("missing.so", "add2", 0, 0, nullptr, 0), -1);
    EXPECT_TRUE(log.Has("LoadLibraryA failed with error code ")) << log.Text();
    // All seventeen kinds are 0, plain numbers, so the limit of 16 is the only rule this
    // definition breaks.
    const int kinds[17] = {};
    EXPECT_EQ(DLL_Define("net_plugin.so", "add2", 0, 17, kinds, 0), -1);
    EXPECT_TRUE(log.Has("ERROR :: DLL_Define :: function add2 has too many parameters (limit 16) - has 17\n"));
    // One text among five parameters is enough to be refused, while mix, with two texts among
    // four, is accepted in the test above.
    const int mixed[5] = {0, 0, 1, 0, 0};
    EXPECT_EQ(DLL_Define("net_plugin.so", "add2", 0, 5, mixed, 0), -1);
    EXPECT_TRUE(log.Has("has more than 4 parameters and they are not all numbers\n"));

    // Freeing by the recorded path stops every id of the library.
    const std::string path = ExternalFunctionTable.items[1]->libraryPath;
    // The recorded path was copied into a string beforehand, so it doesn't depend on the table
    // entry while the library is being freed.
    DLL_Free("net_plugin.so");
    EXPECT_EQ(CallReal(1, {Real(1), Real(1)}), 2) << "a bare name matches no recorded path";
    DLL_Free(path.c_str());
    EXPECT_EQ(CallReal(1, {Real(1), Real(1)}), 0);
    EXPECT_EQ(CallReal(decorated, {Real(2), Text("abc")}), 0);
    const int again = Define("add2", {0, 0}, 0);
    EXPECT_EQ(CallReal(again, {Real(1), Real(1)}), 2) << "loaded again";
}

// Defining plugin_RegisterCallbacks is enough to run it: the counter goes to 1 and then 2 although
// the test never calls it by id.
TEST_F(ExternalTest, RegisterCallbacksReachTheMapsAndEvents) {
    const int counter = Define("registrations", {}, 0);
    ASSERT_GE(Define("plugin_RegisterCallbacks", {0, 0, 0, 0}, 0), 0);
    EXPECT_EQ(CallReal(counter, {}), 1);
    Define("plugin_RegisterCallbacks", {0, 0, 0, 0}, 0);
    EXPECT_EQ(CallReal(counter, {}), 2) << "called at each definition";
    // The call returns the index of a map as a number. The map and the event are made through the
    // callbacks registered above, so that definition has to come first.
    const int fire = Define("fire", {0}, 0);
    const int map = static_cast<int>(CallReal(fire, {Real(70)}));
    EXPECT_EQ(MapNumber(map, "n"), 4.5);
    EXPECT_EQ(MapText(map, "s"), "text");
    EXPECT_EQ(MapNumber(map, "d"), 7);
    EXPECT_EQ(MapText(map, "t"), "more");
    ASSERT_NE(AsyncEventQueue, nullptr);
    EXPECT_EQ(AsyncEventQueue->state, ASYNC_STATE_FINISHED) << "queued for the asynchronous pass";
}

// An archive image with an EXTN chunk built in memory.
class ArchiveImage {
public:
    // Writes the length without the terminator, then the characters, a zero and padding to a
    // multiple of four. The returned offset is that of the first character, past the length:
    // "greet" added at size 8 puts 5 at offset 8, returns 12 and leaves the size at 20.
    uint32_t Text(const std::string& t) {
        Word(static_cast<uint32_t>(t.size()));
        const uint32_t at = Size();
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.push_back(0);
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        return at;
    }
    // Returns the offset of the first word. Texts added inside the argument list are complete
    // before the record starts, so they lie in front of it and never split it.
    uint32_t Record(const std::vector<uint32_t>& words) {
        const uint32_t at = Size();
        for (uint32_t w : words) Word(w);
        return at;
    }
    void Word(uint32_t w) {
        // Lowest byte first, so 0x12345678 is stored as 78 56 34 12.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
    uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
    // Eight bytes are there from the start, so no text or record gets offset 0, which stands for
    // an absent name or an empty place in a list.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(8, 0);
};

// The words are name, id, call kind, result kind, external name, argument count and the kinds
// themselves. The count is taken from the list, so the two always agree.
uint32_t FunctionRecord(ArchiveImage& a, const char* name, int id, int callKind, int result, const char* external,
                        std::vector<uint32_t> kinds) {
    const uint32_t n = a.Text(name);
    const uint32_t e = a.Text(external);
    std::vector<uint32_t> words = {n, static_cast<uint32_t>(id), static_cast<uint32_t>(callKind),
                                   static_cast<uint32_t>(result), e, static_cast<uint32_t>(kinds.size())};
    words.insert(words.end(), kinds.begin(), kinds.end());
    return a.Record(words);
}

TEST_F(ExternalTest, ExtensionPackagesBindFindAndCall) {
    ArchiveImage a;
    const uint32_t f1 = FunctionRecord(a, "ext_add", 2, 12, 0, "add2", {2, 2});
    const uint32_t f2 = FunctionRecord(a, "ext_greet", 5, 11, 1, "greet", {1});
    // One argument over the limit of 16. The record itself loads, but binding it fails, which
    // leaves -1 in ExtensionDllIds at 7.
    const uint32_t f3 = FunctionRecord(a, "ext_wide", 7, 12, 0, "add2", std::vector<uint32_t>(17, 2));
    const uint32_t file = a.Record({a.Text("net_plugin.so"), 0, 0, 1, 3, f1, f2, f3});
    const uint32_t first = a.Record({a.Text("Tools"), a.Text("second"), 0, 1, file});
    // Shares its name with the function of id 2 but sits in the package that gets dropped. If it
    // stayed, the highest id would be 9 instead of 7.
    const uint32_t hidden = FunctionRecord(a, "ext_add", 9, 12, 0, "add2", {2, 2});
    const uint32_t file2 = a.Record({a.Text("net_plugin.so"), 0, a.Text("never_run"), 1, 1, hidden});
    const uint32_t vumo = a.Record({a.Text("VumoGames"), 0, 0, 1, file2});
    const uint32_t chunk = a.Record({3, first, 0, vumo});
    // The pointer is taken after the last append, because a growing vector may move its bytes.
    ArchiveBase = a.bytes.data();
    ArchiveSize = a.Size();
    Archive_ClearDamage();
    // The expected false goes with a list that was read, as the checks below show, whereas
    // Extension_Prepare answers true when it succeeds.
    EXPECT_FALSE(Extension_Load(a.bytes.data() + chunk, a.Size() - chunk, a.bytes.data()));
    ASSERT_EQ(ExtensionPackageList.count, 3);
    EXPECT_EQ(ExtensionPackageList.items[1], nullptr) << "a zero offset leaves the place empty";
    EXPECT_STREQ(ExtensionPackageList.items[0]->secondText, "second");
    EXPECT_EQ(ExtensionPackageList.items[0]->files[0]->functions[2]->argCount, 17);
    EXPECT_TRUE(Extension_Prepare());
    EXPECT_EQ(ExtensionPackageList.items[2], nullptr) << "VumoGames is dropped";
    EXPECT_EQ(ExtensionMaxFunctionId, 7);
    EXPECT_EQ(Extension_Find("ext_add"), 2);
    EXPECT_EQ(Extension_Find("ext_none"), -1);
    RValue args[2];
    RValue_SetNumber(&args[0], 20);
    RValue_SetNumber(&args[1], 22);
    RValue result;
    RValue_SetUndefined(&result);
    EXPECT_TRUE(Extension_Call(2, 2, args, &result));
    EXPECT_EQ(result.val, 42);
    EXPECT_TRUE(Extension_Call(7, 17, args, &result)) << "bound with the failed id";
    EXPECT_EQ(result.val, 0);
    // Id 3 falls in the gap between 2 and 5, and 8 lies just past the highest id, so both kinds of
    // unused id are covered.
    EXPECT_FALSE(Extension_Call(3, 0, nullptr, &result)) << "an id no function has";
    EXPECT_FALSE(Extension_Call(8, 0, nullptr, &result));
    EXPECT_EQ(ExtensionDllIds[7], -1);
    EXPECT_TRUE(Extension_RunInitFunctions()) << "no names, nothing runs";
    // The image is destroyed when this function returns, so the globals must stop pointing at it
    // before TearDown runs.
    ArchiveBase = nullptr;
    ArchiveSize = 0;
}

TEST_F(ExternalTest, MissingInitialisationFunctionIsFatal) {
    auto* package = new CExtensionPackage();
    package->Reset();
    EXPECT_EQ(std::string(package->name).rfind("temp", 0), 0u);
    package->SetFileCount(1);
    package->files[0]->SetInitName("not_there");
    // The list is filled by hand instead of from an image. The test doesn't free the array or the
    // package; that is left to Extension_Clear in TearDown.
    ExtensionPackageList.items = static_cast<CExtensionPackage**>(MEM_ALLOC(sizeof(CExtensionPackage*)));
    ExtensionPackageList.items[0] = package;
    ExtensionPackageList.count = 1;
    EXPECT_TRUE(Extension_Prepare());
    EXPECT_TRUE(Extension_RunFinalFunctions()) << "no finalisation name";
    EXPECT_FALSE(Extension_RunInitFunctions());
    EXPECT_NE(std::string(Error_LastText()).find("Could not locate initialization function not_there"),
              std::string::npos);
}

// Seeding twice with the same value makes Reset draw the number that was just computed, between 0
// and 998. This holds only while the name takes the first draw after seeding, so another draw
// placed before it would break the test.
TEST(ExtensionPackage, NewPackageIsNamedFromTheRandomRangeUpTo998) {
    const uint32_t saved = RandomSeed;
    for (uint32_t seed : {1u, 7u, 42u, 999u, 123456u, 0xC0FFEEu}) {
        Random_SetSeed(seed);
        const uint32_t expected = Random_Int(999);
        ASSERT_LT(expected, 999u);
        Random_SetSeed(seed);
        CExtensionPackage package;
        package.Reset();  // what the chunk reader does to every new package
        EXPECT_EQ(std::string(package.name), "temp" + std::to_string(expected)) << seed;
    }
    Random_SetSeed(saved);
}

}  // namespace

}  // namespace test_external
