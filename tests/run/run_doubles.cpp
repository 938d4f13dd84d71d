// Doubles of the subsystems that the start-up and the run loop call and that
// are not built yet: each logs its name into the test world; functions with a
// result answer a neutral success (tests change the bool results by name).
#include "runtime/run/run_seams.h"
#include "run_test_support.h"

bool TestResult(const char* name, bool fallback);

void CInstance_ApplyFrictionGravity(CInstance*) { RunLog("CInstance_ApplyFrictionGravity"); }
void CInstance_RelinkAfterObjectChange(CInstance*) { RunLog("CInstance_RelinkAfterObjectChange"); }
void CInstance_Delete(CInstance*) { RunLog("CInstance_Delete"); }
void Run_AnimateInstance(CInstance*) { RunLog("Run_AnimateInstance"); }
void ObjectLists_Build() { RunLog("ObjectLists_Build"); }
void CRoom_ScrollBackgrounds(CRoom*) { RunLog("CRoom_ScrollBackgrounds"); }
void CRoom_StepLayers(CRoom*) { RunLog("CRoom_StepLayers"); }
void CRoom_PurgeDestroyed(CRoom*) { RunLog("CRoom_PurgeDestroyed"); }
void CRoom_ApplyActivation(CRoom*) { RunLog("CRoom_ApplyActivation"); }
void CRoom_Delete(CRoom*) { RunLog("CRoom_Delete"); }
void InstanceList_Remove(CRoom*, CInstance*) { RunLog("InstanceList_Remove"); }
void InstanceList_InsertByDepth(CRoom*, CInstance*) { RunLog("InstanceList_InsertByDepth"); }
bool Room_Prepare() {
    RunLog("Room_Prepare");
    return TestResult("Room_Prepare", true);
}
void Room_Shutdown() { RunLog("Room_Shutdown"); }
void Game_Load(const char*) { RunLog("Game_Load"); }
bool Game_ApplyQueuedLoad() {
    RunLog("Game_ApplyQueuedLoad");
    return TestResult("Game_ApplyQueuedLoad", false);
}
void ChangedObjectQueue_Clear() { RunLog("ChangedObjectQueue_Clear"); }
void Code_Constant_Init() { RunLog("Code_Constant_Init"); }
bool Code_Constant_Prepare() {
    RunLog("Code_Constant_Prepare");
    return TestResult("Code_Constant_Prepare", true);
}
void Code_Constant_Free() { RunLog("Code_Constant_Free"); }
void Variable_BuiltIn_Init() { RunLog("Variable_BuiltIn_Init"); }
bool Object_Prepare() {
    RunLog("Object_Prepare");
    return TestResult("Object_Prepare", true);
}
void Object_Free() { RunLog("Object_Free"); }
void ObjectClass_Shutdown() { RunLog("ObjectClass_Shutdown"); }
void ObjectLists_FreeAll() { RunLog("ObjectLists_FreeAll"); }
void ObjectLists_FreeExtra() { RunLog("ObjectLists_FreeExtra"); }
void ObjectLists_Shutdown() { RunLog("ObjectLists_Shutdown"); }
void Instance_DeleteAll() { RunLog("Instance_DeleteAll"); }
void Function_Game_Init() { RunLog("Function_Game_Init"); }
void Function_Action_Init() { RunLog("Function_Action_Init"); }
void Function_Misc_Init() { RunLog("Function_Misc_Init"); }
bool TimeLine_Prepare() {
    RunLog("TimeLine_Prepare");
    return TestResult("TimeLine_Prepare", true);
}
void TimeLine_Free() { RunLog("TimeLine_Free"); }
void Path_Init() { RunLog("Path_Init"); }
void Path_Free() { RunLog("Path_Free"); }
void MotionGrid_FreeAll() { RunLog("MotionGrid_FreeAll"); }
void Collision_Pass() { RunLog("Collision_Pass"); }
void GR_BuiltinImages_Init() { RunLog("GR_BuiltinImages_Init"); }
void GR_Draw_InitCirclePrecision() { RunLog("GR_Draw_InitCirclePrecision"); }
bool Window_CreateMain(int, int) {
    RunLog("Window_CreateMain");
    return TestResult("Window_CreateMain", true);
}
void Window_Destroy() { RunLog("Window_Destroy"); }
bool Window_IsActive() {
    RunLog("Window_IsActive");
    return TestResult("Window_IsActive", true);
}
void Window_SetFocus() { RunLog("Window_SetFocus"); }
bool GR_D3D_Init(int, int, uint32_t) {
    RunLog("GR_D3D_Init");
    return TestResult("GR_D3D_Init", true);
}
void GR_Display_SetAll(int, int, int, int) { RunLog("GR_Display_SetAll"); }
void GR_D3D_InitDone() { RunLog("GR_D3D_InitDone"); }
void GR_D3D_StartFrame() { RunLog("GR_D3D_StartFrame"); }
void GR_D3D_EndFrame(bool) { RunLog("GR_D3D_EndFrame"); }
void GR_D3D_ApplyWindowSize() { RunLog("GR_D3D_ApplyWindowSize"); }
void GR_D3D_ResetAndRestore() { RunLog("GR_D3D_ResetAndRestore"); }
void GR_D3D_LeaveFullscreen() { RunLog("GR_D3D_LeaveFullscreen"); }
void GR_D3D_Shutdown() { RunLog("GR_D3D_Shutdown"); }
void GR_Texture_FreeAll() { RunLog("GR_Texture_FreeAll"); }
void VertexFormat_FreeAll() { RunLog("VertexFormat_FreeAll"); }
void GR_SetTextureInterpolation(bool) { RunLog("GR_SetTextureInterpolation"); }
bool GR_GetTextureInterpolation() {
    RunLog("GR_GetTextureInterpolation");
    return TestResult("GR_GetTextureInterpolation", false);
}
void GR_Draw_Clear(uint32_t) { RunLog("GR_Draw_Clear"); }
void GR_SetDrawColour(uint32_t) { RunLog("GR_SetDrawColour"); }
void GPUState_ForceAll() { RunLog("GPUState_ForceAll"); }
void GPUState_Reset() { RunLog("GPUState_Reset"); }
int GR_D3D_CreateTextureFromImage(const uint8_t*, int, int*, int*) {
    RunLog("GR_D3D_CreateTextureFromImage");
    return -1;
}
void GR_Draw_SplashQuad(int, float, float, float, float, float, float) { RunLog("GR_Draw_SplashQuad"); }
void InitD3DFunctions() { RunLog("InitD3DFunctions"); }
void InitShaderFunctions() { RunLog("InitShaderFunctions"); }
void InitVertexFormatFunctions() { RunLog("InitVertexFormatFunctions"); }
void InitVertexFunctions() { RunLog("InitVertexFunctions"); }
void Room_Draw() { RunLog("Room_Draw"); }
void GR_ResetDrawState() { RunLog("GR_ResetDrawState"); }
void GR_Text_Shutdown() { RunLog("GR_Text_Shutdown"); }
void SpriteClass_Shutdown() { RunLog("SpriteClass_Shutdown"); }
void Sprite_Free() { RunLog("Sprite_Free"); }
void Background_Free() { RunLog("Background_Free"); }
void Font_Shutdown() { RunLog("Font_Shutdown"); }
void Background_InitTextures() { RunLog("Background_InitTextures"); }
void Sprite_InitTextures() { RunLog("Sprite_InitTextures"); }
void Font_InitTextures() { RunLog("Font_InitTextures"); }
void InitCameraFunctions() { RunLog("InitCameraFunctions"); }
void InitGraphicFunctions() { RunLog("InitGraphicFunctions"); }
void InitResourceFunctions() { RunLog("InitResourceFunctions"); }
void InitLayerFunctions() { RunLog("InitLayerFunctions"); }
bool Camera_GetInvViewProjMat(int, float*) {
    RunLog("Camera_GetInvViewProjMat");
    return TestResult("Camera_GetInvViewProjMat", false);
}
void IO_InitTempDirectory() { RunLog("IO_InitTempDirectory"); }
void GraphicsWindow_Init() { RunLog("GraphicsWindow_Init"); }
void Highscore_Init() { RunLog("Highscore_Init"); }
void Highscore_Load() { RunLog("Highscore_Load"); }
void Highscore_SaveOnExit() { RunLog("Highscore_SaveOnExit"); }
void IO_Init() { RunLog("IO_Init"); }
void IO_Shutdown() { RunLog("IO_Shutdown"); }
void IO_Clear() { RunLog("IO_Clear"); }
void IO_KeyboardEvents() { RunLog("IO_KeyboardEvents"); }
void IO_MouseEvents() { RunLog("IO_MouseEvents"); }
void Joystick_Events() { RunLog("Joystick_Events"); }
void IO_DrawVirtualKeys() { RunLog("IO_DrawVirtualKeys"); }
void IO_InitVirtualButtons(OptionsIni*) { RunLog("IO_InitVirtualButtons"); }
void VumoFunctions_Update() { RunLog("VumoFunctions_Update"); }
void VumoFunctions_Shutdown() { RunLog("VumoFunctions_Shutdown"); }
void Vumo_ProcessCallbacks() { RunLog("Vumo_ProcessCallbacks"); }
void Window_SetCursor(int) { RunLog("Window_SetCursor"); }
void Gamepad_PostDiscovered() { RunLog("Gamepad_PostDiscovered"); }
void InitInteractionFunctions() { RunLog("InitInteractionFunctions"); }
void InitGamepadFunctions() { RunLog("InitGamepadFunctions"); }
void InitPushFunctions() { RunLog("InitPushFunctions"); }
void InitVumoFunctions() { RunLog("InitVumoFunctions"); }
void InitWin8Functions() { RunLog("InitWin8Functions"); }
void Window_DispatchEvent(const WindowEvent*) { RunLog("Window_DispatchEvent"); }
char* ChooseGameFileDialog() {
    RunLog("ChooseGameFileDialog");
    return nullptr;
}
void DeleteTempDirectory() { RunLog("DeleteTempDirectory"); }
void File_CloseAllOpenFiles() { RunLog("File_CloseAllOpenFiles"); }
void Function_File_Init() { RunLog("Function_File_Init"); }
void Function_Data_Structures_Init() { RunLog("Function_Data_Structures_Init"); }
void Function_Buffer_Init() { RunLog("Function_Buffer_Init"); }
void DsMutex_Lock() { RunLog("DsMutex_Lock"); }
void DsMutex_Unlock() { RunLog("DsMutex_Unlock"); }
void DsMap_Delete(int) { RunLog("DsMap_Delete"); }
void Audio_StartUp() { RunLog("Audio_StartUp"); }
bool Sound_Prepare() {
    RunLog("Sound_Prepare");
    return TestResult("Sound_Prepare", true);
}
void Audio_Prepare() { RunLog("Audio_Prepare"); }
void Audio_Update() { RunLog("Audio_Update"); }
void Audio_StopAll(bool) { RunLog("Audio_StopAll"); }
void Audio_ShutDown() { RunLog("Audio_ShutDown"); }
void Sound_DeleteAll() { RunLog("Sound_DeleteAll"); }
void Function_Audio_Init() { RunLog("Function_Audio_Init"); }
void Particle_Init() { RunLog("Particle_Init"); }
void Particle_CreateTextures() { RunLog("Particle_CreateTextures"); }
void Particle_Free() { RunLog("Particle_Free"); }
void ParticleSystem_UpdateAll() { RunLog("ParticleSystem_UpdateAll"); }
void CPhysicsWorld_Update(CPhysicsWorld*, double, bool) { RunLog("CPhysicsWorld_Update"); }
void Physics_SetAssertHandler() { RunLog("Physics_SetAssertHandler"); }
void Function_Particle_Init() { RunLog("Function_Particle_Init"); }
void Function_Physics_Init() { RunLog("Function_Physics_Init"); }
bool Extension_Prepare() {
    RunLog("Extension_Prepare");
    return TestResult("Extension_Prepare", true);
}
bool Extension_RunInitFunctions() {
    RunLog("Extension_RunInitFunctions");
    return TestResult("Extension_RunInitFunctions", true);
}
bool Extension_RunFinalFunctions() {
    RunLog("Extension_RunFinalFunctions");
    return TestResult("Extension_RunFinalFunctions", true);
}
void Network_Process() { RunLog("Network_Process"); }
void Steam_Process() { RunLog("Steam_Process"); }
void HTTP_Process() { RunLog("HTTP_Process"); }
void Network_Shutdown() { RunLog("Network_Shutdown"); }
void Steam_Shutdown() { RunLog("Steam_Shutdown"); }
void InitNetworkFunctions() { RunLog("InitNetworkFunctions"); }
void InitSteamFunctions() { RunLog("InitSteamFunctions"); }
void TickDebugger() { RunLog("TickDebugger"); }
void UsagePing_Send() { RunLog("UsagePing_Send"); }
bool Debug_IsConnected() {
    RunLog("Debug_IsConnected");
    return TestResult("Debug_IsConnected", false);
}
void Debug_BreakLoop(const char*) { RunLog("Debug_BreakLoop"); }
void CollectGarbage() { RunLog("CollectGarbage"); }
void VM_Init() { RunLog("VM_Init"); }
void CProfiler_Init(const char*, int) { RunLog("CProfiler_Init"); }
void CProfiler_BeginFrame() { RunLog("CProfiler_BeginFrame"); }
void CProfiler_EndFrame() { RunLog("CProfiler_EndFrame"); }
void CProfiler_BeginStep() { RunLog("CProfiler_BeginStep"); }
void CProfiler_EndStep() { RunLog("CProfiler_EndStep"); }
void CProfiler_DumpAtEnd() { RunLog("CProfiler_DumpAtEnd"); }
void CProfiler_Shutdown() { RunLog("CProfiler_Shutdown"); }
