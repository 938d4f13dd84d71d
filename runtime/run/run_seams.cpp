#include "runtime/run/run_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

// ---- Instances, objects, rooms ----



// ---- Renderer ----

// ---- Sprites, fonts, layers and views ----


// ---- Network, Steam, extensions and the debugger link ----
SEAM_VOID(TickDebugger, "TickDebugger", ())
SEAM_RESULT(bool, Debug_IsConnected, "Debug_IsConnected", (), false)
SEAM_VOID(Debug_BreakLoop, "Debug_BreakLoop", (const char*))

// ---- Script objects and the bytecode machine ----

