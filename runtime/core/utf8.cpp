/*
 * Reads and writes characters of one to three bytes in NUL-terminated text. Both decoding
 * functions share one routine, which sizes the character from its lead byte, shortens it at a NUL
 * and then joins the payload bits. Bytes after the lead are not tested for being continuation
 * bytes.
 */
#include "runtime/core/utf8.h"

namespace {

// Number of bytes the lead byte announces, without reading past a NUL
// that cuts the sequence short.
int SequenceLength(const unsigned char* s) {
    unsigned char b0 = s[0];
    if (b0 < 0x80) return 1;
    // Bit 0x20 tells the two lengths apart: 0xC3 has it clear and 0xE2 has it set.
    int want = (b0 & 0x20) ? 3 : 2;
    if (s[1] == 0) return 1;
    if (want == 3 && s[2] == 0) return 2;
    return want;
}

int DecodeAt(const unsigned char* s, int* length) {
    int n = SequenceLength(s);
    *length = n;
    unsigned char b0 = s[0];
    if (b0 < 0x80) return b0;
    unsigned b1 = n > 1 ? s[1] : 0;
    if (!(b0 & 0x20)) return ((b0 & 0x1F) << 6) | (b1 & 0x3F);
    unsigned b2 = n > 2 ? s[2] : 0;
    // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. A byte lost to the NUL counts as 0.
    return ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
}

}  // namespace

int UTF8_Decode(const char* p) {
    int n;
    return DecodeAt(reinterpret_cast<const unsigned char*>(p), &n);
}

int UTF8_DecodeAndAdvance(const char** p) {
    int n;
    int c = DecodeAt(reinterpret_cast<const unsigned char*>(*p), &n);
    *p += n;
    return c;
}

// No NUL is written, and the caller must have up to three bytes free. 0x1F600 is cut to 0xF600.
void UTF8_EncodeAndAdvance(char** p, int codePoint) {
    unsigned c = static_cast<unsigned>(codePoint) & 0xFFFF;
    unsigned char* s = reinterpret_cast<unsigned char*>(*p);
    if (c < 0x80) {
        s[0] = static_cast<unsigned char>(c);
        *p += 1;
    } else if (c < 0x800) {
        s[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        s[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        *p += 2;
    } else {
        s[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        s[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        s[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        *p += 3;
    }
}

// Must use the same limits as UTF8_EncodeAndAdvance.
int UTF8_EncodedSize(int codePoint) {
    unsigned c = static_cast<unsigned>(codePoint) & 0xFFFF;
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    return 3;
}

int UTF8_Length(const char* text) {
    if (text == nullptr) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    int count = 0;
    while (*s != 0) {
        unsigned char b0 = *s;
        int want = b0 < 0x80 ? 1 : ((b0 & 0x20) ? 3 : 2);
        // a NUL inside a multi-byte character ends the text
        int i = 1;
        while (i < want && s[i] != 0) ++i;
        // A cut-off last character is not counted, though UTF8_DecodeAndAdvance still returns one
        // for it.
        if (i < want) break;
        s += want;
        ++count;
    }
    return count;
}
