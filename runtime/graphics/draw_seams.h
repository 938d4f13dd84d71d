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
