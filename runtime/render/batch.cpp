/*
 * Collects vertices into one pending batch and turns it into as few device draw calls as it can.
 * GR_Batch_Alloc either extends the batch or flushes it and starts another; the caller writes
 * through the returned pointer, and GR_Batch_Flush draws the result before it writes the dirty GPU
 * states. Vertices live in a growing ring, a pool of buffers or plain memory, chosen by
 * VertexBufferMethod, and the state shared between the calls sits in B. A held surface paint may
 * take a batch instead of the device, and a cut draw discards it. GR_Batch_EndFrame resets the
 * buffers for the next frame.
 */
#include "runtime/render/batch.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/gfx_device.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/error.h"
#include "runtime/core/frame_guard.h"
#include "runtime/core/memory_count.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/seams.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/surface_paint.h"
#include "runtime/render/vertex_buffer.h"
#include "runtime/render/shader_state.h"

int GR_FrameDrawCalls = 0;
uint64_t GR_TotalDrawCalls = 0;
uint32_t GR_LastFVF36 = 0;

namespace {

// Starting size in bytes of both the ring (method 0) and the memory block (method 2); either
// doubles when a batch needs more.
constexpr int kInitialBytes = 294912;
// The ring doubles, up to this size, rather than wrap inside one frame.
constexpr int kRingMostBytes = 16 * kInitialBytes;
// Both pool minimums count vertices, not bytes.
constexpr int kPoolMinimum = 16384;
constexpr int kPoolMinimumIntel = 4096;

// Stands in for "a texture that matches no texture" after a flush.
DeviceTexture* const kNoTexture = reinterpret_cast<DeviceTexture*>(~uintptr_t(0));

// A primType of -1 means nothing is pending. The other batch fields then hold no promise, except
// that noAppend is true, so the next request cannot join. The ring in batchVB is also a member of
// the linked list, which is what frees it.
struct BatchState {
    int primType = -1;
    DeviceTexture* texture = kNoTexture;
    int vertexKind = 0;
    uint32_t fvf = 0;
    int stride = 0;
    bool noAppend = true;
    D3DVertexBuffer* currentVB = nullptr;
    uint8_t* lockBase = nullptr;
    uint8_t* memory = nullptr;  // method 2
    int memoryCapacity = kInitialBytes;
    int memoryUsed = 0;  // vertices
    D3DVertexBuffer* batchVB = nullptr;  // method 0
    int batchVBCapacity = kInitialBytes;
    // Starts above 7 because new buffers are stamped frame - 7, and an unsigned value must not
    // wrap below zero.
    uint64_t frame = 10;
    int poolMinimum = kPoolMinimum;
    int buffersMade = 0;
    int64_t bytesMade = 0;
    D3DVertexBuffer* listHead = nullptr;
    D3DVertexBuffer* listTail = nullptr;
    // Where callers write when no memory could be had (a failed buffer) or the draw is cut;
    // never drawn.
    uint8_t* scratch = nullptr;
    size_t scratchBytes = 0;
};

BatchState B;

// Set while GR_Batch_Alloc flushes for a batch that differs from the pending one.
bool KeepForPaint = false;

// Room for at least `bytes` (and for GR_Batch_MaxVerts() of the largest vertex).
uint8_t* Scratch(int64_t bytes = 0) {
    // At least 65536 * 64 = 4194304 bytes, so ordinary requests share one block and only a larger
    // one replaces it.
    const size_t want = std::max(static_cast<size_t>(GR_Batch_MaxVerts()) * 64u, static_cast<size_t>(bytes));
    if (B.scratch != nullptr && B.scratchBytes < want) {
        // The old contents are dropped without a copy, since scratch vertices are never drawn.
        MEM_FREE(B.scratch);
        B.scratch = nullptr;
    }
    if (B.scratch == nullptr) {
        B.scratch = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(want)));
        B.scratchBytes = want;
    }
    return B.scratch;
}

// The frame's draw of play past the memory ceiling (read at the throttle's fences).
bool PastTheCeiling = false;
// The device's pixels and vertices already charged, and the draws' units left before the
// frame guard's clocks are read.
uint64_t PixelsCharged = 0;
uint64_t VerticesCharged = 0;
int64_t DrawUnitsLeft = FRAME_GUARD_CHECK_UNITS;

