// The game started beside the Steam stand-in: Steam comes up as the local user.
#include <filesystem>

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

}  // namespace test_steam_boot
