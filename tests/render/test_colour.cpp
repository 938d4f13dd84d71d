/*
 * Checks the colour conversions, the colour blend and the small matrix and vector helpers against
 * fixed values, with no device. The cases sit at rounding ties, range ends and singular input,
 * where a changed formula would show first.
 */
#include <gtest/gtest.h>

#include "runtime/render/colour.h"

namespace test_colour {

namespace {

TEST(ColourHelpers, AlphaBytes) {
    struct Case {
        float alpha;
        // Both scale by 255 and clamp to 0..255: 0.5 gives 127.5, so 127 truncated and 128
        // rounded.
        int truncated, rounded;
    } cases[] = {{0.5f, 127, 128}, {1.5f, 255, 255}, {-0.2f, 0, 0}, {0.0f, 0, 0}, {1.0f, 255, 255},
                 {0.999f, 254, 255}, {0.25f, 63, 64}};
    for (const Case& c : cases) {
        EXPECT_EQ(Alpha_ToByte(c.alpha), c.truncated) << c.alpha;
        EXPECT_EQ(Alpha_ToByteRounded(c.alpha), c.rounded) << c.alpha;
    }
}

TEST(ColourHelpers, Words) {
    struct Case {
        // Red is the low byte of a colour and the high colour byte of ARGB, so 0x123456 becomes
        // 0x563412. The input's own top byte is replaced by alpha.
        uint32_t colour;
        int alpha;
        uint32_t argb;
    } cases[] = {{0x0000FF, 255, 0xFFFF0000u}, {0x00FF00, 255, 0xFF00FF00u}, {0xFF0000, 255, 0xFF0000FFu},
                 {0x123456, 0x80, 0x80563412u}, {0xFF123456, 0, 0x00563412u}};
    for (const Case& c : cases) EXPECT_EQ(Colour_ToARGB(c.colour, c.alpha), c.argb) << std::hex << c.colour;
    EXPECT_EQ(Colour_ToARGBWithAlpha(0xFFFFFF, 0.5f), 0x7FFFFFFFu);
    EXPECT_EQ(Colour_WithAlpha(0xAB123456, 0x40), 0x40123456u);
    EXPECT_EQ(Colour_SwapRB(0x11223344u), 0x11443322u);
}

// Ties go to the even value: halfway from 0 to 3 is 1.5 and gives 2, but halfway from 0 to 1 is
// 0.5 and gives 0.
TEST(ColourHelpers, Merge) {
    struct Case {
        uint32_t a, b;
        float amount;
        uint32_t out;
    } cases[] = {{0x000000, 0xFFFFFF, 0.5f, 0x808080}, {0x102030, 0xFFFFFF, 0.0f, 0x102030},
                 {0x102030, 0xA0B0C0, 1.0f, 0xA0B0C0}, {0x000000, 0x030303, 0.5f, 0x020202},
                 {0x000000, 0x010101, 0.5f, 0x000000}, {0x0000FF, 0x00FF00, 0.5f, 0x008080}};
    for (const Case& c : cases) EXPECT_EQ(Colour_Merge(c.a, c.b, c.amount), c.out) << std::hex << c.a << " " << c.b;
}

TEST(ColourHelpers, MatrixInverse) {
    float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m[16];
    std::copy(id, id + 16, m);
    EXPECT_TRUE(Matrix_Inverse(m));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], id[i]);
    // A row of zeros makes the matrix singular: the call returns false and must leave its argument
    // untouched.
    float zeroRow[16] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3};
    float copy[16];
    std::copy(zeroRow, zeroRow + 16, copy);
    EXPECT_FALSE(Matrix_Inverse(copy));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(copy[i], zeroRow[i]);
    // Scale 2, 4, 1 with translation 10, -6, 3 inverts to translation -10/2, 6/4, -3/1.
    float t[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 10, -6, 3, 1};
    EXPECT_TRUE(Matrix_Inverse(t));
    EXPECT_FLOAT_EQ(t[0], 0.5f);
    EXPECT_FLOAT_EQ(t[5], 0.25f);
    EXPECT_FLOAT_EQ(t[12], -5.0f);
    EXPECT_FLOAT_EQ(t[13], 1.5f);
    EXPECT_FLOAT_EQ(t[14], -3.0f);
}

TEST(ColourHelpers, Normalise) {
    float v[3] = {3, 0, 4};
    Vec3_Normalise(v);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
}

}  // namespace

}  // namespace test_colour
