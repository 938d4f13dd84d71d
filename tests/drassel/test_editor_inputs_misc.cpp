// The mouse on the level-settings page: sliders, selectors, the rows they
// add or remove, the scroll bar and the wheel.
#include <cmath>

#include "editor_inputs_fixture.h"

namespace test_editor_inputs_misc {

namespace {

using inputs::PanelTest;
using kit::Value;
namespace var = kit::var;

class MiscPage : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        SetEd(var::tab, 1);
    }
    void Step(int code) {
        AsEditor([&] { game::misc_step(code); });
    }
    void Press(double x, double y) {
        Mouse(x, y);
        Step(0);
    }
    void SetOption(int r, int c, double v) {
        AsEditor([&] { kit::self[var::miscOptions](r, c) = v; });
    }
    double Option(int r, int c) { return EdAt(var::miscOptions, r, c).real(); }
    double TerrainColour(int i) {
        leveltest::InGame g;
        return kit::global[var::terrainColor][i].get().real();
    }
    // The rows' column starts at C; GUI 640 x 360 gives C = 490, V = 317.
    static constexpr double C = 490;
};

// Slider rows of the terrain colours at scroll 0: a row's controls lie on
// its second line, y = 35 + 12 x row.
TEST_F(MiscPage, SliderPressesOnTheTerrainColours) {
    struct Case {
        int row, r, c;
        double before, x, after, slider;
    };
    const Case cases[] = {
        {1, 0, 0, 0, C + 12 + 53, 128, 1},   // "Red:" bar at its middle
        {1, 0, 0, 0, C + 12, 0, 1},          // the bar's first pixel
        {1, 0, 0, 0, C + 117, 253, 1},       // its last pixel
        {1, 0, 0, 0, C + 118, 0, 0},         // past the bar, before the plus
        {3, 0, 1, 0, C + 123, 1, 0},         // "Green:" plus
        {5, 0, 2, 50, C + 6, 49, 0},         // "Blue:" minus
        {5, 0, 2, 0, C, 0, 0},               // minus at the lowest value
        {9, 1, 0, 255, C + 129, 255, 0},     // plus at the highest value
        {13, 1, 2, 152, C + 12 + 106, 152, 0},
    };
    for (const Case& k : cases) {
        SetOption(k.r, k.c, k.before);
        SetEd(var::clickedSlider, 0);
        Press(k.x, 35 + 12 * k.row + 3);
        EXPECT_EQ(Option(k.r, k.c), k.after) << "row " << k.row << " x " << k.x;
        EXPECT_EQ(Ed(var::clickedSlider).real(), k.slider) << "row " << k.row << " x " << k.x;
    }
    // Each press in the column rebuilds both terrain colours.
    SetOption(0, 0, 12.7);
    SetOption(0, 1, 34);
    SetOption(0, 2, 56);
    SetOption(1, 0, 1);
    SetOption(1, 1, 2);
    SetOption(1, 2, 3);
    Press(C + 50, 23);
    EXPECT_EQ(TerrainColour(1), 12 + 34 * 256 + 56 * 65536);
    EXPECT_EQ(TerrainColour(0), 1 + 2 * 256 + 3 * 65536);
}

TEST_F(MiscPage, ADraggedSliderFollowsTheMouseClampedToItsBar) {
    SetEd(var::clickedSlider, 4);  // terrain colour 2, red
    struct Case {
        double x, value;
    };
    for (const Case k : {Case{700, 255}, Case{0, 0}, Case{C + 12 + 53, 128}}) {
        Mouse(k.x, 5);
        Step(1);
        EXPECT_EQ(Option(1, 0), k.value) << k.x;
        EXPECT_EQ(Option(0, 0), 0) << k.x;
    }
    EXPECT_EQ(TerrainColour(0), 128 + 50 * 256 + 152 * 65536);
    // The speed sliders of the layers carry ids 10 to 12, from -50 to 50.
    SetOption(4, 0, 2);
    SetEd(var::clickedSlider, 11);
    Mouse(0, 5);
    Step(1);
    EXPECT_EQ(Option(4, 1), -50);
}

