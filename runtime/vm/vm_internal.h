// Typed reads and writes of stack entries shared by the handlers.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/core/rvalue.h"

namespace vm {

inline int32_t ReadI32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void WriteI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
inline int64_t ReadI64(const uint8_t* p) {
    int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void WriteI64(uint8_t* p, int64_t v) { std::memcpy(p, &v, 8); }
inline double ReadF64(const uint8_t* p) {
    double v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void WriteF64(uint8_t* p, double v) { std::memcpy(p, &v, 8); }
inline float ReadF32(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void WriteF32(uint8_t* p, float v) { std::memcpy(p, &v, 4); }
// A string entry is 4 bytes on the stack; on this 64-bit build it holds a
// handle (0 for NULL) into the machine's table of string references.
// WriteString stores a new handle, TakeString reads and frees it, PeekString
// only reads it.
void WriteString(uint8_t* p, RefString* s);
RefString* TakeString(const uint8_t* p);
RefString* PeekString(const uint8_t* p);
// Bytes of a stack entry of a type (0 for types without one).
int EntrySize(int type);
inline RValue* AsValue(uint8_t* p) { return reinterpret_cast<RValue*>(p); }

}  // namespace vm
