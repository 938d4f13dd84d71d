// The battle stage select's rules in the running game: players' turns on
// input set on the screen, the stage list read from a battle cartridge
// (gaps, hostile names, pictures), and the hand-over to the play room.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "keyboard_players.h"
#include "stage_select_fixture.h"
#include "game/scripts/menus/stage_select.h"

namespace test_stage_select {

namespace {

using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

using InScreen = drassel::InGame;

// The sampled input of one player's turn.
struct Input {
    bool any = false, accept = false, decline = false;
    bool left = false, right = false, up = false, down = false;
    double h = 0, v = 0;
};

// Player p's turn on the given input, the pointer first placed at (x, y)
// when x is not negative.
void Turn(CInstance* screen, int p, const Input& in, double x = -1, double y = -1) {
    InScreen g(screen);
    kit::self[var::kAnyPress] = in.any || in.accept || in.decline;
    kit::self[var::kAcceptPress] = in.accept;
    kit::self[var::kDeclinePress] = in.decline;
    kit::self[var::kLeftHold] = in.left;
    kit::self[var::kRightHold] = in.right;
    kit::self[var::kUpHold] = in.up;
    kit::self[var::kDownHold] = in.down;
    kit::self[var::kAnalogLeftH] = in.h;
    kit::self[var::kAnalogLeftV] = in.v;
    if (x >= 0) {
        kit::self[var::playerCursor](p, 0) = x;
        kit::self[var::playerCursor](p, 1) = y;
    }
    game::stagesel::PlayerTurn(p);
}

double Cursor(CInstance* screen, int p, int axis) {
    InScreen g(screen);
    return kit::self[var::playerCursor](p, axis).get().real();
}
double Element(CInstance* screen, kit::OwnVar v, int n) {
    InScreen g(screen);
    return kit::self[v][n].get().real();
}
bool Usable(CInstance* screen, int n) {
    InScreen g(screen);
    return game::stagesel::Usable(n);
}

std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Three stages: box 7 selects stage 2; Stamina and the begin-match bar hand
// the joined players, the stage and the rule to the play room.
TEST(StageSelect, ThreeStagesChooseAndBeginAStaminaMatch) {
    ASSERT_TRUE(drassel::stagesel::BootToMenu()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::stagesel::WriteBattleCart("ss3", {{0, "Alpha.dlv"}, {1, "Beta.dlv"}, {2, "Gamma.dlv"}},
                                                   {{2, "Gamma.dlv"}}));
    const std::vector<char> file = Bytes(drassel::SaveArea() + "carts/ss3/cart.de");
    CInstance* screen = drassel::stagesel::EnterStageSelect("ss3");
    ASSERT_NE(screen, nullptr) << drassel::Log();
    const double screenId = Id(screen);
    EXPECT_EQ(Num(screen, var::stageCount), 3);
    EXPECT_EQ(Bytes(drassel::SaveArea() + "carts/ss3/cart.de"), file) << "the reader wrote the cartridge file";

    // Joining at home: the press is also an Accept there, which only clamps.
    Turn(screen, 0, {.accept = true});
    EXPECT_EQ(Element(screen, var::playerReady, 0), 1);
    EXPECT_EQ(Cursor(screen, 0, 0), 95);
    EXPECT_EQ(Cursor(screen, 0, 1), 276);
    EXPECT_EQ(Num(screen, var::stageSelected), 0);

    // Box 7 is no stage: hovering it lights nothing, accepting it picks stage 2.
    Turn(screen, 0, {}, 340, 120);
    EXPECT_EQ(Element(screen, var::stagePreview, 7), 0);
    Turn(screen, 0, {.accept = true}, 340, 120);
    EXPECT_EQ(Num(screen, var::stageSelected), 2);
    Turn(screen, 0, {}, 260, 50);
    EXPECT_EQ(Element(screen, var::stagePreview, 2), 1);

    // Pointer motion: holds before the analog control, which moves only
    // beyond half deflection; the pointer stays on the screen.
    const struct {
        Input in;
        double x0, y0, x, y;
    } moves[] = {
        {{.h = 0.5, .v = -0.5}, 300, 200, 300, 200},
        {{.h = 0.51}, 300, 200, 305, 200},
        {{.h = -0.51, .v = 0.51}, 300, 200, 295, 205},
        {{.left = true, .right = true}, 300, 200, 295, 200},
        {{.up = true, .v = 1}, 300, 200, 300, 195},
        {{.left = true, .up = true}, 2, 3, 0, 0},
        {{.right = true, .down = true}, 638, 358, 640, 360},
        {{.h = 1, .v = 1}, 640, 360, 640, 360},
    };
    for (const auto& m : moves) {
        Turn(screen, 0, m.in, m.x0, m.y0);
        EXPECT_EQ(Cursor(screen, 0, 0), m.x) << m.x0 << "," << m.y0;
        EXPECT_EQ(Cursor(screen, 0, 1), m.y) << m.x0 << "," << m.y0;
    }

    // Stamina, then Accept on the bar; the next step starts the match.
    Turn(screen, 0, {.accept = true}, 400, 200);
    EXPECT_EQ(Num(screen, var::gamemode), 0);
    Turn(screen, 0, {.accept = true}, 320, 320);
    EXPECT_EQ(Num(screen, var::beginMatch), 1);
    EXPECT_EQ(Num(screen, var::stageSelected), 2);
    drassel::Frames(1);
    CInstance* setup = drassel::FindInstance(obj::obj_setup);
    {
        drassel::stagesel::AsSetup g;
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(kit::self[var::playerReady][p].get().real(), p == 0 ? 1 : 0) << "player " << p;
        EXPECT_EQ(kit::global[var::gameMode].get().real(), 1);
        EXPECT_EQ(kit::global[var::deathMode].get().real(), 0);
        EXPECT_EQ(kit::global[var::activeCartLevelPath].get().text(), "carts/ss3/levels\\Gamma.dlv");
    }
    EXPECT_EQ(Num(setup, var::stageSelected), 2);
    ASSERT_TRUE(drassel::FramesUntil(5, [] { return drassel::RoomIndex() == rm::rm_blank; }));
    EXPECT_EQ(Of(screenId), nullptr);
    drassel::Frames(2);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_game), 1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 1);
    EXPECT_EQ(drassel::LastError(), "");
}

