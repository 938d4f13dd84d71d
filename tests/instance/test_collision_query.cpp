// The collision and place queries, nearest and furthest, counts, the position
// commands and the contact, outside and bounce moves; and the tree searches
// answering as the walks do on random scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "collision_world.h"
#include "runtime/instance/collision_query.h"
#include "runtime/instance/object.h"

namespace instworld {
namespace test_collision_query {
namespace {

constexpr int kAll = -3;

class QueryTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        Mask(0);
        wall = Object(0, 0, true);
        ball = Object(1, 0);
    }
    CObjectZD* wall = nullptr;
    CObjectZD* ball = nullptr;
};

class BothModes : public QueryTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        QueryTest::SetUp();
        CollisionTreeMode = GetParam();
    }
};

TEST_P(BothModes, CollisionQueriesFindTheFirstTouchingInstance) {
    CInstance* a = Spawn(1, 0.0f, 0.0f);
    CInstance* b = Spawn(1, 100.0f, 0.0f);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 90.0f, 5.0f, 101.0f, 6.0f, kAll, false, false), b);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 16.0f, 0.0f, 99.0f, 20.0f, kAll, false, false), nullptr);
    EXPECT_EQ(Command_CollisionLine(nullptr, -10.0f, 8.0f, 50.0f, 8.0f, 1, false, false), a);
    EXPECT_EQ(Command_CollisionLine(nullptr, 20.0f, 8.0f, 99.5f, 8.0f, 1, false, false), nullptr);
    EXPECT_EQ(Command_CollisionPoint(nullptr, 105.0f, 5.0f, b->id, false, false), b);
    EXPECT_EQ(Command_CollisionEllipse(nullptr, 95.0f, 0.0f, 105.0f, 10.0f, kAll, false, false), b);
    // Not me: the caller is skipped, and naming itself finds nothing.
    EXPECT_EQ(Command_CollisionRectangle(a, 0.0f, 0.0f, 5.0f, 5.0f, kAll, false, true), nullptr);
    EXPECT_EQ(Command_CollisionPoint(a, 5.0f, 5.0f, a->id, false, true), nullptr);
    EXPECT_EQ(Command_CollisionRectangle(a, 0.0f, 0.0f, 5.0f, 5.0f, kAll, false, false), a);
    // self (-1) and other (-2) name no object here.
    EXPECT_EQ(Command_CollisionPoint(a, 5.0f, 5.0f, -1, false, false), nullptr);
    EXPECT_EQ(Command_CollisionRectangle(a, 0.0f, 0.0f, 5.0f, 5.0f, -2, false, false), nullptr);
    // A parent's index finds its children's instances; an unknown object nothing.
    world.AddObject(5, "obj_child", 1);
    CInstance* child = Spawn(5, 300.0f, 0.0f);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 300.0f, 0.0f, 301.0f, 1.0f, 1, false, false), child);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 300.0f, 0.0f, 301.0f, 1.0f, 0, false, false), nullptr);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 300.0f, 0.0f, 301.0f, 1.0f, 77, false, false), nullptr);
    // Destroyed and deactivated instances are not found.
    child->marked = 1;
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 300.0f, 0.0f, 301.0f, 1.0f, kAll, false, false), nullptr);
    b->deactivated = 1;
    EXPECT_EQ(Command_CollisionPoint(nullptr, 105.0f, 5.0f, kAll, false, false), nullptr);
}

TEST_P(BothModes, PlaceQueriesTestTheCallerAtAnotherPosition) {
    CInstance* w = Spawn(0, 32.0f, 0.0f);
    CInstance* other = Spawn(1, 64.0f, 0.0f);
    CInstance* me = Spawn(1, 0.0f, 0.0f);
    EXPECT_TRUE(Command_PlaceFree(me, 0.0f, 0.0f)) << "its own position ignores the caller";
    EXPECT_TRUE(Command_PlaceEmpty(me, 0.0f, 0.0f));
    EXPECT_FALSE(Command_PlaceFree(me, 20.0f, 0.0f));
    EXPECT_TRUE(Command_PlaceFree(me, 60.0f, 0.0f)) << "the ball there is not solid";
    EXPECT_FALSE(Command_PlaceEmpty(me, 60.0f, 0.0f));
    EXPECT_EQ(Command_InstancePlace(me, 20.0f, 0.0f, kAll), w);
    EXPECT_EQ(Command_InstancePlace(me, 60.0f, 0.0f, 1), other);
    EXPECT_EQ(Command_InstancePlace(me, 60.0f, 0.0f, 0), nullptr);
    EXPECT_TRUE(Command_PlaceMeeting(me, w->id, 20.0f, 0.0f));
    EXPECT_FALSE(Command_PlaceMeeting(me, me->id, 0.0f, 0.0f)) << "its own id never collides";
    EXPECT_FALSE(Command_PlaceMeeting(me, kAll, 16.0f, 16.0f)) << "touching edges only";
    // The caller is back where it was, its box following it.
    EXPECT_EQ(me->x, 0.0f);
    EXPECT_TRUE(me->CollisionPoint(1.0f, 1.0f, false));
    EXPECT_EQ(Command_CollisionPoint(nullptr, 1.0f, 1.0f, kAll, false, false), me);
}

