// A battle on a large level: four human fighters on an 8192 x 8192 level of
// 2,000 blocks and 200 other level objects, written by save_level and played
// through rm_blank as a cartridge level is. CPU time of one battle frame
// (step, and step with drawing), and of the first frame of the level, in
// which the camera lays out its chunk grids and paints every chunk.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "runtime/run/run_state.h"
#include "tests/drassel/drassel_fixture.h"

namespace {

using bench::AsSetup;

constexpr int kFighters = 4;
const char* const kLevelFile = "bench_level.lvl";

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
    battle::WriteLevel(kLevelFile);
    battle::EnterBattle(kLevelFile, kFighters);
    drassel::Frames(2);
    std::printf("level: %d blocks, %d level objects in all (fighters and items included), %d human fighters, "
                "room %d, last error \"%s\"\n",
                drassel::InstanceCount(obj::obj_block), battle::LevelObjectCount(),
                drassel::InstanceCount(obj::obj_hmnPlayer), drassel::RoomIndex(), drassel::LastError().c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
