// Motion-planning grids: the table, cell and rectangle marking, instances,
// and the route search checked against a reference search on random grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "instance_world.h"
#include "runtime/instance/motion_planning.h"
#include "runtime/instance/path_table.h"

namespace test_motion_grid {

using namespace instworld;

namespace {

// A column and row pair. The equality is what lets the tests compare whole lists of cells and
// search a wall list with std::find.
struct Cell {
    int c, r;
    bool operator==(const Cell& o) const { return c == o.c && r == o.r; }
};

// A plain grid for the reference searches: row-major, true = blocked.
struct Plain {
    int cols, rows;
    std::vector<bool> blocked;
    // The bounds are tested before the index is formed, so the searches may probe any neighbour of
    // an edge cell. Whatever lies outside reads as blocked.
    bool Open(int c, int r) const { return c >= 0 && r >= 0 && c < cols && r < rows && !blocked[r * cols + c]; }
};

// The route search as the grid is meant to run it, written on its own: cells
// take the distance of the cell that reached them plus one; a diagonal is
// taken only when both orthogonal cells beside it were still unreached and
// open when the cell was expanded; the way back prefers left, right, up,
// down, then down-left, down-right, up-left, up-right. Empty when no route.
std::vector<Cell> ReferenceRoute(const Plain& g, Cell from, Cell to, bool diagonal) {
    // Zero means unreached, so the start has to hold 1 and not 0. A cell n steps away ends up with
    // n + 1.
    std::vector<int> dist(static_cast<size_t>(g.cols * g.rows), 0);
    auto d = [&](int c, int r) -> int& { return dist[static_cast<size_t>(r * g.cols + c)]; };
    auto unreached = [&](int c, int r) { return g.Open(c, r) && d(c, r) == 0; };
    std::deque<Cell> queue{from};
    d(from.c, from.r) = 1;
    bool found = false;
    while (!queue.empty()) {
        const Cell x = queue.front();
        queue.pop_front();
        if (x == to) {
            found = true;
            break;
        }
        const int v = d(x.c, x.r);
        // All four flags are read before this expansion writes any distance. The diagonal tests
        // below need that state: if the left cell were marked first, it would no longer count as
        // unreached and would rule out both diagonals beside it.
        const bool l = unreached(x.c - 1, x.r), rt = unreached(x.c + 1, x.r);
        const bool u = unreached(x.c, x.r - 1), dn = unreached(x.c, x.r + 1);
        std::vector<Cell> reach;
        // The order of these pushes is part of the result. It decides which cell is expanded
        // first, and a cell reached earlier can close a diagonal for a later one, which changes
        // distances and so the route.
        if (l) reach.push_back({x.c - 1, x.r});
        if (rt) reach.push_back({x.c + 1, x.r});
        if (u) reach.push_back({x.c, x.r - 1});
        if (dn) reach.push_back({x.c, x.r + 1});
        if (diagonal) {
            if (dn && l && unreached(x.c - 1, x.r + 1)) reach.push_back({x.c - 1, x.r + 1});
            if (u && l && unreached(x.c - 1, x.r - 1)) reach.push_back({x.c - 1, x.r - 1});
            if (dn && rt && unreached(x.c + 1, x.r + 1)) reach.push_back({x.c + 1, x.r + 1});
            if (u && rt && unreached(x.c + 1, x.r - 1)) reach.push_back({x.c + 1, x.r - 1});
        }
        for (const Cell& n : reach) {
            // A cell is marked when it is queued, not when it is taken out, so it can enter the
            // queue only once.
            d(n.c, n.r) = v + 1;
            queue.push_back(n);
        }
    }
    if (!found) return {};
    static const int kBack[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    std::vector<Cell> route{to};
    Cell x = to;
    // This ends because the distance falls by one per step and only the start holds 1. A fitting
    // neighbour exists each time: the cell that reached x holds one less, and if it lies
    // diagonally, both cells beside that move were open.
    while (!(x == from)) {
        for (int k = 0; k < (diagonal ? 8 : 4); ++k) {
            const Cell n{x.c + kBack[k][0], x.r + kBack[k][1]};
            // Unreached cells hold 0 and can't match here, since x is not the start and therefore
            // holds at least 2.
            if (!g.Open(n.c, n.r) || d(n.c, n.r) != d(x.c, x.r) - 1) continue;
            // Holding one less is not enough for a diagonal. The neighbour may have got its number
            // by another way round, with a blocked cell between it and x.
            if (k >= 4 && (!g.Open(n.c, x.r) || !g.Open(x.c, n.r))) continue;
            x = n;
            break;
        }
        // The walk runs from goal to start, so cells go in at the front and the result reads from
        // start to goal, both included. With equal cells the loop does not run and the route is
        // that one cell.
        route.insert(route.begin(), x);
    }
    return route;
}

// Steps of the shortest route with moves to the four neighbours; -1 when none.
int ShortestOrthogonalSteps(const Plain& g, Cell from, Cell to) {
    std::vector<int> dist(static_cast<size_t>(g.cols * g.rows), -1);
    std::deque<Cell> queue{from};
    dist[static_cast<size_t>(from.r * g.cols + from.c)] = 0;
    while (!queue.empty()) {
        const Cell x = queue.front();
        queue.pop_front();
        const int v = dist[static_cast<size_t>(x.r * g.cols + x.c)];
        if (x == to) return v;
        for (const Cell n : {Cell{x.c + 1, x.r}, Cell{x.c - 1, x.r}, Cell{x.c, x.r + 1}, Cell{x.c, x.r - 1}}) {
            if (!g.Open(n.c, n.r) || dist[static_cast<size_t>(n.r * g.cols + n.c)] >= 0) continue;
            dist[static_cast<size_t>(n.r * g.cols + n.c)] = v + 1;
            queue.push_back(n);
        }
    }
    return -1;
}

// Grids and paths live in tables shared by the whole program, so the fixture empties them around
// each test. Tests that expect the first grid to get index 0 depend on this.
class GridTest : public InstanceTest {
protected:
    void SetUp() override { Path_Reset(); }
    void TearDown() override {
        MotionGrid_FreeAll();
        Path_Reset();
    }

    // A copy of the cell values, not a view, so that it can be held across a search and compared
    // with the cells afterwards.
    static std::vector<int32_t> Snapshot(const CGrid* g) {
        return std::vector<int32_t>(g->Cells(), g->Cells() + g->Columns() * g->Rows());
    }
    // The single point at (-5, -5) with speed 50 is a marker. A failed search must leave it there,
    // and a successful one must not.
    static int NewPath() {
        const int p = Path_Add();
        Path_Get(p)->AddPoint(-5, -5, 50);  // replaced by a found route
        return p;
    }
    // The path's points as (x, y) pairs.
    static std::vector<std::pair<float, float>> Points(int p) {
        std::vector<std::pair<float, float>> out;
        for (int k = 0; k < Path_Get(p)->GetNumber(); ++k)
            out.push_back({Path_Get(p)->GetPoint(k).x, Path_Get(p)->GetPoint(k).y});
        return out;
    }
};

TEST_F(GridTest, TableReusesTheLowestFreeSlot) {
    EXPECT_EQ(MotionGrid_Create(0, 0, 4, 4, 8, 8), 0);
    EXPECT_EQ(MotionGrid_Create(0, 0, 4, 4, 8, 8), 1);
    EXPECT_EQ(MotionGrid_Create(0, 0, 4, 4, 8, 8), 2);
    // Slots 0 and 2 stay in use. The two calls after this one must change nothing, otherwise the
    // next create would not land in slot 1 or the count would not return to 3.
    MotionGrid_Destroy(1);
    MotionGrid_Destroy(1);   // already gone
    MotionGrid_Destroy(17);  // never was
    EXPECT_EQ(MotionGrid_Get(1), nullptr);
    EXPECT_EQ(MotionGrid_Create(0, 0, 2, 2, 8, 8), 1);
    EXPECT_EQ(MotionGrid_Count(), 3);
    MotionGrid_FreeAll();
    EXPECT_EQ(MotionGrid_Count(), 0);
    EXPECT_EQ(MotionGrid_Create(0, 0, 1, 1, 8, 8), 0);
}

TEST_F(GridTest, ZeroCellSizesAndImpossibleCountsAreRefusedWithAMessage) {
    // Each case breaks one rule: zero width, zero height, negative columns, negative rows, and a
    // cell count of 4,900,000,000, which does not fit in 32 bits.
    const struct {
        int columns, rows, w, h;
    } cases[] = {{4, 4, 0, 8}, {4, 4, 8, 0}, {-1, 4, 8, 8}, {4, -2, 8, 8}, {70000, 70000, 8, 8}};
    for (const auto& c : cases) {
        Error_ResetState();
        EXPECT_EQ(MotionGrid_Create(0, 0, c.columns, c.rows, c.w, c.h), -1);
        EXPECT_NE(world.LastError().find("mp_grid_create"), std::string::npos) << world.LastError();
    }
    EXPECT_EQ(MotionGrid_Count(), 0);
    EXPECT_EQ(World::Exits(), 0);  // not fatal

    RValue result, args[6];
    // Gives the arguments 0, 0, 4, 4, 0, 4, so the built-in sees a cell width of zero and must
    // pass on the same -1 as the direct call.
    for (int k = 0; k < 6; ++k) RValue_SetNumber(&args[k], k < 2 ? 0 : (k == 4 ? 0 : 4));
    F_MpGridCreate(result, nullptr, nullptr, 6, args);
    EXPECT_EQ(result.val, -1.0);
}

TEST_F(GridTest, CellsAndRectangles) {
    // Five columns of 10 and four rows of 20 from (100, 50), so the grid covers x 100 to 150 and y
    // 50 to 130. The unequal cell sizes would expose swapped axes.
    CGrid* g = MotionGrid_Get(MotionGrid_Create(100, 50, 5, 4, 10, 20));
    g->AddCell(4, 3);
    g->AddCell(5, 0);   // outside: nothing
    g->AddCell(-1, 0);
    EXPECT_EQ(g->GetCell(4, 3), -1);
    EXPECT_EQ(g->GetCell(5, 0), -1);  // outside reads -1
    EXPECT_EQ(g->GetCell(0, 0), 0);
    g->ClearCell(4, 3);
    EXPECT_EQ(g->GetCell(4, 3), 0);

    // Corners in any order; (129.9 - 100) / 10 truncates to column 2; the
    // range is clamped to the grid.
    g->AddRectangle(129.9f, 89.0f, 115.0f, 20.0f);
    // Columns: 115 gives 1.5 and so 1, up to column 2. Rows: 89 gives 1.95 and so 1, while 20
    // gives -1.5 and is clamped to row 0.
    std::vector<Cell> forbidden;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r)
            if (g->GetCell(c, r) < 0) forbidden.push_back({c, r});
    EXPECT_EQ(forbidden, (std::vector<Cell>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    g->AddRectangle(-1000, -1000, 1000, 1000);
    EXPECT_EQ(g->GetCell(0, 3), -1);
    // 119 gives 1.9 and 69 gives 0.95, so this clears columns 0 and 1 of row 0 only. The checks on
    // (2, 0) and (0, 1) look at the first cells past that range.
    g->ClearRectangle(100, 50, 119, 69);
    EXPECT_EQ(g->GetCell(0, 0), 0);
    EXPECT_EQ(g->GetCell(1, 0), 0);
    EXPECT_EQ(g->GetCell(2, 0), -1);
    EXPECT_EQ(g->GetCell(0, 1), -1);
    g->ClearAll();
    for (int32_t v : Snapshot(g)) EXPECT_EQ(v, 0);
}

TEST_F(GridTest, InstancesForbidTheCellsTheirBoxesCover) {
    world.AddObject(0, "wall");
    world.AddObject(1, "other");
    // Sets the box by hand and clears boxDirty with it, so that these numbers stand as the current
    // box and no sprite is needed.
    auto boxed = [&](int object, int l, int t, int r, int b) {
        CInstance* i = world.Make(object);
        i->bbox_left = l;
        i->bbox_top = t;
        i->bbox_right = r;
        i->bbox_bottom = b;
        i->boxDirty = 0;
        return i;
    };
    // Pixels 10..19 by 0..9 fill cell (1, 0) exactly. Counting the right or bottom edge one pixel
    // further would forbid a neighbour as well.
    boxed(0, 10, 0, 19, 9);
    // Without its mark this one would forbid cell (0, 3), and the deactivated one after it would
    // forbid (3, 3). The instance of object 1 would forbid (0, 0), but only object 0 is asked for.
    boxed(0, 0, 30, 5, 35)->marked = 1;
    boxed(0, 30, 30, 35, 35)->deactivated = 1;
    boxed(1, 0, 0, 5, 5);
    CGrid* g = MotionGrid_Get(MotionGrid_Create(0, 0, 4, 4, 10, 10));
    g->AddInstances(nullptr, nullptr, 0, false);
    std::vector<Cell> forbidden;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (g->GetCell(c, r) < 0) forbidden.push_back({c, r});
    EXPECT_EQ(forbidden, (std::vector<Cell>{{1, 0}}));
}

TEST_F(GridTest, RouteThroughAGapPassesItsCentre) {
    // 5 x 5 cells of 10 x 10 at (0, 0); a wall down column 2 with a gap at row 3.
    CGrid* g = MotionGrid_Get(MotionGrid_Create(0, 0, 5, 5, 10, 10));
    // Leaves (2, 3) as the only open cell in column 2, so a route from column 0 to column 4 has to
    // pass through it.
    for (int r : {0, 1, 2, 4}) g->AddCell(2, r);
    const std::vector<int32_t> before = Snapshot(g);
    const int p = NewPath();
    ASSERT_TRUE(g->FindPath(Path_Get(p), 3.0f, 4.0f, 47.0f, 6.0f, false));
    const auto pts = Points(p);
    // The ends are the exact coordinates that were asked for, not the centres of their cells.
    EXPECT_EQ(pts.front(), std::make_pair(3.0f, 4.0f));
    EXPECT_EQ(pts.back(), std::make_pair(47.0f, 6.0f));
    EXPECT_NE(std::find(pts.begin(), pts.end(), std::make_pair(25.0f, 35.0f)), pts.end());
    // Three steps down, four across and three up make 10 steps over 11 cells, and the first and
    // last cell are represented by start and goal.
    EXPECT_EQ(pts.size(), 2u + 9u);  // start, the 9 cells between, goal
    EXPECT_FALSE(Path_Get(p)->GetClosed());
    EXPECT_EQ(Path_Get(p)->GetKind(), PATH_KIND_STRAIGHT);
    EXPECT_EQ(Path_Get(p)->GetPoint(1).speed, 100.0f);
    // The search must leave no distances behind in the cells, or a later search on the same grid
    // would start from wrong values.
    EXPECT_EQ(Snapshot(g), before);
}

TEST_F(GridTest, NoCornerIsCutWithDiagonals) {
    // From (0, 1) to (1, 0) with (0, 0) and (1, 1) forbidden: no route at all.
    CGrid* g = MotionGrid_Get(MotionGrid_Create(0, 0, 2, 2, 10, 10));
    g->AddCell(0, 0);
    g->AddCell(1, 1);
    const int p = NewPath();
    EXPECT_FALSE(g->FindPath(Path_Get(p), 5, 15, 15, 5, true));
    EXPECT_EQ(Path_Get(p)->GetNumber(), 1);  // untouched

    // On the way back from the goal cell (4, 2), the down-left cell (3, 3)
    // holds one less but lies past the forbidden (4, 3): the route goes on
    // through open cells only.
    CGrid* h = MotionGrid_Get(MotionGrid_Create(0, 0, 5, 4, 10, 10));
    const std::vector<Cell> walls{{0, 3}, {1, 0}, {2, 0}, {2, 2}, {4, 3}};
    for (const Cell& w : walls) h->AddCell(w.c, w.r);
    // By the reference rules the goal cell gets 5 from (3, 1), which holds 4 as (3, 3) does. The
    // way back tries down-left before up-left, so only the corner test keeps it from stepping to
    // (3, 3).
    ASSERT_TRUE(h->FindPath(Path_Get(p), 15, 25, 45, 25, true));
    const auto pts = Points(p);
    ASSERT_GE(pts.size(), 3u);
    auto open = [&](int c, int r) { return std::find(walls.begin(), walls.end(), Cell{c, r}) == walls.end(); };
    Cell at{1, 2};
    for (size_t k = 1; k < pts.size(); ++k) {
        // Whole-number division by 10 turns a cell centre back into its cell, for example 35 into
        // 3.
        const Cell next{static_cast<int>(pts[k].first) / 10, static_cast<int>(pts[k].second) / 10};
        EXPECT_LE(std::abs(next.c - at.c), 1);
        EXPECT_LE(std::abs(next.r - at.r), 1);
        // For a straight move these two cells are the old and the new one, so the same check also
        // proves that the route enters open cells.
        EXPECT_TRUE(open(next.c, at.r) && open(at.c, next.r)) << "corner cut at point " << k;
        at = next;
    }
}

TEST_F(GridTest, SameCellGivesStartAndGoal) {
    CGrid* g = MotionGrid_Get(MotionGrid_Create(0, 0, 3, 3, 10, 10));
    const int p = NewPath();
    ASSERT_TRUE(g->FindPath(Path_Get(p), 11, 12, 18, 19, true));
    // Both points lie in cell (1, 1). No centre is put between them, although the search does
    // succeed.
    EXPECT_EQ(Points(p), (std::vector<std::pair<float, float>>{{11, 12}, {18, 19}}));
}

TEST_F(GridTest, RefusedAndFailedSearchesLeaveCellsAndPathAlone) {
    CGrid* g = MotionGrid_Get(MotionGrid_Create(10, 10, 4, 4, 10, 10));
    for (int r = 0; r < 4; ++r) g->AddCell(2, r);  // a full wall
    const std::vector<int32_t> before = Snapshot(g);
    const int p = NewPath();
    const struct {
        float xs, ys, xg, yg;
    } cases[] = {
        {15, 15, 45, 15},  // behind the wall
        {9, 15, 15, 15},   // start left of the grid
        {15, 15, 50, 15},  // goal at the right edge (outside)
        {15, 15, 35, 15},  // goal on the wall
        {35, 15, 15, 15},  // start on the wall
    };
    // The start at x 9 can't be caught by its column alone: (9 - 10) / 10 truncates to 0, a valid
    // column. The goal at x 50 gives column 4, the first one past the grid.
    for (const auto& c : cases) {
        EXPECT_FALSE(g->FindPath(Path_Get(p), c.xs, c.ys, c.xg, c.yg, true));
        EXPECT_EQ(Snapshot(g), before);
        EXPECT_EQ(Points(p), (std::vector<std::pair<float, float>>{{-5, -5}}));
    }
    // Start and goal are the same open cell here, so the null path is the only reason to refuse.
    EXPECT_FALSE(g->FindPath(nullptr, 15, 15, 15, 15, false));
}

TEST_F(GridTest, RoutesMatchTheReferenceOnRandomGrids) {
    // The seed is fixed, so each run builds the same grids and a round number in a failure message
    // can be reproduced.
    std::mt19937 random(20261213u);
    const int left = 16, top = 8, w = 10, h = 6;
    const int p = NewPath();
    int found = 0;
    for (int round = 0; round < 600; ++round) {
        const bool diagonal = round % 2 == 1;
        Plain plain{3 + static_cast<int>(random() % 12), 3 + static_cast<int>(random() % 12), {}};
        plain.blocked.resize(static_cast<size_t>(plain.cols * plain.rows));
        const int id = MotionGrid_Create(left, top, plain.cols, plain.rows, w, h);
        CGrid* g = MotionGrid_Get(id);
        for (int r = 0; r < plain.rows; ++r)
            for (int c = 0; c < plain.cols; ++c)
                if (random() % 100 < 30) {
                    plain.blocked[static_cast<size_t>(r * plain.cols + c)] = true;
                    g->AddCell(c, r);
                }
        const Cell from{static_cast<int>(random() % plain.cols), static_cast<int>(random() % plain.rows)};
        const Cell to{static_cast<int>(random() % plain.cols), static_cast<int>(random() % plain.rows)};
        // An end on a blocked cell is skipped, as the refusal has its own test. Start and goal may
        // still be the same cell.
        if (!plain.Open(from.c, from.r) || !plain.Open(to.c, to.r)) {
            MotionGrid_Destroy(id);
            continue;
        }
        // The offsets stay inside a 10 by 6 cell but off its centre (5, 3), so a route that
        // snapped its ends to centres would fail.
        const float xs = left + from.c * w + 1.5f, ys = top + from.r * h + 2.0f;
        const float xg = left + to.c * w + 7.0f, yg = top + to.r * h + 0.25f;
        const std::vector<Cell> want = ReferenceRoute(plain, from, to, diagonal);
        const bool got = g->FindPath(Path_Get(p), xs, ys, xg, yg, diagonal);
        SCOPED_TRACE(::testing::Message() << "round " << round);
        ASSERT_EQ(got, !want.empty());
        // Only four-way routes are compared with the plain shortest search, because a diagonal
        // counts as one step and makes routes shorter. With no route both sides are -1.
        if (!diagonal) {
            const int steps = ShortestOrthogonalSteps(plain, from, to);
            EXPECT_EQ(got ? static_cast<int>(want.size()) - 1 : -1, steps);
        }
        if (!got) {
            MotionGrid_Destroy(id);
            continue;
        }
        ++found;
        // start, the centres of the cells between (the walk back from the
        // goal cell steps onto them), the goal.
        std::vector<std::pair<float, float>> expected{{xs, ys}};
        // Written as k + 1 < size so that a one-cell route skips the loop and leaves just start
        // and goal. Cell (2, 1) gives 16 + 20 + 5 = 41 and 8 + 6 + 3 = 17.
        for (size_t k = 1; k + 1 < want.size(); ++k)
            expected.push_back({static_cast<float>(left + want[k].c * w + w / 2),
                                static_cast<float>(top + want[k].r * h + h / 2)});
        expected.push_back({xg, yg});
        EXPECT_EQ(Points(p), expected);
        // Free cells are 0 and forbidden ones -1, so a positive value would be a distance left
        // over from the search.
        for (int32_t v : Snapshot(g)) ASSERT_LE(v, 0);
        MotionGrid_Destroy(id);
    }
    // Guards the test itself: if nearly all rounds were skipped or had no route, the comparisons
    // above would prove little.
    EXPECT_GT(found, 150);
}

TEST_F(GridTest, AWideSearchOutgrowsTheQueueAndKeepsItsOrder) {
    // From the centre with diagonals, the front of the search holds far more
    // than the queue's first 4096 entries.
    const int n = 1101;
    CGrid* g = MotionGrid_Get(MotionGrid_Create(0, 0, n, n, 1, 1));
    Plain plain{n, n, std::vector<bool>(static_cast<size_t>(n * n), false)};
    // A wall across row 300, columns 100 to 999, lies between the start in row 550 and the goal in
    // row 2, so the search has to spread around its ends.
    for (int k = 100; k < 1000; ++k) {
        g->AddCell(k, 300);
        plain.blocked[static_cast<size_t>(300 * n + k)] = true;
    }
    const int p = NewPath();
    ASSERT_TRUE(g->FindPath(Path_Get(p), 550.5f, 550.5f, 3.5f, 2.5f, true));
    const std::vector<Cell> want = ReferenceRoute(plain, {550, 550}, {3, 2}, true);
    ASSERT_EQ(Path_Get(p)->GetNumber(), static_cast<int>(want.size()));
    for (size_t k = 1; k + 1 < want.size(); ++k) {
        // Cells are 1 by 1 and half of 1 is 0 in whole numbers, so the expected centre is simply
        // the column and row.
        EXPECT_EQ(Path_Get(p)->GetPoint(static_cast<int>(k)).x, static_cast<float>(want[k].c)) << k;
        EXPECT_EQ(Path_Get(p)->GetPoint(static_cast<int>(k)).y, static_cast<float>(want[k].r)) << k;
    }
}

TEST_F(GridTest, BuiltInsReadTheirArgumentsAndIgnoreMissingGrids) {
    auto call = [](void (*f)(RValue&, CInstance*, CInstance*, int, RValue*), std::initializer_list<double> a) {
        std::vector<RValue> args(a.size());
        size_t k = 0;
        for (double v : a) RValue_SetNumber(&args[k++], v);
        RValue result;
        // The result starts as undefined, so a built-in that returns without an answer can be told
        // from one that answers 0.
        RValue_SetUndefined(&result);
        f(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    };
    const RValue id = call(F_MpGridCreate, {0, 0, 4, 3, 10, 10});
    ASSERT_EQ(id.kind, KIND_NUMBER);
    EXPECT_EQ(id.val, 0.0);
    call(F_MpGridAddCell, {0, 1, 2});
    EXPECT_EQ(call(F_MpGridGetCell, {0, 1, 2}).val, -1.0);
    EXPECT_EQ(call(F_MpGridGetCell, {0, 0, 0}).val, 0.0);
    EXPECT_EQ(call(F_MpGridGetCell, {5, 0, 0}).val, -1.0);  // no such grid
    call(F_MpGridClearCell, {0, 1, 2});
    EXPECT_EQ(call(F_MpGridGetCell, {0, 1, 2}).val, 0.0);
    call(F_MpGridAddRectangle, {0, 0, 0, 39, 29});
    EXPECT_EQ(call(F_MpGridGetCell, {0, 3, 2}).val, -1.0);
    // 10 / 10 is 1, so the corner at (10, 10) takes in column 1 and row 1. Cell (1, 1) is cleared
    // and (2, 1) stays forbidden.
    call(F_MpGridClearRectangle, {0, 0, 0, 10, 10});
    EXPECT_EQ(call(F_MpGridGetCell, {0, 1, 1}).val, 0.0);
    EXPECT_EQ(call(F_MpGridGetCell, {0, 2, 1}).val, -1.0);
    call(F_MpGridClearAll, {0});
    EXPECT_EQ(call(F_MpGridGetCell, {0, 3, 2}).val, 0.0);

    const int p = Path_Add();
    const RValue found = call(F_MpGridPath, {0, double(p), 5, 5, 35, 25, 1});
    EXPECT_EQ(found.val, 1.0);
    // From (0, 0) to (3, 2) takes three steps, two of them diagonal, which makes four cells and so
    // four points.
    EXPECT_EQ(Path_Get(p)->GetNumber(), 4);  // start, (1, 1), (2, 2) ... diagonal to the goal cell
    EXPECT_EQ(call(F_MpGridPath, {3, double(p), 5, 5, 35, 25, 1}).kind, KIND_UNDEFINED);  // no grid

    Error_ResetState();
    // Here the grid exists and the path does not. That case reports an error, and like the missing
    // grid it leaves the result undefined.
    const RValue missing = call(F_MpGridPath, {0, 42, 5, 5, 35, 25, 1});
    EXPECT_EQ(missing.kind, KIND_UNDEFINED);
    EXPECT_NE(world.LastError().find("Trying to assign to a non-existing path."), std::string::npos);
    EXPECT_EQ(World::Exits(), 0);

    Error_ResetState();
    call(F_MpGridToDsGrid, {9, 0});
    EXPECT_NE(world.LastError().find("Invalid source or destination grid"), std::string::npos);

    call(F_MpGridDestroy, {0});
    EXPECT_EQ(MotionGrid_Get(0), nullptr);
    call(F_MpGridClearAll, {0});  // ignored
}

}  // namespace

}  // namespace test_motion_grid
