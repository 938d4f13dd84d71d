// The buffer object: construction, the typed access, seeking, resizing and the
// unformatted byte transfer, for every kind.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/buffer.h"

namespace {

constexpr const char* kTag = "IBuffer.cpp";

uint8_t* AlignedIn(uint8_t* raw, int32_t alignment) {
    const uintptr_t a = static_cast<uintptr_t>(alignment);
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + a - 1) & ~(a - 1));
}

int32_t ClampInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// a mod m in 0..m-1 (m above 0).

}  // namespace

int32_t Buffer_Alignment(int32_t requested) {
    const uint32_t masked = static_cast<uint32_t>(requested) & 511u;
    uint32_t a = 1;
    while (a < masked) a <<= 1;
    return static_cast<int32_t>(a);
}

IBuffer::IBuffer() { RValue_SetUndefined(&scratch); }

IBuffer::IBuffer(int32_t size_, int32_t kind_, int32_t alignment_) {
    RValue_SetUndefined(&scratch);
    alignment = Buffer_Alignment(alignment_);
    kind = kind_;
    size = size_ > 0 ? size_ : 0;
    allocatedSize = size + alignment;
    rawBlock = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(allocatedSize), kTag, __LINE__, true));
    data = AlignedIn(rawBlock, alignment);
    usedSize = size;
}

IBuffer::IBuffer(void* memory, int32_t size_, int32_t kind_, int32_t alignment_, bool owns) {
    RValue_SetUndefined(&scratch);
    alignment = Buffer_Alignment(alignment_);
    kind = kind_;
    size = size_ > 0 ? size_ : 0;
    rawBlock = static_cast<uint8_t*>(memory);
    allocatedSize = size;
    data = rawBlock;
    usedSize = size;
    ownsData = owns;
}

IBuffer::~IBuffer() {
    if (ownsData && rawBlock != nullptr) MEM_FREE(rawBlock);
    rawBlock = nullptr;
    data = nullptr;
    RValue_Free(&scratch);
}

Buffer_Standard::~Buffer_Standard() = default;
Buffer_Fast::~Buffer_Fast() = default;

// ---- position helpers ----

void IBuffer::AlignPosition() {
    if (alignment <= 1) return;
    const int64_t a = alignment;
    const int64_t raised = ((static_cast<int64_t>(position) + phase + a - 1) & ~(a - 1)) - phase;
    position = ClampInt32(raised);
}

void IBuffer::WrapPosition() {
    if (size <= 0 || position < size) return;
    const int64_t turns = position / size;
    position = static_cast<int32_t>(position % size);
    phase = static_cast<int32_t>(Buffer_Mod(phase + turns * Buffer_Mod(size, alignment), alignment));
}

void IBuffer::RaiseUsed(int64_t end) {
    if (end > size) end = size;
    if (end > usedSize) usedSize = static_cast<int32_t>(end);
}

int32_t IBuffer::PutWrapped(int32_t offset, const uint8_t* bytes, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        if (offset >= size) {
            offset = 0;
            phase = static_cast<int32_t>(Buffer_Mod(phase + size, alignment));
        }
        data[offset++] = bytes[i];
    }
    return offset;
}

void IBuffer::GetWrapped(int32_t offset, uint8_t* bytes, int32_t length) const {
    for (int32_t i = 0; i < length; ++i) {
        if (offset >= size) offset = 0;
        bytes[i] = data[offset++];
    }
}

// ---- item conversion ----

