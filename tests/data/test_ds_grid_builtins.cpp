// The grid built-ins: ids, validating and fast cell access, arithmetic,
// regions, statistics, resizing, and the motion planner's copy into a grid.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/ds_builtins_fixture.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_tables.h"
#include "runtime/instance/motion_planning.h"
#include "runtime/run/run_state.h"

namespace test_ds_grid_builtins {

using namespace dstest;

namespace {

// Tests call the grid functions by their registered names through the base class; this fixture
// adds grid creation, captured output and the reset of the release mode.
class GridBuiltins : public DsBuiltinsTest {
protected:
    // Puts the mode back to 1, the one with bounds tests, after each test.
    // ReleaseModeSwapsOnlySetAndGet sets it to 0, and leaving it there would change what
    // ds_grid_get and ds_grid_set do in tests that run later.
    void TearDown() override {
        Runner_SetReleaseMode(1);
        DsBuiltinsTest::TearDown();
    }
    // Names the destroy function next to the create function. A test that destroys the grid itself
    // must follow with Forget for the same id and name, as InvalidIdsReport does.
    int Grid(int w, int h) { return Make("ds_grid_create", "ds_grid_destroy", {Num(w), Num(h)}); }
    // Returns just the text written while body runs, since the capture lives only inside this
    // call. Results other than text leave body through variables it captures by reference.
    std::string Console(const std::function<void()>& body) {
        OutputCapture out;
        body();
        return out.Text();
    }
};

TEST_F(GridBuiltins, GetOutsideWritesTheLineAndGivesUndefined) {
    const int g = Grid(5, 5);
    // The expected lines below spell out "Grid 0", so the test stops if the id is any other.
    ASSERT_EQ(g, 0);
    RValue r = Num(42);
    // The result starts as the number 42, so a get that left it alone would fail the kind check
    // below.
    const std::string text = Console([&] { r = CallPreset("ds_grid_get", {Num(g), Num(5), Num(0)}, Num(42)); });
    EXPECT_EQ(text, "Grid 0, index out of bounds writing [5,0] - size is [5,5]\n");
    EXPECT_EQ(r.kind, static_cast<uint32_t>(KIND_UNDEFINED));
    const std::string set = Console([&] { Call("ds_grid_set", {Num(g), Num(-1), Num(2), Num(7)}); });
    EXPECT_EQ(set, "Grid 0, index out of bounds writing [-1,2] - size is [5,5]\n");
    // The sum over all 25 cells is 0: new cells hold 0, and the refused write of 7 at (-1,2)
    // reached none of them.
    EXPECT_EQ(Number("ds_grid_get_sum", {Num(g), Num(0), Num(0), Num(4), Num(4)}), 0.0);
    EXPECT_EQ(LastError(), "") << "out-of-bounds cells are not errors";
}

TEST_F(GridBuiltins, SetPreAndPost) {
    const int g = Grid(3, 3);
    Call("ds_grid_set", {Num(g), Num(1), Num(1), Num(2)});
    // The post form returns the old value 2 and stores 3; the pre form then stores 4 and returns
    // that new value.
    EXPECT_EQ(Number("ds_grid_set_post", {Num(g), Num(1), Num(1), Num(3)}), 2.0);
    EXPECT_EQ(Number("ds_grid_set_pre", {Num(g), Num(1), Num(1), Num(4)}), 4.0);
    EXPECT_EQ(Number("ds_grid_get", {Num(g), Num(1.9), Num(1.2)}), 4.0) << "coordinates truncate";
    RValue r = Num(42);
    Console([&] { r = CallPreset("ds_grid_set_post", {Num(g), Num(3), Num(0), Num(1)}, Num(42)); });
    EXPECT_EQ(r.val, 42.0) << "outside, the setting forms leave the result";
}

TEST_F(GridBuiltins, InvalidIdsReport) {
    const int g = Grid(2, 2);
    Call("ds_grid_destroy", {Num(g)});
    Forget(g, "ds_grid_destroy");
    // Each row starts from the result 42. Width and height overwrite it with 0, while the other
    // calls leave it. The resize row asks for width 0, which is fatal on a live grid, yet with a
    // dead id only the missing structure is reported and nothing exits.
    const struct { const char* name; std::vector<RValue> args; double preset, expect; } cases[] = {
        {"ds_grid_width", {Num(g)}, 42, 0},
        {"ds_grid_height", {Num(-1)}, 42, 0},
        {"ds_grid_get", {Num(g), Num(0), Num(0)}, 42, 42},
        {"ds_grid_get_sum", {Num(g), Num(0), Num(0), Num(1), Num(1)}, 42, 42},
        {"ds_grid_destroy", {Num(g)}, 42, 42},
        {"ds_grid_resize", {Num(g), Num(0), Num(4)}, 42, 42},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that a report from an earlier row cannot satisfy the check of a
        // later one.
        ResetErrors();
        RValue r = CallPreset(c.name, c.args, Num(c.preset));
        EXPECT_TRUE(ReportedNoSuchDs()) << c.name;
        EXPECT_EQ(r.val, c.expect) << c.name;
        EXPECT_EQ(g_exitCalls, 0) << c.name;
    }
}

TEST_F(GridBuiltins, ResizeBelowOneIsFatal) {
    const int g = Grid(2, 2);
    // The fatal path overwrites this global with ROOM_ABORT_GAME. The old value is kept here and
    // put back once checked, so the abort does not carry over into later code.
    const int pendingRoom = PendingRoom;
    Call("ds_grid_resize", {Num(g), Num(0), Num(4)});
    EXPECT_TRUE(FatalErrorShown);
    EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME) << "the game ends";
    EXPECT_NE(LastError().find("FATAL Error: Can not resize a grid with a dimension of <=0"), std::string::npos);
    PendingRoom = pendingRoom;
    EXPECT_EQ(Number("ds_grid_width", {Num(g)}), 2.0);
    ResetErrors();
    // One is the smallest dimension accepted: 3 by 1 goes through, where 0 by 4 left the width at
    // 2.
    Call("ds_grid_resize", {Num(g), Num(3), Num(1)});
    EXPECT_EQ(Number("ds_grid_width", {Num(g)}), 3.0);
    EXPECT_EQ(Number("ds_grid_height", {Num(g)}), 1.0);
}

TEST_F(GridBuiltins, ReleaseModeSwapsOnlySetAndGet) {
    const int g = Grid(2, 2);
    // In mode 0, ds_grid_set and ds_grid_get are replaced by forms that print nothing for cell
    // (9,9), and the get leaves the preset 42 instead of giving undefined.
    Runner_SetReleaseMode(0);
    std::string text = Console([&] {
        Call("ds_grid_set", {Num(g), Num(9), Num(9), Num(1)});
        RValue r = CallPreset("ds_grid_get", {Num(g), Num(9), Num(9)}, Num(42));
        EXPECT_EQ(r.val, 42.0);
        Call("ds_grid_set", {Num(g), Num(1), Num(0), Num(5)});
        // This form is not swapped, so its [9,0] line is the whole captured text.
        Call("ds_grid_set_pre", {Num(g), Num(9), Num(0), Num(1)});
    });
    EXPECT_EQ(text, "Grid 0, index out of bounds writing [9,0] - size is [2,2]\n") << "only set_pre still tests";
    EXPECT_EQ(Number("ds_grid_get", {Num(g), Num(1), Num(0)}), 5.0);
    Runner_SetReleaseMode(1);
    text = Console([&] { Call("ds_grid_set", {Num(g), Num(9), Num(9), Num(1)}); });
    EXPECT_NE(text, "") << "the tests are back";
}

TEST_F(GridBuiltins, ArithmeticRegionsAndStatistics) {
    const int g = Grid(4, 4);
    // The corners come larger first, (3,3) then (0,0), and still cover the whole grid: all 16
    // cells become 1.
    Call("ds_grid_set_region", {Num(g), Num(3), Num(3), Num(0), Num(0), Num(1)});
    // Cells (0,0) to (1,1) become 1 + 2 = 3.
    Call("ds_grid_add_region", {Num(g), Num(0), Num(0), Num(1), Num(1), Num(2)});
    // Radius 1 around (0,0) reaches (0,0), (1,0) and (0,1), which become 30. Cell (1,1) is about
    // 1.41 away and stays 3.
    Call("ds_grid_multiply_disk", {Num(g), Num(0), Num(0), Num(1), Num(10)});
    // Cell (3,3) goes from 1 to 6 here and to 12 with the doubling below.
    Call("ds_grid_add", {Num(g), Num(3), Num(3), Num(5)});
    Call("ds_grid_multiply", {Num(g), Num(3), Num(3), Num(2)});
    EXPECT_EQ(Number("ds_grid_get", {Num(g), Num(0), Num(0)}), 30.0);
    EXPECT_EQ(Number("ds_grid_get", {Num(g), Num(1), Num(1)}), 3.0);
    EXPECT_EQ(Number("ds_grid_get", {Num(g), Num(3), Num(3)}), 12.0);
    EXPECT_EQ(Number("ds_grid_get_max", {Num(g), Num(0), Num(0), Num(3), Num(3)}), 30.0);
    EXPECT_EQ(Number("ds_grid_get_min", {Num(g), Num(0), Num(0), Num(3), Num(3)}), 1.0);
    // Radius 0.5 covers only the centre cell, so the 30s next to it do not count.
    EXPECT_EQ(Number("ds_grid_get_disk_max", {Num(g), Num(1), Num(1), Num(0.5)}), 3.0);
    // The same three cells as in the disk multiplication: 3 * 30 = 90.
    EXPECT_EQ(Number("ds_grid_get_disk_sum", {Num(g), Num(0), Num(0), Num(1)}), 90.0);
    EXPECT_EQ(Number("ds_grid_value_x", {Num(g), Num(0), Num(0), Num(3), Num(3), Num(12)}), 3.0);
    // A radius of 0 still includes the centre cell.
    EXPECT_EQ(Number("ds_grid_value_disk_exists", {Num(g), Num(3), Num(3), Num(0), Num(12)}), 1.0);

    const int h = Grid(2, 2);
    // Copies the top left 2 by 2 cells of g, so h holds 30, 30, 30 and, at (1,1), 3.
    Call("ds_grid_set_grid_region", {Num(h), Num(g), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)});
    // Adds the single source cell (0,0), 30, onto (1,1) of h: 3 + 30 = 33.
    Call("ds_grid_add_grid_region", {Num(h), Num(g), Num(0), Num(0), Num(0), Num(0), Num(1), Num(1)});
    EXPECT_EQ(Number("ds_grid_get", {Num(h), Num(1), Num(1)}), 33.0);
    ResetErrors();
    Call("ds_grid_multiply_grid_region", {Num(h), Num(99), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)});
    EXPECT_TRUE(ReportedNoSuchDs()) << "the source id is checked too";
}

