// The per-event object lists and the collision pairs.
#include "instance_world.h"

namespace test_object_lists {

using instworld::InstanceTest;

namespace {

// Copies the list into a vector, so a comparison checks its order and length as well as its
// members. Count and pointer start at 0 and null, so a lookup that fills in neither still yields
// an empty vector.
std::vector<int> Listed(int type, int subtype) {
    int count = 0;
    const int* objects = nullptr;
    ObjectLists_Get(type, subtype, &count, &objects);
    return std::vector<int>(objects, objects + count);
}

// Keeps just the two object indices of each pair, in stored order, so the tests also pin down
// which object comes first and how the pairs are sorted.
std::vector<std::pair<int, int>> Pairs() {
    std::vector<std::pair<int, int>> out;
    for (int k = 0; k < CollisionPairs.count; ++k) out.emplace_back(CollisionPairs.items[k].first, CollisionPairs.items[k].second);
    return out;
}

TEST_F(InstanceTest, InheritedEventsAreListed) {
    world.AddObject(0, "obj_parent");
    world.AddObject(1, "obj_child", 0);
    world.AddObject(2, "obj_plain");
    world.AddObject(4, "obj_gap_before");  // index 3 has no object
    world.AddEvent(0, EV_STEP, 1, "begin step");
    world.AddEvent(2, EV_STEP, 0, "step");
    // Object 4 sits behind the unused index 3, so its entry in the alarm list shows that the build
    // carries on past a gap.
    world.AddEvent(4, EV_ALARM, 11, "alarm 11");
    world.AddEvent(2, EV_OTHER, 128, "other 128");
    world.AddEvent(2, EV_OTHER, 129, "other 129");
    world.AddEvent(1, EV_DRAW, 0, "draw");
    world.AddEvent(1, EV_DRAW, 64, "draw gui");
    world.AddEvent(2, EV_CLEAN_UP, 0, "clean up");
    world.AddEvent(2, EV_PRE_CREATE, 0, "pre-create");
    ObjectLists_Build();
    // Object 1 has no begin step event of its own; it is listed because its parent, object 0, has
    // one.
    EXPECT_EQ(Listed(EV_STEP, 1), (std::vector<int>{0, 1}));
    EXPECT_EQ(Listed(EV_STEP, 0), (std::vector<int>{2}));
    EXPECT_EQ(Listed(EV_ALARM, 11), (std::vector<int>{4}));
    EXPECT_EQ(Listed(EV_OTHER, 128), (std::vector<int>{2}));
    // Object 2 does have an event 129, yet only 128 gets a list. Draw 64 and clean up below are
    // the same: the event exists, the list stays empty.
    EXPECT_TRUE(Listed(EV_OTHER, 129).empty());
    EXPECT_EQ(Listed(EV_DRAW, 0), (std::vector<int>{1}));
    EXPECT_TRUE(Listed(EV_DRAW, 64).empty());
    EXPECT_TRUE(Listed(EV_CLEAN_UP, 0).empty());
    EXPECT_EQ(Listed(EV_PRE_CREATE, 0), (std::vector<int>{2}));
    EXPECT_TRUE(Listed(EV_CREATE, 0).empty());
    // A type or subtype outside the known events gives an empty list.
    EXPECT_TRUE(Listed(99, 0).empty());
    EXPECT_TRUE(Listed(EV_STEP, 400).empty());
}

TEST_F(InstanceTest, RebuildForgetsClearedEvents) {
    world.AddObject(0, "obj");
    for (int n = 1; n <= 7; ++n) world.AddObject(n, "obj_n");
    for (int n = 0; n <= 7; ++n) world.AddEvent(n, EV_STEP, 0, "step");
    ObjectLists_Build();
    EXPECT_EQ(Listed(EV_STEP, 0).size(), 8u);  // the list grew past its first 5 items
    // The event is removed from the object alone; the lists pick up the change at the next build.
    ObjectMap_Find(3)->SetEvent(EV_STEP, 0, nullptr);
    ObjectLists_Build();
    // An exact match: 3 is gone, and nothing of the first build is left over as a duplicate.
    EXPECT_EQ(Listed(EV_STEP, 0), (std::vector<int>{0, 1, 2, 4, 5, 6, 7}));
}

TEST_F(InstanceTest, CollisionPairsAreListedOnce) {
    for (int n = 0; n <= 8; ++n) world.AddObject(n, "obj");
    world.AddEvent(3, EV_COLLISION, 7, "3 with 7");
    world.AddEvent(7, EV_COLLISION, 3, "7 with 3");
    world.AddEvent(6, EV_COLLISION, 2, "6 with 2");
    world.AddEvent(5, EV_COLLISION, 5, "5 with itself");
    // Objects run from 0 to 8, so index 40 names none: no pair comes of it, and object 1 stays
    // unmarked below.
    world.AddEvent(1, EV_COLLISION, 40, "1 with nothing");
    ObjectLists_Build();
    // 3 and 7 name each other but give one pair, found first from 3. The object that owns the
    // event comes first, hence {6, 2} and not {2, 6}.
    EXPECT_EQ(Pairs(), (std::vector<std::pair<int, int>>{{3, 7}, {5, 5}, {6, 2}}));
    for (int n : {2, 3, 5, 6, 7}) EXPECT_NE(ObjectMap_Find(n)->flags & OBJECT_FLAG_COLLISION_PAIR, 0u) << n;
    for (int n : {0, 1, 4, 8}) EXPECT_EQ(ObjectMap_Find(n)->flags & OBJECT_FLAG_COLLISION_PAIR, 0u) << n;
    EXPECT_EQ(CollisionPairs.items[0].firstObject, ObjectMap_Find(3));
    EXPECT_EQ(CollisionPairs.items[0].active, 1);
    // Object 3 has a collision event with 7, but such events go into the pairs and not into the
    // per-event lists.
    EXPECT_TRUE(Listed(EV_COLLISION, 7).empty());
}

TEST_F(InstanceTest, OnlyTheHigherObjectsEventGivesAReversedPair) {
    for (int n = 0; n <= 7; ++n) world.AddObject(n, "obj");
    world.AddEvent(7, EV_COLLISION, 3, "7 with 3");
    ObjectLists_Build();
    EXPECT_EQ(Pairs(), (std::vector<std::pair<int, int>>{{7, 3}}));
}

TEST_F(InstanceTest, ParentCollisionEventsPairTheDescendants) {
    world.AddObject(0, "obj_wall");
    world.AddObject(1, "obj_brick", 0);
    world.AddObject(2, "obj_ball");
    world.AddEvent(2, EV_COLLISION, 0, "ball with wall");
    ObjectLists_Build();
    // The brick has no event and the ball does not name it; {2, 1} comes from its parent, the
    // wall.
    EXPECT_EQ(Pairs(), (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}}));
}