TEST_P(BothModes, PositionQueries) {
    CInstance* a = Spawn(1, -10.0f, 0.0f);  // box -10..5
    Spawn(0, 40.0f, 40.0f);
    EXPECT_EQ(Command_InstancePosition(-9.5f, 3.0f, kAll), a);
    EXPECT_TRUE(Collision_PositionMeeting(5.5f, 3.0f, kAll));
    EXPECT_FALSE(Collision_PositionMeeting(6.0f, 3.0f, kAll));
    EXPECT_TRUE(Collision_PositionMeeting(45.0f, 45.0f, 0));
    EXPECT_FALSE(Collision_PositionMeeting(45.0f, 45.0f, 1));
    EXPECT_FALSE(Collision_PositionMeeting(45.0f, 45.0f, 99));
}

TEST_P(BothModes, NearestFurthestAndNumber) {
    CInstance* a = Spawn(1, 10.0f, 0.0f);
    CInstance* b = Spawn(1, -10.0f, 0.0f);  // as near as a: the earlier one wins
    CInstance* c = Spawn(0, 50.0f, 0.0f);
    EXPECT_EQ(Command_InstanceNearest(0.0f, 0.0f, kAll), a);
    EXPECT_EQ(Command_InstanceNearest(0.0f, 0.0f, 1), a);
    EXPECT_EQ(Command_InstanceFurthest(0.0f, 0.0f, kAll), c);
    EXPECT_EQ(Command_InstanceFurthest(0.0f, 0.0f, 1), a);
    EXPECT_EQ(Command_InstanceNearest(0.0f, 0.0f, a->id), nullptr) << "an id finds nothing";
    EXPECT_EQ(Command_InstanceNearest(0.0f, 0.0f, 42), nullptr);
    EXPECT_EQ(Command_InstanceNumber(kAll), 3);
    EXPECT_EQ(Command_InstanceNumber(1), 2);
    EXPECT_EQ(Command_InstanceNumber(b->id), 1);
    b->marked = 1;
    EXPECT_EQ(Command_InstanceNumber(b->id), 0);
    EXPECT_EQ(Command_InstanceNumber(kAll), 2);
    EXPECT_EQ(Command_InstanceNearest(0.0f, 0.0f, 1), a);
}

TEST_F(QueryTest, AChangedInstanceCountsForItsNewObjectAtOnce) {
    Spawn(1, 0.0f, 0.0f);
    CInstance* b = Spawn(1, 50.0f, 0.0f);
    Instance_Change(b, 0, false);
    EXPECT_EQ(Command_InstanceNumber(0), 1);
    ObjectChangeQueue_Apply();
    EXPECT_EQ(Command_InstanceNumber(0), 1);
    EXPECT_EQ(Command_InstanceNumber(1), 1);
}

TEST_F(QueryTest, InTreeModeAPointIsTruncatedForPositionMeeting) {
    CInstance* a = Spawn(1, -16.0f, 0.0f);  // box -16..-1
    // The walk tests -0.5 itself (inside, left of 0); the tree truncates it to 0 (outside).
    EXPECT_TRUE(Collision_PositionMeeting(-0.5f, 3.0f, kAll));
    a->marked = 1;
    CollisionTreeMode = true;
    CInstance* b = Spawn(1, -16.0f, 0.0f);
    EXPECT_FALSE(Collision_PositionMeeting(-0.5f, 3.0f, kAll));
    EXPECT_TRUE(Collision_PositionMeeting(-1.5f, 3.0f, kAll));
    EXPECT_TRUE(Collision_PositionMeeting(-1.5f, 3.0f, b->id)) << "an id walks";
    EXPECT_TRUE(Collision_PositionMeeting(-0.5f, 3.0f, b->id));
}

TEST_F(QueryTest, PositionDestroyAndChange) {
    world.AddEvent(1, EV_DESTROY, 0, "destroy");
    world.AddEvent(1, EV_CLEAN_UP, 0, "clean up");
    CInstance* a = Spawn(1, 0.0f, 0.0f);
    CInstance* b = Spawn(1, 100.0f, 0.0f);
    Command_PositionDestroy(5.0f, 5.0f);
    EXPECT_EQ(a->marked, 1);
    EXPECT_EQ(b->marked, 0);
    EXPECT_EQ(DestroyedCount, 1);
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"destroy", "clean up"}));
    Command_PositionDestroy(5.0f, 5.0f);
    EXPECT_EQ(DestroyedCount, 1) << "destroy events run once";
    Command_PositionChange(105.0f, 5.0f, 12, false);
    EXPECT_NE(world.LastError().find("Asking to change into non-existing object: 12"), std::string::npos);
    EXPECT_EQ(b->object_index, 1);
    Command_PositionChange(105.0f, 5.0f, 0, false);
    EXPECT_EQ(b->object_index, 0);
}

