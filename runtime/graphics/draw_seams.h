// What the room draw pass and the draw members call in other parts: the room
// layers, and the shape collision and shape drawing of vector sprites
// (runtime/graphics/vector_sprite.cpp).
#pragma once

#include <cstdint>

#include "runtime/render/view.h"

class CRoom;
class CSprite;
class CBackground;

// ---- Room layers ----
// Draws the room's layers into the current view.
void Room_DrawLayers(const CullRectRec& rect);
// The layer walk of Room_PerformDrawEvent: every visible layer from the highest
// depth, its shader and begin and end scripts around the event of its
// instances. With clearFirst the target is cleared with the window colour just
// before the first handler; whether that clear happened.
bool Room_PerformLayerDrawEvent(CRoom* room, int type, int subtype, bool clearFirst);

// ---- The vector-sprite pieces of the draw_* members ----
// collision_shape: whether the point lies in the shape with the id, placed at
// (x, y), rotated and scaled.
bool CSprite_ShapeCollision(CSprite* sprite, int shapeId, float x, float y, float angle, float xscale, float yscale,
                            float px, float py);
// draw_shape: id -1 opens a group, -2 draws its queued shapes (a shape with a
// clip depth masks those above its depth up to it), any other id draws or
// queues that shape.
void CSprite_DrawShape(CSprite* sprite, int shapeId, int depth, int clipDepth, float x, float y, float xscale,
                       float yscale, float angle, int fillColour, int lineColour, float alpha);
// draw_shape_string: scans the text and draws nothing.
void Sprite_DrawShapeString(int value, const char* text, float n1, float n2, float n3, float n4, float n5, int i1,
                            int i2, float n6);
