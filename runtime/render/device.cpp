/*
 * Creates the graphics device, keeps window, screen and back-buffer sizes in step with it, and
 * runs the begin, end and present steps of a frame. Start-up goes through InitCommon, which makes
 * the device and then gives it the engine's textures, states and view. Later changes of size, full
 * screen, multisampling or sync are stored in the globals below and reach the device when
 * GR_D3D_Reset builds new present parameters from them. SceneDepth ties the frame functions
 * together: GR_D3D_BeginScene sets it to 1, GR_D3D_EndScene clears it, and GR_D3D_Reset reads it
 * to decide whether a scene must be reopened.
 */
#include "runtime/render/device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/events.h"
#include "platform/gfx/gfx_device.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/seams.h"
#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/frame_timing.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/main_window.h"
#include "runtime/render/matrix.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/surface_paint.h"
#include "runtime/render/vertex_buffer.h"
#include "runtime/render/surface.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/shader_state.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "runtime/core/debug_markers.h"

// Borrowed view of OwnedDevice: null until a creation succeeds and again after
// GR_D3D_ReleaseDevice, so the frame functions return early on null.
GfxDevice* D3DDevice = nullptr;
int ManagedPoolMode = 0;
PlatformWindow* DeviceWindow = nullptr;
GfxPresentParameters PresentParams;
bool NoDwmApi = true;
bool VSyncEnabled = false;
// Swap effect GR_D3D_Reset uses while the present parameters are not on FLIPEX; it moves together
// with MultisampleType.
int SwapEffectChoice = GFX_SWAPEFFECT_COPY;
int MultisampleType = 0;
// Bit mask in which a sample count is its own bit: support for 2, 4 and 8 samples gives 14.
uint32_t MultisampleSupport = 0;
int DisplayAASet = 0;
int RenderTargetCount = 1;
GfxCaps DeviceCaps = {};
bool FullScreen = false;
int BackBufferWidth = 640, BackBufferHeight = 480;
int ScreenWidth = 640, ScreenHeight = 480;
// Drawable size of the window, read again at the start of a scene.
int ClientWidth = 640, ClientHeight = 480;
// Size a windowed reset falls back on when no new size is pending.
int WindowedWidth = 640, WindowedHeight = 480;
// -1 means nothing saved. A saved size is consumed by the first windowed reset.
int RestoreWidth = -1, RestoreHeight = -1;
// Size asked for but not yet given to the device; -1 in either means no request.
int PendingWidth = -1, PendingHeight = -1;
int ResetCountdown = 0;
bool SkipCentreOnReset = false;
bool KeepAspect = false;
bool TextureInterpolation = true;
bool ManualClears = false, IntelWorkarounds = false;
int SceneDepth = 0;
bool WindowShown = false;
int64_t GR_LastVSyncWaitMicros = 0;
int64_t GR_LastPresentMicros = 0;
// -1 until the first paced frame, so no pacing error is booked for an interval that has no start.
int64_t LastPresentTime = -1;
// Microseconds by which paced frames ran short of their budget (positive) or over it (negative),
// carried into the next wait.
int64_t PaceError = 0;
DisplayModeList* DisplayModeLists = nullptr;
int DisplayModeListCount = 0;

namespace {

std::unique_ptr<GfxDevice> OwnedDevice;
// The device draws for no window (tests, benchmarks).
bool HeadlessDevice = false;
// Start-up step lines: dropped.
DummyConsole StartupLogConsole;
tagIConsole* const StartupLog = &StartupLogConsole;
uint32_t BehaviourFlags = 0x42;
// One-shot request: the next windowed reset applies the border and resize style, then clears it.
bool RestoreWindowStyle = false;

// Without a usable display size the limit is the largest int, so the std::min in
// GR_D3D_SetScreenSize leaves the size as asked.
int ScreenLimitWidth() {
    const int w = HeadlessDevice ? 0 : GR_Display_GetWidth();
    return w > 0 ? w : 0x7FFFFFFF;
}
int ScreenLimitHeight() {
    const int h = HeadlessDevice ? 0 : GR_Display_GetHeight();
    return h > 0 ? h : 0x7FFFFFFF;
}

void ClearTarget() {
    if (D3DDevice != nullptr)
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL, 0, 1.0f, 0);
}

// Changes the globals only on success, so a caller can retry with other parameters after a
// failure. With neither a headless device nor a window it fails without trying.
GfxResult CreateTheDevice(const GfxPresentParameters& params) {
    std::unique_ptr<GfxDevice> device;
    std::string error;
    GfxResult r;
    if (HeadlessDevice)
        r = GfxDevice::CreateHeadless(params, &device, &error);
    else if (DeviceWindow != nullptr)
        r = GfxDevice::Create(DeviceWindow, params, &device, &error);
    else
        r = GFX_E_FAIL;
    if (GfxSucceeded(r)) {
        // The assignment destroys a device held from before, so D3DDevice is repointed at once.
        OwnedDevice = std::move(device);
        D3DDevice = OwnedDevice.get();
        GfxDevice::SetThrottleHook(&GR_Batch_ThrottleHook);
    }
    return r;
}