TEST_P(BothModes, MoveContactStopsBeforeTheObstacle) {
    Spawn(0, 40.0f, 0.0f);  // solid, 40..55
    CInstance* me = Spawn(1, 0.0f, 0.0f);
    Command_MoveContact(me, 0.0f, -1.0f, false);
    EXPECT_EQ(me->x, 24.0f);  // 24..39 touches 40 only at the edge
    EXPECT_EQ(me->y, 0.0f);
    // Blocked from the start: no move.
    CInstance* stuck = Spawn(1, 45.0f, 0.0f);
    Command_MoveContact(stuck, 0.0f, -1.0f, false);
    EXPECT_EQ(stuck->x, 45.0f);
    // The limit: at most the maximum distance, 1000 steps for none.
    CInstance* far = Spawn(1, 100.0f, 0.0f);
    Command_MoveContact(far, 0.0f, 5.4f, false);
    EXPECT_EQ(far->x, 105.0f);
    Command_MoveContact(far, 0.0f, 0.0f, false);
    EXPECT_EQ(far->x, 1105.0f);
    // Against all instances the non-solid one stops it too.
    CInstance* mover = Spawn(1, 100.0f, 100.0f);
    Spawn(1, 130.0f, 100.0f);
    Command_MoveContact(mover, 0.0f, -1.0f, true);
    EXPECT_EQ(mover->x, 114.0f);
}

TEST_P(BothModes, MoveOutsideStopsAtTheFirstFreePlace) {
    Spawn(1, 0.0f, 0.0f);  // 0..15
    CInstance* me = Spawn(1, 5.0f, 0.0f);
    EXPECT_TRUE(Command_MoveOutside(me, 0.0f, -1.0f, true));
    EXPECT_EQ(me->x, 16.0f);
    EXPECT_TRUE(Command_MoveOutside(me, 180.0f, -1.0f, true)) << "already free";
    EXPECT_EQ(me->x, 16.0f);
    CInstance* deep = Spawn(1, 1.0f, 0.0f);
    EXPECT_FALSE(Command_MoveOutside(deep, 0.0f, 3.0f, true));
    EXPECT_EQ(deep->x, 4.0f);
    EXPECT_TRUE(Command_MoveOutside(deep, 0.0f, 3.0f, false)) << "the balls are not solid: already free";
    EXPECT_EQ(deep->x, 4.0f);
}

TEST_P(BothModes, MoveBounceAgainstAWallAndACorner) {
    struct Case {
        const char* what;
        float wallX, wallY, wallXScale, wallYScale;
        float expectH, expectV;
    };
    // The ball at (0, 0) moving by (4, 4); the wall 16 pixels times its scales.
    for (const Case& c : {Case{"vertical wall", 18.0f, -40.0f, 1.0f, 4.0f, -4.0f, 4.0f},
                          Case{"floor", -40.0f, 18.0f, 4.0f, 1.0f, 4.0f, -4.0f},
                          Case{"corner, only the diagonal blocked", 18.0f, 18.0f, 1.0f, 4.0f, -4.0f, -4.0f},
                          Case{"nothing", 100.0f, 100.0f, 1.0f, 1.0f, 4.0f, 4.0f}}) {
        CInstance* w = Spawn(0, c.wallX, c.wallY);
        w->SetImageXScale(c.wallXScale);
        w->SetImageYScale(c.wallYScale);
        CInstance* me = Spawn(1, 0.0f, 0.0f);
        me->SetHSpeed(4.0f);
        me->SetVSpeed(4.0f);
        Command_MoveBounce(me, false, false);
        EXPECT_EQ(me->hspeed, c.expectH) << c.what;
        EXPECT_EQ(me->vspeed, c.expectV) << c.what;
        w->marked = me->marked = 1;
    }
}

TEST_P(BothModes, AdvancedBounceTurnsAroundTheObstacle) {
    CInstance* w = Spawn(0, 18.0f, -100.0f);
    w->SetImageYScale(20.0f);  // a tall wall at x 18..33
    CInstance* me = Spawn(1, 0.0f, 0.0f);
    me->SetDirection(0.0f);
    me->SetSpeed(4.0f);
    Command_MoveBounce(me, true, false);
    // Free at d0 - 90 and d0 + 90 once past the wall's reach: 0 - 90 + 90 + 180 - 0.
    EXPECT_EQ(me->direction, 180.0f);
    // Nothing in the way: no change.
    CInstance* free = Spawn(1, 0.0f, 400.0f);
    free->SetDirection(30.0f);
    free->SetSpeed(4.0f);
    Command_MoveBounce(free, true, false);
    EXPECT_EQ(free->direction, 30.0f);
}

