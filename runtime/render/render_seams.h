// What the renderer and the folders above it ask of the runner: the pause
// event of the main window and the debugger's tag list. The default table is
// the runner's (runtime/run); a test may install another for a while.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

struct RenderHostServices {
    // Registers a pause event for the next frame (the window lost focus).
    void (*OS_RequestPauseEvent)();
    // Appends a formatted tag to the debugger's tag list.
    void (*Debug_AddTag)(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The table in use; never NULL.
extern const RenderHostServices* RenderHost;
// Installs a table (NULL restores the runner's); returns the previous one.
const RenderHostServices* RenderHostServices_Install(const RenderHostServices* services);