TEST_F(InstanceTest, TreeModeOnlyMarks) {
    for (int n = 0; n <= 3; ++n) world.AddObject(n, "obj");
    world.AddEvent(1, EV_COLLISION, 3, "1 with 3");
    CollisionTreeMode = true;
    ObjectLists_Build();
    // No pair is stored in this mode, but both objects still carry the flag.
    EXPECT_EQ(CollisionPairs.count, 0);
    EXPECT_NE(ObjectMap_Find(1)->flags & OBJECT_FLAG_COLLISION_PAIR, 0u);
    EXPECT_NE(ObjectMap_Find(3)->flags & OBJECT_FLAG_COLLISION_PAIR, 0u);
    // With every object on physics the pairs are listed all the same.
    for (int n = 0; n <= 3; ++n) ObjectMap_Find(n)->usesPhysics = 1;
    ObjectLists_Build();
    EXPECT_EQ(Pairs(), (std::vector<std::pair<int, int>>{{1, 3}}));
}

}  // namespace

namespace {

TEST_F(InstanceTest, ShutdownFreesTheLists) {
    world.AddObject(0, "obj");
    world.AddObject(1, "obj");
    world.AddEvent(0, EV_STEP, 0, "step");
    world.AddEvent(0, EV_COLLISION, 1, "0 with 1");
    ObjectLists_Build();
    EXPECT_EQ(Listed(EV_STEP, 0).size(), 1u);
    ObjectLists_FreeAll();
    EXPECT_TRUE(Listed(EV_STEP, 0).empty());
    EXPECT_EQ(ObjectLists[EV_STEP][0].items, nullptr);
    EXPECT_EQ(CollisionPairs.count, 0);
    // Runs on lists that FreeAll has already emptied, so both calls must cope with having nothing
    // left to free.
    ObjectLists_FreeExtra();
    ObjectLists_Shutdown();
    // The lists build again after a new start.
    ObjectLists_Build();
    // The objects and their events outlive the lists, so a build needs nothing else to restore
    // them.
    EXPECT_EQ(Listed(EV_STEP, 0), (std::vector<int>{0}));
}

}  // namespace

}  // namespace test_object_lists