TEST_P(BothModes, Distances) {
    CInstance* me = Spawn(1, 0.0f, 0.0f);  // 0..15
    EXPECT_DOUBLE_EQ(Command_DistanceToPoint(me, 18.0, 19.0), 5.0);
    EXPECT_DOUBLE_EQ(Command_DistanceToPoint(me, 5.0, 5.0), 0.0);
    EXPECT_DOUBLE_EQ(Command_DistanceToObject(me, nullptr, 0), 1000000.0) << "no instance";
    EXPECT_DOUBLE_EQ(Command_DistanceToObject(me, nullptr, -1), 1000000.0) << "itself";
    Spawn(0, 18.0f, 19.0f);   // gaps 3 and 4
    Spawn(0, 100.0f, 0.0f);
    EXPECT_DOUBLE_EQ(Command_DistanceToObject(me, nullptr, 0), 5.0);
    EXPECT_DOUBLE_EQ(Command_DistanceToObject(me, nullptr, kAll), 5.0);
    EXPECT_TRUE(Command_PlaceSnapped(me, 16.0, 8.0));
    me->SetPosition(32.0005f, 8.0f);
    EXPECT_TRUE(Command_PlaceSnapped(me, 16.0, 8.0));
    me->SetPosition(32.5f, 8.0f);
    EXPECT_FALSE(Command_PlaceSnapped(me, 16.0, 0.0));
    EXPECT_TRUE(Command_PlaceSnapped(me, 0.0, 8.0));
}

// Every active instance of a family whose box meets a box, in either mode,
// with the tree searched once the family outgrows its height; and where each
// stands in the family's list, which a relisting moves to the end.
TEST_P(BothModes, InstancesInABoxAndTheirPlacesInTheList) {
    world.AddObject(5, "obj_child", 1);
    CInstance* a = Spawn(1, 0.0f, 0.0f);     // box 0..15
    CInstance* child = Spawn(5, 40.0f, 0.0f);  // 40..55
    Spawn(0, 20.0f, 0.0f);                   // another family
    CInstance* far = Spawn(1, 100.0f, 0.0f);
    CInstance* asleep = Spawn(1, 30.0f, 0.0f);
    asleep->deactivated = 1;
    for (int i = 0; i < 60; ++i) Spawn(1, 1000.0f + 20.0f * static_cast<float>(i), 500.0f);
    auto in = [](int left, int top, int right, int bottom, int family) {
        std::vector<CInstance*> found;
        Collision_InstancesInBox(left, top, right, bottom, family,
                                 [](CInstance* i, void* c) {
                                     static_cast<std::vector<CInstance*>*>(c)->push_back(i);
                                     return true;
                                 },
                                 &found);
        std::sort(found.begin(), found.end());
        return found;
    };
    std::vector<CInstance*> both = {a, child};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(in(10, 0, 45, 5, 1), both);
    EXPECT_EQ(in(10, 0, 45, 5, 5), std::vector<CInstance*>{child});
    EXPECT_EQ(in(16, 0, 39, 5, 1), std::vector<CInstance*>{}) << "the ball of object 0 and the sleeper are not found";
    EXPECT_EQ(in(99, -3, 99, 0, 1), std::vector<CInstance*>{});
    EXPECT_EQ(in(100, 15, 100, 40, 1), std::vector<CInstance*>{far});

    CObjectZD* family = Object_Find(1);
    uint64_t first = 0, second = 0;
    ASSERT_TRUE(Object_InheritedListing(family, a, &first));
    ASSERT_TRUE(Object_InheritedListing(family, child, &second));
    EXPECT_LT(first, second);
    family->RemoveInstance(a);
    EXPECT_FALSE(Object_InheritedListing(family, a, &first));
    family->AddInstance(a);
    ASSERT_TRUE(Object_InheritedListing(family, a, &first));
    EXPECT_GT(first, second);
}

// In the tree mode the question recomputes no box: it gives those whose
// boxes meet the box as they would be recomputed and every one whose box
// waits, whether the object's list is walked (fewer instances than the tree
// is high) or the tree searched, and leaves the tree and the boxes waiting.
TEST_F(QueryTest, InstancesMaybeInABoxRecomputeNoBox) {
    CollisionTreeMode = true;
    for (const int many : {0, 2000}) {
        SCOPED_TRACE(many);
        Collision_FreeAll();
        CInstance* near = Spawn(1, 0.0f, 0.0f);
        CInstance* movedNear = Spawn(1, 500.0f, 0.0f);
        CInstance* movedFar = Spawn(1, 40.0f, 0.0f);
        CInstance* still = Spawn(1, 900.0f, 0.0f);
        for (int i = 0; i < 2000; ++i)
            Spawn(i < many ? 1 : 0, 2000.0f + 20.0f * static_cast<float>(i % 50), 20.0f * static_cast<float>(i / 50));
        Collision_UpdateBoxes();
        ASSERT_EQ(Collision_QueryMethod(1, nullptr), many > 0 ? COLLISION_QUERY_TREE : COLLISION_QUERY_WALK);
        movedNear->SetPosition(4.0f, 0.0f);
        movedFar->SetPosition(700.0f, 0.0f);
        const uint64_t changes = CollisionChanges;
        std::vector<CInstance*> found;
        Collision_InstancesMaybeInBox(0, 0, 20, 20, 1,
                                      [](CInstance* i, void* c) {
                                          static_cast<std::vector<CInstance*>*>(c)->push_back(i);
                                          return true;
                                      },
                                      &found);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<CInstance*> want = {near, movedNear, movedFar};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(found, want);
        EXPECT_EQ(std::count(found.begin(), found.end(), still), 0);
        EXPECT_EQ(CollisionChanges, changes);
        EXPECT_TRUE(movedNear->boxDirty && movedFar->boxDirty);
        Collision_UpdateBoxes();
    }
}