// Both properties are set either way, so going from popup to sizeable also brings the border back.
// A style that is neither gets a border and a fixed size.
void ApplyWindowedStyle() {
    if (DeviceWindow == nullptr) return;
    DeviceWindow->SetBorderless(WindowedStyle == WINDOW_STYLE_POPUP);
    DeviceWindow->SetResizable(WindowedStyle == WINDOW_STYLE_SIZEABLE);
}

// The desktop size of adapter record 0 (the requested size when there is no record).
void DesktopSize(int* w, int* h, int fallbackW, int fallbackH) {
    if (DisplayModeListCount > 0) {
        *w = DisplayModeLists[0].desktopWidth;
        *h = DisplayModeLists[0].desktopHeight;
    } else {
        *w = fallbackW;
        *h = fallbackH;
    }
}

void FreeAdapterList() {
    for (int i = 0; i < DisplayModeListCount; ++i) MEM_FREE(DisplayModeLists[i].modes);
    MEM_FREE(DisplayModeLists);
    DisplayModeLists = nullptr;
    DisplayModeListCount = 0;
}

// Runs the start-up order shared by the windowed and headless paths. The device comes first
// because the states, viewport and white texture that follow need it. The size is cut to the
// client size before creation, and an unsupported colour depth returns before a device is made.
bool InitCommon(PlatformWindow* window, int width, int height, uint32_t flags) {
    ScreenWidth = std::min(width, ClientWidth);
    ScreenHeight = std::min(height, ClientHeight);
    if (!HeadlessDevice) {
        const int depth = GR_Display_GetColourDepth();
        if (depth != 16 && depth != 32) {
            CoreHost->showMessageBox(
                "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in your "
                "display properties and run again.");
            return false;
        }
    }
    const bool result = GR_D3D_CreateDevice(window, ScreenWidth, ScreenHeight, flags);
    GR_3D_SetWorldIdentity();
    GR_Texture_FreeTable();
    GPUState_Reset();
    GR_D3D_RestoreStates();
    ClearTarget();
    if (D3DDevice != nullptr) {
        // Geometry still in the batch belongs to the old viewport, so it is drawn before the
        // viewport changes.
        GR_Batch_Flush();
        GR_SetViewport(0, 0, BackBufferWidth, BackBufferHeight);
    }
    GR_SetOrthoView(0.0f, 0.0f, static_cast<float>(BackBufferWidth), static_cast<float>(BackBufferHeight), 0.0f);
    GR_D3D_InitFrameTimer();
    // The -1 check keeps a repeated start-up from creating a second texture; GR_D3D_Shutdown sets
    // the id back to -1.
    if (WhiteTextureId == -1) {
        const uint32_t white = 0xFFFFFFFFu;
        WhiteTextureId = GR_Texture_CreateFromPixels(1, 1, &white, 4);
    }
    return result;
}

}  // namespace

// --- Start-up ---

bool GR_D3D_Init(int width, int height, uint32_t optionFlags) {
    return GR_D3D_Init(MainWindow, width, height, optionFlags);
}

bool GR_D3D_Init(PlatformWindow* window, int width, int height, uint32_t optionFlags) {
    HeadlessDevice = false;
    return InitCommon(window, width, height, optionFlags);
}

bool GR_D3D_InitHeadless(int width, int height, uint32_t optionFlags) {
    HeadlessDevice = true;
    // Must precede InitCommon, which cuts the size to the client size: with the initial 640x480
    // still there, a 1024x768 request would come out as 640x480.
    ClientWidth = WindowedWidth = width;
    ClientHeight = WindowedHeight = height;
    WindowShown = false;
    return InitCommon(nullptr, width, height, optionFlags);
}

void GR_D3D_InitDone() {
    // Everything the start-up needs is in place once the device exists; nothing is deferred.
}

