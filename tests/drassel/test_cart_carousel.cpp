// The cartridge carousel's grid and input: the list padded to whole rows,
// moves that wrap within a row and never end on a filler position, and the
// fade to the loading room after a start.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "carousel_fixture.h"
#include "virtual_pad.h"

namespace test_cart_carousel {

namespace {

using namespace drassel::carousel;
using kit::Value;

void ExpectGrid(int entries, int listTotal) {
    EXPECT_EQ(Num(var::packageTotal), entries);
    EXPECT_EQ(Num(var::actTotal), entries);
    EXPECT_EQ(Num(var::listTotal), listTotal);
    EXPECT_EQ(Global(var::createNew), entries - 1);
    for (int p = 0; p < entries; ++p) EXPECT_EQ(ListAt(p), p) << p;
    for (int p = entries; p < listTotal; ++p) EXPECT_EQ(ListAt(p), -2) << p;
}

}  // namespace

TEST(CartCarousel, TheGridIsPaddedToWholeRowsAndMovesStayOnRealEntries) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    EnterMainMenu();
    ASSERT_NE(Carousel(), nullptr);
    // Only "Create New Cart".
    ExpectGrid(1, 5);
    EXPECT_EQ(RowText(0, 0), "CREATE NEW CART");
    EXPECT_EQ(Row(0, 19), 3);

    // Six cartridges and "Create New Cart"; then nine, which fill two rows.
    for (int i = 0; i < 6; ++i) SaveCart("-1_G" + std::to_string(i), "Grid " + std::to_string(i), {0});
    Refresh();
    ExpectGrid(7, 10);
    EXPECT_EQ(Num(var::updating), 0);

    // The carousel takes the input; it starts with nothing selected.
    OpenCarousel();
    EXPECT_EQ(Num(var::inputActive), 1);
    Set(var::selectionActive, 0);

    const struct {
        int from;
        SDL_Scancode key;
        int to;
    } moves[] = {
        {3, SDL_SCANCODE_S, 6},  // down onto a filler ends on the last real entry
        {1, SDL_SCANCODE_S, 6},  {6, SDL_SCANCODE_W, 1}, {0, SDL_SCANCODE_W, 0},
        {4, SDL_SCANCODE_D, 0},  // right from the last column wraps within the row
        {0, SDL_SCANCODE_A, 4},  {2, SDL_SCANCODE_D, 3},
        {6, SDL_SCANCODE_D, 6},  // onto the filler at 7
        {5, SDL_SCANCODE_A, 6},  // left wraps onto the filler at 9
    };
    for (const auto& m : moves) {
        Set(var::packageSelected, m.from);
        Key(m.key);
        EXPECT_EQ(Num(var::packageSelected), m.to) << m.from << " key " << m.key;
        // Ten entries or fewer never scroll.
        EXPECT_EQ(Num(var::yOffsetGoto), -74);
        EXPECT_EQ(Num(var::selectionActive), 0);
    }

    // The info bar is told the selected entry's delete type every step.
    const struct {
        int position;
        double type;
    } types[] = {{6, 3}, {0, 0}};
    for (const auto& t : types) {
        Set(var::packageSelected, t.position);
        drassel::Frames(1);
        EXPECT_EQ(Get(drassel::FindInstance(obj::obj_infobar), var::deleteType).real(), t.type) << t.position;
    }

    // Sorting by a column keeps the fillers where they are.
    {
        drassel::InGame g(Carousel());
        game::cartridge_sort(0, 1);
    }
    for (int p = 7; p < 10; ++p) EXPECT_EQ(ListAt(p), -2);

