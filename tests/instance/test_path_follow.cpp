// Instances on paths: starting (absolute, relative, backwards, refused),
// stepping with the path's speed factors, scale and orientation, and every
// end action.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "instance_world.h"
#include "runtime/instance/path_follow.h"
#include "runtime/instance/path_table.h"

namespace test_path_follow {

using namespace instworld;

namespace {

// Gives each test an empty path table and one instance, i, standing at (5, 5). That place lies on
// none of the absolute paths' starts, so a jump to a path, or a start that was refused, shows in x
// and y. The table is reset again afterwards so that no path reaches the next test.
class PathFollowTest : public InstanceTest {
protected:
    void SetUp() override {
        Path_Reset();
        world.AddObject(0, "obj");
        i = world.Make(0, 5.0f, 5.0f);
    }
    void TearDown() override { Path_Reset(); }

    // An open straight path; its index.
    static int Line(std::initializer_list<PathPoint> points) {
        const int index = Path_Add();
        CPath* p = Path_Get(index);
        // A new path is closed until told otherwise; left closed, it would run back to its first
        // point and double the length the tests count on.
        p->SetClosed(false);
        for (const PathPoint& q : points) p->AddPoint(q.x, q.y, q.speed);
        return index;
    }
    // One step of the motion pass for the path: follow, then move by the speeds.
    bool Step() {
        // FollowPath places the instance itself and must leave both speeds at 0. Adding them here
        // would move the instance a second time if it did not.
        const bool ended = i->FollowPath();
        i->SetPosition(static_cast<float>(double(i->x) + i->hspeed), static_cast<float>(double(i->y) + i->vspeed));
        return ended;
    }