// The pixels and vertices drawn since the last charge, as units of the draws' own countdown:
// once every FRAME_GUARD_CHECK_UNITS of them the guard polls its clocks. A poll never throws (a
// cut here would leave the caller's state half set); the guard's own count stays the count of
// the work of events, queries and loops, which fake clocks of its tests read.
void ChargePixels() {
    // The device's counts only grow, so the difference is what was drawn since the last charge.
    const uint64_t pixels = GfxDevice::PixelsSubmitted() - PixelsCharged;
    const uint64_t vertices = GfxDevice::VerticesSubmitted() - VerticesCharged;
    const uint64_t units = pixels / GR_PIXELS_PER_UNIT + vertices / GR_VERTICES_PER_UNIT;
    if (units == 0) return;
    // Only whole units are marked as charged; the remainder waits for the next call. With 1000 new
    // pixels, 3 units are charged, PixelsCharged moves on by 768 and 232 pixels are carried over.
    // Charging all 1000 would lose the rest of many small draws.
    PixelsCharged += pixels / GR_PIXELS_PER_UNIT * GR_PIXELS_PER_UNIT;
    VerticesCharged += vertices / GR_VERTICES_PER_UNIT * GR_VERTICES_PER_UNIT;
    if ((DrawUnitsLeft -= static_cast<int64_t>(units)) > 0) return;
    // The countdown restarts in full, so one huge draw causes a single poll however many units it
    // was worth.
    DrawUnitsLeft = FRAME_GUARD_CHECK_UNITS;
    FrameGuard_Poll();
}

void CountDraw() {
    ++GR_FrameDrawCalls;
    ++GR_TotalDrawCalls;
    SurfacePaint_TargetsWritten();
    ChargePixels();
}

// The pending batch is not drawn: its vertices stay where they were written.
void DropPending() {
    // With nothing pending there is no lock of the batch to end.
    if (B.primType == -1) return;
    if (VertexBufferMethod == 2)
        B.memoryUsed = 0;
    else if (B.currentVB != nullptr)
        B.currentVB->UnlockKept();
    B.primType = -1;
    B.noAppend = true;
    B.texture = kNoTexture;
    B.vertexKind = 0;
}

void ApplyVertexLayout(uint32_t fvf) {
    // A format id goes through its vertex declaration; anything else is a plain FVF code the
    // device takes directly.
    if (fvf & VERTEX_FORMAT_ID_BIT) {
        D3DDevice->SetVertexDeclaration(VertexFormat_GetDeclaration(static_cast<int>(fvf)));
    } else {
        D3DDevice->SetFVF(fvf);
    }
}

void ReportBufferFailure(int bytes) {
    Error_Runtime("Fatal Error: Can not create vertex buffer of size %d bytes\n%d vertex buffers allocated with total "
                  "size of %d KB\n",
                  bytes, B.buffersMade, static_cast<int>(B.bytesMade / 1024));
}

// Room left in the buffer for count vertices of the batch's stride.
bool BufferHasRoom(const D3DVertexBuffer* vb, int count) {
    // The unit of used and capacity depends on the buffer: bytes in the ring, vertices in the
    // pool. Each branch compares in its own unit.
    if (vb == nullptr) return false;
    if (vb->flags & D3DVertexBuffer::FLAG_BYTES) return vb->used + B.stride * count <= vb->capacity;
    return vb->used + count <= vb->capacity;
}

// The caller must have checked the room. lockBase addresses the position lockStart, not the
// buffer's start, so the offset is relative to it. In a ring locked at byte 2400, with 100
// vertices of 24 bytes already taken, used is 4800 and the next vertices go to lockBase + 2400.
uint8_t* TakeFromBuffer(D3DVertexBuffer* vb, int count) {
    uint8_t* p;
    if (vb->flags & D3DVertexBuffer::FLAG_BYTES) {
        p = B.lockBase + (vb->used - vb->lockStart);
        vb->used += B.stride * count;
    } else {
        p = B.lockBase + static_cast<size_t>(vb->used - vb->lockStart) * static_cast<size_t>(B.stride);
        vb->used += count;
    }
    return p;
}

}  // namespace

// --- Vertex buffers ---
//
// Writes land in the device's lock from the lock pointer on; unlocking tells the device how much
// was written, and only that range is uploaded.

D3DVertexBuffer::D3DVertexBuffer()
    : prev(nullptr),
      next(nullptr),
      flags(0),
      buffer(),
      fvf(0),
      stride(0),
      lockStart(0),
      used(0),
      capacity(0),
      lockPointer(nullptr),
      lastFrame(0),
      lockFlags(0) {}

