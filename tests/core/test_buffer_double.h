// A growable little-endian byte buffer implementing IBuffer, for tests of the
// code that writes and reads typed items (alignment 1, grows like buffer_grow).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/ibuffer.h"

// Holds its bytes in a vector and moves one cursor for both writing and reading, so a test seeks
// back before it reads what it wrote. Write encodes a value at the cursor and grows the vector,
// and Read decodes bytes from the cursor into an RValue. Seek can put the cursor past the end:
// Read then answers through PastEnd, while Write fills the gap with zeros. The public bytes and
// counters let a test check the raw result.
class TestByteBuffer : public IBuffer {
public:
    TestByteBuffer() = default;
    explicit TestByteBuffer(std::vector<uint8_t> initial) : bytes(std::move(initial)) {}

    // The type is settled before the buffer is touched, so a refused type or value leaves bytes,
    // cursor and counter as they were.
    int32_t Write(int32_t type, const RValue* value) override {
        uint8_t staging[8];
        const uint8_t* src = staging;
        size_t n = 0;
        switch (type) {
            case buffer_u8: case buffer_s8: case buffer_bool: {
                uint8_t v = type == buffer_bool ? (TKGetBool(value, 0) ? 1 : 0)
                                                 : static_cast<uint8_t>(TKGetInt32(value, 0));
                staging[0] = v;
                n = 1;
                break;
            }
            case buffer_u16: case buffer_s16: {
                uint16_t v = static_cast<uint16_t>(TKGetInt32(value, 0));
                std::memcpy(staging, &v, 2);
                n = 2;
                break;
            }
            case buffer_u32: { uint32_t v = TKGetUint32(value, 0); std::memcpy(staging, &v, 4); n = 4; break; }
            case buffer_s32: { int32_t v = TKGetInt32(value, 0); std::memcpy(staging, &v, 4); n = 4; break; }
            case buffer_f32: { float v = TKGetFloat(value, 0); std::memcpy(staging, &v, 4); n = 4; break; }
            case buffer_f64: { double v = TKGetReal(value, 0); std::memcpy(staging, &v, 8); n = 8; break; }
            case buffer_u64: { int64_t v = TKGetInt64(value, 0); std::memcpy(staging, &v, 8); n = 8; break; }
            case buffer_string: case buffer_text: {
                if (value->Kind() != KIND_STRING) return BUFFER_BAD_TYPE;
                const char* text = RValue_GetCString(value);
                if (text == nullptr) return BUFFER_BAD_TYPE;
                // Text is copied straight from the value's own characters, as it can be longer
                // than the 8 staging bytes.
                src = reinterpret_cast<const uint8_t*>(text);
                // "ab" takes 3 bytes as buffer_string, with its closing zero, and 2 as
                // buffer_text.
                n = std::strlen(text) + (type == buffer_string ? 1 : 0);
                break;
            }
            default:
                return BUFFER_BAD_TYPE;
        }
        // Grows but does not shrink: a write in the middle keeps the tail. With size 2 and cursor
        // 5, one byte gives size 6 and zeros at 2 to 4.
        if (position + n > bytes.size()) bytes.resize(position + n);
        std::memcpy(bytes.data() + position, src, n);
        position += n;
        ++writes;
        return BUFFER_OK;
    }

    int32_t Read(int32_t type, RValue* out) override {
        RValue_SetNumber(out, 0.0);
        if (position >= bytes.size()) return PastEnd(out);
        if (type == buffer_string || type == buffer_text) {
            size_t end = position;
            while (end < bytes.size() && bytes[end] != 0) ++end;
            std::string text(reinterpret_cast<const char*>(bytes.data() + position), end - position);
            position += text.size() + 1;
            RValue_SetNewString(out, text.c_str());
            out->flags = 0;
            return BUFFER_OK;
        }
        size_t n = static_cast<size_t>(Buffer_SizeOfType(type));
        // buffer_f16 is refused because the switch below has no case for it, and the cursor has
        // not moved yet.
        if (n == 0 || type == buffer_f16) return BUFFER_BAD_TYPE;
        if (position + n > bytes.size()) return PastEnd(out);
        const uint8_t* p = bytes.data() + position;
        position += n;
        switch (type) {
            case buffer_u8: case buffer_bool: out->val = p[0]; break;
            case buffer_s8: out->val = static_cast<int8_t>(p[0]); break;
            case buffer_u16: { uint16_t v; std::memcpy(&v, p, 2); out->val = v; break; }
            case buffer_s16: { int16_t v; std::memcpy(&v, p, 2); out->val = v; break; }
            case buffer_u32: { uint32_t v; std::memcpy(&v, p, 4); out->val = v; break; }
            case buffer_s32: { int32_t v; std::memcpy(&v, p, 4); out->val = v; break; }
            case buffer_f32: { float v; std::memcpy(&v, p, 4); out->val = v; break; }
            case buffer_f64: std::memcpy(&out->val, p, 8); break;
            // Kept as an integer, since a double is exact only up to 2^53.
            case buffer_u64: std::memcpy(&out->v64, p, 8); out->kind = KIND_INT64; break;
        }
        return BUFFER_OK;
    }

    int32_t Seek(int32_t base, int32_t offset) override {
        int64_t size = static_cast<int64_t>(bytes.size());
        switch (base) {
            case buffer_seek_start: position = offset < 0 ? 0 : static_cast<size_t>(offset); break;
            case buffer_seek_end: {
                // offset counts back from the end: size 10 and offset 3 give 7, and offset 12
                // gives 0.
                int64_t back = offset < 0 ? 0 : (offset < size ? offset : size);
                position = static_cast<size_t>(size - back);
                break;
            }
            case buffer_seek_relative: {
                int64_t p = static_cast<int64_t>(position) + offset;
                position = p < 0 ? 0 : static_cast<size_t>(p);
                break;
            }
            default: break;
        }
        return static_cast<int32_t>(position);
    }

    int64_t BytesLeft() const override {
        // Compared first because the unsigned subtraction would wrap when the cursor is past the
        // end.
        return position >= bytes.size() ? 0 : static_cast<int64_t>(bytes.size() - position);
    }

    std::vector<uint8_t> bytes;
    size_t position = 0;
    int writes = 0;
    int readsPastEnd = 0;

private:
    // Both failures return BUFFER_BAD_TYPE; the counter and the value in out mark the short read.
    int32_t PastEnd(RValue* out) {
        ++readsPastEnd;
        RValue_SetNumber(out, BUFFER_READ_PAST_END);
        return BUFFER_BAD_TYPE;
    }
};