INSTANTIATE_TEST_SUITE_P(CollisionModes, BothModes, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Tree" : "Classic"; });

// Place queries move the caller and back. Its tree entry keeps its place, so a
// search that meets several candidates finds the same one first afterwards.
TEST_F(QueryTest, PlaceQueriesKeepTheOrderInWhichTheTreeFindsCandidates) {
    CollisionTreeMode = true;
    CInstance* caller = Spawn(1, 0.0f, 0.0f);
    CInstance* a = Spawn(1, 4.0f, 4.0f);
    CInstance* b = Spawn(0, 8.0f, 8.0f);
    auto first = [] { return Command_CollisionRectangle(nullptr, 10.0f, 10.0f, 11.0f, 11.0f, kAll, false, false); };
    CInstance* before = first();
    ASSERT_EQ(before, caller) << "the tree finds its entries in the order they came";
    EXPECT_FALSE(Command_PlaceMeeting(caller, kAll, 300.0f, 300.0f));
    EXPECT_EQ(first(), before);
    EXPECT_EQ(Command_InstancePlace(caller, 6.0f, 6.0f, 0), b);
    EXPECT_EQ(first(), before);
    // A query about another instance meets the caller first too.
    EXPECT_EQ(Command_InstancePlace(b, 8.0f, 8.0f, kAll), caller);
    EXPECT_EQ(first(), before);
    // A real move still re-enters the caller: it is found at its new place only.
    caller->SetPosition(100.0f, 100.0f);
    CInstance* after = first();
    EXPECT_TRUE(after == a || after == b);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 101.0f, 101.0f, 102.0f, 102.0f, kAll, false, false), caller);
}

// A room's end leaves the tree empty: it goes with the nodes it grew to,
// and the next member makes a new one. A tree still holding one keeps it.
TEST_F(QueryTest, ATreeLeftEmptyGoesWithItsNodes) {
    CollisionTreeMode = true;
    std::vector<CInstance*> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back(Spawn(1, static_cast<float>(i % 60) * 20, static_cast<float>(i / 60) * 20));
    ASSERT_GE(InstanceTree->MadeNodeCount(), 1000);
    auto at = [](float x, float y) {
        return Command_CollisionRectangle(nullptr, x, y, x + 1, y + 1, kAll, false, false);
    };
    for (size_t i = 1; i < many.size(); ++i) Collision_RemoveInstance(many[i]);
    Collision_GiveBack();
    ASSERT_NE(InstanceTree, nullptr);
    EXPECT_EQ(at(5, 5), many[0]);
    EXPECT_EQ(at(25, 5), nullptr);
    Collision_RemoveInstance(many[0]);
    Collision_GiveBack();
    EXPECT_EQ(InstanceTree, nullptr);
    EXPECT_EQ(at(5, 5), nullptr);
    CInstance* next = Spawn(1, 40, 40);
    ASSERT_NE(InstanceTree, nullptr);
    EXPECT_EQ(InstanceTree->MadeNodeCount(), 1);
    EXPECT_EQ(at(45, 45), next);
}

TEST_F(QueryTest, TheQueryMethodFollowsTheModeAndTheTreeHeight) {
    CObjectZD* object = nullptr;
    EXPECT_EQ(Collision_QueryMethod(kAll, &object), COLLISION_QUERY_WALK);
    CollisionTreeMode = true;
    EXPECT_EQ(Collision_QueryMethod(kAll, &object), COLLISION_QUERY_TREE);
    EXPECT_EQ(Collision_QueryMethod(100001, &object), COLLISION_QUERY_WALK);
    EXPECT_EQ(Collision_QueryMethod(33, &object), COLLISION_QUERY_NOTHING);
    for (int i = 0; i < 40; ++i) Spawn(0, static_cast<float>(i * 20), 0.0f);
    ASSERT_GE(InstanceTree->Height(), 1);
    EXPECT_EQ(Collision_QueryMethod(1, &object), COLLISION_QUERY_WALK) << "fewer instances than levels";
    EXPECT_EQ(object, ball);
    EXPECT_EQ(Collision_QueryMethod(0, &object), COLLISION_QUERY_TREE);
}