bool D3DVertexBuffer::Create(uint32_t fvfOrFormat, int cap, uint32_t createFlags) {
    fvf = fvfOrFormat;
    stride = GR_VertexSizeFromFVF(fvfOrFormat);
    capacity = cap;
    lastFrame = 0;
    // Only the bytes flag is taken over here. The dynamic flag waits until the device has really
    // made a dynamic buffer.
    flags = createFlags & FLAG_BYTES;
    // Worked out in 64 bits so that a large capacity times stride is caught by the range test
    // below instead of overflowing.
    const int64_t size64 = (flags & FLAG_BYTES) ? int64_t(cap) : int64_t(cap) * stride;
    const int size = static_cast<int>(size64);
    if (D3DDevice == nullptr || size64 <= 0 || size64 > 0x7FFFFFFF) {
        ReportBufferFailure(size);
        return false;
    }
    const bool dynamic = (createFlags & FLAG_DYNAMIC) != 0;
    // A vertex-format id is no FVF code, so the device gets 0 and the layout is set at the draw.
    const uint32_t deviceFvf = (fvfOrFormat & VERTEX_FORMAT_ID_BIT) ? 0 : fvfOrFormat;
    GfxResult r = D3DDevice->CreateVertexBuffer(
        static_cast<uint32_t>(size), dynamic ? GFX_USAGE_DYNAMIC : GFX_USAGE_WRITEONLY, deviceFvf,
        dynamic ? GFX_POOL_SYSTEMMEM : static_cast<uint32_t>(ManagedPoolMode), &buffer);
    bool madeDynamic = dynamic && GfxSucceeded(r);
    if (GfxFailed(r)) {
        // Second try, as a write-only buffer in the default pool. It is not dynamic, and
        // madeDynamic stays false so that Lock does not ask for discard or no-overwrite on it.
        r = D3DDevice->CreateVertexBuffer(static_cast<uint32_t>(size), GFX_USAGE_WRITEONLY, deviceFvf,
                                          GFX_POOL_DEFAULT, &buffer);
        if (GfxFailed(r)) {
            buffer = GfxVertexBuffer{};
            ReportBufferFailure(size);
            return false;
        }
    }
    if (madeDynamic) flags |= FLAG_DYNAMIC;
    // Running totals for the failure message; GR_Batch_Free sets them back to zero.
    B.bytesMade += size;
    ++B.buffersMade;
    return true;
}

int D3DVertexBuffer::SizeInBytes() const {
    return (flags & FLAG_BYTES) ? capacity : capacity * stride;
}

// Locks from used to the end of the buffer. When it cannot, lockPointer stays null, and that is
// how GR_Batch_Alloc learns that it must hand out scratch memory.
void D3DVertexBuffer::Lock() {
    // An existing lock keeps its lockStart, so a second call does not move the start of the batch.
    if (flags & FLAG_LOCKED) return;
    if (!buffer || D3DDevice == nullptr) return;  // never created: nothing to lock
    const bool bytes = (flags & FLAG_BYTES) != 0;
    const int offset = bytes ? used : used * stride;
    const int size = SizeInBytes() - offset;
    if (size <= 0) return;  // full: no room to hand out
    // Remembered as the first vertex (or byte) of this batch; the unlock, the vertex count and the
    // draw's stream offset all start from it.
    lockStart = used;
    // A vertex-counted buffer discards on its first lock of a frame. The flag is cleared by
    // GR_Batch_EndFrame.
    if (!bytes && !(flags & FLAG_LOCKED_THIS_FRAME)) {
        flags |= FLAG_LOCKED_THIS_FRAME;
        lockFlags = (flags & FLAG_DYNAMIC) ? uint32_t(GFX_LOCK_DISCARD) : 0u;
    } else if (flags & FLAG_DYNAMIC) {
        // Discard at offset 0 lets the driver supply fresh memory while older draws still read the
        // old contents. Further in, no-overwrite promises that the ranges already handed to draws
        // are left alone, so the device need not wait.
        lockFlags = offset == 0 ? GFX_LOCK_DISCARD : GFX_LOCK_NOOVERWRITE;
    } else {
        lockFlags = 0;
    }
    void* data = nullptr;
    if (GfxFailed(D3DDevice->LockVertexBuffer(buffer, static_cast<uint32_t>(offset), static_cast<uint32_t>(size),
                                              &data, lockFlags)))
        return;
    lockPointer = static_cast<uint8_t*>(data);
    flags |= FLAG_LOCKED;
}

void D3DVertexBuffer::Unlock() {
    if (!(flags & FLAG_LOCKED)) return;
    const bool bytes = (flags & FLAG_BYTES) != 0;
    // Only lockStart to used was written. With a stride of 24, lockStart 100 and used 160, the
    // device is told 1440 bytes.
    const int from = bytes ? lockStart : lockStart * stride;
    const int to = bytes ? used : used * stride;
    EndLock(to > from ? static_cast<uint32_t>(to - from) : 0u);
}

void D3DVertexBuffer::UnlockKept() {
    if (flags & FLAG_LOCKED) EndLock(0u);
}

void D3DVertexBuffer::EndLock(uint32_t sentBytes) {
    if (D3DDevice != nullptr) D3DDevice->UnlockVertexBuffer(buffer, sentBytes);
    flags &= ~FLAG_LOCKED;
    // A stale pointer would make a later failed Lock look like a success to GR_Batch_Alloc.
    lockPointer = nullptr;
}

