// The main menu's screens on the offscreen device, compared with checked-in
// images: the entry column with the title faded out, and the options page.
#include <cstdlib>
#include <string>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/core/functions.h"

namespace {

namespace var = kit::var;

// Channel tolerance and share of differing pixels: the particle stream behind
// the menu is drawn at alpha 0.05 or less and varies with the random draws.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.01;

void Seed() {
    int seedSetter = -1;
    if (!Function_Find("random_set_seed", &seedSetter)) return;
    kit::Value seed = 1234;
    RValue* argv[] = {seed.ptr()};
    RValue result;
    RValue_SetUndefined(&result);
    CInstance* self = drassel::FindInstance(obj::obj_setup);
    CallBuiltinByIndex(self, self, &result, 1, seedSetter, argv);
}

void EnterMainMenu(int screenScale) {
    // The boot passes the intro to the main menu; the test's settings take
    // effect when the room starts again.
    drassel::FramesUntil(30, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    {
        kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
        kit::Frame frame("test_menu_screens");
        kit::global[var::soundVolume] = 5;
        kit::global[var::musicVolume] = 5;
        kit::global[var::screenScale] = screenScale;
        kit::global[var::vsync] = 0;
        kit::global[var::version] = "1.0.2";
        // The particle stream behind the menu is random: the same seed for
        // every run, however many steps the intro took.
        Seed();
        bi::room_goto(rm::rm_mainMenu);
    }
    drassel::Frames(1);
    drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    // The carousel beside the menu reseeds from the clock when it builds its
    // list: seeded again once the room has started.
    Seed();
}

// One press of the keyboard's menu-down key.
void Down() { drassel::KeyTap(SDL_SCANCODE_S); }

// Keeps a copy of the frame for a person to look at.
void Keep(const drassel::Frame& frame, const std::string& name) {
    if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR")) drassel::WritePng(frame, std::string(dir) + "/" + name);
}

}  // namespace

// The entry column once the title has faded out, then the options page.
void ExpectScreens(const std::string& menuImage, const std::string& optionsImage) {
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    drassel::Frames(70);  // the title has faded out
    const drassel::Frame menu = drassel::ReadFrame();
    Keep(menu, menuImage);
    EXPECT_TRUE(drassel::MatchesExpected(menu, menuImage, kChannelTolerance, kDifferingShare));

    Down();
    Down();
    drassel::Frames(40);  // the options page has faded in
    const drassel::Frame options = drassel::ReadFrame();
    Keep(options, optionsImage);
    EXPECT_TRUE(drassel::MatchesExpected(options, optionsImage, kChannelTolerance, kDifferingShare));
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(MainMenuScreens, TheMenuAndTheOptionsPageMatchTheirImages) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    EnterMainMenu(1);
    ExpectScreens("main_menu.png", "main_menu_options.png");
}

// Screen scale 3: a 1920 x 1080 window with the application surface drawn
// three times as large.
TEST(MainMenuScreens, At1920By1080TheMenuAndTheOptionsPageMatchTheirImages) {
    drassel::BootOptions options;
    options.saveFiles.push_back({"config.ini", "[config]\r\nscreenScale=3\r\n"});
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    EnterMainMenu(3);
    ASSERT_TRUE(drassel::FramesUntil(30, [] {
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        return w == 1920 && h == 1080;
    }));
    ExpectScreens("main_menu_1080.png", "main_menu_options_1080.png");
    EXPECT_EQ(drassel::ReadFrame().width, 1920);
}
