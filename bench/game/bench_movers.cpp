// Moving blocks on their routes: a level's worth of records made in the menu
// room, a third moving blocks (32 x 8, 80 px apart) with two waypoints each,
// or a quarter moving blocks with two waypoints each and a quarter fighters
// (every other one riding a block, the others in a block's way). A block
// travels 2 px a step between waypoints 4 px apart. CPU time of the blocks'
// begin steps: the first, in which every block sets up on its waypoints, and
// later ones, in which every other step each block reaches a waypoint and
// looks up the next, carrying and pushing its fighters on every pixel. The
// fighters' own steps do not run (they stand still).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/game/bench_input.h"
#include "bench/game/moving_blocks.h"
#include "game/resources.h"
#include "game/scripts/movement/movement.h"
#include "tests/drassel/drassel_fixture.h"

namespace {

using kit::Value;
namespace var = kit::var;

constexpr double kNoone = -4;

struct Level : bench::moving::Made {
    long records = 0;
    bool fighters = false;
};
Level g_level;

// The level of the benchmark, made after the one before is gone (a frame
// removes what it destroyed).
void Make(long records, bool fighters) {
    if (g_level.records == records && g_level.fighters == fighters) return;
    bench::moving::Remove(g_level);
    drassel::InSetup as;
    g_level = {};
    g_level.records = records;
    g_level.fighters = fighters;
    const long blocks = fighters ? records / 4 : records / 3;
    const long columns = std::lround(std::ceil(std::sqrt(static_cast<double>(blocks))));
    for (long n = 0; n < blocks; ++n) {
        const double x = 100 + 80.0 * static_cast<double>(n % columns);
        const double y = 100 + 40.0 * static_cast<double>(n / columns);
        // Route mode 0, as the block's create event leaves it.
        const Value b = bench::moving::Block(g_level, x, y, static_cast<double>(n), 2, 0);
        if (!fighters) continue;
        const bool rides = n % 2 == 0;
        const Value f = bi::instance_create(x + (rides ? 10 : 40), y + (rides ? 0 : 20), obj::obj_hmnPlayer);
        kit::of(f)[var::mask_index] = spr::sDrassel_Mask_;
        kit::of(f)[var::state] = 223;
        kit::of(f)[var::Wall] = 225;
        kit::of(f)[var::vyMax] = 4;
        kit::of(f)[var::onGround] = rides ? 1 : 0;
        kit::of(f)[var::platformTarget] = rides ? b : Value(kNoone);
        kit::of(f)[var::wallTarget] = kNoone;
        g_level.made.push_back(f);
    }
}

void Step() { bench::moving::Step(g_level); }

// Every block back on its placed position, to set up again at its next step.
void Reset() {
    for (const Value& b : g_level.blocks) {
        const kit::Ref r = kit::of(b);
        r[var::point] = kNoone;
        r[var::points] = 0;
        r[var::pos] = 1;
        r[var::xBuffer] = 0;
        r[var::yBuffer] = 0;
        r[var::x] = r[var::initialX];
        r[var::y] = r[var::initialY];
    }
}

void PerRecord(benchmark::State& state) {
    state.counters["records"] = static_cast<double>(state.range(0));
    bench::PerUnit(state, "per_record", static_cast<double>(state.range(0)));
}

// The first step after the level is put back where it started.
void FirstStep(benchmark::State& state, bool fighters) {
    Make(state.range(0), fighters);
    drassel::InSetup as;
    for (auto _ : state) {
        state.PauseTiming();
        Reset();
        state.ResumeTiming();
        Step();
    }
    PerRecord(state);
}

// The steps after the first.
void LaterStep(benchmark::State& state, bool fighters) {
    Make(state.range(0), fighters);
    drassel::InSetup as;
    Reset();
    Step();
    for (auto _ : state) Step();
    PerRecord(state);
}

void BM_MovingBlocksFirstStep(benchmark::State& state) { FirstStep(state, false); }
void BM_MovingBlocksLaterStep(benchmark::State& state) { LaterStep(state, false); }
void BM_MovingBlocksWithFightersFirstStep(benchmark::State& state) { FirstStep(state, true); }
void BM_MovingBlocksWithFightersLaterStep(benchmark::State& state) { LaterStep(state, true); }

// Records: 1,024 to 262,144 (65,536 with fighters, whose memory would pass
// what the machine holds at the largest size).
BENCHMARK(BM_MovingBlocksFirstStep)
    ->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536)->Arg(262144)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_MovingBlocksLaterStep)
    ->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536)->Arg(262144)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_MovingBlocksWithFightersFirstStep)
    ->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_MovingBlocksWithFightersLaterStep)
    ->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    bench::ClearMainMenu();
    bench::RunAndExit(true);
}
