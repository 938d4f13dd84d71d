// The one graphics device and everything around its life: creation with its fall-backs, the
// adapter and mode list, reset after size and full-screen changes, the frame (scene begin and
// end, present, the paced vertical-sync wait), leaving full screen and shutdown.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

class GfxDevice;
class PlatformWindow;

// The device; null before GR_D3D_Init. Every drawing routine tests it.
extern GfxDevice* D3DDevice;
// 1: static resources in the managed pool (no desktop compositor interface, always here).
extern int ManagedPoolMode;
extern PlatformWindow* DeviceWindow;
extern GfxPresentParameters PresentParams;
extern bool NoDwmApi;
// ManualVSync (the paced flip-ex method) lives with the command line (runtime/run/command_line.h).
extern bool VSyncEnabled;
extern int SwapEffectChoice;
extern int MultisampleType;
extern uint32_t MultisampleSupport;
extern int DisplayAASet;
extern int RenderTargetCount;
extern GfxCaps DeviceCaps;
extern bool FullScreen;
extern int BackBufferWidth, BackBufferHeight;
extern int ScreenWidth, ScreenHeight;
extern int ClientWidth, ClientHeight;
extern int WindowedWidth, WindowedHeight;
extern int RestoreWidth, RestoreHeight;
extern int PendingWidth, PendingHeight;
extern int ResetCountdown;
extern bool SkipCentreOnReset;
extern bool KeepAspect;
extern bool TextureInterpolation;
extern bool ManualClears, IntelWorkarounds;
extern int SceneDepth;
// The window has been shown (by the first present).
extern bool WindowShown;
// Microseconds of the last frame's paced wait and present (frame statistics).
extern int64_t GR_LastVSyncWaitMicros;
extern int64_t GR_LastPresentMicros;
// The paced wait's state.
extern int64_t LastPresentTime;
extern int64_t PaceError;

// Option flags of GR_D3D_Init.
enum : uint32_t {
    DISPLAY_FULLSCREEN = 0x1,
    DISPLAY_VSYNC = 0x2,
    DISPLAY_SOFTWARE_VERTEX = 0x4,
    DISPLAY_INTERPOLATE = 0x8,
    DISPLAY_KEEP_ASPECT = 0x10,
    DISPLAY_SHOW_CURSOR = 0x20,
    DISPLAY_SIZEABLE = 0x40,
    DISPLAY_BORDERLESS = 0x4000,
};

struct DisplayMode {
    int16_t width;
    int16_t height;
    uint8_t bitsPerPixel;
    uint8_t refreshRate;
    uint16_t modeIndex;
    uint32_t adapterOrdinal;
};

struct DisplayModeList {
    uint32_t flags;  // bit 0 taller than wide, bit 1 secondary head
    uint32_t groupSize;
    int32_t modeCount;
    GfxCaps caps;
    char description[512];
    char deviceName[512];
    DisplayMode* modes;
    int32_t desktopX, desktopY, desktopWidth, desktopHeight, desktopBits, desktopRefresh;
    uint8_t interlaced;
    int monitor;  // display index
    uint32_t ordinal;
    DisplayModeList* master;
    DisplayModeList* nextHead;
};
extern DisplayModeList* DisplayModeLists;
extern int DisplayModeListCount;

// Creates the device for the main window; false when the display depth or the device is unusable.
bool GR_D3D_Init(int width, int height, uint32_t optionFlags);
bool GR_D3D_Init(PlatformWindow* window, int width, int height, uint32_t optionFlags);
// Creates the device without a visible window (tests, benchmarks); same start-up otherwise.
bool GR_D3D_InitHeadless(int width, int height, uint32_t optionFlags);
bool GR_D3D_CreateDevice(PlatformWindow* window, int width, int height, uint32_t optionFlags);
// Marks the end of the graphics start-up.
void GR_D3D_InitDone();
void GR_D3D_EnumAdapterModes();
DisplayMode* GR_D3D_ChooseDisplayMode(int width, int height);
void GR_D3D_CheckIntelAdapter();
bool GR_D3D_Reset();
bool GR_D3D_ResetAndRestore();
void GR_D3D_RestoreStates();
bool GR_D3D_StartFrame();
bool GR_D3D_EndFrame(bool present);
void GR_D3D_BeginScene();
void GR_D3D_EndScene();
bool GR_D3D_Present();
// Waits until the driver has run every command given so far and has let go of what its
// finished work held (nothing without a device).
void GR_D3D_WaitIdle();
void GR_D3D_ManualVSyncWait();
bool GR_Window_ShowFirst();
void GR_D3D_LeaveFullscreen();
void GR_D3D_ApplyWindowSize();
void GR_D3D_SetScreenSize(int width, int height);
void GR_GetScreenSize(int* width, int* height);
void GR_D3D_SetMultisample(int samples);
void GR_D3D_SetVSync(bool on);
bool GR_D3D_ShadersSupported();
void GR_D3D_Shutdown();
// Drops the device itself (the last step of the device objects' release at shutdown).
void GR_D3D_ReleaseDevice();
void GR_D3D_ErrorBox(const char* utf8Text);
