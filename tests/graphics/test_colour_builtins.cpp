// Making and taking apart colours, and the draw-state members that need no device.
#include "text_test_support.h"

namespace test_colour_builtins {

using ColourTest = TextTest;

// Red is the low byte, then green, then blue: 255 + 128 x 256 = 33023. Making a colour does not
// clamp its parts, so a red of 300 stays 300, which reads back as red 44 and green 1 (300 = 256 +
// 44). For -1 the red is -1 and the green 0, as with signed remainder and division that round
// towards zero.
TEST_F(ColourTest, MakeAndTakeApart) {
    // Hue, saturation and value all run to 255, so a third of a turn is 85 (green) and two thirds
    // 170 (blue). With saturation 0 the hue has no effect, and greys and black answer 0 where a
    // part is undefined. Merging works on each byte by itself: a quarter of the way from 0 to 255
    // is 63.75, rounded to 0x40. Beyond the end, 2 x 200 = 400 keeps its low 8 bits, 144.
    const struct {
        const char* name;
        std::vector<double> args;
        double expected;
    } cases[] = {
        {"make_colour_rgb", {255, 128, 0}, 33023},
        {"make_color_rgb", {300, 0, 0}, 300},
        {"make_colour", {0, 0, 255}, 0xFF0000},
        {"make_color", {1, 2, 3}, 0x030201},
        {"colour_get_red", {300}, 44},
        {"colour_get_green", {300}, 1},
        {"color_get_red", {33023}, 255},
        {"color_get_green", {33023}, 128},
        {"colour_get_blue", {0xFF0000}, 255},
        {"colour_get_red", {-1}, -1},
        {"colour_get_green", {-1}, 0},
        {"make_colour_hsv", {256, 0, 255}, 0xFFFFFF},
        {"make_colour_hsv", {0, 0, 255}, 0xFFFFFF},
        {"make_color_hsv", {255, 255, 255}, 0x0000FF},   // hue 255 is a full turn: red
        {"make_colour_hsv", {85, 255, 255}, 0x00FF00},
        {"make_colour_hsv", {170, 255, 255}, 0xFF0000},
        {"make_colour_hsv", {0, 255, 128}, 0x000080},
        {"colour_get_hue", {0x00FF00}, 85},
        {"color_get_hue", {0xFF0000}, 170},
        {"colour_get_hue", {0x808080}, 0},
        {"colour_get_saturation", {0x808080}, 0},
        {"color_get_saturation", {0x0000FF}, 255},
        {"colour_get_value", {0x808080}, 128},
        {"color_get_value", {0}, 0},
        {"colour_get_saturation", {0}, 0},
        {"merge_colour", {0, 255, 0.5}, 128},             // 127.5: halves to even
        {"merge_color", {0xFF, 0xFF00, 0.5}, 0x8080},
        {"merge_colour", {0x000000, 0xFFFFFF, 0.25}, 0x404040},
        {"merge_colour", {0, 200, 2.0}, 400 & 255},       // extrapolates, low 8 bits kept
        {"merge_colour", {0x112233, 0x445566, 0}, 0x112233},
    };
    for (const auto& c : cases) {
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(Num(a));
        EXPECT_EQ(NumberOf(Call(c.name, args)), c.expected) << c.name << " " << c.args[0];
    }
    // The typed form is called directly, without RValues, and must agree with the script call in
    // the first row.
    EXPECT_EQ(make_colour_rgb_typed(255, 128, 0), 33023);
}

TEST_F(ColourTest, DrawColourAlphaAndVectorSettings) {
    Call("draw_set_colour", {Num(0x123456)});
    // Alpha is changed between setting and reading the colour, which shows that the two settings
    // do not disturb each other.
    Call("draw_set_alpha", {Num(0.3)});
    EXPECT_EQ(NumberOf(Call("draw_get_colour", {})), 0x123456);
    EXPECT_EQ(NumberOf(Call("draw_get_color", {})), 0x123456);
    // An alpha above 1 is held at 1 when it is read back.
    Call("draw_set_alpha", {Num(2)});
    EXPECT_EQ(NumberOf(Call("draw_get_alpha", {})), 1.0);
    // Set with one spelling and read with the other: both names work on the same state.
    Call("draw_set_color", {Num(0xFF)});
    EXPECT_EQ(NumberOf(Call("draw_get_colour", {})), 0xFF);

    // Levels are limited to the range 0 to 1, and a value inside it comes back unchanged.
    const struct {
        double in, out;
    } levels[] = {{-3, 0}, {7, 1}, {0.25, 0.25}};
    for (const auto& l : levels) {
        Call("draw_set_swf_aa_level", {Num(l.in)});
        EXPECT_EQ(NumberOf(Call("draw_get_swf_aa_level", {})), l.out);
    }
    Call("draw_enable_swf_aa", {Num(1)});
    EXPECT_TRUE(VectorAntiAliasEnabled);
    // The switch reads its argument as true or false, and a fraction as small as 0.2 turns it off.
    Call("draw_enable_swf_aa", {Num(0.2)});
    EXPECT_FALSE(VectorAntiAliasEnabled);
    // The level is kept between calls, so without this line the 0.25 from the loop would stay in
    // force.
    Call("draw_set_swf_aa_level", {Num(1)});
}

TEST_F(ColourTest, RegistrarsHoldTheirMembersInOrder) {
    const char* firstText = nullptr;
    int id = -1;
    ASSERT_TRUE(Function_Find("draw_set_font", &id));
    BuiltinFunction fn = nullptr;
    int argc = 0;
    // Ids are handed out in order of registration, so the first text function serves as the base
    // from which the others are counted.
    const int textStart = id;
    // Names and argument counts in the order of registration. Each spelling, colour and color, is
    // an entry with its own id, so adding, removing or moving one shifts those after it and has to
    // be matched here.
    for (const auto& m : std::vector<std::pair<const char*, int>>{{"draw_set_font", 1},
                                                                   {"draw_set_halign", 1},
                                                                   {"draw_set_valign", 1},
                                                                   {"string_width", 1},
                                                                   {"string_height", 1},
                                                                   {"string_width_ext", 3},
                                                                   {"string_height_ext", 3},
                                                                   {"draw_text", 3},
                                                                   {"draw_text_ext", 5},
                                                                   {"draw_text_transformed", 6},
                                                                   {"draw_text_ext_transformed", 8},
                                                                   {"draw_text_colour", 8},
                                                                   {"draw_text_color", 8},
                                                                   {"draw_text_ext_colour", 10},
                                                                   {"draw_text_ext_color", 10},
                                                                   {"draw_text_transformed_colour", 11},
                                                                   {"draw_text_transformed_color", 11},
                                                                   {"draw_text_ext_transformed_colour", 13},
                                                                   {"draw_text_ext_transformed_color", 13}}) {
        Function_GetInfo(id, &firstText, &fn, &argc);
        EXPECT_STREQ(firstText, m.first);
        EXPECT_EQ(argc, m.second) << m.first;
        // Stepping by one works only while nothing else is registered between these functions.
        ++id;
    }
    // Confirms the number of table rows, which the offsets below use as a literal 19.
    EXPECT_EQ(id - textStart, 19);
    ASSERT_TRUE(Function_Find("draw_set_colour", &id));
    EXPECT_EQ(id, textStart + 19) << "the colour members follow";
    ASSERT_TRUE(Function_Find("draw_get_swf_aa_level", &id));
    // Adding 1 counts both ends: the last member sits 40 ids after draw_set_colour, which makes 41
    // in the group.
    EXPECT_EQ(id - (textStart + 19) + 1, 41);
}

}  // namespace test_colour_builtins
