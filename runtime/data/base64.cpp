#include "runtime/data/base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Index(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void Base64Encode(const uint8_t* source, int32_t length, char* out) {
    int32_t i = 0;
    for (; i + 2 < length; i += 3) {
        const uint32_t n = (uint32_t{source[i]} << 16) | (uint32_t{source[i + 1]} << 8) | source[i + 2];
        *out++ = kAlphabet[(n >> 18) & 63];
        *out++ = kAlphabet[(n >> 12) & 63];
        *out++ = kAlphabet[(n >> 6) & 63];
        *out++ = kAlphabet[n & 63];
    }
    const int32_t left = length - i;
    if (left > 0) {
        uint32_t n = uint32_t{source[i]} << 16;
        if (left == 2) n |= uint32_t{source[i + 1]} << 8;
        *out++ = kAlphabet[(n >> 18) & 63];
        *out++ = kAlphabet[(n >> 12) & 63];
        *out++ = left == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
}

int32_t Base64Decode(const char* text, int32_t capacity, uint8_t* out, bool terminate) {
    if (text == nullptr || out == nullptr || capacity < 1) return 0;
    const uint8_t* begin = out;
    const uint8_t* end = out + capacity - 1;
    int group[4];
    int gathered = 0;
    auto put = [&](int value) {
        if (out < end) *out++ = static_cast<uint8_t>(value);
    };
    for (; *text != '\0'; ++text) {
        const int index = Index(*text);
        if (index < 0) break;  // "=" and everything outside the alphabet stop
        group[gathered++] = index;
        if (gathered == 4) {
            put(group[0] * 4 + group[1] / 16);
            put((group[1] & 15) * 16 + group[2] / 4);
            put((group[2] & 3) * 64 + group[3]);
            gathered = 0;
        }
    }
    if (gathered >= 2) {
        if (gathered == 2) group[2] = 64;
        put(group[0] * 4 + group[1] / 16);
        if (gathered == 3) put((group[1] & 15) * 16 + group[2] / 4);
    }
    if (terminate && out < end) *out = 0;
    return static_cast<int32_t>(out - begin);
}
