// CRC-32 (reflected polynomial 0xEDB88320) without the final inversion.
#pragma once

#include <cstdint>

// Continues a CRC over the bytes; a length below 1 returns crc unchanged.
uint32_t CRC32_Update(const void* bytes, int length, uint32_t crc);
uint32_t CRC32_Buffer(const void* bytes, int length);
// Over the bytes up to the NUL, starting at 0xFFFFFFFF (NULL or empty: 0xFFFFFFFF).
uint32_t CRC32_String(const char* text);
