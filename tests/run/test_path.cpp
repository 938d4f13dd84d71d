// Paths: straight and smooth samples, lengths, positions along the path, the
// point edits, and the path table's run-time operations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/instance/path.h"
#include "runtime/run/error_report.h"
#include "runtime/instance/path_table.h"

namespace test_path {

namespace {

// The caller owns the path and must hand it to CPath::Delete. Kind, closedness and precision are
// set before any point goes in, so every AddPoint already works under the final settings.
CPath* MakePath(std::initializer_list<PathPoint> points, int kind, bool closed, int precision = 4) {
    CPath* p = new CPath();
    p->SetKind(kind);
    p->SetClosed(closed);
    p->SetPrecision(precision);
    for (const PathPoint& q : points) p->AddPoint(q.x, q.y, q.speed);
    return p;
}

void ExpectSamples(const CPath& p, std::initializer_list<std::pair<float, float>> expected) {
    // Stops this helper before the loop can read past the sample array. An ASSERT leaves only the
    // function it stands in, so the calling test still runs on.
    ASSERT_EQ(p.GetSampleCount(), static_cast<int>(expected.size()));
    int i = 0;
    for (const auto& [x, y] : expected) {
        EXPECT_FLOAT_EQ(p.GetSamples()[i].x, x) << "sample " << i;
        EXPECT_FLOAT_EQ(p.GetSamples()[i].y, y) << "sample " << i;
        ++i;
    }
}

}  // namespace

TEST(Path, ANewPathIsEmptyStraightClosedPrecisionFour) {
    CPath p;
    EXPECT_EQ(p.GetNumber(), 0);
    EXPECT_EQ(p.GetKind(), PATH_KIND_STRAIGHT);
    EXPECT_TRUE(p.GetClosed());
    EXPECT_EQ(p.GetPrecision(), 4);
    EXPECT_EQ(p.GetSampleCount(), 0);
    // Without samples a position reads as the origin at speed 100, not speed 0.
    const PathSample s = p.GetPosition(0.5f);
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, 0.0f);
    EXPECT_EQ(s.speed, 100.0f);
}

TEST(Path, AStraightLineAndItsPositions) {
    CPath* p = MakePath({{0, 0, 100}, {100, 0, 100}}, PATH_KIND_STRAIGHT, false);
    EXPECT_FLOAT_EQ(p->GetLength(), 100.0f);
    struct Case {
        float at, x, y;
    };
    // Positions are fractions of the length, held to 0..1: -3 reads as the start and 7 as the end.
    for (const Case& c : {Case{0.5f, 50, 0}, Case{0.25f, 25, 0}, Case{0.0f, 0, 0}, Case{-3.0f, 0, 0}, Case{1.0f, 100, 0},
                          Case{7.0f, 100, 0}}) {
        EXPECT_FLOAT_EQ(p->GetX(c.at), c.x) << c.at;
        EXPECT_FLOAT_EQ(p->GetY(c.at), c.y) << c.at;
    }
    // Closed: back to the first point, twice the length.
    p->SetClosed(true);
    // Closing repeats the first point as an extra last sample, so the way back counts in the
    // length.
    ExpectSamples(*p, {{0, 0}, {100, 0}, {0, 0}});
    EXPECT_FLOAT_EQ(p->GetLength(), 200.0f);
    // 0.75 of 200 is 150: 100 out to the far end, then 50 back, which gives x = 50.
    EXPECT_FLOAT_EQ(p->GetX(0.75f), 50.0f);
    CPath::Delete(p);
}

