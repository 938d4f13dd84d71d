// The carousel on a live gamepad (an SDL virtual pad plugged in before the
// start, so the control setup gives it to player 0): the pad opens the
// carousel, moves onto a cartridge, selects and starts it, and the info bar
// shows the pad's button pictures in each context.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cart_flows.h"
#include "infobar_fixture.h"
#include "virtual_pad.h"

namespace test_cart_flows_pad {

namespace {

namespace fs = std::filesystem;
using namespace drassel::flows;

SDL_GameControllerButton ButtonOf(Press p) {
    switch (p) {
        case Press::Up: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case Press::Down: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case Press::Left: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case Press::Right: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        case Press::Accept: return SDL_CONTROLLER_BUTTON_A;
        case Press::Decline: return SDL_CONTROLLER_BUTTON_B;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// The bar's line, faded in, as drawn, against what it should draw.
void ExpectBar(const std::string& counter, const std::string& line) {
    using namespace drassel::infobar;
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return Num(Bar(), var::txtAlpha) == 1; }));
    EXPECT_EQ(Text(Bar(), var::currentText), line);
    EXPECT_EQ(BarDrawn(), Expected(counter, line)) << line;
}

}  // namespace

TEST(CartFlowsPad, APadDrivesTheCarouselAndTheInfoBarShowsItsButtons) {
    const fs::path folder = fs::temp_directory_path() / ("drassel_flow_pad_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    ASSERT_EQ(MakeCarts(folder / "made"), "");
    drassel::VirtualPad pad("Drassel Pad 0");
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    drassel::BootOptions options;
    options.saveArea = SaveAreaWith(folder / "made", folder / "game");
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();

    FlowRun run;
    run.press = [&](Press p, bool down) { pad.Button(ButtonOf(p), down); };
    ASSERT_TRUE(run.Until(200, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    run.Step(70);
    // The pad's first press turns the hints into its buttons.
    run.Tap(Press::Down);
    run.Tap(Press::Up);
    EXPECT_EQ(drassel::infobar::Num(drassel::infobar::Bar(), var::promptType), 0);
    ExpectBar("", "ʘ MOVE   « SELECT");

    // Over to the carousel and onto the battle cartridge, its hints and its
    // counter on the way; then started.
    const int battle = [&] {
        run.Tap(Press::Accept);
        run.Until(120, [] { return drassel::carousel::Num(var::inputActive) == 1; });
        run.Step(80);
        if (drassel::carousel::Num(var::selectionActive) == 1) run.Tap(Press::Decline);
        return PositionOf(kBattle);
    }();
    ASSERT_GE(battle, 0);
    const int total = static_cast<int>(drassel::carousel::Num(var::actTotal));
    ASSERT_EQ(total, 3);
    for (int i = 0; i < 5 && drassel::carousel::Num(var::packageSelected) != battle; ++i) run.Tap(Press::Right);
    ASSERT_EQ(drassel::carousel::Num(var::packageSelected), battle);
    const std::string counter = "(" + std::to_string(battle + 1) + "/" + std::to_string(total - 1) + ")";
    ExpectBar(counter, "ʘ MOVE   « SELECT   ¦ EDIT   » BACK");
    run.Tap(Press::Accept);
    EXPECT_EQ(drassel::carousel::Num(var::selectionActive), 1);
    ExpectBar(counter, "« START   ¦ COPY   ¤ DELETE   » BACK");

    run.Tap(Press::Accept);
    EXPECT_EQ(drassel::carousel::Num(var::rotate), 1);
    {
        drassel::InGame g(drassel::FindInstance(obj::obj_setup));
        EXPECT_EQ(kit::global[var::activeCartPath].get().text(), std::string("carts/") + kBattle + "/");
        EXPECT_EQ(kit::global[var::activeCartType].get().text(), "BATTLE");
    }
    ASSERT_TRUE(run.Until(120, [] { return drassel::RoomIndex() == rm::rm_loading; }));
    ASSERT_TRUE(run.Until(300, [] { return drassel::RoomIndex() == rm::rm_stageSelectTest; }));
    run.Step(2);

    // The pad's player joins the stage select with a button.
    CInstance* screen = drassel::FindInstance(obj::obj_lpgeStageSelect);
    ASSERT_NE(screen, nullptr);
    run.Tap(Press::Accept);
    {
        drassel::InGame g(screen);
        EXPECT_EQ(kit::self[var::playerReady][0].get().real(), 1);
    }
    EXPECT_EQ(drassel::LastError(), "");
    fs::remove_all(folder);
}

}  // namespace test_cart_flows_pad