void D3DVertexBuffer::Update(const void* data, int bytes) {
    // A buffer that is locked for writing is left alone, as are null data and a buffer that was
    // never created.
    if ((flags & FLAG_LOCKED) || data == nullptr || !buffer || D3DDevice == nullptr) return;
    // Data longer than the buffer is cut to its size. The copy starts at byte 0 and leaves used
    // and lockStart as they are.
    const int size = bytes < SizeInBytes() ? bytes : SizeInBytes();
    if (size <= 0) return;
    void* dest = nullptr;
    if (GfxFailed(D3DDevice->LockVertexBuffer(buffer, 0, static_cast<uint32_t>(size), &dest,
                                              (flags & FLAG_DYNAMIC) ? uint32_t(GFX_LOCK_DISCARD) : 0u))) {
        Error_Runtime("Error: Could not update vertex buffer");
        return;
    }
    std::memcpy(dest, data, static_cast<size_t>(size));
    if (GfxFailed(D3DDevice->UnlockVertexBuffer(buffer))) Error_Runtime("Error: Could not unlock vertex buffer");
}

void D3DVertexBuffer::Release() {
    // The device lock has to end while the handle is still valid.
    Unlock();
    if (buffer && D3DDevice != nullptr) D3DDevice->Release(buffer);
    // The cleared handle makes a second Release do nothing. The list links are untouched: a listed
    // buffer must be removed from the list before it is deleted.
    buffer = GfxVertexBuffer{};
}

// Appends at the tail, so the pool search meets the oldest buffers first. The buffer must not be
// listed already, because its links are overwritten.
void GR_VBList_Add(D3DVertexBuffer* vb) {
    vb->prev = B.listTail;
    vb->next = nullptr;
    if (B.listTail != nullptr)
        B.listTail->next = vb;
    else
        B.listHead = vb;
    B.listTail = vb;
}

// The head and tail are moved only when they really are this buffer, so removing one that is in no
// list changes nothing.
void GR_VBList_Remove(D3DVertexBuffer* vb) {
    if (vb->prev != nullptr)
        vb->prev->next = vb->next;
    else if (B.listHead == vb)
        B.listHead = vb->next;
    if (vb->next != nullptr)
        vb->next->prev = vb->prev;
    else if (B.listTail == vb)
        B.listTail = vb->prev;
    vb->prev = vb->next = nullptr;
}

D3DVertexBuffer* GR_VBPool_Get(int count, uint32_t fvf) {
    for (D3DVertexBuffer* vb = B.listHead; vb != nullptr; vb = vb->next) {
        // The ring shares this list and is passed over by its bytes flag. The frame test keeps a
        // buffer resting after use: one stamped in frame 10 is taken again from frame 15 on.
        // Within a frame the stamp does not change, so a partly filled buffer goes on serving
        // batches.
        if (vb->fvf == fvf && (vb->flags & D3DVertexBuffer::FLAG_BYTES) == 0 && vb->capacity - vb->used >= count &&
            vb->lastFrame + 4 < B.frame)
            return vb;
    }
    return GR_VBPool_New(fvf, count);
}

D3DVertexBuffer* GR_VBPool_New(uint32_t fvf, int count) {
    auto* vb = new D3DVertexBuffer();
    // Never smaller than the pool minimum, so that several small batches can share one buffer.
    const int cap = count > B.poolMinimum ? count : B.poolMinimum;
    vb->Create(fvf, cap, D3DVertexBuffer::FLAG_DYNAMIC);
    GR_VBList_Add(vb);
    // Old enough to pass the test in GR_VBPool_Get at once, so the next batch of this frame can
    // use the remaining room.
    vb->lastFrame = B.frame - 7;
    return vb;
}

// --- Sizes ---

int GR_VertexSizeFromFVF(uint32_t fvf) {
    // A format's stride comes from its own table entry, not from the FVF bits below.
    if (fvf & VERTEX_FORMAT_ID_BIT) return VertexFormat_GetStride(static_cast<int>(fvf));
    int size = 0;
    switch (fvf & GFX_FVF_POSITION_MASK) {
        case GFX_FVF_XYZ: size += 12; break;
        case GFX_FVF_XYZRHW: size += 16; break;
        default: break;
    }
    // Position, normal, colour and one texture coordinate pair add up to 12 + 12 + 4 + 8 = 36, the
    // size that names VERTEX_KIND_NORMAL.
    if (fvf & GFX_FVF_NORMAL) size += 12;
    if (fvf & GFX_FVF_DIFFUSE) size += 4;
    if ((fvf & GFX_FVF_TEXCOUNT_MASK) == GFX_FVF_TEX1) size += 8;
    return size;
}

uint32_t GR_FVFFromVertexSize(int size) {
    switch (size) {
        case VERTEX_KIND_COLOUR: return GFX_FVF_XYZ | GFX_FVF_DIFFUSE;
        case VERTEX_KIND_TEXTURED: return GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
        case VERTEX_KIND_NORMAL:
            GR_LastFVF36 = GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
            return GR_LastFVF36;
        // Anything that is not one of the three sizes is already an FVF code or a format id and
        // passes through.
        default: return static_cast<uint32_t>(size);
    }
}

