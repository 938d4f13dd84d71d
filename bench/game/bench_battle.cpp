// A long battle on the large level: two human fighters driven by key scripts
// and two computer fighters on the 8192 x 8192 level of 2,000 blocks and 200
// level objects, played through rm_blank with the camera in the default
// 640 x 360 window on the offscreen device. Each repetition restarts the
// battle and plays 10,000 steps; the main thread's CPU time of steps 0-999
// and of steps 9,000-9,999 is reported per step (the counters early and
// late, in ms), step alone and step with drawing. Every 1,000 steps the
// set-up gives each fighter its stock back and puts back a computer fighter
// that was knocked out, so the battle is still going at step 9,000.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bench/game/bench_input.h"
#include "bench/game/bench_level.h"
#include "game/resources.h"
#include "runtime/run/run_state.h"
#include "tests/drassel/drassel_fixture.h"
#include "tests/drassel/keyboard_players.h"

namespace {

namespace var = kit::var;
using bench::AsSetup;

constexpr int kHumans = 2;
constexpr int kComputerFighters = 2;
constexpr int kSteps = 10000;
constexpr int kWindow = 1000;
constexpr int kLateStart = 9000;
const char* const kLevelFile = "bench_battle.lvl";

double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double ProcessSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Two players ready, and the level as the cartridge's battle level.
void EnterBattle() {
    {
        AsSetup as;
        kit::global[var::gameMode] = 1;
        kit::global[var::activeCartLevelPath] = kLevelFile;
        for (int p = 0; p < 5; ++p) kit::of(obj::obj_setup)[var::playerReady][p] = p < kHumans ? 1 : 0;
        bi::room_goto(rm::rm_blank);
    }
    drassel::FramesUntil(10, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) >= kHumans; });
}

// The battle from its start again: the camera goes first so its chunk
// surfaces are freed, then the room restarts and the fighters spawn.
bool RestartBattle() {
    for (SDL_Scancode key : {SDL_SCANCODE_D, SDL_SCANCODE_SPACE, SDL_SCANCODE_J, SDL_SCANCODE_A, SDL_SCANCODE_W,
                             SDL_SCANCODE_S, SDL_SCANCODE_K, SDL_SCANCODE_LEFT, SDL_SCANCODE_P, SDL_SCANCODE_O,
                             SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_I})
        drassel::KeyUp(key);
    {
        AsSetup as;
        bi::instance_destroy(obj::obj_camera);
        bi::room_restart();
    }
    return drassel::FramesUntil(10, [] {
        return drassel::RoomIndex() == rm::rm_blank && drassel::InstanceCount(obj::obj_hmnPlayer) >= kHumans &&
               drassel::InstanceCount(obj::obj_cpuPlayer) >= kComputerFighters;
    });
}

// Stock back for every fighter, and a computer fighter for each one knocked
// out (they leave the room), where the level placed it.
void RestoreFighters() {
    AsSetup as;
    for ([[maybe_unused]] CInstance* f : kit::with(obj::obj_parentPlayer)) kit::self[var::stock] = 3;
    for (int n = drassel::InstanceCount(obj::obj_cpuPlayer); n < kComputerFighters; ++n) {
        const kit::Value c = bi::instance_create(bench::LevelComputerX(n), bench::LevelComputerY(), obj::obj_cpuPlayer);
        kit::of(c)[var::facing] = n % 2 == 0 ? 1 : -1;
    }
}

struct Window {
    double thread = 0, process = 0;
};

void Run(benchmark::State& state, bool draw) {
    Window early, late;
    int battles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!RestartBattle()) {
            state.SkipWithError("the battle did not start again");
            break;
        }
        RunState.drawEventEnabled = draw;
        bool ended = false;
        double timed = 0;
        for (int step = 0; step < kSteps && !ended; ++step) {
            if (step > 0 && step % kWindow == 0) RestoreFighters();
            bench::Press(step);
            bench::PressPlayer1(step);
            Window* window = step < kWindow ? &early : step >= kLateStart ? &late : nullptr;
            const double t0 = ThreadSeconds(), p0 = ProcessSeconds();
            drassel::Frames(1);
            if (window != nullptr) {
                const double t = ThreadSeconds() - t0;
                window->thread += t;
                window->process += ProcessSeconds() - p0;
                timed += t;
            }
            ended = !drassel::Running() || drassel::RoomIndex() != rm::rm_blank;
        }
        RunState.drawEventEnabled = true;
        state.SetIterationTime(timed);
        state.ResumeTiming();
        if (ended) {
            state.SkipWithError("the battle ended");
            break;
        }
        ++battles;
    }
    if (battles == 0) return;
    const double perStep = 1e3 / (static_cast<double>(battles) * kWindow);
    state.counters["early_ms"] = early.thread * perStep;
    state.counters["late_ms"] = late.thread * perStep;
    state.counters["late/early"] = early.thread > 0 ? late.thread / early.thread : 0;
    state.counters["early_proc_ms"] = early.process * perStep;
    state.counters["late_proc_ms"] = late.process * perStep;
}

void BM_LongBattleStep(benchmark::State& state) { Run(state, false); }
void BM_LongBattleFrame(benchmark::State& state) { Run(state, true); }

// The manual time is the main thread's CPU time of the two windows (2,000
// steps) of one battle.
BENCHMARK(BM_LongBattleStep)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();
BENCHMARK(BM_LongBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    drassel::BootOptions options;
    options.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}};
    if (!bench::BootToMainMenu(&argc, argv, options)) return 1;
    bench::WriteLevel(kLevelFile, kComputerFighters);
    EnterBattle();
    drassel::Frames(2);
    int width = 0, height = 0;
    drassel::WindowSize(&width, &height);
    std::printf("level: %d blocks, %d level objects in all (fighters and items included), %d human and %d computer "
                "fighters, window %d x %d, room %d, last error \"%s\"\n",
                drassel::InstanceCount(obj::obj_block), bench::LevelObjectCount(),
                drassel::InstanceCount(obj::obj_hmnPlayer), drassel::InstanceCount(obj::obj_cpuPlayer), width, height,
                drassel::RoomIndex(), drassel::LastError().c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
