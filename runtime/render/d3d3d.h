// The 3D switch, the depth of 2D drawing, the projection setters of 3D and
// custom 2D views, the clear (device clear or full-target quads), the fog
// capability query, the frame timer and the release of the device objects.
#pragma once

#include <cstdint>

#include "runtime/render/view.h"

struct DeviceTexture;

// Defined here and declared in view.h: Mode3DEnabled, ProjectionNear,
// ProjectionFar, ProjectionIsOrtho (the last projection set here or by the 2D
// view) and SkipSpriteCulling. The drawing depth is DrawState.depth.

struct FrameStatsRecord {
    int64_t frequency;       // ticks per second
    int64_t lastCounter;
    int64_t frameTicks;      // ticks of the last frame
    float frameSeconds;
    float frameMilliseconds;
    int framesThisSecond;
    int64_t ticksThisSecond;
    int framesLastSecond;
};
extern FrameStatsRecord FrameStats;
// Texture made from "font.png" of the working folder at device start-up (null
// when the file is missing or unreadable).
extern DeviceTexture* StatsFontTexture;

// Clear flags.
enum : uint32_t {
    CLEAR_TARGET = 1,
    CLEAR_ZBUFFER = 2,
    CLEAR_STENCIL = 4,
};

// Always true; flushes and sets perspective and hidden-surface removal to on
// only when the mode changes.
bool GR_3D_SetEnabled(bool on);
// DrawState.depth = z clamped to -16000..16000 in 3D mode or the layer layout, else 0.
void GR_3D_SetDepth(float z);
void GR_3D_SetProjection(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                         float upY, float upZ);
void GR_3D_SetProjectionExt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                            float upX, float upY, float upZ, float angle, float aspect, float znear, float zfar);
void GR_3D_SetProjectionOrtho(float x, float y, float width, float height, float angle);
void GR_3D_SetProjectionPerspective(float x, float y, float width, float height, float angle);

// colour 0xAABBGGRR; only inside a scene. depth and stencil are not used: the
// depth buffer is cleared to 1.0 and the stencil to 0.
void GR_D3D_Clear(uint32_t colour, float depth, int stencil, uint32_t flags);
// The device clear of the current targets (CLEAR_* flags), without a flush.
void GR_D3D_ClearDevice(uint32_t colour, uint32_t flags);
// 1 table fog, 2 vertex fog, 0 none.
int GR_D3D_GetFogCaps();
void GR_D3D_InitFrameTimer();
void GR_D3D_UpdateFrameTimer();
// Device shutdown: saved render targets popped, the statistics texture and the
// device released.
void GR_D3D_ReleaseObjects();