    CInstance* i = nullptr;
};

TEST_F(PathFollowTest, AbsoluteStartJumpsToTheEndItStartsFrom) {
    const int p = Line({{10, 20, 100}, {110, 20, 100}});
    i->StartPath(p, 3.0f, 1.0f, 0.0f, false, PATH_END_RESTART);
    EXPECT_EQ(i->path_index, p);
    EXPECT_EQ(i->path_position, 0.0f);
    EXPECT_EQ(i->path_positionprevious, 0.0f);
    EXPECT_EQ(i->x, 10.0f);
    EXPECT_EQ(i->y, 20.0f);
    EXPECT_EQ(i->pathOriginX, 10.0f);
    EXPECT_EQ(i->path_endaction, PATH_END_RESTART);

    // A negative speed runs the path backwards, so the start is at position 1, the point (110,
    // 20).
    i->StartPath(p, -3.0f, 1.0f, 0.0f, false, PATH_END_STOP);
    EXPECT_EQ(i->path_position, 1.0f);
    EXPECT_EQ(i->path_positionprevious, 1.0f);
    EXPECT_EQ(i->x, 110.0f);
    EXPECT_EQ(i->pathOriginX, 10.0f);  // the origin is the path's start either way
    EXPECT_EQ(i->pathOriginY, 20.0f);
}

TEST_F(PathFollowTest, RelativeStartKeepsThePlaceAndMakesItTheOrigin) {
    const int p = Line({{10, 20, 100}, {110, 20, 100}});
    i->StartPath(p, 4.0f, 1.0f, 0.0f, true, PATH_END_STOP);
    EXPECT_EQ(i->x, 5.0f);
    EXPECT_EQ(i->pathOriginX, 5.0f);
    EXPECT_EQ(i->pathOriginY, 5.0f);
    Step();
    // 4 of 100 pixels is position 0.04, which is 4 right of the path's start; added to the origin,
    // 5 + 4 = 9.
    EXPECT_FLOAT_EQ(i->x, 9.0f);
    EXPECT_EQ(i->y, 5.0f);
}

TEST_F(PathFollowTest, RefusedStarts) {
    const int p = Line({{0, 0, 100}, {100, 0, 100}});
    const int point = Line({{7, 7, 100}});  // length 0
    // Marker values: a refused start that wrote to these fields would show.
    i->path_speed = 9.0f;
    i->path_orientation = 33.0f;

    i->StartPath(-1, 4.0f, 2.0f, 0.0f, false, 1);  // negative: only the index
    EXPECT_EQ(i->path_index, -1);
    EXPECT_EQ(i->path_speed, 9.0f);
    // A path of length 0 and an index without a path are refused alike, before the speed is
    // stored.
    for (int missing : {point, 99}) {
        i->StartPath(missing, 4.0f, 2.0f, 0.0f, false, 1);
        EXPECT_EQ(i->path_index, -1) << missing;
        EXPECT_EQ(i->path_speed, 9.0f) << missing;
    }

    // A negative scale stores speed, position and scale, then stops.
    i->StartPath(p, -4.0f, -2.0f, 45.0f, false, PATH_END_REVERSE);
    EXPECT_EQ(i->path_index, -1);
    EXPECT_EQ(i->path_speed, -4.0f);
    // The speed of -4 picks the far end, so position 1 is stored even though the start then fails.
    EXPECT_EQ(i->path_position, 1.0f);
    EXPECT_EQ(i->path_scale, -2.0f);
    // The call passed 45 and PATH_END_REVERSE; it stops before storing either, and before moving
    // the instance.
    EXPECT_EQ(i->path_orientation, 33.0f);
    EXPECT_EQ(i->path_endaction, PATH_END_STOP);
    EXPECT_EQ(i->x, 5.0f);
    EXPECT_FALSE(i->FollowPath());
    EXPECT_EQ(i->x, 5.0f);
}

TEST_F(PathFollowTest, StopReachesTheEndAfterTwentyFiveStepsAndReportsItOnce) {
    const int p = Line({{0, 0, 100}, {100, 0, 100}});
    i->StartPath(p, 4.0f, 1.0f, 0.0f, false, PATH_END_STOP);
    int ends = 0, endStep = 0;
    // Each step covers 4 / 100 = 0.04 of the path, so the end comes at step 25. The 15 steps after
    // it would show a second report or any further movement.
    for (int step = 1; step <= 40; ++step) {
        if (Step()) {
            ++ends;
            endStep = step;
        }
        EXPECT_EQ(i->speed, 0.0f);
        EXPECT_EQ(i->hspeed, 0.0f);
        EXPECT_EQ(i->vspeed, 0.0f);
        if (step < 25) {
            EXPECT_FLOAT_EQ(i->x, 4.0f * step) << step;
            EXPECT_EQ(i->direction, 0.0f) << step;
        }
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endStep, 25);
    EXPECT_EQ(i->path_index, -1);
    EXPECT_EQ(i->path_position, 1.0f);
    EXPECT_EQ(i->x, 100.0f);
    EXPECT_EQ(i->y, 0.0f);
}

TEST_F(PathFollowTest, EndActionsPastTheEnd) {
    const int p = Line({{0, 0, 100}, {100, 0, 100}});
    // From 0.98 a step of 0.04 gives 1.02. Stop clamps it to 1 and drops the path, restart and
    // continue take off a whole lap (0.02), and reverse mirrors it (2 - 1.02 = 0.98) and flips the
    // speed. Backwards, 0.02 becomes -0.02 and the same rules apply at the other end. The unknown
    // action 7 acts as stop.
    struct Case {
        int action;
        float speed;      // path_speed before the step (from position 0.98 or 0.02)
        float position;   // after the step
        float speedAfter;
        int index;        // path_index after
        float x;          // instance x after
        // Continue moves the origin by the path's start-to-end distance, 100 forwards or -100
        // backwards, so the next lap joins on where this one ended: 100 + 2 = 102.
        float originX;
    } cases[] = {
        {PATH_END_STOP, 4.0f, 1.0f, 4.0f, -1, 100.0f, 0.0f},
        {PATH_END_RESTART, 4.0f, 1.02f - 1.0f, 4.0f, p, 2.0f, 0.0f},
        {PATH_END_CONTINUE, 4.0f, 1.02f - 1.0f, 4.0f, p, 102.0f, 100.0f},
        {PATH_END_REVERSE, 4.0f, 2.0f - 1.02f, -4.0f, p, 98.0f, 0.0f},
        {7, 4.0f, 1.0f, 4.0f, -1, 100.0f, 0.0f},
        {PATH_END_STOP, -4.0f, 0.0f, -4.0f, -1, 0.0f, 0.0f},
        {PATH_END_RESTART, -4.0f, -0.02f + 1.0f, -4.0f, p, 98.0f, 0.0f},
        {PATH_END_CONTINUE, -4.0f, -0.02f + 1.0f, -4.0f, p, -2.0f, -100.0f},
        {PATH_END_REVERSE, -4.0f, 0.02f, 4.0f, p, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "action " << c.action << " speed " << c.speed);
        i->StartPath(p, c.speed, 1.0f, 0.0f, false, c.action);
        // Has to follow StartPath, which sets the position to 0 or 1 itself.
        i->SetPathPosition(c.speed > 0 ? 0.98f : 0.02f);
        EXPECT_TRUE(i->FollowPath());
        EXPECT_NEAR(i->path_position, c.position, 1e-5f);
        EXPECT_EQ(i->path_speed, c.speedAfter);
        EXPECT_EQ(i->path_index, c.index);
        EXPECT_NEAR(i->x, c.x, 1e-3f);
        EXPECT_EQ(i->pathOriginX, c.originX);
    }
}

TEST_F(PathFollowTest, ReverseAtOnePointZeroFourComesBackToZeroPointNinetySix) {
    const int p = Line({{0, 0, 100}, {100, 0, 100}});
    i->StartPath(p, 4.0f, 1.0f, 0.0f, false, PATH_END_REVERSE);
    i->SetPathPosition(1.0f);
    // Puts the instance at the path's end, so the step is a move from 100 to 96, to the left,
    // which is direction 180.
    i->SetPosition(100.0f, 0.0f);
    EXPECT_TRUE(i->FollowPath());
    EXPECT_NEAR(i->path_position, 0.96f, 1e-6f);
    EXPECT_EQ(i->path_speed, -4.0f);
    EXPECT_FLOAT_EQ(i->x, 96.0f);
    EXPECT_EQ(i->direction, 180.0f);
}

TEST_F(PathFollowTest, SpeedZeroAtTheStartCountsAsAnEndButReportsNone) {
    const int p = Line({{0, 0, 100}, {100, 0, 100}});
    // With speed 0 the position stays at 0, and the end action is applied to that: restart takes
    // off a lap, 0 - 1 = -1, and reverse mirrors, 2 - 0 = 2. Stop leaves 0. The path is kept in
    // all three cases, even by stop.
    struct Case {
        int action;
        float position;
        int index;
    } cases[] = {{PATH_END_STOP, 0.0f, p}, {PATH_END_RESTART, -1.0f, p}, {PATH_END_REVERSE, 2.0f, p}};
    for (const Case& c : cases) {
        i->StartPath(p, 0.0f, 1.0f, 0.0f, false, c.action);
        EXPECT_EQ(i->path_position, 0.0f);
        EXPECT_FALSE(i->FollowPath()) << c.action;
        EXPECT_EQ(i->path_position, c.position) << c.action;
        EXPECT_EQ(i->path_index, c.index) << c.action;
    }
    // Outside 0..1 the position reads the last sample.
    EXPECT_EQ(i->x, 100.0f);
}

TEST_F(PathFollowTest, PointSpeedsScaleTheProgress) {
    const int p = Line({{0, 0, 50}, {100, 0, 50}});
    i->StartPath(p, 4.0f, 1.0f, 0.0f, false, PATH_END_STOP);
    Step();
    // A point speed of 50 halves the step: 4 * 50 / 100 = 2 pixels, or 0.02 of the length.
    EXPECT_FLOAT_EQ(i->path_position, 0.02f);
    EXPECT_FLOAT_EQ(i->x, 2.0f);
}

TEST_F(PathFollowTest, ScaleAndOrientationTurnAndStretchThePath) {
    const int p = Line({{0, 0, 100}, {100, 0, 100}});
    i->SetPosition(50.0f, 50.0f);
    i->StartPath(p, 10.0f, 2.0f, 90.0f, true, PATH_END_STOP);
    Step();
    // Twice the size takes twice the steps: 10 / (2 * 100) of the length.
    EXPECT_FLOAT_EQ(i->path_position, 0.05f);
    // Position 0.05 is 5 pixels along the path, doubled by the scale to 10. The turn puts all of
    // it on y: 50 - 10 = 40.
    EXPECT_NEAR(i->x, 50.0f, 1e-4f);
    EXPECT_FLOAT_EQ(i->y, 40.0f);  // 90 degrees counter-clockwise: right becomes up
    EXPECT_EQ(i->direction, 90.0f);
    EXPECT_EQ(i->speed, 0.0f);

    // Relative again, so it starts from (50, 40), where the first part left the instance.
    i->StartPath(p, 10.0f, 1.0f, 180.0f, true, PATH_END_STOP);
    Step();
    EXPECT_FLOAT_EQ(i->x, 40.0f);
    EXPECT_NEAR(i->y, 40.0f, 1e-4f);
    EXPECT_EQ(i->direction, 180.0f);
}

TEST_F(PathFollowTest, FollowsTheCornersOfAClosedPath) {
    // Not made with Line, which would open the path.
    const int p = Path_Add();
    for (const PathPoint& q : {PathPoint{0, 0, 100}, PathPoint{10, 0, 100}, PathPoint{10, 10, 100}})
        Path_Get(p)->AddPoint(q.x, q.y, q.speed);
    // Closed: 10 + 10 + 14.142 back to the start.
    i->StartPath(p, 5.0f, 1.0f, 0.0f, false, PATH_END_RESTART);
    Step();
    Step();
    // Two steps of 5 reach the corner at 10 pixels, and the third goes 5 down the next side. The
    // length is no round number, hence the tolerances.
    EXPECT_NEAR(i->x, 10.0f, 1e-4f);
    EXPECT_NEAR(i->y, 0.0f, 1e-4f);
    Step();
    EXPECT_NEAR(i->x, 10.0f, 1e-4f);
    EXPECT_NEAR(i->y, 5.0f, 1e-4f);
    EXPECT_EQ(i->direction, 270.0f);  // down the screen
}

TEST_F(PathFollowTest, ScaleZeroOnAStandingPointLeavesThePositionANumber) {
    const int p = Line({{0, 0, 0}, {100, 0, 0}});
    i->StartPath(p, 4.0f, 1.0f, 0.0f, true, PATH_END_STOP);
    // Set on the field after the start. With point speeds of 0 as well, the progress would be 0 /
    // 0, and a NaN would stay in the position for good; it must remain 0.5.
    i->path_scale = 0.0f;
    i->SetPathPosition(0.5f);
    EXPECT_FALSE(i->FollowPath());
    EXPECT_EQ(i->path_position, 0.5f);
    // Scale 0 shrinks every offset to nothing, which leaves the origin.
    EXPECT_EQ(i->x, 5.0f);
}

TEST_F(PathFollowTest, PathStartAndPathEndBuiltIns) {
    const int p = Line({{10, 20, 100}, {110, 20, 100}});
    RValue result;
    RValue_SetUndefined(&result);
    RValue args[4];
    RValue_SetNumber(&args[0], p);
    RValue_SetNumber(&args[1], 2.0);
    RValue_SetNumber(&args[2], PATH_END_REVERSE);
    // The built-in's last argument means absolute, the opposite of StartPath's relative flag. It
    // takes no scale or orientation, so those become 1 and 0.
    RValue_SetNumber(&args[3], 1.0);  // absolute
    F_PathStart(result, i, nullptr, 4, args);
    EXPECT_EQ(result.kind, KIND_UNDEFINED);
    EXPECT_EQ(i->path_index, p);
    EXPECT_EQ(i->x, 10.0f);
    EXPECT_EQ(i->path_scale, 1.0f);
    EXPECT_EQ(i->path_orientation, 0.0f);
    EXPECT_EQ(i->path_endaction, PATH_END_REVERSE);

    // Moved off the path first, so an origin of 0 can only come from the instance's own place, not
    // from the path's start at 10.
    i->SetPosition(0.0f, 0.0f);
    RValue_SetNumber(&args[3], 0.0);  // relative
    F_PathStart(result, i, nullptr, 4, args);
    EXPECT_EQ(i->pathOriginX, 0.0f);
    EXPECT_EQ(i->x, 0.0f);

    F_PathEnd(result, i, nullptr, 0, nullptr);
    EXPECT_EQ(i->path_index, -1);
    EXPECT_EQ(i->path_speed, 2.0f);  // only the index: the path is negative
}

}  // namespace

}  // namespace test_path_follow
