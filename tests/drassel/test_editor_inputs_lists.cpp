// The mouse on the editor's Moving Blocks, Spawners and Goals part lists:
// which row a press chooses, the scroll bar and the wheel.
#include <cmath>

#include "editor_inputs_fixture.h"

namespace test_editor_inputs_lists {

namespace {

using inputs::PanelTest;
using kit::Value;
namespace var = kit::var;

class MovingList : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        SetEd(var::blockType, 2);
        SetEd(var::blockPart, 1);
        SetEd(var::currentCustom, -1);
        SetEd(var::clickedObjects, 0);
    }
    // Row r of customObjects: a variant of (category, part).
    void Variant(int r, int category, int part, const char* name) {
        AsEditor([&] {
            kit::self[var::customObjects](r, 3) = name;
            kit::self[var::customObjects](r, 0) = category;
            kit::self[var::customObjects](r, 1) = part;
            kit::self[var::customObjects](r, 2) = r;
        });
    }
    void Step(int code) {
        AsEditor([&] { game::moving_list_step(code); });
    }
    void Press(double x, double y) {
        Mouse(x, y);
        Step(0);
    }
};

// Springs and enemies around two damaging variants (rows 5 and 9); a spikes
// variant (row 7) counts as damaging too, and a breakable one follows part 4.
TEST_F(MovingList, PressesChooseThePartsAndTheCarriedVariantsInListOrder) {
    for (int r = 0; r < 11; ++r) Variant(r, r % 2 == 0 ? 10 : 14, 0, "other");
    Variant(5, 1, 0, "Hot");
    Variant(7, 1, 2, "Pins");
    Variant(9, 1, 1, "Omni");
    Variant(10, 3, 0, "Brittle");
    Gui(640, 600);  // V = 365: the ten rows fit
    const double X = PanelX();
    struct Case {
        int row;
        double part, custom;
    };
    // Rows: Block, Single, Omni, Hot, Pins, Omni(variant), Breakable, Brittle,
    // Vanishing, Platform.
    const Case cases[] = {{0, 1, -1}, {1, 2, -1}, {2, 3, -1}, {3, 7, 5}, {4, 8, 7},
                          {5, 9, 9},  {6, 4, -1}, {7, 10, 10}, {8, 5, -1}, {9, 6, -1}};
    for (const Case& c : cases) {
        SetEd(var::clickedObjects, 0);
        Press(X + 10, 41 + 29 * c.row);
        EXPECT_EQ(Ed(var::blockPart).real(), c.part) << "row " << c.row;
        EXPECT_EQ(Ed(var::currentCustom).real(), c.custom) << "row " << c.row;
        EXPECT_EQ(Ed(var::clickedObjects).real(), 1) << "row " << c.row;
    }
}

TEST_F(MovingList, RowEdgesAndGapsHitNothing) {
    Gui(640, 480);
    const double X = PanelX();
    SetEd(var::blockPart, 6);
    for (auto [x, y] : {std::pair{X + 140, 41.0}, {X + 60, 65.0}, {X + 60, 67.0}, {X + 9, 50.0}, {X + 60, 40.0}}) {
        Press(x, y);
        EXPECT_EQ(Ed(var::blockPart).real(), 6) << x << "," << y;
        EXPECT_EQ(Ed(var::clickedObjects).real(), 0) << x << "," << y;
    }
    Press(X + 139, 64);
    EXPECT_EQ(Ed(var::blockPart).real(), 1);
}

// No variants: six rows, H = 171. A 360 px GUI shows 125 of them.
TEST_F(MovingList, TheViewScrollsRowsUnderTheMouse) {
    const double X = PanelX();
    SetEd(var::scrollPos, 100);  // O = 46: row 5 at 186 - 46
    Press(X + 20, 145);
    EXPECT_EQ(Ed(var::blockPart).real(), 6);
    // Rows move up by O: y 53 is on row 2 ("Moving Damaging Omni").
    Press(X + 20, 41 + 29 * 2 - 46);
    EXPECT_EQ(Ed(var::blockPart).real(), 3);
}

TEST_F(MovingList, ScrollBarThumbAndWheel) {
    const double gw = 640;
    struct Case {
        double y, pos;
    };
    // V = 125: the thumb's track runs from 47.5 to 157.5.
    for (const Case c : {Case{40, 0}, Case{47.5, 0}, Case{102.5, 50}, Case{157.5, 100}, Case{164, 100}}) {
        SetEd(var::clickedScroll, 0);
        Press(gw - 10, c.y);
        EXPECT_EQ(Ed(var::clickedScroll).real(), 1);
        EXPECT_NEAR(Ed(var::scrollPos).real(), c.pos, 1e-9) << c.y;
    }
    // The drag follows the mouse anywhere, clamped.
    Mouse(0, 500);
    Step(1);
    EXPECT_EQ(Ed(var::scrollPos).real(), 100);
    Mouse(0, 0);
    Step(1);
    EXPECT_EQ(Ed(var::scrollPos).real(), 0);

    struct Wheel {
        int code;
        double from, amount, to;
    };
    for (const Wheel w : {Wheel{2, 3, 10, 0}, Wheel{3, 95, 10, 100}, Wheel{3, 20, 1, 21}, Wheel{2, 20, 4, 16}}) {
        SetEd(var::scrollPos, w.from);
        SetEd(var::scrollAmount, w.amount);
        Mouse(5, 100);
        Step(w.code);
        EXPECT_EQ(Ed(var::scrollPos).real(), w.to);
        EXPECT_EQ(Ed(var::scrollAmount).real(), 10);
    }
    // At or below the view's bottom the wheel does nothing.
    SetEd(var::scrollPos, 50);
    SetEd(var::scrollAmount, 3);
    Mouse(5, 165);
    Step(3);
    EXPECT_EQ(Ed(var::scrollPos).real(), 50);
    EXPECT_EQ(Ed(var::scrollAmount).real(), 3);
}

