// UTF-8 codec of the runtime: characters are 16-bit code points of one to three bytes.
#pragma once

#include <cstdint>

// Decodes the character at p. The lead byte alone decides the length; a
// sequence cut short by the terminating NUL stops at the NUL.
int UTF8_Decode(const char* p);
// Decodes the character at *p and moves *p past it. The terminating NUL
// decodes to 0 and is passed over like any other byte.
int UTF8_DecodeAndAdvance(const char** p);
// Writes the low 16 bits of the code point as one to three bytes and moves *p past them.
void UTF8_EncodeAndAdvance(char** p, int codePoint);
// 1 below 0x80, 2 below 0x800, else 3 (of the low 16 bits).
int UTF8_EncodedSize(int codePoint);
// Number of characters before the terminating NUL (0 for NULL or empty).
int UTF8_Length(const char* text);
