// Enemies alone in a level: 1,024, 16,384 or 65,536 punching enemies in a
// square around the human's spawn point, within 400 px of view 0's centre so
// that every one of them thinks, on a floor 4,096 px wide; written through
// the game's store and played through rm_blank as a cartridge adventure
// level is. CPU time of one frame (step and draw), per enemy as a counter,
// and the memory the level's load added per enemy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "tests/drassel/hostile_levels.h"

namespace {

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

void BM_EnemiesFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string path = "bench_enemies_" + std::to_string(count) + ".dlv";
    hostile::Write(path, hostile::EnemyCrowd(count));
    const long before = ResidentKiB();
    // The load and a few frames to settle, untimed.
    if (hostile::Play(path, 3) != 3 || drassel::InstanceCount(obj::obj_hmnPlayer) < 1) {
        state.SkipWithError("the level did not start");
        return;
    }
    const long after = ResidentKiB();
    const int enemies = drassel::InstanceCount(obj::obj_enePunch0);
    int frame = 0;
    for (auto _ : state) {
        bench::Press(frame++);
        drassel::Frames(1);
        hostile::KeepFightersUnhurt();
        if (!drassel::Running() || drassel::RoomIndex() != rm::rm_blank) {
            state.SkipWithError("the level was left");
            break;
        }
    }
    state.counters["enemies"] = enemies;
    bench::PerUnit(state, "per_enemy", static_cast<double>(enemies));
    state.counters["KiB_per_enemy"] = enemies > 0 ? static_cast<double>(after - before) / enemies : 0.0;
}

// CPU time of the whole process: the offscreen device renders on threads of
// its own.
BENCHMARK(BM_EnemiesFrame)
    ->Arg(1024)
    ->Arg(16384)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    bench::RunAndExit();
}
