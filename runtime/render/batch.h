// The vertex batcher: every drawing routine asks for room for n vertices of a primitive type,
// a texture and a vertex kind, and writes them. Consecutive requests that share the three (and
// find no dirty GPU state) join one pending batch, drawn with one draw call at the next flush.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

struct DeviceTexture;

// Vertex kinds: 16 {x, y, z, ARGB}, 24 {x, y, z, ARGB, u, v}, 36 {x, y, z, nx, ny, nz, ARGB, u, v};
// a vertex-format id (bit 24 set); any other value is an FVF code.
enum : int {
    VERTEX_KIND_COLOUR = 16,
    VERTEX_KIND_TEXTURED = 24,
    VERTEX_KIND_NORMAL = 36,
};
constexpr uint32_t VERTEX_FORMAT_ID_BIT = 0x1000000u;

struct Vertex16 {
    float x, y, z;
    uint32_t colour;
};
struct Vertex24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
struct Vertex36 {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};

// The buffer method is VertexBufferMethod (runtime/run/command_line.h): 0 one growing ring
// buffer, 1 a pool of buffers, 2 caller memory (DrawPrimitiveUP).
// Draw calls issued this frame (read by the frame statistics), and in total.
extern int GR_FrameDrawCalls;
extern uint64_t GR_TotalDrawCalls;
// FVF of the last 36-byte batch (the graphics recorder reads it).
extern uint32_t GR_LastFVF36;

// One device vertex buffer (the batcher's own and the frozen vertex buffers).
class D3DVertexBuffer {
public:
    enum : uint32_t {
        FLAG_LOCKED = 1,
        FLAG_DYNAMIC = 2,
        FLAG_LOCKED_THIS_FRAME = 4,
        FLAG_BYTES = 8,
    };

    D3DVertexBuffer();
    // capacity in vertices, or in bytes with flag 8; flags 2 dynamic. A failure the fall-back
    // cannot mend is the fatal runtime error; false then.
    bool Create(uint32_t fvfOrFormat, int capacity, uint32_t createFlags);
    void Lock();
    void Unlock();
    // Ends the lock without sending what was written to the device: the caller keeps those
    // vertices itself and never draws that range from this buffer.
    void UnlockKept();
    void Update(const void* data, int bytes);
    void Release();
    int SizeInBytes() const;

    D3DVertexBuffer* prev;
    D3DVertexBuffer* next;
    uint32_t flags;
    GfxVertexBuffer buffer;
    uint32_t fvf;
    int stride;
    int lockStart;
    int used;
    int capacity;
    uint8_t* lockPointer;
    uint64_t lastFrame;
    uint32_t lockFlags;

private:
    // Ends the device lock, sending its first sentBytes.
    void EndLock(uint32_t sentBytes);
};

// Room for count vertices; the caller writes exactly count vertices of the kind's layout.
// texture: a device texture or null. Never null while count <= GR_Batch_MaxVerts().
void* GR_Batch_Alloc(int primType, DeviceTexture* texture, int vertexKind, int count);
// Gives back the last count vertices of the current allocation.
void GR_Batch_Unalloc(int count);
// Draws the pending batch, then writes the dirty GPU states.
void GR_Batch_Flush();
void GR_Batch_Draw(int primType, int count, const void* data, int vertexKind);
// The end of a held surface paint (the target's reset): the pending batch joins it, and it is
// matched or drawn (see surface_paint.h).
void GR_Batch_EndPaint();
// Draws count vertices from caller memory with the texture, at once (no batching): false when
// the draw is cut (nothing or not all of them drawn).
bool GR_Batch_DrawVertices(int primType, DeviceTexture* texture, int vertexKind, const void* data, int count);
void GR_Batch_EndFrame();
// The scene's start: a cut of the last frame's draw is over.
void GR_Batch_StartFrame();
void GR_Batch_Free();
// The pending batch's vertices and their count (null when nothing is pending).
const void* GR_Batch_Pending(int* count, int* primType, DeviceTexture** texture);
// Forgets the texture if it is the pending batch's (the texture is being freed).
void GR_Batch_DropTexture(const DeviceTexture* texture);
// Draws a whole vertex buffer.
void GR_DrawVertexBuffer(int primType, int count, DeviceTexture* texture, D3DVertexBuffer* buffer);

void GR_VBList_Add(D3DVertexBuffer* buffer);
void GR_VBList_Remove(D3DVertexBuffer* buffer);
D3DVertexBuffer* GR_VBPool_Get(int count, uint32_t fvf);
D3DVertexBuffer* GR_VBPool_New(uint32_t fvf, int count);

int GR_VertexSizeFromFVF(uint32_t fvf);
uint32_t GR_FVFFromVertexSize(int size);
// Primitives drawn from count vertices of the type.
int GR_PrimitiveCount(int primType, int count);

inline int GR_Batch_MaxVerts() { return 65536; }
inline int GR_Batch_MaxBytes() { return 0x240000; }

// The frame guard and the memory ceiling inside the draw. Each draw's pixels on its target and
// its vertices (the device's counts) are work for the frame guard, a unit per
// GR_PIXELS_PER_UNIT pixels and per GR_VERTICES_PER_UNIT vertices: each about a collision
// candidate's CPU (tens of nanoseconds) as a software rasteriser fills and sets them up
// (llvmpipe: 0.2 to 0.3 ns a pixel of a large blended quad, 0.4 to 0.7 us a small quad),
// charged once a draw call; the guard's clocks are polled once every FRAME_GUARD_CHECK_UNITS
// of them. Once the guard is past its rule while the room draws, or the resident memory read
// at a fence of the device's throttle is past the memory ceiling while a level plays (which
// then stops), the draws of the rest of the frame's draw are dropped at the batch; state
// setters still apply, so each event's own code runs on to its end and puts its state back.
// Outside play the ceiling's reading cuts nothing: nothing stops there, and a surface painted
// once (a picture, a panel) would be kept half painted.
inline constexpr uint64_t GR_PIXELS_PER_UNIT = 256;
inline constexpr uint64_t GR_VERTICES_PER_UNIT = 1;
bool GR_DrawsCut();
// The pixels every draw so far covered on its target (a test's clock may read it).
uint64_t GR_PixelsSubmitted();
// The device throttle's hook (at each fence): the guard's poll and the ceiling's resident
// reading; false once the draw is cut.
bool GR_Batch_ThrottleHook();