// Joining and leaving, several players in one step, and the pause.
TEST(StageSelect, PlayersJoinLeaveAndTheLastAcceptWins) {
    ASSERT_TRUE(drassel::stagesel::BootToMenu({.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}}}))
        << drassel::BootFailure();
    std::map<int, std::string> all;
    for (int n = 0; n < 10; ++n) all[n] = "S" + std::to_string(n) + ".dlv";
    ASSERT_TRUE(drassel::stagesel::WriteBattleCart("ss10", all));
    CInstance* screen = drassel::stagesel::EnterStageSelect("ss10");
    ASSERT_NE(screen, nullptr) << drassel::Log();
    EXPECT_EQ(Num(screen, var::stageCount), 10);

    // Decline joins an unjoined player and makes a joined one leave; the
    // pointer goes home.
    Turn(screen, 2, {.decline = true});
    EXPECT_EQ(Element(screen, var::playerReady, 2), 1);
    Turn(screen, 2, {.right = true});
    EXPECT_EQ(Cursor(screen, 2, 0), 400);
    Turn(screen, 2, {.decline = true});
    EXPECT_EQ(Element(screen, var::playerReady, 2), 0);
    EXPECT_EQ(Cursor(screen, 2, 0), 395);
    Turn(screen, 2, {.any = true});
    EXPECT_EQ(Element(screen, var::playerReady, 2), 1);
    EXPECT_EQ(Cursor(screen, 2, 0), 395);

    // Players 1 and 3 accept different boxes in one step: player 3's wins.
    Turn(screen, 1, {.any = true});
    Turn(screen, 3, {.any = true});
    Turn(screen, 1, {.accept = true}, 30, 30);
    Turn(screen, 3, {.accept = true}, 230, 140);
    EXPECT_EQ(Num(screen, var::stageSelected), 6);

    // While paused no input is read; the prompts go on pulsing and the
    // hover highlights are off.
    Turn(screen, 1, {}, 30, 30);
    EXPECT_EQ(Element(screen, var::stagePreview, 0), 1);
    {
        drassel::stagesel::AsSetup g;
        kit::global[var::pause] = true;
    }
    const double alpha = Num(screen, var::tAlpha);
    drassel::KeyTap(SDL_SCANCODE_J);
    drassel::Frames(2);
    EXPECT_EQ(Element(screen, var::playerReady, 0), 0);
    EXPECT_EQ(Element(screen, var::stagePreview, 0), 0);
    EXPECT_NE(Num(screen, var::tAlpha), alpha);
    {
        drassel::stagesel::AsSetup g;
        kit::global[var::pause] = false;
    }
    drassel::KeyTap(SDL_SCANCODE_J);
    EXPECT_EQ(Element(screen, var::playerReady, 0), 1);
    EXPECT_EQ(drassel::LastError(), "");
}

