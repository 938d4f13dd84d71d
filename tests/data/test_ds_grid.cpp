// The grid container, its cell arithmetic, regions and statistics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ds_test_util.h"
#include "runtime/core/random.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_tables.h"

namespace test_ds_grid {

using namespace dstest;

namespace {

// A grid filled from rows of numbers: rows[y][x].
void Fill(CDS_Grid& g, const std::vector<std::vector<double>>& rows) {
    // The width comes from the first row, so there must be at least one row and the others must be
    // as long.
    g.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            RValue n = Num(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]);
            g.SetCell(x, y, &n);
        }
}

// Reads the numeric field without looking at the kind, so it suits rows of numbers only.
std::vector<double> Row(CDS_Grid& g, int y) {
    std::vector<double> out;
    for (int x = 0; x < g.width; ++x) out.push_back(g.Cell(x, y)->val);
    return out;
}

class GridTest : public valtest::ErrorCapture {
protected:
    void TearDown() override {
        // The precision is global and one test sets it to 0, so it is put back for the tests that
        // follow.
        DsPrecision = 1e-8;
        valtest::ErrorCapture::TearDown();
    }
};

TEST_F(GridTest, NewGridIsRowMajorZeros) {
    CDS_Grid g(3, 2);
    ASSERT_NE(g.cells, nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g.cells[i].kind, static_cast<uint32_t>(KIND_NUMBER));
        EXPECT_EQ(g.cells[i].val, 0.0);
    }
    // A cell lies at y * width + x, here 1 * 3 + 2 = 5.
    EXPECT_EQ(g.Cell(2, 1), &g.cells[5]);
    // With no width there is nothing to allocate, yet the height is kept. A negative width is
    // stored as 0.
    CDS_Grid empty(0, 5);
    EXPECT_EQ(empty.cells, nullptr);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 5);
    CDS_Grid negative(-2, 3);
    EXPECT_EQ(negative.cells, nullptr);
    EXPECT_EQ(negative.width, 0);
}