int32_t IBuffer::Stage(int32_t type, const RValue* value, bool poke, uint8_t* staging, const uint8_t** bytes,
                       int32_t* length) {
    *bytes = staging;
    switch (type) {
        case buffer_u8: case buffer_s8: {
            staging[0] = static_cast<uint8_t>(TKGetInt32(value, 0));
            *length = 1;
            return BUFFER_OK;
        }
        case buffer_bool:
            staging[0] = TKGetBool(value, 0) ? 1 : 0;
            *length = 1;
            return BUFFER_OK;
        case buffer_u16: case buffer_s16: {
            const uint16_t v = static_cast<uint16_t>(TKGetInt32(value, 0));
            std::memcpy(staging, &v, 2);
            *length = 2;
            return BUFFER_OK;
        }
        case buffer_u32: {
            const uint32_t v = poke ? static_cast<uint32_t>(TKGetInt32(value, 0)) : TKGetUint32(value, 0);
            std::memcpy(staging, &v, 4);
            *length = 4;
            return BUFFER_OK;
        }
        case buffer_s32: {
            const int32_t v = TKGetInt32(value, 0);
            std::memcpy(staging, &v, 4);
            *length = 4;
            return BUFFER_OK;
        }
        case buffer_f32: {
            const float v = TKGetFloat(value, 0);
            std::memcpy(staging, &v, 4);
            *length = 4;
            return BUFFER_OK;
        }
        case buffer_f64: {
            const double v = TKGetReal(value, 0);
            std::memcpy(staging, &v, 8);
            *length = 8;
            return BUFFER_OK;
        }
        case buffer_u64: {
            const int64_t v = TKGetInt64(value, 0);
            std::memcpy(staging, &v, 8);
            *length = 8;
            return BUFFER_OK;
        }
        case buffer_string: case buffer_text: {
            if (value == nullptr || value->Kind() != KIND_STRING) return BUFFER_BAD_TYPE;
            const char* text = RValue_GetCString(value);
            if (text == nullptr) return BUFFER_BAD_TYPE;
            const size_t n = std::strlen(text) + (type == buffer_string ? 1 : 0);
            if (n > static_cast<size_t>(INT32_MAX)) return BUFFER_BAD_TYPE;
            *bytes = reinterpret_cast<const uint8_t*>(text);
            *length = static_cast<int32_t>(n);
            return BUFFER_OK;
        }
        default:
            return BUFFER_BAD_TYPE;
    }
}

void IBuffer::SetItemValue(int32_t type, const uint8_t* p, RValue* out) {
    double v = 0.0;
    switch (type) {
        case buffer_u8: case buffer_bool: v = p[0]; break;
        case buffer_s8: v = static_cast<int8_t>(p[0]); break;
        case buffer_u16: { uint16_t x; std::memcpy(&x, p, 2); v = x; break; }
        case buffer_s16: { int16_t x; std::memcpy(&x, p, 2); v = x; break; }
        case buffer_u32: { uint32_t x; std::memcpy(&x, p, 4); v = x; break; }
        case buffer_s32: { int32_t x; std::memcpy(&x, p, 4); v = x; break; }
        case buffer_f32: { float x; std::memcpy(&x, p, 4); v = x; break; }
        case buffer_f64: std::memcpy(&v, p, 8); break;
        case buffer_u64: {
            int64_t x;
            std::memcpy(&x, p, 8);
            out->v64 = x;
            out->flags = 0;
            out->kind = KIND_INT64;
            return;
        }
        default: break;
    }
    RValue_SetNumber(out, v);
}

// ---- typed access ----

int32_t IBuffer::Write(int32_t type, const RValue* value) {
    AlignPosition();
    if (kind == buffer_wrap) WrapPosition();
    if (position >= size && kind != buffer_grow) return BUFFER_NO_ROOM;
    if (type < buffer_u8 || type > buffer_text || type == buffer_f16) return BUFFER_BAD_TYPE;
    uint8_t staging[8];
    const uint8_t* bytes = nullptr;
    int32_t n = 0;
    if (Stage(type, value, false, staging, &bytes, &n) != BUFFER_OK) return BUFFER_BAD_TYPE;
    const int64_t end = static_cast<int64_t>(position) + n;
    if (end > size) {
        if (kind == buffer_grow) {
            // Doubling from an empty buffer starts at one byte.
            int64_t grown = size > 0 ? size : 1;
            while (grown < end) grown *= 2;
            if (grown > INT32_MAX - 512) {
                if (end > INT32_MAX - 512) return BUFFER_NO_ROOM;
                grown = end;
            }
            Resize(static_cast<int32_t>(grown));
        } else if (kind != buffer_wrap) {
            return BUFFER_NO_ROOM;
        }
    }
    if (kind == buffer_wrap) {
        // Every byte up to the end was passed over when the item wrapped.
        if (end > size) RaiseUsed(size);
        position = PutWrapped(position, bytes, n);
        RaiseUsed(position);
    } else {
        std::memcpy(data + position, bytes, static_cast<size_t>(n));
        position = static_cast<int32_t>(end);
        RaiseUsed(position);
    }
    return BUFFER_OK;
}

