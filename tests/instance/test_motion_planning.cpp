// Linear and potential planning against obstacles, and grids marked from
// instances' shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collision_world.h"
#include "runtime/instance/collision_query.h"
#include "runtime/instance/motion_planning.h"
#include "runtime/instance/path_table.h"

namespace instworld {
namespace test_motion_planning {
namespace {

// Passed where the planning calls take an object. With it, instances of different objects can all
// stand in the way, as the tests with objects 1 and 2 show.
constexpr int kAll = -3;

// Gives each test a 16 by 16 mover at (0, 0) and three kinds of obstacle to spawn. Boxes include
// their last pixel, so a mover at x covers x to x + 15, which the distances in the tests build on.
class PlanningTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        Path_Reset();
        // The potential settings are global and some tests change them. They are saved here and
        // put back in TearDown, so that the default turn of 30 degrees holds for the next test.
        saved = MotionPotential;
        Mask(0);                        // 16 x 16
        Mask(1, {0, 0, 15, 95});        // 16 x 96
        Object(0, 0);                   // mover
        Object(1, 0, true);             // solid block
        Object(2, 0, false);            // block that is not solid
        Object(3, 1, true);             // tall solid wall
        mover = Spawn(0, 0.0f, 0.0f);
    }
    void TearDown() override {
        MotionPotential = saved;
        MotionGrid_FreeAll();
        Path_Reset();
        // The base fixture is torn down last, in the reverse of SetUp, after the grids and paths
        // set up on top of it are gone.
        CollisionTest::TearDown();
    }
    static std::vector<std::pair<float, float>> Points(int p) {
        std::vector<std::pair<float, float>> out;
        for (int k = 0; k < Path_Get(p)->GetNumber(); ++k)
            out.push_back({Path_Get(p)->GetPoint(k).x, Path_Get(p)->GetPoint(k).y});
        return out;
    }

