#include "runtime/render/d3d3d.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/gfx/gfx_device.h"
#include "platform/timing.h"
#include "runtime/core/game_header.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/lights.h"
#include "runtime/render/matrix.h"
#include "runtime/render/shader.h"
#include "runtime/render/surface_paint.h"
#include "runtime/render/frame_timing.h"

bool Mode3DEnabled = false;
float ProjectionNear = 1.0f;
float ProjectionFar = 32000.0f;
bool ProjectionIsOrtho = true;
bool SkipSpriteCulling = false;
FrameStatsRecord FrameStats = {};
DeviceTexture* StatsFontTexture = nullptr;

namespace {

// The orthographic setter's pi: the single-precision value held in double precision.
constexpr double kOrthoPi = static_cast<double>(3.14159265358979323846f);

void SetViewLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                   float upY, float upZ) {
    const float eye[3] = {eyeX, eyeY, eyeZ};
    const float target[3] = {targetX, targetY, targetZ};
    const float up[3] = {upX, upY, upZ};
    Matrix4x4 view;
    Matrix_BuildLookAt(&view, eye, target, up);
    GR_D3D_SetMatrix(MATRIX_VIEW, &view);
    GR_MarkViewDirty();
}

uint32_t ToDeviceColour(uint32_t colour) {
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

// The clear as full-target quads, for adapters whose own clear cannot be trusted.
void ManualClear(uint32_t colour, uint32_t flags) {
    std::vector<GfxSurface> targets;
    for (int i = 0; i < RenderTargetCount; ++i) {
        GfxSurface s;
        if (GfxSucceeded(D3DDevice->GetRenderTarget(static_cast<uint32_t>(i), &s)) && s) targets.push_back(s);
    }
    GfxSurface depthStencil;
    if (GfxFailed(D3DDevice->GetDepthStencilSurface(&depthStencil))) depthStencil = GfxSurface{};

    Matrix4x4 saved[3];
    for (int k = 0; k < 3; ++k) GR_D3D_GetMatrix(k, &saved[k]);
    g_GPUState.Push();
    Shader* current = CurrentShader;
    Shader* pending = PendingShader;
    Shader_SetPending(nullptr);
    if (ShaderChangePending) Shader_Apply();

    g_GPUState.SetRenderState(GPU_RS_ZENABLE, 1);
    g_GPUState.SetRenderState(GPU_RS_ZFUNC, 8);
    g_GPUState.SetRenderState(GPU_RS_ALPHABLENDENABLE, 0);
    g_GPUState.SetRenderState(GPU_RS_ALPHATESTENABLE, 0);
    g_GPUState.SetRenderState(GPU_RS_LIGHTING, 0);
    g_GPUState.SetRenderState(GPU_RS_CULLMODE, 0);
    g_GPUState.SetRenderState(GPU_RS_COLORWRITEENABLE, (flags & CLEAR_TARGET) ? 15u : 0u);
    g_GPUState.SetRenderState(GPU_RS_ZWRITEENABLE, (flags & CLEAR_ZBUFFER) ? 1u : 0u);

    PixelOffsetEnabled = 0;
    Matrix4x4 identity;
    Matrix_SetIdentity(&identity);
    for (int k = 0; k < 3; ++k) GR_D3D_SetMatrix(k, &identity);

    const int n = static_cast<int>(targets.size());
    if (n > 1) {
        GR_D3D_PushRenderTarget();
        for (int i = 1; i < n; ++i) D3DDevice->SetRenderTarget(static_cast<uint32_t>(i), GfxSurface{});
    }
    const uint32_t argb = ToDeviceColour(colour);
    const float z = 1.0f;
    for (int i = 0; i < n; ++i) {
        if (n > 1) {
            D3DDevice->SetRenderTarget(0, targets[static_cast<size_t>(i)]);
            D3DDevice->SetDepthStencilSurface(i == 0 ? depthStencil : GfxSurface{});
        }
        Vertex16* v = static_cast<Vertex16*>(GR_Batch_Alloc(5, nullptr, VERTEX_KIND_COLOUR, 4));
        if (v != nullptr) {
            const float corners[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
            for (int k = 0; k < 4; ++k) v[k] = Vertex16{corners[k][0], corners[k][1], z, argb};
        }
        GR_Batch_Flush();
    }
    if (n > 1) GR_D3D_PopRenderTarget();

    for (GfxSurface s : targets) D3DDevice->Release(s);
    if (depthStencil) D3DDevice->Release(depthStencil);
    g_GPUState.Pop();
    for (int k = 0; k < 3; ++k) GR_D3D_SetMatrix(k, &saved[k]);
    Shader_SetPending(current);
    if (ShaderChangePending) Shader_Apply();
    Shader_SetPending(pending);
    PixelOffsetEnabled = 1;
}

}  // namespace

bool GR_3D_SetEnabled(bool on) {
    if (on == Mode3DEnabled) return true;
    GR_Batch_Flush();
    Mode3DEnabled = on;
    GR_3D_SetPerspective(on);
    GR_3D_SetHidden(on);
    return true;
}

void GR_3D_SetDepth(float z) {
    if (!ArchiveHasLayers && !Mode3DEnabled) {
        DrawState.depth = 0.0f;
        return;
    }
    DrawState.depth = z < -16000.0f ? -16000.0f : (z > 16000.0f ? 16000.0f : z);
}

void GR_3D_SetProjection(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                         float upY, float upZ) {
    SetViewLookAt(eyeX, eyeY, eyeZ, targetX, targetY, targetZ, upX, upY, upZ);
}

void GR_3D_SetProjectionExt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                            float upX, float upY, float upZ, float angle, float aspect, float znear, float zfar) {
    SetViewLookAt(eyeX, eyeY, eyeZ, targetX, targetY, targetZ, upX, upY, upZ);
    ProjectionNear = znear;
    ProjectionFar = zfar;
    ProjectionIsOrtho = false;
    Matrix4x4 projection;
    Matrix_BuildPerspectiveFov(&projection, Matrix_DegToRad(angle), aspect, znear, zfar);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &projection);
    GR_MarkViewDirty();
    SkipSpriteCulling = false;
}

