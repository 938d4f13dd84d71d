// The collision-event pass in the classic and the tree mode: which events run,
// how often, and how solid instances are moved back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collision_world.h"
#include "runtime/core/frame_guard.h"
#include "runtime/run/run_seams.h"

namespace instworld {
namespace test_collision_pass {
namespace {

class PassTest : public CollisionTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        Mask(0);
        CollisionTreeMode = GetParam();
    }
    // Runs the pass once; the labels of the events it ran with self and other ids.
    std::vector<std::string> Step() {
        world.runs.clear();
        Collision_Pass();
        std::vector<std::string> out;
        for (const EventRun& r : world.runs)
            out.push_back(r.label + " " + std::to_string(r.selfId) + "/" + std::to_string(r.otherId));
        return out;
    }
    static std::string Mode() { return GetParam() ? "tree" : "classic"; }
};

using Labels = std::vector<std::string>;

TEST_P(PassTest, InstancesThatTouchAndNeverMoveCollideEveryStep) {
    Object(0, 0);
    Object(1, 0);
    world.AddEvent(1, EV_COLLISION, 0, "ball hits wall");
    ObjectLists_Build();
    CInstance* wall = Spawn(0, 0.0f, 0.0f);
    CInstance* ball = Spawn(1, 8.0f, 8.0f);
    const std::string expected = "ball hits wall " + std::to_string(ball->id) + "/" + std::to_string(wall->id);
    for (int step = 0; step < 3; ++step) EXPECT_EQ(Step(), Labels{expected}) << Mode() << " step " << step;
}

TEST_P(PassTest, AnObjectCollidingWithItself) {
    Object(0, 0);
    world.AddEvent(0, EV_COLLISION, 0, "bump");
    ObjectLists_Build();
    CInstance* a = Spawn(0, 0.0f, 0.0f);
    CInstance* b = Spawn(0, 4.0f, 0.0f);
    const Labels runs = Step();
    const long onA = std::count(runs.begin(), runs.end(), "bump " + std::to_string(a->id) + "/" + std::to_string(b->id));
    const long onB = std::count(runs.begin(), runs.end(), "bump " + std::to_string(b->id) + "/" + std::to_string(a->id));
    // The classic entry walks the pair in both orders; the tree records it once.
    const long each = GetParam() ? 1 : 2;
    EXPECT_EQ(onA, each) << Mode();
    EXPECT_EQ(onB, each) << Mode();
    EXPECT_EQ(runs.size(), static_cast<size_t>(2 * each));
}

TEST_P(PassTest, APairIsRecordedOncePerStepWhenBothMoved) {
    Object(0, 0);
    Object(1, 0);
    world.AddEvent(0, EV_COLLISION, 1, "a");
    world.AddEvent(1, EV_COLLISION, 0, "b");
    ObjectLists_Build();
    CInstance* a = Spawn(0, 0.0f, 0.0f);
    CInstance* b = Spawn(1, 30.0f, 0.0f);
    Step();
    a->SetPosition(2.0f, 0.0f);
    b->SetPosition(10.0f, 0.0f);
    Labels runs = Step();
    std::sort(runs.begin(), runs.end());
    const std::string ab = std::to_string(a->id) + "/" + std::to_string(b->id);
    const std::string ba = std::to_string(b->id) + "/" + std::to_string(a->id);
    EXPECT_EQ(runs, (Labels{"a " + ab, "b " + ba})) << Mode();
}

// A ball moved into a solid wall: both go back to their previous positions
// before the events; then the motion is redone and undone again when they
// still touch.
TEST_P(PassTest, SolidsAreMovedBack) {
    Object(0, 0, true);
    Object(1, 0);
    struct Case {
        const char* what;
        float turn;       // the ball's hspeed set by its event, 0 for none
        float expectedX;  // where the ball ends the step
    };
    for (const Case& c : {Case{"keeps going", 0.0f, 10.0f}, Case{"turns round", -10.0f, 0.0f}}) {
        world.AddEvent(1, EV_COLLISION, 0, "ball hits wall", [&](CInstance* self, CInstance*) {
            if (c.turn != 0.0f) self->SetHSpeed(c.turn);
        });
        ObjectLists_Build();
        CInstance* wall = Spawn(0, 32.0f, 0.0f);
        CInstance* ball = Spawn(1, 10.0f, 0.0f);
        Step();  // nothing touches yet
        ball->SetHSpeed(10.0f);
        ball->SetPosition(20.0f, 0.0f);
        ASSERT_TRUE(ball->CollidesWith(wall, true));
        ball->path_positionprevious = 0.25f;
        ball->path_position = 0.5f;
        const Labels runs = Step();
        EXPECT_EQ(runs.size(), 1u) << Mode() << " " << c.what;
        EXPECT_EQ(ball->x, c.expectedX) << Mode() << " " << c.what;
        EXPECT_EQ(ball->path_position, 0.25f) << Mode() << " " << c.what;
        EXPECT_EQ(wall->x, 32.0f);
        EXPECT_FALSE(ball->CollidesWith(wall, true));
        ball->marked = wall->marked = 1;
        Step();
    }
}

TEST_P(PassTest, NonSolidInstancesStayWhereTheyAre) {
    Object(0, 0);
    Object(1, 0);
    world.AddEvent(1, EV_COLLISION, 0, "touch");
    ObjectLists_Build();
    Spawn(0, 32.0f, 0.0f);
    CInstance* ball = Spawn(1, 10.0f, 0.0f);
    Step();
    ball->SetPosition(20.0f, 0.0f);
    EXPECT_EQ(Step().size(), 1u);
    EXPECT_EQ(ball->x, 20.0f);
}

TEST_P(PassTest, DestroyedAndDeactivatedInstancesAreSkipped) {
    Object(0, 0);
    Object(1, 0);
    world.AddEvent(1, EV_COLLISION, 0, "touch");
    ObjectLists_Build();
    CInstance* wall = Spawn(0, 0.0f, 0.0f);
    CInstance* ball = Spawn(1, 4.0f, 0.0f);
    wall->marked = 1;
    EXPECT_TRUE(Step().empty()) << Mode();
    wall->marked = 0;
    ball->deactivated = 1;
    wall->SetPosition(1.0f, 0.0f);
    EXPECT_TRUE(Step().empty()) << Mode();
}

int64_t g_guardNs = 0;
int64_t GuardClock() { return g_guardNs; }

// Past the frame guard's rule the pass ends without a throw, running no
// event; the next pass finds every pair again.
TEST_P(PassTest, PastTheFrameGuardsRuleThePassEndsAndTheNextFindsEveryPair) {
    Object(0, 0);
    Object(1, 0);
    world.AddEvent(1, EV_COLLISION, 0, "ball hits wall");
    ObjectLists_Build();
    Spawn(0, 0.0f, 0.0f);
    for (int i = 0; i < 100; ++i) Spawn(1, 8.0f, 8.0f);
    int64_t from = FrameGuard_WorkDone();
    ASSERT_EQ(Step().size(), 100u) << Mode();
    const int64_t units = FrameGuard_WorkDone() - from;
    ASSERT_GE(units, 100) << Mode();

    g_guardNs = 0;
    FrameGuard_Set({1, &GuardClock, &GuardClock});
    FrameGuard_SetPlaying(true);
    FrameGuard_BeginFrame();
    g_guardNs = 100 * FRAME_GUARD_PROCESS_WINDOW_NS;
    // The clock is read at the pass's first unit.
    FrameGuard_CheckAfter(1);
    from = FrameGuard_WorkDone();
    EXPECT_EQ(Step(), Labels{}) << Mode();
    EXPECT_TRUE(FrameGuard_Stopping());
    // The classic walk ends at its next instance; the tree's candidates left
    // wait for the next pass (the pairs found are handled, their events not run).
    if (!GetParam()) {
        EXPECT_LE(FrameGuard_WorkDone() - from, 3) << Mode();
    }
    FrameGuard_EndFrame();
    EXPECT_TRUE(FrameGuard_Take().cut);
    FrameGuard_SetPlaying(false);
    FrameGuard_Set({});

    EXPECT_EQ(Step().size(), 100u) << Mode();
}

INSTANTIATE_TEST_SUITE_P(BothModes, PassTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Tree" : "Classic"; });

class ClassicPassTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        Mask(0);
    }
};

