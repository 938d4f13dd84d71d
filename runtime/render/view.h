// The 2D view: device viewport, view and projection of a room rectangle, and the cull
// rectangles sprite, tile and background drawing test against.
#pragma once

#include <cstdint>

struct ViewportRectRec {
    int32_t x, y, width, height;
};
struct ViewRectRec {
    float x, y, width, height, angle;  // angle in degrees
};
struct CullRectRec {
    int32_t left, top, right, bottom;
};

extern ViewportRectRec ViewportRect;  // last viewport set; -1 each at start
extern ViewRectRec ViewRect;          // last 2D view set; -1.0 each at start
extern CullRectRec ViewCullRect;      // the view in room coordinates, grown for a rotated view
extern CullRectRec WorldCullRect;     // ViewCullRect in the space of the world transform
extern bool ViewDirty;

// The 3D switch and the last projection (shared with the 3D mode setters).
extern bool Mode3DEnabled;
extern bool ProjectionIsOrtho;
extern float ProjectionNear;
extern float ProjectionFar;
// Set by the orthographic projection setter: sprites draw without their view test.
extern bool SkipSpriteCulling;

void GR_SetViewport(int x, int y, int width, int height);
void GR_D3D_SetViewport(int x, int y, int width, int height);
void GR_SetOrthoView(float x, float y, float width, float height, float angle);
void GR_SetViewCullRect(float x, float y, float width, float height, float angle);
void GR_MarkViewDirty();
void GR_UpdateCullRect();

class IBitmap;
// The rectangle of the current view read into a new 32-bit bitmap; null when empty.
IBitmap* GR_D3D_GrabScreenToSprite(int x, int y, int width, int height);
// A pixel of the current target as 0xAABBGGRR; 0 when nothing was read.
uint32_t GR_D3D_GetPixel(int x, int y);
