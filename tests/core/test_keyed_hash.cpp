// SipHash as its authors' reference vectors give it (2-4 rounds, key bytes
// 0..15, messages of bytes 0..n-1): the rounds and the tail that the keyed
// text hash (1-3 rounds) shares.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/core/keyed_hash.h"

namespace test_keyed_hash {

namespace {

TEST(KeyedHash, SipHashGivesTheReferenceVectors) {
    constexpr uint64_t k0 = 0x0706050403020100ull, k1 = 0x0F0E0D0C0B0A0908ull;
    std::vector<uint8_t> bytes;
    for (uint8_t i = 0; i < 16; ++i) bytes.push_back(i);
    EXPECT_EQ((SipHash<2, 4>(bytes.data(), 0, k0, k1)), 0x726fdb47dd0e0e31ull);
    EXPECT_EQ((SipHash<2, 4>(bytes.data(), 8, k0, k1)), 0x93f5f5799a932462ull);
    EXPECT_EQ((SipHash<2, 4>(bytes.data(), 15, k0, k1)), 0xa129ca6149be45e5ull);
}

}  // namespace

}  // namespace test_keyed_hash