    for (int i = 6; i < 9; ++i) SaveCart("-1_G" + std::to_string(i), "Grid " + std::to_string(i), {0});
    Refresh();
    ExpectGrid(10, 10);
    // The rebuilt list starts over: first position, nothing selected, no input.
    EXPECT_EQ(Num(var::packageSelected), 0);
    EXPECT_EQ(Num(var::yOffset), -74);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(CartCarousel, AStartFadesOutOverFiftyOneFramesAndGoesToTheLoadingRoom) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    EnterMainMenu();
    OpenCarousel();
    Set(var::selectionActive, 0);
    // "Create New Cart" is accepted at once: select, then start.
    Key(SDL_SCANCODE_E);
    EXPECT_EQ(Num(var::selectionActive), 1);
    drassel::KeyDown(SDL_SCANCODE_E);
    drassel::Frames(1);
    drassel::KeyUp(SDL_SCANCODE_E);
    EXPECT_EQ(Num(var::rotate), 1);
    EXPECT_EQ(Global(var::activeCart), Global(var::createNew));
    // The frame of the start already drew the first step of the fade.
    for (int frame = 1; frame <= 50; ++frame) {
        ASSERT_EQ(drassel::RoomIndex(), rm::rm_mainMenu) << frame;
        EXPECT_NEAR(Num(var::transitionAlpha), 0.02 * frame, 1e-9) << frame;
        EXPECT_EQ(Num(var::inputActive), frame == 1 ? 1 : 0) << frame;
        drassel::Frames(1);
    }
    // The 51st frame draws full black and asks for the loading room.
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_loading);
    EXPECT_EQ(drassel::LastError(), "");
}

namespace {

// Four pads for players 0 to 3; the control setup made afresh gives player p pad p.
std::unique_ptr<drassel::VirtualPad> g_pads[4];
void ConnectPads() {
    for (int p = 0; p < 4; ++p) {
        const std::string name = "Drassel Pad " + std::to_string(p);
        g_pads[p] = std::make_unique<drassel::VirtualPad>(name.c_str());
        ASSERT_NE(g_pads[p]->joystick, nullptr) << SDL_GetError();
    }
    drassel::Frames(2);
    drassel::InGame g(drassel::FindInstance(obj::obj_setup));
    for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_controlSetup)) bi::instance_destroy();
    bi::instance_create(0, 0, obj::obj_controlSetup);
}

// One step in which the pads' buttons and the keyboard's keys are all pressed.
void Together(const std::vector<std::pair<int, SDL_GameControllerButton>>& buttons,
              const std::vector<SDL_Scancode>& keys) {
    for (const auto& [pad, button] : buttons) g_pads[pad]->Button(button, true);
    for (SDL_Scancode key : keys) drassel::KeyDown(key);
    drassel::Frames(1);
    for (const auto& [pad, button] : buttons) g_pads[pad]->Button(button, false);
    for (SDL_Scancode key : keys) drassel::KeyUp(key);
    drassel::Frames(1);
}

}  // namespace

