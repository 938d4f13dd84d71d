// The info bar along the bottom of the main menu: the hint line of each
// context with the glyph sets of the keyboard and the pads, the fade between
// lines, the carousel's counter, and the download line without Steam.
#include <memory>
#include <string>
#include <vector>

#include "infobar_fixture.h"
#include "virtual_pad.h"

namespace test_infobar {

namespace {

using namespace drassel::infobar;
using drassel::InGame;
using kit::Value;

struct HintCase {
    Context context;
    int promptType;
    const char* line;  // nullptr: the line stays as it was
};

}  // namespace

TEST(InfoBar, EachContextHasItsHintLine) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(EnterMainMenu());
    const HintCase cases[] = {
        {{0, 0, 0, 0}, 2, "[WASD] MOVE   [E] SELECT"},
        {{0, 1, 1, 1}, 2, "[WASD] MOVE   [E] SELECT"},  // the main menu wins over the carousel's flags
        {{1, 0, 1, 0}, 2, "DELETE CARTRIDGE?   [E] YES   [Q] NO"},
        {{1, 1, 1, 1}, 2, "UNSUBSCRIBE?   [E] YES   [Q] NO"},
        {{1, 1, 1, 3}, 2, nullptr},  // the delete question on "Create New Cart"
        {{1, 1, 0, 0}, 2, "[E] START   [R] COPY   [F] DELETE   [Q] BACK"},
        {{1, 1, 0, 1}, 2, "[E] START   [F] UNSUBSCRIBE   [Q] BACK"},
        {{1, 1, 0, 3}, 2, "[E] CREATE NEW CART   [Q] BACK"},
        {{1, 1, 0, 2}, 2, nullptr},
        {{1, 0, 0, 0}, 2, "[WASD] MOVE   [E] SELECT   [R] EDIT   [Q] BACK"},
        {{1, 0, 0, 1}, 2, "[WASD] MOVE   [E] SELECT   [Q] BACK"},
        {{1, 0, 0, 3}, 2, "[WASD] MOVE   [E] SELECT   [Q] BACK"},
        {{0, 0, 0, 0}, 0, "ʘ MOVE   « SELECT"},
        {{1, 1, 0, 0}, 0, "« START   ¦ COPY   ¤ DELETE   » BACK"},
        {{1, 0, 1, 1}, 0, "UNSUBSCRIBE?   « YES   » NO"},
        {{1, 1, 0, 1}, 1, "µ START   • UNSUBSCRIBE   ± BACK"},
        {{1, 0, 0, 0}, 1, "ʘ MOVE   µ SELECT   ° EDIT   ± BACK"},
        {{1, 1, 1, 0}, 7, "DELETE CARTRIDGE?    YES    NO"},  // an unknown set has empty glyphs
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.context.page << c.context.selection << c.context.prompt
                                        << c.context.deleteType << " set " << c.promptType);
        SetContext(c.context);
        Set(Bar(), var::promptType, c.promptType);
        Set(Bar(), var::newText, "before");
        Step();
        EXPECT_EQ(Text(Bar(), var::newText), c.line ? c.line : "before");
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// A fresh bar takes its first line at once and fades it in over 36 steps; a
// new context fades the old line out and takes the new one in the 16th step;
// a context undone before that never shows.
TEST(InfoBar, LinesFadeOutAndIn) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(EnterMainMenu());
    SetContext({1, 0, 0, 0});
    const std::string browsing = "[WASD] MOVE   [E] SELECT   [R] EDIT   [Q] BACK";
    const std::string selected = "[E] START   [R] COPY   [F] DELETE   [Q] BACK";
    Perform(0, 0);
    EXPECT_EQ(Text(Bar(), var::currentText), "");
    Step();
    EXPECT_EQ(Text(Bar(), var::currentText), browsing);
    EXPECT_EQ(Num(Bar(), var::txtAlpha), 0);
    for (int i = 2; i < 37; ++i) Step();
    EXPECT_LT(Num(Bar(), var::txtAlpha), 1);
    Step();
    EXPECT_EQ(Num(Bar(), var::txtAlpha), 1);

    SetContext({1, 1, 0, 0});
    for (int i = 1; i < 16; ++i) Step();
    EXPECT_EQ(Text(Bar(), var::currentText), browsing);
    EXPECT_GT(Num(Bar(), var::txtAlpha), 0.03);
    Step();
    EXPECT_EQ(Text(Bar(), var::currentText), selected);
    EXPECT_LT(Num(Bar(), var::txtAlpha), 0.03);
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_EQ(Num(Bar(), var::txtAlpha), 1);

    SetContext({1, 0, 0, 0});
    for (int i = 0; i < 10; ++i) Step();
    const double low = Num(Bar(), var::txtAlpha);
    SetContext({1, 1, 0, 0});
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_EQ(Text(Bar(), var::currentText), selected);
    EXPECT_LT(low, 0.2);
    EXPECT_EQ(Num(Bar(), var::txtAlpha), 1);
}

