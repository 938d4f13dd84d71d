// The battle stage select played as players would: two pads join and steer
// their pointers by d-pad and analog stick; two keyboard players choose a
// stage and Stamina, fight the match to its end and come back to the screen.
#include <memory>
#include <string>

#include "keyboard_players.h"
#include "stage_select_fixture.h"
#include "virtual_pad.h"

namespace test_stage_select_play {

namespace {

using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

double Cursor(CInstance* screen, int p, int axis) {
    drassel::InGame g(screen);
    return kit::self[var::playerCursor](p, axis).get().real();
}
double Ready(CInstance* screen, int p) {
    drassel::InGame g(screen);
    return kit::self[var::playerReady][p].get().real();
}

// Holds keys for a number of steps.
void Hold(std::initializer_list<SDL_Scancode> keys, int steps) {
    for (SDL_Scancode k : keys) drassel::KeyDown(k);
    drassel::Frames(steps);
    for (SDL_Scancode k : keys) drassel::KeyUp(k);
    drassel::Frames(1);
}

// The human fighter of a player (nullptr when none).
CInstance* Fighter(int player) {
    drassel::stagesel::AsSetup g;
    for (CInstance* i : kit::with(obj::obj_hmnPlayer))
        if (Get(i, var::player) == Value(player)) return i;
    return nullptr;
}
bool Idle(CInstance* f) { return f != nullptr && Get(f, var::state) == Get(f, var::Idle); }

// Player 0 steers up and right to box 2, picks Stamina and the bar; the
// match starts and both fighters stand.
void BeginStaminaOnBox2(CInstance* screen) {
    const auto& p0 = drassel::kKeyboardPlayer0;
    Hold({p0.right, p0.up}, 40);
    EXPECT_EQ(Cursor(screen, 0, 0), 295);
    EXPECT_EQ(Cursor(screen, 0, 1), 76);
    drassel::KeyTap(p0.accept);
    EXPECT_EQ(Num(screen, var::stageSelected), 2);
    Hold({p0.right, p0.down}, 20);
    drassel::KeyTap(p0.accept);
    EXPECT_EQ(Num(screen, var::gamemode), 0);
    Hold({p0.down}, 25);
    const double screenId = Id(screen);
    drassel::KeyTap(p0.accept);
    ASSERT_TRUE(drassel::FramesUntil(5, [] { return drassel::RoomIndex() == rm::rm_blank; }));
    EXPECT_EQ(Of(screenId), nullptr);
    ASSERT_TRUE(drassel::FramesUntil(300, [] { return Idle(Fighter(0)) && Idle(Fighter(1)); }));
}

// The two keyboard players with player 0's Jump (Key 4) and Start (Key 13) not set.
std::string WithoutJumpAndStart() {
    std::string ini = drassel::kTwoKeyboardPlayers;
    for (const std::string key : {"Key 4=\"32.000000\"", "Key 13=\"27.000000\""}) {
        const size_t at = ini.find(key);  // player 0's comes first
        if (at != std::string::npos) ini.replace(at, key.size(), key.substr(0, key.find('=')) + "=\"0.000000\"");
    }
    return ini;
}

std::unique_ptr<drassel::VirtualPad> g_pads[2];

// One step with a pad's button down, then one with it up.
void Press(int pad, SDL_GameControllerButton b) {
    g_pads[pad]->Button(b, true);
    drassel::Frames(1);
    g_pads[pad]->Button(b, false);
    drassel::Frames(1);
}

}  // namespace

TEST(StageSelectPlay, TwoPadsJoinSteerChooseAndBegin) {
    ASSERT_TRUE(drassel::stagesel::BootToMenu()) << drassel::BootFailure();
    for (int p = 0; p < 2; ++p) {
        g_pads[p] = std::make_unique<drassel::VirtualPad>(("Drassel Pad " + std::to_string(p)).c_str());
        ASSERT_NE(g_pads[p]->joystick, nullptr) << SDL_GetError();
    }
    drassel::Frames(2);
    {
        // The control setup made afresh gives player p pad p.
        drassel::stagesel::AsSetup g;
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_controlSetup)) bi::instance_destroy();
        bi::instance_create(0, 0, obj::obj_controlSetup);
    }
    ASSERT_TRUE(drassel::stagesel::WriteBattleCart("pads", {{0, "A.dlv"}, {1, "B.dlv"}}, {{1, "B.dlv"}}));
    CInstance* screen = drassel::stagesel::EnterStageSelect("pads");
    ASSERT_NE(screen, nullptr) << drassel::Log();
    drassel::Frames(2);

    // Any button joins: A for pad 0, B for pad 1.
    Press(0, SDL_CONTROLLER_BUTTON_A);
    Press(1, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(Ready(screen, 0), 1);
    EXPECT_EQ(Ready(screen, 1), 1);
    EXPECT_EQ(Ready(screen, 2), 0);

    // Pad 0 by d-pad to box 1, 5 pixels a step.
    g_pads[0]->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    drassel::Frames(20);
    g_pads[0]->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    drassel::Frames(1);
    EXPECT_EQ(Cursor(screen, 0, 0), 195);
    g_pads[0]->Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    drassel::Frames(42);
    g_pads[0]->Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    drassel::Frames(1);
    EXPECT_EQ(Cursor(screen, 0, 1), 66);
    Press(0, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Num(screen, var::stageSelected), 1);

    // Pad 1 by the left stick down to the begin-match bar.
    const double y0 = Cursor(screen, 1, 1);
    g_pads[1]->Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    drassel::Frames(8);
    g_pads[1]->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    drassel::Frames(1);
    EXPECT_EQ(Cursor(screen, 1, 1), y0 + 40);
    EXPECT_EQ(Cursor(screen, 1, 0), 245);
    EXPECT_EQ(Num(screen, var::beginMatchCol), 1);
    const double screenId = Id(screen);
    Press(1, SDL_CONTROLLER_BUTTON_A);

    ASSERT_TRUE(drassel::FramesUntil(5, [] { return drassel::RoomIndex() == rm::rm_blank; }));
    EXPECT_EQ(Of(screenId), nullptr);
    CInstance* setup = drassel::FindInstance(obj::obj_setup);
    EXPECT_EQ(Num(setup, var::stageSelected), 1);
    {
        drassel::stagesel::AsSetup g;
        for (int p = 0; p < 5; ++p) EXPECT_EQ(kit::self[var::playerReady][p].get().real(), p < 2 ? 1 : 0);
        EXPECT_EQ(kit::global[var::deathMode].get().real(), 1);
    }
    ASSERT_TRUE(drassel::FramesUntil(300, [] { return Idle(Fighter(0)) && Idle(Fighter(1)); }));
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 2);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(StageSelectPlay, TwoKeyboardPlayersFightAStaminaMatchAndComeBack) {
    ASSERT_TRUE(drassel::stagesel::BootToMenu({.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}}}))
        << drassel::BootFailure();
    ASSERT_TRUE(drassel::stagesel::WriteBattleCart("keys", {{0, "A.dlv"}, {1, "B.dlv"}, {2, "C.dlv"}},
                                                   {{2, "C.dlv"}}));
    CInstance* screen = drassel::stagesel::EnterStageSelect("keys");
    ASSERT_NE(screen, nullptr) << drassel::Log();
    drassel::Frames(2);
    const auto& p0 = drassel::kKeyboardPlayer0;
    const auto& p1 = drassel::kKeyboardPlayer1;

    drassel::KeyTap(p0.attack);
    drassel::KeyTap(p1.attack);
    EXPECT_EQ(Ready(screen, 0), 1);
    EXPECT_EQ(Ready(screen, 1), 1);

    ASSERT_NO_FATAL_FAILURE(BeginStaminaOnBox2(screen));

    // A short stamina match: player 1 on its last stock takes more damage
    // than its stamina.
    {
        drassel::stagesel::AsSetup g;
        EXPECT_EQ(kit::global[var::deathMode].get().real(), 0);
        EXPECT_EQ(kit::global[var::activeCartLevelPath].get().text(), "carts/keys/levels\\C.dlv");
    }
    Set(Fighter(1), var::stock, 1);
    Set(Fighter(1), var::dmg, Num(Fighter(1), var::hpMax));
    ASSERT_TRUE(drassel::FramesUntil(600, [] { return drassel::RoomIndex() == rm::rm_stageSelectTest; }))
        << drassel::Log();
    drassel::Frames(2);

    // The stage select again, afresh, at full speed.
    CInstance* again = drassel::FindInstance(obj::obj_lpgeStageSelect);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Num(again, var::stageCount), 3);
    EXPECT_EQ(Ready(again, 0), 0);
    EXPECT_EQ(Num(again, var::bypass), 0);
    {
        drassel::stagesel::AsSetup g;
        EXPECT_EQ(kit::global[var::room_speed].get().real(), 60);
    }
    drassel::KeyTap(p1.attack);
    EXPECT_EQ(Ready(again, 1), 1);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_TRUE(drassel::Running());
}