// Cartridges that are not filled from box 0 up: a gap, no stage at all,
// hostile names, a missing file; pictures that load, are damaged or missing.
TEST(StageSelect, FaultyCartridgesOnlyStartOnTheStagesTheyHave) {
    ASSERT_TRUE(drassel::stagesel::BootToMenu()) << drassel::BootFailure();
    const struct {
        const char* id;
        std::map<int, std::string> slots;
        int count;
        std::vector<int> usable;
        // Accept on box `box` selects `chosen` (-1: none).
        int box, chosen;
    } carts[] = {
        {"gaps", {{1, "One.dlv"}, {3, "Three.dlv"}}, 2, {1, 3}, 0, 1},
        {"gaps4", {{1, "One.dlv"}, {3, "Three.dlv"}}, 2, {1, 3}, 4, 3},
        {"gaps2", {{1, "One.dlv"}, {3, "Three.dlv"}}, 2, {1, 3}, 2, 1},
        {"hostile",
         {{0, "../evil.dlv"}, {1, "Fine.dlv"}, {2, "sub/x.dlv"}, {3, "C:x.dlv"}, {4, "/abs.dlv"}, {5, ".."},
          {6, "a\\b.dlv"}},
         1, {1}, 9, 1},
        {"none", {}, 0, {}, 0, -1},
    };
    for (const auto& c : carts) {
        std::map<int, std::string> playable;
        for (int n : c.usable) playable[n] = c.slots.at(n);
        ASSERT_TRUE(drassel::stagesel::WriteBattleCart(c.id, c.slots, playable));
    }
    // Stage pictures: box 1 a picture, box 3 damaged bytes, box 0 (no stage)
    // a picture, the others none.
    drassel::stagesel::WriteStagePicture("gaps", 1, 200, 40, 40);
    drassel::stagesel::WriteStagePicture("gaps", 0, 40, 200, 40);
    drassel::carts::WriteFile("carts/gaps/images/stage3.png", "\x89PNG\r\n\x1a\nnot really");

    for (const auto& c : carts) {
        SCOPED_TRACE(c.id);
        drassel::ClearLog();
        CInstance* screen = drassel::stagesel::EnterStageSelect(c.id);
        ASSERT_NE(screen, nullptr) << drassel::Log();
        const double screenId = Id(screen);
        EXPECT_EQ(Num(screen, var::stageCount), c.count);
        for (int n = 0; n < 10; ++n) {
            const bool expected = std::find(c.usable.begin(), c.usable.end(), n) != c.usable.end();
            EXPECT_EQ(Usable(screen, n), expected) << "box " << n;
        }
        if (std::string(c.id) == "hostile") {
            EXPECT_NE(drassel::Log().find("Level name refused"), std::string::npos) << drassel::Log();
        }
        // Box 1's picture is loaded; box 3's damaged one, the missing ones
        // and box 0's, which has no stage, show the default stage picture,
        // spr_stagePreviews.
        const double loaded = Element(screen, var::stagePreviews, 1);
        if (std::string(c.id) == "gaps") {
            EXPECT_NE(loaded, spr::spr_stagePreviews);
            for (int n = 0; n < 10; ++n)
                if (n != 1) { EXPECT_EQ(Element(screen, var::stagePreviews, n), spr::spr_stagePreviews) << n; }
        }

        const double x = c.box < 5 ? 70 + 110 * c.box : 120 + 110 * (c.box - 5);
        const double y = c.box < 5 ? 50 : 120;
        Turn(screen, 0, {.accept = true}, x, y);
        EXPECT_EQ(Num(screen, var::stageSelected), c.chosen);
        // The begin-match bar: a stage starts, no stage does not.
        Turn(screen, 0, {.accept = true}, 320, 320);
        drassel::Frames(2);
        if (c.chosen < 0) {
            EXPECT_EQ(drassel::RoomIndex(), rm::rm_stageSelectTest);
            EXPECT_EQ(Num(screen, var::bypass), 0);
            EXPECT_NE(drassel::Log().find("No stage to start"), std::string::npos);
            continue;
        }
        EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
        EXPECT_EQ(Of(screenId), nullptr);
        drassel::stagesel::AsSetup g;
        EXPECT_EQ(kit::global[var::activeCartLevelPath].get().text(),
                  "carts/" + std::string(c.id) + "/levels\\" + c.slots.at(c.chosen));
        // Leaving the screen freed the picture it loaded.
        if (std::string(c.id) == "gaps") { EXPECT_FALSE(kit::truthy(bi::sprite_exists(loaded))); }
    }
    // With no cartridge file at all every box is empty.
    CInstance* screen = drassel::stagesel::EnterStageSelect("missing");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Num(screen, var::stageCount), 0);
    EXPECT_FALSE(std::filesystem::exists(drassel::SaveArea() + "carts/missing/cart.de"));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_stage_select
