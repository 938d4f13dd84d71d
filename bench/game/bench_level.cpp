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
#include "bench/game/bench_level.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_file.h"
#include "runtime/run/run_state.h"
#include "tests/drassel/drassel_fixture.h"

namespace {

namespace var = kit::var;
using bench::AsSetup;

constexpr int kFighters = 4;
const char* const kLevelFile = "bench_level.lvl";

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

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    bench::WriteLevel(kLevelFile);
    EnterBattle();
    drassel::Frames(2);
    std::printf("level: %d blocks, %d level objects in all (fighters and items included), %d human fighters, "
                "room %d, last error \"%s\"\n",
                drassel::InstanceCount(obj::obj_block), bench::LevelObjectCount(),
                drassel::InstanceCount(obj::obj_hmnPlayer), drassel::RoomIndex(), drassel::LastError().c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
