// A long battle on the large level: two human fighters driven by key scripts
// and two computer fighters on the 8192 x 8192 level of 2,000 blocks and 200
// level objects, played through rm_blank with the camera in the default
// 640 x 360 window on the offscreen device. Each repetition restarts the
// battle and plays 10,000 steps; the main thread's CPU time of steps 0-999
// and of steps 9,000-9,999 is reported per step (the counters early and
// late, in ms), step alone, step alone after a 2 ms sleep and step with
// drawing, and the active instances at the end of each window. Every 1,000
// steps the set-up gives each fighter its stock back and puts back a computer
// fighter that was knocked out, and a fighter on its last stock gets its stock
// back at once, so the battle is still going at step 9,000 whichever way the
// fight goes. Each battle starts from the same seed of the random draws and
// the wall-slide sound is stopped before each step, so every repetition and
// every run plays the same battle. The frame guard measures the frames as
// in the game (PLAY_GUARD=<scale> scales its limits, 0 switches it off).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "runtime/core/random.h"
#include "runtime/instance/instance.h"
#include "runtime/run/run_state.h"
#include "tests/drassel/battle_level.h"
#include "tests/drassel/drassel_fixture.h"
#include "tests/drassel/keyboard_players.h"

namespace {

using bench::AsSetup;
using bench::ProcessSeconds;

constexpr int kHumans = 2;
const battle::LevelShape kLevel = [] {
    battle::LevelShape shape;  // 2,000 blocks and 200 level objects
    shape.computerFighters = 2;
    return shape;
}();
constexpr int kSteps = 10000;
constexpr int kWindow = 1000;
constexpr int kLateStart = 9000;
const char* const kLevelFile = "bench_battle.lvl";

double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The battle from its start again: the camera goes first so its chunk
// surfaces are freed, then the room restarts (a new game controller) and the
// fighters spawn, drawing their speeds from the fixed seed. A battle that was
// left (it ended) is entered again.
bool RestartBattle() {
    battle::ReleaseKeys();
    Random_SetSeed(battle::kSeed);
    CInstance* controller = drassel::FindInstance(obj::obj_game);
    const int oldController = controller != nullptr ? controller->id : -1;
    if (drassel::RoomIndex() != rm::rm_blank) {
        if (!battle::EnterBattle(kLevelFile, kHumans)) return false;
    } else {
        AsSetup as;
        bi::instance_destroy(obj::obj_camera);
        bi::room_restart();
    }
    return drassel::FramesUntil(20, [&] {
        CInstance* now = drassel::FindInstance(obj::obj_game);
        return drassel::RoomIndex() == rm::rm_blank && now != nullptr && now->id != oldController &&
               drassel::InstanceCount(obj::obj_hmnPlayer) >= kHumans &&
               drassel::InstanceCount(obj::obj_cpuPlayer) >= kLevel.computerFighters;
    });
}

struct Window {
    double thread = 0, process = 0;
    int instances = 0;  // active at the window's end, summed over battles
};

int LiveInstances() {
    AsSetup as;
    return bi::instance_number(-3).int32();  // all
}

// sleepMicros: the main thread sleeps that long before each step, outside the
// timed part, as it does in a drawing frame while it waits for the graphics
// driver's threads; what the step costs then is what waking costs it.
void Run(benchmark::State& state, bool draw, int sleepMicros = 0) {
    Window early, late;
    int battles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!RestartBattle()) {
            state.SkipWithError("the battle did not start again");
            break;
        }
        RunState.drawEventEnabled = draw;
        // A battle that ends starts again with a new game controller.
        const int controller = drassel::FindInstance(obj::obj_game)->id;
        bool ended = false;
        double timed = 0;
        int step = 0;
        for (; step < kSteps && !ended; ++step) {
            if (step > 0 && step % kWindow == 0) battle::RestoreFighters(kLevel);
            battle::KeepStock();
            battle::PressPlayer0(step);
            battle::PressPlayer1(step);
            battle::StopSlideSounds();
            Window* window = step < kWindow ? &early : step >= kLateStart ? &late : nullptr;
            if (sleepMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(sleepMicros));
            const double t0 = ThreadSeconds(), p0 = ProcessSeconds();
            drassel::Frames(1);
            if (window != nullptr) {
                const double t = ThreadSeconds() - t0;
                window->thread += t;
                window->process += ProcessSeconds() - p0;
                timed += t;
                if (step == kWindow - 1 || step == kSteps - 1) window->instances += LiveInstances();
            }
            CInstance* now = drassel::FindInstance(obj::obj_game);
            ended = !drassel::Running() || drassel::RoomIndex() != rm::rm_blank || now == nullptr || now->id != controller;
        }
        RunState.drawEventEnabled = true;
        state.SetIterationTime(timed);
        state.ResumeTiming();
        if (ended) {
            const std::string why = "the battle ended at step " + std::to_string(step - 1) + " (room " +
                                    std::to_string(drassel::RoomIndex()) + ", last error \"" + drassel::LastError() +
                                    "\")";
            state.SkipWithError(why.c_str());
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
    state.counters["early_instances"] = static_cast<double>(early.instances) / battles;
    state.counters["late_instances"] = static_cast<double>(late.instances) / battles;
}

void BM_LongBattleStep(benchmark::State& state) { Run(state, false); }
void BM_LongBattleFrame(benchmark::State& state) { Run(state, true); }
void BM_LongBattleStepAfterSleep(benchmark::State& state) { Run(state, false, 2000); }

// One battle an iteration; repetitions (--benchmark_repetitions=3) restart
// it. The manual time is the main thread's CPU time of the two windows (2,000
// steps) of the battle.
BENCHMARK(BM_LongBattleStep)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_LongBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_LongBattleStepAfterSleep)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    drassel::BootOptions options;
    options.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}};
    if (!bench::BootToMainMenu(&argc, argv, options)) return 1;
    // The frame guard as the game runs it.
    const char* guard = std::getenv("PLAY_GUARD");
    kit::set_frame_guard(guard != nullptr ? std::atof(guard) : FRAME_GUARD_BUILD_SCALE);
    battle::WriteLevel(kLevelFile, kLevel);
    Random_SetSeed(battle::kSeed);
    battle::EnterBattle(kLevelFile, kHumans);
    drassel::Frames(2);
    int width = 0, height = 0;
    drassel::WindowSize(&width, &height);
    std::printf("level: %d blocks, %d level objects in all (fighters and items included), %d human and %d computer "
                "fighters, window %d x %d, room %d, last error \"%s\"\n",
                drassel::InstanceCount(obj::obj_block), battle::LevelObjectCount(),
                drassel::InstanceCount(obj::obj_hmnPlayer), drassel::InstanceCount(obj::obj_cpuPlayer), width, height,
                drassel::RoomIndex(), drassel::LastError().c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
