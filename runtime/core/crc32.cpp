/*
 * Computes CRC-32 one byte at a time from a table built at compile time. CRC32_Update takes a
 * running value, so data in pieces gives the same result as one buffer when each result is passed
 * to the next call, starting from 0xFFFFFFFF.
 */
#include "runtime/core/crc32.h"

#include <array>

namespace {

// Built by the compiler: no thread ever writes it.
constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Each step shifts one bit out and folds in the polynomial if that bit was 1. For i = 128,
        // seven shifts leave 1 and the eighth gives 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> Table = MakeTable();

static_assert(Table[1] == 0x77073096u && Table[255] == 0x2D02EF8Du, "the reflected 0xEDB88320 table");

}  // namespace

uint32_t CRC32_Update(const void* bytes, int length, uint32_t crc) {
    if (length < 1) return crc;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (int i = 0; i < length; ++i) crc = (crc >> 8) ^ Table[(crc ^ p[i]) & 0xFF];
    return crc;
}

uint32_t CRC32_Buffer(const void* bytes, int length) { return CRC32_Update(bytes, length, 0xFFFFFFFFu); }

uint32_t CRC32_String(const char* text) {
    uint32_t crc = 0xFFFFFFFFu;
    if (text == nullptr) return crc;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        crc = (crc >> 8) ^ Table[(crc ^ *p) & 0xFF];
    return crc;
}