TEST(Path, AClosedStraightSquareHasFiveSamples) {
    CPath* p = MakePath({{0, 0, 100}, {10, 0, 100}, {10, 10, 100}, {0, 10, 100}}, PATH_KIND_STRAIGHT, true);
    ExpectSamples(*p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    EXPECT_FLOAT_EQ(p->GetLength(), 40.0f);
    // Sample lengths run along the polyline; a quarter of the way is the second corner.
    EXPECT_FLOAT_EQ(p->GetSamples()[2].length, 20.0f);
    // 0.25 of 40 is 10, exactly the end of the first side.
    EXPECT_FLOAT_EQ(p->GetX(0.25f), 10.0f);
    EXPECT_FLOAT_EQ(p->GetY(0.25f), 0.0f);
    // 0.375 of 40 is 15, so 5 of the second side is done and y = 5.
    EXPECT_FLOAT_EQ(p->GetY(0.375f), 5.0f);
    CPath::Delete(p);
}

TEST(Path, SpeedsAreInterpolatedAndTimed) {
    CPath* p = MakePath({{0, 0, 100}, {30, 40, 50}}, PATH_KIND_STRAIGHT, false);
    EXPECT_FLOAT_EQ(p->GetLength(), 50.0f);
    // Speeds act as percentages and a segment is timed by the mean of its two ends: (100 + 50) / 2
    // is 75, so 50 / 0.75, about 66.67.
    EXPECT_NEAR(p->GetTime(), 50.0 / 0.75, 1e-4);
    EXPECT_FLOAT_EQ(p->GetSpeed(0.5f), 75.0f);
    EXPECT_FLOAT_EQ(p->GetX(0.5f), 15.0f);
    EXPECT_FLOAT_EQ(p->GetY(0.5f), 20.0f);
    CPath::Delete(p);
}

TEST(Path, SmoothOpenPathsSubdivideToTheirPrecision) {
    // Precision 0: only the two end points.
    CPath* p = MakePath({{0, 0, 100}, {10, 0, 100}, {10, 10, 100}}, PATH_KIND_SMOOTH, false, 0);
    ExpectSamples(*p, {{0, 0}, {10, 10}});
    // Precision 1: the curve's midpoint between (5, 0), control (10, 0) and (10, 5).
    p->SetPrecision(1);
    // The middle point is (5 + 2 * 10 + 10) / 4 = 8.75 and (0 + 2 * 0 + 5) / 4 = 1.25. The side
    // midpoints (5, 0) and (10, 5) shape the curve but are not samples themselves.
    ExpectSamples(*p, {{0, 0}, {8.75f, 1.25f}, {10, 10}});
    // Both segments have sides 8.75 and 1.25, so they are equally long and half the way falls on
    // the middle sample.
    EXPECT_NEAR(p->GetLength(), 2 * std::sqrt(8.75 * 8.75 + 1.25 * 1.25), 1e-4);
    EXPECT_NEAR(p->GetX(0.5f), 8.75f, 1e-4);
    EXPECT_NEAR(p->GetY(0.5f), 1.25f, 1e-4);
    // Precision 2: each half split once more, the short sides not at all.
    p->SetPrecision(2);
    // The first half runs from (5, 0) by control (7.5, 0) to (8.75, 1.25), whose middle is (5 + 15
    // + 8.75) / 4 = 7.1875 and 1.25 / 4 = 0.3125. The second half mirrors it.
    ExpectSamples(*p, {{0, 0}, {7.1875f, 0.3125f}, {8.75f, 1.25f}, {9.6875f, 2.8125f}, {10, 10}});
    // An open path of two points is the straight line between them.
    CPath* line = MakePath({{0, 0, 100}, {40, 30, 100}}, PATH_KIND_SMOOTH, false, 8);
    ExpectSamples(*line, {{0, 0}, {40, 30}});
    EXPECT_FLOAT_EQ(line->GetLength(), 50.0f);
    CPath::Delete(p);
    CPath::Delete(line);
}

TEST(Path, SmoothClosedPathsEndWhereTheyStart) {
    CPath* p = MakePath({{0, 0, 100}, {64, 0, 100}, {64, 64, 100}, {0, 64, 100}}, PATH_KIND_SMOOTH, true, 4);
    const int n = p->GetSampleCount();
    ASSERT_GT(n, 8);
    const PathSample* s = p->GetSamples();
    // Compared exactly: the last sample must repeat the first one's coordinates bit for bit, with
    // no rounding gap at the join.
    EXPECT_EQ(s[0].x, s[n - 1].x);
    EXPECT_EQ(s[0].y, s[n - 1].y);
    // The curves never reach the control points; the first sample lies after the first corner.
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(s[i].x == 0 && s[i].y == 0) << i;
        // The strict bounds also rule out the side midpoints where two curves meet, such as (0,
        // 32). Only points made by subdivision are samples, which is why precision 0 below leaves
        // none.
        EXPECT_GT(s[i].x, 0.0f);
        EXPECT_LT(s[i].x, 64.0f);
    }
    // Equal neighbours are allowed, since a segment may have length 0, but the running length must
    // not fall.
    for (int i = 1; i < n; ++i) EXPECT_GE(s[i].length, s[i - 1].length);
    EXPECT_FLOAT_EQ(s[n - 1].length, p->GetLength());
    // Precision 0 gives a closed smooth path no samples at all.
    p->SetPrecision(0);
    EXPECT_EQ(p->GetSampleCount(), 0);
    EXPECT_EQ(p->GetSpeed(0.3f), 100.0f);
    CPath::Delete(p);
}

