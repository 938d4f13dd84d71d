// What the room draw pass calls in parts that are not in this build yet: the
// particle systems drawn by depth, the room layers, and the sprite and
// background drawers. Each reports "<name>: not available in this build".
#pragma once

#include <cstdint>

#include "runtime/render/view.h"

class CRoom;
class CSprite;
class CBackground;

// ---- Particle systems drawn automatically, by depth ----
// The highest depth among them, -1e9 when there is none.
double ParticleSystem_GetMaxDepth();
// The highest depth below the given one, -1e9 when none.
double ParticleSystem_GetNextDepth(double depth);
// Draws every such system at exactly that depth.
void ParticleSystem_DrawDepth(double depth);

// ---- Room layers ----
// Draws the room's layers into the current view.
void Room_DrawLayers(const CullRectRec& rect);
// The layer walk of Room_PerformDrawEvent: every visible layer from the highest
// depth, its shader and begin and end scripts around the event of its
// instances. With clearFirst the target is cleared with the window colour just
// before the first handler; whether that clear happened.
bool Room_PerformLayerDrawEvent(CRoom* room, int type, int subtype, bool clearFirst);

// ---- Sprite and background drawers ----
void CSprite_Draw(CSprite* sprite, int frame, float x, float y);
void CSprite_DrawExt(CSprite* sprite, int frame, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha);
void CBackground_DrawTiled(CBackground* background, float x, float y, float xscale, float yscale, bool htiled,
                           bool vtiled, float left, float top, float width, float height, uint32_t colour,
                           float alpha);
void CBackground_DrawPart(CBackground* background, float left, float top, float width, float height, float x,
                          float y, float xscale, float yscale, uint32_t colour, float alpha);

// ---- Texture handles of resources and the sprite kinds ----
// The sprite's kind: 0 bitmap, 1 vector, 2 skeleton.
int CSprite_GetKind(CSprite* sprite);
// The frame's page-entry handle (frame wrapped), or its texture id for frames
// made at run time; -1 for a vector sprite or one without frames.
int32_t CSprite_GetTexture(CSprite* sprite, int frame);
// The background's page-entry handle, or its texture id when it has no entry.
int32_t CBackground_GetTexture(CBackground* background);

// ---- The other sprite and background drawers of the draw_* members ----
void CSprite_DrawPos(CSprite* sprite, int frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                     float y4, uint32_t colour, float alpha);
void CSprite_DrawPart(CSprite* sprite, int frame, float left, float top, float width, float height, float x, float y,
                      float xscale, float yscale, uint32_t colour, float alpha);
void CSprite_DrawGeneral(CSprite* sprite, int frame, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha);
void CSprite_DrawStretched(CSprite* sprite, int frame, float x, float y, float width, float height, uint32_t colour,
                           float alpha);
void CSprite_DrawTiled(CSprite* sprite, int frame, float x, float y, float xscale, float yscale, bool htiled,
                       bool vtiled, float left, float top, float width, float height, uint32_t colour, float alpha);
bool CSprite_ShapeCollision(CSprite* sprite, int subimage, float a, float b, float c, float d, float e, float f,
                            float g);
void CSprite_DrawShape(CSprite* sprite, int i1, int i2, int i3, float n1, float n2, float n3, float n4, float n5,
                       int i4, int i5, float n6);
void Sprite_DrawShapeString(int value, const char* text, float n1, float n2, float n3, float n4, float n5, int i1,
                            int i2, float n6);
void CBackground_Draw(CBackground* background, float x, float y);
void CBackground_DrawExt(CBackground* background, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha);
void CBackground_DrawGeneral(CBackground* background, float left, float top, float width, float height, float x,
                             float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha);
void CBackground_DrawStretched(CBackground* background, float x, float y, float width, float height, uint32_t colour,
                               float alpha);
