// Stat rows of the block variant editors (steppers, sliders, drags) and the
// custom enemy's tint colour.
#include <gtest/gtest.h>

#include "editor_vblock_fixture.h"

namespace vblocktest {
namespace test_editor_vblock_rows {
namespace {

using VariantStatRows = DialogTest;

// custom_stats_step on the dialog rectangle with the mouse where it is.
Value Step(double x, double y, int row, double kind, const Value& value, double lo, double hi, double id = 0) {
    InGame g;
    Value out;
    As(kit::of(obj::obj_editor)[var::id].get(), [&] {
        // An id of 0 leaves the last argument off, so the stepper tests make the nine-argument
        // call while the slider and drag tests pass an id to compare with clickedSlider.
        out = id > 0 ? game::custom_stats_step(x, y, 300, 200, row, kind, value, lo, hi, id)
                     : game::custom_stats_step(x, y, 300, 200, row, kind, value, lo, hi);
    });
    return out;
}

// Kind 0 is the wide stepper, with its left button at x + 150, and kind 2 the compact one, with it
// at x + 241. Both have the right button at x + 283. The wide buttons are hit from 150 to 156 and
// from 283 to 289, so 157 and 290 are the nearest misses.
TEST_F(VariantStatRows, SteppersWrapAtTheirEndsAndFlagsToggle) {
    const double x = X(), y = Y();
    struct Case {
        const char* what;
        double mx;
        double kind, value, lo, hi, expected;
    };
    const Case cases[] = {
        {"wide: increment at max wraps to min", x + 300 - 17, 0, 5, 2, 5, 2},
        {"wide: decrement at min wraps to max", x + 150, 0, 2, 2, 5, 5},
        {"wide: decrement inside", x + 156, 0, 4, 2, 5, 3},
        {"wide: first pixel right of decrement hits nothing", x + 157, 0, 4, 2, 5, 4},
        {"wide: last pixel of increment", x + 300 - 11, 0, 4, 2, 5, 5},
        {"wide: first pixel past increment hits nothing", x + 300 - 10, 0, 4, 2, 5, 4},
        {"compact: decrement toggles 0 to 1", x + 300 - 59, 2, 0, 0, 1, 1},
        {"compact: increment toggles 1 to 0", x + 300 - 17, 2, 1, 0, 1, 0},
        {"compact: increment toggles 0 to 1", x + 300 - 12, 2, 0, 0, 1, 1},
        {"compact: the wide decrement place is dead", x + 150, 2, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Mouse(c.mx, Line(3));
        // The new value comes back as the result, so a miss shows as the value that was passed in.
        EXPECT_EQ(Step(x, y, 3, c.kind, c.value, c.lo, c.hi), Value(c.expected)) << c.what;
    }
    // The row's line only: a line below misses.
    Mouse(x + 150, Line(4));
    // A hit on the left button would step 4 down to 3, so an unchanged 4 proves the miss.
    EXPECT_EQ(Step(x, y, 3, 0, 4, 2, 5), Value(4));
}

// Kinds 1 and 3 are sliders, and kind 3 moves in steps of 3. Unlike steppers, their arrows stop at
// the limits instead of wrapping.
TEST_F(VariantStatRows, SliderArrowsStopAndTheTrackMapsOntoTheRange) {
    const double x = X(), y = Y(), sy = SliderLine(2);
    struct Case {
        const char* what;
        double mx, my;
        double kind, value, lo, hi, expected;
    };
    // The track results fit a 182-pixel span starting at x + 96, rounded to the nearest step. At x
    // + 277 the range 0 to 200 gives 181 / 182 * 200 = 198.9, so 199, while 0 to 30 gives 29.8, so
    // 30.
    const Case cases[] = {
        {"left arrow steps down", x + 84, sy, 1, 10, 0, 200, 9},
        {"left arrow at min does nothing", x + 90, sy, 1, 0, 0, 200, 0},
        {"right arrow steps up", x + 283, sy, 1, 10, 0, 200, 11},
        {"right arrow at max does nothing", x + 289, sy, 1, 200, 0, 200, 200},
        {"time left arrow steps by 3", x + 84, sy, 3, 60, 0, 300, 57},
        {"time right arrow at max does nothing", x + 283, sy, 3, 300, 0, 300, 300},
        {"first track pixel gives min", x + 96, sy, 1, 50, 1, 200, 1},
        {"x + 277 stays below a wide range's max", x + 277, sy, 1, 50, 0, 200, 199},
        {"x + 277 reaches a short range's max", x + 277, sy, 1, 0, 0, 30, 30},
        {"time track gives multiples of 3", x + 150, sy, 3, 0, 0, 300, 90},
        {"gap between arrow and track is dead", x + 93, sy, 1, 50, 0, 200, 50},
        {"gap after the track is dead", x + 280, sy, 1, 50, 0, 200, 50},
        {"the label line is dead", x + 150, Line(2), 1, 50, 0, 200, 50},
    };
    for (const Case& c : cases) {
        Mouse(c.mx, c.my);
        // A track press leaves 7 behind, which would make the next arrow or gap case look like the
        // start of a drag.
        SetEd(var::clickedSlider, 0);
        EXPECT_EQ(Step(x, y, 2, c.kind, c.value, c.lo, c.hi, 7), Value(c.expected)) << c.what;
        // Only a track press starts a drag.
        const bool track = c.my == sy && c.mx >= x + 96 && c.mx < x + 278;
        EXPECT_EQ(Ed(var::clickedSlider), Value(track ? 7 : 0)) << c.what;
    }
}

// Kinds 11 and 13 are the held-button forms of slider kinds 1 and 3. They ignore the mouse's
// height, so row 5 matches none of the mouse positions.
TEST_F(VariantStatRows, DragsFollowOnlyTheClickedSliderToItsLimitsExactly) {
    const double x = X(), y = Y();
    SetEd(var::clickedSlider, 2);
    struct Case {
        const char* what;
        double mx, my;
        double kind, id, expected;
    };
    // At x + 100 the time slider gives 4 / 182 * 300 = 6.6, and the nearest multiple of 3 is 6.
    // Only x + 278 and beyond reach the full 182 / 182.
    const Case cases[] = {
        {"past the right end, far below the row", x + 299, guiH_ - 1, 11, 2, 200},
        {"past the left end, above the row", x + 10, 0, 11, 2, 0},
        {"time drag to the right end", x + 278, Line(0), 13, 2, 300},
        {"time drag inside gives a multiple of 3", x + 100, Line(0), 13, 2, 6},
        {"another slider stays", x + 299, Line(0), 11, 3, 50},
    };
    for (const Case& c : cases) {
        Mouse(c.mx, c.my);
        const double hi = c.kind == 13 ? 300 : 200;
        EXPECT_EQ(Step(x, y, 5, c.kind, 50, 0, hi, c.id), Value(c.expected)) << c.what;
    }
    // Dragging must leave the id in place, or the slider would let go after one step.
    EXPECT_EQ(Ed(var::clickedSlider), Value(2));
}

TEST_F(VariantStatRows, MakeTintBrightensAndHandsOnTheExcess) {
    struct Case {
        double r, g, b, amount;
        int er, eg, eb;
    };
    // Black at amount 28 gives 56 in each channel. Pure red gives 61 and 107 in green and blue,
    // more than 56, because red is already full and passes its share on. Amount 0 returns the
    // colour unchanged.
    const Case cases[] = {
        {255, 0, 0, 28, 255, 61, 107},     {0, 0, 0, 28, 56, 56, 56},         {0, 255, 0, 28, 89, 255, 177},
        {200, 100, 50, 28, 234, 145, 100}, {128, 128, 128, 28, 169, 169, 169}, {255, 255, 255, 28, 255, 255, 255},
        {0, 0, 255, 28, 59, 57, 255},      {100, 200, 255, 28, 148, 235, 255}, {12, 200, 255, 0, 12, 200, 255},
        {255, 255, 0, 28, 255, 255, 255},  {0, 255, 255, 28, 130, 255, 255},
    };
    InGame g;
    for (const Case& c : cases) {
        const Value colour = game::make_tint(c.r, c.g, c.b, c.amount);
        // Red is the lowest byte: 255, 61, 107 packs to 255 + 15616 + 7012352 = 7028223. The
        // message splits the result back into channels.
        EXPECT_EQ(colour, Value(c.er + c.eg * 256 + c.eb * 65536))
            << c.r << "," << c.g << "," << c.b << " gave " << bi::color_get_red(colour).real() << ","
            << bi::color_get_green(colour).real() << "," << bi::color_get_blue(colour).real();
    }
}

}  // namespace
}  // namespace test_editor_vblock_rows
}  // namespace vblocktest
