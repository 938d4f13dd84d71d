// Collision categories, contacts and their events, joints, debug drawing and
// the built-ins' checks.
#include <cmath>

#include "physics/physics_world_fixture.h"

namespace test_contacts_joints {

using physicstest::PhysicsTest;

namespace {
// Takes a physics world from collision categories through contact events to joints, debug flags
// and the script built-ins. Where events matter, objects and events are registered first, then
// ObjectLists_Build runs, then instances get their boxes. The world's scale is 0.1, so a pixel
// position of 100 is 10 inside the library, and many expectations turn on which side of that
// conversion a value lies. Contact data is readable only while a contact is current, so tests read
// it inside an event or set a hand-made entry.
constexpr int kCollision = 4;
}

TEST_F(PhysicsTest, ObjectsWithoutCollisionEventsGetNoCategory) {
    world.AddObject(0, "obj_a");
    ObjectLists_Build();
    EXPECT_EQ(pw->AssignCollisionCategory(0), -1);
    CInstance* i = world.Make(0, 10, 10);
    BindBox(i, 5, 5, 1);
    b2Fixture* f = i->physics->body->GetFixtureList();
    // Without a category the fixture gets neither a category bit nor a mask bit, so no pair can
    // match on it.
    EXPECT_EQ(PhysicsFilter_Category(f), 0u);
    EXPECT_EQ(PhysicsFilter_Mask(f), 0u);
}

TEST_F(PhysicsTest, ChildWithTheSameNumberOfPartnersSharesItsParentsSlot) {
    world.AddObject(0, "obj_wall");
    world.AddObject(1, "obj_parent");
    // The child has no event of its own and takes its parent's, so both have one partner. That
    // equality lets the child share the slot instead of using up another.
    world.AddObject(2, "obj_child", 1);
    world.AddEvent(1, kCollision, 0, "parent hits wall");
    world.AddEvent(0, kCollision, 1, "wall hit");
    ObjectLists_Build();
    const int parentSlot = pw->AssignCollisionCategory(1);
    const int childSlot = pw->AssignCollisionCategory(2);
    const int wallSlot = pw->AssignCollisionCategory(0);
    EXPECT_GE(parentSlot, 0);
    EXPECT_EQ(childSlot, parentSlot);
    EXPECT_NE(wallSlot, parentSlot);
    // The returned slot indexes the world's table. A pair needs both directions, so each side's
    // mask must contain the other's category bit.
    EXPECT_EQ(pw->slots[parentSlot].mask & pw->slots[wallSlot].category, pw->slots[wallSlot].category);
    EXPECT_EQ(pw->slots[wallSlot].mask & pw->slots[parentSlot].category, pw->slots[parentSlot].category);
}

TEST_F(PhysicsTest, TheThirtyThirdOwnerIsRefused) {
    // Object 0 is the wall, and objects 1 to 33 each have an event with it. The first 32 of them
    // use up every slot.
    for (int k = 0; k < 34; ++k) world.AddObject(k, ("obj_" + std::to_string(k)).c_str());
    for (int k = 1; k < 34; ++k) world.AddEvent(k, kCollision, 0, "hit");
    ObjectLists_Build();
    // Slots are handed out in the order of the calls, so object 1 gets slot 0 and object 32 gets
    // slot 31.
    for (int k = 1; k <= 32; ++k) EXPECT_EQ(pw->AssignCollisionCategory(k), k - 1);
    EXPECT_EQ(pw->AssignCollisionCategory(33), -1);
    EXPECT_NE(world.LastError().find("Unable to assign a collision category for object obj_33."), std::string::npos);
    EXPECT_EQ(pw->AssignCollisionCategory(0), -1) << "the wall has no slot left either";
}

TEST_F(PhysicsTest, TouchingBodiesRaiseBothCollisionEventsAFirst) {
    world.AddObject(0, "obj_ground");
    world.AddObject(1, "obj_box");
    int pointsSeen = -1;
    // The count has to be taken inside the event, because the contact is current only while its
    // events run.
    world.AddEvent(1, kCollision, 0, "box hits ground", [&](CInstance* self, CInstance*) {
        pointsSeen = pw->GetCollisionPointCount(self);
    });
    world.AddEvent(0, kCollision, 1, "ground hit by box");
    ObjectLists_Build();
    CInstance* ground = world.Make(0, 100, 200);
    // Zero density makes the ground static, so only the box can move.
    BindBox(ground, 100, 10, 0);
    CInstance* box = world.Make(1, 100, 185);  // overlapping the ground by 5 pixels
    BindBox(box, 10, 10, 1);
    pw->Update(30, false);
    ASSERT_EQ(world.runs.size(), 2u);
    // The pair's fixture A is whichever the library chose: events run A then B.
    const bool boxFirst = world.runs[0].label == "box hits ground";
    EXPECT_EQ(world.runs[boxFirst ? 1 : 0].label, "ground hit by box");
    EXPECT_EQ(world.runs[boxFirst ? 0 : 1].otherId, ground->id);
    EXPECT_GT(pointsSeen, 0);
    EXPECT_EQ(pw->contacts.Count(), 0) << "dispatch empties the stack";
    EXPECT_EQ(pw->GetCollisionPointCount(box), 0) << "outside the event";
}

TEST_F(PhysicsTest, StepsOfOneFrameGatherInOneEntry) {
    world.AddObject(0, "obj_ground");
    world.AddObject(1, "obj_box");
    int pointsSeen = -1;
    world.AddEvent(1, kCollision, 0, "box", [&](CInstance* self, CInstance*) {
        pointsSeen = pw->GetCollisionPointCount(self);
    });
    ObjectLists_Build();
    CInstance* ground = world.Make(0, 100, 200);
    BindBox(ground, 100, 10, 0);
    // The box's lower edge is at 191 and the ground's top at 190, an overlap of just one pixel
    // that lets the contact come to rest.
    CInstance* box = world.Make(1, 100, 181);
    BindBox(box, 10, 10, 1);
    pw->Update(30, false);  // settle into one resting contact
    // At 90 updates a second and 30 frames a second, each frame now runs three physics steps.
    pw->updateSpeed = 90;
    pw->paused = true;
    pw->Update(30, false);
    pw->paused = false;
    const int onePerStep = pointsSeen;
    // No count can be -1, so an event that failed to run would show in the last check.
    pointsSeen = -1;
    // Three steps in a frame: three manifolds in one entry.
    world.runs.clear();
    pw->Update(30, false);
    EXPECT_EQ(world.runs.size(), 1u);
    // The single event sees the points of all three steps together: with two points per step it
    // would count six.
    EXPECT_EQ(pointsSeen, 3 * onePerStep);
}

TEST_F(PhysicsTest, CollisionPointIndexesWalkTheManifoldsInOrder) {
    world.AddObject(0, "obj_a");
    CInstance* a = world.Make(0, 0, 0);
    // The instances stand far apart, so the world finds no contact of its own and the hand-made
    // entry is the only source.
    CInstance* b = world.Make(0, 500, 0);
    CInstance* stranger = world.Make(0, 900, 0);
    BindBox(a, 5, 5, 1);
    BindBox(b, 5, 5, 1);
    PhysicsContactEntry entry;
    entry.manifoldCount = 2;
    entry.fixtureA = a->physics->body->GetFixtureList();
    entry.fixtureB = b->physics->body->GetFixtureList();
    entry.manifolds[0].pointCount = 1;
    entry.manifolds[1].pointCount = 2;
    // Each record holds the normal, then two points, in world units. The first has one valid
    // point, (1, 2), which is (10, 20) in pixels. Its unused second point must be skipped.
    entry.worldManifolds[0] = {0, 1, 1, 2, 0, 0};
    entry.worldManifolds[1] = {1, 0, 3, 4, 5, 6};
    pw->currentContact = &entry;
    struct Case {
        int index;
        bool found;
        float x, y;
    };
    // Indexes count on across manifolds: 0 is the first one's only point, 1 and 2 belong to the
    // second, and 3 is past the end.
    const Case cases[] = {{0, true, 10, 20}, {1, true, 30, 40}, {2, true, 50, 60}, {3, false, 0, 0}, {-1, false, 0, 0}};
    for (const Case& c : cases) {
        float x = 0, y = 0;
        EXPECT_EQ(pw->GetCollisionPoint(b, c.index, &x, &y), c.found) << c.index;
        if (c.found) {
            EXPECT_NEAR(x, c.x, 1e-4);
            EXPECT_NEAR(y, c.y, 1e-4);
        }
    }
    float nx = 0, ny = 0;
    // Point 2 lies in the second manifold, whose normal is (1, 0). Looking in the first would give
    // an x of 0.
    EXPECT_TRUE(pw->GetCollisionNormal(a, 2, &nx, &ny));
    EXPECT_EQ(nx, 1.0f) << "normals are not scaled";
    EXPECT_EQ(pw->GetCollisionPointCount(a), 3);
    EXPECT_EQ(pw->GetCollisionPointCount(stranger), 0);
    // The entry lives on this function's stack, so the world must not keep pointing at it.
    pw->currentContact = nullptr;
}

TEST_F(PhysicsTest, JointIdsAndValues) {
    world.AddObject(0, "obj_a");
    CInstance* a = world.Make(0, 100, 100);
    CInstance* b = world.Make(0, 200, 100);
    BindBox(a, 5, 5, 1);
    BindBox(b, 5, 5, 1);
    // Positions are passed in pixels, but the limits here are in radians, a quarter of pi each
    // way. They read back below as -45 and 45 degrees.
    const int revolute = pw->CreateRevoluteJoint(a->physics, b->physics, 150, 100, -3.1415927f / 4, 3.1415927f / 4,
                                                 true, 0, 0, false, false);
    const int distance = pw->CreateDistanceJoint(a->physics, b->physics, 100, 100, 200, 100, false);
    const int weld = pw->CreateWeldJoint(a->physics, b->physics, 150, 100, 90, 0, 0, false);
    EXPECT_EQ(distance, revolute + 1);
    EXPECT_EQ(weld, distance + 1);
    CPhysicsJoint* r = JointTable_Find(revolute);
    EXPECT_NEAR(r->GetValue(19), -45, 1e-3);
    EXPECT_NEAR(r->GetValue(20), 45, 1e-3);
    // Setting one limit in degrees must leave the other as it was.
    r->SetValue(19, -30);
    EXPECT_NEAR(r->GetValue(19), -30, 1e-3);
    EXPECT_NEAR(r->GetValue(20), 45, 1e-3);
    EXPECT_NEAR(r->GetValue(0), 150, 1e-3);
    CPhysicsJoint* d = JointTable_Find(distance);
    EXPECT_NEAR(d->GetValue(15), 100, 1e-3);
    d->SetValue(15, 100);  // written in metres
    // Reading and writing use different units: 100 goes in as metres and comes out as 1000 pixels,
    // so writing back a value just read would change the length.
    EXPECT_NEAR(d->GetValue(15), 1000, 1e-2);
    EXPECT_EQ(d->GetValue(16), 0.0f);
    EXPECT_EQ(d->GetValue(25), 0.0f);
    // A negative index reads as 0 and does not fail.
    EXPECT_EQ(d->GetValue(-1), 0.0f);
    CPhysicsJoint* w = JointTable_Find(weld);
    // The weld angle goes in as 90 degrees and comes back in radians with the sign turned, so it
    // does not round-trip either.
    EXPECT_NEAR(w->GetValue(8), -3.1415927 / 2, 1e-6);
    EXPECT_EQ(w->GetValue(7), 0.0f);
    // This field stays at 0 for a weld joint: the write is ignored without disturbing anything.
    w->SetValue(7, 5);
    EXPECT_EQ(w->GetValue(7), 0.0f);
    // A gear needs revolute or prismatic joints.
    EXPECT_EQ(pw->CreateGearJoint(a->physics, b->physics, d, w, 1), -1);
    pw->DeleteJoint(distance);
    EXPECT_EQ(JointTable_Find(distance), nullptr);
    const int next = pw->CreateRopeJoint(a->physics, b->physics, 100, 100, 200, 100, 150, false);
    // This also shows that the refused gear joint used up no id.
    EXPECT_EQ(next, weld + 1) << "ids are not reused";
    EXPECT_NEAR(JointTable_Find(next)->GetValue(22), 150, 1e-3);
}

TEST_F(PhysicsTest, DebugColoursAndFlags) {
    EXPECT_EQ(PhysicsDebug_Colour(b2Color(1.0f, 0.5f, 0.0f)), 128u << 8);
    // Flags 16 and 32 have no counterpart in the library, and neither has 256, so 256 + 1 leaves
    // the shape bit alone.
    EXPECT_EQ(PhysicsDebug_LibraryFlags(16), 0u);
    EXPECT_EQ(PhysicsDebug_LibraryFlags(32), 0u);
    EXPECT_EQ(PhysicsDebug_LibraryFlags(256 + 1), static_cast<uint32_t>(b2Draw::e_shapeBit));
    EXPECT_EQ(PhysicsDebug_LibraryFlags(1 | 2 | 4 | 8 | 64),
              static_cast<uint32_t>(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit |
                                    b2Draw::e_aabbBit | b2Draw::e_pairBit));
}

TEST_F(PhysicsTest, BuiltinsReportWhatIsMissing) {
    world.AddObject(0, "obj_a");
    CInstance* self = world.Make(0, 100, 100);
    // CallNumber turns a result that is not a number into -12345, so -1 here really comes from the
    // built-in.
    EXPECT_EQ(CallNumber("physics_fixture_bind", self, {99999.0, -1.0}), -1.0);
    EXPECT_EQ(world.LastError().find("The physics fixture does not exist") != std::string::npos, true);
    // The refused bind left the instance without a body, which is what this call reports.
    EXPECT_EQ(CallNumber("physics_get_friction", self, {0.0}), -1.0);
    EXPECT_NE(world.LastError().find("The instance does not have an associated physics representation"),
              std::string::npos);
    // A missing joint reads as 0 here, not -1, so only the error tells it from a real value of 0.
    EXPECT_EQ(CallNumber("physics_joint_get_value", self, {999.0, 0.0}), 0.0);
    EXPECT_NE(world.LastError().find("A joint does not exist"), std::string::npos);

    // A fixture made and bound through the built-ins, to the instance's object.
    const double fixture = CallNumber("physics_fixture_create", self, {});
    CallNumber("physics_fixture_set_box_shape", self, {fixture, 5.0, 5.0});
    CallNumber("physics_fixture_set_density", self, {fixture, 1.0});
    CInstance* second = world.Make(0, 300, 100);
    // The target 0 is an object index, so one call gives a body to both instances of obj_a. That
    // is why second has to exist before it.
    EXPECT_EQ(CallNumber("physics_fixture_bind", self, {fixture, 0.0}), 0.0);
    ASSERT_NE(self->physics, nullptr);
    ASSERT_NE(second->physics, nullptr);
    EXPECT_NEAR(CallNumber("physics_get_density", self, {0.0}), 1.0, 1e-6);
    EXPECT_EQ(CallNumber("physics_test_overlap", self, {100.0, 100.0, 0.0, -1.0}), 1.0) << "itself";
    EXPECT_EQ(CallNumber("physics_test_overlap", self, {100.0, 100.0, 0.0, static_cast<double>(second->id)}), 0.0);
    // The test places self's shape at the given position without needing the instance to be there:
    // at x 300 it meets second, at x 100 it does not.
    EXPECT_EQ(CallNumber("physics_test_overlap", self, {300.0, 100.0, 0.0, static_cast<double>(second->id)}), 1.0);
    // Here -1 stands for the calling instance, and the limits are in degrees, unlike in the
    // world's own method. The 45 passed in is read back through field 20.
    const double joint =
        CallNumber("physics_joint_revolute_create", self,
                   {-1.0, static_cast<double>(second->id), 200.0, 100.0, -45.0, 45.0, 1.0, 0.0, 0.0, 0.0, 0.0});
    EXPECT_NEAR(CallNumber("physics_joint_get_value", self, {joint, 20.0}), 45, 1e-3);
    EXPECT_EQ(CallNumber("physics_joint_revolute_create", self, {-1.0, 100999.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}), -1.0);
    EXPECT_NE(world.LastError().find("Unable to find instance: 100999"), std::string::npos);
    EXPECT_EQ(CallNumber("physics_remove_fixture", self, {-1.0, 0.0}), 1.0);
    // The fixture went with the first call, so the second finds nothing and answers 0.
    EXPECT_EQ(CallNumber("physics_remove_fixture", self, {-1.0, 0.0}), 0.0);

    // Without a world.
    CPhysicsWorld* saved = room->physicsWorld;
    // The world is only set aside and must be put back, since TearDown deletes it through the
    // room.
    room->physicsWorld = nullptr;
    CallNumber("physics_world_gravity", self, {0.0, 1.0});
    EXPECT_NE(world.LastError().find("The current room does not have a physics world representation"),
              std::string::npos);
    // Clears the message left by the previous call, or the check for an empty error would fail on
    // it.
    Error_ResetState();
    CallNumber("physics_apply_torque", self, {1.0});
    EXPECT_EQ(world.LastError(), "") << "no world needed";
    room->physicsWorld = saved;
    // Having no room at all is told apart from a room without a world and has its own message.
    CurrentRoom = nullptr;
    CallNumber("physics_world_gravity", self, {0.0, 1.0});
    EXPECT_NE(world.LastError().find("No room is available to create a physics world for"), std::string::npos);
    // TearDown expects this room to be current when it deletes the world, so that the instances'
    // bodies are released.
    CurrentRoom = room;
}

}  // namespace test_contacts_joints