// Player 0 moves onto a filler position; players after it in the same step
// select, start, copy and delete: nothing names the filler as a cartridge.
TEST(CartCarousel, LaterPlayersInTheSameStepNeverActOnAFillerPosition) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ConnectPads();
    SaveCart("-1_KONE", "One", {0});
    EnterMainMenu();
    ASSERT_EQ(Num(var::packageTotal), 2);
    OpenCarousel();
    Set(var::selectionActive, 0);
    Set(var::packageSelected, 1);  // "Create New Cart"; position 2 is a filler
    {
        drassel::InGame g(Carousel());
        kit::global[var::activeCart] = -99;
    }
    const auto folders = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& e :
             std::filesystem::directory_iterator(drassel::SaveArea() + "carts"))
            ++n;
        return n;
    };

    // Right onto the filler, select it, then start it and copy it.
    Together({{0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {1, SDL_CONTROLLER_BUTTON_A}},
             {SDL_SCANCODE_E, SDL_SCANCODE_R});
    EXPECT_EQ(Num(var::rotate), 0);
    EXPECT_EQ(Num(var::updating), 0);
    EXPECT_EQ(Global(var::activeCart), -99);
    EXPECT_EQ(folders(), 1);
    EXPECT_EQ(Num(var::packageSelected), 1);  // the end-of-step clamp
    EXPECT_EQ(Num(var::selectionActive), 1);
    Key(SDL_SCANCODE_Q);
    ASSERT_EQ(Num(var::selectionActive), 0);

    // Right onto the filler, select it, open the prompt and confirm it.
    Together({{0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {1, SDL_CONTROLLER_BUTTON_A}, {2, SDL_CONTROLLER_BUTTON_Y}},
             {SDL_SCANCODE_E});
    EXPECT_EQ(Num(var::updating), 0);
    EXPECT_EQ(Num(var::promptActive), 1);
    EXPECT_EQ(folders(), 1);
    EXPECT_EQ(Num(var::packageSelected), 1);

    // Two players in order on a real entry: player 0 selects, player 1 starts.
    Key(SDL_SCANCODE_Q);
    Key(SDL_SCANCODE_Q);
    ASSERT_EQ(Num(var::selectionActive), 0);
    Together({{0, SDL_CONTROLLER_BUTTON_A}, {1, SDL_CONTROLLER_BUTTON_A}}, {});
    EXPECT_EQ(Num(var::rotate), 1);
    EXPECT_EQ(Global(var::activeCart), 1);
    EXPECT_EQ(drassel::LastError(), "");
}

// Copy while browsing a local cartridge opens it for editing; a cartridge
// whose file names no level is refused with the popup and the selection drops.
TEST(CartCarousel, ALocalCartridgeIsEditedAndABrokenOneIsRefused) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    SaveCart("-1_KEMPTY", "Empty", {});
    EnterMainMenu();
    ASSERT_EQ(RowOf("-1_KEMPTY"), 0);
    OpenCarousel();
    Set(var::selectionActive, 0);

    // Selected and accepted: refused.
    Key(SDL_SCANCODE_E);
    ASSERT_EQ(Num(var::selectionActive), 1);
    Key(SDL_SCANCODE_E);
    EXPECT_EQ(Num(var::rotate), 0);
    EXPECT_EQ(Num(var::selectionActive), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 1);
    {
        drassel::InGame g(drassel::FindInstance(obj::obj_menuPopup));
        for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
    }

    // Copy while browsing: an edit start, whatever the file holds.
    Key(SDL_SCANCODE_R);
    EXPECT_EQ(Num(var::rotate), 1);
    EXPECT_EQ(Global(var::cartEdit), 1);
    EXPECT_EQ(kit::global[var::activeCartPath].get().text(), "carts/-1_KEMPTY/");
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_loading; }));
    EXPECT_EQ(drassel::LastError(), "");
}


// A refused start leaves no cartridge active: the minutes spent afterwards
// making a new cartridge are nobody's play time.
TEST(CartCarousel, ARefusedCartridgeGetsNoPlayTimeFromWhatFollows) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    SaveCart("-1_KEMPTY", "Empty", {});
    EnterMainMenu();
    OpenCarousel();
    Set(var::selectionActive, 0);
    ASSERT_EQ(ListAt(static_cast<int>(Num(var::packageSelected))), RowOf("-1_KEMPTY"));
    Key(SDL_SCANCODE_E);
    Key(SDL_SCANCODE_E);
    ASSERT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 1);
    EXPECT_EQ(kit::global[var::activeCartUID].get().text(), "");
    drassel::Frames(10);
    Key(SDL_SCANCODE_SPACE);
    ASSERT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 0);

    // "Create New Cart", then more than a minute in the assembler.
    Key(SDL_SCANCODE_D);
    ASSERT_EQ(ListAt(static_cast<int>(Num(var::packageSelected))), Global(var::createNew));
    Key(SDL_SCANCODE_E);
    Key(SDL_SCANCODE_E);
    ASSERT_EQ(Num(var::rotate), 1);
    ASSERT_TRUE(drassel::FramesUntil(120, [] { return drassel::RoomIndex() == rm::rm_editor; }));
    drassel::Frames(3601);
    EXPECT_EQ(kit::global[var::activeCartUID].get().text(), "");
    const std::string stats = drassel::SaveFileExists("stats.ini") ? drassel::ReadSaveFile("stats.ini") : "";
    EXPECT_EQ(stats.find("KEMPTY"), std::string::npos) << stats;
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_cart_carousel
