// The game started beside the Steam stand-in: Steam comes up as the local user.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "steam_fixture.h"

namespace test_steam_boot {

TEST(SteamBoot, StandInComesUpBesideTheProgram) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    drassel::Frames(5);
    EXPECT_TRUE(Steam_IsInitialised()) << drassel::Log();
    EXPECT_TRUE(std::filesystem::exists(folders.program + "steam_appid.txt"));
}

// Every start writes the archive's app id (1) beside the program. A file that holds it already is
// left as it is (two programs started at once would else replace it under one another); any other
// is replaced by one that holds it.
struct AppIdFileCase {
    const char* before;
    bool kept;
};

void ExpectTheAppIdFileAfterAStart(const AppIdFileCase& c) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_FALSE(folders.program.empty());
    const std::string file = folders.program + "steam_appid.txt";
    std::ofstream(file) << c.before;
    struct stat was {};
    ASSERT_EQ(::stat(file.c_str(), &was), 0);
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    drassel::Frames(2);
    EXPECT_TRUE(Steam_IsInitialised()) << drassel::Log();
    struct stat now {};
    ASSERT_EQ(::stat(file.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino == was.st_ino, c.kept);
    std::ifstream in(file);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(held, "1");
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(folders.program).parent_path().parent_path(), error);
}

TEST(SteamBoot, AnAppIdFileThatHoldsTheIdIsLeftAsItIs) { ExpectTheAppIdFileAfterAStart({"1", true}); }
TEST(SteamBoot, AnAppIdFileThatHoldsAnotherIdIsReplaced) { ExpectTheAppIdFileAfterAStart({"480\n", false}); }

}  // namespace test_steam_boot
