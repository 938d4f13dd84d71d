// Doubles of the subsystems that the start-up and the run loop call: each
// logs its name into the test world; functions with a result answer a neutral
// success (tests change the bool results by name). The world's own doubles
// live in run_test_support.cpp; TestRunServices gathers them all.
#include "run_test_support.h"
#include "runtime/run/run_services.h"

// Declares one Double_ function for each entry of RUN_SERVICES, with R as its return type, N as
// its name and P as its parameter list; A goes unused. The declarations come first so that the
// table at the end can also take the address of the doubles defined in run_test_support.cpp.
#define TEST_DECLARE(R, N, P, A) R Double_##N P;
// A definition below must repeat the parameter list of its entry. With other parameters it would
// be a separate overload, and the declared function would stay undefined.
RUN_SERVICES(TEST_DECLARE)
#undef TEST_DECLARE

void Double_CInstance_ApplyFrictionGravity(CInstance*) { RunLog("CInstance_ApplyFrictionGravity"); }
// Arguments are dropped here, as in the doubles that follow, so a test can check that a call came,
// how often and in which order, but not which instance or room it was for.
void Double_CInstance_RelinkAfterObjectChange(CInstance*) { RunLog("CInstance_RelinkAfterObjectChange"); }
void Double_CInstance_Delete(CInstance*) { RunLog("CInstance_Delete"); }
void Double_Run_AnimateInstance(CInstance*) { RunLog("Run_AnimateInstance"); }
void Double_ObjectLists_Build() { RunLog("ObjectLists_Build"); }
void Double_CRoom_ScrollBackgrounds(CRoom*) { RunLog("CRoom_ScrollBackgrounds"); }
void Double_CRoom_StepLayers(CRoom*) { RunLog("CRoom_StepLayers"); }
void Double_CRoom_PurgeDestroyed(CRoom*) { RunLog("CRoom_PurgeDestroyed"); }
void Double_CRoom_ApplyActivation(CRoom*) { RunLog("CRoom_ApplyActivation"); }
void Double_CRoom_Delete(CRoom*) { RunLog("CRoom_Delete"); }
void Double_InstanceList_Remove(CRoom*, CInstance*) { RunLog("InstanceList_Remove"); }
void Double_InstanceList_InsertByDepth(CRoom*, CInstance*) { RunLog("InstanceList_InsertByDepth"); }
// The pattern for doubles with a changeable result: the call is logged first, then the result is
// looked up under the same name. After SetTestResult("Room_Prepare", false) the call still appears
// in the log but answers false.
bool Double_Room_Prepare() {
    RunLog("Room_Prepare");
    return TestResult("Room_Prepare", true);
}
void Double_Room_Shutdown() { RunLog("Room_Shutdown"); }
void Double_Game_Load(const char*) { RunLog("Game_Load"); }
// Answers false unless a test sets a result, so by default no queued load is reported as applied.
bool Double_Game_ApplyQueuedLoad() {
    RunLog("Game_ApplyQueuedLoad");
    return TestResult("Game_ApplyQueuedLoad", false);
}
void Double_ChangedObjectQueue_Clear() { RunLog("ChangedObjectQueue_Clear"); }
void Double_Code_Constant_Init() { RunLog("Code_Constant_Init"); }
// The name given to TestResult must match the one a test passes to SetTestResult letter for
// letter; a misspelt name would quietly leave the fallback in force.
bool Double_Code_Constant_Prepare() {
    RunLog("Code_Constant_Prepare");
    return TestResult("Code_Constant_Prepare", true);
}
void Double_Code_Constant_Free() { RunLog("Code_Constant_Free"); }
void Double_Variable_BuiltIn_Init() { RunLog("Variable_BuiltIn_Init"); }
bool Double_Object_Prepare() {
    RunLog("Object_Prepare");
    return TestResult("Object_Prepare", true);
}
void Double_Object_Free() { RunLog("Object_Free"); }
void Double_ObjectClass_Shutdown() { RunLog("ObjectClass_Shutdown"); }
void Double_ObjectLists_FreeAll() { RunLog("ObjectLists_FreeAll"); }
void Double_ObjectLists_FreeExtra() { RunLog("ObjectLists_FreeExtra"); }
void Double_ObjectLists_Shutdown() { RunLog("ObjectLists_Shutdown"); }
void Double_Instance_DeleteAll() { RunLog("Instance_DeleteAll"); }
void Double_Function_Game_Init() { RunLog("Function_Game_Init"); }
void Double_Function_Action_Init() { RunLog("Function_Action_Init"); }
void Double_Function_Misc_Init() { RunLog("Function_Misc_Init"); }
bool Double_TimeLine_Prepare() {
    RunLog("TimeLine_Prepare");
    return TestResult("TimeLine_Prepare", true);
}
void Double_TimeLine_Free() { RunLog("TimeLine_Free"); }
void Double_Path_Init() { RunLog("Path_Init"); }
void Double_Path_Free() { RunLog("Path_Free"); }
void Double_MotionGrid_FreeAll() { RunLog("MotionGrid_FreeAll"); }
void Double_Collision_Pass() { RunLog("Collision_Pass"); }
void Double_GR_BuiltinImages_Init(const uint8_t*) { RunLog("GR_BuiltinImages_Init"); }
void Double_GR_Draw_InitCirclePrecision() { RunLog("GR_Draw_InitCirclePrecision"); }
// No window is made and the size is ignored; setting this result to false lets a test take the
// caller's failure path.
bool Double_Window_CreateMain(int, int) {
    RunLog("Window_CreateMain");
    return TestResult("Window_CreateMain", true);
}
void Double_Window_Destroy() { RunLog("Window_Destroy"); }
// Each query adds a log entry, so repeated checks of the window show up between the other calls
// and matter to a test that compares the whole log.
bool Double_Window_IsActive() {
    RunLog("Window_IsActive");
    return TestResult("Window_IsActive", true);
}
void Double_Window_SetFocus() { RunLog("Window_SetFocus"); }
bool Double_GR_D3D_Init(int, int, uint32_t) {
    RunLog("GR_D3D_Init");
    return TestResult("GR_D3D_Init", true);
}
// The true is fixed here, without a lookup in the results, so SetTestResult has no effect on this
// double. The same holds for starting and ending a frame and for the reset below.
bool Double_GR_Display_SetAll(int, int, int, int) {
    RunLog("GR_Display_SetAll");
    return true;
}
void Double_GR_D3D_InitDone() { RunLog("GR_D3D_InitDone"); }
bool Double_GR_D3D_StartFrame() {
    RunLog("GR_D3D_StartFrame");
    return true;
}
bool Double_GR_D3D_EndFrame(bool) {
    RunLog("GR_D3D_EndFrame");
    return true;
}
void Double_GR_D3D_ApplyWindowSize() { RunLog("GR_D3D_ApplyWindowSize"); }
// Reports success straight away and touches no device state, so the caller goes on as after a
// completed reset.
bool Double_GR_D3D_ResetAndRestore() {
    RunLog("GR_D3D_ResetAndRestore");
    return true;
}
void Double_GR_D3D_LeaveFullscreen() { RunLog("GR_D3D_LeaveFullscreen"); }
void Double_GR_D3D_Shutdown() { RunLog("GR_D3D_Shutdown"); }
void Double_GR_Texture_FreeAll() { RunLog("GR_Texture_FreeAll"); }
void Double_VertexFormat_FreeAll() { RunLog("VertexFormat_FreeAll"); }
void Double_GR_SetTextureInterpolation(bool) { RunLog("GR_SetTextureInterpolation"); }
// Independent of the setter above, which keeps nothing: after a call that turns interpolation on,
// this still answers false until a test sets the result by name.
bool Double_GR_GetTextureInterpolation() {
    RunLog("GR_GetTextureInterpolation");
    return TestResult("GR_GetTextureInterpolation", false);
}
void Double_GR_Draw_Clear(uint32_t) { RunLog("GR_Draw_Clear"); }
void Double_GR_SetDrawColour(uint32_t) { RunLog("GR_SetDrawColour"); }
void Double_GPUState_ForceAll() { RunLog("GPUState_ForceAll"); }
void Double_GPUState_Reset() { RunLog("GPUState_Reset"); }
// The image bytes are not read and no texture exists afterwards; the caller gets -1 as its index.
int Double_GR_Texture_CreateFromImageFile(const uint8_t*, int, int, uint32_t) {
    RunLog("GR_Texture_CreateFromImageFile");
    return -1;
}
// Null for every index, which fits the -1 above. It leaves no log entry, unlike the other doubles
// in this file, so lookups do not show in a test's log.
TextureRecord* Double_GR_Texture_Get(int) { return nullptr; }
void Double_GR_Draw_SplashQuad(int, float, float, float, float, float, float) { RunLog("GR_Draw_SplashQuad"); }
void Double_InitD3DFunctions() { RunLog("InitD3DFunctions"); }
void Double_InitShaderFunctions() { RunLog("InitShaderFunctions"); }
void Double_InitVertexFormatFunctions() { RunLog("InitVertexFormatFunctions"); }
void Double_InitVertexFunctions() { RunLog("InitVertexFunctions"); }
void Double_Room_Draw() { RunLog("Room_Draw"); }
void Double_GR_ResetDrawState() { RunLog("GR_ResetDrawState"); }
void Double_GR_Text_Shutdown() { RunLog("GR_Text_Shutdown"); }
void Double_SpriteClass_Shutdown() { RunLog("SpriteClass_Shutdown"); }
void Double_Sprite_Free() { RunLog("Sprite_Free"); }
void Double_Background_Free() { RunLog("Background_Free"); }
void Double_Font_Shutdown() { RunLog("Font_Shutdown"); }
void Double_Background_InitTextures() { RunLog("Background_InitTextures"); }
void Double_Sprite_InitTextures() { RunLog("Sprite_InitTextures"); }
void Double_Font_InitTextures() { RunLog("Font_InitTextures"); }
void Double_InitCameraFunctions() { RunLog("InitCameraFunctions"); }
void Double_InitGraphicFunctions() { RunLog("InitGraphicFunctions"); }
void Double_InitResourceFunctions() { RunLog("InitResourceFunctions"); }
void Double_InitLayerFunctions() { RunLog("InitLayerFunctions"); }
// Only the return value can be changed by a test. The matrix buffer is not written in either case,
// so its contents stay as the caller left them.
bool Double_Camera_GetInvViewProjMat(int, float*) {
    RunLog("Camera_GetInvViewProjMat");
    return TestResult("Camera_GetInvViewProjMat", false);
}
void Double_IO_InitTempDirectory() { RunLog("IO_InitTempDirectory"); }
void Double_GraphicsWindow_Init() { RunLog("GraphicsWindow_Init"); }
void Double_Highscore_Init() { RunLog("Highscore_Init"); }
void Double_Highscore_Load() { RunLog("Highscore_Load"); }
void Double_Highscore_SaveOnExit() { RunLog("Highscore_SaveOnExit"); }
void Double_IO_Init() { RunLog("IO_Init"); }
void Double_IO_Shutdown() { RunLog("IO_Shutdown"); }
void Double_IO_Clear() { RunLog("IO_Clear"); }
void Double_IO_KeyboardEvents() { RunLog("IO_KeyboardEvents"); }
void Double_IO_MouseEvents() { RunLog("IO_MouseEvents"); }
void Double_Joystick_Events() { RunLog("Joystick_Events"); }
void Double_IO_DrawVirtualKeys() { RunLog("IO_DrawVirtualKeys"); }
void Double_IO_InitVirtualButtons(OptionsIni*) { RunLog("IO_InitVirtualButtons"); }
void Double_VumoFunctions_Update() { RunLog("VumoFunctions_Update"); }
void Double_VumoFunctions_Shutdown() { RunLog("VumoFunctions_Shutdown"); }
void Double_Vumo_ProcessCallbacks() { RunLog("Vumo_ProcessCallbacks"); }
void Double_Window_SetCursor(int) { RunLog("Window_SetCursor"); }
void Double_Gamepad_PostDiscovered() { RunLog("Gamepad_PostDiscovered"); }
void Double_InitInteractionFunctions() { RunLog("InitInteractionFunctions"); }
void Double_InitGamepadFunctions() { RunLog("InitGamepadFunctions"); }
void Double_InitPushFunctions() { RunLog("InitPushFunctions"); }
void Double_InitVumoFunctions() { RunLog("InitVumoFunctions"); }
void Double_InitWin8Functions() { RunLog("InitWin8Functions"); }
void Double_Window_DispatchEvent(const WindowEvent*) { RunLog("Window_DispatchEvent"); }
// Answers null at once instead of waiting for a user, so a test run cannot hang on a dialog and
// the caller gets no string to own.
char* Double_ChooseGameFileDialog() {
    RunLog("ChooseGameFileDialog");
    return nullptr;
}
void Double_DeleteTempDirectory() { RunLog("DeleteTempDirectory"); }
void Double_File_CloseAllOpenFiles() { RunLog("File_CloseAllOpenFiles"); }
void Double_Function_File_Init() { RunLog("Function_File_Init"); }
void Double_Function_Data_Structures_Init() { RunLog("Function_Data_Structures_Init"); }
void Double_Function_Buffer_Init() { RunLog("Function_Buffer_Init"); }
// Takes no lock. Comparing the counts of the lock and unlock entries with CountLogged shows
// whether the calls were paired.
void Double_DsMutex_Lock() { RunLog("DsMutex_Lock"); }
void Double_DsMutex_Unlock() { RunLog("DsMutex_Unlock"); }
// Double_CreateDsMap only hands out numbers and stores no map, so there is nothing to release
// here. The id is not logged either.
void Double_DsMap_Delete(int) { RunLog("DsMap_Delete"); }
void Double_Audio_StartUp() { RunLog("Audio_StartUp"); }
bool Double_Sound_Prepare() {
    RunLog("Sound_Prepare");
    return TestResult("Sound_Prepare", true);
}
void Double_Audio_Prepare() { RunLog("Audio_Prepare"); }
void Double_Audio_Update() { RunLog("Audio_Update"); }
void Double_Audio_StopAll(bool) { RunLog("Audio_StopAll"); }
void Double_Audio_ShutDown() { RunLog("Audio_ShutDown"); }
void Double_Sound_DeleteAll() { RunLog("Sound_DeleteAll"); }
void Double_Function_Audio_Init() { RunLog("Function_Audio_Init"); }
void Double_Particle_Init() { RunLog("Particle_Init"); }
void Double_Particle_CreateTextures() { RunLog("Particle_CreateTextures"); }
void Double_Particle_Free() { RunLog("Particle_Free"); }
void Double_ParticleSystem_UpdateAll() { RunLog("ParticleSystem_UpdateAll"); }
void Double_CPhysicsWorld_Update(CPhysicsWorld*, double, bool) { RunLog("CPhysicsWorld_Update"); }
void Double_Physics_SetAssertHandler() { RunLog("Physics_SetAssertHandler"); }
void Double_Function_Particle_Init() { RunLog("Function_Particle_Init"); }
void Double_Function_Physics_Init() { RunLog("Function_Physics_Init"); }
bool Double_Extension_Prepare() {
    RunLog("Extension_Prepare");
    return TestResult("Extension_Prepare", true);
}
// Logged under its own name, so a test can let the preparation above succeed and make just the
// init functions fail.
bool Double_Extension_RunInitFunctions() {
    RunLog("Extension_RunInitFunctions");
    return TestResult("Extension_RunInitFunctions", true);
}
// Has a separate result from the init functions, which lets a test fail the closing step alone.
bool Double_Extension_RunFinalFunctions() {
    RunLog("Extension_RunFinalFunctions");
    return TestResult("Extension_RunFinalFunctions", true);
}
void Double_Network_Process() { RunLog("Network_Process"); }
void Double_Steam_Process() { RunLog("Steam_Process"); }
void Double_HTTP_Process() { RunLog("HTTP_Process"); }
void Double_Network_Shutdown() { RunLog("Network_Shutdown"); }
void Double_Steam_Shutdown() { RunLog("Steam_Shutdown"); }
void Double_InitNetworkFunctions() { RunLog("InitNetworkFunctions"); }
void Double_InitSteamFunctions() { RunLog("InitSteamFunctions"); }
void Double_TickDebugger() { RunLog("TickDebugger"); }
void Double_UsagePing_Send() { RunLog("UsagePing_Send"); }
// False by default, so code that asks for a debugger finds none. A test that sets this to true
// still gets a break loop that returns immediately, because the double below only logs.
bool Double_Debug_IsConnected() {
    RunLog("Debug_IsConnected");
    return TestResult("Debug_IsConnected", false);
}
void Double_Debug_BreakLoop(const char*) { RunLog("Debug_BreakLoop"); }
void Double_CollectGarbage() { RunLog("CollectGarbage"); }
void Double_VM_Init() { RunLog("VM_Init"); }
// The profiler doubles measure nothing; their begin and end entries serve as markers in the log,
// between which a test can look for the calls of a frame or a step.
void Double_CProfiler_Init(const char*, int) { RunLog("CProfiler_Init"); }
void Double_CProfiler_BeginFrame() { RunLog("CProfiler_BeginFrame"); }
void Double_CProfiler_EndFrame() { RunLog("CProfiler_EndFrame"); }
void Double_CProfiler_BeginStep() { RunLog("CProfiler_BeginStep"); }
void Double_CProfiler_EndStep() { RunLog("CProfiler_EndStep"); }
void Double_CProfiler_DumpAtEnd() { RunLog("CProfiler_DumpAtEnd"); }
void Double_CProfiler_Shutdown() { RunLog("CProfiler_Shutdown"); }

// Expands the same list a second time, now to the addresses, so the initialisers follow the order
// of RUN_SERVICES and a new entry needs no edit here. It does need a double: without a definition
// of Double_ plus its name, the program does not link. SetUp of the test fixture installs this
// table and TearDown takes it out.
const RunServicesTable TestRunServices = {
#define TEST_SERVICE(R, N, P, A) &Double_##N,
    RUN_SERVICES(TEST_SERVICE)
#undef TEST_SERVICE
};