// Turns the option flags into globals, lists the displays, fills the present parameters and
// creates the device, falling back to simpler settings on failure. The sizes and caps published at
// the end come from the device itself, not from the request.
bool GR_D3D_CreateDevice(PlatformWindow* window, int width, int height, uint32_t flags) {
    DeviceWindow = window;
    // No desktop compositor interface on this platform: plain device, managed pool, no flip-ex.
    NoDwmApi = true;
    ManualVSync = false;
    const uint32_t interval =
        (ManualVSync || (flags & DISPLAY_VSYNC)) ? GFX_PRESENT_INTERVAL_DEFAULT : GFX_PRESENT_INTERVAL_IMMEDIATE;
    VSyncEnabled = (flags & DISPLAY_VSYNC) != 0;
    TextureInterpolation = (flags & DISPLAY_INTERPOLATE) != 0;
    for (bool& s : StageInterpolation) s = TextureInterpolation;
    // 0x22 stands for software vertex processing and 0x42 for hardware, as the log line further
    // down spells out.
    BehaviourFlags = ((flags & DISPLAY_SOFTWARE_VERTEX) || SoftwareVertexProcessing) ? 0x22 : 0x42;
    KeepAspect = (flags & DISPLAY_KEEP_ASPECT) != 0;
    StartupLog->Output("Create D3D9 interface\n");
    ManagedPoolMode = 1;

    StartupLog->Output("Enumerate Adapters\n");
    // A headless device has no display to query; with no adapter records, DesktopSize hands back
    // the requested size even for full screen.
    if (!HeadlessDevice) {
        GR_D3D_EnumAdapterModes();
        GR_D3D_CheckIntelAdapter();
    }
    if (IntelMode) ManualClears = IntelWorkarounds = true;
    GR_D3D_ChooseDisplayMode(width, height);
    int w = width, h = height;
    // Full screen takes the desktop size, not the requested one: 640x480 asked for on a 1920x1080
    // desktop gives a 1920x1080 back buffer.
    if (flags & DISPLAY_FULLSCREEN) DesktopSize(&w, &h, width, height);
    StartupLog->Output("Selected Resolution: %dx%d\n", w, h);
    StartupLog->Output("Prepare to create device\n");

    PresentParams = GfxPresentParameters{};
    PresentParams.BackBufferWidth = static_cast<uint32_t>(w);
    PresentParams.BackBufferHeight = static_cast<uint32_t>(h);
    PresentParams.BackBufferFormat = GFX_FMT_A8R8G8B8;
    PresentParams.BackBufferCount = ManualVSync ? 2 : 1;
    PresentParams.SwapEffect = ManualVSync ? GFX_SWAPEFFECT_FLIPEX : GFX_SWAPEFFECT_COPY;
    SwapEffectChoice = static_cast<int>(PresentParams.SwapEffect);
    PresentParams.EnableAutoDepthStencil = true;
    PresentParams.AutoDepthStencilFormat = GFX_FMT_D24S8;
    MultisampleType = 0;
    PresentParams.MultiSampleType = 0;
    PresentParams.PresentationInterval = interval;
    PresentParams.Windowed = (flags & DISPLAY_FULLSCREEN) == 0;
    if (flags & DISPLAY_FULLSCREEN) FullScreen = true;
    WindowFullScreenMirror = FullScreen;

    StartupLog->Output("Creating D3D device - ARGB=32bit, D24S8, SwapEffect=Copy, %s\n",
                       BehaviourFlags == 0x22 ? "Software vertex processing" : "Hardware vertex processing");
    GfxResult r = CreateTheDevice(PresentParams);
    if (GfxFailed(r) && ManualVSync) {
        ManualVSync = false;
        PresentParams.PresentationInterval =
            (flags & DISPLAY_VSYNC) ? GFX_PRESENT_INTERVAL_DEFAULT : GFX_PRESENT_INTERVAL_IMMEDIATE;
        PresentParams.BackBufferCount = 1;
        PresentParams.SwapEffect = GFX_SWAPEFFECT_COPY;
        r = CreateTheDevice(PresentParams);
    }
    // Last attempt, with a 16-bit depth buffer and the DISCARD swap effect. If this fails too, the
    // program reports it and exits.
    if (GfxFailed(r)) {
        PresentParams.AutoDepthStencilFormat = GFX_FMT_D16;
        PresentParams.SwapEffect = GFX_SWAPEFFECT_DISCARD;
        StartupLog->Output("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n");
        BehaviourFlags = 0x22;
        r = CreateTheDevice(PresentParams);
    }
    if (GfxFailed(r)) {
        GR_D3D_ErrorBox(
            "Failed to create Direct3D Device. Please check that your drivers are up-to-date. Alternatively try "
            "switching your computer to a lower resolution to reduce graphics memory requirements.");
        Runtime_Exit(-1);
        return false;
    }

    StartupLog->Output("Creating screen render target\n");
    // Reads back what the device really uses, so the back-buffer globals follow the device where
    // it differs from the request.
    D3DDevice->GetPresentParameters(&PresentParams);
    BackBufferWidth = static_cast<int>(PresentParams.BackBufferWidth);
    BackBufferHeight = static_cast<int>(PresentParams.BackBufferHeight);
    StartupLog->Output("Get Device Caps\n");
    D3DDevice->GetDeviceCaps(&DeviceCaps);
    // Caps are known only once a device exists, so the records made earlier are filled in here,
    // with the same caps for all.
    for (int i = 0; i < DisplayModeListCount; ++i) DisplayModeLists[i].caps = DeviceCaps;

    MultisampleSupport = 0;
    for (uint32_t samples : {2u, 4u, 8u, 16u})
        if (GfxSucceeded(D3DDevice->CheckDeviceMultiSampleType(samples))) MultisampleSupport |= samples;
    DisplayAASet = static_cast<int>(MultisampleSupport);
    // Kept between 1 and 4: a device reporting 8 gives 4, one reporting 0 gives 1.
    RenderTargetCount = static_cast<int>(std::min<uint32_t>(DeviceCaps.NumSimultaneousRTs, 4));
    if (RenderTargetCount < 1) RenderTargetCount = 1;
    // The device was just created at its size; a request left over from before would otherwise be
    // applied by the next reset.
    PendingWidth = PendingHeight = -1;
    StartupLog->Output("Graphics initialisation end...\n");
    return true;
}

// --- Adapters and modes ---

