#include "platform/timing.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace {
std::atomic<int64_t> g_startCount{0};
std::atomic<int64_t> g_sleepMargin{10000};
constexpr int64_t kMaxSleep = 3000000;

int64_t MonotonicNanos() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
}  // namespace

void Timing_Init() { g_startCount.store(MonotonicNanos()); }

int64_t Timing_GetTime() { return (MonotonicNanos() - g_startCount.load()) / 1000; }

int64_t Timing_GetStartCount() { return g_startCount.load(); }

void Timing_SetSleepMargin(int64_t micros) { g_sleepMargin.store(micros < 0 ? 0 : micros); }

int64_t Timing_GetSleepMargin() { return g_sleepMargin.load(); }

void SleepMicros(int64_t micros) {
    if (micros <= 0) return;
    if (micros > kMaxSleep) micros = kMaxSleep;
    const int64_t start = MonotonicNanos();
    const int64_t end = start + micros * 1000;
    const int64_t coarse = micros - g_sleepMargin.load();
    if (coarse > 0) {
        const int64_t wake = start + coarse * 1000;
        timespec ts;
        ts.tv_sec = static_cast<time_t>(wake / 1000000000LL);
        ts.tv_nsec = static_cast<long>(wake % 1000000000LL);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
    }
    while (MonotonicNanos() < end) sched_yield();
}
