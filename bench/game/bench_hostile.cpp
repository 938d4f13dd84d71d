// Levels of a shared cartridge that hold values the game never writes (a
// moving block at speed -1e9, every enemy number at -1e9 or 1e9, a spring
// and a damaging block at 1e9, records of kinds no level places): CPU time
// of loading one through rm_blank and playing it for 120 frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "tests/drassel/hostile_levels.h"

namespace {

constexpr int kFrames = 120;

std::vector<hostile::Level> WorstLevels() {
    std::vector<int> kinds;
    return {hostile::MovingBlock(-1e9), hostile::Enemies(-1e9),
            hostile::Enemies(1e9),      hostile::Block(obj::obj_spring, 4, 1e9),
            hostile::Block(obj::obj_blockHit, 4, 1e9), hostile::UnsavedKinds(&kinds)};
}

void BM_LoadAndPlay(benchmark::State& state) {
    const hostile::Level level = WorstLevels()[static_cast<size_t>(state.range(0))];
    state.SetLabel(level.name);
    hostile::Write("bench_hostile.dlv", level);
    for (auto _ : state) {
        if (hostile::Play("bench_hostile.dlv", kFrames) != kFrames || !drassel::LastError().empty()) {
            state.SkipWithError("the game did not go on");
            break;
        }
    }
}

BENCHMARK(BM_LoadAndPlay)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    bench::RunAndExit();
}
