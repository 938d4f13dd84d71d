/*
 * Keeps a microsecond clock counted from a stored start, and a sleep that joins a kernel wait to a
 * polling loop. The kernel wait ends about one margin early, and the loop then watches the clock
 * up to the deadline. The margin is read once per sleep, the pump on each turn, so a new pump
 * takes effect inside a running sleep.
 */
#include "platform/timing.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace {
std::atomic<int64_t> g_startCount{0};
std::atomic<int64_t> g_sleepMargin{10000};
std::atomic<MessagePumpFn> g_pump{nullptr};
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

void Timing_SetMessagePump(MessagePumpFn pump) { g_pump.store(pump); }

void Timing_Sleep(int64_t micros) {
    if (micros <= 0) return;
    if (micros > kMaxSleep) micros = kMaxSleep;
    const int64_t start = Timing_GetTime();
    const int64_t deadline = start + micros;
    // Coarse wait in whole milliseconds, one margin short of the deadline.
    const int64_t coarseMs = (micros - g_sleepMargin.load()) / 1000;
    // With the 10,000 us margin, a sleep of 16,667 us waits 6 ms here and polls for the rest; one
    // below 11,000 us gives 0 and only polls.
    if (coarseMs > 0) {
        const int64_t wake = MonotonicNanos() + coarseMs * 1000000LL;
        timespec ts;
        ts.tv_sec = static_cast<time_t>(wake / 1000000000LL);
        ts.tv_nsec = static_cast<long>(wake % 1000000000LL);
        // The wake time is absolute, so repeating the call after a signal does not lengthen the
        // sleep.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
    }
    // Fine wait: pump at least once; a clock seen running backwards ends it.
    int64_t now = start;
    do {
        const MessagePumpFn pump = g_pump.load();
        if (pump != nullptr) pump();
        sched_yield();
        now = Timing_GetTime();
    } while (start <= now && now < deadline);
}

void SleepMicros(int64_t micros) { Timing_Sleep(micros); }
