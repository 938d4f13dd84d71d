// The objects' instances stamps: every change that can alter what a `with`
// over an object finds, or the boxes its instances report, moves the stamp of
// the instance's own object and no other; a query's trial move does not.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "collision_world.h"
#include "runtime/instance/collision_query.h"

namespace instworld {
namespace test_instances_stamp {
namespace {

// Object 1 is a child of object 0 and object 2 stands alone, so a test can tell apart a change to
// an object, to its parent and to an unrelated one.
class StampTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        Mask(0);
        Mask(1, {0, 0, 31, 31});
        Object(0, 0);     // the parent
        Object(1, 0, false, 0);
        Object(2, 0);
    }
    static uint64_t Stamp(int object) { return Object_InstancesStamp(object); }
    // The sum over the root and its descendants, without the objects in the list. The list's array
    // lives until the caller's full expression ends, so passing its pointer and size on is fine.
    static uint64_t Family(int root, std::initializer_list<int> except = {}) {
        return Object_InheritedInstancesStamp(root, except.begin(), static_cast<int>(except.size()));
    }
};

// The cases share one instance and run in order, each building on the state left before it: "put
// where it is" repeats the move to 10, and the destroy comes last because it ends the instance's
// use.
TEST_F(StampTest, ChangesThatCanAlterAWithOrABoxMoveTheOwnObjectsStamp) {
    CInstance* a = Spawn(1, 0.0f, 0.0f);
    CInstance* b = Spawn(2, 100.0f, 0.0f);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    const Case cases[] = {
        {"moved", [&] { a->SetPosition(10.0f, 0.0f); }, true},
        {"put where it is", [&] { a->SetPosition(10.0f, 0.0f); }, false},
        {"given another sprite", [&] { a->SetSpriteIndex(1); }, true},
        {"given its own sprite again", [&] { a->SetSpriteIndex(1); }, false},
        {"given another mask", [&] { a->SetMaskIndex(0); }, true},
        {"scaled", [&] { a->SetImageXScale(2.0f); }, true},
        {"tried at another place by a place query", [&] { Command_InstancePlace(a, 100.0f, 0.0f, 2); }, false},
        {"tried by place free", [&] { Command_PlaceFree(a, 300.0f, 300.0f); }, false},
        {"deactivated", [&] { a->SetDeactivated(true); }, true},
        {"activated", [&] { a->SetDeactivated(false); }, true},
        {"joined by a new instance", [&] { Spawn(1, 50.0f, 50.0f); }, true},
        {"destroyed", [&] { a->RunDestroyEvents(); }, true},
    };
    for (const Case& c : cases) {
        // Read again for each case, so a stamp moved by an earlier case can't hide a missing or
        // unwanted move in this one.
        const uint64_t before = Stamp(1), parent = Stamp(0), other = Stamp(2);
        c.change();
        EXPECT_EQ(Stamp(1) != before, c.moves) << c.what;
        EXPECT_EQ(Stamp(0), parent) << c.what << ": the parent's own instances did not change";
        EXPECT_EQ(Stamp(2), other) << c.what;
    }
    // The place query tried instance a at this instance's position; b itself must not have been
    // moved by it.
    EXPECT_EQ(b->x, 100.0f);

    // A changed instance leaves the stamp of one object and moves both.
    CInstance* c = Spawn(1, 0.0f, 200.0f);
    const uint64_t from = Stamp(1), to = Stamp(2);
    // The change is queued here and applied by ObjectChangeQueue_Apply, but both stamps must move
    // at once, so that a cached result is already stale in between.
    Instance_Change(c, 2, false);
    EXPECT_GT(Stamp(1), from) << "before the relink";
    EXPECT_GT(Stamp(2), to) << "before the relink";
    ObjectChangeQueue_Apply();
    EXPECT_GT(Stamp(1), from);
    EXPECT_GT(Stamp(2), to);
}

TEST_F(StampTest, AFamilySumFollowsItsMembersAndTheirParents) {
    Spawn(0, 0.0f, 0.0f);
    CInstance* child = Spawn(1, 0.0f, 0.0f);
    EXPECT_EQ(Family(0), Stamp(0) + Stamp(1));
    EXPECT_EQ(Family(0, {1}), Stamp(0)) << "a left-out object";
    EXPECT_EQ(Family(1), Stamp(1));
    // Leaving out object 1 reduces the family to object 0, so its sum must stay still when the
    // child moves.
    const uint64_t family = Family(0), alone = Family(0, {1});
    child->SetPosition(5.0f, 5.0f);
    EXPECT_GT(Family(0), family) << "a descendant moved";
    EXPECT_EQ(Family(0, {1}), alone);
    ObjectMap_Find(1)->SetParent(-1);
    EXPECT_EQ(Family(0), Stamp(0)) << "an object that left the family";
    Spawn(2, 0.0f, 0.0f);
    ObjectMap_Find(2)->SetParent(0);
    EXPECT_EQ(Family(0), Stamp(0) + Stamp(2)) << "an object that joined it";
    EXPECT_EQ(Family(0, {1}), Stamp(0) + Stamp(2)) << "joined, with another left out";
    // Object 3 is two levels below the root, through object 2, and is added after the family was
    // first summed, so the sum must take in late and indirect members.
    CObjectZD* added = Object(3, 0, false, 2);
    Spawn(3, 0.0f, 0.0f);
    // Needed for the next check: with a stamp of 0, the sum would match even if object 3 were not
    // counted.
    ASSERT_NE(Stamp(3), 0u);
    EXPECT_EQ(Family(0), Stamp(0) + Stamp(2) + Stamp(3)) << "a new object under a member";
    added->SetParent(-1);
    EXPECT_EQ(Family(0), Stamp(0) + Stamp(2));
    EXPECT_EQ(Family(7), 0u) << "no such object";
}

}  // namespace
}  // namespace test_instances_stamp
}  // namespace instworld
