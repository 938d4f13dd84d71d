// What stays behind at the main menu after levels are left and the editor is
// visited: a level of severed heads (HEADS=<n>, 4,096) played for a number of
// frames (LEFT_FRAMES=<n>, 30) and left N times, by turns by the pause menu's
// quit and by a restart followed by a room change; and N visits of the editor.
// Counters, at the main menu after the last: the memory count, resident memory
// (after malloc_trim), the live surfaces and particle systems, each also as
// its growth since the first time, and the CPU time of a menu frame. And the
// shipped adventure's first level played from a fresh start and again after
// N plays of the level of heads: the median CPU time of its frames 30 to 60,
// and resident memory at the main menu before the first play and after the last.
// And a level of 70,000 vanishing blocks in chains and 1,000 punchers played
// and left five times, and one of 181 pistol enemies played past their
// volleys and left 20 times: the heap, the count and resident memory at the
// main menu against a fresh start's, and whether they hold their bounds (run
// each alone, --benchmark_filter, for that).
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/game/bench_input.h"
#include "bench/game/play_levels.h"
#include "game/resources.h"
#include "runtime/core/memory_count.h"
#include "runtime/particles/particle_system.h"
#include "runtime/render/surface.h"
#include "tests/drassel/hostile_levels.h"
#include "tests/drassel/process_status.h"

namespace {

const char* const kLevelFile = "bench_left_rooms.dlv";

int Setting(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::atoi(v) : fallback;
}

struct Held {
    double count = 0, resident = 0, menuFrame = 0;
    int surfaces = 0, systems = 0;
};

void ToMenu() {
    hostile::LeavePlay(1);
    drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
}

Held AtTheMenu() {
    drassel::Frames(3);
    Held h;
    h.count = static_cast<double>(Memory_Held());
    for (int id = 0; id < SurfaceIdCounter; ++id)
        if (GR_Surface_Get(id) != nullptr) ++h.surfaces;
    for (int i = 0; i < ParticleSystems.length; ++i)
        if (ParticleSystems.items[i] != nullptr) ++h.systems;
    malloc_trim(0);
    h.resident = bench::Resident();
    constexpr int kFrames = 10;
    const double start = bench::ProcessSeconds();
    drassel::Frames(kFrames);
    h.menuFrame = (bench::ProcessSeconds() - start) / kFrames;
    return h;
}

void Report(benchmark::State& state, const Held& first, const Held& last) {
    state.counters["count_MB"] = bench::Megabytes(last.count);
    state.counters["count_growth_MB"] = bench::Megabytes(last.count - first.count);
    state.counters["resident_MB"] = bench::Megabytes(last.resident);
    state.counters["resident_growth_MB"] = bench::Megabytes(last.resident - first.resident);
    state.counters["surfaces"] = last.surfaces;
    state.counters["surfaces_growth"] = last.surfaces - first.surfaces;
    state.counters["systems"] = last.systems;
    state.counters["systems_growth"] = last.systems - first.systems;
    state.counters["menu_frame_ms"] = last.menuFrame * 1000;
}

// The median CPU time of frames 30 to 60 of the level (to 30 + ADVENTURE_FRAMES),
// the process's and the main thread's (the driver's rasteriser works on threads
// of its own), in ms.
struct FrameCost {
    double process = 0, thread = 0;
};
FrameCost PlayedFrames(const char* path) {
    hostile::StartPlay(path);
    drassel::Frames(30);
    std::vector<double> process, thread;
    for (int i = 30; i < 30 + Setting("ADVENTURE_FRAMES", 30); ++i) {
        const double p = bench::ProcessSeconds(), t = bench::ThreadSeconds();
        drassel::Frames(1);
        process.push_back(bench::ProcessSeconds() - p);
        thread.push_back(bench::ThreadSeconds() - t);
    }
    ToMenu();
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2] * 1000;
    };
    return {median(process), median(thread)};
}