void GR_D3D_EnumAdapterModes() {
    // Rebuilds the list from nothing, which invalidates DisplayMode pointers handed out earlier.
    // With no displays the list stays empty; otherwise the count is set last, after the records
    // are filled.
    FreeAdapterList();
    const int count = Display_GetCount();
    if (count <= 0) return;
    // The memory must start at zero: interlaced is not written here, and flags is only or-ed into.
    DisplayModeLists = static_cast<DisplayModeList*>(
        MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(DisplayModeList)) * static_cast<uint32_t>(count)));
    for (int i = 0; i < count; ++i) {
        DisplayModeList& rec = DisplayModeLists[i];
        std::snprintf(rec.description, sizeof(rec.description), "%s display %d", Video_DriverName().c_str(), i);
        std::snprintf(rec.deviceName, sizeof(rec.deviceName), "display%d", i);
        // Every display of this platform is its own head.
        rec.groupSize = 1;
        rec.ordinal = static_cast<uint32_t>(i);
        rec.monitor = i;
        DisplayModeInfo desktop;
        if (Display_GetDesktopMode(i, &desktop)) {
            int x = 0, y = 0, w = 0, h = 0;
            Display_GetBounds(i, &x, &y, &w, &h);
            rec.desktopX = x;
            rec.desktopY = y;
            rec.desktopWidth = desktop.width;
            rec.desktopHeight = desktop.height;
            rec.desktopBits = desktop.bitsPerPixel;
            rec.desktopRefresh = desktop.refreshRate;
        } else {
            rec.desktopWidth = 640;
            rec.desktopHeight = 480;
            rec.desktopBits = 8;
            rec.desktopRefresh = 60;
        }
        const std::vector<DisplayModeInfo> modes = Display_GetModes(i);
        int kept = 0;
        // First pass counts, second pass copies. Both must use the same depth test, or the copy
        // could run past the allocation. An empty result still allocates one entry, so the request
        // is not for zero bytes.
        for (const DisplayModeInfo& m : modes)
            if (m.bitsPerPixel == 16 || m.bitsPerPixel == 32) ++kept;
        rec.modes = static_cast<DisplayMode*>(
            MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(DisplayMode)) * static_cast<uint32_t>(kept == 0 ? 1 : kept)));
        int n = 0;
        for (size_t k = 0; k < modes.size(); ++k) {
            const DisplayModeInfo& m = modes[k];
            if (m.bitsPerPixel != 16 && m.bitsPerPixel != 32) continue;
            // k is the place in the platform's unfiltered list, not in rec.modes: if the first
            // mode is skipped for its depth, the second is stored at index 0 with k = 1.
            rec.modes[n++] = DisplayMode{static_cast<int16_t>(m.width), static_cast<int16_t>(m.height),
                                         static_cast<uint8_t>(m.bitsPerPixel), static_cast<uint8_t>(m.refreshRate),
                                         static_cast<uint16_t>(k), static_cast<uint32_t>(i)};
        }
        rec.modeCount = n;
        // Bit 0 marks a portrait desktop, such as 1080x1920.
        if (rec.desktopWidth < rec.desktopHeight) rec.flags |= 1;
    }
    DisplayModeListCount = count;
}

// Prefers a mode that covers the request in both directions, and otherwise takes the one nearest
// in area. The result points into DisplayModeLists, so it lasts until the list is rebuilt or
// freed; it is null when there are no records.
DisplayMode* GR_D3D_ChooseDisplayMode(int width, int height) {
    if (DisplayModeListCount == 0) return nullptr;
    DisplayModeList& rec = DisplayModeLists[0];
    DisplayMode* best = nullptr;
    int bestDw = 999999999, bestDh = 999999999;
    for (int i = 0; i < rec.modeCount; ++i) {
        DisplayMode& m = rec.modes[i];
        if (m.height >= height && m.width >= width) {
            const int dw = m.width - width, dh = m.height - height;
            // Both excesses must shrink for a mode to win, so list order matters. For 800x600,
            // 1280x720 (480 and 120 over) beats an earlier 1920x1080, but a later 1024x768 (224
            // and 168 over) does not replace it, because 168 is more than 120.
            if (dh < bestDh && dw < bestDw) {
                best = &m;
                bestDw = dw;
                bestDh = dh;
            }
        }
    }
    if (best != nullptr) return best;
    double bestScore = 99999999.0;
    const double area = static_cast<double>(width) * static_cast<double>(height);
    for (int i = 0; i < rec.modeCount; ++i) {
        DisplayMode& m = rec.modes[i];
        // Relative distance in area, reached when no mode is large enough. For 2560x1440, a
        // 1920x1080 mode has ratio 0.5625 and scores 0.4375, ahead of 1280x1024 at about 0.64.
        const double score = std::fabs(1.0 - (static_cast<double>(m.width) * m.height) / area);
        if (score < bestScore) {
            best = &m;
            bestScore = score;
        } else if (score == bestScore && best != nullptr) {
            // Equal areas are split by depth first, then by refresh rate: 32-bit replaces 16-bit,
            // and among 32-bit modes 59 Hz replaces 75 Hz because it is closer to 60.
            if (m.bitsPerPixel == 32 && best->bitsPerPixel != 32) {
                best = &m;
            } else if (m.bitsPerPixel == 32 && best->bitsPerPixel == 32 &&
                       std::abs(m.refreshRate - 60) < std::abs(best->refreshRate - 60)) {
                best = &m;
            }
        }
    }
    return best;
}

