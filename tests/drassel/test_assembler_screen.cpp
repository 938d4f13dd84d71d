// The assembler's page of a new battle cartridge on the offscreen device,
// compared with checked-in images at 640 x 360 and 1920 x 1080.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "assembler_fixture.h"

namespace test_assembler_screen {

namespace {

namespace var = kit::var;

// Text edges and the tiled background may differ by a little between drivers.
constexpr int kChannelTolerance = 16;
constexpr double kDifferingShare = 0.005;

void ExpectBattlePage(const std::string& image, int screenScale) {
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    {
        // The application surface follows the scale when the next room starts.
        drassel::InGame g(drassel::assembler::Setup());
        kit::global[var::screenScale] = screenScale;
    }
    ASSERT_TRUE(drassel::assembler::EnterEditor());
    ASSERT_TRUE(drassel::assembler::Activate("Battle"));
    // The device takes the window's size a few frames after it changes.
    drassel::ResizeWindow(640 * screenScale, 360 * screenScale);
    ASSERT_TRUE(drassel::FramesUntil(120, [&] { return drassel::ReadFrame().width == 640 * screenScale; }));
    // The background drifts with the step counter: the same place every run
    // (the editor's Step counts it up to 7 before the frame is drawn).
    {
        drassel::InGame g(drassel::assembler::Setup());
        kit::global[var::frameCount] = 6;
    }
    drassel::Frames(1);
    const drassel::Frame frame = drassel::ReadFrame();
    if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR")) drassel::WritePng(frame, std::string(dir) + "/" + image);
    EXPECT_TRUE(drassel::MatchesExpected(frame, image, kChannelTolerance, kDifferingShare));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

TEST(AssemblerScreen, TheBattlePageMatchesItsImage) {
    ASSERT_TRUE(drassel::Boot({.pixels = true})) << drassel::BootFailure();
    ExpectBattlePage("assembler_battle.png", 1);
}

TEST(AssemblerScreen, At1920By1080TheBattlePageMatchesItsImage) {
    drassel::BootOptions options;
    options.saveFiles.push_back({"config.ini", "[config]\r\nscreenScale=3\r\n"});
    options.pixels = true;
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ExpectBattlePage("assembler_battle_1080.png", 3);
    EXPECT_EQ(drassel::ReadFrame().width, 1920);
}

}  // namespace test_assembler_screen
