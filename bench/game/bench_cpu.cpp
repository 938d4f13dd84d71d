// Sixty computer fighters (the spawners' cap) hunting one human fighter on a
// 4096 x 4096 level, written by save_level and played through rm_blank as a
// cartridge adventure level is. The computer fighters start in a closed room
// 656 x 320 px around the human's spawn point, where view 0 starts centred,
// so every one of them is active (they act only within 400 px of view 0's
// centre); the camera follows the human, and the room's walls and ceiling
// keep the fighters near it. CPU time of one step, and of one frame (step and draw).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_file.h"
#include "runtime/run/run_state.h"
#include "tests/drassel/drassel_fixture.h"

namespace {

using kit::Value;
namespace var = kit::var;

constexpr double kMapSize = 4096;
constexpr int kComputerFighters = 60;
constexpr double kFloorX = 1688, kFloorY = 2200, kFloorWidth = 720, kRoomHeight = 320;
constexpr double kSpawnX = kMapSize / 2;
const char* const kLevelFile = "bench_cpu.lvl";

using bench::AsSetup;
using bench::Place;

Value Block(double x, double y, double width, double height, double& editorId) {
    const Value b = Place(obj::obj_block, x, y, editorId++);
    kit::of(b)[var::image_xscale] = width;
    kit::of(b)[var::image_yscale] = height;
    return b;
}

// The room (floor, walls, ceiling), the human's spawn point in its middle
// and the computer fighters in five rows of twelve, 280 px either side of it.
void WriteLevel() {
    AsSetup as;
    const Value editor = bench::NewEditorMap(kMapSize);
    double editorId = 0;
    Block(kFloorX, kFloorY, kFloorWidth, 64, editorId);
    Block(kFloorX, kFloorY - kRoomHeight, 32, kRoomHeight, editorId);
    Block(kFloorX + kFloorWidth - 32, kFloorY - kRoomHeight, 32, kRoomHeight, editorId);
    Block(kFloorX, kFloorY - kRoomHeight - 32, kFloorWidth, 32, editorId);
    const Value s = Place(obj::obj_spawn, kSpawnX, kFloorY, editorId++);
    kit::of(s)[var::spawn] = 0;
    for (int n = 0; n < kComputerFighters; ++n) {
        const int column = n % 12, row = n / 12;
        const double side = column < 6 ? -1 : 1;
        const double x = kSpawnX + side * (40 + 48 * (column % 6));
        const Value c = Place(obj::obj_cpuPlayer, x, kFloorY - 40 - 40 * row, editorId++);
        kit::of(c)[var::facing] = -side;
    }
    for ([[maybe_unused]] CInstance* e : kit::with(editor)) game::save_level(kLevelFile);
    bi::instance_destroy(editor);
    bi::instance_destroy(obj::obj_parentGame);
}

// The level as the cartridge's adventure level: one human fighter.
void EnterLevel() {
    {
        AsSetup as;
        kit::global[var::gameMode] = 0;
        kit::global[var::activeCartLevelPath] = kLevelFile;
        bi::room_goto(rm::rm_blank);
    }
    drassel::FramesUntil(10, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) >= 1; });
}

// No fighter takes lasting damage: the level is never lost and restarted
// while timed, and no computer fighter is knocked out and parked inactive.
void KeepFightersAlive() {
    AsSetup as;
    for ([[maybe_unused]] CInstance* f : kit::with(obj::obj_parentPlayer)) kit::self[var::dmg] = 0;
}

void Run(benchmark::State& state, bool draw) {
    RunState.drawEventEnabled = draw;
    int frame = 0;
    for (auto _ : state) {
        bench::Press(frame++);
        drassel::Frames(1);
        KeepFightersAlive();
        if (!drassel::Running() || drassel::RoomIndex() != rm::rm_blank ||
            drassel::InstanceCount(obj::obj_cpuPlayer) != kComputerFighters) {
            state.SkipWithError("the level was left or a computer fighter was lost");
            break;
        }
    }
    RunState.drawEventEnabled = true;
}

void BM_CpuStep(benchmark::State& state) { Run(state, false); }
void BM_CpuFrame(benchmark::State& state) { Run(state, true); }

// CPU time of the whole process: the offscreen device renders on threads of
// its own.
BENCHMARK(BM_CpuStep)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime();
BENCHMARK(BM_CpuFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->MeasureProcessCPUTime();

// The computer fighters within 400 px of view 0's centre.
int ActiveComputerFighters() {
    AsSetup as;
    int n = 0;
    for ([[maybe_unused]] CInstance* c : kit::with(obj::obj_cpuPlayer))
        if (kit::self[var::a] == 0) ++n;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    WriteLevel();
    EnterLevel();
    drassel::Frames(2);
    std::printf("level: %d computer fighters (%d active), %d human fighter, room %d, last error \"%s\"\n",
                drassel::InstanceCount(obj::obj_cpuPlayer), ActiveComputerFighters(),
                drassel::InstanceCount(obj::obj_hmnPlayer), drassel::RoomIndex(), drassel::LastError().c_str());
    benchmark::RunSpecifiedBenchmarks();
    std::printf("after: %d computer fighters (%d active), %d human fighter, room %d\n",
                drassel::InstanceCount(obj::obj_cpuPlayer), ActiveComputerFighters(),
                drassel::InstanceCount(obj::obj_hmnPlayer), drassel::RoomIndex());
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
