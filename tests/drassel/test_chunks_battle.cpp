// The terrain chunks a battle shows hold what painting them afresh gives: a
// battle on a level with vanishing and breaking blocks (they ask for a
// repaint every step) is played while the camera follows the fighters, and
// now and then a block in view breaks and a second camera is made, which lays out its own grid and
// paints every chunk of it in the same frame. Every chunk that view 0 shows
// must hold the same pixels under both cameras.
#include <string>

#include "battle_level.h"
#include "game/scripts/level/level.h"
#include "drassel_fixture.h"
#include "instance_access.h"
#include "keyboard_players.h"

namespace test_chunks_battle {

namespace {

using kit::Value;
namespace var = kit::var;

constexpr int kX = 1, kY = 2, kW = 3, kH = 4;
const char* const kLevelFile = "chunks_battle.lvl";

double Cell(CInstance* camera, int row, int column) { return kit::Inst(camera)[var::surf2](row, column).get().real(); }

int Rows(CInstance* camera) {
    drassel::InGame g(camera);
    return bi::array_height_2d(kit::self[var::surf2]).int32();
}

// The chunk's surface as PNG bytes.
std::string Saved(CInstance* camera, int row, const std::string& name) {
    {
        drassel::InSetup g;
        bi::surface_save(Cell(camera, row, 0), name);
    }
    return drassel::ReadSaveFile(name);
}

TEST(ChunksInBattle, ShownChunksHoldWhatAFreshPaintingHolds) {
    drassel::BootOptions options;
    options.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}};
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    battle::LevelShape level;
    level.mapSize = 3072;
    level.columns = 18;
    level.rows = 12;
    level.levelObjects = 60;
    level.computerFighters = 2;
    battle::WriteLevel(kLevelFile, level);
    ASSERT_TRUE(battle::EnterBattle(kLevelFile, 2));
    CInstance* camera = drassel::FindInstance(obj::obj_camera);
    ASSERT_NE(camera, nullptr);

    int step = 0, compared = 0;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 40; ++i, ++step) {
            battle::KeepStock();
            battle::PressPlayer0(step);
            battle::PressPlayer1(step);
            drassel::Frames(1);
        }
        // A block in view breaks, as a breaking block does: gone, and a
        // repaint asked for.
        CInstance* fresh = nullptr;
        {
            drassel::InSetup g;
            const double vx = kit::global[var::view_xview][0].get().real();
            const double vy = kit::global[var::view_yview][0].get().real();
            for ([[maybe_unused]] CInstance* b : kit::with(obj::obj_block)) {
                if (kit::self[var::object_index].get().int32() != obj::obj_block) continue;
                const double bx = kit::self[var::x].get().real(), by = kit::self[var::y].get().real();
                if (bx > vx && bx < vx + 500 && by > vy && by < vy + 300) {
                    bi::instance_destroy();
                    break;
                }
            }
            game::request_terrain_redraw();
            fresh = drassel::access::Of(bi::instance_create(0, 0, obj::obj_camera));
        }
        drassel::Frames(1);
        ++step;
        ASSERT_EQ(Rows(fresh), Rows(camera)) << "round " << round;
        double vx = 0, vy = 0, vw = 0, vh = 0;
        {
            drassel::InSetup g;
            vx = kit::global[var::view_xview][0].get().real();
            vy = kit::global[var::view_yview][0].get().real();
            vw = kit::global[var::view_wview][0].get().real();
            vh = kit::global[var::view_hview][0].get().real();
        }
        for (int k = 0; k < Rows(camera); ++k) {
            for (int c : {kX, kY, kW, kH}) ASSERT_EQ(Cell(fresh, k, c), Cell(camera, k, c)) << "chunk " << k;
            const double cx = Cell(camera, k, kX), cy = Cell(camera, k, kY);
            const double cw = Cell(camera, k, kW), ch = Cell(camera, k, kH);
            if (!(vx < cx + cw && vx + vw > cx && vy < cy + ch && vy + vh > cy)) continue;
            EXPECT_TRUE(Saved(camera, k, "kept.png") == Saved(fresh, k, "fresh.png"))
                << "round " << round << ", chunk " << k << " at (" << cx << ", " << cy << ")";
            ++compared;
        }
        {
            drassel::InGame g(fresh);
            bi::instance_destroy();
        }
    }
    EXPECT_GE(compared, 6);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_chunks_battle