int32_t IBuffer::Read(int32_t type, RValue* out) {
    RValue_SetNumber(out, 0.0);
    AlignPosition();
    if (kind == buffer_wrap) WrapPosition();
    if (position >= size) {
        RValue_SetNumber(out, BUFFER_READ_PAST_END);
        return BUFFER_BAD_TYPE;
    }
    if (type == buffer_string || type == buffer_text) {
        int32_t end = position;
        int32_t length = 0;
        if (position < usedSize) {
            const void* zero = std::memchr(data + position, 0, static_cast<size_t>(usedSize - position));
            end = zero != nullptr ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - data) : usedSize;
            length = end - position;
        }
        char* text = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length) + 1));
        if (length > 0) std::memcpy(text, data + position, static_cast<size_t>(length));
        text[length] = '\0';
        RValue_SetNewString(out, text);
        out->flags = 0;
        MEM_FREE(text);
        position = ClampInt32(static_cast<int64_t>(position) + length + 1);
        return BUFFER_OK;
    }
    if (type < buffer_u8 || type > buffer_text) return BUFFER_BAD_TYPE;
    const int32_t n = type == buffer_f16 ? 2 : Buffer_SizeOfType(type);
    if (static_cast<int64_t>(position) + n > size && kind != buffer_wrap) {
        RValue_SetNumber(out, BUFFER_READ_PAST_END);
        return BUFFER_BAD_TYPE;
    }
    uint8_t item[8];
    if (kind == buffer_wrap) {
        GetWrapped(position, item, n);
        // The position runs on past the end exactly as the bytes did.
        int64_t p = static_cast<int64_t>(position) + n;
        position = ClampInt32(p);
        WrapPosition();
    } else {
        std::memcpy(item, data + position, static_cast<size_t>(n));
        position += n;
    }
    if (type == buffer_f16) return BUFFER_BAD_TYPE;
    SetItemValue(type, item, out);
    return BUFFER_OK;
}

int32_t IBuffer::Seek(int32_t base, int32_t offset) {
    switch (base) {
        case buffer_seek_start:
            position = offset < 0 ? 0 : offset;
            phase = 0;
            break;
        case buffer_seek_end: {
            const int32_t back = offset < 0 ? 0 : std::min(offset, size);
            position = size - back;
            phase = 0;
            break;
        }
        case buffer_seek_relative: {
            int64_t p = static_cast<int64_t>(position) + offset;
            if (kind == buffer_wrap && size > 0) {
                const int64_t step = Buffer_Mod(size, alignment);
                if (p < 0) {
                    const int64_t turns = (-p + size - 1) / size;
                    p += turns * size;
                    phase = static_cast<int32_t>(Buffer_Mod(phase + turns * (alignment - step), alignment));
                } else if (p >= size) {
                    const int64_t turns = p / size;
                    p -= turns * size;
                    phase = static_cast<int32_t>(Buffer_Mod(phase + turns * step, alignment));
                }
            } else if (p < 0) {
                p = 0;
            }
            position = ClampInt32(p);
            break;
        }
        default:
            break;
    }
    return position;
}

void IBuffer::Peek(int32_t offset, int32_t type, RValue* out) {
    if (RValue_HoldsReference(out)) RValue_Free(out);
    out->kind = KIND_NUMBER;
    out->flags = 0;
    if (offset < 0) return;
    const bool numeric = (type >= buffer_u8 && type <= buffer_s32) || (type >= buffer_f32 && type <= buffer_bool);
    const int32_t n = numeric ? Buffer_SizeOfType(type) : 0;
    if (kind == buffer_wrap) {
        if (size <= 0) return;
        offset = static_cast<int32_t>(offset % size);
    } else if (static_cast<int64_t>(offset) > static_cast<int64_t>(size) - n) {
        return;
    }
    if (!numeric) {
        out->val = 0.0;
        return;
    }
    uint8_t item[8];
    GetWrapped(offset, item, n);
    SetItemValue(type, item, out);
}

void IBuffer::Poke(int32_t offset, int32_t type, const RValue* value) {
    if (offset < 0 || type < buffer_u8 || type > buffer_text) return;
    if (type == buffer_f16 || type == buffer_u64) return;
    uint8_t staging[8];
    const uint8_t* bytes = nullptr;
    int32_t n = 0;
    if (Stage(type, value, true, staging, &bytes, &n) != BUFFER_OK) return;
    if (kind == buffer_wrap) {
        if (size <= 0) return;
        offset = static_cast<int32_t>(offset % size);
        const int32_t keep = phase;
        PutWrapped(offset, bytes, n);
        phase = keep;
    } else {
        if (static_cast<int64_t>(offset) > static_cast<int64_t>(size) - n) return;
        std::memcpy(data + offset, bytes, static_cast<size_t>(n));
    }
    RaiseUsed(static_cast<int64_t>(offset) + n);
}

