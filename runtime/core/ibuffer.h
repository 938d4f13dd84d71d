// The binary buffer: a block of bytes with a cursor, read and written as typed
// little-endian items. This header fixes the interface the runtime's writers and
// readers (value serialisation, game save, debugger replies) program against.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"
#include "runtime/core/strings.h"

// Buffer kinds.
enum BufferKind : int32_t {
    buffer_fixed = 0,
    buffer_grow = 1,
    buffer_wrap = 2,
    buffer_fast = 3,
    buffer_vbuffer = 4,
};

// Item types of the typed access (BufferDataType).
enum BufferDataType : int32_t {
    buffer_u8 = 1,
    buffer_s8 = 2,
    buffer_u16 = 3,
    buffer_s16 = 4,
    buffer_u32 = 5,
    buffer_s32 = 6,
    buffer_f16 = 7,
    buffer_f32 = 8,
    buffer_f64 = 9,
    buffer_bool = 10,
    buffer_string = 11,
    buffer_u64 = 12,
    buffer_text = 13,
};

// Seek bases.
enum BufferSeekBase : int32_t {
    buffer_seek_start = 0,
    buffer_seek_relative = 1,
    buffer_seek_end = 2,
};

// Status codes of the typed access.
constexpr int32_t BUFFER_OK = 0;
constexpr int32_t BUFFER_BAD_TYPE = -1;    // bad type, missing text, or a read past the end
constexpr int32_t BUFFER_NO_ROOM = -2;     // no room in a fixed buffer, or a fast read at the end
constexpr int32_t BUFFER_FAST_TYPE = -4;   // a fast buffer asked for a type other than buffer_u8
// Value a failed read past the end leaves in its output.
constexpr double BUFFER_READ_PAST_END = -3.0;

// Bytes one item of a type occupies (0 for the texts and unknown types).
inline int32_t Buffer_SizeOfType(int32_t type) {
    switch (type) {
        case buffer_u8: case buffer_s8: case buffer_bool: return 1;
        case buffer_u16: case buffer_s16: case buffer_f16: return 2;
        case buffer_u32: case buffer_s32: case buffer_f32: return 4;
        case buffer_f64: case buffer_u64: return 8;
        default: return 0;
    }
}

// The buffer: the typed access with the cursor, alignment, wrapping and
// growing of every kind, and the block operations over byte ranges.
class IBuffer {
public:
    // The empty buffer: size 0, grow, alignment 1; it grows to take what is loaded.
    IBuffer();
    // A zero-filled buffer of the size, kind and requested alignment.
    IBuffer(int32_t size, int32_t kind, int32_t alignment);
    // A buffer over existing memory (not copied, not re-aligned); when owns is
    // set the memory is a memory-manager block that the buffer frees.
    IBuffer(void* memory, int32_t size, int32_t kind, int32_t alignment, bool owns);
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // Writes one item at the position and advances. Returns a status
    // (BUFFER_OK, BUFFER_BAD_TYPE, BUFFER_NO_ROOM, BUFFER_FAST_TYPE).
    // Types 6/5/1-4 take the value through the int32/uint32 getters, 8 and 9 the
    // float/real getters, 12 the int64 getter, 11 and 13 need a string value.
    virtual int32_t Write(int32_t type, const RValue* value);
    // Reads one item at the position into out (overwritten, not released) and
    // advances. Types 1-6, 8-10 give a number, 11 and 13 a string, 12 an int64.
    // A read past the end leaves the number -3 and returns BUFFER_BAD_TYPE.
    virtual int32_t Read(int32_t type, RValue* out);
    // Moves the position (base: buffer_seek_start, _relative, _end); returns it.
    virtual int32_t Seek(int32_t base, int32_t offset);
    // One item at an offset, the position untouched. out becomes a number
    // (0 for the texts, u64 and f16); left as it was (as a number) outside.
    virtual void Peek(int32_t offset, int32_t type, RValue* out);
    // Stores one item at an offset, the position untouched; an item that does
    // not fit (non-wrap kinds) is not stored.
    virtual void Poke(int32_t offset, int32_t type, const RValue* value);
    // Writes the clamped range as the whole file (save-area name); false when it cannot.
    virtual bool Save(const char* name, int32_t offset, int32_t size);
    // Copies a file's bytes (srcLength -1: all from srcOffset) to dstOffset;
    // 1 when loaded, 0 for URLs and missing or unreadable files.
    virtual int32_t Load(const char* name, int32_t srcOffset, int32_t srcLength, int32_t dstOffset);
    // out becomes the Base64 text of the clamped range.
    virtual void Base64Encode(RValue* out, int32_t offset, int32_t size);
    // Decodes the text into a block of (3 x length) / 4 + 4 bytes and copies
    // count of them (-1 all) to dstOffset; CopyFromMemory's result, 0 for NULL.
    virtual int32_t Base64Decode(const char* text, int32_t dstOffset, int32_t count);
    // out becomes the lower-case hex digest of the range (wrapped for wrap buffers).
    virtual void MD5(RValue* out, int32_t offset, int32_t size);
    virtual void SHA1(RValue* out, int32_t offset, int32_t size);
    // Reallocates to the new size (kept bytes copied, the rest zero); returns the used size.
    virtual int32_t Resize(int32_t newSize);
    // Copies a range of this buffer into another (growing or wrapping as its kind says).
    virtual void Copy(int32_t srcOffset, int32_t size, IBuffer* destination, int32_t dstOffset);
    // Repeats an item over a range: at multiples of the alignment (stride below
    // 1) or every stride bytes; the bytes between items are zeroed when zeroGaps.
    virtual void Fill(int32_t offset, int32_t size, int32_t type, const RValue* value, int32_t stride, bool zeroGaps);
    // A surface's pixels into the buffer, row r at offset + r x (width x 4 + rowGap).
    virtual void GetSurface(int32_t surface, int32_t mode, int32_t offset, int32_t rowGap);
    // width x height pixels from offset on into the surface (rows one after another).
    virtual void SetSurface(int32_t surface, int32_t offset, int32_t rowGap);
    // Bytes that typed reads can still consume from the position before they
    // fail (0 at or past the end). A wrap buffer, which never runs out, gives
    // its size: no item sequence read back from it can be longer.
    virtual int64_t BytesLeft() const;

