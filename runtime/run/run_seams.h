// What the start-up, the run loop and its event passes call in run and the
// folders below it: their headers, and functions their owners' headers lack.
#pragma once

#include <cstdint>

#include "runtime/audio/audio.h"
#include "runtime/core/fwd.h"
#include "runtime/data/buffer_builtins.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/fs_functions.h"
#include "runtime/data/ini_file.h"
#include "runtime/graphics/camera.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/layer.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/object_lists.h"
#include "runtime/instance/run_link.h"
#include "runtime/net/network.h"
#include "runtime/physics/physics_entry.h"
#include "runtime/graphics/room_instances.h"
#include "runtime/render/d3d_builtins.h"
#include "runtime/render/device.h"

class CRoom;
class CObjectZD;
class CPhysicsWorld;
class tagIConsole;
class OptionsIni;

// ---- Instances, objects, rooms, constants, built-in variables, options ----

void Run_AnimateInstance(CInstance* instance);

void ObjectLists_Build();

// A view of a room as the other-events pass reads it.
struct RoomViewInfo {
    bool visible;
    float x, y, width, height;
    float angle;
    int cameraId;
};
int CRoom_GetSpeed(CRoom* room);
void CRoom_SetSpeed(CRoom* room, int speed);
int CRoom_GetWidth(CRoom* room);
int CRoom_GetHeight(CRoom* room);
bool CRoom_GetViewsEnabled(CRoom* room);
void CRoom_GetView(CRoom* room, int view, RoomViewInfo* out);
CPhysicsWorld* CRoom_GetPhysicsWorld(CRoom* room);
void CRoom_ScrollBackgrounds(CRoom* room);
void CRoom_StepLayers(CRoom* room);
void CRoom_PurgeDestroyed(CRoom* room);
void CRoom_ApplyActivation(CRoom* room);
void CRoom_Delete(CRoom* room);

void StartRoom(int room, bool gameStart);
void EndRoom(bool gameEnds);
void SwitchRoom(int room);
int Room_First();
int Room_Count();
bool Room_Prepare();
void Room_Shutdown();
void Game_Load(const char* file);
// Applies a game load queued by game_load; false when none was queued.
bool Game_ApplyQueuedLoad();

void Code_Constant_Init();
bool Code_Constant_Prepare();
void Code_Constant_Free();
void Variable_BuiltIn_Init();
bool Object_Prepare();
void Object_Free();
void ObjectClass_Shutdown();
void ObjectLists_FreeAll();
void ObjectLists_FreeExtra();
void ObjectLists_Shutdown();
void Instance_DeleteAll();
void Function_Game_Init();
void Function_Action_Init();
void Function_Misc_Init();

// Timelines.
bool TimeLine_Prepare();
void TimeLine_Free();
// The moments of a timeline; 0 for an index that names none.
int TimeLine_GetMomentCount(int timeline);
int TimeLine_GetMomentTime(int timeline, int moment);
int TimeLine_FindFirstAtOrAfter(int timeline, double t);
int TimeLine_FindLastAtOrBefore(int timeline, double t);
void TimeLine_PerformMoment(CInstance* self, CInstance* other, int timeline, int moment);

// Paths (collision and motion).
void Path_Init();
void Path_Free();
void MotionGrid_FreeAll();
// The collision events of the step.
void Collision_Pass();

// Game options (defaults until the options chunk is read).
extern bool OptionFreezeWhenInactive;
extern bool OptionErrorsAreFatal;
extern bool OptionShowCursor;
extern bool OptionChangeDisplayMode;
extern int OptionColourDepth;
extern int OptionResolution;
extern int OptionFrequency;
extern bool OptionInterpolatePixels;
extern uint32_t OptionDrawColour;