void BM_AdventureAfterHeadLevels(benchmark::State& state) {
    const int times = static_cast<int>(state.range(0));
    const char* const adventure = "bench_adventure.dlv";
    std::filesystem::copy_file(std::filesystem::path(DRASSEL_SHIPPED_CARTS_DIR) / "-1_D1" / "levels" / "Level0.dlv",
                               std::filesystem::path(drassel::SaveArea()) / adventure,
                               std::filesystem::copy_options::overwrite_existing);
    hostile::Write(kLevelFile, hostile::OfKind(obj::obj_itemHead, Setting("HEADS", 4096)));
    for (auto _ : state) {
        drassel::Frames(3);
        const double residentAtStart = bench::Resident();
        const FrameCost fresh = PlayedFrames(adventure);
        for (int n = 1; n <= times; ++n) {
            hostile::Play(kLevelFile, Setting("LEFT_FRAMES", 30));
            drassel::KeyTap(SDL_SCANCODE_RETURN);
            drassel::KeyTap(SDL_SCANCODE_W);
            drassel::KeyTap(SDL_SCANCODE_E);
            drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_advMenu; });
            ToMenu();
        }
        const FrameCost after = PlayedFrames(adventure);
        drassel::Frames(3);
        state.counters["resident_start_MB"] = bench::Megabytes(residentAtStart);
        state.counters["resident_end_MB"] = bench::Megabytes(bench::Resident());
        state.counters["fresh_frame_ms"] = fresh.process;
        state.counters["after_frame_ms"] = after.process;
        state.counters["after_over_fresh"] = after.process / fresh.process;
        state.counters["fresh_main_thread_ms"] = fresh.thread;
        state.counters["after_main_thread_ms"] = after.thread;
        state.counters["main_thread_after_over_fresh"] = after.thread / fresh.thread;
    }
}
// Registered first: its first play is a fresh start's.
BENCHMARK(BM_AdventureAfterHeadLevels)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_HeadLevelLeft(benchmark::State& state) {
    const int times = static_cast<int>(state.range(0));
    const int frames = Setting("LEFT_FRAMES", 30);
    hostile::Write(kLevelFile, hostile::OfKind(obj::obj_itemHead, Setting("HEADS", 4096)));
    for (auto _ : state) {
        Held first, last;
        for (int n = 1; n <= times; ++n) {
            hostile::Play(kLevelFile, frames);
            if (n % 2 == 1) {
                drassel::KeyTap(SDL_SCANCODE_RETURN);
                drassel::KeyTap(SDL_SCANCODE_W);
                drassel::KeyTap(SDL_SCANCODE_E);
                drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_advMenu; });
            } else {
                {
                    drassel::InSetup as;
                    bi::room_restart();
                }
                drassel::Frames(2);
            }
            ToMenu();
            last = AtTheMenu();
            if (n == 1) first = last;
        }
        Report(state, first, last);
    }
}
BENCHMARK(BM_HeadLevelLeft)->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// At the menu, the least of five readings over 60 frames of the C heap in use
// and of resident memory (a reading holds what the GL driver's queued frames
// hold at that moment).
struct Settled {
    double heap = 0, resident = 0;
};
Settled SettledAtTheMenu() {
    Settled least{bench::HeapInUse(), bench::Resident()};
    for (int i = 1; i < 5; ++i) {
        drassel::Frames(15);
        least.heap = std::min(least.heap, bench::HeapInUse());
        least.resident = std::min(least.resident, bench::Resident());
    }
    return least;
}

