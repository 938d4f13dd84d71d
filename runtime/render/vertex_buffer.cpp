// Vertex buffers: the table, the vertex writers (validating and fast), submitting through the
// batcher or from a frozen device buffer, and the vertex_* built-ins.
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/texture.h"
#include "runtime/render/vertex_buffer.h"

namespace {

constexpr int kDefaultBufferSize = 32768;
constexpr int kMinimumBufferSize = 256;

// The index into this table is the number scripts hold for a buffer. A null slot is free and can
// be given out again, so an index is valid only until its buffer is deleted.
VertexBuffer** g_buffers = nullptr;
int g_slots = 0;
// True selects the validating writers, false the fast ones. It is read on each call, not when the
// functions are registered.
bool g_checked = true;

void Fatal(const char* message) { Error_ReportRuntime(message, true); }

// Takes the first free slot, and grows the table only when there is none: 32 slots at first, then
// doubling. With 32 live buffers the table becomes 64 slots and the new buffer gets index 32. The
// added slots are set to null because lookups take any other value for a live buffer.
int AddBuffer(VertexBuffer* vb) {
    for (int i = 0; i < g_slots; ++i)
        if (g_buffers[i] == nullptr) {
            g_buffers[i] = vb;
            return i;
        }
    const int grown = g_slots == 0 ? 32 : g_slots * 2;
    g_buffers = static_cast<VertexBuffer**>(MEM_REALLOC(g_buffers, static_cast<uint32_t>(sizeof(VertexBuffer*)) * grown));
    for (int i = g_slots; i < grown; ++i) g_buffers[i] = nullptr;
    const int index = g_slots;
    g_slots = grown;
    g_buffers[index] = vb;
    return index;
}

// A new buffer of `bytes` zeroed bytes; null when the block cannot be had.
VertexBuffer* NewBuffer(int bytes) {
    auto* vb = static_cast<VertexBuffer*>(MEM_ALLOC_CLEAR(sizeof(VertexBuffer)));
    // A request for zero bytes still allocates one, so that a null block can mean failure; the
    // capacity keeps the requested number.
    vb->data = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(bytes > 0 ? bytes : 1)));
    if (vb->data == nullptr) {
        MEM_FREE(vb);
        return nullptr;
    }
    vb->capacity = bytes;
    // -1 marks two states: writingFormat is -1 outside vertex_begin and vertex_end, and format is
    // -1 until a format has been completed.
    vb->writingFormat = -1;
    vb->format = -1;
    return vb;
}

// Lets go of the device resource and then deletes the wrapper object. Compare
// VertexBuffer_ReleaseAllDevice, which keeps the wrapper.
void ReleaseDeviceBuffer(VertexBuffer* vb) {
    if (vb->deviceBuffer == nullptr) return;
    vb->deviceBuffer->Release();
    delete vb->deviceBuffer;
    vb->deviceBuffer = nullptr;
}

// Room for `needed` more bytes at the write offset: the block grows by half plus one vertex.
bool Grow(VertexBuffer* vb, int needed) {
    // The sums are done in 64 bits because an offset near the int limit plus the needed bytes
    // would overflow an int.
    if (static_cast<int64_t>(vb->capacity) >= static_cast<int64_t>(vb->writeOffset) + needed) return true;
    // With capacity 32768 and stride 24 the new size is 32768 + 16384 + 24 = 49176. If that is
    // still too small, the exact requirement is used instead. The block may move, so callers must
    // compute write addresses after this call.
    const int64_t grown = static_cast<int64_t>(vb->capacity) + vb->capacity / 2 + vb->writingStride;
    const int64_t size = grown >= static_cast<int64_t>(vb->writeOffset) + needed ? grown
                                                                                 : static_cast<int64_t>(vb->writeOffset) + needed;
    // The capacity is stored as an int, so a larger size could not be recorded.
    if (size > 0x7FFFFFFF) {
        Fatal("VERTEX BUILDER: vertex buffer too large");
        return false;
    }
    vb->data = static_cast<uint8_t*>(MEM_REALLOC(vb->data, static_cast<uint32_t>(size)));
    vb->capacity = static_cast<int>(size);
    return true;
}

// --- Writers ---