// A key binding that is not set never acts: the player is not joined by
// itself on the stage select, and its fighter never jumps by itself.
TEST(StageSelectPlay, AnUnsetKeyNeitherJoinsNorJumps) {
    ASSERT_TRUE(drassel::stagesel::BootToMenu({.saveFiles = {{"controls.ini", WithoutJumpAndStart()}}}))
        << drassel::BootFailure();
    ASSERT_TRUE(drassel::stagesel::WriteBattleCart("unset", {{0, "A.dlv"}, {1, "B.dlv"}, {2, "C.dlv"}},
                                                   {{2, "C.dlv"}}));
    CInstance* screen = drassel::stagesel::EnterStageSelect("unset");
    ASSERT_NE(screen, nullptr) << drassel::Log();
    drassel::Frames(60);
    EXPECT_EQ(Ready(screen, 0), 0);
    EXPECT_EQ(Ready(screen, 1), 0);
    {
        drassel::stagesel::AsSetup g;
        for (int a = 0; a < 2 * 26; ++a) EXPECT_EQ(kit::global[var::controls](0, a).get().real(), 0) << a;
    }

    drassel::KeyTap(drassel::kKeyboardPlayer0.attack);
    drassel::KeyTap(drassel::kKeyboardPlayer1.attack);
    ASSERT_NO_FATAL_FAILURE(BeginStaminaOnBox2(screen));
    ASSERT_NE(Fighter(0), nullptr);
    int airborne = 0;
    for (int step = 0; step < 120; ++step) {
        drassel::Frames(1);
        if (Num(Fighter(0), var::onGround) != 1) ++airborne;
    }
    EXPECT_EQ(airborne, 0);
    EXPECT_TRUE(drassel::Running());
}

}  // namespace test_stage_select_play
