// The setup object on the real game: the boot through rm_intro to the main
// menu, "config.ini" read (and never written), the view fitted to the window
// at room start, on Alt+Enter and on the scale option, the pointer mapping,
// and the application surface drawn into the window by the post-draw event.
// Each test is one boot (ctest runs every test on its own).
#include <cmath>
#include <string>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/flow/flow.h"
#include "runtime/core/functions.h"

namespace test_setup {

namespace {

using kit::Value;
using namespace kit::var;

// A built-in by name, called with the given self (the test's own access to
// the ones the game does not list).
Value Call(CInstance* self, const char* name, std::initializer_list<Value> args) {
    int index = -1;
    if (!Function_Find(name, &index)) return Value();
    std::vector<RValue*> argv;
    for (const Value& a : args) argv.push_back(a.ptr());
    RValue result;
    RValue_SetUndefined(&result);
    CallBuiltinByIndex(self, self, &result, static_cast<int>(argv.size()), index, argv.data());
    return Value::Adopt(&result);
}

CInstance* SetupInstance() { return drassel::FindInstance(obj::obj_setup); }

// Boots with the given save files and runs until the main menu is on and
// the window has its size (alarm 3 sizes it, alarm 1 fits the view after).
void BootToMenu(const drassel::BootOptions& options = {}) {
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }))
        << "room " << drassel::RoomIndex() << "\n" << drassel::Log();
    drassel::Frames(5);
    ASSERT_TRUE(drassel::Running()) << drassel::Log();
    ASSERT_NE(SetupInstance(), nullptr);
}

// What the view fitting left: setup's numbers, view 0, the GUI layer and
// the application surface.
struct Fit {
    double surfW, surfH, surfX, surfY, surfS;
    double wview, hview, wport, hport, guiW, guiH, appW, appH;
};

Fit ReadFit() {
    CInstance* s = SetupInstance();
    kit::Enter enter(s, s);
    const kit::Inst setup(s);
    const Value app = kit::global[application_surface];
    return {setup[appSurfW].get().real(),
            setup[appSurfH].get().real(),
            setup[appSurfX].get().real(),
            setup[appSurfY].get().real(),
            setup[appSurfS].get().real(),
            kit::global[view_wview][0].get().real(),
            kit::global[view_hview][0].get().real(),
            kit::global[view_wport][0].get().real(),
            kit::global[view_hport][0].get().real(),
            bi::display_get_gui_width().real(),
            bi::display_get_gui_height().real(),
            Call(s, "surface_get_width", {app}).real(),
            Call(s, "surface_get_height", {app}).real()};
}

void ExpectWindowedFit(double scale) {
    const Fit f = ReadFit();
    EXPECT_EQ(f.surfW, 640);
    EXPECT_EQ(f.surfH, 360);
    EXPECT_EQ(f.surfX, 0);
    EXPECT_EQ(f.surfY, 0);
    EXPECT_EQ(f.surfS, scale);
    EXPECT_EQ(f.wview, 640);
    EXPECT_EQ(f.hview, 360);
    EXPECT_EQ(f.wport, 640);
    EXPECT_EQ(f.hport, 360);
    EXPECT_EQ(f.guiW, 640);
    EXPECT_EQ(f.guiH, 360);
    EXPECT_EQ(f.appW, 640);
    EXPECT_EQ(f.appH, 360);
}

// The colour of the window at (x, y) of the last frame, as 0xRRGGBB.
uint32_t PixelAt(const drassel::Frame& frame, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
    return (uint32_t(frame.rgba[i]) << 16) | (uint32_t(frame.rgba[i + 1]) << 8) | frame.rgba[i + 2];
}

// The main menu's backdrop: purple (red and blue, next to no green), dark at
// the top left and bright at the bottom right; black borders and an
// undrawn surface are not.
::testing::AssertionResult MenuBackdrop(uint32_t colour) {
    const uint32_t r = colour >> 16, g = (colour >> 8) & 0xff, b = colour & 0xff;
    if (r >= 0x20 && b >= 0x20 && g < 0x20) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "0x" << colour << " is not the menu's purple";
}
// The top left corner darker than the bottom right one.
bool DarkerThan(uint32_t a, uint32_t b) { return (a >> 16) + (a & 0xff) < (b >> 16) + (b & 0xff); }

