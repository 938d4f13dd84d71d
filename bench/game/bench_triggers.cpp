// The trigger wiring under arrivals of moving blocks, a level's worth of
// records made in the menu room. A block travels 2 px a step between
// waypoints 4 px apart, so it reaches one every other step and reports it.
//   Hubs: a quarter moving blocks with two waypoints each and a quarter hubs,
//   each hub waiting for its block at both waypoints; the hubs are put back
//   unfired before each iteration, so each fires once in it.
//   Chains: the same with a chain for each block, waiting for it at its
//   second waypoint; each chain fires once an iteration.
//   One hub: blocks on routes of 16 waypoints (back and forth) and one hub
//   waiting for every block at every waypoint, put back unfired before each
//   iteration; it fires once in it.
//   Blocks alone: the blocks and waypoints of those levels without their
//   triggers, the part of the figures that is not the wiring's.
// CPU time of the blocks' begin steps with their reports; the counter
// per_record divides it by the records (hubs, chains: blocks, waypoints and
// triggers; one hub: its causes).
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

enum class Kind { Hubs, Chains, OneHub, Blocks, BlocksOnLongRoutes };

struct Level : bench::moving::Made {
    long records = 0;
    Kind kind = Kind::Hubs;
    std::vector<Value> hubs;
};
Level g_level;

Value Block(double x, double y, double num, int points, double mode) {
    return bench::moving::Block(g_level, x, y, num, points, mode);
}

// The level of the benchmark, made after the one before is gone (a frame
// removes what it destroyed).
void Make(long records, Kind kind) {
    if (g_level.records == records && g_level.kind == kind) return;
    bench::moving::Remove(g_level);
    drassel::InSetup as;
    g_level = {};
    g_level.records = records;
    g_level.kind = kind;
    constexpr int kRoute = 16;
    const bool longRoutes = kind == Kind::OneHub || kind == Kind::BlocksOnLongRoutes;
    const long blocks = longRoutes ? records / kRoute : records / 4;
    const long columns = std::lround(std::ceil(std::sqrt(static_cast<double>(blocks))));
    Value one;
    if (kind == Kind::OneHub) {
        one = bi::instance_create(0, 0, obj::obj_triggerHub);
        g_level.hubs.push_back(one);
        g_level.made.push_back(one);
    }
    for (long n = 0; n < blocks; ++n) {
        const double x = 100 + 80.0 * static_cast<double>(n % columns);
        const double y = 100 + 40.0 * static_cast<double>(n / columns);
        const double num = static_cast<double>(n);
        if (kind == Kind::BlocksOnLongRoutes) {
            Block(x, y, num, kRoute, 1);
            continue;
        }
        if (kind == Kind::OneHub) {
            const Value b = Block(x, y, num, kRoute, 1);
            for ([[maybe_unused]] CInstance* h : kit::with(one)) {
                for (int k = 0; k < kRoute; ++k) {
                    const Value row = static_cast<double>(n * kRoute + k);
                    kit::self[var::causeObjects](row, 0) = b;
                    kit::self[var::causeObjects](row, 1) = k;
                    kit::self[var::causeObjects](row, 2) = 0;
                }
            }
            continue;
        }
        const Value b = Block(x, y, num, 2, 0);
        if (kind == Kind::Blocks) continue;
        if (kind == Kind::Chains) {
            const Value c = bi::instance_create(x, y + 20, obj::obj_triggerChain);
            kit::of(c)[var::causeObject] = b;
            kit::of(c)[var::causeType] = 1;
            g_level.made.push_back(c);
        } else {
            const Value h = bi::instance_create(x, y + 20, obj::obj_triggerHub);
            for ([[maybe_unused]] CInstance* i : kit::with(h)) {
                for (int k = 0; k < 2; ++k) {
                    kit::self[var::causeObjects](k, 0) = b;
                    kit::self[var::causeObjects](k, 1) = k;
                    kit::self[var::causeObjects](k, 2) = 0;
                }
            }
            g_level.hubs.push_back(h);
            g_level.made.push_back(h);
        }
    }
}

// The hubs unfired, none of their causes met.
void Unfire() {
    for (const Value& h : g_level.hubs) {
        for ([[maybe_unused]] CInstance* i : kit::with(h)) {
            kit::self[var::triggered] = 0;
            const Value rows = bi::array_height_2d(kit::self[var::causeObjects]);
            for (Value r = 0; r < rows; r += 1) kit::self[var::causeObjects](r, 2) = 0;
        }
    }
}

void Step() { bench::moving::Step(g_level); }

void Run(benchmark::State& state, Kind kind, int steps) {
    Make(state.range(0), kind);
    drassel::InSetup as;
    Step();  // every block sets up on its waypoints
    for (auto _ : state) {
        state.PauseTiming();
        Unfire();
        state.ResumeTiming();
        for (int s = 0; s < steps; ++s) Step();
    }
    long fired = 0;
    for (const int o : {obj::obj_triggerHub, obj::obj_triggerChain})
        for ([[maybe_unused]] CInstance* i : kit::with(o)) fired += kit::truthy(kit::self[var::triggered]) ? 1 : 0;
    state.counters["fired"] = static_cast<double>(fired);
    state.counters["records"] = static_cast<double>(state.range(0));
    bench::PerUnit(state, "per_record", static_cast<double>(state.range(0)));
}

// Four steps: every block reaches both its waypoints.
void BM_HubArrivals(benchmark::State& state) { Run(state, Kind::Hubs, 4); }
void BM_ChainArrivals(benchmark::State& state) { Run(state, Kind::Chains, 4); }
// Sixty steps: every block there and back along its 16 waypoints.
void BM_OneHubOfManyCauses(benchmark::State& state) { Run(state, Kind::OneHub, 60); }
void BM_BlocksAlone(benchmark::State& state) { Run(state, Kind::Blocks, 4); }
void BM_BlocksAloneOnLongRoutes(benchmark::State& state) { Run(state, Kind::BlocksOnLongRoutes, 60); }

BENCHMARK(BM_HubArrivals)->Arg(1024)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HubArrivals)->Arg(16384)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainArrivals)->Arg(1024)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainArrivals)->Arg(16384)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneHubOfManyCauses)->Arg(1024)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneHubOfManyCauses)->Arg(16384)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksAlone)->Arg(1024)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksAlone)->Arg(16384)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksAloneOnLongRoutes)->Arg(1024)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlocksAloneOnLongRoutes)->Arg(16384)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    bench::ClearMainMenu();
    bench::RunAndExit(true);
}