// What one writer stores: an element of `type`, bound to `usage` (0: any usage).
struct Element {
    int type;
    int usage;
    // Sixteen bytes hold the largest element built here, four 32-bit floats.
    uint8_t bytes[16];
};

// The buffer of a writer's first argument, begun and not frozen; null after the fatal error.
VertexBuffer* WritingBuffer(int argc, RValue* args, int wantArgs) {
    if (argc != wantArgs) {
        Fatal("VERTEX BUILDER: Illegal argument count");
        return nullptr;
    }
    VertexBuffer* vb = VertexBuffer_Get(TKGetInt32(args, 0));
    // A frozen buffer has given up its data block, so it must be turned away before a writer
    // computes an address in it.
    if (vb == nullptr || vb->frozen) {
        Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
        return nullptr;
    }
    if (vb->writingFormat == -1) {
        Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return nullptr;
    }
    return vb;
}

// Places an element by looking it up in the format, so the elements of a vertex may arrive in any
// order. The write offset stays at the start of the vertex until all its elements are present;
// writtenBits records which ones are.
void WriteChecked(int argc, RValue* args, int wantArgs, const Element& el) {
    VertexBuffer* vb = WritingBuffer(argc, args, wantArgs);
    if (vb == nullptr) return;
    VertexFormat* f = VertexFormat_Get(vb->writingFormat);
    if (f == nullptr) {
        Fatal("VERTEX BUILDER: vertex format invalid\n\n");
        return;
    }
    // Room is made once per vertex, at its first element, for the full stride; the later elements
    // of that vertex then fit without another check.
    if (vb->writtenBits == 0 && !Grow(vb, f->stride)) return;
    const VertexElement* target = nullptr;
    bool ofKind = false;
    for (int i = 0; i < f->elementCount && target == nullptr; ++i) {
        const VertexElement& e = f->elements[i];
        // The first unwritten match wins, so with two FLOAT2 texture coordinates in the format the
        // first vertex_texcoord call fills the earlier one and the second call the later one. The
        // ofKind flag tells a format without such an element from one where they are all filled
        // already.
        if (e.type != el.type || (el.usage != 0 && e.usage != el.usage)) continue;
        ofKind = true;
        if ((vb->writtenBits & e.bit) == 0) target = &e;
    }
    if (!ofKind) {
        Fatal("VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
        return;
    }
    if (target == nullptr) {
        Fatal("VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
        return;
    }
    std::memcpy(vb->data + vb->writeOffset + target->offset, el.bytes, static_cast<size_t>(VertexElement_Size(el.type)));
    vb->writtenBits |= target->bit;
    // With all bits set the vertex is complete: the offset moves on by one stride and the mask is
    // cleared for the next vertex. Until then the vertex is not counted.
    if (vb->writtenBits == f->bits) {
        vb->writtenBits = 0;
        vb->writeOffset += f->stride;
        ++vb->vertexCount;
    }
}

// Elements follow one another in call order; the buffer and begin are still checked so that
// nothing is written outside the block.
void WriteFast(int argc, RValue* args, int wantArgs, const Element& el) {
    // Surplus arguments are ignored here, while missing ones still raise the error: 5 arguments
    // where 3 are wanted count as 3, but 2 stay 2 and fail.
    VertexBuffer* vb = WritingBuffer(argc < wantArgs ? argc : wantArgs, args, wantArgs);
    if (vb == nullptr) return;
    const int size = VertexElement_Size(el.type);
    // Room is checked at each element, for a full stride or for the element if that is larger.
    if (!Grow(vb, size > vb->writingStride ? size : vb->writingStride)) return;
    std::memcpy(vb->data + vb->writeOffset, el.bytes, static_cast<size_t>(size));
    // Here the offset moves on by element, not by vertex, and the type is not compared with the
    // format. The calls must therefore follow the order of the format, or the values land in the
    // wrong fields.
    vb->writeOffset += size;
    // A vertex is complete after as many writes as the format has elements, whichever elements
    // they were.
    if (++vb->elementsInVertex >= vb->elementCount) {
        ++vb->vertexCount;
        vb->elementsInVertex = 0;
    }
}

// The choice is made per call, so a vertex begun in one mode and continued in the other would mix
// two ways of tracking progress.
void Write(int argc, RValue* args, int wantArgs, const Element& el) {
    if (g_checked)
        WriteChecked(argc, args, wantArgs, el);
    else
        WriteFast(argc, args, wantArgs, el);
}

// Floats from arguments first..first+count-1 (read only when present).
Element Floats(int type, int usage, int argc, RValue* args, int count) {
    Element el{type, usage, {}};
    // The argument bound is needed because this runs before Write checks the count. Missing values
    // stay zero, and the writer then reports the error.
    for (int i = 0; i < count && 1 + i < argc; ++i) {
        const float v = TKGetFloat(args, 1 + i);
        std::memcpy(el.bytes + 4 * i, &v, 4);
    }
    return el;
}

Element Word(int type, int usage, uint32_t word) {
    Element el{type, usage, {}};
    std::memcpy(el.bytes, &word, 4);
    return el;
}

// The count of 3 given to Write includes the buffer itself, while the 2 given to Floats covers the
// coordinates alone. The other writers follow the same pattern.
void F_VertexPosition(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    Write(argc, args, 3, Floats(VERTEX_TYPE_FLOAT2, VERTEX_USAGE_POSITION, argc, args, 2));
}
void F_VertexPosition3D(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    Write(argc, args, 4, Floats(VERTEX_TYPE_FLOAT3, VERTEX_USAGE_POSITION, argc, args, 3));
}
void F_VertexColour(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    // Combines an engine colour and a separate alpha into one device word. With too few arguments
    // 0 stands in, since Write raises the error before anything is stored.
    const uint32_t argb = argc >= 3 ? Colour_ToARGBWithAlpha(TKGetUint32(args, 1), TKGetFloat(args, 2)) : 0;
    Write(argc, args, 3, Word(VERTEX_TYPE_COLOUR, VERTEX_USAGE_COLOUR, argb));
}
void F_VertexARGB(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    // The word is stored as given, with no reordering of channels and no separate alpha.
    Write(argc, args, 2, Word(VERTEX_TYPE_COLOUR, VERTEX_USAGE_COLOUR, argc >= 2 ? TKGetUint32(args, 1) : 0));
}
void F_VertexTexcoord(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    Write(argc, args, 3, Floats(VERTEX_TYPE_FLOAT2, VERTEX_USAGE_TEXCOORD, argc, args, 2));
}
void F_VertexNormal(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    Write(argc, args, 4, Floats(VERTEX_TYPE_FLOAT3, VERTEX_USAGE_NORMAL, argc, args, 3));
}
// Usage 0 lets this fill the next unwritten single float of the format, whatever that element is
// bound to. The float2, float3, float4 and ubyte4 writers work the same way.
void F_VertexFloat1(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    Write(argc, args, 2, Floats(VERTEX_TYPE_FLOAT1, 0, argc, args, 1));
}
void F_VertexFloat2(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    Write(argc, args, 3, Floats(VERTEX_TYPE_FLOAT2, 0, argc, args, 2));
}
void F_VertexFloat3(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    Write(argc, args, 4, Floats(VERTEX_TYPE_FLOAT3, 0, argc, args, 3));
}
void F_VertexFloat4(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    Write(argc, args, 5, Floats(VERTEX_TYPE_FLOAT4, 0, argc, args, 4));
}
void F_VertexUbyte4(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    Element el{VERTEX_TYPE_UBYTE4, 0, {}};
    // The cast keeps the low 8 bits of each value, so 300 is stored as 44 and -1 as 255.
    for (int i = 0; i < 4 && 1 + i < argc; ++i) el.bytes[i] = static_cast<uint8_t>(TKGetInt32(args, 1 + i));
    Write(argc, args, 5, el);
}

// --- Submit and freeze ---

// The device texture of a texture id, a texture-page entry handle or -1 (none); false for any
// other number, after the fatal error.
bool SubmitTexture(int handle, DeviceTexture** texture) {
    *texture = nullptr;
    // Must come before the resolve call, which answers false for -1 and would turn "no texture"
    // into an error.
    if (handle == -1) return true;
    int id = -1;
    TexturePageEntry* entry = nullptr;
    // For a page entry the id returned is that of its page texture. The entry itself is not used,
    // so texture coordinates are not remapped to its rectangle.
    if (!GR_TextureHandle_Resolve(handle, &id, &entry)) {
        Fatal("Illegal texture supplied.");
        return false;
    }
    *texture = GR_Texture_GetD3D(id);
    return true;
}

// Runs of at most the batcher's limits, whole primitives only (point, line and triangle lists).
void SubmitInRuns(const VertexBuffer* vb, const VertexFormat* f, int primType, DeviceTexture* texture) {
    // Vertices per primitive. Strips and fans share vertices between neighbouring primitives, so
    // they cannot be cut into separate runs like this, and nothing is drawn for them here.
    int per = 0;
    switch (primType) {
        case GFX_PT_POINTLIST: per = 1; break;
        case GFX_PT_LINELIST: per = 2; break;
        case GFX_PT_TRIANGLELIST: per = 3; break;
        default: return;
    }
    int run = GR_Batch_MaxBytes() / f->stride;
    if (run > GR_Batch_MaxVerts()) run = GR_Batch_MaxVerts();
    // Rounds down to whole primitives. If the limits allow 1000 vertices, a triangle list uses
    // runs of 999, and 2400 vertices go out as 999, 999 and 402.
    run -= run % per;
    // A run of 0 would keep the loop below from ever advancing.
    if (run <= 0) return;
    for (int first = 0; first < vb->vertexCount; first += run) {
        const int count = vb->vertexCount - first < run ? vb->vertexCount - first : run;
        void* dest = GR_Batch_Alloc(primType, texture, f->id, count);
        if (dest == nullptr) return;
        std::memcpy(dest, vb->data + static_cast<size_t>(first) * f->stride, static_cast<size_t>(count) * f->stride);
    }
}

// Takes one of three routes: a frozen buffer is drawn straight from its device buffer, a small one
// is copied into the batcher in one piece, and a larger one is split into runs.
void Submit(VertexBuffer* vb, int primType, DeviceTexture* texture) {
    if (vb->frozen) {
        GR_DrawVertexBuffer(primType, vb->vertexCount, texture, vb->deviceBuffer);
        return;
    }
    const VertexFormat* f = VertexFormat_Get(vb->format);
    if (f == nullptr) {
        Fatal("vertex_submit: vertex format invalid");
        return;
    }
    // Besides skipping empty buffers, this protects the division by the stride in SubmitInRuns.
    if (vb->vertexCount <= 0 || f->stride <= 0) return;
    const int64_t bytes = static_cast<int64_t>(f->stride) * vb->vertexCount;
    if (bytes > vb->capacity) return;  // never: the writers grow the block first
    // Both limits are exclusive, so a buffer exactly at a limit goes through the splitting path.
    // Below them any primitive type is accepted, as nothing is cut.
    if (bytes < GR_Batch_MaxBytes() && vb->vertexCount < GR_Batch_MaxVerts()) {
        void* dest = GR_Batch_Alloc(primType, texture, f->id, vb->vertexCount);
        if (dest != nullptr) std::memcpy(dest, vb->data, static_cast<size_t>(bytes));
        return;
    }
    SubmitInRuns(vb, f, primType, texture);
}

void F_VertexSubmit(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, -1);
    if (g_checked && argc != 3) {
        Fatal("vertex_submit: Illegal argument count");
        return;
    }
    if (argc < 3) {
        Fatal("vertex_submit: Illegal argument count");
        return;
    }
    VertexBuffer* vb = VertexBuffer_Get(TKGetInt32(args, 0));
    if (vb == nullptr) {
        Fatal("vertex_submit: Illegal vertex buffer specified.");
        return;
    }
    // Only the validating mode insists on a completed format here; the fast mode goes on to the
    // lookup in Submit.
    if (g_checked && vb->format == -1) {
        Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
        return;
    }
    const int primType = TKGetInt32(args, 1);
    constexpr int kPointList = GFX_PT_POINTLIST, kTriangleFan = GFX_PT_TRIANGLEFAN;
    // The range test relies on the numeric order of the primitive constants, from point list to
    // triangle fan. Fans are accepted only from buffers that are not frozen.
    if (primType < kPointList || primType > kTriangleFan || (primType == kTriangleFan && vb->frozen)) {
        Fatal("vertex_submit: Primitive type error.");
        return;
    }
    DeviceTexture* texture = nullptr;
    if (!SubmitTexture(TKGetInt32(args, 2), &texture)) return;
    Submit(vb, primType, texture);
}

// Moves the vertices into a device buffer. If that cannot be created, the buffer is left as it
// was, with its data, and can still be written and submitted.
void Freeze(VertexBuffer* vb) {
    auto* device = new D3DVertexBuffer();
    if (!device->Create(static_cast<uint32_t>(vb->format), vb->vertexCount, 0)) {
        device->Release();
        delete device;
        return;
    }
    // The upload must come before the free, since it reads the block. The write offset is the
    // number of bytes filled, so unused capacity is not uploaded.
    device->Update(vb->data, vb->writeOffset);
    MEM_FREE(vb->data);
    vb->data = nullptr;
    // From here on there is no memory copy: vertex_begin, vertex_end and the writers refuse the
    // buffer, while submitting, counting and deleting still work.
    vb->frozen = true;
    vb->deviceBuffer = device;
}

void F_VertexFreeze(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, -1);
    if ((g_checked && argc != 1) || argc < 1) {
        Fatal("vertex_freeze: Illegal argument count");
        return;
    }
    VertexBuffer* vb = VertexBuffer_Get(TKGetInt32(args, 0));
    if (vb == nullptr || vb->frozen) {
        Fatal("vertex_freeze: Illegal vertex buffer specified.");
        return;
    }
    // The device buffer takes its format from the completed one, which vertex_end sets, so an open
    // vertex_begin has to be closed first.
    if (vb->writingFormat != -1) {
        Fatal("vertex_freeze: must end the vertex builder first");
        return;
    }
    Freeze(vb);
}

