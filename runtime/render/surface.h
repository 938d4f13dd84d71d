// Surfaces: render-target textures that scripts address by an integer id, the
// id-to-surface map, and the surface stack that saves the viewport, the view
// and the target ids around each surface_set_target.
#pragma once

#include <cstdint>

#include "runtime/core/hashmap.h"
#include "runtime/core/run_globals.h"

class IBitmap;

struct SurfaceRecord {
    int id;
    int texture;  // texture id of its render-target texture, -1 while it has none
    int width;
    int height;
};

extern CHash<SurfaceRecord*> SurfaceMap;
// The next id to try (ids are never reused below it).
extern int SurfaceIdCounter;
// The application surface's id, APPLICATION_SURFACE_NONE (0xFEEEDEAD) when
// there is none. Its kept size is ApplicationSurfaceWidth and
// ApplicationSurfaceHeight (run_globals.h, -1 at start).
extern int ApplicationSurfaceId;
// Grows whenever a surface stops existing (freed, or all freed at once).
extern uint64_t SurfaceRemovals;
// Surface ids set as render target on stages 0..3 (-1 none).
extern int SurfaceTargetIds[4];

// Words of the surface stack: 14 per saved target.
constexpr int SURFACE_STACK_WORDS = 516;
constexpr int SURFACE_STACK_PUSH_WORDS = 14;
constexpr int SURFACE_STACK_LIMIT = 497;  // pushes are refused from this many words on
extern uint32_t SurfaceStack[SURFACE_STACK_WORDS];
extern int SurfaceStackTop;  // words in use

SurfaceRecord* GR_Surface_Get(int id);
bool GR_Surface_Exists(int id);
// id -1: a new id. An explicit id must have a record, else -1.
int GR_Surface_Create(int width, int height, int id);
// With depth and the surface format (0, 1, 2).
int GR_Surface_CreateSpecial(int width, int height, int id, int format);
SurfaceRecord* GR_Surface_ReleaseTexture(int id);
// The application surface only when forced.
void GR_Surface_Free(int id, bool force);
bool GR_Surface_Resize(int id, int width, int height);
// Tells the device which surface is the application surface now (none when it is off): the
// device draws it without pixels as it does the back buffer (GfxDevice::SetPixelsOff).
void GR_Surface_MarkApplicationSurface();
int GR_Surface_GetWidth(int id);
int GR_Surface_GetHeight(int id);
int GR_Surface_GetTexture(int id);
bool GR_Surface_SetTarget(int stage, int id);
bool GR_Surface_ResetTarget();
void GR_Surface_Draw(int id, float x, float y);
void GR_Surface_DrawExt(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                        float alpha);
void GR_Surface_DrawStretched(int id, float x, float y, float width, float height, uint32_t colour, float alpha);
// An unknown id is the non-fatal runtime error "Trying to use non-existing surface."; false.
bool GR_Surface_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha);
void GR_Surface_DrawGeneral(int id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha);
void GR_Surface_DrawTiled(int id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                          float left, float top, float width, float height, uint32_t colour, float alpha);
// A new 32-bit bitmap of that rectangle, or null.
IBitmap* GR_Surface_CopyToBitmap(int id, int x, int y, int width, int height);
void GR_Surface_FreeAll();
// True when every surface_set_target was reset; otherwise shows "Unbalanced
// surface stack. You MUST use surface_reset_target() for each set." (not
// fatal) and answers false (the room draw pass checks it after the views).
bool GR_Surface_CheckStackBalanced();

// Set by the room draw pass while its GUI events run: resetting a target then
// applies the GUI view instead of the saved one.
extern bool GUIPassActive;