// A level played for `frames` frames (every fighter kept unhurt when
// `unhurt`) and left N times by the pause menu's quit. At the main menu
// before the first play and after each: the C heap in use, the count and
// resident memory (both settled, above); the growth over the fresh start's
// after the last, and resident memory's least-squares slope a play from the
// second play on, with the verdict: the heap within `heapSlack` of the fresh
// start's (none when 0), resident memory within 24 MiB and rising less than
// 1 MiB a play.
// Nothing is trimmed here: what a room's end gives back it gives itself.
void LevelLeft(benchmark::State& state, const char* path, int frames, bool unhurt, double heapSlack) {
    constexpr double kMiB = 1024 * 1024, kResidentSlack = 24 * kMiB, kSlope = 1 * kMiB;
    const int times = static_cast<int>(state.range(0));
    for (auto _ : state) {
        drassel::Frames(3);
        const double countFresh = static_cast<double>(Memory_Held());
        const Settled fresh = SettledAtTheMenu();
        std::printf("fresh start: heap %.1f MiB, count %.1f MiB, resident %.1f MiB\n", fresh.heap / kMiB,
                    countFresh / kMiB, fresh.resident / kMiB);
        std::vector<double> resident;
        Settled last;
        double count = 0;
        for (int n = 1; n <= times; ++n) {
            hostile::StartPlay(path);
            for (int f = 0; f < frames && drassel::Running(); ++f) {
                drassel::Frames(1);
                if (unhurt && f > 0) hostile::KeepFightersUnhurt();
            }
            drassel::KeyTap(SDL_SCANCODE_RETURN);
            drassel::KeyTap(SDL_SCANCODE_W);
            drassel::KeyTap(SDL_SCANCODE_E);
            drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_advMenu; });
            ToMenu();
            drassel::Frames(3);
            count = static_cast<double>(Memory_Held());
            last = SettledAtTheMenu();
            resident.push_back(last.resident);
            std::printf("play %d: heap %.1f MiB, count %.1f MiB, resident %.1f MiB\n", n, last.heap / kMiB,
                        count / kMiB, last.resident / kMiB);
        }
        const double slope =
            resident.size() > 2 ? drassel::Slope(std::vector<double>(resident.begin() + 1, resident.end())) : 0;
        const double heapGrowth = last.heap - fresh.heap, residentGrowth = last.resident - fresh.resident;
        const bool holds = (heapSlack <= 0 || heapGrowth <= heapSlack) && residentGrowth <= kResidentSlack &&
                           slope < kSlope;
        char heapBound[32] = "none";
        if (heapSlack > 0) std::snprintf(heapBound, sizeof heapBound, "%.0f", heapSlack / kMiB);
        std::printf("after %d plays over the fresh start: heap %+.1f MiB (bound %s), resident %+.1f MiB (bound 24), "
                    "rising %+.2f MiB a play from play 2 (bound 1): %s\n",
                    times, heapGrowth / kMiB, heapBound, residentGrowth / kMiB, slope / kMiB,
                    holds ? "holds" : "DOES NOT HOLD");
        state.counters["heap_fresh_MB"] = bench::Megabytes(fresh.heap);
        state.counters["heap_growth_MB"] = bench::Megabytes(heapGrowth);
        state.counters["count_growth_MB"] = bench::Megabytes(count - countFresh);
        state.counters["resident_fresh_MB"] = bench::Megabytes(fresh.resident);
        state.counters["resident_growth_MB"] = bench::Megabytes(residentGrowth);
        state.counters["resident_slope_MB_a_play"] = bench::Megabytes(slope);
        state.counters["holds"] = holds ? 1 : 0;
    }
}

// A level of 70,000 vanishing blocks in chains of 99 and 1,000 punchers
// (VANISH_BLOCKS, PUNCHERS), played for PLAY_FRAMES (60) frames and left five
// times; the heap's bound 8 MiB.
void BM_VanishLevelLeft(benchmark::State& state) {
    const char* const path = "bench_left_vanish.dlv";
    hostile::Write(path, hostile::VanishingChains(Setting("VANISH_BLOCKS", 70000), 100, Setting("PUNCHERS", 1000)));
    LevelLeft(state, path, Setting("PLAY_FRAMES", 60), false, 8.0 * 1024 * 1024);
}
BENCHMARK(BM_VanishLevelLeft)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// 181 pistol enemies packed round the spawn point (PISTOLS), every fighter
// kept unhurt, played past their volleys (which start near frame 300) for
// PISTOL_FRAMES (420) frames and left 20 times; the heap unbounded (what it
// keeps in use shows in resident memory).
void BM_PistolLevelLeft(benchmark::State& state) {
    const char* const path = "bench_left_pistols.dlv";
    bench::levels::Builder b("pistol enemies round the spawn");
    b.AddMany(obj::obj_enePistol, Setting("PISTOLS", 181), bench::levels::Layout::Square);
    hostile::Write(path, b.level());
    LevelLeft(state, path, Setting("PISTOL_FRAMES", 420), true, 0);
}
BENCHMARK(BM_PistolLevelLeft)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_EditorVisits(benchmark::State& state) {
    const int times = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Held first, last;
        for (int n = 1; n <= times; ++n) {
            hostile::EnterEditor();
            drassel::Frames(2);
            ToMenu();
            last = AtTheMenu();
            if (n == 1) first = last;
        }
        Report(state, first, last);
    }
}
BENCHMARK(BM_EditorVisits)->Arg(2)->Arg(24)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    bench::RunAndExit(true);
}
