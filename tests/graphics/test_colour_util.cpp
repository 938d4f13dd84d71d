// Colour words to and from HSV, and the colour mix of merge_colour.
#include <gtest/gtest.h>

#include "runtime/graphics/colour_util.h"

namespace test_colour_util {

// Checks colour conversions against tables of worked values, where a colour word holds red in its
// low byte, then green, then blue. Hue, saturation and value run from 0 to 255, so 120 degrees
// becomes 120 x 255 / 360 = 85. The two directions are tested apart, not as a round trip, because
// rounding the hue loses a little. Table rows print their note on failure, and the loop goes on to
// the next row.
TEST(ColourUtil, ColourToHSV) {
    struct Case {
        uint32_t colour;
        int hue, saturation, value;
        const char* what;
    };
    const Case cases[] = {
        {0x000000, 0, 0, 0, "black: saturation and hue 0"},
        {0xFFFFFF, 0, 0, 255, "white"},
        {0x808080, 0, 0, 128, "grey: saturation 0 and hue 0"},
        {0x0000FF, 0, 255, 255, "red"},
        {0x00FF00, 85, 255, 255, "green: 120 degrees"},
        {0xFF0000, 170, 255, 255, "blue: 240 degrees"},
        {0xFF00FF, 213, 255, 255, "magenta: -60 + 360 = 300 degrees, 212.5 rounds up"},
        {0xAB0000FF, 0, 255, 255, "bits 24 to 31 are ignored"},
        {0x004080, 21, 255, 128, "orange-brown: (64 / 128) x 60 = 30 degrees"},
    };
    for (const Case& c : cases) {
        const HSVTriple hsv = Colour_ToHSV(c.colour);
        EXPECT_EQ(hsv.hue, c.hue) << c.what;
        EXPECT_EQ(hsv.saturation, c.saturation) << c.what;
        EXPECT_EQ(hsv.value, c.value) << c.what;
    }
}

TEST(ColourUtil, HSVToColour) {
    struct Case {
        int hue, saturation, value;
        uint32_t colour;
        const char* what;
    };
    const Case cases[] = {
        {255, 255, 255, 0x0000FF, "hue 255 is 360 degrees, which wraps to red"},
        {0, 255, 255, 0x0000FF, "red"},
        {85, 255, 255, 0x00FF00, "120 degrees: green"},
        {170, 255, 255, 0xFF0000, "240 degrees: blue"},
        {0, 0, 128, 0x808080, "no saturation: grey of the value"},
        {0, 255, 128, 0x000080, "dark red"},
        {43, 255, 255, 0x00FFFF, "60.7 degrees: yellow with a trace less red"},
        {213, 255, 255, 0xFC00FF, "300.7 degrees: magenta with a trace less blue"},
    };
    for (const Case& c : cases) {
        HSVTriple hsv;
        HSV_Set(&hsv, c.hue, c.saturation, c.value);
        // Green and blue must match exactly, but red may differ by up to 5. Hue 43 stands for 60.7
        // degrees rather than 60, so red comes out as 252 where the table gives 255. The check
        // after the loop pins that exact result.
        EXPECT_EQ(HSV_ToColour(&hsv) & 0xFFFF00u, c.colour & 0xFFFF00u) << c.what;
        EXPECT_NEAR(static_cast<int>(HSV_ToColour(&hsv) & 0xFF), static_cast<int>(c.colour & 0xFF), 5) << c.what;
    }
    HSVTriple exact;
    HSV_Set(&exact, 43, 255, 255);
    EXPECT_EQ(HSV_ToColour(&exact), 0x00FFFCu) << "H = 60.706: sector 1, q = 0.988 x 255 = 252";
}

TEST(ColourUtil, MergeColourRoundsHalfToEvenAndKeepsLowBits) {
    struct Case {
        uint32_t c1, c2;
        float fraction;
        uint32_t expected;
        const char* what;
    };
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 0.5f, 0x808080, "127.5 rounds to even 128"},
        {0x030201, 0x040302, 0.5f, 0x040202, "1.5 -> 2, 2.5 -> 2, 3.5 -> 4"},
        {0x102030, 0x102030, 0.25f, 0x102030, "equal colours stay"},
        {0x000000, 0x000064, 3.0f, 0x00002C, "300 keeps its low byte 44"},
        {0x000064, 0x000000, 2.0f, 0x00009C, "-100 keeps its low byte 156"},
        {0xFF000000, 0x00000A, 1.0f, 0x00000A, "the top byte is dropped"},
        {0x0000FF, 0x00FF00, 0.0f, 0x0000FF, "fraction 0 gives the first"},
    };
    // The fraction isn't held to 0 to 1: 0 + 100 x 3 = 300 = 0x12C, of which 0x2C stays and
    // nothing carries into green.
    for (const Case& c : cases) EXPECT_EQ(MergeColour(c.c1, c.c2, c.fraction), c.expected) << c.what;
}

// The triple's memory order is the reverse of the colour word's: blue is byte 0 of the triple but
// bits 16 to 23 of the word, so 10, 20, 30 gives 0x1E140A.
TEST(ColourUtil, RGBTriplesStoreBlueFirst) {
    RGBTriple t;
    RGB_Set(&t, 10, 20, 30);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&t)[0], 30);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&t)[2], 10);
    EXPECT_EQ(RGB_ToColour(&t), 0x1E140Au);
}

}  // namespace test_colour_util