// Needs the list from GR_D3D_EnumAdapterModes, whose first description it searches without regard
// to case. It can switch the flags on but does not switch them off.
void GR_D3D_CheckIntelAdapter() {
    if (VanillaGFX || DisplayModeListCount == 0) return;
    std::string d = DisplayModeLists[0].description;
    // The unsigned char cast is needed because tolower is undefined for negative values other than
    // EOF.
    for (char& c : d) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (d.find("intel") != std::string::npos) {
        ManualClears = IntelWorkarounds = true;
        StartupLog->Output("Switching to manual clears\n");
    }
}

// --- Reset ---

bool GR_D3D_Reset() {
    // Back in a window with a saved size: that size becomes the pending one unless a newer request
    // is already waiting, and the window style is due for renewal.
    if (!FullScreen && RestoreWidth != -1) {
        RestoreWindowStyle = true;
        if (PendingWidth == -1) {
            PendingWidth = RestoreWidth;
            PendingHeight = RestoreHeight;
        }
        RestoreWidth = RestoreHeight = -1;
    }
    GR_D3D_PopAllRenderTargets();
    if (D3DDevice == nullptr) return false;
    SurfacePaint_Forget();
    GfxDisplayMode mode;
    // Returning here keeps the pending size, so a later reset can still apply it.
    if (!HeadlessDevice && GfxFailed(D3DDevice->GetDisplayMode(&mode))) return false;
    if (!FullScreen && MultisampleType != 0 &&
        GfxFailed(D3DDevice->CheckDeviceMultiSampleType(static_cast<uint32_t>(MultisampleType)))) {
        MultisampleType = 0;
        SwapEffectChoice = GFX_SWAPEFFECT_COPY;
    }
    PresentParams.PresentationInterval = (ManualVSync || VSyncEnabled) ? GFX_PRESENT_INTERVAL_DEFAULT
                                                                       : GFX_PRESENT_INTERVAL_IMMEDIATE;
    // Size rules: windowed with a request takes the request, windowed without one takes
    // WindowedWidth and WindowedHeight, and full screen takes the desktop size whatever is
    // pending.
    const bool pending = PendingWidth != -1 && PendingHeight != -1;
    int w = pending ? PendingWidth : BackBufferWidth;
    int h = pending ? PendingHeight : BackBufferHeight;
    if (!FullScreen) {
        PresentParams.Windowed = true;
        if (RestoreWindowStyle) {
            ApplyWindowedStyle();
            RestoreWindowStyle = false;
        }
        WindowFullScreenMirror = false;
        if (!pending) {
            w = WindowedWidth;
            h = WindowedHeight;
            ClientWidth = w;
            ClientHeight = h;
        }
    } else {
        WindowFullScreenMirror = true;
        PresentParams.Windowed = false;
        DesktopSize(&w, &h, w, h);
        BackBufferWidth = w;
        BackBufferHeight = h;
    }
    // A back buffer needs at least one pixel each way, so a size of 0 becomes 1.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    PresentParams.BackBufferWidth = static_cast<uint32_t>(w);
    PresentParams.BackBufferHeight = static_cast<uint32_t>(h);
    // Parameters already on FLIPEX are left as they are; the retry steps below are what move them
    // off it.
    if (PresentParams.SwapEffect != GFX_SWAPEFFECT_FLIPEX) {
        if (ManualVSync) {
            PresentParams.BackBufferCount = 2;
            PresentParams.SwapEffect = GFX_SWAPEFFECT_FLIPEX;
        } else {
            PresentParams.BackBufferCount = 1;
            PresentParams.SwapEffect = static_cast<uint32_t>(SwapEffectChoice);
        }
    }
    PresentParams.MultiSampleType = static_cast<uint32_t>(MultisampleType);

    // The device gets a copy, and PresentParams takes it back only after a reset has succeeded.
    // Retries copy PresentParams afresh instead of going on from a failed attempt.
    GfxPresentParameters params = PresentParams;
    GfxResult r = D3DDevice->Reset(params);
    if (GfxFailed(r)) {
        DebugConsole->Output("Reset() Failed: %X\n", static_cast<uint32_t>(r));
        bool retried = false;
        // Retries give up one feature at a time: first manual sync, then multisampling together
        // with the swap effect. When manual sync was already off, the second step follows
        // directly. What was given up stays off after success.
        if (ManualVSync) {
            ManualVSync = false;
            PresentParams.PresentationInterval =
                VSyncEnabled ? GFX_PRESENT_INTERVAL_DEFAULT : GFX_PRESENT_INTERVAL_IMMEDIATE;
            PresentParams.SwapEffect = static_cast<uint32_t>(SwapEffectChoice);
            PresentParams.BackBufferCount = 1;
            params = PresentParams;
            r = D3DDevice->Reset(params);
            retried = true;
        }
        if (!retried || GfxFailed(r)) {
            SwapEffectChoice = GFX_SWAPEFFECT_DISCARD;
            PresentParams.SwapEffect = GFX_SWAPEFFECT_DISCARD;
            PresentParams.MultiSampleType = 0;
            MultisampleType = 0;
            DebugConsole->Output("Change SWAP+Multisample type effect, try Reset() again\n");
            params = PresentParams;
            r = D3DDevice->Reset(params);
            if (GfxFailed(r)) return false;
        }
    }
    PresentParams = params;
    // The device's reset ends its scene; a frame that is open (the start-up frame, or a
    // display_set_* call inside an event) goes on drawing, so the device opens it again.
    if (SceneDepth == 1) D3DDevice->BeginScene();
    // The reset returned the device's transforms and viewport to their defaults: give it the
    // engine's again (a view set-up later in the frame replaces them as usual).
    if (ViewportRect.width > 0 && ViewportRect.height > 0 &&
        ViewportRect.x + ViewportRect.width <= static_cast<int>(params.BackBufferWidth) &&
        ViewportRect.y + ViewportRect.height <= static_cast<int>(params.BackBufferHeight))
        GR_D3D_SetViewport(ViewportRect.x, ViewportRect.y, ViewportRect.width, ViewportRect.height);
    // Indexed by the engine's matrix kind, so the order must match the MATRIX_ constants: view,
    // projection, world.
    static const uint32_t kDeviceKinds[3] = {GFX_TS_VIEW, GFX_TS_PROJECTION, GFX_TS_WORLD};
    for (int kind = MATRIX_VIEW; kind <= MATRIX_WORLD; ++kind) {
        GfxMatrix m;
        std::memcpy(m.m, EngineMatrices[kind].m, sizeof(m.m));
        D3DDevice->SetTransform(kDeviceKinds[kind], &m);
    }
    if (pending && !FullScreen) {
        BackBufferWidth = PendingWidth;
        BackBufferHeight = PendingHeight;
    }
    if (pending) GR_D3D_SetScreenSize(BackBufferWidth, BackBufferHeight);
    if (!FullScreen) {
        // The request must become the windowed size before the next two lines copy it, or they
        // would bring back the old size.
        if (pending) {
            WindowedWidth = PendingWidth;
            WindowedHeight = PendingHeight;
        }
        ClientWidth = BackBufferWidth = WindowedWidth;
        ClientHeight = BackBufferHeight = WindowedHeight;
        if (DeviceWindow != nullptr) {
            DeviceWindow->SetClientSize(WindowedWidth, WindowedHeight);
            if (!SkipCentreOnReset) {
                // Centres the window on the display: 640x480 on 1920x1080 goes to (640, 300).
                const int sw = GR_Display_GetWidth(), sh = GR_Display_GetHeight();
                DeviceWindow->SetPosition((sw - WindowedWidth) / 2, (sh - WindowedHeight) / 2);
            }
        }
        GR_D3D_SetScreenSize(WindowedWidth, WindowedHeight);
    } else if (pending) {
        // In full screen the request does not size the back buffer; it is kept as the window size
        // for when full screen ends.
        WindowedWidth = PendingWidth;
        WindowedHeight = PendingHeight;
    }
    SkipCentreOnReset = false;
    ClearTarget();
    // Reached only on success, so a reset that failed earlier leaves its request standing.
    PendingWidth = PendingHeight = -1;
    GR_D3D_RestoreStates();
    return true;
}

