// The microsecond clock and the frame sleep.
#pragma once

#include <cstdint>

// Starts the clock: later times count from here.
void Timing_Init();
// Microseconds since Timing_Init.
int64_t Timing_GetTime();
// The raw monotonic count (nanoseconds) taken by Timing_Init.
int64_t Timing_GetStartCount();
// Waits the given time (at most 3 s): sleeps all but the margin, then polls the clock,
// pumping the window's messages on every turn (main thread only). 0 or less returns at once.
void Timing_Sleep(int64_t micros);
// Forwards to Timing_Sleep.
void SleepMicros(int64_t micros);
// The message pump Timing_Sleep runs while it polls (none: it only polls).
using MessagePumpFn = void (*)();
void Timing_SetMessagePump(MessagePumpFn pump);
// The part of a sleep spent polling the clock (10,000 us unless set).
void Timing_SetSleepMargin(int64_t micros);
int64_t Timing_GetSleepMargin();