    // The copy engine: count bytes (-1 all) from a source block at srcOffset into
    // the destination at dstOffset. Returns -1 on bad arguments, else the
    // destination offset after the last byte (modulo its size when it wrapped).
    static int32_t CopyMemory(IBuffer* destination, const uint8_t* source, int32_t sourceSize, int32_t srcOffset,
                              int32_t count, int32_t dstOffset, bool grow, bool dstWraps, bool srcWraps);
    // Memory into this buffer with its kind's copy flags; 1, or 0 for NULL.
    int32_t CopyFromMemory(const uint8_t* source, int32_t sourceSize, int32_t srcOffset, int32_t count,
                           int32_t dstOffset);
    // A new zero-filled memory-manager copy of the clamped range (never wraps);
    // the caller frees it.
    void GetRangeCopy(uint8_t** block, int32_t* length, int32_t offset, int32_t size);

    // Unformatted bytes at the position (fwrite/fread style); the number of bytes moved.
    int32_t WriteBytes(const void* source, int32_t elementSize, int32_t count);
    int32_t ReadBytes(void* destination, int32_t elementSize, int32_t count);

    // A buffer_string item of the text (NULL writes the empty text).
    int32_t WriteString(const char* text) {
        RValue_SetNewString(&scratch, text != nullptr ? text : "");
        scratch.flags = 0;
        int32_t status = Write(buffer_string, &scratch);
        RValue_Free(&scratch);
        return status;
    }
    // Reads a buffer_string item. Returns a new copy of its text (memory
    // manager, String_Copy; the caller frees it with MEM_FREE), or NULL when the
    // read failed or gave no text. The scratch value is left undefined.
    char* ReadString() {
        RValue_SetUndefined(&scratch);
        char* copy = nullptr;
        if (Read(buffer_string, &scratch) == BUFFER_OK && scratch.Kind() == KIND_STRING)
            copy = String_Copy(RValue_GetCString(&scratch));
        RValue_Free(&scratch);
        return copy;
    }

    // A buffer_u64 item from two 32-bit halves, through the scratch value
    // (defined with the value serialisation).
    int32_t WriteU64(uint32_t low, uint32_t high);

    uint8_t* rawBlock = nullptr;  // the allocation; data lies inside it
    int32_t allocatedSize = 0;    // size + alignment
    uint8_t* data = nullptr;      // first byte (aligned inside the raw block)
    int32_t size = 0;
    int32_t alignment = 1;        // power of two, 1 to 512
    int32_t kind = buffer_grow;
    int32_t position = 0;
    int32_t usedSize = 0;         // end of the data stored so far, at most size
    int32_t phase = 0;            // wrap buffers: stream offset (mod alignment) of data offset 0
    int32_t useCount = 0;         // users holding on to the bytes (buffer sounds made from it)
    // Filled by callers before a typed write and read after a typed read;
    // undefined between calls.
    RValue scratch;
    bool ownsData = true;

protected:
    // Raises the position to the alignment, counted from the phase.
    void AlignPosition();
    // Wrap buffers: brings the position below the size, moving the phase.
    void WrapPosition();
    // Raises the used size to end (at most the size).
    void RaiseUsed(int64_t end);
    // Converts a value into the item bytes of a type; -1 when it cannot.
    // poke selects the poke form (u32 through the int32 getter).
    static int32_t Stage(int32_t type, const RValue* value, bool poke, uint8_t* staging, const uint8_t** bytes,
                         int32_t* length);
    // Stores length bytes from offset on, wrapping at the end; returns the offset after them.
    int32_t PutWrapped(int32_t offset, const uint8_t* bytes, int32_t length);
    void GetWrapped(int32_t offset, uint8_t* bytes, int32_t length) const;
    static void SetItemValue(int32_t type, const uint8_t* bytes, RValue* out);
};

// Kinds 0, 1, 2 and 4, loaded and decoded buffers, file handles' buffers.
class Buffer_Standard : public IBuffer {
public:
    Buffer_Standard() = default;
    Buffer_Standard(int32_t size, int32_t kind, int32_t alignment) : IBuffer(size, kind, alignment) {}
    Buffer_Standard(void* memory, int32_t size, int32_t kind, int32_t alignment, bool owns)
        : IBuffer(memory, size, kind, alignment, owns) {}
    ~Buffer_Standard() override;
};

// Kind 3: bytes only (buffer_u8), no alignment, no used-size tracking.
class Buffer_Fast : public IBuffer {
public:
    Buffer_Fast(int32_t size, int32_t alignment) : IBuffer(size, buffer_fast, alignment) {}
    ~Buffer_Fast() override;
    int32_t Write(int32_t type, const RValue* value) override;
    int32_t Read(int32_t type, RValue* out) override;
    void Peek(int32_t offset, int32_t type, RValue* out) override;
    void Poke(int32_t offset, int32_t type, const RValue* value) override;
};
