// Hashes no file can aim: keys drawn from the system's entropy once per
// process, before the first use. A keyed text hash (SipHash-1-3) for tables
// of texts a file may hold, and a random multiplier for the slots of tables
// whose hashes a file may choose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ProcessHashKeys {
    uint64_t text0, text1;  // the text hash's key
    uint64_t multiplier;    // odd
};

// The process's keys, drawn on the first call.
const ProcessHashKeys& HashKeys();

namespace sip {
constexpr uint64_t Rotate(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
struct State {
    uint64_t v0, v1, v2, v3;
    void Round() {
        v0 += v1;
        v1 = Rotate(v1, 13);
        v1 ^= v0;
        v0 = Rotate(v0, 32);
        v2 += v3;
        v3 = Rotate(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = Rotate(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = Rotate(v1, 17);
        v1 ^= v2;
        v2 = Rotate(v2, 32);
    }
};
}  // namespace sip

// SipHash with C rounds a word and D at the end, of the bytes under the key
// (words read little-endian).
template <int C, int D>
uint64_t SipHash(const void* bytes, size_t length, uint64_t key0, uint64_t key1) {
    sip::State s{key0 ^ 0x736f6d6570736575ull, key1 ^ 0x646f72616e646f6dull, key0 ^ 0x6c7967656e657261ull,
                 key1 ^ 0x7465646279746573ull};
    const auto* p = static_cast<const unsigned char*>(bytes);
    auto absorb = [&s](uint64_t m) {
        s.v3 ^= m;
        for (int r = 0; r < C; ++r) s.Round();
        s.v0 ^= m;
    };
    const size_t whole = length & ~size_t{7};
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m = 0;
        for (int k = 7; k >= 0; --k) m = (m << 8) | p[i + static_cast<size_t>(k)];
        absorb(m);
    }
    uint64_t last = static_cast<uint64_t>(length & 0xFF) << 56;
    for (size_t i = whole; i < length; ++i) last |= static_cast<uint64_t>(p[i]) << (8 * (i - whole));
    absorb(last);
    s.v2 ^= 0xFF;
    for (int r = 0; r < D; ++r) s.Round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

// SipHash-1-3 of the text under the process's key.
inline uint64_t KeyedTextHash(std::string_view text) {
    const ProcessHashKeys& keys = HashKeys();
    return SipHash<1, 3>(text.data(), text.size(), keys.text0, keys.text1);
}

// For unordered containers of texts (transparent over string views).
struct KeyedTextHasher {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return static_cast<size_t>(KeyedTextHash(text)); }
};