// The backdrop's type row adds or removes a slider row; the scroll position
// keeps the content's pixel offset.
TEST_F(MiscPage, TheBackdropTypeKeepsTheContentWhereItWas) {
    SetEd(var::scrollPos, 50);  // sky: H = 331, O = 7
    Press(C + 65, 23 + 12 * 17 - 7);
    EXPECT_EQ(Option(2, 0), 0);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(Option(2, c), 128);
    EXPECT_NEAR(Ed(var::scrollPos).real(), 14 * 0.5 * 100 / 38, 1e-9);
    // Solid back to sky: H = 355, and O is 7 again.
    SetOption(2, 3, 77);
    Press(C + 123, 23 + 12 * 17 - 7);
    EXPECT_EQ(Option(2, 0), 1);
    EXPECT_EQ(Option(2, 1), 0);
    EXPECT_EQ(Option(2, 2), 0);
    EXPECT_EQ(Option(2, 3), 77);
    EXPECT_NEAR(Ed(var::scrollPos).real(), 50, 1e-9);
}

TEST_F(MiscPage, LayerModesAndTheirSpeedRows) {
    Gui(640, 480);  // V = 437: everything fits, O = 0
    SetEd(var::scrollPos, 30);
    // Fog to scroll mode: the view jumps to the bottom.
    SetOption(5, 0, 1);
    Press(C + 123, 23 + 12 * 27);
    EXPECT_EQ(Option(5, 0), 2);
    EXPECT_EQ(Ed(var::scrollPos).real(), 100);
    // Clouds in scroll mode push mountains down by two rows.
    SetOption(3, 0, 2);
    SetOption(3, 1, 0);
    Press(C + 123, 23 + 12 * 24 + 12);  // clouds speed plus
    EXPECT_EQ(Option(3, 1), 1);
    SetOption(4, 0, 0);
    Press(C + 65, 23 + 12 * 27);  // mountains' left arrow at row 25 + 2
    EXPECT_EQ(Option(4, 0), 2);
    EXPECT_EQ(Option(5, 0), 2);
}

// A selector that removes a row while the content fits divides by a range
// of 0 or less: the position stays a number from 0 to 100.
TEST_F(MiscPage, RemovingARowFromContentThatFitsKeepsTheScrollInRange) {
    for (double h : {374.0, 480.0}) {
        Gui(640, h);
        SetOption(3, 0, 2);
        SetEd(var::scrollPos, 30);
        const double V = h - 43, H = 355;
        const double O = std::round(std::max(H - V, 0.0) * 0.3);
        Press(C + 123, 23 + 12 * 23 - O);
        EXPECT_EQ(Option(3, 0), 0) << h;
        const double p = Ed(var::scrollPos).real();
        EXPECT_TRUE(std::isfinite(p) && p >= 0 && p <= 100) << h << ": " << p;
    }
}

TEST_F(MiscPage, ScrollBarAndWheel) {
    Press(635, 23);
    EXPECT_EQ(Ed(var::clickedScroll).real(), 1);
    EXPECT_EQ(Ed(var::scrollPos).real(), 0);
    Press(635, 23 + 7.5 + 151);
    EXPECT_NEAR(Ed(var::scrollPos).real(), 50, 1e-9);
    Mouse(10, 1000);
    Step(1);
    EXPECT_EQ(Ed(var::scrollPos).real(), 100);
    // The wheel ignores where the mouse is.
    SetEd(var::scrollAmount, 4);
    Mouse(-50, -50);
    Step(2);
    EXPECT_EQ(Ed(var::scrollPos).real(), 96);
    EXPECT_EQ(Ed(var::scrollAmount).real(), 10);
    Step(3);
    EXPECT_EQ(Ed(var::scrollPos).real(), 100);
    // A press outside the column and the bar does nothing.
    SetEd(var::clickedScroll, 0);
    Press(C + 135, 100);
    EXPECT_EQ(Ed(var::clickedScroll).real(), 0);
    EXPECT_EQ(Ed(var::scrollPos).real(), 100);
}

}  // namespace

}  // namespace test_editor_inputs_misc
