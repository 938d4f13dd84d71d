// Calls of the renderer core into parts that are not in this build yet. Each reports
// "<name>: not available in this build" through Error_Runtime; they are weak definitions that
// the real ones replace (the filling work deletes the weak definition and its SEAMS.md row).
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

// --- System services ---
void OS_RequestPauseEvent();