// Left-over vertices of a list are ignored: 7 vertices make 2 triangles. Strips and fans can give
// zero or less, such as -1 for a single vertex, so callers test for less than 1.
int GR_PrimitiveCount(int primType, int count) {
    switch (primType) {
        case GFX_PT_POINTLIST: return count;
        case GFX_PT_LINELIST: return count / 2;
        case GFX_PT_LINESTRIP: return count - 1;
        case GFX_PT_TRIANGLELIST: return count / 3;
        case GFX_PT_TRIANGLESTRIP:
        case GFX_PT_TRIANGLEFAN: return count - 2;
        default: return count;
    }
}

// --- The batch ---

void* GR_Batch_Alloc(int primType, DeviceTexture* texture, int vertexKind, int count) {
    // A held paint goes on: the batch that ends here is kept with it (see GR_Batch_Flush).
    if (count < 0) count = 0;
    // Append to the pending batch.
    if (primType == B.primType && texture == B.texture && vertexKind == B.vertexKind && g_GPUState.IsClean() &&
        !B.noAppend) {
        if (VertexBufferMethod == 2) {
            // Without enough room this falls through to the flush, after which the block is filled
            // from its start again.
            if (static_cast<int64_t>(B.memoryUsed + count) * B.stride <= B.memoryCapacity && B.memory != nullptr) {
                uint8_t* p = B.memory + static_cast<size_t>(B.memoryUsed) * static_cast<size_t>(B.stride);
                B.memoryUsed += count;
                return p;
            }
        } else if (B.currentVB != nullptr && B.lockBase != nullptr && BufferHasRoom(B.currentVB, count)) {
            return TakeFromBuffer(B.currentVB, count);
        }
    }

    if (SurfacePaint_Held()) {
        // Tells the flush that only a differing batch ended the pending one, which is the one case
        // where the paint may stay held.
        KeepForPaint = true;
        GR_Batch_Flush();
        KeepForPaint = false;
    } else {
        GR_Batch_Flush();
    }
    if (GR_DrawsCut()) {
        // Nothing more is drawn this frame: the vertices go nowhere.
        B.currentVB = nullptr;
        // The flush has left primType at -1, so nothing written to the scratch block can reach a
        // draw.
        B.lockBase = nullptr;
        // B.stride still belongs to the previous batch here, so 64 bytes a vertex are allowed for.
        return Scratch(static_cast<int64_t>(count) * 64);
    }
    // The batch's fields may change only after the flush, which draws the previous batch with
    // their old values.
    B.primType = primType;
    B.texture = texture;
    B.vertexKind = vertexKind;
    B.fvf = GR_FVFFromVertexSize(vertexKind);
    B.stride = GR_VertexSizeFromFVF(B.fvf);
    // Strips and fans never take more vertices: joined to another run, they would draw primitives
    // bridging the two.
    B.noAppend = (primType == GFX_PT_LINESTRIP || primType == GFX_PT_TRIANGLESTRIP || primType == GFX_PT_TRIANGLEFAN);
    const int64_t bytes = static_cast<int64_t>(B.stride) * count;

    if (VertexBufferMethod == 2) {
        if (B.memory != nullptr && B.memoryCapacity < bytes) {
            // The flush has already used the old vertices, so nothing needs copying into the
            // larger block.
            MEM_FREE(B.memory);
            B.memory = nullptr;
        }
        while (B.memoryCapacity < bytes) B.memoryCapacity *= 2;
        if (B.memory == nullptr) B.memory = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(B.memoryCapacity)));
        B.memoryUsed = count;
        return B.memory;
    }

    if (VertexBufferMethod == 0) {
        // The batch would not fit even in an empty ring. 10000 vertices of 36 bytes need 360000,
        // so a ring of 294912 is replaced by one of 589824.
        if (B.batchVB != nullptr && B.batchVB->capacity < bytes) {
            GR_VBList_Remove(B.batchVB);
            B.batchVB->Release();
            delete B.batchVB;
            B.batchVB = nullptr;
        }
        while (B.batchVBCapacity < bytes) B.batchVBCapacity *= 2;
        // A frame that fills the ring makes it grow instead of wrapping, so that a frame's
        // vertices can go in one draw call where the merging rules allow it.
        if (B.batchVB != nullptr && B.batchVB->used + bytes > B.batchVB->capacity &&
            B.batchVB->lastFrame == B.frame && B.batchVBCapacity < kRingMostBytes) {
            // For example, with 290000 of 294912 bytes used this frame, a batch of 24000 does not
            // fit and the ring is remade at 589824 bytes.
            GR_VBList_Remove(B.batchVB);
            B.batchVB->Release();
            delete B.batchVB;
            B.batchVB = nullptr;
            B.batchVBCapacity *= 2;
        }
        if (B.batchVB == nullptr) {
            B.batchVB = new D3DVertexBuffer();
            // The FVF is 0 because batches of different kinds share the ring; B.stride measures
            // their vertices instead.
            B.batchVB->Create(0, B.batchVBCapacity, D3DVertexBuffer::FLAG_DYNAMIC | D3DVertexBuffer::FLAG_BYTES);
            GR_VBList_Add(B.batchVB);
            B.batchVB->lastFrame = B.frame - 7;
        }
        // At its largest size the ring does wrap. The lock at offset 0 then discards, so earlier
        // draws keep their vertices.
        if (B.batchVB->used + bytes > B.batchVB->capacity) B.batchVB->used = 0;
        // Marks the ring as used in this frame, which the growth test above looks for at the next
        // batch.
        B.batchVB->lastFrame = B.frame;
        B.currentVB = B.batchVB;
    } else {
        B.currentVB = GR_VBPool_Get(count, B.fvf);
    }
    // The flush ended any earlier lock of this buffer, so this one starts at used and the batch
    // holds only its own vertices.
    B.currentVB->Lock();
    B.lockBase = B.currentVB->lockPointer;
    if (B.lockBase == nullptr) {
        // The buffer could not be made (already reported): the vertices go nowhere.
        B.primType = -1;
        B.texture = kNoTexture;
        B.noAppend = true;
        B.currentVB = nullptr;
        return Scratch(bytes);
    }
    return TakeFromBuffer(B.currentVB, count);
}