// Random scenes: each tree query answers as the walk over every instance does.
TEST_F(QueryTest, TreeSearchesAnswerAsTheWalks) {
    Mask(1, {0, 0, 7, 31});
    Object(2, 1, true);
    CollisionTreeMode = true;
    std::mt19937 rng(1213);
    auto coordinate = [&] { return static_cast<float>(std::uniform_real_distribution<double>(-200.0, 800.0)(rng)); };
    // Whole numbers for the rectangles and lines: the tree searches with
    // truncated corners, which near a box's edge may differ from the walk.
    auto whole = [&] { return std::round(coordinate()); };
    std::vector<CInstance*> all;
    for (int i = 0; i < 300; ++i) all.push_back(Spawn(std::uniform_int_distribution<int>(0, 2)(rng), coordinate(), coordinate()));
    CInstance* me = Spawn(1, 0.0f, 0.0f);
    all.push_back(me);
    for (int round = 0; round < 400; ++round) {
        // Some instances move, some are destroyed, some deactivated.
        for (int k = 0; k < 5; ++k) {
            CInstance* i = all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)];
            i->SetPosition(coordinate(), coordinate());
        }
        if (round % 40 == 0) all[std::uniform_int_distribution<size_t>(0, all.size() - 2)(rng)]->marked = 1;
        if (round % 50 == 0) all[std::uniform_int_distribution<size_t>(0, all.size() - 2)(rng)]->deactivated = 1;
        const float x1 = whole(), y1 = whole();
        const float x2 = x1 + std::round(coordinate() / 8.0f), y2 = y1 + std::round(coordinate() / 8.0f);
        // Lines run straight across or down (where the clipping of the tree
        // and of the instance test agree).
        const bool across = round % 2 == 0;
        const float lx2 = across ? x2 : x1, ly2 = across ? y1 : y2;
        const int target = std::uniform_int_distribution<int>(-3, 2)(rng) == -2 ? kAll
                                                                                : std::uniform_int_distribution<int>(0, 2)(rng);
        auto walk = [&](auto test) {
            for (CInstance* i : all)
                if (!i->marked && !i->deactivated && (target == kAll || i->object_index == target) && test(i)) return true;
            return false;
        };
        CInstance* r = Command_CollisionRectangle(me, x1, y1, x2, y2, target, false, true);
        EXPECT_EQ(r != nullptr, walk([&](CInstance* i) { return i != me && i->CollisionRectangle(x1, y1, x2, y2, false); }))
            << "rectangle, round " << round;
        CInstance* l = Command_CollisionLine(nullptr, x1, y1, lx2, ly2, target, false, false);
        EXPECT_EQ(l != nullptr, walk([&](CInstance* i) { return i->CollisionLine(x1, y1, lx2, ly2, false); }))
            << "line, round " << round;
        CInstance* p = Command_InstancePlace(me, x1, y1, target);
        me->SetPosition(x1, y1);
        const bool placeExpected = walk([&](CInstance* i) { return i->CollidesWith(me, true); });
        me->SetPosition(0.0f, 0.0f);
        EXPECT_EQ(p != nullptr, placeExpected) << "place, round " << round;
        if (p != nullptr) {
            EXPECT_NE(p, me);
        }
        me->SetPosition(x1, y1);
        bool solidHit = false;
        for (CInstance* i : all) solidHit = solidHit || (i->solid && !i->deactivated && i->CollidesWith(me, true));
        me->SetPosition(0.0f, 0.0f);
        EXPECT_EQ(Command_PlaceFree(me, x1, y1), !solidHit) << "free, round " << round;
        const float px = coordinate(), py = coordinate();
        EXPECT_EQ(Collision_PositionMeeting(px, py, target),
                  walk([&](CInstance* i) {
                      return i->CollisionPoint(static_cast<float>(static_cast<int>(px)), static_cast<float>(static_cast<int>(py)), true);
                  }))
            << "position, round " << round;
    }
}

