// Little-endian byte buffer with patchable words, used by every chunk writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace archive {

// Thrown for content the builder cannot write (bad manifest values, sizes past
// the format's limits, a missing chunk writer for a reference).
class BuildError : public std::runtime_error {
public:
    explicit BuildError(const std::string& what) : std::runtime_error(what) {}
};

class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    uint32_t Pos() const {
        if (bytes.size() > 0xFFFFFFFFu) throw BuildError("archive larger than 4 GiB");
        return static_cast<uint32_t>(bytes.size());
    }
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Bytes(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    // Pads with zeros to a multiple of the alignment (relative to the buffer start).
    void Align(uint32_t alignment) {
        while (bytes.size() % alignment != 0) U8(0);
    }
    void PatchU32(uint32_t pos, uint32_t v) {
        if (static_cast<size_t>(pos) + 4 > bytes.size()) throw BuildError("patch outside the archive");
        for (int i = 0; i < 4; ++i) bytes[pos + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void PatchU16(uint32_t pos, uint16_t v) {
        if (static_cast<size_t>(pos) + 2 > bytes.size()) throw BuildError("patch outside the archive");
        bytes[pos] = static_cast<uint8_t>(v);
        bytes[pos + 1] = static_cast<uint8_t>(v >> 8);
    }
};

}  // namespace archive