// --- Buffers ---

void F_VertexCreateBuffer(RValue& r, CInstance*, CInstance*, int argc, RValue*) {
    if (argc != 0) {
        Fatal("vertex_create_buffer: Illegal argument count");
        return;
    }
    VertexBuffer* vb = NewBuffer(kDefaultBufferSize);
    RValue_SetNumber(&r, vb != nullptr ? AddBuffer(vb) : -1);
}

void F_VertexCreateBufferExt(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 1) {
        Fatal("vertex_create_buffer_ext: Illegal argument count");
        return;
    }
    const int size = TKGetInt32(args, 0);
    // Small requests are raised to the minimum: 100 becomes 256, while 4096 stays as it is.
    VertexBuffer* vb = NewBuffer(size > kMinimumBufferSize ? size : kMinimumBufferSize);
    RValue_SetNumber(&r, vb != nullptr ? AddBuffer(vb) : -1);
}

void F_VertexDeleteBuffer(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, -1);
    if (argc != 1) {
        Fatal("vertex_delete_buffer: Illegal argument count");
        return;
    }
    const int index = TKGetInt32(args, 0);
    VertexBuffer* vb = VertexBuffer_Get(index);
    if (vb == nullptr) {
        Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
        return;
    }
    MEM_FREE(vb->data);
    // The device buffer is reached through the record, so it has to go before the record itself is
    // freed.
    ReleaseDeviceBuffer(vb);
    MEM_FREE(vb);
    // Without this, lookups would keep returning the freed record, and the slot could not be used
    // again.
    g_buffers[index] = nullptr;
}

