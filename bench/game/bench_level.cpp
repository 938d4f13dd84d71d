// A battle on a large level: four human fighters on an 8192 x 8192 level of
// 2,000 blocks and 200 other level objects, written by save_level and played
// through rm_blank as a cartridge level is. CPU time of one battle frame
// (step, and step with drawing), and of the first frame of the level, in
// which the camera lays out its chunk grids and paints every chunk.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_file.h"
#include "runtime/run/run_state.h"
#include "tests/drassel/drassel_fixture.h"

namespace {

using kit::Value;
namespace var = kit::var;

constexpr double kMapSize = 8192;
constexpr int kColumns = 50, kRows = 40;  // 2,000 blocks
constexpr int kLevelObjects = 200;
constexpr int kFighters = 4;
constexpr double kCellWidth = 160, kCellHeight = 200, kBlockWidth = 96;
const char* const kLevelFile = "bench_level.lvl";

using bench::AsSetup;
using bench::Place;

// The top left of block (column, row).
double CellX(int column) { return 40 + kCellWidth * column; }
double CellY(int row) { return 150 + kCellHeight * row; }

// Four moving kinds, each with two waypoints of its own.
int PlaceMoving(const Value& editor, double& editorId) {
    const int kinds[] = {obj::obj_movingBlock, obj::obj_movingHit, obj::obj_movingVanish, obj::obj_movingPlatform};
    int placed = 0;
    for (int n = 0; n < 4; ++n) {
        const double x = CellX(5 + 10 * n), y = CellY(5) - 60;
        const Value block = Place(kinds[n], x, y, editorId++);
        kit::of(block)[var::image_xscale] = 48;
        kit::of(block)[var::image_yscale] = 16;
        kit::of(block)[var::num] = n;
        kit::of(block)[var::spd] = 2;
        kit::of(editor)[var::movingPoints](n, 0) = block;
        kit::of(editor)[var::movingPoints](n, 1) = 2;
        for (int p = 0; p < 2; ++p) {
            const Value point = Place(obj::obj_movingPoint, x + 120 * p, y, editorId++);
            kit::of(point)[var::num] = n;
            kit::of(point)[var::pos] = p;
            kit::of(editor)[var::movingPoints](n, p + 2) = point;
        }
        placed += 3;
    }
    return placed;
}

// Writes the level: the blocks in a grid over the whole map, the players'
// spawn points on four blocks in the middle, and a mix of every family.
void WriteLevel() {
    AsSetup as;
    const Value editor = bench::NewEditorMap(kMapSize);
    double editorId = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const Value b = Place(obj::obj_block, CellX(column), CellY(row), editorId++);
            kit::of(b)[var::image_xscale] = kBlockWidth;
            kit::of(b)[var::image_yscale] = 16;
        }
    int placed = 0;
    for (int p = 0; p < kFighters; ++p, ++placed) {
        const Value s = Place(obj::obj_spawn, CellX(23 + p) + kBlockWidth / 2, CellY(20), editorId++);
        kit::of(s)[var::spawn] = p;
    }
    placed += PlaceMoving(editor, editorId);
    const int mix[] = {
        obj::obj_slope45,       obj::obj_slope22L,     obj::obj_slopeConvexR, obj::obj_blockHit,
        obj::obj_blockHitOmni,  obj::obj_spikes,       obj::obj_blockDestroy, obj::obj_blockGlass,
        obj::obj_blockVanish,   obj::obj_blockHide,    obj::obj_door,         obj::obj_platform,
        obj::obj_ledgeL,        obj::obj_ledgeR,       obj::obj_spring,       obj::obj_pushBlock,
        obj::obj_triggerZone,   obj::obj_triggerButton, obj::obj_decoBrick,   obj::obj_decoConcrete,
        obj::obj_itemBall,      obj::obj_itemShuriken, obj::obj_hpUp0,        obj::obj_ryusphere,
        obj::obj_target,        obj::obj_spdBoost,     obj::obj_spawnItem,    obj::obj_healingField,
    };
    const int kinds = sizeof mix / sizeof mix[0];
    for (int i = 0; placed < kLevelObjects; ++i, ++placed) {
        // Spread over the grid, clear of the spawn points' row.
        const int column = (i * 7) % kColumns, row = (i * 11) % kRows == 20 ? 21 : (i * 11) % kRows;
        const double x = CellX(column) + 16 * (i % 4), y = CellY(row) - 32;
        Place(mix[i % kinds], x, y, editorId++);
    }
    for ([[maybe_unused]] CInstance* e : kit::with(editor)) game::save_level(kLevelFile);
    bi::instance_destroy(editor);
    bi::instance_destroy(obj::obj_parentGame);
}

// Four players ready, and the level as the cartridge's battle level.
void EnterBattle() {
    {
        AsSetup as;
        kit::global[var::gameMode] = 1;
        kit::global[var::activeCartLevelPath] = kLevelFile;
        for (int p = 0; p < 5; ++p) kit::of(obj::obj_setup)[var::playerReady][p] = p < kFighters ? 1 : 0;
        bi::room_goto(rm::rm_blank);
    }
    drassel::FramesUntil(10, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) >= kFighters; });
}

void Run(benchmark::State& state, bool draw) {
    RunState.drawEventEnabled = draw;
    int frame = 0;
    for (auto _ : state) {
        bench::Press(frame++);
        drassel::Frames(1);
        if (!drassel::Running() || drassel::RoomIndex() != rm::rm_blank) {
            state.SkipWithError("the battle ended");
            break;
        }
    }
    RunState.drawEventEnabled = true;
}

void BM_BattleStep(benchmark::State& state) { Run(state, false); }
void BM_BattleFrame(benchmark::State& state) { Run(state, true); }

// The level entered again: the frame that restarts the room (loading and
// preparing the level) is not timed, the first frame of the new room is.
// The room's end removes the camera without its destroy event, which would
// leave its chunk surfaces behind; it is destroyed first, so they are freed.
void BM_FirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            AsSetup as;
            bi::instance_destroy(obj::obj_camera);
            bi::room_restart();
        }
        drassel::Frames(1);
        state.ResumeTiming();
        drassel::Frames(1);
        if (!drassel::Running() || drassel::RoomIndex() != rm::rm_blank) {
            state.SkipWithError("the level was left");
            break;
        }
    }
}

// CPU time of the whole process: the offscreen device renders on threads of
// its own.
BENCHMARK(BM_BattleStep)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime();
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime();
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->MeasureProcessCPUTime();

// The level objects of the room, blocks included.
int LevelObjectCount() {
    AsSetup as;
    int n = 0;
    for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentGame)) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    WriteLevel();
    EnterBattle();
    drassel::Frames(2);
    std::printf("level: %d blocks, %d level objects in all (fighters and items included), %d human fighters, "
                "room %d, last error \"%s\"\n",
                drassel::InstanceCount(obj::obj_block), LevelObjectCount(),
                drassel::InstanceCount(obj::obj_hmnPlayer), drassel::RoomIndex(), drassel::LastError().c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