TEST(Path, SettersClampAndPointsOutOfRangeReadTheSharedRecord) {
    CPath* p = MakePath({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, PATH_KIND_STRAIGHT, false);
    p->SetPrecision(12);
    EXPECT_EQ(p->GetPrecision(), 8);
    p->SetPrecision(-2);
    EXPECT_EQ(p->GetPrecision(), 0);
    // An unknown kind falls back to 0; it is not pulled to the nearest valid value, which would be
    // 1.
    p->SetKind(5);
    EXPECT_EQ(p->GetKind(), 0);
    p->SetKind(1);
    EXPECT_EQ(p->GetKind(), 1);
    // Covers far past the end, negative, and 3, the first index after the last of three points.
    // The record read has speed 1, unlike the speed 100 of a position on a path without samples.
    for (int i : {10, -1, 3}) {
        EXPECT_EQ(p->GetPoint(i).x, 0.0f);
        EXPECT_EQ(p->GetPoint(i).y, 0.0f);
        EXPECT_EQ(p->GetPoint(i).speed, 1.0f);
    }
    CPath::Delete(p);
}

TEST(Path, PointEdits) {
    CPath* p = MakePath({{0, 0, 100}, {10, 0, 100}}, PATH_KIND_STRAIGHT, false);
    // The new point takes index 1 and pushes (10, 0) up to index 2, which is the point changed
    // below.
    p->InsertPoint(1, 5, 5, 50);
    p->InsertPoint(9, 1, 1, 1);  // out of range: nothing
    ASSERT_EQ(p->GetNumber(), 3);
    EXPECT_EQ(p->GetPoint(1).y, 5.0f);
    p->ChangePoint(2, 20, 0, 100);
    // Index 3 equals the number of points, so it is already out of range and does not append.
    p->ChangePoint(3, 1, 1, 1);
    EXPECT_EQ(p->GetPoint(2).x, 20.0f);
    p->DeletePoint(0);
    p->DeletePoint(5);
    ASSERT_EQ(p->GetNumber(), 2);
    EXPECT_EQ(p->GetPoint(0).x, 5.0f);
    // The points are now (5, 5) and (20, 0); reversing puts (20, 0) first, and the shift then
    // makes them (21, 2) and (6, 7).
    p->Reverse();
    EXPECT_EQ(p->GetPoint(0).x, 20.0f);
    p->Shift(1, 2);
    EXPECT_EQ(p->GetPoint(0).x, 21.0f);
    EXPECT_EQ(p->GetPoint(0).y, 2.0f);
    EXPECT_EQ(p->GetSamples()[0].x, 21.0f) << "edits rebuild the samples";
    // Appending a path to itself must take only the points it had at the start: two become four,
    // and index 3 repeats (6, 7).
    p->Append(p);
    EXPECT_EQ(p->GetNumber(), 4);
    EXPECT_EQ(p->GetPoint(3).x, 6.0f);
    CPath::Delete(p);
}

TEST(Path, TransformsAboutTheCentre) {
    CPath* p = MakePath({{0, 0, 100}, {10, 0, 100}, {10, 20, 100}}, PATH_KIND_STRAIGHT, false);
    float cx, cy;
    // The centre is the middle of the bounding box, (0 + 10) / 2 and (0 + 20) / 2. The mean of the
    // three points would give about 6.67 for both.
    p->GetCenter(&cx, &cy);
    EXPECT_EQ(cx, 5.0f);
    EXPECT_EQ(cy, 10.0f);
    p->Mirror();
    EXPECT_EQ(p->GetPoint(0).x, 10.0f);
    EXPECT_EQ(p->GetPoint(1).x, 0.0f);
    p->Flip();
    EXPECT_EQ(p->GetPoint(0).y, 20.0f);
    EXPECT_EQ(p->GetPoint(2).y, 0.0f);
    // Point 0 is at (10, 20) by now. Its offset (5, 10) from the centre becomes (10, 5), which
    // puts it at (15, 15).
    p->Rescale(2, 0.5f);
    EXPECT_EQ(p->GetPoint(0).x, 15.0f);
    EXPECT_EQ(p->GetPoint(0).y, 15.0f);
    CPath* r = MakePath({{0, 0, 100}, {10, 0, 100}}, PATH_KIND_STRAIGHT, false);
    r->Rotate(90);  // counter-clockwise with y pointing down
    EXPECT_NEAR(r->GetPoint(0).x, 5.0f, 1e-5);
    EXPECT_NEAR(r->GetPoint(0).y, 5.0f, 1e-5);
    EXPECT_NEAR(r->GetPoint(1).x, 5.0f, 1e-5);
    EXPECT_NEAR(r->GetPoint(1).y, -5.0f, 1e-5);
    CPath empty;
    // cx and cy still hold 5 and 10 from above, so the zeros show that an empty path writes both
    // outputs.
    empty.GetCenter(&cx, &cy);
    EXPECT_EQ(cx, 0.0f);
    EXPECT_EQ(cy, 0.0f);
    CPath::Delete(p);
    CPath::Delete(r);
}

// Gives each test an empty path table and fresh error state. The exit hook and console capture are
// global, so both are replaced for the test and put back afterwards; a reported error then neither
// prints nor reaches the previous exit hook.
class PathTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        PathTable().Free();
        // The old hook is kept because TearDown has to restore it for the tests that follow.
        previousHook = Runtime_SetExitHook([](int) {});
        TConsole_SetCapture([](const TConsole*, const char*, void*) {}, nullptr);
        Error_ResetState();
    }
    void TearDown() override {
        PathTable().Free();
        Error_ResetState();
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(previousHook);
    }
    ExitHook previousHook = nullptr;
};