void F_VertexBegin(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    if (argc != 2) {
        Fatal("vertex_begin: Illegal argument count");
        return;
    }
    VertexBuffer* vb = VertexBuffer_Get(TKGetInt32(args, 0));
    if (vb == nullptr || vb->frozen) {
        Fatal("vertex_begin: Illegal vertex buffer specified.");
        return;
    }
    const VertexFormat* f = VertexFormat_Get(TKGetInt32(args, 1));
    if (f == nullptr) {
        Fatal("vertex_create_buffer: Illegal vertex format specified");
        return;
    }
    // Starts again from the beginning of the existing block. The capacity is kept, so refilling a
    // buffer with a similar amount each time needs no new memory.
    vb->writeOffset = 0;
    vb->elementsInVertex = 0;
    vb->writtenBits = 0;
    vb->vertexCount = 0;
    vb->writingFormat = f->id;
    // The stride and the element count are copied so that WriteFast can work without looking up
    // the format for each element.
    vb->writingStride = f->stride;
    vb->elementCount = f->elementCount;
}

void F_VertexEnd(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    if (argc != 1) {
        Fatal("vertex_end: Illegal argument count");
        return;
    }
    VertexBuffer* vb = VertexBuffer_Get(TKGetInt32(args, 0));
    if (vb == nullptr || vb->frozen) {
        Fatal("vertex_end: Illegal vertex buffer specified.");
        return;
    }
    // The validating writers leave a partial vertex in writtenBits and the fast ones in
    // elementsInVertex, so both have to be zero.
    if (vb->writtenBits != 0 || vb->elementsInVertex != 0) {
        Fatal("vertex_end: Must finish writing vertex before end.");
        return;
    }
    // Handing the format over is what makes the buffer ready to submit or freeze. The vertex count
    // and write offset stay, as both operations need them.
    vb->format = vb->writingFormat;
    vb->writingFormat = -1;
}