// The player's last device picks the glyphs: a pad's button turns them into
// button pictures, a key turns them back.
TEST(InfoBar, TheLastInputDevicePicksTheGlyphs) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(EnterMainMenu());
    EXPECT_EQ(Num(Bar(), var::promptType), 2);
    drassel::Frames(40);
    EXPECT_EQ(Text(Bar(), var::currentText), "[WASD] MOVE   [E] SELECT");

    drassel::VirtualPad pad("Drassel Pad 0");
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    drassel::Frames(2);
    {
        // A control setup made afresh finds the pad and gives it to player 0.
        InGame g(drassel::FindInstance(obj::obj_setup));
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_controlSetup)) bi::instance_destroy();
        bi::instance_create(0, 0, obj::obj_controlSetup);
    }
    drassel::Frames(1);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    drassel::Frames(1);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    drassel::Frames(1);
    EXPECT_EQ(Num(Bar(), var::promptType), 0);
    drassel::Frames(40);
    EXPECT_EQ(Text(Bar(), var::currentText), "ʘ MOVE   « SELECT");
    // The pictures stand where the markers are, as draw_text_button draws them.
    Set(Bar(), var::txtAlpha, 1);
    EXPECT_EQ(BarDrawn(), Expected("", "ʘ MOVE   « SELECT"));

    drassel::KeyTap(SDL_SCANCODE_W);
    EXPECT_EQ(Num(Bar(), var::promptType), 2);
    drassel::Frames(40);
    EXPECT_EQ(Text(Bar(), var::currentText), "[WASD] MOVE   [E] SELECT");
    EXPECT_EQ(drassel::LastError(), "");
}

struct CounterCase {
    int selected, total;  // the carousel's packageSelected and actTotal
    const char* label;
};

// The counter on the carousel's page: the position among the cartridges, or
// (NEW) on the last real entry; none on the other pages.
TEST(InfoBar, TheCounterShowsThePositionAmongTheCartridges) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(EnterMainMenu());
    const std::string line = "[E] START   [Q] BACK";
    Set(Bar(), var::currentText, line);
    Set(Bar(), var::txtAlpha, 1);
    Set(Bar(), var::switchToCartMenu, 1);
    const CounterCase cases[] = {{0, 5, "(1/4)"}, {2, 5, "(3/4)"}, {4, 5, "(NEW)"}, {0, 1, "(NEW)"}};
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.label);
        Set(Carousel(), var::packageSelected, c.selected);
        Set(Carousel(), var::actTotal, c.total);
        EXPECT_EQ(BarDrawn(), Expected(c.label, line));
    }
    Set(Carousel(), var::packageSelected, 0);
    EXPECT_NE(BarDrawn(), Expected("(1/5)", line));

    Set(Bar(), var::switchToCartMenu, 0);
    EXPECT_EQ(BarDrawn(), Expected("", line));

    Set(Bar(), var::switchToCartMenu, 1);
    {
        InGame g(Carousel());
        bi::instance_destroy();
    }
    EXPECT_EQ(BarDrawn(), Expected("(0/0)", line));
    EXPECT_EQ(drassel::LastError(), "");
}

// Without Steam no progress is ever read: the download line alternates with
// the hints at 0 % while dTimer runs down, and a new entry into the room
// forgets the download.
TEST(InfoBar, WithoutSteamTheDownloadShowsZeroPercent) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(EnterMainMenu());
    Set(Bar(), var::currentText, "[WASD] MOVE   [E] SELECT");
    Set(Bar(), var::txtAlpha, 1);
    {
        InGame g(Bar());
        kit::global[var::dFile] = 4242;
        kit::global[var::dTimer] = 2;
    }
    // The first frame of a download still shows the hint line alone.
    EXPECT_EQ(BarDrawn(), Expected("", "[WASD] MOVE   [E] SELECT"));
    EXPECT_EQ(Num(Bar(), var::downloadActive), 1);
    EXPECT_DOUBLE_EQ(Num(Bar(), var::dAlpha), 1.02);

    // Past pi the download line takes the hint's place.
    Set(Bar(), var::dAlpha, 4.7);
    EXPECT_EQ(BarDrawn(), Expected("", "DOWNLOADING... 0%"));
    for (int i = 0; i < 3; ++i) BarDrawn();
    InGame g(Bar());
    EXPECT_EQ(kit::global[var::dTimer].get().real(), -3);
    EXPECT_EQ(kit::global[var::dFile].get().real(), 4242);
    EXPECT_EQ(Num(Bar(), var::downloadActive), 1);

    Perform(0, 0);
    EXPECT_EQ(kit::global[var::dFile].get().real(), 0);
    BarDrawn();
    EXPECT_EQ(Num(Bar(), var::downloadActive), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_infobar
