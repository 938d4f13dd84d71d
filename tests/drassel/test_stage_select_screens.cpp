// The battle stage select on the offscreen device, compared with checked-in
// images: three stages (two with pictures), two joined keyboard players, one
// pointer on stage 1 and one on the Stamina panel.
#include <cstdlib>
#include <string>

#include "keyboard_players.h"
#include "stage_select_fixture.h"

namespace test_stage_select_screens {

namespace {

// The particle stream behind the boxes is drawn from seeded random draws;
// the tolerance covers the blending of its small particles.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.01;

void Hold(std::initializer_list<SDL_Scancode> keys, int steps) {
    for (SDL_Scancode k : keys) drassel::KeyDown(k);
    drassel::Frames(steps);
    for (SDL_Scancode k : keys) drassel::KeyUp(k);
    drassel::Frames(1);
}

void Keep(const drassel::Frame& frame, const std::string& name) {
    if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR")) drassel::WritePng(frame, std::string(dir) + "/" + name);
}

void ExpectScreen(const std::string& image) {
    ASSERT_TRUE(drassel::stagesel::WriteBattleCart("shot", {{0, "A.dlv"}, {1, "B.dlv"}, {2, "C.dlv"}}));
    drassel::stagesel::WriteStagePicture("shot", 0, 60, 160, 230);
    drassel::stagesel::WriteStagePicture("shot", 1, 90, 220, 90);
    ASSERT_NE(drassel::stagesel::EnterStageSelect("shot"), nullptr) << drassel::Log();
    drassel::Frames(2);
    const auto& p0 = drassel::kKeyboardPlayer0;
    const auto& p1 = drassel::kKeyboardPlayer1;
    drassel::KeyTap(p0.attack);
    drassel::KeyTap(p1.attack);
    Hold({p0.up, p0.right}, 20);
    Hold({p0.up}, 20);            // over stage 1
    Hold({p1.up, p1.right}, 20);  // on the Stamina panel
    drassel::FramesToRead(3);
    const drassel::Frame frame = drassel::ReadFrame();
    Keep(frame, image);
    EXPECT_TRUE(drassel::MatchesExpected(frame, image, kChannelTolerance, kDifferingShare));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

TEST(StageSelectScreens, TwoJoinedPointersMatchTheImage) {
    ASSERT_TRUE(drassel::stagesel::BootToMenu({.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}}}))
        << drassel::BootFailure();
    ExpectScreen("stage_select.png");
    EXPECT_EQ(drassel::ReadFrame().width, 640);
}

// Screen scale 3: a 1920 x 1080 window with the application surface drawn
// three times as large.
TEST(StageSelectScreens, At1920By1080TwoJoinedPointersMatchTheImage) {
    ASSERT_TRUE(drassel::stagesel::BootToMenu({.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers},
                                                             {"config.ini", "[config]\r\nscreenScale=3\r\n"}}}))
        << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(30, [] {
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        return w == 1920 && h == 1080;
    }));
    ExpectScreen("stage_select_1080.png");
    EXPECT_EQ(drassel::ReadFrame().width, 1920);
}

}  // namespace test_stage_select_screens
