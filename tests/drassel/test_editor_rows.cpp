// The options panels' shared rows: the slider's knob and end buttons, the
// property row's presentations and the custom variant's two buttons.
#include "editor_draw_fixture.h"
#include "runtime/render/draw_state.h"

namespace test_editor_rows {

namespace {

using namespace editordraw;

class Rows : public EditorDraw {
protected:
    Pixels Gui(const std::function<void()>& draw) { return DrawnAs(editor, W, H, draw); }
    // The brightest channel in a box: white-blended buttons reach 255,
    // grey-blended ones stay at or below 128.
    static int Brightest(const Pixels& p, int x, int y, int w, int h) {
        int best = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                const int64_t c = p.at(i, j);
                if (c < 0 || c == kBack) continue;
                best = std::max({best, Red(c), Green(c), Blue(c)});
            }
        return best;
    }
};

TEST_F(Rows, TheSlidersKnobFollowsTheValueUnclampedAndItsButtonsTheBounds) {
    // Slider at (60, 20), 200 wide: the knob's left edge at 72 + p, where p
    // is 171 x the value's share of the range (half of it when the bounds
    // are equal).
    struct Case {
        double value, minimum, maximum;
        double knob;
        bool minusLit, plusLit;
    } cases[] = {
        {0, 0, 100, 72, false, true},          {100, 0, 100, 72 + 171, true, false},
        {50, 0, 100, 72 + 85.5, true, true},   {5, 5, 5, 72 + 85.5, false, false},
        {-20, 0, 100, 72 - 34.2, false, true}, {150, 0, 100, 72 + 256.5, true, false},
        {3, 1, 5, 72 + 85.5, true, true},
    };
    for (const Case& c : cases) {
        uint32_t colour = 0;
        const Pixels p = Gui([&] {
            game::draw_slider(60, 20, 200, c.value, c.minimum, c.maximum);
            colour = GR_Draw_GetColour() & 0xFFFFFF;
        });
        EXPECT_EQ(colour, 0xFFFFFFu);
        // The knob is the only drawing on its top row between the buttons.
        int left = -1;
        for (int i = 0; i < 600 && left < 0; ++i)
            if ((i < 60 || i > 66) && (i < 253 || i > 259) && p.at(i, 20) == 0xFFFFFF) left = i;
        EXPECT_NEAR(left, c.knob, 1.01) << c.value << " in " << c.minimum << ".." << c.maximum;
        EXPECT_EQ(Brightest(p, 60, 20, 7, 7) > 200, c.minusLit) << c.value;
        EXPECT_EQ(Brightest(p, 253, 20, 7, 7) > 200, c.plusLit) << c.value;
        if (!c.minusLit) { EXPECT_LE(Brightest(p, 60, 20, 7, 7), 128); }
    }
    // The bar and its end marks.
    const Pixels p = Gui([] { game::draw_slider(60, 20, 200, 0, 0, 100); });
    EXPECT_EQ(p.at(140, 23), 0xFFFFFF);
    EXPECT_NE(p.at(140, 22), 0xFFFFFF);
    EXPECT_EQ(p.at(248, 21), 0xFFFFFF);
    EXPECT_EQ(p.at(248, 25), 0xFFFFFF);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(Rows, APropertyRowDrawsItsTypesControlsOnItsRow) {
    const int y0 = H - 169, y1 = H - 157;
    auto row = [&](int type, double value, double minimum = 0, double maximum = 10) {
        return Gui([&] {
            bi::draw_set_colour(0xFFFFFF);
            game::object_stats_draw(0, "AB:", type, value, minimum, maximum);
        });
    };
    auto lit = [](const Pixels& p, int x, int y, int w, int h) {
        return p.Count(x, y, w, h, [](int64_t c) { return c != kBack; });
    };
    // A type outside 0 to 6 draws nothing at all.
    for (int type : {7, -1}) EXPECT_EQ(lit(row(type, 3), 0, 0, W, H), 0) << type;
    // Type 0: the label at the left, the value ending at xx + 150.
    Pixels p = row(0, 42);
    EXPECT_GT(lit(p, PX + 10, y0, 20, 8), 0);
    EXPECT_GT(lit(p, PX + 135, y0, 15, 8), 0);
    EXPECT_EQ(lit(p, PX + 150, y0, 10, 8), 0);
    EXPECT_EQ(lit(p, 0, y1, W, 12), 0) << "one row only";
    // Type 1 shows steps as seconds in string()'s words: 90 is "1.50s"; type
    // 4 as string_minutes gives it.
    for (auto [type, value, text] : {std::tuple{1, 90.0, "1.50s"}, {1, 120.0, "2s"}, {4, 3720.0, "01m02s"}}) {
        const Pixels want = Gui([&] {
            bi::draw_set_colour(0xFFFFFF);
            bi::draw_set_font(kit::global[var::fnt_pixel5x7]);
            bi::draw_set_halign(0);
            bi::draw_text(PX + 10, y0, "AB:");
            bi::draw_set_halign(2);
            bi::draw_text(PX + 150, y0, text);
        });
        p = row(type, value);
        EXPECT_GT(want.Count(PX + 100, y0, 50, 8, [](int64_t c) { return c != kBack; }), 0);
        int differ = 0;
        for (int j = y0; j < y0 + 12; ++j)
            for (int i = 0; i < W; ++i) differ += p.at(i, j) != want.at(i, j);
        EXPECT_EQ(differ, 0) << text;
    }
    // Type 3: the minus button grey at the minimum, the plus one at the maximum.
    for (auto [value, minusLit, plusLit] : {std::tuple{0.0, false, true}, {10.0, true, false}, {4.0, true, true}}) {
        p = row(3, value);
        EXPECT_EQ(Brightest(p, PX + 95, y0, 7, 7) > 200, minusLit) << value;
        EXPECT_EQ(Brightest(p, PX + 143, y0, 7, 7) > 200, plusLit) << value;
    }
    // Type 5: the value on the row and a slider on the next.
    p = row(5, 5);
    EXPECT_GT(lit(p, PX + 10, y1, 140, 7), 100);
    // Type 6: the value centred on the panel's middle, on the next row,
    // between its arrows.
    p = row(6, 7);
    EXPECT_GT(lit(p, PX + 10, y0, 20, 8), 0) << "the label";
    EXPECT_EQ(lit(p, PX + 40, y0, 120, 8), 0);
    EXPECT_GT(lit(p, PX + 77, y1, 6, 8), 0);
    EXPECT_EQ(lit(p, PX + 100, y1, 40, 8), 0) << "not at xx + 122";
    EXPECT_GT(lit(p, PX + 10, y1, 7, 7), 0);
    EXPECT_GT(lit(p, PX + 143, y1, 7, 7), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(Rows, TheVariantButtonsStand186PixelsAboveTheBottom) {
    uint32_t colour = 1;
    const Pixels p = Gui([&] {
        game::draw_custom_buttons();
        colour = GR_Draw_GetColour() & 0xFFFFFF;
    });
    const int by = H - 186;
    auto lit = [&](int x, int y, int w, int h) { return p.Count(x, y, w, h, [](int64_t c) { return c != kBack; }); };
    EXPECT_GT(lit(PX + 10, by, 45, 11), 45 * 11 / 2);
    EXPECT_GT(lit(W - 55, by, 45, 11), 45 * 11 / 2);
    EXPECT_EQ(lit(0, 0, W, by), 0);
    EXPECT_EQ(lit(0, by + 11, W, H - by - 11), 0);
    EXPECT_EQ(lit(PX + 55, by, W - 55 - PX - 55, 11), 0);
    EXPECT_EQ(colour, 0u) << "black after the labels";
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_editor_rows