// Waits for the window's new size, then for the device reset that the
// renderer defers by ten frames, so the back buffer has the size too.
bool WaitForWindow(int width, int height) {
    const bool sized = drassel::FramesUntil(30, [&] {
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        return w == width && h == height;
    });
    drassel::Frames(11);
    return sized;
}

}  // namespace

// ---- boot and settings ----

TEST(SetupBoot, WithoutConfigTheGameBootsThroughTheIntroToTheMainMenuWithTheDefaults) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    CInstance* s = SetupInstance();
    ASSERT_NE(s, nullptr) << "the setup object came with the first room";
    {
        kit::Enter enter(s, s);
        EXPECT_EQ(kit::global[version].get().text(), "1.0.2");
        EXPECT_EQ(kit::global[vsync].get(), Value(1));
        EXPECT_EQ(kit::global[soundVolume].get(), Value(5));
        EXPECT_EQ(kit::global[musicVolume].get(), Value(5));
        EXPECT_EQ(kit::global[screenScale].get(), Value(1));
        // No music from the setup object: -4, until the main menu starts its
        // track (a sound instance) once the music group has loaded.
        const double track = kit::global[music].get().real();
        if (drassel::RoomIndex() == rm::rm_mainMenu)
            EXPECT_TRUE(track == -4 || track >= 0) << track;
        else
            EXPECT_EQ(track, -4);
        EXPECT_EQ(kit::global[terrainColor][0].get(), Value(9830460));
        EXPECT_EQ(kit::global[terrainColor][1].get(), Value(3145748));
        EXPECT_EQ(kit::global[gamemodeInfo][1].get(), Value(3));
        EXPECT_EQ(kit::global[activeZone].get(), Value(-4));
        EXPECT_EQ(kit::Inst(s)[pauseOptions].get(), Value(3));
        EXPECT_EQ(bi::array_length_1d(kit::Inst(s)[playerReady].get()), Value(5));
        EXPECT_EQ(bi::window_get_fullscreen(), Value(0));
        // The six run-time fonts, with their glyph counts.
        const struct {
            kit::OwnVar font;
            int glyphs;
        } fonts[] = {{fnt_tiny, 102}, {fnt_micro, 102}, {fnt_huge, 42}, {fnt_clock, 12}, {fnt_pixel3x8, 93},
                     {fnt_pixel5x7, 94}};
        for (const auto& f : fonts) {
            const Value id = kit::global[f.font];
            EXPECT_TRUE(kit::truthy(Call(s, "font_exists", {id}))) << f.glyphs;
        }
    }
    EXPECT_EQ(drassel::InstanceCount(obj::obj_controlSetup), 1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_debug), 1);
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }))
        << drassel::Log();
    drassel::Frames(5);
    EXPECT_TRUE(drassel::Running()) << drassel::Log();
    EXPECT_EQ(drassel::InstanceCount(obj::obj_setup), 1) << "persistent";
    EXPECT_EQ(drassel::InstanceCount(obj::obj_debug), 1);
    EXPECT_FALSE(drassel::SaveFileExists("config.ini")) << "start-up never writes the settings";
    EXPECT_EQ(drassel::LastError(), "");
}

// Settings files as a player may have them, whole, cut short or damaged.
struct ConfigCase {
    const char* name;
    const char* contents;
    double vsync, sound, musicVol, scale;
};

class SetupConfig : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(SetupConfig, TheSettingsAreReadWithDefaultsForWhatIsMissingAndTheFileStaysAsItWas) {
    const ConfigCase& c = GetParam();
    drassel::BootOptions options;
    options.saveFiles.push_back({"config.ini", c.contents});
    BootToMenu(options);
    CInstance* s = SetupInstance();
    kit::Enter enter(s, s);
    EXPECT_EQ(kit::global[vsync].get(), Value(c.vsync));
    EXPECT_EQ(kit::global[soundVolume].get(), Value(c.sound));
    EXPECT_EQ(kit::global[musicVolume].get(), Value(c.musicVol));
    EXPECT_EQ(kit::global[screenScale].get(), Value(c.scale));
    EXPECT_EQ(drassel::ReadSaveFile("config.ini"), std::string(c.contents)) << "never rewritten at start-up";
    EXPECT_EQ(drassel::LastError(), "");
}