// Instances whose mask no precise test meets (no frames, or precise with no
// solid pixel) among solid ones, packed: as masks, sprites and objects
// change, each place query answers with the instance the whole tree search
// finds first, a rectangle query still finds the empty ones by their boxes,
// and the tree counts which entries a precise test can meet.
TEST_F(QueryTest, PlaceQueriesPassOverInstancesNoPreciseTestMeets) {
    Mask(1, {0, 0, 15, 15}, true);                                          // solid
    Mask(2, {0, 0, 15, 15}, true, 1, 0, 0, [](int, int, int) { return false; });  // empty
    Mask(3, {0, 0, 15, 15}, true, 0);                                       // no frames
    Object(2, 1, true);
    Object(3, 1, false, 2);
    CollisionTreeMode = true;
    std::mt19937 rng(20261229);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<CInstance*> all;
    for (int i = 0; i < 600; ++i) {
        CInstance* e = Spawn(2 + below(2), static_cast<float>(below(60)), static_cast<float>(below(60)));
        e->SetMaskIndex(i % 10 == 0 ? 1 : 2 + below(2));
        all.push_back(e);
    }
    CInstance* me = Spawn(1, 0.0f, 0.0f);
    me->SetMaskIndex(1);
    auto maskOf = [](const CInstance* e) { return e->mask_index >= 0 ? e->mask_index : e->sprite_index.value(); };
    // The first instance of the target's family the whole search meets.
    auto first = [&](int target, float x, float y, bool solidOnly) -> CInstance* {
        Collision_UpdateBoxes();
        const float ox = me->x, oy = me->y;
        me->SetPosition(x, y);
        Collision_UpdateBoxes();
        int min[2], max[2];
        Collision_NormalisedBox(me, min, max);
        std::vector<CInstance*> met;
        InstanceTree->Search(min, max, [](CInstance* i, void* c) {
            static_cast<std::vector<CInstance*>*>(c)->push_back(i);
            return true;
        }, &met);
        CInstance* hit = nullptr;
        for (CInstance* i : met) {
            const bool family = target == kAll || i->object_index == target || (i->object && i->object->HasAncestor(target));
            if (i != me && family && !i->deactivated && (!solidOnly || i->solid) && i->CollidesWith(me, true)) {
                hit = i;
                break;
            }
        }
        me->SetPosition(ox, oy);
        Collision_UpdateBoxes();
        return hit;
    };
    int hits = 0;
    for (int round = 0; round < 300; ++round) {
        for (int k = 0; k < 4; ++k) {
            CInstance* e = all[static_cast<size_t>(below(static_cast<int>(all.size())))];
            switch (below(4)) {
                case 0: e->SetMaskIndex(1 + below(3)); break;
                case 1: e->SetPosition(static_cast<float>(below(60)), static_cast<float>(below(60))); break;
                case 2: e->ChangeObject(2 + below(2)); e->RelinkAfterObjectChange(); break;
                default: break;
            }
        }
        // Now and then the empty sprite is made anew with a solid pixel, or empty again.
        if (round % 60 == 30) Mask(2, {0, 0, 15, 15}, true, 1, 0, 0, [](int, int px, int py) { return px == 8 && py == 8; });
        if (round % 60 == 59) Mask(2, {0, 0, 15, 15}, true, 1, 0, 0, [](int, int, int) { return false; });
        const float x = static_cast<float>(below(70)) - 5.0f, y = static_cast<float>(below(70)) - 5.0f;
        const int target = below(3) == 0 ? kAll : 2 + below(2);
        CInstance* expected = first(target, x, y, false);
        hits += expected != nullptr ? 1 : 0;
        EXPECT_EQ(Command_InstancePlace(me, x, y, target), expected) << "round " << round;
        EXPECT_EQ(Command_PlaceFree(me, x, y), first(kAll, x, y, true) == nullptr) << "round " << round;
        PlaceScan scan(me, target);
        me->SetPosition(x, y);
        Collision_UpdateBoxes();
        EXPECT_EQ(scan.Next(), expected) << "scan, round " << round;
        me->SetPosition(0.0f, 0.0f);
        // The empty ones are still found by their boxes.
        CInstance* empty = nullptr;
        for (CInstance* e : all)
            if (maskOf(e) != 1) empty = e;
        if (empty != nullptr) {
            const float ex = empty->x + 2.0f, ey = empty->y + 2.0f;
            EXPECT_NE(Command_CollisionRectangle(nullptr, ex, ey, ex, ey, kAll, false, false), nullptr);
        }
    }
    EXPECT_GT(hits, 100);
    // The tree counts the instances with the empty or frameless mask as meeting nothing.
    Collision_UpdateBoxes();
    Command_PlaceFree(me, 0.0f, 0.0f);
    int nothing = 0;
    for (CInstance* e : all) {
        EXPECT_EQ(e->treeEntry.meets, maskOf(e) == 1) << "mask " << maskOf(e);
        nothing += e->treeEntry.meets ? 0 : 1;
    }
    EXPECT_GT(nothing, 250);
}

