// The pause menu of the setup object on the real game: start, up, down and
// accept of the five players, the rows' actions, and the overlay as drawn.
// Each test is one boot; players 0 to 3 press on virtual pads, player 4 on
// the keyboard.
#include <memory>
#include <string>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "virtual_pad.h"

namespace test_setup_pause {

namespace {

using kit::Value;
using namespace kit::var;

CInstance* SetupInstance() { return drassel::FindInstance(obj::obj_setup); }

// Goes to a room and waits until it is on (instances move between rooms, so
// pointers are fetched again afterwards).
void GoTo(int room) {
    CInstance* s = SetupInstance();
    {
        kit::Enter enter(s, s);
        bi::room_goto(room);
    }
    ASSERT_TRUE(drassel::FramesUntil(5, [&] { return drassel::RoomIndex() == room; }));
}

// Four pads, one for each of players 0 to 3: the control setup made afresh
// finds them and gives player p pad p.
std::unique_ptr<drassel::VirtualPad> g_pads[4];
void ConnectPads() {
    for (int p = 0; p < 4; ++p) {
        const std::string name = "Drassel Pad " + std::to_string(p);
        g_pads[p] = std::make_unique<drassel::VirtualPad>(name.c_str());
        ASSERT_NE(g_pads[p]->joystick, nullptr) << SDL_GetError();
    }
    drassel::Frames(2);
    CInstance* s = SetupInstance();
    kit::Enter enter(s, s);
    for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_controlSetup)) bi::instance_destroy();
    bi::instance_create(0, 0, obj::obj_controlSetup);
}

void BootToRoom(int room) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    drassel::Frames(3);
    ConnectPads();
    GoTo(room);
}

// One step in which the given players press the given control (then one
// step with everything released): the pads' d-pad, A and start; the
// keyboard's W, S, E and Enter.
enum Control { Up, Down, Accept, Start };
void Press(std::initializer_list<std::pair<int, Control>> presses) {
    auto set = [&](bool down) {
        for (const auto& [player, control] : presses) {
            if (player == 4) {
                const SDL_Scancode keys[] = {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_E, SDL_SCANCODE_RETURN};
                if (down) drassel::KeyDown(keys[control]);
                else drassel::KeyUp(keys[control]);
            } else {
                const SDL_GameControllerButton buttons[] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                            SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START};
                g_pads[player]->Button(buttons[control], down);
            }
        }
    };
    set(true);
    drassel::Frames(1);
    set(false);
    drassel::Frames(1);
}

bool Paused() {
    CInstance* s = SetupInstance();
    kit::Enter enter(s, s);
    return kit::truthy(kit::global[kit::var::pause]);
}

double Row() {
    CInstance* s = SetupInstance();
    kit::Enter enter(s, s);
    return kit::Inst(s)[pausePos].get().real();
}

}  // namespace

TEST(SetupPause, StartOpensAtRowZeroAndUpAndDownWrapAround) {
    BootToRoom(rm::rm_advMenu);
    EXPECT_FALSE(Paused());
    Press({{2, Start}});
    ASSERT_TRUE(Paused());
    EXPECT_EQ(Row(), 0);
    const struct {
        Control control;
        double row;
    } moves[] = {{Up, 2}, {Up, 1}, {Down, 2}, {Down, 0}, {Down, 1}};
    for (const auto& m : moves) {
        Press({{4, m.control}});
        EXPECT_EQ(Row(), m.row);
    }
    EXPECT_TRUE(Paused());
    Press({{0, Start}});
    EXPECT_FALSE(Paused()) << "start closes it again";
    Press({{0, Start}});
    EXPECT_EQ(Row(), 0) << "opening highlights row 0";
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupPause, TwoStartsInOneStepToggleTwiceAndAcceptEndsTheStepsInput) {
    BootToRoom(rm::rm_advMenu);
    Press({{1, Start}, {3, Start}});
    EXPECT_FALSE(Paused()) << "a closed menu stays closed";
    Press({{0, Start}});
    Press({{0, Down}});
    ASSERT_EQ(Row(), 1);
    ASSERT_TRUE(Paused());
    // Row 1 chosen by player 0 while player 1 presses down: the menu closes
    // before the down is read, so the highlight stays.
    Press({{0, Accept}, {1, Down}});
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Row(), 1);
    {
        CInstance* s = SetupInstance();
        kit::Enter enter(s, s);
        EXPECT_EQ(bi::window_get_fullscreen(), Value(1)) << "row 1 toggled full screen";
    }
    // Closed, the players' up and down do nothing.
    Press({{0, Up}});
    EXPECT_EQ(Row(), 1);
    Press({{0, Start}});
    Press({{0, Down}});
    Press({{0, Accept}});
    {
        CInstance* s = SetupInstance();
        kit::Enter enter(s, s);
        EXPECT_EQ(bi::window_get_fullscreen(), Value(0)) << "and back";
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupPause, RowTwoLeavesForTheMenuThatFitsTheRoom) {
    BootToRoom(rm::rm_advMenu);
    // Row 0 only closes.
    Press({{0, Start}});
    Press({{0, Accept}});
    EXPECT_FALSE(Paused());
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_advMenu);
    // Any other room than the play room and the editor: the main menu.
    Press({{0, Start}});
    Press({{0, Up}});
    Press({{0, Accept}});
    drassel::Frames(1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    EXPECT_FALSE(Paused());
    // In the main menu the pause menu does nothing.
    Press({{0, Start}});
    EXPECT_FALSE(Paused());
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(SetupPause, TheOverlayDimsTheScreenAndHighlightsTheChosenRow) {
    drassel::DrawPixels();  // the frame is read
    BootToRoom(rm::rm_advMenu);
    drassel::Frames(12);  // the window at its 640 x 360
    Press({{0, Start}});
    Press({{0, Up}});
    drassel::Frames(1);
    const drassel::Frame frame = drassel::ReadFrame();
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 360);
    // The brightest pixel of a band of rows, and the horizontal extent of
    // its white pixels.
    auto band = [&](int y0, int y1, int* left, int* right) {
        int brightest = 0;
        *left = frame.width;
        *right = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const size_t i = (static_cast<size_t>(y) * frame.width + x) * 4;
                const int v = std::min({frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]});
                brightest = std::max(brightest, v);
                if (v == 255) {
                    *left = std::min(*left, x);
                    *right = std::max(*right, x);
                }
            }
        return brightest;
    };
    int l = 0, r = 0;
    // "PAUSED" at y 155, the rows at 180, 193 and 206 (8 pixels high).
    EXPECT_EQ(band(155, 163, &l, &r), 255);
    EXPECT_NEAR((l + r) / 2.0, 320, 2) << "centred";
    EXPECT_LT(band(180, 188, &l, &r), 255) << "row 0 grey";
    EXPECT_LT(band(193, 201, &l, &r), 255) << "row 1 grey";
    EXPECT_EQ(band(206, 214, &l, &r), 255) << "row 2 white";
    EXPECT_NEAR((l + r) / 2.0, 320, 4) << "centred (the glyphs' ink need not fill their cells evenly)";
    // The room's grey 192 under 70% black.
    const size_t corner = (static_cast<size_t>(350) * frame.width + 600) * 4;
    EXPECT_NEAR(frame.rgba[corner], 192 * 0.3, 3);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_setup_pause
