#include "runtime/run/run_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

// ---- Instances, objects, rooms ----

SEAM_VOID(ObjectClass_Shutdown, "ObjectClass_Shutdown", ())
SEAM_VOID(Function_Action_Init, "Function_Action_Init", ())


// ---- Renderer ----
SEAM_VOID(InitD3DFunctions, "InitD3DFunctions", ())

// ---- Sprites, fonts, layers and views ----
SEAM_VOID(InitCameraFunctions, "InitCameraFunctions", ())

// ---- Input, window and system services ----

// ---- Files, data structures and buffers ----

// ---- Audio ----
SEAM_VOID(Audio_StartUp, "Audio_StartUp", ())
SEAM_RESULT(bool, Sound_Prepare, "Sound_Prepare", (), false)
SEAM_VOID(Audio_Prepare, "Audio_Prepare", ())
SEAM_VOID(Audio_Update, "Audio_Update", ())
SEAM_VOID(Audio_StopAll, "Audio_StopAll", (bool))
SEAM_VOID(Audio_ShutDown, "Audio_ShutDown", ())
SEAM_VOID(Sound_DeleteAll, "Sound_DeleteAll", ())
SEAM_VOID(Function_Audio_Init, "Function_Audio_Init", ())

// ---- Physics ----
SEAM_VOID(CPhysicsWorld_Update, "CPhysicsWorld::Update", (CPhysicsWorld*, double, bool))
SEAM_VOID(Physics_SetAssertHandler, "Physics_SetAssertHandler", ())
SEAM_VOID(Function_Physics_Init, "Function_Physics_Init", ())

// ---- Network, Steam, extensions and the debugger link ----
SEAM_RESULT(bool, Extension_Prepare, "Extension_Prepare", (), false)
SEAM_RESULT(bool, Extension_RunInitFunctions, "Extension_RunInitFunctions", (), false)
SEAM_RESULT(bool, Extension_RunFinalFunctions, "Extension_RunFinalFunctions", (), false)
SEAM_VOID(Network_Process, "Network_Process", ())
SEAM_VOID(Steam_Process, "Steam_Process", ())
SEAM_VOID(HTTP_Process, "HTTP_Process", ())
SEAM_VOID(Network_Shutdown, "Network_Shutdown", ())
SEAM_VOID(Steam_Shutdown, "Steam_Shutdown", ())
SEAM_VOID(InitNetworkFunctions, "InitNetworkFunctions", ())
SEAM_VOID(InitSteamFunctions, "InitSteamFunctions", ())
SEAM_VOID(TickDebugger, "TickDebugger", ())
SEAM_VOID(UsagePing_Send, "UsagePing_Send", ())
SEAM_RESULT(bool, Debug_IsConnected, "Debug_IsConnected", (), false)
SEAM_VOID(Debug_BreakLoop, "Debug_BreakLoop", (const char*))

// ---- Script objects and the bytecode machine ----
SEAM_VOID(CollectGarbage, "CollectGarbage", ())
SEAM_VOID(VM_Init, "VM_Init", ())

// ---- The profiler ----
SEAM_VOID(CProfiler_Init, "CProfiler::Init", (const char*, int))
SEAM_VOID(CProfiler_BeginFrame, "CProfiler::BeginFrame", ())
SEAM_VOID(CProfiler_EndFrame, "CProfiler::EndFrame", ())
SEAM_VOID(CProfiler_BeginStep, "CProfiler::BeginStep", ())
SEAM_VOID(CProfiler_EndStep, "CProfiler::EndStep", ())
SEAM_VOID(CProfiler_DumpAtEnd, "CProfiler::DumpAtEnd", ())
SEAM_VOID(CProfiler_Shutdown, "CProfiler::Shutdown", ())
ZINDRAL_WEAK int64_t ProfilerLastOverhead = 0;
