// Keys a file can forge against the store's maps: texts whose CRC-32 (as a
// map hashes a string key: reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, no final inversion) is chosen, made of letters a JSON text
// carries as they are. The CRC is affine in the bits of the last letters,
// so a fixed linear system picks them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace forged {

// The byte table of the reflected polynomial 0xEDB88320.
inline const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// The CRC state after `length` more bytes, without the final inversion.
inline uint32_t CrcUpdate(uint32_t state, const void* bytes, size_t length) {
    const std::array<uint32_t, 256>& table = CrcTable();
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i) state = table[(state ^ p[i]) & 0xFF] ^ (state >> 8);
    return state;
}

class Crc {
public:
    Crc() {
        // Flipping bit j of the tail changes the CRC by a column that does
        // not depend on what comes before: reduce the columns once.
        const std::string zero(kTail, '@');
        const uint32_t base = Of(zero);
        for (int j = 0; j < 4 * kTail; ++j) {
            std::string t = zero;
            t[static_cast<size_t>(j / 4)] = static_cast<char>('@' | (1 << (j % 4)));
            uint32_t v = Of(t) ^ base;
            uint64_t comb = uint64_t{1} << j;
            for (int b = 31; b >= 0 && v != 0; --b) {
                if ((v >> b & 1) == 0) continue;
                if (pivot_[b] == 0) {
                    pivot_[b] = v;
                    combo_[b] = comb;
                    v = 0;
                } else {
                    v ^= pivot_[b];
                    comb ^= combo_[b];
                }
            }
        }
        for (uint32_t p : pivot_)
            if (p == 0) std::abort();  // the tail reaches every CRC
    }

    uint32_t Of(std::string_view text) const { return CrcUpdate(0xFFFFFFFFu, text.data(), text.size()); }

    // The prefix and a tail of letters from '@' to 'O' whose CRC is the target.
    std::string Key(const std::string& prefix, uint32_t target) const {
        std::string text = prefix + std::string(kTail, '@');
        uint32_t d = Of(text) ^ target;
        uint64_t x = 0;
        for (int b = 31; b >= 0; --b)
            if ((d >> b & 1) != 0) {
                d ^= pivot_[b];
                x ^= combo_[b];
            }
        for (int j = 0; j < 4 * kTail; ++j)
            if ((x >> j & 1) != 0) text[prefix.size() + static_cast<size_t>(j / 4)] ^= static_cast<char>(1 << (j % 4));
        if (Of(text) != target) std::abort();
        return text;
    }

private:
    static constexpr int kTail = 12;
    std::array<uint32_t, 32> pivot_{};  // the reduced column whose top bit is b
    std::array<uint64_t, 32> combo_{};  // the tail bits that make it
};

inline const Crc& TheCrc() {
    static const Crc crc;
    return crc;
}

// n distinct hashes whose Fibonacci slots (the top bits of the hash times
// 0x9E3779B97F4A7C15) fall in the first 256th of a table of any size: the
// keys of these hashes form one probe run there.
inline std::vector<uint32_t> FirstSlotHashes(size_t n) {
    std::vector<uint32_t> out;
    uint64_t product = 0;
    for (uint64_t h = 0; out.size() < n && h <= 0xFFFFFFFFu; ++h, product += 0x9E3779B97F4A7C15ull)
        if ((product >> 56) == 0) out.push_back(static_cast<uint32_t>(h));
    return out;
}

}  // namespace forged