void F_VertexGetNumber(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, 0);
    if (argc != 1) {
        Fatal("vertex_get_number: Illegal argument count");
        return;
    }
    const VertexBuffer* vb = VertexBuffer_Get(TKGetInt32(args, 0));
    if (vb == nullptr) {
        Fatal("vertex_get_number: specified vertex buffer doesn't exists");
        return;
    }
    // Counts completed vertices, so one still being written is left out. Frozen buffers keep their
    // count.
    RValue_SetNumber(&r, vb->vertexCount);
}

void F_VertexGetBufferSize(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, -1);
    const VertexBuffer* vb = argc >= 1 ? VertexBuffer_Get(TKGetInt32(args, 0)) : nullptr;
    if (vb == nullptr) {
        Error_Runtime("Vertex Buffer index is out of range");
        return;
    }
    // This is the allocated size in bytes, not the part filled: a new default buffer reports 32768
    // while still empty.
    RValue_SetNumber(&r, vb->capacity);
}

// A new ended buffer of `capacity` bytes in format f holding `bytes` bytes of the script buffer's
// block from `offset` (wrapping around a wrap buffer); -1 when it cannot be had.
int BufferFromBlock(const BufferBlock& block, const VertexFormat* f, int64_t offset, int64_t bytes, int64_t capacity,
                    int vertices) {
    // The sizes arrive in 64 bits and are checked before the casts to int below.
    if (bytes < 0 || capacity < bytes || capacity > 0x7FFFFFFF) return -1;
    VertexBuffer* vb = NewBuffer(static_cast<int>(capacity));
    if (vb == nullptr) return -1;
    if (block.data != nullptr && block.size > 0) {
        if (block.kind == 2) {
            // The remainder of a negative offset is negative, so the size is added back: offset -3
            // in a 10-byte block starts at byte 7, then reads 8, 9, 0 and so on.
            int64_t from = offset % block.size;
            if (from < 0) from += block.size;
            for (int64_t i = 0; i < bytes; ++i) vb->data[i] = block.data[(from + i) % block.size];
        } else if (offset >= 0 && offset < block.size) {
            // Bytes past the end of the source stay zero.
            const int64_t available = block.size - offset;
            std::memcpy(vb->data, block.data + offset, static_cast<size_t>(bytes < available ? bytes : available));
        }
    }
    // Leaves the record as if the bytes had been written and vertex_end called, so the buffer can
    // be submitted or frozen directly.
    vb->writeOffset = static_cast<int>(bytes);
    vb->vertexCount = vertices;
    vb->format = f->id;
    return AddBuffer(vb);
}