// 400 instances at one point, then moved a pixel and back, taken out of the
// tree and entered again, with box searches and first-hit queries between:
// every search lists the instances a walk finds, and the order in which the
// searches and queries met them, folded into one hash, is the one the tree
// gave when it searched for an entry to remove by its box.
TEST_F(QueryTest, CoincidingInstancesKeepTheOrderOfTheTreeSearches) {
    CollisionTreeMode = true;
    constexpr int kCount = 400;
    std::vector<CInstance*> all;
    std::map<const CInstance*, int> number;
    for (int n = 0; n < kCount; ++n) {
        all.push_back(Spawn(1, 50.0f, 50.0f));
        number[all.back()] = n;
    }
    uint32_t state = 1228;
    auto below = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    uint64_t hash = 1469598103934665603ull;
    auto fold = [&](int v) { hash = (hash ^ static_cast<uint32_t>(v)) * 1099511628211ull; };
    auto firstHit = [&](CInstance* i) { fold(i != nullptr ? number[i] : -1); };
    int listed = 0;
    auto list = [&](int left, int right) {
        std::vector<CInstance*> found;
        Collision_InstancesInBox(left, 50, right, 60, 1,
                                 [](CInstance* i, void* c) {
                                     static_cast<std::vector<CInstance*>*>(c)->push_back(i);
                                     return true;
                                 },
                                 &found);
        for (CInstance* i : found) fold(number[i]);
        fold(-2);
        listed += static_cast<int>(found.size());
        std::vector<CInstance*> walked;
        for (CInstance* i : all) {
            if (i->deactivated) continue;
            int min[2], max[2];
            Collision_NormalisedBox(i, min, max);
            if (min[0] <= right && max[0] >= left) walked.push_back(i);
        }
        std::sort(found.begin(), found.end());
        std::sort(walked.begin(), walked.end());
        EXPECT_EQ(found, walked);
    };
    for (int round = 0; round < 3000; ++round) {
        CInstance* i = all[static_cast<size_t>(below(kCount))];
        const int op = below(8);
        if (op < 4) {
            i->SetPosition(i->x == 50.0f ? 51.0f : 50.0f, 50.0f);
        } else if (op < 5 && !i->deactivated) {
            i->deactivated = 1;
            Collision_RemoveInstance(i);
        } else if (op < 6 && i->deactivated) {
            i->deactivated = 0;
            Collision_AddInstance(i);
        } else if (op < 7) {
            list(66, 70);
            list(40, 50);
        } else {
            firstHit(Command_CollisionRectangle(nullptr, 66.0f, 50.0f, 67.0f, 51.0f, kAll, false, false));
            firstHit(Command_CollisionPoint(nullptr, 55.0f, 55.0f, 1, false, false));
        }
    }
    list(0, 100);
    EXPECT_EQ(listed, 208126);
    EXPECT_EQ(hash, 13790541783621752710ull);
}

// Random scenes with precise masks of several frames and a child object: a
// place scan gives what the place query gives at each answer while the
// visits move, make, destroy, activate and animate instances, move the
// caller and rebuild the precise masks (the pixels only, the boxes kept), and
// a scan whose visits change nothing searches once.
TEST_P(BothModes, PlaceScansAnswerAsTheQueryOneAfterAnother) {
    // Frame f of the precise mask is solid on the columns whose index is f
    // modulo 3, or, rebuilt, on the columns from a random one on.
    auto masks = [&](int from) {
        Mask(2, {0, 0, 11, 11}, true, 3, 0, 0, [from](int frame, int px, int) {
            return from < 0 ? px % 3 == frame % 3 : px >= from + frame;
        });
    };
    masks(-1);
    Object(3, 2);
    Object(4, 2, false, 1);
    std::mt19937 rng(608);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto near = [&] { return static_cast<float>(std::uniform_real_distribution<double>(-12.0, 28.0)(rng)); };
    const int objects[] = {0, 1, 3, 4};
    // A box moved while deactivated is recomputed as it comes back: else the
    // test's own query would re-enter it, changing the tree the scan searches.
    auto Activate = [](CInstance* i) {
        i->SetDeactivated(false);
        Collision_FreshenBox(i);
    };
    std::vector<CInstance*> all;
    for (int i = 0; i < 90; ++i) {
        CInstance* made = Spawn(objects[below(4)], near(), near());
        made->image_index = static_cast<float>(below(3));
        all.push_back(made);
    }
    for (int round = 0; round < 60; ++round) {
        CInstance* caller = all[static_cast<size_t>(below(static_cast<int>(all.size())))];
        if (caller->marked) continue;
        const bool quiet = round % 4 == 0;
        const uint64_t searches = CollisionPlaceSearches;
        uint64_t queries = 0;
        PlaceScan scan(caller, 1);
        std::vector<CInstance*> found;
        for (int visit = 0; visit < 300; ++visit) {
            CInstance* expected = Command_InstancePlace(caller, caller->x, caller->y, 1);
            ++queries;
            CInstance* given = scan.Next();
            ASSERT_EQ(given, expected) << "round " << round << ", visit " << visit;
            if (given == nullptr) break;
            found.push_back(given);
            CInstance* some = all[static_cast<size_t>(below(static_cast<int>(all.size())))];
            switch (quiet ? 8 : below(9)) {
                case 0: some->SetPosition(near(), near()); break;
                case 1: all.push_back(Spawn(objects[below(4)], near(), near())); break;
                case 2:
                    if (some != caller) some->MarkDestroyed();
                    break;
                case 3: Activate(found[static_cast<size_t>(below(static_cast<int>(found.size())))]); break;
                case 4: some->image_index = static_cast<float>(below(3)); break;
                case 5: caller->SetPosition(near(), near()); break;
                case 6: caller->image_index = static_cast<float>(below(3)); break;
                case 7: masks(below(13) - 1); break;
                default: break;
            }
            scan.Visited();
            if (!given->marked) given->SetDeactivated(true);
            scan.Passed();
        }
        if (quiet) {
            EXPECT_EQ(CollisionPlaceSearches - searches - queries, 1u) << "round " << round;
        }
        for (CInstance* i : found) Activate(i);
    }
}

}  // namespace
}  // namespace test_collision_query
}  // namespace instworld