// For callers that asked for more than they wrote: after room for 100 and 60 written, giving back
// 40 lets the next request continue at vertex 60.
void GR_Batch_Unalloc(int count) {
    if (VertexBufferMethod == 2) {
        B.memoryUsed -= count;
        if (B.memoryUsed < 0) B.memoryUsed = 0;
        return;
    }
    D3DVertexBuffer* vb = B.currentVB;
    // The last allocation came from scratch memory, so there is nothing to give back.
    if (vb == nullptr) return;
    if (vb->flags & D3DVertexBuffer::FLAG_BYTES)
        vb->used -= B.stride * count;
    else
        vb->used -= count;
    // Never goes back past the start of this lock, where vertices of earlier draws lie.
    if (vb->used < vb->lockStart) vb->used = vb->lockStart;
}

namespace {

// The pending batch's vertices and their count; false when there are none to draw.
bool PendingVertices(const uint8_t** data, int* count) {
    if (VertexBufferMethod == 2) {
        *data = B.memory;
        *count = B.memoryUsed;
        return true;
    }
    D3DVertexBuffer* vb = B.currentVB;
    if (vb == nullptr) return false;
    *data = vb->lockPointer;
    if (vb->flags & D3DVertexBuffer::FLAG_BYTES)
        *count = B.stride > 0 ? (vb->used - vb->lockStart) / B.stride : 0;
    else
        *count = vb->used - vb->lockStart;
    return true;
}

// The pending batch handed to the held paint instead of the device, as a flush leaves it.
bool KeepPendingForPaint() {
    const uint8_t* data = nullptr;
    int count = 0;
    if (B.primType != -1) {
        if (!PendingVertices(&data, &count)) return false;
        // A batch too short for one primitive is dropped without being offered to the paint, just
        // as a draw would skip it.
        if (GR_PrimitiveCount(B.primType, count) >= 1 &&
            !SurfacePaint_KeepBatch(B.primType, B.texture == kNoTexture ? nullptr : B.texture, B.vertexKind, data,
                                    count))
            return false;
        if (VertexBufferMethod == 2) {
            B.memoryUsed = 0;
        } else {
            // The paint holds its own copy: the buffer's device copy of these is never drawn.
            B.currentVB->UnlockKept();
            if (IntelWorkarounds && !(B.currentVB->flags & D3DVertexBuffer::FLAG_BYTES))
                B.currentVB->used = B.currentVB->capacity;
        }
        B.primType = -1;
        B.noAppend = true;
        B.texture = kNoTexture;
        B.vertexKind = 0;
    }
    // Also the answer when nothing was pending: the paint can go on only while no state change is
    // waiting.
    return g_GPUState.IsClean();
}

}  // namespace