void F_VertexCreateBufferFromBuffer(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, -1);
    if (argc != 2) {
        Fatal("vertex_create_buffer_from_buffer: Illegal argument count");
        return;
    }
    BufferBlock block{};
    if (!IBuffer_GetBlock(BufferManager_Get(TKGetInt32(args, 0)), &block)) {
        Fatal("vertex_create_buffer_from_buffer: specified buffer doesn't exists");
        return;
    }
    const VertexFormat* f = VertexFormat_Get(TKGetInt32(args, 1));
    if (f == nullptr) {
        Fatal("vertex_create_buffer_from_buffer: specified vertex format doesn't exist");
        return;
    }
    const int used = block.usedSize > 0 ? block.usedSize : 0;
    // The vertex count is rounded down: 100 used bytes at stride 24 make 4 vertices. The last 4
    // bytes are copied but not drawn, and the capacity becomes 256.
    const int index = BufferFromBlock(block, f, 0, used, used > kMinimumBufferSize ? used : kMinimumBufferSize,
                                      f->stride > 0 ? used / f->stride : 0);
    if (index < 0) {
        Fatal("vertex_create_buffer_from_buffer: could not create vertex buffer");
        return;
    }
    RValue_SetNumber(&r, index);
}

void F_VertexCreateBufferFromBufferExt(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&r, -1);
    if (argc != 4) {
        Fatal("vertex_create_buffer_from_buffer_ext: Illegal argument count");
        return;
    }
    BufferBlock block{};
    if (!IBuffer_GetBlock(BufferManager_Get(TKGetInt32(args, 0)), &block)) {
        Fatal("vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists");
        return;
    }
    const VertexFormat* f = VertexFormat_Get(TKGetInt32(args, 1));
    if (f == nullptr) {
        Fatal("vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist");
        return;
    }
    const int offset = TKGetInt32(args, 2);
    const int vertices = TKGetInt32(args, 3);
    // The multiplication is done in 64 bits so that a huge vertex count is refused by the size
    // check instead of wrapping round.
    const int64_t bytes = static_cast<int64_t>(vertices) * f->stride;
    // The offset is in bytes, not vertices. The capacity is exactly the bytes asked for, without
    // the 256-byte minimum used by the shorter variant.
    const int index = vertices < 0 ? -1 : BufferFromBlock(block, f, offset, bytes, bytes, vertices);
    if (index < 0) {
        Fatal("vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
        return;
    }
    RValue_SetNumber(&r, index);
}