TEST_F(ClassicPassTest, AnInstanceMadeByAnEventWaitsForTheNextPairEntry) {
    Object(0, 0);  // A
    Object(1, 0);  // B
    Object(2, 0);  // C
    bool made = false;
    CInstance* late = nullptr;
    world.AddEvent(0, EV_COLLISION, 1, "a", [&](CInstance*, CInstance*) {
        if (!made) late = world.Make(1, 2.0f, 2.0f);
        made = true;
    });
    world.AddEvent(2, EV_COLLISION, 1, "c");
    ObjectLists_Build();
    ASSERT_EQ(CollisionPairs.count, 2);
    Spawn(0, 0.0f, 0.0f);
    CInstance* b = Spawn(1, 0.0f, 0.0f);
    Spawn(2, 0.0f, 0.0f);
    world.runs.clear();
    Collision_Pass();
    std::vector<std::pair<std::string, int>> runs;
    for (const EventRun& r : world.runs) runs.push_back({r.label, r.otherId});
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, int>>{{"a", b->id}, {"c", b->id}, {"c", late->id}}));
}

class TreePassTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        Mask(0);
        CollisionTreeMode = true;
    }
    bool IsCandidate(CInstance* i) const { return i->candidateLink.list == &CollisionCandidates; }
};

TEST_F(TreePassTest, InstancesOfObjectsWithoutCollisionsSearchButAreNotFound) {
    CObjectZD* ghost = Object(0, 0);
    Object(1, 0);
    ghost->flags &= ~OBJECT_FLAG_COLLISIONS;
    world.AddEvent(1, EV_COLLISION, 0, "touch");
    CInstance* g = Spawn(0, 100.0f, 0.0f);
    CInstance* ball = Spawn(1, 0.0f, 0.0f);
    Collision_Pass();
    // The ball searches the tree; the ghost is not in it.
    world.runs.clear();
    ball->SetPosition(98.0f, 0.0f);
    Collision_Pass();
    EXPECT_TRUE(world.runs.empty());
    // The ghost moving searches the tree itself and finds the ball.
    g->SetPosition(99.0f, 0.0f);
    Collision_Pass();
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_EQ(world.runs[0].selfId, ball->id);
    // Collisions switched off later: the entry made before stays.
    CObjectZD* later = Object(2, 0);
    CInstance* l = Spawn(2, 200.0f, 0.0f);
    later->flags &= ~OBJECT_FLAG_COLLISIONS;
    world.AddEvent(1, EV_COLLISION, 2, "touch later");
    Collision_Pass();
    world.runs.clear();
    ball->SetPosition(198.0f, 0.0f);
    Collision_Pass();
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_EQ(world.runs[0].otherId, l->id);
}

