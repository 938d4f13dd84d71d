// What the game benchmarks share: player 0's play (the default keyboard
// set's keys change every few frames: walk, jump, attack, turn), the boot to
// the main menu and the menu cleared away, placing a level's objects as the
// editor numbers them, a per-unit counter and the process's resident memory.
#pragma once

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "platform/allocator.h"
#include "tests/drassel/battle_level.h"
#include "tests/drassel/drassel_fixture.h"
#include "tests/drassel/process_status.h"

namespace bench {

// Game code runs as the setup object.
using AsSetup = drassel::InSetup;

// Levels are placed as the editor places them (battle_level.h).
using battle::NewEditorMap;
using battle::Place;

// The benchmark's flags read, the game booted on the offscreen device (frames
// drawn with pixels: the benchmarks measure whole frames; BENCH_PIXELS=0 in the
// environment leaves the screen unrasterised, for the game's own work alone)
// and its main menu reached; false (with the reason printed) when the boot failed.
inline bool BootToMainMenu(int* argc, char** argv, drassel::BootOptions options = {}) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(argc, argv);
    const char* pixels = std::getenv("BENCH_PIXELS");
    options.pixels = pixels == nullptr || std::strcmp(pixels, "0") != 0;
    if (!drassel::Boot(options)) {
        std::fprintf(stderr, "%s\n", drassel::BootFailure().c_str());
        return false;
    }
    drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    return true;
}

// The benchmarks run (then the game's last runtime error, if asked), and the
// process ends at once: the game's own teardown is not what they measure.
[[noreturn]] inline void RunAndExit(bool printLastError = false) {
    benchmark::RunSpecifiedBenchmarks();
    if (printLastError) std::printf("last error \"%s\"\n", drassel::LastError().c_str());
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}

// The main menu's objects gone (its haze and carousel would draw into nothing
// where a benchmark makes its records in the menu room), out of the editor
// and with no screen shake.
inline void ClearMainMenu() {
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* menu : kit::with(obj::obj_mainmenu)) bi::instance_destroy();
    for ([[maybe_unused]] CInstance* c : kit::with(obj::obj_cartMenu)) bi::instance_destroy();
    for ([[maybe_unused]] CInstance* b : kit::with(obj::obj_infobar)) bi::instance_destroy();
    kit::global[kit::var::inEditor] = false;
    kit::global[kit::var::screenShake] = 0;
}

// The counter `name`: the time of an iteration divided by `units`.
inline void PerUnit(benchmark::State& state, const char* name, double units) {
    state.counters[name] =
        benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// VmRSS of /proc/self/status, in bytes.
inline double Resident() { return drassel::StatusBytes("VmRSS"); }

// The C heap in use, its mapped blocks among them, in bytes.
inline double HeapInUse() { return static_cast<double>(Allocator_BytesInUse()); }

// The CPU time of every thread of the process, in seconds.
inline double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The CPU time of the calling thread, in seconds.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

inline double Megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

// Player 0's keys (D right, Space, J, A left, W up, S down, K), each held for
// three frames of every six.
inline void Press(int frame) { battle::PressPlayer0(frame); }

}  // namespace bench