// The order matters: a held paint comes out first, then the pending batch, then the dirty states.
// The pending vertices were requested under the states the device still has, so writing the new
// ones earlier would draw them wrongly.
void GR_Batch_Flush() {
    // Read once, so that the push and the pops match even if the profiler is switched in between.
    const bool profile = ProfilerActive;
    if (profile) CoreHost->profilerPush(6, 14);
    if (B.primType != -1 && GR_DrawsCut()) DropPending();
    if (SurfacePaint_Held()) {
        // Only a batch that ends because the next one differs stays with the paint; anything
        // else that flushes draws the paint first.
        if (KeepForPaint && g_GPUState.IsClean() && KeepPendingForPaint()) {
            if (profile) CoreHost->profilerPop();
            return;
        }
        SurfacePaint_Release();
    }
    if (B.primType != -1) {
        if (D3DDevice != nullptr) {
            GR_D3D_SetTexture(BaseTextureStage, B.texture == kNoTexture ? nullptr : B.texture);
            if (VertexBufferMethod == 2) {
                GR_Batch_Draw(B.primType, B.memoryUsed, B.memory, B.vertexKind);
                B.memoryUsed = 0;
            } else if (B.currentVB != nullptr) {
                D3DVertexBuffer* vb = B.currentVB;
                if (vb->flags & D3DVertexBuffer::FLAG_BYTES) {
                    GR_Batch_Draw(B.primType, B.stride > 0 ? (vb->used - vb->lockStart) / B.stride : 0,
                                  vb->lockPointer, B.vertexKind);
                } else {
                    GR_Batch_Draw(B.primType, vb->used - vb->lockStart, vb->lockPointer, B.vertexKind);
                    // Marks the buffer as full, so under this workaround no later batch of the
                    // frame is placed behind one already drawn.
                    if (IntelWorkarounds) vb->used = vb->capacity;
                }
            }
        } else {
            B.memoryUsed = 0;
        }
        // Done without a device as well, so that the batch is not met again by the next flush.
        B.primType = -1;
        B.noAppend = true;
        B.texture = kNoTexture;
        B.vertexKind = 0;
    }
    g_GPUState.Flush();
    if (profile) CoreHost->profilerPop();
}

void GR_Batch_Draw(int primType, int count, const void* data, int vertexKind) {
    const int primitives = GR_PrimitiveCount(primType, count);
    if (primitives < 1 || D3DDevice == nullptr) {
        // Too few vertices to draw, but the lock must still end or the next batch in this buffer
        // would inherit its start.
        if (B.currentVB != nullptr && VertexBufferMethod != 2) B.currentVB->Unlock();
        return;
    }
    const uint32_t fvf = GR_FVFFromVertexSize(vertexKind);
    const int stride = GR_VertexSizeFromFVF(fvf);
    if (VertexBufferMethod == 2) {
        ApplyVertexLayout(fvf);
        D3DDevice->DrawPrimitiveUP(static_cast<uint32_t>(primType), static_cast<uint32_t>(primitives), data,
                                   static_cast<uint32_t>(stride));
    } else {
        D3DVertexBuffer* vb = B.currentVB;
        if (vb == nullptr) return;
        // Comes before the draw because unlocking is what hands the written vertices to the
        // device.
        vb->Unlock();
        if (VertexBufferMethod == 0) {
            ApplyVertexLayout(fvf);
            // lockStart is already a byte offset in the ring, while the pool's below is in
            // vertices and needs the stride. As the stream starts at the batch, the draw begins at
            // vertex 0.
            D3DDevice->SetStreamSource(0, vb->buffer, static_cast<uint32_t>(vb->lockStart),
                                       static_cast<uint32_t>(stride));
        } else {
            ApplyVertexLayout(vb->fvf);
            D3DDevice->SetStreamSource(0, vb->buffer, static_cast<uint32_t>(vb->lockStart * vb->stride),
                                       static_cast<uint32_t>(vb->stride));
        }
        D3DDevice->DrawPrimitive(static_cast<uint32_t>(primType), 0, static_cast<uint32_t>(primitives));
    }
    CountDraw();
}

// When the batch cannot join the paint, the flush runs with KeepForPaint unset and therefore draws
// the paint first, then the batch.
void GR_Batch_EndPaint() {
    if (!SurfacePaint_Held()) return;
    if (g_GPUState.IsClean() && KeepPendingForPaint())
        SurfacePaint_Finish();
    else
        GR_Batch_Flush();
}

// Neither flushes the pending batch nor writes dirty states, so anything pending is drawn after
// these vertices. Too few vertices for a primitive count as success.
bool GR_Batch_DrawVertices(int primType, DeviceTexture* texture, int vertexKind, const void* data, int count) {
    const int primitives = GR_PrimitiveCount(primType, count);
    if (primitives < 1 || D3DDevice == nullptr) return true;
    if (GR_DrawsCut()) return false;
    GR_D3D_SetTexture(BaseTextureStage, texture);
    const uint32_t fvf = GR_FVFFromVertexSize(vertexKind);
    ApplyVertexLayout(fvf);
    D3DDevice->DrawPrimitiveUP(static_cast<uint32_t>(primType), static_cast<uint32_t>(primitives), data,
                               static_cast<uint32_t>(GR_VertexSizeFromFVF(fvf)));
    CountDraw();
    // The device leaves the rest of a draw undrawn once the draw is cut inside it.
    return !GR_DrawsCut();
}