TEST_F(GridBuiltins, CopyClearSortAndIds) {
    const int a = Grid(2, 3);
    const int b = Grid(1, 1);
    EXPECT_EQ(b, a + 1);
    // Column 1 stays 7 in every row, so the sorts on column 0 cannot change it and the copy can be
    // checked against it.
    Call("ds_grid_clear", {Num(a), Num(7)});
    const double keys[] = {3, 1, 2};
    for (int y = 0; y < 3; ++y) Call("ds_grid_set", {Num(a), Num(0), Num(y), Num(keys[y])});
    Call("ds_grid_sort", {Num(a), Num(0), Num(0.0)});
    EXPECT_EQ(Number("ds_grid_get", {Num(a), Num(0), Num(0)}), 3.0) << "descending";
    Call("ds_grid_sort", {Num(a), Num(0), Bool(1)});
    EXPECT_EQ(Number("ds_grid_get", {Num(a), Num(0), Num(0)}), 1.0);
    // The target takes the source's size, growing from 1 by 1 to 2 by 3, which is what makes cell
    // (1,2) readable below.
    Call("ds_grid_copy", {Num(b), Num(a)});
    EXPECT_EQ(Number("ds_grid_height", {Num(b)}), 3.0);
    EXPECT_EQ(Number("ds_grid_get", {Num(b), Num(1), Num(2)}), 7.0);
    Call("ds_grid_destroy", {Num(a)});
    Forget(a, "ds_grid_destroy");
    EXPECT_EQ(Grid(1, 1), a) << "the lowest free id is reused";
}

TEST_F(GridBuiltins, MotionGridCopiesIntoTheDsGrid) {
    const int mp = MotionGrid_Create(0, 0, 3, 2, 16, 16);
    ASSERT_GE(mp, 0);
    MotionGrid_Get(mp)->AddCell(2, 1);
    const int g = Grid(3, 2);
    // Filled with strings first, so the 0 read from a free cell must have been written by the
    // copy.
    Call("ds_grid_clear", {Num(g), Str("x")});
    MotionGrid_ToDsGrid(mp, g);
    // The cell added to the motion grid arrives as -1, a free one as 0.
    EXPECT_EQ(Number("ds_grid_get", {Num(g), Num(2), Num(1)}), -1.0);
    EXPECT_EQ(Number("ds_grid_get", {Num(g), Num(0), Num(0)}), 0.0);
    // A 2 by 2 target does not match the 3 by 2 motion grid, which is reported as an error.
    const int small = Grid(2, 2);
    MotionGrid_ToDsGrid(mp, small);
    EXPECT_NE(LastError().find("grid sizes do not match"), std::string::npos);
    MotionGrid_Destroy(mp);
}

}  // namespace

}  // namespace test_ds_grid_builtins
