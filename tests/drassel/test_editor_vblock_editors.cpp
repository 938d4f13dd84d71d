// The damaging, breakable, vanishing and spring variant editors: which rows
// they offer on which lines, and what a press or a drag writes into the
// variant's row.
#include <gtest/gtest.h>

#include "editor_vblock_fixture.h"

namespace vblocktest {
namespace test_editor_vblock_editors {
namespace {

class VariantEditors : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
    }
    // A variant row of the category in row 0, opened for editing (or as new).
    void Open(int category, bool isNew, const std::vector<Value>& values) {
        std::vector<Value> row = {category, 0, 0, "Custom"};
        row.insert(row.end(), values.begin(), values.end());
        SetRows({row});
        EditVariant(category, 0);
        SetEd(var::newCustom, isNew ? 1 : 0);
    }
    void SetCell(int column, const Value& v) {
        As(editor, [&] { kit::self[var::customObjects](0, column) = v; });
    }
    // The editor's step with the mouse on (mx, my).
    template <class F>
    void StepAt(double mx, double my, F&& script, int mode = 0) {
        Mouse(mx, my);
        const double x = X(), y = Y();
        Run([&] { script(x, y, 300.0, 200.0, mode); });
    }
    std::vector<double> Values(int from, int to) {
        std::vector<double> out;
        for (int c = from; c <= to; ++c) out.push_back(Cell(0, c).real());
        return out;
    }
};

auto Damaging = [](auto... a) { game::damaging_custom_step(a...); };
auto Breakable = [](auto... a) { game::breakable_custom_step(a...); };
auto Vanishing = [](auto... a) { game::vanishing_custom_step(a...); };
auto Spring = [](auto... a) { game::spring_custom_step(a...); };

TEST_F(VariantEditors, DamagingRowsMoveDownTwoLinesUnderTheTypeRowOfANewVariant) {
    const std::vector<Value> defaults = {10, 5, 15, 1, 1};
    // The same point, the track start of the slider on line 3, is DAMAGE's
    // slider for a new variant and LAUNCH BASE's for a reopened one.
    Open(kDamaging, true, defaults);
    StepAt(X() + 96, SliderLine(2), Damaging);
    EXPECT_EQ(Values(4, 8), (std::vector<double>{0, 5, 15, 1, 1}));
    EXPECT_EQ(Ed(var::clickedSlider), Value(1));

    Open(kDamaging, false, defaults);
    StepAt(X() + 96, SliderLine(2), Damaging);
    EXPECT_EQ(Values(4, 8), (std::vector<double>{10, 0, 15, 1, 1}));
    EXPECT_EQ(Ed(var::clickedSlider), Value(2));

    // SOLID: line 8 of a reopened variant, line 10 of a new one.
    Open(kDamaging, false, defaults);
    StepAt(X() + 300 - 17, Line(8), Damaging);
    EXPECT_EQ(Cell(0, 8), Value(0));
    Open(kDamaging, true, defaults);
    StepAt(X() + 300 - 17, Line(8), Damaging);
    EXPECT_EQ(Cell(0, 8), Value(1));
    StepAt(X() + 300 - 17, Line(10), Damaging);
    EXPECT_EQ(Cell(0, 8), Value(0));
}

TEST_F(VariantEditors, TypeRowTurnsOnePartIntoTheOtherAndBringsStrayPartsBack) {
    struct Case {
        const char* what;
        bool isNew;
        double part, mx;
        double expected;
    };
    const double inc = X() + 283, dec = X() + 150;
    const Case cases[] = {
        {"increment on part 0", true, 0, inc, 1},   {"increment on part 1", true, 1, inc, 0},
        {"decrement on part 0", true, 0, dec, 1},   {"decrement on part 1", true, 1, dec, 0},
        {"increment on part 5", true, 5, inc, 0},   {"decrement on part 5", true, 5, dec, 1},
        {"decrement on part -1", true, -1, dec, 1}, {"a miss keeps part 5", true, 5, X() + 120, 5},
        {"no TYPE row when reopened", false, 0, inc, 0},
    };
    for (const Case& c : cases) {
        Open(kDamaging, c.isNew, {10, 5, 15, 1, 1});
        SetCell(1, c.part);
        StepAt(c.mx, Line(0), Damaging);
        EXPECT_EQ(Cell(0, 1), Value(c.expected)) << c.what;
        EXPECT_EQ(Values(4, 8), (std::vector<double>{10, 5, 15, 1, 1})) << c.what;
    }
}

TEST_F(VariantEditors, HeldButtonMovesOnlyTheClickedSlider) {
    Open(kDamaging, true, {10, 5, 15, 1, 1});
    SetEd(var::clickedSlider, 3);
    // Over the TYPE and SOLID rows and far right: only LAUNCH GROWTH moves, to its limit.
    StepAt(X() + 300 - 17, Line(0), Damaging, 1);
    EXPECT_EQ(Values(1, 1), (std::vector<double>{0}));
    EXPECT_EQ(Values(4, 8), (std::vector<double>{10, 5, 30, 1, 1}));
    StepAt(X() + 90, Line(10), Damaging, 1);
    EXPECT_EQ(Values(4, 8), (std::vector<double>{10, 5, 0, 1, 1}));
    // Another mode does nothing.
    StepAt(X() + 300 - 17, Line(0), Damaging, 2);
    EXPECT_EQ(Values(4, 8), (std::vector<double>{10, 5, 0, 1, 1}));
    EXPECT_EQ(Cell(0, 1), Value(0));
}

TEST_F(VariantEditors, BreakOnImpactHidesHpAndItsLine) {
    Open(kBreakable, false, {0, 10});
    StepAt(X() + 300 - 17, Line(0), Breakable);
    EXPECT_EQ(Cell(0, 4), Value(1));
    StepAt(X() + 96, SliderLine(1), Breakable);
    EXPECT_EQ(Cell(0, 5), Value(10)) << "HP's line is dead while BREAK ON IMPACT is YES";
    EXPECT_EQ(Ed(var::clickedSlider), Value(0));
    StepAt(X() + 300 - 59, Line(0), Breakable);
    EXPECT_EQ(Cell(0, 4), Value(0));
    EXPECT_EQ(Cell(0, 5), Value(10));
    StepAt(X() + 96, SliderLine(1), Breakable);
    EXPECT_EQ(Cell(0, 5), Value(1)) << "HP's slider starts at 1";
}

TEST_F(VariantEditors, VanishingRowsKeepTheirLinesAndAnyFlagValueTurnsToNo) {
    // "DISAPPEAR ON TOUCH:" at 10 counts as YES: one press of either button gives NO.
    for (double mx : {X() + 300 - 17, X() + 300 - 59}) {
        Open(kVanishing, false, {0, 10, 60, 0, 180});
        StepAt(mx, Line(1), Vanishing);
        EXPECT_EQ(Cell(0, 5), Value(0));
    }
    // A miss leaves the stored 10 alone.
    Open(kVanishing, false, {0, 10, 60, 0, 180});
    StepAt(X() + 120, Line(1), Vanishing);
    EXPECT_EQ(Cell(0, 5), Value(10));
    // DISAPPEAR TIME on line 2 with its slider on line 3, multiples of 3 frames.
    StepAt(X() + 150, Line(3), Vanishing);
    EXPECT_EQ(Cell(0, 6), Value(90));
    EXPECT_EQ(Ed(var::clickedSlider), Value(1));

    // With DISAPPEAR ON TOUCH at NO lines 2 and 3 are empty; REAPPEAR stays on line 4.
    Open(kVanishing, false, {0, 0, 60, 0, 180});
    StepAt(X() + 150, Line(3), Vanishing);
    EXPECT_EQ(Cell(0, 6), Value(60));
    StepAt(X() + 300 - 17, Line(4), Vanishing);
    EXPECT_EQ(Cell(0, 7), Value(1));
    StepAt(X() + 150, Line(6), Vanishing);
    EXPECT_EQ(Cell(0, 8), Value(180)) << "REAPPEAR TIME is hidden while REAPPEAR is NO";
    StepAt(X() + 300 - 17, Line(4), Vanishing);
    EXPECT_EQ(Cell(0, 7), Value(0));
    // START APPEARED on line 0.
    StepAt(X() + 300 - 59, Line(0), Vanishing);
    EXPECT_EQ(Cell(0, 4), Value(1));

    // Dragging REAPPEAR TIME to its right end stores 300.
    StepAt(X() + 96, Line(6), Vanishing);
    EXPECT_EQ(Cell(0, 8), Value(0));
    EXPECT_EQ(Ed(var::clickedSlider), Value(2));
    StepAt(X() + 299, Line(0), Vanishing, 1);
    EXPECT_EQ(Cell(0, 8), Value(300));
    EXPECT_EQ(Values(4, 7), (std::vector<double>{1, 0, 60, 0}));
}

TEST_F(VariantEditors, SpringBounceStopsAtTwoAndTwenty) {
    Open(kSprings, false, {2});
    StepAt(X() + 84, SliderLine(0), Spring);
    EXPECT_EQ(Cell(0, 4), Value(2));
    StepAt(X() + 283, SliderLine(0), Spring);
    EXPECT_EQ(Cell(0, 4), Value(3));
    StepAt(X() + 96, SliderLine(0), Spring);
    EXPECT_EQ(Cell(0, 4), Value(2));
    StepAt(X() + 299, 0, Spring, 1);
    EXPECT_EQ(Cell(0, 4), Value(20));
}

TEST_F(VariantEditors, ShortOrMissingRowsStepOnlyTheColumnsTheyHave) {
    // A damaged level's row that ends after DAMAGE.
    Open(kDamaging, false, {10});
    StepAt(X() + 96, SliderLine(0), Damaging);
    EXPECT_EQ(Cell(0, 4), Value(0));
    StepAt(X() + 96, SliderLine(2), Damaging);
    StepAt(X() + 300 - 17, Line(8), Damaging);
    EXPECT_EQ(Width(0), 5);
    // A currentCustom that names no row.
    for (double row : {-1.0, 1.0, 0.5}) {
        SetEd(var::currentCustom, row);
        StepAt(X() + 96, SliderLine(0), Damaging);
        StepAt(X() + 96, SliderLine(0), Spring);
        EXPECT_EQ(Cell(0, 4), Value(0)) << row;
        EXPECT_EQ(Rows(), 1) << row;
    }
}

}  // namespace
}  // namespace test_editor_vblock_editors
}  // namespace vblocktest