// Surfaces are freed before the reset is tried, so they are gone even when it fails and this
// returns false.
bool GR_D3D_ResetAndRestore() {
    GR_Surface_FreeAll();
    if (!GR_D3D_Reset()) return false;
    ClearTarget();
    if (ArchiveHasLayers)
        g_GPUState.ForceAll();
    else
        GR_D3D_RestoreStates();
    return true;
}

// Puts the engine's settings back through the normal setters. ForceAll comes last so that it
// covers the values they have just set.
void GR_D3D_RestoreStates() {
    if (D3DDevice == nullptr) return;
    BaseTextureStage = 0;
    GR_D3D_EnableNormalizeNormals();
    g_GPUState.SetRenderState(GPU_RS_ALPHABLENDENABLE, 1);
    // Depth testing needs both 3D mode and hidden surface removal; either one off turns it off.
    g_GPUState.SetRenderState(GPU_RS_ZENABLE, (Mode3DEnabled && HiddenSurfaceFlag) ? 1 : 0);
    // The mask leaves 24 bits of colour, and the distances are narrowed to whole 16-bit numbers.
    GR_3D_SetFog(FogEnabled, Colour_SwapRB(FogColour) & 0xFFFFFFu, static_cast<int16_t>(FogStart),
                 static_cast<int16_t>(FogEnd));
    GR_D3D_SetTexture(0, nullptr);
    GR_SetTextureInterpolation(TextureInterpolation);
    GR_Batch_Flush();
    GR_D3D_SetTextureBlending(true);
    GR_SetTextureRepeat(StageRepeat[0]);
    g_GPUState.ForceAll();
}

// --- The frame ---

bool GR_D3D_StartFrame() {
    if (D3DDevice == nullptr) return false;
    // Sampled once, so push and pop stay paired even if the profiler is switched during the call.
    const bool profile = ProfilerActive;
    if (profile) CoreHost->profilerPush(6, 25);
    GR_D3D_BeginScene();
    if (profile) CoreHost->profilerPop();
    return true;
}

