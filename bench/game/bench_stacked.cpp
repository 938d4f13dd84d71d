// Enemies whose collision boxes coincide, and enemies spread on a grid: CPU
// time of the main thread for one frame of a level of N punching enemies,
// written through the game's store and played through rm_blank.
// - StackedFirstFrame: every enemy at one point of an 8192 x 8192 map, out of
//   view; the first frame after the load (the load itself not timed).
// - StackedLaterFrame: every enemy at one point beside the human's spawn, in
//   view, so that they think and move; one frame after three.
// - GridThirdFrame: the enemies in rows of 128, 62 px apart, over the 8192 x
//   8192 map (as bench_crowd lays them out); the third frame.
// - GridVariableReads: in that level after three frames, six instance
//   variables of every enemy read through the kit, as the enemies' own code
//   reads them: the same code per read at every count, so what grows per read
//   is the reach of the memory the enemies' variables lie in.
// Each has the CPU per enemy as a counter. With STACKED_PERF_CONTROL naming
// the control fifo of `perf record -D -1 --control fifo:<ctl>`, only the timed
// frames are sampled.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "tests/drassel/hostile_levels.h"

namespace {

const char* const kLevelFile = "bench_stacked.dlv";

// Sampling by perf on (the timed frames) or off.
void Sample(bool on) {
    static FILE* control = [] {
        const char* path = std::getenv("STACKED_PERF_CONTROL");
        return path != nullptr ? std::fopen(path, "w") : nullptr;
    }();
    if (control == nullptr) return;
    std::fputs(on ? "enable\n" : "disable\n", control);
    std::fflush(control);
}

using hostile::Map8192;

hostile::Level AtOnePoint(int enemies, double x, double y, hostile::Level level) {
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(enemies));
    for (int i = 0; i < enemies; ++i) records.push_back(hostile::Fields({static_cast<double>(i), -1, x, y, 0, 1, 1, 1}));
    hostile::Records(level, "obj_enePunch0", records);
    return level;
}

// Out of view, far above the spawn at the bottom left.
hostile::Level StackedOutOfView(int enemies) { return AtOnePoint(enemies, 4096, 100, Map8192("stacked")); }

// Beside the spawn in the middle of a floor 4,096 px wide (hostile::EnemyCrowd's floor).
hostile::Level StackedInView(int enemies) {
    hostile::Level level{"stacked in view", {{"general", "mapWidth", "4096"}, {"general", "mapHeight", "640"}}};
    hostile::Records(level, "obj_block", {hostile::Fields({0, -1, 0, 560, 0, 4096, 32})});
    hostile::Records(level, "obj_spawn", {hostile::Fields({0, -1, 2048, 540, 0, 1, 1, 0})});
    return AtOnePoint(enemies, 2200, 500, level);
}

hostile::Level Grid(int enemies) { return hostile::EnemyGrid("grid", enemies); }

void EnterPlay() {
    hostile::StartPlay(kLevelFile);
    drassel::Frames(1);
}

using hostile::LeavePlay;

void PerEnemy(benchmark::State& state, int enemies) {
    state.counters["enemies"] = enemies;
    bench::PerUnit(state, "per_enemy", static_cast<double>(enemies));
}

// The frame after `before` untimed frames of a fresh load, each iteration.
void FrameOfFreshLevel(benchmark::State& state, const hostile::Level& level, int before) {
    hostile::Write(kLevelFile, level);
    int enemies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EnterPlay();
        drassel::Frames(before);
        state.ResumeTiming();
        Sample(true);
        drassel::Frames(1);
        Sample(false);
        state.PauseTiming();
        enemies = drassel::InstanceCount(obj::obj_enePunch0);
        if (drassel::RoomIndex() != rm::rm_blank) state.SkipWithError("the level was left");
        LeavePlay();
        state.ResumeTiming();
    }
    PerEnemy(state, enemies);
}

void BM_StackedFirstFrame(benchmark::State& state) {
    FrameOfFreshLevel(state, StackedOutOfView(static_cast<int>(state.range(0))), 0);
}

void BM_GridThirdFrame(benchmark::State& state) { FrameOfFreshLevel(state, Grid(static_cast<int>(state.range(0))), 2); }

void BM_StackedLaterFrame(benchmark::State& state) {
    hostile::Write(kLevelFile, StackedInView(static_cast<int>(state.range(0))));
    EnterPlay();
    drassel::Frames(3);
    const int enemies = drassel::InstanceCount(obj::obj_enePunch0);
    int frame = 0;
    for (auto _ : state) {
        bench::Press(frame++);
        Sample(true);
        drassel::Frames(1);
        Sample(false);
        hostile::KeepFightersUnhurt();
        if (!drassel::Running() || drassel::RoomIndex() != rm::rm_blank) {
            state.SkipWithError("the level was left");
            break;
        }
    }
    PerEnemy(state, enemies);
    LeavePlay();
}

void BM_GridVariableReads(benchmark::State& state) {
    hostile::Write(kLevelFile, Grid(static_cast<int>(state.range(0))));
    EnterPlay();
    drassel::Frames(3);
    std::vector<CInstance*> enemies;
    {
        drassel::InSetup as;
        for (CInstance* e : kit::with(obj::obj_enePunch0)) enemies.push_back(e);
    }
    double sum = 0;
    for (auto _ : state) {
        drassel::InSetup as;
        for (CInstance* e : enemies) {
            const kit::Inst in(e);
            sum += in[kit::var::team].get().real() + in[kit::var::facing].get().real() +
                   in[kit::var::onGround].get().real() + in[kit::var::hp].get().real() +
                   in[kit::var::dmg].get().real() + in[kit::var::state].get().real();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["enemies"] = static_cast<double>(enemies.size());
    bench::PerUnit(state, "per_read", static_cast<double>(enemies.size()) * 6);
    LeavePlay();
}

BENCHMARK(BM_StackedFirstFrame)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StackedLaterFrame)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GridThirdFrame)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GridVariableReads)->RangeMultiplier(4)->Range(256, 16384)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    bench::RunAndExit();
}
