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
SEAM_VOID(InitLayerFunctions, "InitLayerFunctions", ())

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
SEAM_VOID(VM_Init, "VM_Init", ())