// A batch still pending here is forgotten, not drawn, so the frame's last flush has to come before
// this call.
void GR_Batch_EndFrame() {
    for (D3DVertexBuffer* vb = B.listHead; vb != nullptr; vb = vb->next) {
        vb->Unlock();
        if (vb->flags & D3DVertexBuffer::FLAG_LOCKED_THIS_FRAME) {
            if (!(vb->flags & D3DVertexBuffer::FLAG_BYTES)) vb->used = 0;
            // Starts the rest period that GR_VBPool_Get checks.
            vb->lastFrame = B.frame;
            vb->flags &= ~D3DVertexBuffer::FLAG_LOCKED_THIS_FRAME;
        }
    }
    // The ring starts each frame at 0 (a discard lock): a frame then never wraps in the middle
    // once the ring has grown to hold it.
    if (B.batchVB != nullptr) B.batchVB->used = 0;
    ++B.frame;
    B.currentVB = nullptr;
    B.lockBase = nullptr;
    B.primType = -1;
    B.texture = kNoTexture;
    B.vertexKind = 0;
    B.noAppend = true;
    // The workaround spends a whole pool buffer on each batch, so smaller ones are made from the
    // first frame's end on.
    if (IntelWorkarounds) B.poolMinimum = kPoolMinimumIntel;
    PastTheCeiling = false;
}

void GR_Batch_StartFrame() { PastTheCeiling = false; }

void GR_Batch_Free() {
    D3DVertexBuffer* vb = B.listHead;
    while (vb != nullptr) {
        // Read before the delete, which takes the link with it.
        D3DVertexBuffer* next = vb->next;
        vb->Release();
        delete vb;
        vb = next;
    }
    B.listHead = B.listTail = nullptr;
    // The ring was in the list and is already deleted; only the pointer is left to clear. The
    // frame number runs on.
    B.batchVB = nullptr;
    B.batchVBCapacity = kInitialBytes;
    B.currentVB = nullptr;
    B.lockBase = nullptr;
    MEM_FREE(B.memory);
    B.memory = nullptr;
    B.memoryCapacity = kInitialBytes;
    B.memoryUsed = 0;
    MEM_FREE(B.scratch);
    B.scratch = nullptr;
    B.scratchBytes = 0;
    B.primType = -1;
    B.texture = kNoTexture;
    B.vertexKind = 0;
    B.noAppend = true;
    B.buffersMade = 0;
    B.bytesMade = 0;
}

const void* GR_Batch_Pending(int* count, int* primType, DeviceTexture** texture) {
    *count = 0;
    *primType = B.primType;
    *texture = B.texture == kNoTexture ? nullptr : B.texture;
    if (B.primType == -1) return nullptr;
    if (VertexBufferMethod == 2) {
        *count = B.memoryUsed;
        return B.memory;
    }
    const D3DVertexBuffer* vb = B.currentVB;
    // An unlocked buffer has no address the vertices could be read from.
    if (vb == nullptr || vb->lockPointer == nullptr) return nullptr;
    *count = (vb->flags & D3DVertexBuffer::FLAG_BYTES) ? (B.stride > 0 ? (vb->used - vb->lockStart) / B.stride : 0)
                                                       : vb->used - vb->lockStart;
    // Valid only until the next flush or frame end, which unlocks the buffer.
    return vb->lockPointer;
}

void GR_Batch_DropTexture(const DeviceTexture* texture) {
    // Null rather than kNoTexture: the batch stays pending and is drawn without a texture. The
    // freed address is neither bound nor matched by a new texture that happens to get the same
    // one.
    if (texture != nullptr && B.texture == texture) B.texture = nullptr;
}

void GR_DrawVertexBuffer(int primType, int count, DeviceTexture* texture, D3DVertexBuffer* vb) {
    if (vb == nullptr || count <= 0) return;
    // Keeps the drawing order and brings the device's states up to date before this buffer is
    // drawn.
    GR_Batch_Flush();
    if (D3DDevice == nullptr || GR_DrawsCut()) return;
    GR_D3D_SetTexture(BaseTextureStage, texture);
    const int primitives = GR_PrimitiveCount(primType, count);
    if (primitives < 1 || !vb->buffer) return;
    vb->Unlock();
    ApplyVertexLayout(vb->fvf);
    // Starts at the position of the buffer's last lock, which is 0 for one that was never locked.
    D3DDevice->SetStreamSource(0, vb->buffer, static_cast<uint32_t>(vb->lockStart * vb->stride),
                               static_cast<uint32_t>(vb->stride));
    D3DDevice->DrawPrimitive(static_cast<uint32_t>(primType), 0, static_cast<uint32_t>(primitives));
    CountDraw();
}

// --- The frame's draw cut ---

bool GR_DrawsCut() { return FrameGuard_Drawing() && (PastTheCeiling || FrameGuard_Stopping()); }

uint64_t GR_PixelsSubmitted() { return GfxDevice::PixelsSubmitted(); }

bool GR_Batch_ThrottleHook() {
    // Brings the charge up to date first; the guard is then polled at each fence, whatever the
    // countdown says.
    ChargePixels();
    FrameGuard_Poll();
    // Only a level that plays stops at the step's end; elsewhere the reading's line alone.
    if (Memory_CheckResident() && FrameGuard_Drawing() && FrameGuard_Playing()) PastTheCeiling = true;
    return !GR_DrawsCut();
}
