// A grow buffer (alignment 1) for tests of the code that writes and reads
// typed items, with its written bytes as a vector.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/ibuffer.h"

class GrowBuffer : public Buffer_Standard {
public:
    GrowBuffer() = default;
    // Holds exactly the bytes, position 0.
    explicit GrowBuffer(const std::vector<uint8_t>& initial) {
        if (!initial.empty()) WriteBytes(initial.data(), 1, static_cast<int32_t>(initial.size()));
        Seek(buffer_seek_start, 0);
    }
    // The bytes written so far (up to the used size).
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(data, data + usedSize); }
};
