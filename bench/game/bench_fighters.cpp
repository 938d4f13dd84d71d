// Four human fighters fighting on a stage of 2,000 blocks: CPU time of one
// game step (no drawing), and of one whole frame (step and drawing), on the
// offscreen device with the null audio device.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "runtime/run/run_state.h"
#include "tests/drassel/drassel_fixture.h"

namespace {

using kit::Value;
namespace var = kit::var;

constexpr int kBlocks = 2000;
constexpr int kFighters = 4;

// 2,000 16 x 16 blocks: the floor of the 640 x 360 stage row upon row below
// the surface, and rows of floating blocks above it.
void BuildStage() {
    kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
    kit::Frame frame("bench_fighters");
    // The stage's own blocks count towards the 2,000.
    int placed = drassel::InstanceCount(obj::obj_block);
    for (int row = 0; placed < kBlocks; ++row) {
        for (int column = 0; column < 40 && placed < kBlocks; ++column) {
            // Every fourth row floats above the floor as a broken platform.
            const bool floating = row % 4 == 3;
            if (floating && column % 3 == 0) continue;
            const double y = floating ? 160 - 16 * (row / 4 % 4) : 360 + 16 * row;
            bi::instance_create(16 * column, y, obj::obj_block);
            ++placed;
        }
    }
    for (int i = drassel::InstanceCount(obj::obj_hmnPlayer); i < kFighters; ++i)
        bi::instance_create(160 + 100 * i, 304, obj::obj_hmnPlayer);
}

void Run(benchmark::State& state, bool draw) {
    RunState.drawEventEnabled = draw;
    int frame = 0;
    for (auto _ : state) {
        bench::Press(frame++);
        drassel::Frames(1);
        if (!drassel::Running()) {
            state.SkipWithError("the game ended");
            break;
        }
    }
    RunState.drawEventEnabled = true;
}

void BM_FighterStep(benchmark::State& state) { Run(state, false); }
void BM_FighterFrame(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_FighterStep)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_FighterFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    if (!drassel::Boot({.archive = drassel::StageArchive(), .pixels = true})) {
        std::fprintf(stderr, "%s\n", drassel::BootFailure().c_str());
        return 1;
    }
    BuildStage();
    drassel::Frames(2);
    std::printf("stage: %d blocks, %d human fighters\n", drassel::InstanceCount(obj::obj_block),
                drassel::InstanceCount(obj::obj_hmnPlayer));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