TEST_F(GridTest, ApplyOpTable) {
    // 800 + 700 bytes exceed the limit of 1023, so the result keeps every "a" and the first 223 of
    // the "b"s.
    const std::string longA(800, 'a');
    const std::string longB(700, 'b');
    // Adding joins two strings and sums two numbers, while a mixed pair takes the new value.
    // Multiplying changes the cell only if both sides are numbers, and an unknown code leaves it
    // alone.
    struct Case {
        const char* name;
        RValue cell;
        int code;
        RValue value;
        bool string;
        std::string text;
        double number;
    } cases[] = {
        {"concat", Str("ab"), DSGRID_OP_ADD, Str("cd"), true, "abcd", 0},
        {"string plus number sets", Str("ab"), DSGRID_OP_ADD, Num(5), false, "", 5},
        {"number plus string sets", Num(2), DSGRID_OP_ADD, Str("x"), true, "x", 0},
        {"add numbers", Num(2), DSGRID_OP_ADD, Num(3.5), false, "", 5.5},
        {"add int32 and bool", I32(4), DSGRID_OP_ADD, Bool(1), false, "", 5},
        {"multiply string cell", Str("ab"), DSGRID_OP_MULTIPLY, Num(3), true, "ab", 0},
        {"multiply by string", Num(2), DSGRID_OP_MULTIPLY, Str("3"), false, "", 2},
        {"multiply numbers", Num(2), DSGRID_OP_MULTIPLY, Num(-4), false, "", -8},
        {"set", Num(2), DSGRID_OP_SET, Str("s"), true, "s", 0},
        {"unknown code", Num(2), 4, Num(9), false, "", 2},
        {"long concat keeps 1023 bytes", Str(longA.c_str()), DSGRID_OP_ADD, Str(longB.c_str()), true,
         (longA + longB).substr(0, 1023), 0},
    };
    for (auto& c : cases) {
        // Works on the cell in place, so the table entry itself holds the result.
        DsGrid_ApplyOp(c.code, &c.cell, &c.value);
        if (c.string) {
            EXPECT_EQ(c.cell.kind, static_cast<uint32_t>(KIND_STRING)) << c.name;
            EXPECT_EQ(S(&c.cell), c.text) << c.name;
        } else {
            // The sum of an int32 and a bool also ends up as a plain number.
            EXPECT_EQ(c.cell.kind, static_cast<uint32_t>(KIND_NUMBER)) << c.name;
            EXPECT_EQ(c.cell.val, c.number) << c.name;
        }
        // The table owns its strings, the joined ones included, so cell and value are released
        // after the checks.
        RValue_Free(&c.cell);
        RValue_Free(&c.value);
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(GridTest, OpCellOutsideWritesTheLineAndChangesNothing) {
    CDS_Grid g(5, 5);
    RValue seven = Num(7);
    OutputCapture out;
    // The leading 3 is just the id printed in the message. Valid indexes run from 0 to 4, so 5 and
    // -1 are refused, while (4,4) is written without a line.
    g.OpCell(3, DSGRID_OP_ADD, 5, 0, &seven);
    g.OpCell(3, DSGRID_OP_ADD, -1, 2, &seven);
    g.OpCell(3, DSGRID_OP_ADD, 4, 4, &seven);
    EXPECT_EQ(out.Text(),
              "Grid 3, index out of bounds writing [5,0] - size is [5,5]\n"
              "Grid 3, index out of bounds writing [-1,2] - size is [5,5]\n");
    EXPECT_EQ(g.Cell(4, 4)->val, 7.0);
}

TEST_F(GridTest, ClearSharesOneString) {
    CDS_Grid g(2, 3);
    Held s(Str("shared"));
    g.Clear(s.p());
    // One reference is held by the test and one by each of the six cells. Free gives the six back.
    EXPECT_EQ(s.v.str->refCount, 7);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g.cells[i].str, s.v.str);
    g.Free();
    EXPECT_EQ(s.v.str->refCount, 1);
    EXPECT_EQ(g.cells, nullptr);
}

TEST_F(GridTest, ResizeKeepsTheOverlap) {
    CDS_Grid g(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The value encodes the position and is never 0, so a kept cell cannot be mistaken for
            // a newly added one.
            RValue n = Num(10 * y + x + 1);
            g.SetCell(x, y, &n);
        }
    Held s(Str("lost"));
    g.SetCell(3, 3, s.p());
    // Columns 2 and 3 disappear, rows 4 and 5 are new and zero. The copy has to go by x and y, as
    // the cell index changes along with the width.
    g.Resize(2, 6);
    ASSERT_EQ(g.width, 2);
    ASSERT_EQ(g.height, 6);
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(Row(g, y), y < 4 ? std::vector<double>({10.0 * y + 1, 10.0 * y + 2}) : std::vector<double>({0, 0}));
    EXPECT_EQ(s.v.str->refCount, 1) << "cells the grid loses are released";
}

TEST_F(GridTest, CopyFromTakesSizeAndShares) {
    CDS_Grid src(2, 1);
    Held s(Str("x"));
    src.SetCell(1, 0, s.p());
    CDS_Grid dst(5, 5);
    dst.CopyFrom(&src);
    EXPECT_EQ(dst.width, 2);
    EXPECT_EQ(dst.height, 1);
    EXPECT_EQ(dst.Cell(1, 0)->str, s.v.str);
    // The test, the source and the target hold one reference each: the string is shared, not
    // duplicated.
    EXPECT_EQ(s.v.str->refCount, 3);
}

// The number of random draws is part of the behaviour, because it decides what later random calls
// in a seeded program return.
TEST_F(GridTest, ShuffleDrawsThirtyTwoPerCellAndKeepsTheValues) {
    const struct { int w, h; } sizes[] = {{1, 1}, {3, 2}};
    for (const auto& sz : sizes) {
        CDS_Grid g(sz.w, sz.h);
        for (int i = 0; i < sz.w * sz.h; ++i) RValue_SetNumber(&g.cells[i], i);
        Random_SetSeed(77);
        // After the shuffle the next draw is noted. With the same seed, 32 draws per cell are
        // skipped by hand and the next one must match: for 3x2 that is draw 193. Even a single
        // cell uses up its 32.
        g.Shuffle();
        const uint32_t after = Random_Next();
        Random_SetSeed(77);
        for (int i = 0; i < 32 * sz.w * sz.h; ++i) Random_Next();
        EXPECT_EQ(after, Random_Next()) << sz.w << "x" << sz.h;
        std::vector<double> seen;
        for (int i = 0; i < sz.w * sz.h; ++i) seen.push_back(g.cells[i].val);
        // Sorting brings the values back to 0, 1, 2 and so on, which shows that none was lost or
        // doubled whatever the shuffled order.
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < sz.w * sz.h; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    }
}

TEST_F(GridTest, SortMovesWholeRows) {
    CDS_Grid g(3, 3);
    Fill(g, {{3, 30, 300}, {1, 10, 100}, {2, 20, 200}});
    // The first argument is the column to compare. A positive second one sorts upwards, and -1 in
    // the later call sorts downwards.
    g.Sort(0, 1);
    EXPECT_EQ(Row(g, 0), std::vector<double>({1, 10, 100}));
    EXPECT_EQ(Row(g, 1), std::vector<double>({2, 20, 200}));
    EXPECT_EQ(Row(g, 2), std::vector<double>({3, 30, 300}));
    g.Sort(1, -1);
    EXPECT_EQ(Row(g, 0), std::vector<double>({3, 30, 300}));
    EXPECT_EQ(Row(g, 2), std::vector<double>({1, 10, 100}));
    // The grid has columns 0 to 2, so the descending order from the previous call remains.
    g.Sort(3, 1);
    EXPECT_EQ(Row(g, 0), std::vector<double>({3, 30, 300})) << "a column outside the grid does nothing";
}

TEST_F(GridTest, SortKeepsReferencesAndArrayOwners) {
    CDS_Grid g(2, 2);
    Held s(Str("keep"));
    RValue one = Num(1);
    RValue two = Num(2);
    g.SetCell(0, 0, &two);
    g.SetCell(0, 1, &one);
    g.SetCell(1, 0, s.p());
    // Builds the array in the cell itself. An array records the address of the value that owns it,
    // so a row moved by plain copying would leave the owner pointing at the old cell.
    valtest::MakeRow(g.Cell(1, 1), {5});
    g.Sort(0, 1);
    EXPECT_EQ(g.Cell(1, 1)->str, s.v.str);
    // One reference for the test and one for the cell, so the move neither leaks nor drops one.
    EXPECT_EQ(s.v.str->refCount, 2);
    ASSERT_EQ(g.Cell(1, 0)->Kind(), static_cast<uint32_t>(KIND_ARRAY));
    EXPECT_EQ(g.Cell(1, 0)->arr->owner, g.Cell(1, 0));
}

// Rectangles and disks.

TEST_F(GridTest, SumMeanMaxMinTable) {
    CDS_Grid g(3, 3);
    Fill(g, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    Held r;
    // The corners become (0,0) to (5,5) and are then cut to the 3x3 grid, which gives nine ones.
    g.GetSum(r.p(), 5, 5, 0, 0);
    EXPECT_EQ(r.v.val, 9.0) << "corners swapped and clipped";
    g.GetSum(r.p(), 10, 10, 20, 20);
    EXPECT_EQ(r.v.val, 0.0);

    CDS_Grid m(3, 1);
    RValue two = Num(2), four = Num(4);
    Held x(Str("7"));
    m.SetCell(0, 0, &two);
    m.SetCell(1, 0, x.p());
    m.SetCell(2, 0, &four);
    // The two numbers give 6, divided by 2 and not by 3. The rectangle sum adds the string as 7,
    // which makes 13.
    m.GetMean(r.p(), 0, 0, 2, 0);
    EXPECT_EQ(r.v.val, 3.0) << "the string is not counted";
    m.GetSum(r.p(), 0, 0, 2, 0);
    EXPECT_EQ(r.v.val, 13.0) << "the rectangle sum converts the string";
    // Radius 1 round the middle cell reaches all three, so 6 instead of 13 is due to the string
    // and not to coverage.
    m.GetDiskSum(r.p(), 1, 0, 1);
    EXPECT_EQ(r.v.val, 6.0) << "the disk sum ignores the string";
    m.GetDiskMean(r.p(), 1, 0, 1);
    EXPECT_EQ(r.v.val, 3.0);
}

TEST_F(GridTest, MaxMinPickTheFirstAndWarnOnMixes) {
    CDS_Grid g(3, 1);
    Fill(g, {{5, 7, 7}});
    Held r;
    OutputCapture out;
    g.GetMax(r.p(), 0, 0, 2, 0);
    EXPECT_EQ(r.v.val, 7.0);
    RValue_Free(r.p());
    // Seeds the result with a value that is not in the grid, so that an untouched result can be
    // told from a maximum.
    r.v = Num(-1);
    g.GetMax(r.p(), 3, 0, 9, 9);
    EXPECT_EQ(r.v.val, -1.0) << "a rectangle outside the grid leaves the result";
    EXPECT_EQ(out.Text(), "");

    CDS_Grid s(2, 1);
    Held b(Str("b")), a(Str("a"));
    s.SetCell(0, 0, b.p());
    s.SetCell(1, 0, a.p());
    // Strings alone are compared as text and give no warning.
    s.GetMin(r.p(), 0, 0, 1, 0);
    EXPECT_EQ(S(r.p()), "a");
    EXPECT_EQ(out.Text(), "");
    // Replaces "a" with a number, which makes the row a mix. The three calls below then write one
    // warning each, in the order of the calls.
    RValue n = Num(1);
    s.SetCell(1, 0, &n);
    s.GetMin(r.p(), 0, 0, 1, 0);
    s.GetDiskMin(r.p(), 0, 0, 1);
    s.GetMax(r.p(), 0, 0, 1, 0);
    EXPECT_EQ(out.Text(),
              "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n"
              "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n"
              "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
    EXPECT_EQ(S(r.p()), "b") << "a string maximum is returned as that string";
}

TEST_F(GridTest, MaxReturnsTheFirstOfEqualCells) {
    CDS_Grid g(2, 2);
    // Two separate strings with equal text, so that comparing the pointers tells which cell was
    // picked.
    Held a(Str("z")), b(Str("z"));
    g.SetCell(1, 0, a.p());
    g.SetCell(0, 1, b.p());
    Held r;
    g.GetMax(r.p(), 0, 0, 1, 1);
    EXPECT_EQ(r.v.str, b.v.str) << "column order: (0,1) comes before (1,0)";
}

TEST_F(GridTest, ValueSearchFollowsColumnOrder) {
    // The value sits at (3,0) and (1,2). A search column by column meets (1,2) first, whereas one
    // row by row would return (3,0).
    CDS_Grid g(4, 3);
    RValue v = Num(9);
    g.SetCell(3, 0, &v);
    g.SetCell(1, 2, &v);
    Held r;
    g.ValueX(r.p(), 0, 0, 3, 2, &v);
    EXPECT_EQ(r.v.val, 1.0);
    g.ValueY(r.p(), 0, 0, 3, 2, &v);
    EXPECT_EQ(r.v.val, 2.0);
    g.ValueExists(r.p(), 0, 0, 3, 2, &v);
    EXPECT_EQ(r.v.val, 1.0);
    // Off by 1e-9, which is inside the default precision of 1e-8. With the precision at 0 the same
    // search fails.
    RValue near = Num(9.000000001);
    g.ValueExists(r.p(), 2, 0, 3, 0, &near);
    EXPECT_EQ(r.v.val, 1.0) << "within the precision";
    DsPrecision = 0;
    g.ValueExists(r.p(), 2, 0, 3, 0, &near);
    EXPECT_EQ(r.v.val, 0.0);
    RValue missing = Num(4);
    g.ValueX(r.p(), 0, 0, 3, 2, &missing);
    EXPECT_EQ(r.v.val, -1.0);
    // A radius of 0.5 covers the centre cell alone, which holds the value. The disk round (0,0)
    // below also covers one cell, and that one is still 0.
    g.ValueDiskY(r.p(), 1, 2, 0.5, &v);
    EXPECT_EQ(r.v.val, 2.0);
    g.ValueDiskExists(r.p(), 0, 0, 0.9, &v);
    EXPECT_EQ(r.v.val, 0.0);
}

// A cell belongs to the disk if its distance from the centre is at most the radius: the four
// neighbours count at 1 and drop out at 0.99. A radius of -0.5 still reaches the centre and -1
// reaches nothing. Parts outside the grid are cut off.
TEST_F(GridTest, DiskCoverage) {
    const struct {
        double xc, yc, r;
        std::vector<std::pair<int, int>> cells;
    } cases[] = {
        {2, 2, 1, {{1, 2}, {2, 1}, {2, 2}, {2, 3}, {3, 2}}},
        {2, 2, 0.99, {{2, 2}}},
        {2, 2, -0.5, {{2, 2}}},
        {2, 2, -1, {}},
        {0, 0, 1, {{0, 0}, {0, 1}, {1, 0}}},
    };
    for (const auto& c : cases) {
        CDS_Grid g(5, 5);
        RValue one = Num(1);
        g.OpDisk(DSGRID_OP_SET, c.xc, c.yc, c.r, &one);
        std::vector<std::pair<int, int>> got;
        // x runs outside and y inside, because the vectors are compared in order and the expected
        // cells are listed by column.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                if (g.Cell(x, y)->val == 1.0) got.emplace_back(x, y);
        EXPECT_EQ(got, c.cells) << c.xc << "," << c.yc << " r " << c.r;
    }
}

TEST_F(GridTest, RegionOpsClipAndApply) {
    CDS_Grid g(3, 3);
    Fill(g, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    RValue three = Num(3);
    // Swapped corners give the four cells from (1,1) to (2,2), each 1 + 3 = 4. The next call is
    // clipped to (0,0), 1 * 3 = 3, and the last one lies wholly outside.
    g.OpRegion(DSGRID_OP_ADD, 2, 2, 1, 1, &three);
    g.OpRegion(DSGRID_OP_MULTIPLY, -5, 0, 0, 0, &three);
    g.OpRegion(DSGRID_OP_SET, 7, 7, 9, 9, &three);
    EXPECT_EQ(Row(g, 0), std::vector<double>({3, 1, 1}));
    EXPECT_EQ(Row(g, 1), std::vector<double>({1, 4, 4}));
    EXPECT_EQ(Row(g, 2), std::vector<double>({1, 4, 4}));
}

TEST_F(GridTest, GridRegionCopies) {
    struct Case {
        // In the first case a plain copy from left to right would read cells it had just written
        // and spread the 0. With the target at -2, source columns 0 and 1 fall off, so column 2
        // lands at 0 and the last two cells keep 4 and 5.
        const char* name;
        int x1, y1, x2, y2, x, y;
        std::vector<double> row0;
    } cases[] = {
        {"overlap to the right reads before writing", 0, 0, 3, 0, 1, 0, {0, 0, 1, 2, 3, 5}},
        {"overlap to the left", 2, 0, 5, 0, 0, 0, {2, 3, 4, 5, 4, 5}},
        {"negative target starts later in the source", 0, 0, 5, 0, -2, 0, {2, 3, 4, 5, 4, 5}},
        {"clipped at the right", 0, 0, 5, 0, 4, 0, {0, 1, 2, 3, 0, 1}},
        {"wholly outside", 0, 0, 5, 0, 6, 0, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        CDS_Grid g(6, 2);
        // Each cell holds its own column number, so the result shows where every value came from.
        for (int x = 0; x < 6; ++x) RValue_SetNumber(g.Cell(x, 0), x);
        // The grid is both source and target, which is what makes the ranges overlap.
        g.OpGridRegion(DSGRID_OP_SET, &g, c.x1, c.y1, c.x2, c.y2, c.x, c.y);
        EXPECT_EQ(Row(g, 0), c.row0) << c.name;
    }
}

TEST_F(GridTest, GridRegionOneColumnToTheEdge) {
    CDS_Grid src(2, 3);
    Fill(src, {{7, 0}, {8, 0}, {9, 0}});
    CDS_Grid g(10, 10);
    // Column 9 is the last one. A copy that went one cell too far would land at the start of the
    // next row, so all 100 cells are counted.
    g.OpGridRegion(DSGRID_OP_SET, &src, 0, 0, 0, 2, 9, 0);
    int changed = 0;
    for (int i = 0; i < 100; ++i) changed += g.cells[i].val != 0.0;
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(g.Cell(9, 0)->val, 7.0);
    EXPECT_EQ(g.Cell(9, 2)->val, 9.0);
    RValue two = Num(2);
    src.Clear(&two);
    // The 2x3 block of twos lands on columns 8 and 9, rows 1 to 3, and multiplies what the first
    // copy left: 8 becomes 16, 9 becomes 18, and the zero in row 3 stays.
    g.OpGridRegion(DSGRID_OP_MULTIPLY, &src, 0, 0, 1, 2, 8, 1);
    EXPECT_EQ(g.Cell(9, 1)->val, 16.0);
    EXPECT_EQ(g.Cell(9, 2)->val, 18.0);
    EXPECT_EQ(g.Cell(9, 3)->val, 0.0);
}

}  // namespace

}  // namespace test_ds_grid