const ConfigCase kConfigCases[] = {
    {"Empty", "", 1, 5, 5, 1},
    {"Whole", "[config]\r\nvsync=0\r\nsoundVolume=3\r\nmusicVolume=8\r\nscreenScale=2\r\nfullscreen=0\r\n", 0, 3, 8,
     2},
    {"Truncated", "[config]\r\nvsync=0\r\nsoundVolume=7\r\nmusicVol", 0, 7, 5, 1},
    {"CutInTheSectionName", "[conf", 1, 5, 5, 1},
    {"OtherSectionOnly", "[stats]\r\nvsync=0\r\nsoundVolume=2\r\n", 1, 5, 5, 1},
    {"Binary", "\x01\xff\xfe[\x00\x7f=\x80\x81\r\n\x00zz", 1, 5, 5, 1},
    {"UnixLineEnds", "[config]\nsoundVolume=9\nmusicVolume=0\n", 1, 9, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Files, SetupConfig, ::testing::ValuesIn(kConfigCases),
                         [](const ::testing::TestParamInfo<ConfigCase>& i) { return std::string(i.param.name); });

// ---- view fitting ----

TEST(SetupView, AWindowAtScaleOneIs640By360AndShowsTheMenuRoomDrawnByThePostDrawEvent) {
    drassel::DrawPixels();  // the frame is read
    BootToMenu();
    ASSERT_TRUE(WaitForWindow(640, 360));
    drassel::Frames(3);
    ExpectWindowedFit(1);
    const drassel::Frame frame = drassel::ReadFrame();
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 360);
    EXPECT_TRUE(MenuBackdrop(PixelAt(frame, 2, 2)));
    EXPECT_TRUE(MenuBackdrop(PixelAt(frame, 637, 357)));
    EXPECT_TRUE(DarkerThan(PixelAt(frame, 2, 2), PixelAt(frame, 637, 357)));
    // The pointer scripts give the engine's mouse position unchanged.
    CInstance* s = SetupInstance();
    kit::Enter enter(s, s);
    EXPECT_EQ(game::real_cursor_x(100), Value(100));
    EXPECT_EQ(game::real_cursor_y(200), Value(200));
    EXPECT_EQ(game::real_mouse_x(), kit::global[mouse_x].get());
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupView, ScreenScaleThreeGivesA1920By1080WindowWithTheSurfaceDrawnThreeTimesAsLarge) {
    drassel::DrawPixels();  // compared by its pixels
    drassel::BootOptions options;
    options.saveFiles.push_back({"config.ini", "[config]\r\nscreenScale=3\r\n"});
    BootToMenu(options);
    ASSERT_TRUE(WaitForWindow(1920, 1080));
    drassel::Frames(3);
    ExpectWindowedFit(3);
    const drassel::Frame frame = drassel::ReadFrame();
    ASSERT_EQ(frame.width, 1920);
    ASSERT_EQ(frame.height, 1080);
    EXPECT_TRUE(MenuBackdrop(PixelAt(frame, 1, 1)));
    EXPECT_TRUE(MenuBackdrop(PixelAt(frame, 1918, 1078))) << "the surface covers the whole window";
    EXPECT_TRUE(DarkerThan(PixelAt(frame, 1, 1), PixelAt(frame, 1918, 1078)));
    CInstance* s = SetupInstance();
    kit::Enter enter(s, s);
    EXPECT_EQ(game::real_cursor_x(320), Value(320));
    EXPECT_EQ(game::real_cursor_y(17.5), Value(17.5));
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupView, TheScaleOptionResizesTheWindowAndRefitsTheViewOneStepLater) {
    drassel::DrawPixels();  // compared by its pixels
    BootToMenu();
    ASSERT_TRUE(WaitForWindow(640, 360));
    CInstance* s = SetupInstance();
    {
        kit::Enter enter(s, s);
        kit::global[screenScale] = 2;
        bi::event_user(0);  // as the options menu does after a change of the scale
    }
    ASSERT_TRUE(WaitForWindow(1280, 720));
    drassel::Frames(3);
    ExpectWindowedFit(2);
    const drassel::Frame frame = drassel::ReadFrame();
    ASSERT_EQ(frame.width, 1280);
    EXPECT_TRUE(MenuBackdrop(PixelAt(frame, 1279, 719)));
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupView, AltEnterGoesFullScreenCentredAtAWholeScaleWithBlackBordersAndMapsThePointer) {
    drassel::DrawPixels();  // compared by its pixels
    BootToMenu();
    ASSERT_TRUE(WaitForWindow(640, 360));
    drassel::KeyDown(SDL_SCANCODE_LALT);
    drassel::KeyTap(SDL_SCANCODE_RETURN);
    drassel::KeyUp(SDL_SCANCODE_LALT);
    CInstance* s = SetupInstance();
    double DW = 0, DH = 0;
    {
        kit::Enter enter(s, s);
        ASSERT_EQ(bi::window_get_fullscreen(), Value(1));
        DW = bi::display_get_width().real();
        DH = bi::display_get_height().real();
    }
    ASSERT_GT(DW, 0);
    ASSERT_TRUE(WaitForWindow(static_cast<int>(DW), static_cast<int>(DH)));
    drassel::Frames(3);
    const double s3 = DW / DH >= 1.77777777777778 - 1e-10 ? std::floor(DH / 360) : std::floor(DW / 640);
    const double scale = std::max(1.0, s3);
    const Fit f = ReadFit();
    EXPECT_EQ(f.surfW, 640);
    EXPECT_EQ(f.surfH, 360);
    EXPECT_EQ(f.surfS, scale);
    EXPECT_EQ(f.surfX, (DW - 640 * scale) / 2);
    EXPECT_EQ(f.surfY, (DH - 360 * scale) / 2);
    EXPECT_EQ(f.wview, 640);
    EXPECT_EQ(f.hport, 360);
    EXPECT_EQ(f.guiW, std::floor(DW / scale));
    EXPECT_EQ(f.guiH, std::floor(DH / scale));
    {
        // The room x under window pixel p is view x + (p - appSurfX) * 640 / (640 * s).
        kit::Enter enter(s, s);
        const double A = 640 * scale;
        EXPECT_EQ(game::real_cursor_x(320), Value(320));
        EXPECT_NEAR(game::real_cursor_x(0).real(), 320 - 320 * DW / A, 1e-9);
        EXPECT_NEAR(game::real_cursor_y(0).real(), 180 - 180 * DH / (360 * scale), 1e-9);
    }
    const drassel::Frame frame = drassel::ReadFrame();
    ASSERT_EQ(frame.width, static_cast<int>(DW));
    const int left = static_cast<int>(f.surfX), top = static_cast<int>(f.surfY);
    EXPECT_TRUE(MenuBackdrop(PixelAt(frame, left + 2, top + 2)));
    if (left > 0) {
        EXPECT_EQ(PixelAt(frame, left - 1, top + 2), 0u) << "black border";
    }
    if (top > 0) {
        EXPECT_EQ(PixelAt(frame, left + 2, top - 1), 0u) << "black border";
    }

    // Alt+Enter again: back to the window at the settings' scale.
    drassel::KeyDown(SDL_SCANCODE_LALT);
    drassel::KeyTap(SDL_SCANCODE_RETURN);
    drassel::KeyUp(SDL_SCANCODE_LALT);
    ASSERT_TRUE(WaitForWindow(640, 360));
    drassel::Frames(3);
    ExpectWindowedFit(1);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupView, EveryRoomStartRefitsTheView) {
    drassel::BootOptions options;
    options.saveFiles.push_back({"config.ini", "[config]\r\nscreenScale=2\r\n"});
    BootToMenu(options);
    ASSERT_TRUE(WaitForWindow(1280, 720));
    CInstance* s = SetupInstance();
    {
        kit::Enter enter(s, s);
        kit::global[view_wview][0] = 100;
        kit::global[view_hport][0] = 50;
        kit::Inst{s}[appSurfS] = 7;
        bi::room_goto(rm::rm_advMenu);
    }
    ASSERT_TRUE(drassel::FramesUntil(5, [] { return drassel::RoomIndex() == rm::rm_advMenu; }));
    drassel::Frames(1);
    ExpectWindowedFit(2);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupView, EditingModeShowsTheWholeWindowAtTheEditorsZoom) {
    drassel::BootOptions options;
    options.saveFiles.push_back({"config.ini", "[config]\r\nscreenScale=2\r\n"});
    BootToMenu(options);
    ASSERT_TRUE(WaitForWindow(1280, 720));
    CInstance* s = SetupInstance();
    {
        kit::Enter enter(s, s);
        kit::global[inEditor] = 1;
        // No editor in this room: its zoom counts as 1.
        game::reset_view_size();
    }
    drassel::Frames(1);  // the application surface takes its new size with the next frame
    Fit f = ReadFit();
    EXPECT_EQ(f.surfW, 1280);
    EXPECT_EQ(f.surfH, 720);
    EXPECT_EQ(f.surfS, 1);
    EXPECT_EQ(f.wview, 1280);
    EXPECT_EQ(f.wport, 1280);
    EXPECT_EQ(f.guiW, 640);
    EXPECT_EQ(f.appW, 1280);
    {
        kit::Enter enter(s, s);
        const Value editor = bi::instance_create(0, 0, obj::obj_editor);
        for (CInstance* e : kit::with(editor)) kit::Inst{e}[zoom] = 2;
        game::reset_view_size();
        kit::global[inEditor] = 0;
    }
    drassel::Frames(1);
    f = ReadFit();
    EXPECT_EQ(f.surfW, 1280);
    EXPECT_EQ(f.wview, 640);
    EXPECT_EQ(f.hview, 360);
    EXPECT_EQ(f.wport, 1280);
    EXPECT_EQ(f.hport, 720);
    EXPECT_EQ(f.guiW, 640);
    EXPECT_EQ(f.guiH, 360);
}

