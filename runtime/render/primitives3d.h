// The 3D primitive builder (begin, vertices in eight forms, end) and the six
// solid shapes built with it. Finished pieces go to the vertex batch, or to
// the current graphics recorder while a model is being recorded.
#pragma once

#include <cstdint>

#include "runtime/render/batch.h"

constexpr int PRIMITIVE3D_MAX_VERTICES = 1001;

// Vertices per piece: 1000, 999 for a triangle list, 0 for a kind outside 1..6.
int GR_3D_PrimitiveLimit(int kind);

void GR_3D_PrimitiveBegin(int kind, int32_t texture);
void GR_3D_PrimitiveEnd();
void GR_3D_Vertex(float x, float y, float z);
void GR_3D_VertexColour(float x, float y, float z, uint32_t colour, float alpha);
void GR_3D_VertexTexture(float x, float y, float z, float u, float v);
void GR_3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
void GR_3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void GR_3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha);
void GR_3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void GR_3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                     uint32_t colour, float alpha);

void GR_3D_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                     float vrepeat);
void GR_3D_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                        float vrepeat, bool closed, int steps);
void GR_3D_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                    float vrepeat, bool closed, int steps);
void GR_3D_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                         float vrepeat, int steps);
void GR_3D_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                    float vrepeat);
void GR_3D_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, int32_t texture, float hrepeat,
                     float vrepeat);

// Where finished pieces go instead of the batch (tests observe the pieces this way).
using Primitive3DSink = void (*)(int primType, int count, const Vertex36* vertices);
extern Primitive3DSink GR_3D_PieceSink;
