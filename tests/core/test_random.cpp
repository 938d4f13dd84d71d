// The WELL512a generator: seeding, exact sequences, the old-version mask and the ranged forms.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "runtime/core/random.h"

namespace test_random {

namespace {

// Restores the generator's seed and mask after each test.
class Random : public ::testing::Test {
protected:
    // RandomSeed is global, so its value is kept before a test reseeds the generator.
    void SetUp() override { saved = RandomSeed; }
    void TearDown() override {
        Random_SetOldVersion(false);
        // Setting the seed restarts the sequence from its first output; the position reached
        // before the test is not brought back.
        Random_SetSeed(saved);
    }
    // Reseeds before drawing, so two calls with the same seed and count can be compared directly.
    static std::vector<uint32_t> Outputs(uint32_t seed, int n) {
        Random_SetSeed(seed);
        std::vector<uint32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(Random_Next());
        return out;
    }
    uint32_t saved = 0;
};

struct SequenceCase {
    uint32_t seed;
    std::vector<uint32_t> outputs;
};

TEST_F(Random, SeedGivesTheExactSequence) {
    // Seed 12345 fills words above 0x7FFF0000: the fill shifts arithmetically.
    const SequenceCase cases[] = {
        {0u, {0xcdc05dcfu, 0xf6780aefu, 0x41457df1u, 0xa5bc7f31u, 0xe07406e7u, 0x89d19ea2u}},
        {12345u, {0x6645f496u, 0x2034eb28u, 0x82082b01u, 0x7a69ecf3u, 0x6ce1a31eu, 0x0ab9b14fu}},
        {0xFFFFFFFFu, {0x9720e69du, 0x97b8085du, 0xeda9cde8u, 0xcb5884dbu, 0x08a972efu, 0x06a0185cu}},
    };
    for (const SequenceCase& c : cases) {
        EXPECT_EQ(Outputs(c.seed, 6), c.outputs) << "seed " << c.seed;
        // Drawing outputs leaves RandomSeed at the seed that was given; it does not follow the
        // generator's state.
        EXPECT_EQ(RandomSeed, c.seed);
    }
    // Reseeding starts the sequence again from the first output.
    EXPECT_EQ(Outputs(12345u, 3), Outputs(12345u, 3));
}

TEST_F(Random, OldVersionMaskNeverChangesTheSequence) {
    // The two masks differ only in bit 2, which (a << 5) never has.
    const std::vector<uint32_t> current = Outputs(777u, 2000);
    // The mask must be switched before the second run, which reseeds with 777 and so differs in
    // the mask alone.
    Random_SetOldVersion(true);
    EXPECT_EQ(Outputs(777u, 2000), current);
}

TEST_F(Random, RealIsBelowItsLimit) {
    Random_SetSeed(0);
    // This is the first output for seed 0 divided by 2^32: 0xcdc05dcf / 2^32 = 0.80371... The
    // largest output therefore stays below the limit.
    EXPECT_DOUBLE_EQ(Random_Real(1.0), 0.8037165289279073);
    Random_SetSeed(0);
    EXPECT_DOUBLE_EQ(Random_Real(10.0), 8.037165289279073);
    Random_SetSeed(99);
    for (int i = 0; i < 5000; ++i) {
        const double r = Random_Real(1.0);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST_F(Random, IntUsesTheMagnitudeAndNeverTraps) {
    Random_SetSeed(12345);
    const uint32_t expected[] = {1, 3, 4, 0, 1};  // outputs modulo 7
    for (uint32_t e : expected) EXPECT_EQ(Random_Int(7), e);
    Random_SetSeed(5);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(Random_Int(1), 0u);
        ASSERT_LE(Random_Int(-3), 2u);
        ASSERT_EQ(Random_Int(0), 0u);
        // INT_MIN has no positive int counterpart. The call just has to return, so its result is
        // not checked.
        Random_Int(INT_MIN);
    }
}

TEST_F(Random, Int64TakesTwoOutputsAndKeepsTheSign) {
    Random_SetSeed(0);
    EXPECT_EQ(Random_Int64(-4), -3);
    Random_SetSeed(0);
    // Seed 0 gives 0xcdc05dcf and then 0xf6780aef. With the second as the high word, the first as
    // the low word and the top bit cleared, the remainder by 1000 is 879. For -4 the remainder is
    // 3, returned as -3.
    EXPECT_EQ(Random_Int64(1000), 879);
    Random_SetSeed(0);
    EXPECT_EQ(Random_Int64(0), 0);
    EXPECT_GE(Random_Int64(INT64_MIN), INT64_MIN + 1);
    EXPECT_GE(Random_Int64(INT64_MAX), 0);
}

TEST_F(Random, RandomizeSeedsFromTheClock) {
    const uint32_t seed = Random_Randomize();
    EXPECT_EQ(RandomSeed, seed);
    // Drawn before the reseed below, so equal outputs show that the returned seed is enough to
    // replay the run.
    const uint32_t first = Random_Next();
    Random_SetSeed(seed);
    EXPECT_EQ(Random_Next(), first);
}

}  // namespace

}  // namespace test_random
