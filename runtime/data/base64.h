// The Base64 codec (RFC 4648 alphabet, "=" padding, no line breaks).
#pragma once

#include <cstdint>

// Room Base64Encode needs for length bytes: 4 per started group of 3, and the zero byte.
inline int64_t Base64_EncodedRoom(int64_t length) { return 4 * ((length + 2) / 3) + 1; }

// Writes the text of length bytes and a zero byte into out.
void Base64Encode(const uint8_t* source, int32_t length, char* out);
// Decodes text up to the first "=" or character outside the alphabet into out,
// writing at most capacity - 1 bytes; with terminate, a zero byte after them
// while there is room short of the last byte. Answers the bytes decoded.
int32_t Base64Decode(const char* text, int32_t capacity, uint8_t* out, bool terminate);
