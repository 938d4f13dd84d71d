// The custom-enemy dialog: the tab strip, the rows of each tab changing
// their cells, the drag of one slider, the conditional rows, and yes/no
// cells that a damaged level left outside 0 and 1.
#include <gtest/gtest.h>

#include "editor_venemy_fixture.h"

namespace venemytest {
namespace test_editor_venemy_dialog {
namespace {

TEST_F(EnemyDialogTest, TabPressChangesOnlyTheTab) {
    struct Case {
        double gx, gy;
        double open, expected;
    } cases[] = {
        {X() + 10, Y() + 22, 0, 0},                 // the open tab again
        {X() + 10 + TabW() * 1, Y() + 22, 0, 1},    // each boundary belongs to the right-hand tab
        {X() + 10 + TabW() * 2, Y() + 33, 0, 2},
        {X() + 10 + TabW() * 3, Y() + 28, 4, 3},
        {X() + 10 + TabW() * 4, Y() + 22, 3, 4},
        {X() + 10 + TabW() * 4 - 1, Y() + 22, 0, 3},
        {X() + W() - 10, Y() + 28, 0, 0},           // right of the strip
        {X() + 10 + TabW() * 2, Y() + 34, 0, 0},    // under it
        {X() + 9, Y() + 28, 0, 0},                  // left of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.gx << ", " << c.gy);
        SetEd(var::customTab, c.open);
        const std::vector<Value> before = Cells();
        Press(c.gx, c.gy);
        EXPECT_EQ(Ed(var::customTab).real(), c.expected);
        EXPECT_EQ(Cells().size(), before.size());
        for (size_t k = 0; k < before.size(); ++k) EXPECT_TRUE(Cells()[k] == before[k]) << "column " << k;
    }
}

TEST_F(EnemyDialogTest, ChoiceRowsWrapAtTheirEnds) {
    const double lastEnemy = V(editor, var::objectParts).at(0, 14).real() - 1;
    struct Case {
        const char* label;
        int tab, pc, n, column;
        double value;
        bool plus;
        double expected;
    } cases[] = {
        {"Team 9 +", 4, 0, 2, 86, 9, true, 0},
        {"Team 0 -", 4, 0, 2, 86, 0, false, 9},
        {"Drop -4 -", 4, 1, 2, 85, -4, false, 9},
        {"Drop 9 +", 4, 1, 2, 85, 9, true, -4},
        {"Drop 3 +", 4, 1, 2, 85, 3, true, 4},
        {"Neutral Air Defend 2 +", 3, 1, 7, 53, 2, true, 0},
        {"Neutral Air Defend 0 -", 3, 1, 7, 53, 0, false, 2},
        {"Enemy Type last +", 4, 0, 0, 1, lastEnemy, true, 0},
        {"Enemy Type 0 -", 4, 0, 0, 1, 0, false, lastEnemy},
        {"Shield Launch 0 +", 2, 1, 2, 30, 0, true, 1},
        {"Up Attack 1 +", 3, 0, 1, 58, 1, true, 0},
        {"Grab 0 -", 3, 1, 14, 73, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetEd(var::customTab, c.tab);
        SetCell(c.column, c.value);
        Press(c.plus ? PlusX(c.pc) : MinusX(c.pc), RowY(c.n) + 2);
        EXPECT_DOUBLE_EQ(Cell(c.column).real(), c.expected);
        EXPECT_EQ(Ed(var::customTab).real(), c.tab);
    }
}

TEST_F(EnemyDialogTest, SlidersTakeTheirLimitsAndUnits) {
    struct Case {
        const char* label;
        int tab, pc, n, column;
        double max, unit;
    } cases[] = {
        {"Air Friction:", 1, 0, 6, 10, 0.1, 0.01},  {"Jump Height:", 1, 1, 2, 14, 20, 0.01},
        {"Number of Jumps:", 1, 1, 7, 19, 10, 1},   {"Stun Resist:", 2, 1, 1, 29, 4, 0.01},
        {"Damage Multi:", 2, 1, 3, 31, 10, 0.1},    {"Launch Resist:", 2, 1, 0, 28, 1000, 1},
        {"Down Special PP:", 3, 1, 3, 80, 100, 1},  {"Wait Time:", 4, 0, 1, 82, 600, 1},
        {"Body Color R:", 0, 1, 0, 32, 255, 1},     {"Aura Color 2 B:", 0, 0, 11, 46, 255, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetEd(var::customTab, c.tab);
        SetEd(var::clickedSlider, 0);
        // A press just inside the track's right end gives the maximum only
        // when a unit is more than a pixel; take a point inside instead.
        const double dx = std::floor(TrackW() * 0.3);
        Press(TrackX(c.pc) + dx, RowY(c.n));
        const double v = Cell(c.column).real();
        EXPECT_NEAR(v, std::round(dx / TrackW() * c.max / c.unit) * c.unit, 1e-9);
        EXPECT_NEAR(v / c.unit, std::round(v / c.unit), 1e-6) << "not a whole number of units";
        EXPECT_GT(Ed(var::clickedSlider).real(), 0);
        // Dragged past the right end: the maximum; plus there: no change.
        Mouse(TrackX(c.pc) + TrackW() + 30, RowY(c.n));
        Step(1);
        EXPECT_NEAR(Cell(c.column).real(), c.max, 1e-9);
        Press(PlusX(c.pc), RowY(c.n));
        EXPECT_NEAR(Cell(c.column).real(), c.max, 1e-9);
        // Dragged past the left end: 0; minus there: no change.
        SetEd(var::clickedSlider, 0);
        Press(TrackX(c.pc), RowY(c.n) + 6);
        Mouse(TrackX(c.pc) - 30, RowY(c.n) + 6);
        Step(1);
        EXPECT_NEAR(Cell(c.column).real(), 0, 1e-9);
        Press(MinusX(c.pc), RowY(c.n));
        EXPECT_NEAR(Cell(c.column).real(), 0, 1e-9);
    }
}

TEST_F(EnemyDialogTest, DragBegunOnBodyRedChangesOnlyColumn32) {
    SetCell(32, 100);
    Press(TrackX(1) + 10, RowY(0) + 3);
    ASSERT_EQ(Ed(var::clickedSlider).real(), 1);
    std::vector<Value> before = Cells();
    // Over the green and blue rows' tracks, the aura rows and out of the
    // dialog, the held button moves only the red slider.
    const double points[][2] = {{TrackX(1) + 50, RowY(1) + 2}, {TrackX(1) + 20, RowY(2) + 6},
                                {TrackX(0) + 40, RowY(7) + 3}, {TrackX(0) + 5, RowY(11)},
                                {5, 5}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << "at " << p[0] << ", " << p[1]);
        Mouse(p[0], p[1]);
        Step(1);
        const std::vector<Value> now = Cells();
        const double clamped = std::min(std::max(p[0] - TrackX(1), 0.0), TrackW());
        EXPECT_NEAR(now[32].real(), std::round(clamped / TrackW() * 255), 1e-9);
        for (size_t k = 0; k < now.size(); ++k)
            if (k != 32) { EXPECT_TRUE(now[k] == before[k]) << "column " << k; }
    }
}

TEST_F(EnemyDialogTest, PressOffEveryBarLeavesNoDrag) {
    SetCell(41, 77);
    Press(ColX(0), RowY(6));  // the aura row's label
    EXPECT_EQ(Ed(var::clickedSlider).real(), 0);
    Mouse(TrackX(0) + 30, RowY(6));
    Step(1);
    EXPECT_EQ(Cell(41).real(), 77);
}

TEST_F(EnemyDialogTest, ConditionalRowsAreHandledOnlyWhileShown) {
    SetEd(var::customTab, 3);
    // Air Dodge Disables: hidden with Neutral Air Defend 1 and Air Dodge off.
    SetCell(53, 1);
    SetCell(54, 0);
    SetCell(55, 0);
    Press(PlusX(1), RowY(12));
    EXPECT_EQ(Cell(55).real(), 0);
    SetCell(53, 2);
    Press(PlusX(1), RowY(12));
    EXPECT_EQ(Cell(55).real(), 1);
    SetCell(53, 0);
    SetCell(54, 1);
    Press(PlusX(1), RowY(12));
    EXPECT_EQ(Cell(55).real(), 0);
    // Max Grab Time: neither a press nor a drag while Grab is off.
    SetCell(73, 0);
    SetCell(81, 60);
    Press(TrackX(1) + 20, RowY(16));
    EXPECT_EQ(Cell(81).real(), 60);
    EXPECT_EQ(Ed(var::clickedSlider).real(), 0);
    SetEd(var::clickedSlider, 5);
    Mouse(TrackX(1) + 40, RowY(16));
    Step(1);
    EXPECT_EQ(Cell(81).real(), 60);
    SetCell(73, 1);
    Step(1);
    EXPECT_NEAR(Cell(81).real(), std::round(40 / TrackW() * 500), 1e-9);
}

// A yes/no cell holding something else (a damaged level) reads as play reads
// it (the trail from 1 up, the other flags above 0.5), and one press on
// either arrow turns it to the other answer.
TEST_F(EnemyDialogTest, YesNoCellOutsideZeroAndOneTurnsInOnePress) {
    struct Case {
        const char* label;
        int tab, pc, n, column;
        Value stored;
        bool plus;
        double after;
    } cases[] = {
        {"Trail 2 +", 0, 1, 6, 47, 2, true, 0},
        {"Trail 2 -", 0, 1, 6, 47, 2, false, 0},
        {"Trail -1 -", 0, 1, 6, 47, -1, false, 1},
        {"Trail 0.7 +", 0, 1, 6, 47, 0.7, true, 1},
        {"Get Powerups 5 -", 4, 1, 0, 83, 5, false, 0},
        {"Get Powerups 0.7 +", 4, 1, 0, 83, 0.7, true, 0},
        {"Get Items -3 +", 4, 1, 1, 84, -3, true, 1},
        {"Air Dodge Disables 2 -", 3, 1, 12, 55, 2, false, 0},
        {"Air Dodge Disables 0.3 +", 3, 1, 12, 55, 0.3, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetEd(var::customTab, c.tab);
        SetCell(53, 2);
        SetCell(c.column, c.stored);
        Press(c.plus ? PlusX(c.pc) : MinusX(c.pc), RowY(c.n));
        EXPECT_EQ(Cell(c.column).real(), c.after);
        // A press elsewhere keeps the stored value as it is.
        SetCell(c.column, c.stored);
        Press(ColX(c.pc), RowY(c.n));
        EXPECT_TRUE(Cell(c.column) == c.stored);
    }
}

TEST_F(EnemyDialogTest, OtherPhasesAndTabsAndRowsChangeNothing) {
    SetCell(32, 100);
    SetEd(var::clickedSlider, 1);
    Mouse(TrackX(1) + 10, RowY(0));
    As(editor, [&] { game::enemy_custom_step(X(), Y(), W(), H(), 2); });
    EXPECT_EQ(Cell(32).real(), 100);
    SetEd(var::customTab, 7);
    Step(0);
    Step(1);
    EXPECT_EQ(Cell(32).real(), 100);
    // A row number that names no row of the table: the strip still works.
    SetEd(var::customTab, 0);
    SetEd(var::currentCustom, 5);
    Step(1);
    Press(X() + 10 + TabW() * 2, Y() + 25);
    EXPECT_EQ(Ed(var::customTab).real(), 2);
    {
        DrawRecorder r;
        Draw();
        EXPECT_EQ(r.Named("draw_text").size(), 5u);
    }
    SetEd(var::currentCustom, 0);
    EXPECT_EQ(Cell(32).real(), 100);
}


// A row that a damaged level left short: its missing cells read as 0, and
// the row grows by the cells the dialog stores.
TEST_F(EnemyDialogTest, ShortRowReadsMissingCellsAsZero) {
    const int r = Row();
    As(editor, [&] {
        Value shortRow;
        for (int c = 0; c < 20; ++c) shortRow.set(r, c, kit::self[var::customObjects].get().at(r, c));
        kit::self[var::customObjects] = shortRow;
    });
    ASSERT_EQ(Width(), 20);
    Press(PlusX(1), RowY(0));  // Body Color R: + from a missing 0
    EXPECT_EQ(Cell(32).real(), 1);
    EXPECT_EQ(Cell(47).real(), 0);
    EXPECT_EQ(Cell(46).real(), 0);
    Draw();
    EXPECT_EQ(Cell(35).real(), 56);
}

}  // namespace
}  // namespace test_editor_venemy_dialog
}  // namespace venemytest
