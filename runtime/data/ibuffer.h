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
constexpr int32_t BUFFER_NO_ROOM = -2;     // no room in a fixed buffer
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

class IBuffer {
public:
    IBuffer() { RValue_SetUndefined(&scratch); }
    virtual ~IBuffer() = default;
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // Writes one item at the position and advances. Returns a status
    // (BUFFER_OK, BUFFER_BAD_TYPE, BUFFER_NO_ROOM, BUFFER_FAST_TYPE).
    // Types 6/5/1-4 take the value through the int32/uint32 getters, 8 and 9 the
    // float/real getters, 12 the int64 getter, 11 and 13 need a string value.
    virtual int32_t Write(int32_t type, const RValue* value) = 0;
    // Reads one item at the position into out (overwritten, not released) and
    // advances. Types 1-6, 8-10 give a number, 11 and 13 a string, 12 an int64.
    // A read past the end leaves the number -3 and returns BUFFER_BAD_TYPE.
    virtual int32_t Read(int32_t type, RValue* out) = 0;
    // Moves the position (base: buffer_seek_start, _relative, _end); returns it.
    virtual int32_t Seek(int32_t base, int32_t offset) = 0;
    // Bytes that typed reads can still consume from the position before they
    // fail (0 at or past the end). A wrap buffer, which never runs out, gives
    // its size: no item sequence read back from it can be longer.
    virtual int64_t BytesLeft() const = 0;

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

    // Filled by callers before a typed write and read after a typed read;
    // undefined between calls.
    RValue scratch;
};