// One row of the registration table: script name, handler and argument count, the count including
// the buffer. Submit and freeze are listed here too, though they write no elements.
struct Writer {
    const char* name;
    BuiltinFunction fn;
    int args;
};
// Every writer checks the release mode itself; registration is the same in both modes.
const Writer kWriters[] = {
    {"vertex_position", F_VertexPosition, 3},     {"vertex_position_3d", F_VertexPosition3D, 4},
    {"vertex_colour", F_VertexColour, 3},         {"vertex_color", F_VertexColour, 3},
    {"vertex_argb", F_VertexARGB, 2},             {"vertex_texcoord", F_VertexTexcoord, 3},
    {"vertex_normal", F_VertexNormal, 4},         {"vertex_float1", F_VertexFloat1, 2},
    {"vertex_float2", F_VertexFloat2, 3},         {"vertex_float3", F_VertexFloat3, 4},
    {"vertex_float4", F_VertexFloat4, 5},         {"vertex_ubyte4", F_VertexUbyte4, 5},
    {"vertex_submit", F_VertexSubmit, 3},         {"vertex_freeze", F_VertexFreeze, 1},
};

}  // namespace

// Gives null for a negative index, one past the table and an empty slot alike, so callers need a
// single test.
VertexBuffer* VertexBuffer_Get(int index) {
    return index >= 0 && index < g_slots ? g_buffers[index] : nullptr;
}

// Gives up the device resources of frozen buffers but keeps their wrappers, records and indices.
// Wrappers that hold no resource are skipped.
void VertexBuffer_ReleaseAllDevice() {
    for (int i = 0; i < g_slots; ++i)
        if (g_buffers[i] != nullptr && g_buffers[i]->deviceBuffer != nullptr && g_buffers[i]->deviceBuffer->buffer)
            g_buffers[i]->deviceBuffer->Release();
}

// Any nonzero value selects the validating writers. Change the mode between vertices: one left
// half written in one mode is not recognised as such by the other.
void Vertex_SetReleaseMode(uint8_t checked) { g_checked = checked != 0; }

void InitVertexFunctions() {
    Function_Add("vertex_create_buffer", F_VertexCreateBuffer, 0);
    Function_Add("vertex_create_buffer_ext", F_VertexCreateBufferExt, 1);
    Function_Add("vertex_delete_buffer", F_VertexDeleteBuffer, 1);
    Function_Add("vertex_begin", F_VertexBegin, 2);
    Function_Add("vertex_end", F_VertexEnd, 1);
    for (const Writer& w : kWriters) Function_Add(w.name, w.fn, w.args);
    Function_Add("vertex_get_number", F_VertexGetNumber, 1);
    Function_Add("vertex_get_buffer_size", F_VertexGetBufferSize, 1);
    Function_Add("vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2);
    Function_Add("vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4);
}
