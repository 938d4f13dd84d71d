// The buffer code's helpers outside the IBuffer class (runtime/core/ibuffer.h).
#pragma once

#include <cstdint>

// Alignment as stored: the request masked with 511, raised to a power of two (1 to 512).
int32_t Buffer_Alignment(int32_t requested);

// The copy engine between two plain blocks, never growing (vertex buffers).
int32_t Buffer_CopyRegionWrapped(uint8_t* destination, int32_t destinationSize, const uint8_t* source,
                                 int32_t sourceSize, int32_t srcOffset, int32_t count, int32_t dstOffset,
                                 bool dstWraps, bool srcWraps);

// a modulo m, from 0 to m - 1 (a wrapping buffer's offsets).
inline int64_t Buffer_Mod(int64_t a, int64_t m) {
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}