TEST_F(MovingList, AListThatFitsTakesTheBarPressButNotTheDragOrWheel) {
    Gui(640, 480);  // V = 245 > H = 171
    Press(635, 100);
    EXPECT_EQ(Ed(var::clickedScroll).real(), 1);
    EXPECT_NEAR(Ed(var::scrollPos).real(), (100 - 47.5) / 230 * 100, 1e-9);
    const double before = Ed(var::scrollPos).real();
    Mouse(635, 200);
    Step(1);
    Step(3);
    EXPECT_EQ(Ed(var::scrollPos).real(), before);
    // The rows stay where they are drawn: each press picks its own row.
    for (int row = 0; row < 6; ++row) {
        SetEd(var::blockPart, 0);
        Press(PanelX() + 20, 41 + 29 * row + 2);
        EXPECT_EQ(Ed(var::blockPart).real(), row + 1) << "row " << row;
    }
}

// A GUI 250 px high or less leaves the thumb no track: the position stays
// a number from 0 to 100.
TEST_F(MovingList, ShortGuisKeepTheScrollPositionInRange) {
    Gui(640, 250);  // V = 15: a press at the bar's top divides 0 by 0
    SetEd(var::scrollPos, 40);
    Press(635, 40);
    EXPECT_EQ(Ed(var::scrollPos).real(), 0);
    for (double h : {250.0, 240.0, 200.0}) {
        Gui(640, h);
        SetEd(var::clickedScroll, 1);
        Mouse(0, 300);
        Step(1);
        EXPECT_EQ(Ed(var::scrollPos).real(), 100) << h;
        Mouse(0, 20);
        Step(1);
        EXPECT_EQ(Ed(var::scrollPos).real(), 0) << h;
    }
}

class FixedLists : public PanelTest {
protected:
    void Choose(int type, double y, bool goal) {
        SetEd(var::blockType, type);
        SetEd(var::blockPart, 9);
        SetEd(var::clickedObjects, 0);
        SetEd(var::currentCustom, 5);
        Mouse(PanelX() + 20, y);
        AsEditor([&] {
            if (goal)
                game::goal_list_step(0);
            else
                game::spawn_list_step(0);
        });
    }
};

TEST_F(FixedLists, PlayerSpawnIsRefusedFromTheFourthSpawner) {
    for (int n = 1; n <= 4; ++n) {
        Place(obj::obj_spawn, 32 * n, 64, n);
        Choose(15, 45, false);
        const bool refused = n == 4;
        EXPECT_EQ(Ed(var::blockPart).real(), refused ? 9 : 0) << n << " spawners";
        EXPECT_EQ(Ed(var::currentCustom).real(), refused ? 5 : -1) << n << " spawners";
        EXPECT_EQ(Ed(var::clickedObjects).real(), refused ? 0 : 1) << n << " spawners";
    }
    // The other rows stay open: "Enemy Spawn" at row 1.
    Choose(15, 40 + 29, false);
    EXPECT_EQ(Ed(var::blockPart).real(), 1);
    // x = X + 150 and a row's bottom edge miss.
    SetEd(var::blockPart, 9);
    Mouse(PanelX() + 150, 45);
    AsEditor([] { game::spawn_list_step(0); });
    Mouse(PanelX() + 20, 64 + 29);
    AsEditor([] { game::spawn_list_step(0); });
    EXPECT_EQ(Ed(var::blockPart).real(), 9);
}

TEST_F(FixedLists, TheGreyedGoalRowCannotBePicked) {
    Choose(16, 50, true);
    EXPECT_EQ(Ed(var::blockPart).real(), 0);
    EXPECT_EQ(Ed(var::clickedObjects).real(), 1);
    Place(obj::obj_goal, 64, 64);
    Choose(16, 50, true);
    EXPECT_EQ(Ed(var::blockPart).real(), 9);
    EXPECT_EQ(Ed(var::currentCustom).real(), 5);
    EXPECT_EQ(Ed(var::clickedObjects).real(), 0);
}

TEST_F(FixedLists, AShortViewScrollsTheSpawnerRows) {
    Gui(640, 300);  // V = 65 < H = 84: O = round(19 * s)
    SetEd(var::scrollPos, 100);
    Choose(15, 41 + 58 - 19, false);
    EXPECT_EQ(Ed(var::blockPart).real(), 2);
    Choose(15, 41 + 29 - 19 + 5, false);
    EXPECT_EQ(Ed(var::blockPart).real(), 1);
    // Scrolled rows end at X + 140; the wheel turns the list.
    Mouse(PanelX() + 145, 60);
    SetEd(var::blockPart, 9);
    AsEditor([] { game::spawn_list_step(0); });
    EXPECT_EQ(Ed(var::blockPart).real(), 9);
    SetEd(var::scrollAmount, 10);
    AsEditor([] { game::spawn_list_step(2); });
    EXPECT_EQ(Ed(var::scrollPos).real(), 90);
}

}  // namespace

}  // namespace test_editor_inputs_lists