int32_t IBuffer::Resize(int32_t newSize) {
    if (newSize < 0) newSize = 0;
    const int32_t newAllocated = newSize + alignment;
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(newAllocated), kTag, __LINE__, true));
    uint8_t* newData = AlignedIn(block, alignment);
    const int32_t keep = std::min(size, newSize);
    if (keep > 0 && data != nullptr) std::memcpy(newData, data, static_cast<size_t>(keep));
    if (ownsData && rawBlock != nullptr) MEM_FREE(rawBlock);
    rawBlock = block;
    allocatedSize = newAllocated;
    data = newData;
    size = newSize;
    ownsData = true;
    if (position >= size) {
        position = 0;
        phase = 0;
    }
    usedSize = std::min(std::max(position, usedSize), size);
    return usedSize;
}

int64_t IBuffer::BytesLeft() const {
    if (kind == buffer_wrap) return size;
    return position >= size ? 0 : static_cast<int64_t>(size) - position;
}

// ---- unformatted bytes ----

int32_t IBuffer::WriteBytes(const void* source, int32_t elementSize, int32_t count) {
    const int64_t total = static_cast<int64_t>(elementSize) * count;
    if (source == nullptr || total < 1 || total > INT32_MAX) return 0;
    const auto* src = static_cast<const uint8_t*>(source);
    int32_t n = static_cast<int32_t>(total);
    if (kind == buffer_grow) {
        if (position < 0) position = 0;
        const int64_t end = static_cast<int64_t>(position) + n;
        if (end > INT32_MAX - 512) return 0;
        if (end > size) Resize(static_cast<int32_t>(end));
        std::memcpy(data + position, src, static_cast<size_t>(n));
        position = static_cast<int32_t>(end);
        RaiseUsed(end);
        return n;
    }
    if (size < 1) return 0;
    if (kind == buffer_wrap) {
        int32_t at = static_cast<int32_t>(Buffer_Mod(position, size));
        int32_t left = n;
        while (left > 0) {
            const int32_t piece = std::min(left, size - at);
            std::memcpy(data + at, src, static_cast<size_t>(piece));
            RaiseUsed(static_cast<int64_t>(at) + piece);
            src += piece;
            left -= piece;
            at = (at + piece) % size;
        }
        position = at;
        return n;
    }
    if (position < 0) position = 0;
    if (position >= size) return 0;
    n = std::min(n, size - position);
    std::memcpy(data + position, src, static_cast<size_t>(n));
    position += n;
    RaiseUsed(position);
    return n;
}

int32_t IBuffer::ReadBytes(void* destination, int32_t elementSize, int32_t count) {
    const int64_t total = static_cast<int64_t>(elementSize) * count;
    if (destination == nullptr || total < 1 || size < 1) return 0;
    auto* dst = static_cast<uint8_t*>(destination);
    if (kind == buffer_wrap) {
        if (total > INT32_MAX) return 0;
        int32_t at = static_cast<int32_t>(Buffer_Mod(position, size));
        int32_t left = static_cast<int32_t>(total);
        while (left > 0) {
            const int32_t piece = std::min(left, size - at);
            std::memcpy(dst, data + at, static_cast<size_t>(piece));
            dst += piece;
            left -= piece;
            at = (at + piece) % size;
        }
        position = at;
        return static_cast<int32_t>(total);
    }
    if (position < 0) position = 0;
    if (position >= size) return 0;
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(total, size - position));
    std::memcpy(dst, data + position, static_cast<size_t>(n));
    position += n;
    return n;
}

// ---- the fast buffer ----

int32_t Buffer_Fast::Write(int32_t type, const RValue* value) {
    if (type != buffer_u8) return BUFFER_FAST_TYPE;
    if (position < 0 || position >= size) return BUFFER_NO_ROOM;
    data[position++] = static_cast<uint8_t>(TKGetInt32(value, 0));
    return BUFFER_OK;
}

int32_t Buffer_Fast::Read(int32_t type, RValue* out) {
    RValue_SetNumber(out, 0.0);
    if (type != buffer_u8) return BUFFER_FAST_TYPE;
    if (position < 0 || position >= size) return BUFFER_NO_ROOM;
    out->val = data[position++];
    return BUFFER_OK;
}

void Buffer_Fast::Peek(int32_t offset, int32_t type, RValue* out) {
    if (RValue_HoldsReference(out)) RValue_Free(out);
    RValue_SetNumber(out, 0.0);
    if (type == buffer_u8 && offset >= 0 && offset < size) out->val = data[offset];
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, const RValue* value) {
    if (type == buffer_u8 && offset >= 0 && offset < size) data[offset] = static_cast<uint8_t>(TKGetInt32(value, 0));
}