// Does nothing while a scene is open. SceneDepth is raised last on purpose: a reset made in here
// still sees 0 and leaves the opening to this function, so the scene is not begun twice.
void GR_D3D_BeginScene() {
    if (D3DDevice == nullptr || SceneDepth != 0) return;
    const GfxResult level = D3DDevice->TestCooperativeLevel();
    // With NoDwmApi set, a lost device is left alone until it reports that it can be reset.
    if (level == GFX_ERR_DEVICENOTRESET || (level == GFX_ERR_DEVICELOST && !NoDwmApi)) GR_D3D_ResetAndRestore();
    D3DDevice->BeginScene();
    GR_Batch_StartFrame();
    GR_D3D_DropRenderTargets();
    // Picks up window resizes once per scene. A headless device has no window and keeps the size
    // from start-up.
    if (DeviceWindow != nullptr) {
        int w = 0, h = 0;
        DeviceWindow->GetDrawableSize(&w, &h);
        ClientWidth = w;
        ClientHeight = h;
    }
    GR_FrameDrawCalls = 0;
    GR_FrameTextureSwaps = 0;
    DebugMarker_StartFrame();
    SceneDepth = 1;
}

// Ends the scene, waits for the pacing and then presents, timing the last two separately. With
// present false the scene still ends and the wait still runs, but nothing is shown.
bool GR_D3D_EndFrame(bool present) {
    if (D3DDevice == nullptr) return false;
    const bool profile = ProfilerActive;
    if (profile) CoreHost->profilerPush(6, 26);
    GR_D3D_EndScene();
    const int64_t start = Timing_GetTime();
    GR_D3D_ManualVSyncWait();
    const int64_t afterWait = Timing_GetTime();
    if (present) GR_D3D_Present();
    GR_LastVSyncWaitMicros = afterWait - start;
    GR_LastPresentMicros = Timing_GetTime() - afterWait;
    if (profile) CoreHost->profilerPop();
    return true;
}

void GR_D3D_EndScene() {
    if (D3DDevice == nullptr || SceneDepth != 1) return;
    GR_Batch_Flush();
    FrameTiming->Debug_FrameStats();
    GR_D3D_UpdateFrameTimer();
    SceneDepth = 0;
    // Flushed on both sides of the pop, so batched geometry lands in the target it was queued for.
    // The device's own EndScene must follow the last of these draws.
    GR_Batch_Flush();
    GR_D3D_PopRenderTarget();
    GR_Batch_Flush();
    GR_Batch_EndFrame();
    D3DDevice->EndScene();
    GR_D3D_DropRenderTargets();
}

bool GR_D3D_Present() {
    if (D3DDevice == nullptr) return false;
    // The window first appears here, when a finished frame is ready for it, unless
    // GR_D3D_LeaveFullscreen showed it earlier.
    GR_Window_ShowFirst();
    return GfxSucceeded(D3DDevice->Present());
}

// True only for the call that does the showing; later calls return false at once.
bool GR_Window_ShowFirst() {
    if (WindowShown) return false;
    if (DeviceWindow != nullptr) {
        DeviceWindow->Show();
        const int pumps = (ArchiveHeader.infoFlags & DISPLAY_BORDERLESS) ? 1 : 10;
        for (int i = 0; i < pumps; ++i) Events_Pump();
    }
    WindowShown = true;
    return true;
}

void GR_D3D_WaitIdle() {
    if (D3DDevice != nullptr) D3DDevice->WaitIdle();
}

// Holds a frame back until its time budget is nearly used, then spins to the vertical blank. It
// sleeps short by 0.9 of a refresh period to leave room for the spin. At 30 fps on 60 Hz the
// budget is 33333 microseconds; with 5000 elapsed and no carried error it sleeps about 13333.
void GR_D3D_ManualVSyncWait() {
    if (!ManualVSync || !VSyncEnabled || ResetCountdown == 1) return;
    double period = 16666.666;
    if (DisplayModeListCount > 0 && DisplayModeLists[0].desktopRefresh != 0) {
        period = 1000000.0 / DisplayModeLists[0].desktopRefresh;
        // An interlaced mode counts half the period: 60 Hz gives about 8333 microseconds instead
        // of 16667.
        if (DisplayModeLists[0].interlaced) period /= 2.0;
    }
    int64_t now = Timing_GetTime();
    const bool hadEarlier = LastPresentTime != -1;
    if (!hadEarlier) LastPresentTime = now;
    const int64_t earlier = LastPresentTime;
    const int64_t elapsed = now - LastPresentTime;
    const int fps = static_cast<int>(FrameRateTimer.GetFps());
    // A rate of 0 gives a budget of 0 instead of a division by zero.
    const int64_t budget = fps > 0 ? static_cast<int64_t>(1000000 / fps) : 0;
    if (elapsed - PaceError < budget) {
        int64_t sleep = static_cast<int64_t>(static_cast<double>(budget) - 0.9 * period - elapsed + PaceError);
        // The result can be negative: at 60 fps on 60 Hz with 5000 elapsed it is about -3334,
        // which becomes 0 and leaves the waiting to the loop below.
        sleep = std::clamp<int64_t>(sleep, 0, 1000000);
        SleepMicros(sleep);
        bool inVBlank = false;
        uint32_t line = 0;
        // Also ends as soon as the query fails, so a device that can't report its raster position
        // does not hang here.
        while (GfxSucceeded(D3DDevice->GetRasterStatus(&inVBlank, &line)) && !inVBlank) {
        }
    }
    LastPresentTime = Timing_GetTime();
    if (hadEarlier) {
        // A frame of 20000 against a budget of 16666 adds -3334, which shortens the next wait by
        // that much. The limit of one period keeps a long stall from being made up over many
        // frames.
        PaceError += budget - (LastPresentTime - earlier);
        const int64_t p = static_cast<int64_t>(period);
        PaceError = std::clamp<int64_t>(PaceError, -p, p);
    }
}

