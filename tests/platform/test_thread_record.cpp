// The worker-thread record with its stop protocol, and the sleep that pumps
// the window's messages while it polls the clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "platform/threads.h"
#include "platform/timing.h"

namespace test_thread_record {

namespace {

std::atomic<int> g_pumps{0};
void CountPump() { ++g_pumps; }

uint32_t LoopUntilStopped(Thread* t) {
    auto* turns = static_cast<std::atomic<int>*>(t->userData);
    while (!t->StopRequested()) {
        ++*turns;
        Thread_Sleep(1);
    }
    return 7;
}

}  // namespace

TEST(ThreadRecord, StartsStopsAndReturnsItsCode) {
    Thread t;
    ASSERT_NE(t.termMutex, nullptr);
    EXPECT_EQ(t.running.load(), 0);
    std::atomic<int> turns{0};
    ASSERT_TRUE(t.Start(&LoopUntilStopped, &turns));
    EXPECT_EQ(t.lastError, 0u);
    while (turns.load() < 3) Thread_Sleep(1);
    EXPECT_EQ(t.running.load(), 1);
    t.RequestStop();
    EXPECT_EQ(t.WaitForExit(), 7u);
    EXPECT_EQ(t.running.load(), 0);
    EXPECT_EQ(t.WaitForExit(), 7u) << "a second wait returns at once";
}

TEST(ThreadRecord, WorkersClearTheMarkerSlot) {
    const uint32_t slot = TLS_Alloc();
    ASSERT_NE(slot, TLS_NO_SLOT);
    const uint32_t previous = Thread_GetMarkerSlot();
    Thread_SetMarkerSlot(slot);
    TLS_SetValue(slot, reinterpret_cast<void*>(1));
    static void* seen = reinterpret_cast<void*>(5);
    Thread t;
    ASSERT_TRUE(t.Start([](Thread* self) -> uint32_t {
        seen = TLS_GetValue(Thread_GetMarkerSlot());
        return self->userData == nullptr ? 1u : 2u;
    }, nullptr));
    EXPECT_EQ(t.WaitForExit(), 1u);
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(TLS_GetValue(slot), reinterpret_cast<void*>(1)) << "the main thread keeps its mark";
    Thread_SetMarkerSlot(previous);
}

TEST(SleepPump, ShortAndEmptySleeps) {
    Timing_Init();
    Timing_SetMessagePump(&CountPump);
    Timing_SetSleepMargin(10000);
    for (int64_t d : {int64_t{0}, int64_t{-5}}) {
        g_pumps = 0;
        Timing_Sleep(d);
        EXPECT_EQ(g_pumps.load(), 0) << d << ": returns at once without pumping";
    }
    // Shorter than the margin: no coarse wait, the pump runs on every turn.
    g_pumps = 0;
    const int64_t before = Timing_GetTime();
    Timing_Sleep(4000);
    EXPECT_GE(Timing_GetTime() - before, 4000);
    EXPECT_GE(g_pumps.load(), 1);
    // A long sleep still pumps at least once after its coarse wait.
    g_pumps = 0;
    SleepMicros(12000);
    EXPECT_GE(g_pumps.load(), 1);
    Timing_SetMessagePump(nullptr);
}

}  // namespace test_thread_record
