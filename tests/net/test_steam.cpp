/*
 * Exercises Steam start-up, the app id file and the Workshop whitelist on a machine where the real
 * client library isn't loaded. The fixture points the executable path into a temporary folder,
 * because the app id file and the library are both looked for beside the executable. Each start-up
 * test sets ArchiveHeader.steamAppId first and then calls Steam_Init, which acts on that value.
 * Steam_ResetForRestart runs before and after each test, since the outcome of an attempt is
 * remembered between calls.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "net_support.h"
#include "runtime/core/functions.h"
#include "runtime/data/load_save.h"
#include "runtime/net/steam.h"
#include "runtime/net/steam_internal.h"
#include "runtime/run/archive.h"
#include "runtime/run/runner.h"

namespace test_steam {

namespace {

class SteamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder; the
        // removal below clears what an earlier process with the same id may have left.
        folder = std::filesystem::temp_directory_path() / ("zindral_steam_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        savedPath = GetExecutablePath();
        // Only the folder part matters here; no file of this name is created.
        Runner_SetExecutablePath((folder / "drassel").string().c_str());
        savedHeader = ArchiveHeader;
        savedRead = ArchiveHeaderRead;
        // The tests fill in ArchiveHeader by hand instead of loading an archive, so it is marked
        // as read.
        ArchiveHeaderRead = true;
        Steam_ResetForRestart();
    }
    void TearDown() override {
        Steam_ResetForRestart();
        ArchiveHeader = savedHeader;
        ArchiveHeaderRead = savedRead;
        Runner_SetExecutablePath(savedPath.c_str());
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path AppIdFile() const { return folder / "steam_appid.txt"; }

    std::filesystem::path folder;
    std::string savedPath;
    GameHeader savedHeader{};
    bool savedRead = false;
};

TEST_F(SteamTest, NoApplicationMeansNoFileNoLoadNoLog) {
    LogCapture log;
    ArchiveHeader.steamAppId = 0;
    Steam_Init();
    EXPECT_EQ(log.Text(), "");
    EXPECT_FALSE(std::filesystem::exists(AppIdFile()));
    EXPECT_FALSE(Steam_IsInitialised());
    Steam_Process();
    Steam_Shutdown();
    EXPECT_EQ(log.Text(), "") << "pump and shutdown do nothing";
}

TEST_F(SteamTest, MissingLibraryFailsOnceWithTheLogLinesInOrder) {
    LogCapture log;
    ArchiveHeader.steamAppId = 480;
    {
        std::ofstream old(AppIdFile());
        old << "999999\n";
    }
    Steam_Init();
    std::ifstream in(AppIdFile(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "480") << "rewritten, no line end";
    const std::string text = log.Text();
    const size_t a = text.find("Steam_Init\n");
    // The search stops before the loader's own error text, which varies between systems.
    const size_t b = text.find("ERROR: Failed to load steam_api.dll error ");
    const size_t c = text.find("Failed LoadSteamLib() call: Error loading steam_api.dll\n");
    const size_t d = text.find("SteamInit failed: Error loading steam_api.dll\n");
    ASSERT_NE(d, std::string::npos) << text;
    // find returns npos, the largest size_t, for a missing text. As d is known to be found, the
    // chain a < b < c < d holds only if all four are present and in this order.
    EXPECT_TRUE(a < b && b < c && c < d) << text;
    EXPECT_FALSE(Steam_IsInitialised());
    log.Clear();
    Steam_Init();
    // A failed attempt counts as made: the second call doesn't try to load again and logs this
    // line, although Steam_IsInitialised still answers false.
    EXPECT_EQ(log.Text(), "Steam already initialised\n");
}

TEST_F(SteamTest, NegativeIdWritesNoFile) {
    LogCapture log;
    // The field is unsigned, so -480 is stored as 4294966816. Steam_Init reads it as signed, goes
    // on with 480 and writes no app id file.
    ArchiveHeader.steamAppId = static_cast<uint32_t>(-480);
    Steam_Init();
    EXPECT_TRUE(log.Has("Steam being initialised with appId 480\n"));
    EXPECT_FALSE(std::filesystem::exists(AppIdFile()));
}

TEST_F(SteamTest, LibraryWithoutTheEntryPointsFails) {
    const char* zlib = "/lib/x86_64-linux-gnu/libz.so.1";
    if (!std::filesystem::exists(zlib)) GTEST_SKIP() << "no shared zlib";
    // A real shared library under the expected name loads without trouble but has none of the
    // Steam functions, which leads past the load step to the symbol lookup.
    std::filesystem::create_symlink(zlib, folder / STEAM_LIBRARY_NAME);
    LogCapture log;
    ArchiveHeader.steamAppId = 480;
    Steam_Init();
    EXPECT_TRUE(log.Has("ERROR: Failed to find function SteamAPI_InitSafe error "));
    // Both names are logged, so the lookup doesn't stop at the first missing function.
    EXPECT_TRUE(log.Has("ERROR: Failed to find function SteamAPI_UnregisterCallResult error "));
    EXPECT_TRUE(log.Has("SteamInit failed: Failed to find steam api functions\n")) << log.Text();
    EXPECT_FALSE(Steam_IsInitialised());
}

TEST_F(SteamTest, InitialisedBuiltInAnswersZeroWithoutSteam) {
    FunctionEntry* savedTable = FunctionTable;
    const int savedCount = FunctionTableCount;
    const int savedCapacity = FunctionTableCapacity;
    FunctionTable = nullptr;
    FunctionTableCount = FunctionTableCapacity = 0;
    ArchiveHeader.steamAppId = 0;
    InitSteamFunctions();
    int index = -1;
    ASSERT_TRUE(Function_Find("steam_initialised", &index));
    const char* name = nullptr;
    BuiltinFunction fn = nullptr;
    // Starts at a value other than the expected 0, so the check below proves that the count was
    // written.
    int count = -2;
    Function_GetInfo(index, &name, &fn, &count);
    EXPECT_EQ(count, 0);
    RValue result;
    RValue_SetUndefined(&result);
    fn(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.val, 0.0);
    // Frees the table built in this test; it has to run before the saved pointers return.
    Function_Free();
    FunctionTable = savedTable;
    FunctionTableCount = savedCount;
    FunctionTableCapacity = savedCapacity;
}


TEST_F(SteamTest, WorkshopFoldersAreWhitelistedOnce) {
    PathList_Clear(SavePathList);
    LogCapture log;
    Steam_WhitelistItem("/items/one", 0x04);
    EXPECT_EQ(log.Text(), "Adding Workshop Item to whitelist: /items/one\n");
    EXPECT_TRUE(MatchesPathList(SavePathList, "/items/one/cart.txt"));
    log.Clear();
    Steam_WhitelistItem("/items/one", 0x04);
    // A folder below an open one is already covered by it, so it isn't added separately.
    Steam_WhitelistItem("/items/one/sub", 0x04);
    EXPECT_EQ(log.Text(), "") << "already open: nothing logged or added";
    // An item published the older way names a file: its folder is opened.
    Steam_WhitelistItem("/legacy/two/file.bin", 0x02 | 0x04);
    EXPECT_TRUE(log.Has("Adding Workshop Item to whitelist: /legacy/two"));
    EXPECT_TRUE(MatchesPathList(SavePathList, "/legacy/two/other.bin"));
    // The path begins with the same characters, but matching respects whole folder names, so
    // "twofold" isn't inside "two".
    EXPECT_FALSE(MatchesPathList(SavePathList, "/legacy/twofold/x"));
    PathList_Clear(SavePathList);
}

}  // namespace

}  // namespace test_steam
