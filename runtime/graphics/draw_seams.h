// What the room draw pass calls in parts that are not in this build yet: the
// particle systems drawn by depth, the room layers, and the shape collision
// and shape drawing of vector sprites. Each reports "<name>: not available in
// this build".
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

// ---- The vector-sprite pieces of the draw_* members ----
bool CSprite_ShapeCollision(CSprite* sprite, int subimage, float a, float b, float c, float d, float e, float f,
                            float g);
void CSprite_DrawShape(CSprite* sprite, int i1, int i2, int i3, float n1, float n2, float n3, float n4, float n5,
                       int i4, int i5, float n6);
void Sprite_DrawShapeString(int value, const char* text, float n1, float n2, float n3, float n4, float n5, int i1,
                            int i2, float n6);