// ---- Renderer ----
// The engine's built-in image table (linked into the program) and its start-up.
const uint8_t* GR_BuiltinImages_Table();
void GR_BuiltinImages_Init(const uint8_t* table);
void GR_Draw_InitCirclePrecision();
bool Window_CreateMain(int width, int height);
void Window_Destroy();
// The main window is the active window.
bool Window_IsActive();
// Gives the main window the keyboard focus.
void Window_SetFocus();
bool GR_D3D_Init(int width, int height, uint32_t windowOptions);
bool GR_Display_SetAll(int width, int height, int frequency, int colourDepth);
void GR_D3D_InitDone();
bool GR_D3D_StartFrame();
bool GR_D3D_EndFrame(bool present);
void GR_D3D_ApplyWindowSize();
bool GR_D3D_ResetAndRestore();
void GR_D3D_Shutdown();
void GR_Texture_FreeAll();
void VertexFormat_FreeAll();
void GR_SetTextureInterpolation(bool on);
bool GR_GetTextureInterpolation();
void GR_Draw_Clear(uint32_t colour);
// The current draw colour (DrawState).
void GR_SetDrawColour(uint32_t colour);
void GPUState_ForceAll();
void GPUState_Reset();
// The splash: a texture from the image file (its row in the texture table
// gives the image size), and one textured quad filling the given rectangle of
// a width x height window (the window's client size).
struct TextureRecord;
int GR_Texture_CreateFromImageFile(const uint8_t* data, int length, int unused, uint32_t flags);
TextureRecord* GR_Texture_Get(int id);
void GR_Draw_SplashQuad(int texture, float windowWidth, float windowHeight, float left, float top, float right, float bottom);
void GR_Window_GetSize(int* width, int* height);
void InitShaderFunctions();
void InitVertexFormatFunctions();
void InitVertexFunctions();

// ---- Sprites, fonts, layers and views ----
bool Sprite_Exists(int index);
void Room_Draw();
void GR_ResetDrawState();
void GR_Text_Shutdown();
void SpriteClass_Shutdown();
void Sprite_Free();
void Background_Free();
void Font_Shutdown();
void Background_InitTextures();
void Sprite_InitTextures();
void Font_InitTextures();
void InitResourceFunctions();

// ---- Input, window and system services ----
void IO_InitTempDirectory();
void GraphicsWindow_Init();
void Highscore_Init();
void Highscore_Load();
void Highscore_SaveOnExit();
void IO_Init();
void IO_Update();
void IO_Shutdown();
void IO_Clear();
void IO_KeyboardEvents();
void IO_MouseEvents();
void Joystick_Events();
void IO_DrawVirtualKeys();
void IO_InitVirtualButtons(OptionsIni* ini);
void VumoFunctions_Update();
void VumoFunctions_Shutdown();
void Vumo_ProcessCallbacks();
void Window_SetCursor(int cursor);
void Gamepad_PostDiscovered();
void InitInteractionFunctions();
void InitGamepadFunctions();
void InitPushFunctions();
void InitVumoFunctions();
void InitWin8Functions();
// Hands one window event to the window procedure.
struct WindowEvent;
void Window_DispatchEvent(const WindowEvent* event);

// ---- Files, data structures and buffers ----
void DeleteTempDirectory();
void File_CloseAllOpenFiles();

// ---- Physics and particles ----
void Particle_Init();
void Particle_CreateTextures();
void Particle_Free();
void ParticleSystem_UpdateAll();
void Function_Particle_Init();

// ---- Network, Steam, extensions and the debugger link ----
bool Extension_Prepare();
bool Extension_RunInitFunctions();
bool Extension_RunFinalFunctions();
void Steam_Process();
void HTTP_Process();
void Steam_Shutdown();
void InitSteamFunctions();
void TickDebugger();
void UsagePing_Send();
bool Debug_IsConnected();
void Debug_BreakLoop(const char* text);

// ---- Script objects and the bytecode machine ----
void CollectGarbage();
void VM_Init();

// ---- The profiler ----
void CProfiler_Init(const char* dumpPath, int interval);
void CProfiler_BeginFrame();
void CProfiler_EndFrame();
void CProfiler_BeginStep();
void CProfiler_EndStep();
void CProfiler_DumpAtEnd();
void CProfiler_Shutdown();
extern int64_t ProfilerLastOverhead;