TEST_F(PathTableTest, AddDuplicateAssignDelete) {
    EXPECT_EQ(Path_Add(), 0);
    EXPECT_STREQ(Path_Name(0), "__newpath0");
    Path_Get(0)->AddPoint(0, 0, 100);
    Path_Get(0)->AddPoint(0, 30, 100);
    EXPECT_EQ(Path_Duplicate(0), 1);
    EXPECT_STREQ(Path_Name(1), "__newpath1");
    // 30 down and 30 back along the closing segment.
    EXPECT_FLOAT_EQ(Path_Get(1)->GetLength(), 60.0f) << "closed by default";
    // A failed duplicate takes no slot: the next Path_Add still gives 2.
    EXPECT_EQ(Path_Duplicate(7), -1);
    EXPECT_EQ(Path_Add(), 2);
    for (int i = 3; i < 8; ++i) EXPECT_EQ(Path_Add(), i);
    // An emptied slot 7 takes a copy of path 0 and stays without a name.
    EXPECT_TRUE(Path_Delete(7));
    EXPECT_FALSE(Path_Delete(7));
    EXPECT_FALSE(Path_Exists(7));
    EXPECT_TRUE(Path_Assign(7, 0));
    ASSERT_NE(Path_Get(7), nullptr);
    EXPECT_EQ(Path_Get(7)->GetNumber(), 2);
    EXPECT_STREQ(Path_Name(7), "<undefined>");
    // A destination keeps its name.
    EXPECT_TRUE(Path_Assign(2, 0));
    EXPECT_STREQ(Path_Name(2), "__newpath2");
    EXPECT_FLOAT_EQ(Path_Get(2)->GetLength(), 60.0f);
    // Bad sources and destinations give false silently.
    EXPECT_FALSE(Path_Assign(8, 0));
    EXPECT_FALSE(Path_Assign(-1, 0));
    EXPECT_FALSE(Path_Assign(2, 99));
    EXPECT_EQ(Error_LastText(), nullptr);
    // Slots are never reused; the lowest index wins a name search.
    EXPECT_EQ(Path_Add(), 8);
    // Counts slots 0 to 8, including slot 7, which was emptied and filled again.
    EXPECT_EQ(Path_Count(), 9);
    EXPECT_EQ(Path_FindByName("__newpath3"), 3);
    // Deleting path 7 dropped its name and the later assignment did not bring it back, so the
    // search misses although the slot holds a path.
    EXPECT_EQ(Path_FindByName("__newpath7"), -1);
}

