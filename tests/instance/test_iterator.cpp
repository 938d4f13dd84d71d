// Instance targets as sequences of instances.
#include "instance_world.h"
#include "runtime/instance/iterator.h"

namespace test_iterator {

using instworld::InstanceTest;

namespace {

std::vector<CInstance*> Walk(int target, CInstance* self, CInstance* other) {
    std::vector<CInstance*> out;
    InstanceIterator it;
    it.Init(target, self, other);
    for (CInstance* i = it.Current(); i != nullptr; i = it.Current()) {
        out.push_back(i);
        it.Next();
        if (out.size() > 100) break;
    }
    return out;
}

class IteratorTest : public InstanceTest {
protected:
    void SetUp() override {
        world.AddObject(0, "obj_parent");
        world.AddObject(1, "obj_child", 0);
        world.AddObject(2, "obj_other");
        world.AddObject(3, "obj_unused");
    }
};

TEST_F(IteratorTest, SingleTargets) {
    CInstance* a = world.Make(0);
    CInstance* b = world.Make(2);
    struct Case { int target; CInstance* self; CInstance* other; std::vector<CInstance*> expected; } cases[] = {
        {TARGET_SELF, a, b, {a}},
        {TARGET_OTHER, a, b, {b}},
        {TARGET_SELF, nullptr, b, {}},
        {b->id, a, a, {b}},
        {b->id + 50, a, a, {}},
        {TARGET_NOONE, a, b, {}},
        {-7, a, b, {}},
        {99, a, b, {}},      // an object index with no record
        {3, a, b, {}},       // an object without instances
    };
    for (const auto& c : cases) EXPECT_EQ(Walk(c.target, c.self, c.other), c.expected) << c.target;
}

TEST_F(IteratorTest, AllFollowsTheRoomList) {
    EXPECT_TRUE(Walk(-3, nullptr, nullptr).empty());
    CInstance* late = world.Make(2);
    late->depth = 8.0f;
    InstanceList_Remove(&world.room, late);
    InstanceList_InsertByDepth(&world.room, late);
    CInstance* marked = world.Make(0);
    marked->marked = 1;
    CInstance* asleep = world.Make(1);
    asleep->deactivated = 1;
    EXPECT_EQ(Walk(-3, nullptr, nullptr), (std::vector<CInstance*>{marked, asleep, late}));
}

TEST_F(IteratorTest, ObjectTargetsIncludeDescendantsAndTheQueues) {
    CInstance* p1 = world.Make(0);
    CInstance* c1 = world.Make(1);
    CInstance* o1 = world.Make(2);
    CInstance* p2 = world.Make(0);
    EXPECT_EQ(Walk(0, nullptr, nullptr), (std::vector<CInstance*>{p1, c1, p2}));
    EXPECT_EQ(Walk(1, nullptr, nullptr), (std::vector<CInstance*>{c1}));

    // Changed into the parent object this step: yielded from the change queue.
    Instance_Change(o1, 0, false);
    // Changed away from the parent: still in its lists until the queue is applied.
    Instance_Change(p2, 2, false);
    EXPECT_EQ(Walk(0, nullptr, nullptr), (std::vector<CInstance*>{p1, c1, p2, o1}));
    EXPECT_EQ(Walk(2, nullptr, nullptr), (std::vector<CInstance*>{o1, p2}));

    // Deactivated this step: from the object's list and from the activation queue.
    c1->SetDeactivated(true);
    InstanceQueue_Add(&ActivationQueue, c1);
    EXPECT_EQ(Walk(1, nullptr, nullptr), (std::vector<CInstance*>{c1, c1}));

    ObjectChangeQueue_Apply();
    InstanceQueue_Clear(&ActivationQueue);
    EXPECT_EQ(Walk(0, nullptr, nullptr), (std::vector<CInstance*>{p1, c1, o1}));
    EXPECT_EQ(Walk(2, nullptr, nullptr), (std::vector<CInstance*>{p2}));
}

TEST_F(IteratorTest, AnObjectWithoutInstancesStillScansTheQueues) {
    CInstance* o1 = world.Make(2);
    Instance_Change(o1, 3, false);
    EXPECT_EQ(Walk(3, nullptr, nullptr), (std::vector<CInstance*>{o1}));
    // The queues match the object exactly, not its descendants.
    CInstance* x = world.Make(2);
    Instance_Change(x, 1, false);
    EXPECT_EQ(Walk(0, nullptr, nullptr), std::vector<CInstance*>{});
    EXPECT_EQ(Walk(1, nullptr, nullptr), (std::vector<CInstance*>{x}));
}

}  // namespace

}  // namespace test_iterator