// --- Full screen, size ---

void GR_D3D_LeaveFullscreen() {
    GR_Window_ShowFirst();
    if (!FullScreen) return;
    // Cleared before the reset, which picks window or full screen from it. An open frame is closed
    // unpresented first and restarted afterwards, so the reset finds SceneDepth at 0 and does not
    // open a scene itself.
    FullScreen = false;
    const bool sceneOpen = SceneDepth == 1;
    if (sceneOpen) GR_D3D_EndFrame(false);
    GR_D3D_Reset();
    if (sceneOpen) GR_D3D_StartFrame();
}

// Resizes the window and the screen at once but leaves the request pending, so the back buffer
// follows at the next reset.
void GR_D3D_ApplyWindowSize() {
    if (FullScreen || PendingWidth == -1 || PendingHeight == -1) return;
    if (DeviceWindow != nullptr) DeviceWindow->SetClientSize(PendingWidth, PendingHeight);
    GR_D3D_SetScreenSize(PendingWidth, PendingHeight);
}

// Limits the size to the display before comparing, so asking again for 2560 on a 1920-wide display
// counts as no change once 1920 is set. An unchanged size returns without touching the viewport or
// the view.
void GR_D3D_SetScreenSize(int width, int height) {
    width = std::min(width, ScreenLimitWidth());
    height = std::min(height, ScreenLimitHeight());
    if (width == ScreenWidth && height == ScreenHeight) return;
    ScreenWidth = width;
    ScreenHeight = height;
    if (D3DDevice != nullptr) {
        GR_Batch_Flush();
        GR_SetViewport(0, 0, width, height);
    }
    GR_SetOrthoView(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f);
}

void GR_GetScreenSize(int* width, int* height) {
    *width = ScreenWidth;
    *height = ScreenHeight;
}

// Stores the choice for the next reset; a windowed reset also checks that the device supports it.
// Counts other than 2, 4, 8 and 16 turn multisampling off.
void GR_D3D_SetMultisample(int samples) {
    if (samples == 2 || samples == 4 || samples == 8 || samples == 16) {
        MultisampleType = samples;
        SwapEffectChoice = GFX_SWAPEFFECT_DISCARD;
    } else {
        MultisampleType = 0;
        SwapEffectChoice = GFX_SWAPEFFECT_COPY;
    }
}

// The pacing wait reads this straight away, but the device's present interval changes only at the
// next reset.
void GR_D3D_SetVSync(bool on) { VSyncEnabled = on; }

bool GR_D3D_ShadersSupported() {
    // The low 16 bits hold major and minor version, so 0x300 is 3.0; the mask drops the shader
    // type above them. Before a device exists the caps are zero and the answer is false.
    return (DeviceCaps.VertexShaderVersion & 0xFFFF) >= 0x200 && (DeviceCaps.PixelShaderVersion & 0xFFFF) >= 0x200;
}

// Frees what lives on the device first and the remaining objects last. The id goes back to -1 so
// that a new start-up makes its white texture again.
void GR_D3D_Shutdown() {
    if (WhiteTextureId != -1) GR_Texture_Free(WhiteTextureId);
    WhiteTextureId = -1;
    GR_Surface_FreeAll();
    VertexBuffer_ReleaseAllDevice();
    GR_Batch_Free();
    GR_D3D_ReleaseObjects();
}

void GR_D3D_ReleaseDevice() {
    SurfacePaint_Forget();
    GR_D3D_DropRenderTargets();
    if (D3DDevice != nullptr) {
        // Bindings go first, so every released object is really gone before the device.
        for (uint32_t stage = 0; stage < 16; ++stage) D3DDevice->SetTexture(stage, GfxTexture{});
        D3DDevice->SetStreamSource(0, GfxVertexBuffer{}, 0, 0);
    }
    // The shared pointer is cleared before its owner lets go, so it does not dangle while the
    // device is destroyed.
    D3DDevice = nullptr;
    OwnedDevice.reset();
    FreeAdapterList();
    // A scene cut off by the release must not count as open, or the first GR_D3D_BeginScene on a
    // new device would return without doing anything.
    SceneDepth = 0;
}

void GR_D3D_ErrorBox(const char* utf8Text) {
    // The name can still be null when start-up fails early, in which case the caption is empty.
    const char* caption = GameDisplayName != nullptr ? GameDisplayName : "";
    MessageBoxButton ok = {0, "OK"};
    MessageBox_Show(utf8Text, caption, &ok, 1, 0, 0, MessageBoxIcon::Information, nullptr);
}
