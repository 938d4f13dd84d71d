/*
 * Checks thread-local slots, the marker slot, the CPU clock that leaves out marked threads, the
 * recursive mutex and the microsecond clock, using real threads and real waits. Workers hand
 * results back through captured locals, which are read only after the join; the mutex test looks
 * at its flags earlier and so makes them atomic. The marker slot and the sleep margin outlive a
 * single test, so a test that changes one puts it back.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/threads.h"
#include "platform/timing.h"

namespace test_threads_timing {

TEST(Threads, SlotsAreThreadLocal) {
    const uint32_t slot = TLS_Alloc();
    ASSERT_NE(slot, TLS_NO_SLOT);
    EXPECT_EQ(TLS_GetValue(slot), nullptr);
    int here = 0;
    int there = 0;
    TLS_SetValue(slot, &here);
    // Starts non-null, so a null afterwards shows that the worker read its own empty slot and not
    // the value set here.
    void* seenByWorker = &here;
    std::thread t([&] {
        seenByWorker = TLS_GetValue(slot);
        TLS_SetValue(slot, &there);
    });
    t.join();
    EXPECT_EQ(seenByWorker, nullptr);
    EXPECT_EQ(TLS_GetValue(slot), &here);
    // A bad slot is harmless: reading gives null and writing answers false, for the no-slot value
    // as well as for an index past the count.
    EXPECT_EQ(TLS_GetValue(TLS_NO_SLOT), nullptr);
    EXPECT_FALSE(TLS_SetValue(TLS_NO_SLOT, &here));
    EXPECT_FALSE(TLS_SetValue(TLS_SLOT_COUNT + 5, &here));
}

TEST(Threads, WorkersClearTheMarkerBeforeTheirBody) {
    const uint32_t slot = TLS_Alloc();
    ASSERT_NE(slot, TLS_NO_SLOT);
    const uint32_t previous = Thread_GetMarkerSlot();
    Thread_SetMarkerSlot(slot);
    TLS_SetValue(slot, reinterpret_cast<void*>(1));
    // Any non-null start will do; the worker must replace it with null.
    void* seen = reinterpret_cast<void*>(7);
    Thread_Start([&] { seen = TLS_GetValue(slot); }).join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(TLS_GetValue(slot), reinterpret_cast<void*>(1));
    Thread_SetMarkerSlot(previous);
}

// The calling thread's CPU time in nanoseconds.
int64_t OwnCpu() {
    // The seconds are widened to 64 bits before being multiplied: 2 s and 5 ns give 2,000,000,005.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// CPU time of all the process's threads together, in nanoseconds.
int64_t ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A worker's CPU counts in the process's clock less the threads apart only
// while it is not marked apart: a worker marked for its whole body adds
// nothing, one unmarked adds all it took. The figures are CPU time, so the
// load of the machine moves none of them.
TEST(Threads, TheProcessClockLeavesOutTheThreadsMarkedApart) {
    constexpr int64_t kSpin = 30'000'000;
    for (const bool apart : {true, false}) {
        SCOPED_TRACE(apart ? "apart" : "counted");
        int64_t took = 0;
        const int64_t process = ProcessCpu();
        const int64_t less = Thread_ProcessCpuLessApart();
        const int64_t main = OwnCpu();
        std::thread t([&] {
            // Spins until the thread has used 30 ms of its own CPU, so time spent waiting for a
            // core does not count. The volatile sink keeps the loop's work from being optimised
            // away.
            const auto spin = [&] {
                const int64_t start = OwnCpu();
                volatile uint64_t sink = 0;
                while (OwnCpu() - start < kSpin) sink = sink + 1;
                took = OwnCpu() - start;
            };
            if (apart) {
                // The mark lasts as long as this object, so the whole spin falls inside it.
                const ThreadCpuApart marked;
                spin();
            } else {
                spin();
            }
        });
        t.join();
        const int64_t mainTook = OwnCpu() - main;
        const int64_t lessTook = Thread_ProcessCpuLessApart() - less;
        // The plain process clock includes the worker in both rounds, marked or not.
        EXPECT_GE(ProcessCpu() - process, took);
        ASSERT_GE(took, kSpin);
        if (apart) {
            // The main thread's own work, and the worker's outside the mark.
            EXPECT_LT(lessTook, mainTook + kSpin / 10);
        } else {
            EXPECT_GE(lessTook, took);
        }
    }
}

TEST(Threads, MutexIsRecursive) {
    Mutex m;
    m.Init("TestMutex");
    EXPECT_TRUE(m.Lock());
    EXPECT_TRUE(m.Lock());
    // Two locks need two unlocks: after this one the mutex is still held.
    m.Unlock();
    std::atomic<bool> started{false};
    std::atomic<bool> otherGotIt{false};
    std::thread t([&] {
        // Still held once by the main thread.
        started = true;
        m.Lock();
        otherGotIt = true;
        m.Unlock();
    });
    while (!started) SleepMicros(1000);
    // The flag is set before the worker's Lock, so it shows only that the worker runs; these 20 ms
    // give it time to get through if the mutex were wrongly free.
    SleepMicros(20000);
    EXPECT_FALSE(otherGotIt);
    m.Unlock();
    t.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Timing, ClockCountsFromInitAndSleepReachesItsTime) {
    Timing_Init();
    const int64_t start = Timing_GetTime();
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 1000000);
    EXPECT_GT(Timing_GetStartCount(), 0);
    EXPECT_EQ(Timing_GetSleepMargin(), 10000);
    // No wait, one shorter than the 10,000 margin and one longer, so that sleeps on both sides of
    // the margin are checked. None may end early.
    for (int64_t wait : {int64_t{0}, int64_t{2000}, int64_t{25000}}) {
        const int64_t before = Timing_GetTime();
        SleepMicros(wait);
        EXPECT_GE(Timing_GetTime() - before, wait);
    }
    Timing_SetSleepMargin(0);
    const int64_t before = Timing_GetTime();
    SleepMicros(5000);
    EXPECT_GE(Timing_GetTime() - before, 5000);
    Timing_SetSleepMargin(10000);
    // A negative time must simply return.
    SleepMicros(-5);
}

}  // namespace test_threads_timing