void GR_3D_SetProjectionOrtho(float x, float y, float width, float height, float angle) {
    const float cx = x + width / 2.0f, cy = y + height / 2.0f;
    const double a = -static_cast<double>(angle) * kOrthoPi / 180.0;
    SetViewLookAt(cx, cy, -16000.0f, cx, cy, 0.0f, static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)),
                  0.0f);
    ProjectionNear = 1.0f;
    ProjectionFar = 32000.0f;
    ProjectionIsOrtho = true;
    Matrix4x4 projection;
    Matrix_BuildOrtho(&projection, width, -height, 1.0f, 32000.0f);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &projection);
    GR_MarkViewDirty();
    SkipSpriteCulling = true;
}

void GR_3D_SetProjectionPerspective(float x, float y, float width, float height, float angle) {
    const float cx = x + width / 2.0f, cy = y + height / 2.0f;
    const float a = Matrix_DegToRad(-angle);
    SetViewLookAt(cx, cy, -width, cx, cy, 0.0f, std::sin(a), std::cos(a), 0.0f);
    ProjectionNear = 1.0f;
    ProjectionFar = 32000.0f;
    ProjectionIsOrtho = false;
    Matrix4x4 projection;
    Matrix_BuildPerspective(&projection, width / width, height / width, 1.0f, 32000.0f);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &projection);
    GR_MarkViewDirty();
    SkipSpriteCulling = false;
}

void GR_D3D_ClearDevice(uint32_t colour, uint32_t flags) {
    uint32_t deviceFlags = 0;
    if (flags & CLEAR_TARGET) deviceFlags |= GFX_CLEAR_TARGET;
    if (flags & CLEAR_ZBUFFER) deviceFlags |= GFX_CLEAR_ZBUFFER;
    if (flags & CLEAR_STENCIL) deviceFlags |= GFX_CLEAR_STENCIL;
    if (deviceFlags == 0) return;
    D3DDevice->Clear(0, nullptr, deviceFlags, ToDeviceColour(colour), 1.0f, 0);
    SurfacePaint_TargetsWritten();
}

void GR_D3D_Clear(uint32_t colour, float depth, int stencil, uint32_t flags) {
    (void)depth;
    (void)stencil;
    if (D3DDevice == nullptr || flags == 0 || SceneDepth != 1) return;
    GR_Batch_Flush();
    if (!ManualClears) {
        if (!((flags & CLEAR_TARGET) && SurfacePaint_HoldClear(colour, flags))) GR_D3D_ClearDevice(colour, flags);
    } else {
        ManualClear(colour, flags);
    }
    GR_Light_Refresh();
}

int GR_D3D_GetFogCaps() {
    if (DeviceCaps.RasterCaps & GFX_PRASTERCAPS_FOGTABLE) return 1;
    if (DeviceCaps.RasterCaps & GFX_PRASTERCAPS_FOGVERTEX) return 2;
    return 0;
}

void GR_D3D_InitFrameTimer() {
    SceneDepth = 0;
    FrameTiming->Debug_InitTiming();
    FrameStats = FrameStatsRecord{};
    FrameStats.frequency = 1000000;  // the microsecond clock
    FrameStats.lastCounter = Timing_GetTime();

    // "font.png" of the working folder; a missing or unreadable file changes nothing.
    std::FILE* f = std::fopen("font.png", "rb");
    if (f == nullptr) return;
    std::vector<uint8_t> data;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0) data.insert(data.end(), chunk, chunk + got);
    std::fclose(f);
    if (data.empty()) return;
    TextureImageInfo info{};
    DeviceTexture* texture =
        GR_D3D_CreateTextureFromImage(data.data(), static_cast<uint32_t>(data.size()), &info, TEXFMT_A8R8G8B8, 0);
    if (texture == nullptr) return;
    if (StatsFontTexture != nullptr) GR_D3D_FreeTexture(StatsFontTexture);
    StatsFontTexture = texture;
}

void GR_D3D_UpdateFrameTimer() {
    const int64_t tick = Timing_GetTime();
    FrameStats.frameTicks = tick - FrameStats.lastCounter;
    FrameStats.frameSeconds = static_cast<float>(static_cast<double>(FrameStats.frameTicks) /
                                                 static_cast<double>(FrameStats.frequency));
    FrameStats.frameMilliseconds = static_cast<float>(1000.0 / static_cast<double>(FrameStats.frequency) *
                                                      static_cast<double>(FrameStats.frameTicks));
    FrameStats.lastCounter = tick;
    FrameStats.framesThisSecond += 1;
    FrameStats.ticksThisSecond += FrameStats.frameTicks;
    if (FrameStats.ticksThisSecond > FrameStats.frequency) {
        FrameStats.ticksThisSecond -= FrameStats.frequency;
        FrameStats.framesLastSecond = FrameStats.framesThisSecond;
        FrameStats.framesThisSecond = 0;
    }
}

void GR_D3D_ReleaseObjects() {
    GR_D3D_PopAllRenderTargets();
    if (StatsFontTexture != nullptr) {
        GR_D3D_FreeTexture(StatsFontTexture);
        StatsFontTexture = nullptr;
    }
    // Programs die with the device: the shader records keep their texts.
    Shader_ReleaseDeviceObjects();
    GR_D3D_ReleaseDevice();
    RestoreWidth = RestoreHeight = -1;
}
