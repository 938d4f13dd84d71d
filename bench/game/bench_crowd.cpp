// Levels of many enemies: CPU time of the first frame after the level is
// opened on the editor and after it is loaded for play (each fighter makes
// its palette surface and its boxes). Before the benchmarks, the heap of 1,024 enemies
// in play after its first frame is
// broken down by where the runtime's allocator was asked for it and by the
// instances the level holds (CROWD_BREAKDOWN=<count> and CROWD_BKIND=<object>
// break down another count or kind). CROWD_KIND=<object> CROWD_KINDS=<count>
// prints the heap that play of that many records of the kind takes: run at
// two counts, each in a process of its own, the difference over the count
// difference is the heap of one record (the costs of level_budget.h).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "runtime/core/memory_manager.h"
#include "runtime/instance/instance.h"
#include "runtime/run/run_state.h"
#include "tests/drassel/hostile_levels.h"

namespace {

using kit::Value;

const char* const kLevelFile = "bench_crowd.dlv";

// N enemies in rows of 128, 62 pixels apart, above a floor of the 8192 x 8192 map.
hostile::Level Crowd(int enemies) { return hostile::EnemyGrid("crowd", enemies); }

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The editor room, left empty.
void ClearEditor() {
    {
        drassel::InSetup as;
        bi::instance_destroy(obj::obj_parentGame);
    }
    drassel::Frames(1);
}

void OpenOnEditor() {
    drassel::InSetup as;
    kit::global[kit::var::inEditor] = 1;
    kit::global[kit::var::gameMode] = 0;
    for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_editor)) {
        game::new_level();
        game::load_level(kLevelFile, 1);
        kit::self[kit::var::editorReady] = 1;
    }
}

// Play entered: the frame that loads the level.
void EnterPlay() {
    hostile::StartPlay(kLevelFile);
    drassel::Frames(1);
}

using hostile::LeavePlay;

void BM_EditorFirstFrame(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    hostile::Write(kLevelFile, Crowd(enemies));
    if (!hostile::EnterEditor()) {
        state.SkipWithError("no editor");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ClearEditor();
        OpenOnEditor();
        state.ResumeTiming();
        drassel::Frames(1);
    }
    state.counters["enemies"] = drassel::InstanceCount(obj::obj_enePunch0);
    ClearEditor();
    LeavePlay();
}

void BM_PlayFirstFrame(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    hostile::Write(kLevelFile, Crowd(enemies));
    for (auto _ : state) {
        state.PauseTiming();
        EnterPlay();
        state.ResumeTiming();
        drassel::Frames(1);
        state.PauseTiming();
        state.counters["enemies"] = drassel::InstanceCount(obj::obj_enePunch0);
        LeavePlay();
        state.ResumeTiming();
    }
}

// The map holds 16,384 enemies in these rows; the level budget 32,767.
BENCHMARK(BM_EditorFirstFrame)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime();
BENCHMARK(BM_PlayFirstFrame)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime();

// ---- the breakdown ----

struct Site {
    size_t bytes = 0;
    size_t blocks = 0;
};
std::unordered_map<void*, std::pair<uint32_t, std::string>>* g_live = nullptr;

void Allocated(void* p, uint32_t size, const char* file, int line) {
    std::string where = file != nullptr ? file : "?";
    const size_t cut = where.rfind("/runtime/");
    if (cut != std::string::npos) where = where.substr(cut + 1);
    (*g_live)[p] = {size, where + ":" + std::to_string(line)};
}
void Freed(void* p) { g_live->erase(p); }
const MemoryLogHooks kHooks{Allocated, Freed};

std::map<int, int> CountByObject() {
    std::map<int, int> counts;
    for (int o = 0; kit::truthy(bi::object_exists(o)); ++o) {
        const int n = drassel::InstanceCount(o);
        if (n > 0) counts[o] = n;
    }
    return counts;
}

void Breakdown(int enemies) {
    const char* kind = std::getenv("CROWD_BKIND");
    hostile::Write(kLevelFile, kind != nullptr ? hostile::OfKind(kit::asset(kind).int32(), enemies) : Crowd(enemies));
    std::unordered_map<void*, std::pair<uint32_t, std::string>> live;
    g_live = &live;
    malloc_trim(0);
    const std::map<int, int> countsBefore = CountByObject();
    const size_t before = HeapInUse();
    MemoryManager_SetLog(&kHooks);
    EnterPlay();
    drassel::Frames(1);
    MemoryManager_SetLog(nullptr);
    const size_t after = HeapInUse();
    std::map<std::string, Site> sites;
    size_t managed = 0;
    for (const auto& [p, entry] : live) {
        Site& s = sites[entry.second];
        s.bytes += entry.first;
        s.blocks += 1;
        managed += entry.first;
    }
    std::vector<std::pair<std::string, Site>> order(sites.begin(), sites.end());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second.bytes > b.second.bytes; });
    const double n = enemies;
    std::printf("heap of %d enemies in play after one frame: %.0f bytes an enemy; through the runtime's allocator "
                "(requested sizes) %.0f bytes an enemy, the rest %.0f\n",
                enemies, (static_cast<double>(after) - static_cast<double>(before)) / n, managed / n,
                (static_cast<double>(after) - static_cast<double>(before) - static_cast<double>(managed)) / n);
    for (size_t i = 0; i < order.size() && i < 25; ++i)
        std::printf("  %8.0f bytes %6.2f blocks an enemy  %s\n", order[i].second.bytes / n, order[i].second.blocks / n,
                    order[i].first.c_str());
    std::printf("instances made, per enemy:\n");
    for (const auto& [o, count] : CountByObject()) {
        const auto it = countsBefore.find(o);
        const int added = count - (it == countsBefore.end() ? 0 : it->second);
        if (added > 0)
            std::printf("  %6.2f %s\n", added / n, bi::object_get_name(o).text().c_str());
    }
    g_live = nullptr;
    LeavePlay();
}


void CostOfKinds(int count, const char* only) {
    for (int kind = 0; kit::truthy(bi::object_exists(kind)); ++kind) {
        if (bi::object_get_name(kind).text() != only) continue;
        hostile::Write(kLevelFile, hostile::OfKind(kind, count));
        malloc_trim(0);
        const size_t before = HeapInUse();
        EnterPlay();
        drassel::Frames(1);
        const size_t after = HeapInUse();
        std::printf("%-24s %12.0f bytes for %d records\n", bi::object_get_name(kind).text().c_str(),
                    (static_cast<double>(after) - static_cast<double>(before)), count);
        LeavePlay();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    const char* records = std::getenv("CROWD_KINDS");
    const char* kind = std::getenv("CROWD_KIND");
    if (records != nullptr && kind != nullptr) {
        CostOfKinds(std::atoi(records), kind);
        std::fflush(nullptr);
        std::_Exit(0);
    }
    const char* breakdown = std::getenv("CROWD_BREAKDOWN");
    Breakdown(breakdown != nullptr ? std::atoi(breakdown) : 1024);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