    PotentialSettings saved{};
    CInstance* mover = nullptr;
};

TEST_F(PlanningTest, LinearStepGoesStraightAndStopsAtObstacles) {
    // False means that the goal is not reached yet, not that the step failed: the mover does
    // advance 4 pixels.
    EXPECT_FALSE(MotionPlan_LinearStep(mover, 100.0f, 0.0f, 4.0f, kAll, false));
    EXPECT_EQ(mover->x, 4.0f);
    EXPECT_EQ(mover->direction, 0.0f);
    // The goal is 3 pixels away and the step is 5, so the mover lands on the goal and does not
    // overshoot it.
    EXPECT_TRUE(MotionPlan_LinearStep(mover, 4.0f, 3.0f, 5.0f, kAll, false));
    EXPECT_EQ(mover->y, 3.0f);
    // y grows down the screen while directions turn counter-clockwise, so moving from y 0 to y 3
    // is 270 and not 90.
    EXPECT_EQ(mover->direction, 270.0f);
    EXPECT_TRUE(MotionPlan_LinearStep(mover, 4.0f, 3.0f, 5.0f, kAll, false));  // already there

    // A solid block from x 30: the step to x 16 (box to 31) is refused.
    Spawn(1, 30.0f, 0.0f);
    mover->SetPosition(10.0f, 0.0f);
    EXPECT_FALSE(MotionPlan_LinearStep(mover, 100.0f, 0.0f, 6.0f, kAll, false));
    EXPECT_EQ(mover->x, 10.0f);
    // The goal within the step but blocked: true, and no move.
    EXPECT_TRUE(MotionPlan_LinearStep(mover, 20.0f, 0.0f, 50.0f, kAll, false));
    EXPECT_EQ(mover->x, 10.0f);
}

TEST_F(PlanningTest, WhatCountsAsAnObstacle) {
    Spawn(2, 30.0f, 0.0f);  // not solid
    mover->SetPosition(10.0f, 0.0f);
    EXPECT_FALSE(MotionPlan_LinearStep(mover, 100.0f, 0.0f, 6.0f, kAll, false));
    EXPECT_EQ(mover->x, 16.0f);  // place_free ignores it
    mover->SetPosition(10.0f, 0.0f);
    // The last argument switches the test from solid instances only to instances of either kind,
    // so the same step is now refused.
    EXPECT_FALSE(MotionPlan_LinearStep(mover, 100.0f, 0.0f, 6.0f, kAll, true));
    EXPECT_EQ(mover->x, 10.0f);  // place_empty does not
    EXPECT_FALSE(MotionPlan_LinearStep(mover, 100.0f, 0.0f, 6.0f, 2, true));
    EXPECT_EQ(mover->x, 10.0f);  // against its object
    EXPECT_FALSE(MotionPlan_LinearStep(mover, 100.0f, 0.0f, 6.0f, 1, true));
    EXPECT_EQ(mover->x, 16.0f);  // another object is no obstacle
}

TEST_F(PlanningTest, LinearPathRecordsTheStepsAndPutsTheInstanceBack) {
    const int p = Path_Add();
    // A direction that no step along the x axis would produce, so the later check shows it was
    // really put back.
    mover->SetDirection(123.0f);
    ASSERT_TRUE(MotionPlan_LinearPath(mover, Path_Get(p), 20.0f, 0.0f, 8.0f, kAll, false));
    // After 0, 8 and 16 only 4 pixels remain, less than a step of 8, so the last point is the goal
    // itself.
    EXPECT_EQ(Points(p), (std::vector<std::pair<float, float>>{{0, 0}, {8, 0}, {16, 0}, {20, 0}}));
    EXPECT_FALSE(Path_Get(p)->GetClosed());
    EXPECT_EQ(Path_Get(p)->GetKind(), PATH_KIND_STRAIGHT);
    EXPECT_EQ(mover->x, 0.0f);
    EXPECT_EQ(mover->direction, 123.0f);

    // Blocked on the way: false, the instance back where it was.
    Spawn(1, 30.0f, 0.0f);
    EXPECT_FALSE(MotionPlan_LinearPath(mover, Path_Get(p), 100.0f, 0.0f, 8.0f, kAll, false));
    EXPECT_EQ(mover->x, 0.0f);
    EXPECT_EQ(mover->direction, 123.0f);
    // The step from 8 to 16 would put the box at 16..31, over the block at 30. The points up to
    // there stay in the path, and those of the earlier call are gone.
    EXPECT_EQ(Points(p), (std::vector<std::pair<float, float>>{{0, 0}, {8, 0}}));
    // Blocked from the start.
    mover->SetPosition(20.0f, 0.0f);
    EXPECT_FALSE(MotionPlan_LinearPath(mover, Path_Get(p), 100.0f, 0.0f, 8.0f, kAll, false));
    EXPECT_EQ(mover->x, 20.0f);
    // A step of zero could never reach the goal, so it has to be refused and not repeated.
    EXPECT_FALSE(MotionPlan_LinearPath(mover, Path_Get(p), 100.0f, 0.0f, 0.0f, kAll, false));
    EXPECT_FALSE(MotionPlan_LinearPath(mover, nullptr, 100.0f, 0.0f, 8.0f, kAll, false));
}

TEST_F(PlanningTest, PotentialStepTurnsClockwiseFirstAroundAnObstacle) {
    // A one-pixel post at x 27 blocks the look-ahead straight on and at 10
    // degrees either way; 340 and 20 both pass it, and d - 20 is tried first.
    Mask(5, {0, 0, 0, 15});
    Object(5, 5, true);
    Spawn(5, 27.0f, 0.0f);
    EXPECT_FALSE(MotionPlan_PotentialStep(mover, 200.0f, 0.0f, 4.0f, kAll, false));
    EXPECT_EQ(mover->direction, 340.0f);
    // Four pixels at 340 degrees are about 3.76 to the right and 1.37 down, so both bounds hold
    // only for a full step in that direction.
    EXPECT_GT(mover->x, 3.7f);
    EXPECT_GT(mover->y, 1.3f);  // 340 points down the screen
}

TEST_F(PlanningTest, PotentialStepTurnsOnTheSpotWhenBoxedIn) {
    // Eight 16 by 16 blocks ring the mover edge to edge. None overlaps its box, but a step of 4 in
    // any direction would.
    for (float x : {-16.0f, 16.0f})
        for (float y : {-16.0f, 0.0f, 16.0f}) Spawn(1, x, y);
    Spawn(1, 0.0f, -16.0f);
    Spawn(1, 0.0f, 16.0f);
    EXPECT_FALSE(MotionPlan_PotentialStep(mover, 200.0f, 0.0f, 4.0f, kAll, false));
    EXPECT_EQ(mover->x, 0.0f);
    EXPECT_EQ(mover->direction, 30.0f);
    // The last argument turns off turning on the spot. The mover is still boxed in, so it now
    // keeps its 30 degrees in place of turning further.
    MotionPlan_PotentialSettings(45.0f, 10.0f, 3.0f, false);
    EXPECT_FALSE(MotionPlan_PotentialStep(mover, 200.0f, 0.0f, 4.0f, kAll, false));
    EXPECT_EQ(mover->direction, 30.0f);
}

TEST_F(PlanningTest, PotentialStepAtTheGoal) {
    // A 3-4-5 triangle: the distance equals the step exactly, and that still counts as within
    // reach.
    EXPECT_TRUE(MotionPlan_PotentialStep(mover, 3.0f, 4.0f, 5.0f, kAll, false));
    EXPECT_EQ(mover->x, 3.0f);
    EXPECT_EQ(mover->y, 4.0f);
    Spawn(1, 30.0f, 0.0f);
    EXPECT_TRUE(MotionPlan_PotentialStep(mover, 20.0f, 4.0f, 50.0f, kAll, false));  // blocked goal
    EXPECT_EQ(mover->x, 3.0f);
}

TEST_F(PlanningTest, PotentialSettingsHaveLowerBounds) {
    // All three numbers are below their limit and each is raised to 1. A rotation step of zero or
    // less would never move the search on to another direction.
    MotionPlan_PotentialSettings(0.0f, -5.0f, 0.5f, false);
    EXPECT_EQ(MotionPotential.maxRotation, 1.0f);
    EXPECT_EQ(MotionPotential.rotationStep, 1.0f);
    EXPECT_EQ(MotionPotential.lookAhead, 1.0f);
    EXPECT_FALSE(MotionPotential.turnOnSpot);
    RValue result, args[4];
    // The arguments are 20, 21, 22 and 23, all different so that a mix-up shows. The last one is
    // read as a flag, and 23 counts as true.
    for (int k = 0; k < 4; ++k) RValue_SetNumber(&args[k], 20.0 + k);
    F_MpPotentialSettings(result, nullptr, nullptr, 4, args);
    EXPECT_EQ(MotionPotential.maxRotation, 20.0f);
    EXPECT_EQ(MotionPotential.rotationStep, 21.0f);
    EXPECT_EQ(MotionPotential.lookAhead, 22.0f);
    EXPECT_TRUE(MotionPotential.turnOnSpot);
}

TEST_F(PlanningTest, PotentialPathGoesAroundAWall) {
    Spawn(3, 60.0f, -40.0f);  // x 60..75, y -40..55
    const int p = Path_Add();
    mover->SetDirection(45.0f);
    // The step is 4 and the factor after it is 4, which lets the path grow to several times the
    // straight 150 pixels.
    ASSERT_TRUE(MotionPlan_PotentialPath(mover, Path_Get(p), 150.0f, 0.0f, 4.0f, 4.0f, kAll, false));
    const auto pts = Points(p);
    EXPECT_EQ(pts.front(), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(pts.back(), std::make_pair(150.0f, 0.0f));
    // A second instance of the mover's object has the same 16 by 16 mask, so each recorded point
    // is tested with the box that travelled there.
    CInstance* probe = Spawn(0, 500.0f, 500.0f);
    for (size_t k = 0; k + 1 < pts.size(); ++k)
        EXPECT_TRUE(Command_PlaceFree(probe, pts[k].first, pts[k].second)) << k;
    EXPECT_GT(Path_Get(p)->GetLength(), 150.0f);
    EXPECT_EQ(mover->x, 0.0f);
    EXPECT_EQ(mover->direction, 45.0f);

    // Too short a detour allowed, a bad factor or step: false, put back.
    EXPECT_FALSE(MotionPlan_PotentialPath(mover, Path_Get(p), 150.0f, 0.0f, 4.0f, 1.0f, kAll, false));
    EXPECT_EQ(mover->x, 0.0f);
    EXPECT_FALSE(MotionPlan_PotentialPath(mover, Path_Get(p), 150.0f, 0.0f, 4.0f, 0.5f, kAll, false));
    EXPECT_FALSE(MotionPlan_PotentialPath(mover, Path_Get(p), 150.0f, 0.0f, 0.0f, 4.0f, kAll, false));
}

TEST_F(PlanningTest, PotentialPathGivesUpWhenStuck) {
    for (float x : {-16.0f, 16.0f})
        for (float y : {-16.0f, 0.0f, 16.0f}) Spawn(1, x, y);
    Spawn(1, 0.0f, -16.0f);
    Spawn(1, 0.0f, 16.0f);
    const int p = Path_Add();
    // Turning on the spot adds points but no length, so even a factor of 100 would never stop this
    // search. It needs the separate limit on the number of points.
    EXPECT_FALSE(MotionPlan_PotentialPath(mover, Path_Get(p), 150.0f, 0.0f, 4.0f, 100.0f, kAll, false));
    EXPECT_EQ(Path_Get(p)->GetNumber(), 1 + 101);  // the start, then 101 points without length
    // The mover turned while it was stuck, so this shows that the direction is put back after a
    // failure too.
    EXPECT_EQ(mover->direction, 0.0f);
}

TEST_F(PlanningTest, BuiltInsAnswerOneOrZeroAndCheckThePath) {
    // Passes the mover as the calling instance, so the steps below move it and each call starts
    // where the one before left it.
    auto call = [&](void (*f)(RValue&, CInstance*, CInstance*, int, RValue*), std::initializer_list<double> a) {
        std::vector<RValue> args(a.size());
        size_t k = 0;
        for (double v : a) RValue_SetNumber(&args[k++], v);
        RValue result;
        RValue_SetUndefined(&result);
        f(result, mover, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    };
    EXPECT_EQ(call(F_MpLinearStep, {100, 0, 4, 0}).val, 0.0);
    EXPECT_EQ(mover->x, 4.0f);
    // Only 2 pixels are left from x 4 to x 6, within the step of 4, so the answer changes to 1. No
    // instance of object 1 exists to block it.
    EXPECT_EQ(call(F_MpLinearStepObject, {6, 0, 4, 1}).val, 1.0);
    EXPECT_EQ(call(F_MpPotentialStep, {6, 2, 4, 1}).val, 1.0);
    EXPECT_EQ(call(F_MpPotentialStepObject, {60, 2, 4, 1}).val, 0.0);
    const int p = Path_Add();
    // The path calls put the mover back when they are done, so all four plan from the same place.
    EXPECT_EQ(call(F_MpLinearPath, {double(p), 30, 2, 8, 0}).val, 1.0);
    EXPECT_EQ(call(F_MpLinearPathObject, {double(p), 30, 2, 8, 1}).val, 1.0);
    EXPECT_EQ(call(F_MpPotentialPath, {double(p), 30, 2, 8, 2, 0}).val, 1.0);
    EXPECT_EQ(call(F_MpPotentialPathObject, {double(p), 30, 2, 8, 2, 1}).val, 1.0);
    for (auto f : {F_MpLinearPath, F_MpLinearPathObject}) {
        Error_ResetState();
        EXPECT_EQ(call(f, {99, 30, 2, 8, 0}).kind, KIND_UNDEFINED);
        EXPECT_NE(world.LastError().find("Trying to assign to a non-existing path."), std::string::npos);
    }
    // A separate loop because the potential versions take one more argument, the length factor,
    // before the last one.
    for (auto f : {F_MpPotentialPath, F_MpPotentialPathObject}) {
        Error_ResetState();
        EXPECT_EQ(call(f, {99, 30, 2, 8, 2, 0}).kind, KIND_UNDEFINED);
        EXPECT_NE(world.LastError().find("Trying to assign to a non-existing path."), std::string::npos);
    }
    EXPECT_EQ(World::Exits(), 0);
}

TEST_F(PlanningTest, GridMarksInstanceShapesPreciselyOrByBox) {
    // Precise, 20 x 20, solid in its columns 5..14 only: at x 5 that is room
    // column 10..19, the grid's column 1.
    Mask(4, {0, 0, 19, 19}, true, 1, 0, 0, [](int, int x, int) { return x >= 5 && x <= 14; });
    world.AddObject(4, "shape")->sprite = 4;
    Spawn(4, 5.0f, 5.0f);  // box 5..24: cells 0..2 of 10 pixels on both axes
    CGrid* box = MotionGrid_Get(MotionGrid_Create(0, 0, 4, 4, 10, 10));
    // The mover also covers cells 0 and 1 on both axes, but only instances of object 4 are asked
    // for.
    box->AddInstances(mover, nullptr, 4, false);
    int forbidden = 0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) forbidden += box->GetCell(c, r) < 0;
    // Three columns by three rows: by box the empty side columns of the shape count as well.
    EXPECT_EQ(forbidden, 9);

    // Precise: only the cells whose pixels the shape covers (here: column 1),
    // and a cell forbidden already stays so.
    CGrid* exact = MotionGrid_Get(MotionGrid_Create(0, 0, 4, 4, 10, 10));
    // The shape has no pixel in this cell, so marking must leave it as it is and not write it as
    // free.
    exact->AddCell(0, 0);
    exact->AddInstances(mover, nullptr, 4, true);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(exact->GetCell(c, r) < 0, (c == 1 && r <= 2) || (c == 0 && r == 0)) << c << "," << r;
    // The cell's area is tested with right and bottom inclusive: a shape
    // solid in room column 19 only forbids column 1, not column 2.
    Mask(5, {0, 0, 19, 19}, true, 1, 0, 0, [](int, int x, int) { return x == 14; });
    world.AddObject(5, "edge")->sprite = 5;
    Spawn(5, 5.0f, 5.0f);
    // Column 14 of the shape at x 5 is room column 19, the last pixel of grid column 1. Column 2
    // starts at 20, so one pixel too many on either side would show here.
    CGrid* edge = MotionGrid_Get(MotionGrid_Create(0, 0, 4, 4, 10, 10));
    edge->AddInstances(mover, nullptr, 5, true);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(edge->GetCell(c, r) < 0, c == 1 && r <= 2) << c << "," << r;
}

}  // namespace
}  // namespace test_motion_planning
}  // namespace instworld
