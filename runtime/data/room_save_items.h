// Typed items of a saved game (s32, u32, f32, f64 and zero-ended texts)
// written and read through a buffer, and the checks that keep a damaged save
// from being applied.
#pragma once

#include <cstdint>

#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"

class SaveWriter {
public:
    explicit SaveWriter(IBuffer* b) : buffer(b) {}
    void S32(int32_t v) { Put(buffer_s32, static_cast<double>(v)); }
    void Flag(bool v) { S32(v ? 1 : 0); }
    void U32(uint32_t v) { Put(buffer_u32, static_cast<double>(v)); }
    void F32(float v) { Put(buffer_f32, static_cast<double>(v)); }
    void F64(double v) { Put(buffer_f64, v); }
    void Text(const char* text) { buffer->WriteString(text); }

private:
    void Put(int32_t type, double d) {
        RValue_SetNumber(&buffer->scratch, d);
        buffer->Write(type, &buffer->scratch);
        RValue_SetUndefined(&buffer->scratch);
    }
    IBuffer* buffer;
};

// Reads items; the first failure sticks and every later read gives 0.
class SaveReader {
public:
    explicit SaveReader(IBuffer* b) : buffer(b) {}
    int32_t S32() { return ToI32(Take(buffer_s32)); }
    bool Flag() { return S32() != 0; }
    uint32_t U32() {
        const double d = Take(buffer_u32);
        return d >= 0.0 && d <= 4294967295.0 ? static_cast<uint32_t>(d) : 0u;
    }
    float F32() { return static_cast<float>(Take(buffer_f32)); }
    double F64() { return Take(buffer_f64); }
    // A new memory-manager copy of the text; NULL (and the failure) when the
    // item cannot be read.
    char* Text() {
        if (!ok) return nullptr;
        char* text = buffer->ReadString();
        if (text == nullptr) ok = false;
        return text;
    }
    // Reads a text item and drops it.
    void SkipText() { MEM_FREE(Text()); }
    // A count of items of at least minBytes each that must fit in what is
    // left; a negative count or one that cannot fit is a failure.
    int32_t Count(int64_t minBytes) {
        const int32_t n = S32();
        if (!ok) return 0;
        if (n < 0 || (minBytes > 0 && n > buffer->BytesLeft() / minBytes)) {
            ok = false;
            return 0;
        }
        return n;
    }
    // At least bytes are left.
    bool Has(int64_t bytes) {
        if (ok && buffer->BytesLeft() < bytes) ok = false;
        return ok;
    }
    bool ok = true;

private:
    static int32_t ToI32(double d) {
        if (!(d == d)) return 0;
        if (d >= 2147483647.0) return INT32_MAX;
        if (d <= -2147483648.0) return INT32_MIN;
        return static_cast<int32_t>(d);
    }
    double Take(int32_t type) {
        if (!ok) return 0.0;
        RValue& v = buffer->scratch;
        RValue_SetUndefined(&v);
        double d = 0.0;
        if (buffer->Read(type, &v) != BUFFER_OK || v.Kind() != KIND_NUMBER) ok = false;
        else d = v.val;
        RValue_Free(&v);
        RValue_SetUndefined(&v);
        return d;
    }
    IBuffer* buffer;
};

// The buffer's position (a relative seek by 0).
inline int32_t Save_Position(IBuffer* buffer) { return buffer->Seek(buffer_seek_relative, 0); }