TEST_F(PathTableTest, AssigningAPathToItselfIsReported) {
    for (int i = 0; i < 4; ++i) Path_Add();
    // Slot 3 exists, so the refusal comes from source and destination being the same. Unlike a bad
    // index, this leaves an error text.
    EXPECT_FALSE(Path_Assign(3, 3));
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_NE(std::string(Error_LastText()).find("ERROR: Can not assign a path to itself!"), std::string::npos);
}

// Compares a path grown point by point with one filled by Assign, then checks positions against a
// plain linear search. The comparisons are exact, so a change in the order or precision of the
// sums can fail here even when the result is nearly the same.
TEST(Path, AppendingToAnOpenStraightPathMatchesAFullRebuild) {
    // Irregular points with repeats (segments of length 0) and mixed speeds.
    CPath built;
    built.SetClosed(false);
    // A fixed seed with unsigned arithmetic, which wraps, gives the same points on every run.
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 16) % 1000) / 7.0f;
    };
    for (int k = 0; k < 200; ++k) {
        // At k = 3, 20, 37 and so on the previous point is repeated in both coordinates. k is
        // never 0 here, so k - 1 is a valid index.
        const float x = k % 17 == 3 ? built.GetPoint(k - 1).x : next();
        const float y = k % 17 == 3 ? built.GetPoint(k - 1).y : next();
        // The added 20 keeps every speed above zero. AddPoint returns the index of the new point.
        EXPECT_EQ(built.AddPoint(x, y, 20.0f + next()), k);
    }
    CPath rebuilt;
    rebuilt.Assign(built);
    ASSERT_EQ(built.GetSampleCount(), rebuilt.GetSampleCount());
    EXPECT_EQ(built.GetLength(), rebuilt.GetLength());
    EXPECT_EQ(built.GetTime(), rebuilt.GetTime());
    for (int k = 0; k < built.GetSampleCount(); ++k)
        EXPECT_EQ(built.GetSamples()[k].length, rebuilt.GetSamples()[k].length) << k;

    // Positions: the segment is the first whose end lies beyond the point.
    for (int n = 0; n <= 1000; ++n) {
        const float p = static_cast<float>(n) / 1000.0f;
        const PathSample got = built.GetPosition(p);
        const float target = built.GetLength() * p;
        // The last segment is the fallback when no earlier one ends beyond the target. The
        // comparison is strict, so a target right on a sample belongs to a later segment and
        // segments of length 0 are passed over.
        int i = built.GetSampleCount() - 2;
        for (int k = 0; k <= built.GetSampleCount() - 3; ++k)
            if (target < built.GetSamples()[k + 1].length) {
                i = k;
                break;
            }
        const PathSample& a = built.GetSamples()[i];
        const PathSample& b = built.GetSamples()[i + 1];
        // The ends are clamped rather than interpolated, and a segment of length 0 would divide by
        // zero below.
        if (p <= 0.0f || p >= 1.0f || a.length == b.length) continue;
        // Worked out in double and narrowed to float once at the end; rounding earlier could break
        // the exact comparison.
        const double t = (double(target) - a.length) / (double(b.length) - a.length);
        EXPECT_EQ(got.x, static_cast<float>(a.x + (double(b.x) - a.x) * t)) << p;
        EXPECT_EQ(got.y, static_cast<float>(a.y + (double(b.y) - a.y) * t)) << p;
    }
}

}  // namespace test_path
