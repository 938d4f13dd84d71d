// The frame timing the renderer reports to at device start and at every
// scene end, reached through one table. The table in use by default is the
// debug overlay's (runtime/run); a test may install another for a while.
#pragma once

struct FrameTimingHooks {
    // Device start: resets the frame markers and measures the overlay's font.
    void (*Debug_InitTiming)();
    // Scene end: closes the frame's marker, updates the statistics and draws the overlay.
    void (*Debug_FrameStats)();
};

// The table in use; never NULL.
extern const FrameTimingHooks* FrameTiming;
// Installs a table (NULL restores the debug overlay's); returns the previous one.
const FrameTimingHooks* FrameTimingHooks_Install(const FrameTimingHooks* hooks);
