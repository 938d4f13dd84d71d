// The level list on the offscreen device, compared with checked-in images:
// "START GAME" chosen over its backdrop and flares, then the level rows.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/store/store.h"
#include "instance_access.h"
#include "runtime/core/random.h"

namespace test_level_list_screens {

namespace {

namespace var = kit::var;
using kit::Value;
using namespace drassel::access;

// The flares are random: the same seed for every run; the tolerance covers
// the edges of the scaled text and of the flares.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.01;

using drassel::ReadText;

using InGame = drassel::InSetup;

void Boot(int screenScale) {
    drassel::BootOptions options;
    options.pixels = true;  // the screens are compared by their pixels
    options.saveFiles = {{"controls.ini", ReadText(std::string(DRASSEL_TEST_DIR) + "/stage/controls.ini")}};
    if (screenScale != 1)
        options.saveFiles.push_back({"config.ini", "[config]\r\nscreenScale=" + std::to_string(screenScale) + "\r\n"});
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
}

// A cartridge of three levels, its list entered with a fixed seed.
void EnterList() {
    std::filesystem::create_directories(drassel::SaveArea() + "carts/-1_LOOK");
    {
        InGame g;
        game::safe_ini_open(Value("carts/-1_LOOK/cart.de"), game::CartKey());
        for (int i = 0; i < 3; ++i)
            game::safe_ini_write_string("level", "level" + std::to_string(i), "L" + std::to_string(i) + ".dlv");
        game::safe_ini_close();
        kit::global[var::activeCartPath] = "carts/-1_LOOK/";
        kit::global[var::soundVolume] = 5;
        kit::global[var::musicVolume] = 5;
        Random_SetSeed(1234);
        bi::room_goto(rm::rm_advMenu);
    }
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::FindInstance(obj::obj_menu) != nullptr; }));
}

void Keep(const drassel::Frame& frame, const std::string& name) {
    if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR")) drassel::WritePng(frame, std::string(dir) + "/" + name);
}

void ExpectScreens(const std::string& startImage, const std::string& levelsImage) {
    drassel::Frames(40);
    drassel::KeyTap(SDL_SCANCODE_D);  // keyboard mode: the cursor's row is chosen
    drassel::Frames(60);              // the backdrop has faded in
    ASSERT_EQ(Num(drassel::FindInstance(obj::obj_menu), var::selected), 5);
    const drassel::Frame start = drassel::ReadFrame();
    Keep(start, startImage);
    EXPECT_TRUE(drassel::MatchesExpected(start, startImage, kChannelTolerance, kDifferingShare));

    drassel::KeyTap(SDL_SCANCODE_E);
    drassel::Frames(80);  // the rows have slid out and back with the levels
    ASSERT_EQ(Num(drassel::FindInstance(obj::obj_menu), var::currentMenu), 1);
    const drassel::Frame levels = drassel::ReadFrame();
    Keep(levels, levelsImage);
    EXPECT_TRUE(drassel::MatchesExpected(levels, levelsImage, kChannelTolerance, kDifferingShare));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

TEST(LevelListScreens, StartGameOverItsBackdropAndTheLevelRowsMatchTheirImages) {
    Boot(1);
    EnterList();
    ExpectScreens("level_list_start.png", "level_list_levels.png");
    EXPECT_EQ(drassel::ReadFrame().width, 640);
}

// Screen scale 3: a 1920 x 1080 window with the application surface drawn
// three times as large.
TEST(LevelListScreens, At1920By1080StartGameAndTheLevelRowsMatchTheirImages) {
    Boot(3);
    ASSERT_TRUE(drassel::FramesUntil(30, [] {
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        return w == 1920 && h == 1080;
    }));
    EnterList();
    ExpectScreens("level_list_start_1080.png", "level_list_levels_1080.png");
    EXPECT_EQ(drassel::ReadFrame().width, 1920);
}

}  // namespace test_level_list_screens
