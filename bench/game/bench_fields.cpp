// Fields a shared level can bring: energy fields stretched far past the room
// (scale 256, 4,096, 16,384; one or two), and N healing fields stacked where a
// hurt fighter stands. The level is loaded for play through rm_blank, then
// frames run: main-thread CPU time of a frame (the mean and the slowest) and
// the process's resident memory at its peak over those frames.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "runtime/instance/instance.h"
#include "tests/drassel/hostile_levels.h"

namespace {

namespace var = kit::var;

const char* const kLevelFile = "bench_fields.dlv";
constexpr double kFieldsX = 400;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A line of /proc/self/status in MiB ("VmHWM", "VmRSS").
double StatusMiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::atof(line.c_str() + prefix.size()) / 1024.0;
    return 0;
}

// The peak resident memory starts again from what is resident now.
void ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

// `fields` energy fields at the top left corner of an 8192 x 8192 map, each
// `scale` pixels a side, over a floor and the player's spawn point.
hostile::Level Stretched(double scale, int fields) {
    hostile::Level level{"fields", {{"general", "mapWidth", "8192"}, {"general", "mapHeight", "8192"}}};
    hostile::Records(level, "obj_block", {hostile::Fields({0, -1, 0, 8160, 0, 8192, 32})});
    hostile::Records(level, "obj_spawn", {hostile::Fields({0, -1, 32, 8140, 0, 1, 1, 0})});
    std::vector<std::string> records;
    for (int i = 0; i < fields; ++i) records.push_back(hostile::Fields({static_cast<double>(i), -1, 0, 0, 0, scale, scale}));
    hostile::Records(level, "obj_energyField", records);
    return level;
}

// N healing fields of 16 x 16 pixels on the floor at x 400, away from the
// player's spawn point.
hostile::Level Stacked(int fields) {
    hostile::Level level = hostile::Base("healing fields");
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(fields));
    for (int i = 0; i < fields; ++i) records.push_back(hostile::Fields({static_cast<double>(i), -1, kFieldsX, 536, 0, 16, 16}));
    hostile::Records(level, "obj_healingField", records);
    return level;
}

// The level loaded for play: its human is there.
bool EnterPlay() {
    hostile::StartPlay(kLevelFile);
    return drassel::FramesUntil(240, [] { return drassel::FindInstance(obj::obj_hmnPlayer) != nullptr; });
}

// The human stands (the fields lie away from its spawn point meanwhile).
bool HumanStands() {
    return drassel::FramesUntil(240, [] {
        CInstance* h = drassel::FindInstance(obj::obj_hmnPlayer);
        if (h == nullptr) return false;
        drassel::InSetup as;
        return kit::of(h->id)[var::state] == kit::of(h->id)[var::Idle];
    });
}

using hostile::LeavePlay;

// Runs the frames of one iteration, timed one by one.
struct Run {
    double total = 0, slowest = 0, peak = 0;
};
Run TimedFrames(int frames) {
    Run r;
    ResetPeak();
    for (int f = 0; f < frames && drassel::Running(); ++f) {
        const double t0 = ThreadSeconds();
        drassel::Frames(1);
        const double t = ThreadSeconds() - t0;
        r.total += t;
        r.slowest = std::max(r.slowest, t);
    }
    r.peak = StatusMiB("VmHWM");
    return r;
}

// BENCH_FIELD_KEEP=1: the room is not left after the frames, so that a run
// whose room holds hundreds of thousands of coinciding tokens ends without
// tearing it down (run one repetition a process then); each run's figures
// are also printed at once.
bool KeepRoom() { return std::getenv("BENCH_FIELD_KEEP") != nullptr; }

// The game still running with no script error after the frames; otherwise
// the benchmark is marked failed.
bool WentOn(benchmark::State& state) {
    if (drassel::Running() && drassel::LastError().empty()) return true;
    state.SkipWithError("the game did not go on");
    return false;
}

