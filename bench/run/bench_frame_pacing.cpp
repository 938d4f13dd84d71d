// Frame pacing: frames per second reached at room speeds 30 and 60, and the
// CPU time the frame wait uses, with the plain sleep and the event wait, and
// with the margin polled the old way (a clock loop) for comparison.
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/timing.h"
#include "runtime/run/command_line.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A stand-in for the window layer's event wait: nothing arrives, the timeout passes.
std::mutex g_lock;
std::condition_variable g_events;
bool WaitForEvents(int timeoutMs) {
    std::unique_lock<std::mutex> guard(g_lock);
    return g_events.wait_for(guard, std::chrono::milliseconds(timeoutMs)) == std::cv_status::no_timeout;
}

// The old wait: sleep all but the margin, then poll the clock until the time.
void SpinWait(int64_t micros) {
    if (micros <= 0) return;
    const int64_t deadline = Timing_GetTime() + micros;
    const int64_t margin = static_cast<int64_t>(SleepMarginMs) * 1000;
    if (micros > margin) std::this_thread::sleep_for(std::chrono::microseconds(micros - margin));
    while (Timing_GetTime() < deadline) {
    }
}

enum Mode { kSleep = 0, kEventWait = 1, kSpin = 2 };

// Paces frames of a step that takes `work` µs of computing, like the main loop does.
void PaceFrames(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    const Mode mode = static_cast<Mode>(state.range(1));
    const int64_t work = 2000;
    Timing_Init();
    Runner_SetEventWait(mode == kEventWait ? &WaitForEvents : nullptr);
    RunState.running = 1;
    int64_t lastWaitEnd = Timing_GetTime();
    int64_t frames = 0;
    double waitCpu = 0.0;
    double worstError = 0.0;
    const int64_t begin = Timing_GetTime();
    for (auto _ : state) {
        const int64_t frameStart = Timing_GetTime();
        const int64_t wait = Run_ComputeFrameWait(frameStart, lastWaitEnd, rate, 0);
        const double cpuBefore = CpuSeconds();
        const int64_t waitStart = Timing_GetTime();
        if (mode == kSpin) SpinWait(wait);
        else Run_FrameWait(wait);
        const int64_t waited = Timing_GetTime() - waitStart;
        waitCpu += CpuSeconds() - cpuBefore;
        worstError = std::max(worstError, std::fabs(static_cast<double>(waited - wait)));
        lastWaitEnd = Timing_GetTime();
        // The step itself.
        const int64_t stepEnd = lastWaitEnd + work;
        while (Timing_GetTime() < stepEnd) {
        }
        ++frames;
    }
    const double seconds = static_cast<double>(Timing_GetTime() - begin) / 1e6;
    state.counters["fps"] = static_cast<double>(frames) / seconds;
    state.counters["wait_cpu_ms_per_s"] = waitCpu * 1000.0 / seconds;
    state.counters["worst_wait_error_us"] = worstError;
    Runner_SetEventWait(nullptr);
    RunState.running = 0;
}

}  // namespace

BENCHMARK(PaceFrames)
    ->ArgNames({"room_speed", "mode"})
    ->Args({30, kSleep})
    ->Args({60, kSleep})
    ->Args({30, kEventWait})
    ->Args({60, kEventWait})
    ->Args({30, kSpin})
    ->Args({60, kSpin})
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond);