TEST_F(TreePassTest, AnimatedPreciseMasksAreSearchedAgainNextStep) {
    Mask(1, {0, 0, 15, 15}, true, 2);
    Mask(2, {0, 0, 15, 15}, true, 1);
    Object(0, 1);
    Object(1, 2);
    CInstance* animated = Spawn(0, 0.0f, 0.0f);
    CInstance* still = Spawn(1, 100.0f, 0.0f);
    Collision_Pass();
    EXPECT_TRUE(IsCandidate(animated));
    EXPECT_FALSE(IsCandidate(still));
    EXPECT_EQ(animated->collisionStamp, 0);
    EXPECT_EQ(CollisionPassNumber, 1);
}

// Instances that no collision event applies to are not searched for; an
// event or a parent given at run time makes the next pass find their pairs,
// from either side, an animated precise mask included (it stays a candidate).
TEST_F(TreePassTest, PairsOfEventsAndParentsGivenAtRunTimeAreFound) {
    Mask(1, {0, 0, 15, 15}, true, 2);
    Object(0, 1);  // the searching side: an animated precise mask
    Object(1, 0);
    Object(2, 0);  // its parent later
    CInstance* spark = Spawn(0, 0.0f, 0.0f);
    CInstance* wall = Spawn(1, 4.0f, 0.0f);
    Collision_Pass();
    EXPECT_TRUE(world.runs.empty());
    EXPECT_TRUE(IsCandidate(spark));

    // The other side's event names the spark's object.
    world.AddEvent(1, EV_COLLISION, 0, "wall meets spark");
    Collision_Pass();
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_EQ(world.runs[0].selfId, wall->id);
    ObjectMap_Find(1)->SetEvent(EV_COLLISION, 0, nullptr);
    world.runs.clear();
    Collision_Pass();
    EXPECT_TRUE(world.runs.empty());

    // A parent given at run time brings its event.
    world.AddEvent(2, EV_COLLISION, 1, "parent meets wall");
    Collision_Pass();
    EXPECT_TRUE(world.runs.empty());
    ObjectMap_Find(0)->SetParent(2);
    Collision_Pass();
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_EQ(world.runs[0].selfId, spark->id);
    EXPECT_EQ(world.runs[0].otherId, wall->id);
    EXPECT_EQ(world.runs[0].eventObject, 2);

    // The other side's event names the new parent.
    ObjectMap_Find(2)->SetEvent(EV_COLLISION, 1, nullptr);
    world.AddEvent(1, EV_COLLISION, 2, "wall meets parent");
    world.runs.clear();
    Collision_Pass();
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_EQ(world.runs[0].label, "wall meets parent");
    EXPECT_EQ(world.runs[0].selfId, wall->id);
    EXPECT_EQ(world.runs[0].otherId, spark->id);
}

TEST_F(TreePassTest, MovedInstancesAreReenteredBeforeTheSearch) {
    Object(0, 0);
    Object(1, 0);
    world.AddEvent(1, EV_COLLISION, 0, "touch");
    CInstance* wall = Spawn(0, 0.0f, 0.0f);
    CInstance* ball = Spawn(1, 500.0f, 0.0f);
    Collision_Pass();
    // The wall moves onto the ball: its new box is found by the ball's search
    // and its old place no longer is.
    wall->SetPosition(505.0f, 0.0f);
    ball->SetPosition(501.0f, 0.0f);
    world.runs.clear();
    Collision_Pass();
    ASSERT_EQ(world.runs.size(), 1u);
    EXPECT_EQ(wall->bbox_left, 505);
    ball->SetPosition(0.0f, 0.0f);
    world.runs.clear();
    Collision_Pass();
    EXPECT_TRUE(world.runs.empty());
}

}  // namespace
}  // namespace test_collision_pass
}  // namespace instworld