// The iteration's figures kept where they are the worst so far, printed, and
// the room left.
void Leave(const char* name, const Run& r, int frames, Run* worst) {
    if (r.total > worst->total) worst->total = r.total;
    worst->slowest = std::max(worst->slowest, r.slowest);
    worst->peak = std::max(worst->peak, r.peak);
    std::fprintf(stderr, "%s: %.1f ms a frame, slowest %.1f ms, peak %.0f MiB\n", name, r.total / frames * 1e3,
                 r.slowest * 1e3, r.peak);
    if (!KeepRoom()) LeavePlay();
}

void Report(benchmark::State& state, const Run& worst, int frames) {
    state.counters["frame_ms"] = worst.total / frames * 1e3;
    state.counters["slowest_ms"] = worst.slowest * 1e3;
    state.counters["peak_MiB"] = worst.peak;
}

// Arguments: the fields' scale, the number of fields, the frames timed.
void BM_StretchedFields(benchmark::State& state) {
    const char* const kName = "stretched fields";
    const double scale = static_cast<double>(state.range(0));
    const int fields = static_cast<int>(state.range(1)), frames = static_cast<int>(state.range(2));
    hostile::Write(kLevelFile, Stretched(scale, fields));
    Run worst;
    int sparkles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!EnterPlay()) {
            state.SkipWithError("the level did not start");
            break;
        }
        state.ResumeTiming();
        const Run r = TimedFrames(frames);
        state.PauseTiming();
        if (!WentOn(state)) break;
        sparkles = drassel::InstanceCount(obj::obj_fxSprite);
        Leave(kName, r, frames, &worst);
        state.ResumeTiming();
    }
    Report(state, worst, frames);
    state.counters["sparkles"] = sparkles;
}

// Arguments: the healing fields, the frames timed. Once it stands, the human
// is put in the fields with 40 of its 100 hit points, and the frames start.
void BM_StackedHealingFields(benchmark::State& state) {
    const char* const kName = "stacked healing fields";
    const int fields = static_cast<int>(state.range(0)), frames = static_cast<int>(state.range(1));
    hostile::Write(kLevelFile, Stacked(fields));
    Run worst;
    int tokens = 0;
    double dmgAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!EnterPlay() || !HumanStands()) {
            state.SkipWithError("the level did not start");
            break;
        }
        {
            drassel::InSetup as;
            for ([[maybe_unused]] CInstance* h : kit::with(obj::obj_hmnPlayer)) {
                kit::self[var::x] = kFieldsX + 8;
                kit::self[var::dmg] = 60;
            }
        }
        state.ResumeTiming();
        const Run r = TimedFrames(frames);
        state.PauseTiming();
        if (!WentOn(state)) break;
        tokens = drassel::InstanceCount(obj::obj_guiCollect0);
        {
            drassel::InSetup as;
            for ([[maybe_unused]] CInstance* h : kit::with(obj::obj_hmnPlayer)) dmgAfter = kit::self[var::dmg].get().real();
        }
        Leave(kName, r, frames, &worst);
        state.ResumeTiming();
    }
    Report(state, worst, frames);
    state.counters["tokens"] = tokens;
    state.counters["dmg_after"] = dmgAfter;
}

// BENCH_FIELD_FRAMES sets the frames timed (3 by default: the old code's
// frames at scale 16,384 take tens of seconds and a GiB each).
int Frames() {
    const char* v = std::getenv("BENCH_FIELD_FRAMES");
    return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 3;
}

void Register() {
    const int frames = Frames();
    auto* stretched = benchmark::RegisterBenchmark("BM_StretchedFields", BM_StretchedFields);
    for (int scale : {256, 4096, 16384}) stretched->Args({scale, 1, frames});
    stretched->Args({16384, 2, frames});
    stretched->Unit(benchmark::kMillisecond)->Iterations(1);
    auto* stacked = benchmark::RegisterBenchmark("BM_StackedHealingFields", BM_StackedHealingFields);
    for (int n : {1024, 16384}) stacked->Args({n, frames});
    stacked->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    Register();
    bench::RunAndExit();
}
