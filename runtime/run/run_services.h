// The calls of the start-up, the run loop and its passes into other
// subsystems, gathered in one table. The default table holds the subsystems'
// own functions (declared in run_seams.h); a test installs a table of its own
// and so runs the loop against a world of its making.
#pragma once

#include "runtime/run/run_seams.h"

struct WindowEvent;

// X(result, name, parameters, arguments) for every call.
#define RUN_SERVICES(X) \
    X(float, CInstance_GetFloat, (CInstance* a0, InstanceFloat a1), (a0, a1)) \
    X(void, CInstance_SetFloat, (CInstance* a0, InstanceFloat a1, float a2), (a0, a1, a2)) \
    X(int, CInstance_GetInt, (CInstance* a0, InstanceInt a1), (a0, a1)) \
    X(bool, CInstance_GetFlag, (CInstance* a0, InstanceFlag a1), (a0, a1)) \
    X(void, CInstance_SetFlag, (CInstance* a0, InstanceFlag a1, bool a2), (a0, a1, a2)) \
    X(uint64_t, CInstance_GetCreationStamp, (CInstance* a0), (a0)) \
    X(int, CInstance_GetAlarm, (CInstance* a0, int a1), (a0, a1)) \
    X(void, CInstance_SetAlarm, (CInstance* a0, int a1, int a2), (a0, a1, a2)) \
    X(void, CInstance_ApplyFrictionGravity, (CInstance* a0), (a0)) \
    X(bool, CInstance_FollowPath, (CInstance* a0), (a0)) \
    X(void, CInstance_SetPosition, (CInstance* a0, float a1, float a2), (a0, a1, a2)) \
    X(void, CInstance_ComputeBoundingBox, (CInstance* a0, bool a1), (a0, a1)) \
    X(void, CInstance_RelinkAfterObjectChange, (CInstance* a0), (a0)) \
    X(void, CInstance_Delete, (CInstance* a0), (a0)) \
    X(void, PerformEvent, (CInstance* a0, CInstance* a1, int a2, int a3, int a4), (a0, a1, a2, a3, a4)) \
    X(void, PerformEvent_Instance, (CInstance* a0, CInstance* a1, int a2, int a3), (a0, a1, a2, a3)) \
    X(void, Run_AnimateInstance, (CInstance* a0), (a0)) \
    X(void, ObjectLists_Build, (), ()) \
    X(void, ObjectLists_Get, (int a0, int a1, int* a2, const int** a3), (a0, a1, a2, a3)) \
    X(CInstance*, CObjectZD_NextInstance, (CObjectZD* a0, void** a1), (a0, a1)) \
    X(int, CRoom_GetSpeed, (CRoom* a0), (a0)) \
    X(void, CRoom_SetSpeed, (CRoom* a0, int a1), (a0, a1)) \
    X(int, CRoom_GetWidth, (CRoom* a0), (a0)) \
    X(int, CRoom_GetHeight, (CRoom* a0), (a0)) \
    X(bool, CRoom_GetViewsEnabled, (CRoom* a0), (a0)) \
    X(void, CRoom_GetView, (CRoom* a0, int a1, RoomViewInfo* a2), (a0, a1, a2)) \
    X(CPhysicsWorld*, CRoom_GetPhysicsWorld, (CRoom* a0), (a0)) \
    X(void, CRoom_ScrollBackgrounds, (CRoom* a0), (a0)) \
    X(void, CRoom_StepLayers, (CRoom* a0), (a0)) \
    X(void, CRoom_PurgeDestroyed, (CRoom* a0), (a0)) \
    X(void, CRoom_ApplyActivation, (CRoom* a0), (a0)) \
    X(void, CRoom_Delete, (CRoom* a0), (a0)) \
    X(void, InstanceList_Remove, (CRoom* a0, CInstance* a1), (a0, a1)) \
    X(void, InstanceList_InsertByDepth, (CRoom* a0, CInstance* a1), (a0, a1)) \
    X(void, StartRoom, (int a0, bool a1), (a0, a1)) \
    X(void, EndRoom, (bool a0), (a0)) \
    X(void, SwitchRoom, (int a0), (a0)) \
    X(int, Room_First, (), ()) \
    X(int, Room_Count, (), ()) \
    X(bool, Room_Prepare, (), ()) \
    X(void, Room_Shutdown, (), ()) \
    X(void, Game_Load, (const char* a0), (a0)) \
    X(bool, Game_ApplyQueuedLoad, (), ()) \
    X(void, ChangedObjectQueue_Clear, (), ()) \
    X(void, Code_Constant_Init, (), ()) \
    X(bool, Code_Constant_Prepare, (), ()) \
    X(void, Code_Constant_Free, (), ()) \
    X(void, Variable_BuiltIn_Init, (), ()) \
    X(bool, Object_Prepare, (), ()) \
    X(void, Object_Free, (), ()) \
    X(void, ObjectClass_Shutdown, (), ()) \
    X(void, ObjectLists_FreeAll, (), ()) \
    X(void, ObjectLists_FreeExtra, (), ()) \
    X(void, ObjectLists_Shutdown, (), ()) \
    X(void, Instance_DeleteAll, (), ()) \
    X(void, Function_Game_Init, (), ()) \
    X(void, Function_Action_Init, (), ()) \
    X(void, Function_Misc_Init, (), ()) \
    X(bool, TimeLine_Prepare, (), ()) \
    X(void, TimeLine_Free, (), ()) \
    X(int, TimeLine_GetMomentCount, (int a0), (a0)) \
    X(int, TimeLine_GetMomentTime, (int a0, int a1), (a0, a1)) \
    X(int, TimeLine_FindFirstAtOrAfter, (int a0, double a1), (a0, a1)) \
    X(int, TimeLine_FindLastAtOrBefore, (int a0, double a1), (a0, a1)) \
    X(void, TimeLine_PerformMoment, (CInstance* a0, CInstance* a1, int a2, int a3), (a0, a1, a2, a3)) \
    X(void, Path_Init, (), ()) \
    X(void, Path_Free, (), ()) \
    X(void, MotionGrid_FreeAll, (), ()) \
    X(void, Collision_Pass, (), ()) \
    X(void, GR_BuiltinImages_Init, (const uint8_t* a0), (a0)) \
    X(void, GR_Draw_InitCirclePrecision, (), ()) \
    X(bool, Window_CreateMain, (int a0, int a1), (a0, a1)) \
    X(void, Window_Destroy, (), ()) \
    X(bool, Window_IsActive, (), ()) \
    X(void, Window_SetFocus, (), ()) \
    X(bool, GR_D3D_Init, (int a0, int a1, uint32_t a2), (a0, a1, a2)) \
    X(bool, GR_Display_SetAll, (int a0, int a1, int a2, int a3), (a0, a1, a2, a3)) \
    X(void, GR_D3D_InitDone, (), ()) \
    X(bool, GR_D3D_StartFrame, (), ()) \
    X(bool, GR_D3D_EndFrame, (bool a0), (a0)) \
    X(void, GR_D3D_ApplyWindowSize, (), ()) \
    X(bool, GR_D3D_ResetAndRestore, (), ()) \
    X(void, GR_D3D_LeaveFullscreen, (), ()) \
    X(void, GR_D3D_Shutdown, (), ()) \
    X(void, GR_Texture_FreeAll, (), ()) \
    X(void, VertexFormat_FreeAll, (), ()) \
    X(void, GR_SetTextureInterpolation, (bool a0), (a0)) \
    X(bool, GR_GetTextureInterpolation, (), ()) \
    X(void, GR_Draw_Clear, (uint32_t a0), (a0)) \
    X(void, GR_SetDrawColour, (uint32_t a0), (a0)) \
    X(void, GPUState_ForceAll, (), ()) \
    X(void, GPUState_Reset, (), ()) \
    X(int, GR_Texture_CreateFromImageFile, (const uint8_t* a0, int a1, int a2, uint32_t a3), (a0, a1, a2, a3)) \
    X(TextureRecord*, GR_Texture_Get, (int a0), (a0)) \
    X(void, GR_Draw_SplashQuad, (int a0, float a1, float a2, float a3, float a4, float a5, float a6), (a0, a1, a2, a3, a4, a5, a6)) \
    X(void, GR_Window_GetSize, (int* a0, int* a1), (a0, a1)) \
    X(void, InitD3DFunctions, (), ()) \
    X(void, InitShaderFunctions, (), ()) \
    X(void, InitVertexFormatFunctions, (), ()) \
    X(void, InitVertexFunctions, (), ()) \
    X(bool, Sprite_Exists, (int a0), (a0)) \
    X(void, Room_Draw, (), ()) \
    X(void, GR_ResetDrawState, (), ()) \
    X(void, GR_Text_Shutdown, (), ()) \
    X(void, SpriteClass_Shutdown, (), ()) \
    X(void, Sprite_Free, (), ()) \
    X(void, Background_Free, (), ()) \
    X(void, Font_Shutdown, (), ()) \
    X(void, Background_InitTextures, (), ()) \
    X(void, Sprite_InitTextures, (), ()) \
    X(void, Font_InitTextures, (), ()) \
    X(void, InitCameraFunctions, (), ()) \
    X(void, InitGraphicFunctions, (), ()) \
    X(void, InitResourceFunctions, (), ()) \
    X(void, InitLayerFunctions, (), ()) \
    X(bool, Camera_GetInvViewProjMat, (int a0, float* a1), (a0, a1)) \
    X(void, IO_InitTempDirectory, (), ()) \
    X(void, GraphicsWindow_Init, (), ()) \
    X(void, Highscore_Init, (), ()) \
    X(void, Highscore_Load, (), ()) \
    X(void, Highscore_SaveOnExit, (), ()) \
    X(void, IO_Init, (), ()) \
    X(void, IO_Update, (), ()) \
    X(void, IO_Shutdown, (), ()) \
    X(void, IO_Clear, (), ()) \
    X(void, IO_KeyboardEvents, (), ()) \
    X(void, IO_MouseEvents, (), ()) \
    X(void, Joystick_Events, (), ()) \
    X(void, IO_DrawVirtualKeys, (), ()) \
    X(void, IO_InitVirtualButtons, (OptionsIni* a0), (a0)) \
    X(void, VumoFunctions_Update, (), ()) \
    X(void, VumoFunctions_Shutdown, (), ()) \
    X(void, Vumo_ProcessCallbacks, (), ()) \
    X(void, Window_SetCursor, (int a0), (a0)) \
    X(void, Gamepad_PostDiscovered, (), ()) \
    X(void, InitInteractionFunctions, (), ()) \
    X(void, InitGamepadFunctions, (), ()) \
    X(void, InitPushFunctions, (), ()) \
    X(void, InitVumoFunctions, (), ()) \
    X(void, InitWin8Functions, (), ()) \
    X(void, Window_DispatchEvent, (const WindowEvent* a0), (a0)) \
    X(char*, ChooseGameFileDialog, (), ()) \
    X(void, DeleteTempDirectory, (), ()) \
    X(void, File_CloseAllOpenFiles, (), ()) \
    X(void, Function_File_Init, (), ()) \
    X(void, Function_Data_Structures_Init, (), ()) \
    X(void, Function_Buffer_Init, (), ()) \
    X(void, DsMutex_Lock, (), ()) \
    X(void, DsMutex_Unlock, (), ()) \
    X(int, CreateDsMap, (int a0, const DsMapEntry* a1), (a0, a1)) \
    X(void, DsMap_Delete, (int a0), (a0)) \
    X(void, Audio_StartUp, (), ()) \
    X(bool, Sound_Prepare, (), ()) \
    X(void, Audio_Prepare, (), ()) \
    X(void, Audio_Update, (), ()) \
    X(void, Audio_StopAll, (bool a0), (a0)) \
    X(void, Audio_ShutDown, (), ()) \
    X(void, Sound_DeleteAll, (), ()) \
    X(void, Function_Audio_Init, (), ()) \
    X(void, Particle_Init, (), ()) \
    X(void, Particle_CreateTextures, (), ()) \
    X(void, Particle_Free, (), ()) \
    X(void, ParticleSystem_UpdateAll, (), ()) \
    X(void, CPhysicsWorld_Update, (CPhysicsWorld* a0, double a1, bool a2), (a0, a1, a2)) \
    X(void, Physics_SetAssertHandler, (), ()) \
    X(void, Function_Particle_Init, (), ()) \
    X(void, Function_Physics_Init, (), ()) \
    X(bool, Extension_Prepare, (), ()) \
    X(bool, Extension_RunInitFunctions, (), ()) \
    X(bool, Extension_RunFinalFunctions, (), ()) \
    X(void, Network_Process, (), ()) \
    X(void, Steam_Process, (), ()) \
    X(void, HTTP_Process, (), ()) \
    X(void, Network_Shutdown, (), ()) \
    X(void, Steam_Shutdown, (), ()) \
    X(void, InitNetworkFunctions, (), ()) \
    X(void, InitSteamFunctions, (), ()) \
    X(void, TickDebugger, (), ()) \
    X(void, UsagePing_Send, (), ()) \
    X(bool, Debug_IsConnected, (), ()) \
    X(void, Debug_BreakLoop, (const char* a0), (a0)) \
    X(void, CollectGarbage, (), ()) \
    X(void, VM_Init, (), ()) \
    X(void, CProfiler_Init, (const char* a0, int a1), (a0, a1)) \
    X(void, CProfiler_BeginFrame, (), ()) \
    X(void, CProfiler_EndFrame, (), ()) \
    X(void, CProfiler_BeginStep, (), ()) \
    X(void, CProfiler_EndStep, (), ()) \
    X(void, CProfiler_DumpAtEnd, (), ()) \
    X(void, CProfiler_Shutdown, (), ())

struct RunServicesTable {
#define RUN_SERVICE_FIELD(R, N, P, A) R(*N) P;
    RUN_SERVICES(RUN_SERVICE_FIELD)
#undef RUN_SERVICE_FIELD
};

// The table in use; never NULL.
extern const RunServicesTable* RunServices;
// Installs a table (NULL restores the default); returns the previous one.
const RunServicesTable* RunServices_Install(const RunServicesTable* table);
// The subsystems' own functions.
extern const RunServicesTable RunServicesDefault;

// Calls a service through the table in use.
#define RUN(NAME) (RunServices->NAME)
