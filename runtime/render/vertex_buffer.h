// Script-made vertex formats (their elements and device declarations) and vertex buffers (growable
// CPU blocks filled by the vertex writers, drawn through the batcher or frozen into a static device
// buffer), with the vertex_format_* and vertex_* built-ins.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"
#include "runtime/data/buffer_graphics.h"

// Element types: 1..4 float1..float4, 5 colour (ARGB word), 6 ubyte4.
enum : int {
    VERTEX_TYPE_FLOAT1 = 1,
    VERTEX_TYPE_FLOAT2 = 2,
    VERTEX_TYPE_FLOAT3 = 3,
    VERTEX_TYPE_FLOAT4 = 4,
    VERTEX_TYPE_COLOUR = 5,
    VERTEX_TYPE_UBYTE4 = 6,
};
// Element usages 1..14: position, colour, normal, texture coordinate, blend weight, blend indices,
// point size, tangent, binormal, tessellation factor, transformed position, fog, depth, sample.
enum : int {
    VERTEX_USAGE_POSITION = 1,
    VERTEX_USAGE_COLOUR = 2,
    VERTEX_USAGE_NORMAL = 3,
    VERTEX_USAGE_TEXCOORD = 4,
    VERTEX_USAGE_SAMPLE = 14,
};
constexpr int VERTEX_FORMAT_MAX_ELEMENTS = 32;
constexpr int VERTEX_FORMAT_ID_BASE = 0x1000000;

struct VertexElement {
    int32_t offset;
    int32_t type;
    int32_t usage;
    uint32_t bit;
};

struct VertexFormat {
    int id;
    int elementCount;
    VertexElement elements[VERTEX_FORMAT_MAX_ELEMENTS];
    GfxVertexDecl declaration;  // null when creation failed
    uint32_t bits;              // OR of the element bits
    int stride;
    uint32_t usageMask;         // OR of 1 << usage
};

int VertexElement_Size(int type);

// The format of an id, or null (a one-entry cache remembers the last one found).
VertexFormat* VertexFormat_Get(int id);
// Stride of a format id (0 for none) and its declaration (null for none).
int VertexFormat_GetStride(int formatId);
GfxVertexDecl VertexFormat_GetDeclaration(int formatId);
void VertexFormat_CreateDeclaration(VertexFormat* format);
void VertexFormat_ReleaseDeclaration(VertexFormat* format);
// Shutdown: every format and its declaration.
void VertexFormat_FreeAll();

// The buffer of an index, or null outside the table or for an empty slot.
VertexBuffer* VertexBuffer_Get(int index);
// Releases every frozen buffer's device buffer (device shutdown).
void VertexBuffer_ReleaseAllDevice();

// checked 1 installs the validating vertex writers, submit and freeze; 0 the fast ones.
void Vertex_SetReleaseMode(uint8_t checked);

void InitVertexFormatFunctions();
void InitVertexFunctions();
