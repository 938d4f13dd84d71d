#include "runtime/run/run_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

// ---- Instances, objects, rooms ----

SEAM_VOID(ObjectClass_Shutdown, "ObjectClass_Shutdown", ())


// ---- Renderer ----

// ---- Sprites, fonts, layers and views ----


// ---- Network, Steam, extensions and the debugger link ----
SEAM_VOID(TickDebugger, "TickDebugger", ())
SEAM_RESULT(bool, Debug_IsConnected, "Debug_IsConnected", (), false)
SEAM_VOID(Debug_BreakLoop, "Debug_BreakLoop", (const char*))

// ---- Script objects and the bytecode machine ----
SEAM_VOID(CollectGarbage, "CollectGarbage", ())

// ---- The profiler ----
SEAM_VOID(CProfiler_Init, "CProfiler::Init", (const char*, int))
SEAM_VOID(CProfiler_BeginFrame, "CProfiler::BeginFrame", ())
SEAM_VOID(CProfiler_EndFrame, "CProfiler::EndFrame", ())
SEAM_VOID(CProfiler_BeginStep, "CProfiler::BeginStep", ())
SEAM_VOID(CProfiler_EndStep, "CProfiler::EndStep", ())
SEAM_VOID(CProfiler_DumpAtEnd, "CProfiler::DumpAtEnd", ())
SEAM_VOID(CProfiler_Shutdown, "CProfiler::Shutdown", ())
ZINDRAL_WEAK int64_t ProfilerLastOverhead = 0;
