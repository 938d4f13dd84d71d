// The main menu's screens on the offscreen device, compared with checked-in
// images: the entry column with the title faded out, and the options page.
#include <cstdlib>
#include <string>

#include "drassel_fixture.h"
#include "screen_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/core/functions.h"

namespace test_menu_screens {

namespace {

namespace var = kit::var;
using drassel::screens::EnterMainMenu;
using drassel::screens::Keep;

// Channel tolerance and share of differing pixels: the particle stream behind
// the menu is drawn at alpha 0.05 or less and varies with the random draws.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.01;

// One press of the keyboard's menu-down key.
void Down() { drassel::KeyTap(SDL_SCANCODE_S); }

}  // namespace

// The entry column once the title has faded out, then the options page.
void ExpectScreens(const std::string& menuImage, const std::string& optionsImage) {
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    drassel::FramesToRead(70);  // the title has faded out
    const drassel::Frame menu = drassel::ReadFrame();
    Keep(menu, menuImage);
    EXPECT_TRUE(drassel::MatchesExpected(menu, menuImage, kChannelTolerance, kDifferingShare));

    Down();
    Down();
    drassel::FramesToRead(40);  // the options page has faded in
    const drassel::Frame options = drassel::ReadFrame();
    Keep(options, optionsImage);
    EXPECT_TRUE(drassel::MatchesExpected(options, optionsImage, kChannelTolerance, kDifferingShare));
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(MainMenuScreens, TheMenuAndTheOptionsPageMatchTheirImages) {
    ASSERT_TRUE(drassel::Boot(drassel::screens::Scale1())) << drassel::BootFailure();
    EnterMainMenu(1);
    ExpectScreens("main_menu.png", "main_menu_options.png");
}

// Screen scale 3: a 1920 x 1080 window with the application surface drawn
// three times as large.
TEST(MainMenuScreens, At1920By1080TheMenuAndTheOptionsPageMatchTheirImages) {
    ASSERT_TRUE(drassel::Boot(drassel::screens::Scale3())) << drassel::BootFailure();
    EnterMainMenu(3);
    ASSERT_TRUE(drassel::FramesUntil(30, [] {
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        return w == 1920 && h == 1080;
    }));
    ExpectScreens("main_menu_1080.png", "main_menu_options_1080.png");
    EXPECT_EQ(drassel::ReadFrame().width, 1920);
}

}  // namespace test_menu_screens