// ---- play time and game end ----

TEST(SetupPlayTime, EachMinuteAddsOneToTheActiveCartridgesPlaytime) {
    BootToMenu();
    CInstance* s = SetupInstance();
    {
        kit::Enter enter(s, s);
        kit::Inst{s}[kit::var::alarm][2] = 1;
    }
    drassel::Frames(2);
    EXPECT_FALSE(drassel::SaveFileExists("stats.ini")) << "no active cartridge, no file";
    {
        kit::Enter enter(s, s);
        EXPECT_EQ(kit::Inst(s)[kit::var::alarm][2].get(), Value(3599)) << "re-armed first";
        kit::global[activeCartUID] = "abc";
        kit::Inst{s}[kit::var::alarm][2] = 1;
    }
    drassel::Frames(1);
    {
        kit::Enter enter(s, s);
        kit::Inst{s}[kit::var::alarm][2] = 1;
    }
    drassel::Frames(1);
    {
        kit::Enter enter(s, s);
        bi::ini_open("stats.ini");
        EXPECT_EQ(bi::ini_read_real("abc", "playtime", -1), Value(2));
        bi::ini_close();
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupGameEnd, TheTemporaryLevelSettingsFileIsDeletedAndAMissingOneIsNoError) {
    drassel::BootOptions options;
    options.saveFiles.push_back({"templevel.ini", "[general]\r\nx=1\r\n"});
    BootToMenu(options);
    ASSERT_TRUE(drassel::SaveFileExists("templevel.ini"));
    CInstance* s = SetupInstance();
    kit::Enter enter(s, s);
    bi::event_perform(7, 3);
    EXPECT_FALSE(drassel::SaveFileExists("templevel.ini"));
    bi::event_perform(7, 3);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_setup
