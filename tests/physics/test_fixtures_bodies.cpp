// Fixture definitions, binding them to instances, and the world's frame step.
#include <cmath>

#include "physics/physics_world_fixture.h"

namespace test_fixtures_bodies {

using physicstest::PhysicsTest;

namespace {

struct Point {
    float x, y;
};

}  // namespace

// Screen y grows downwards, so clockwise turns have a positive cross product. The reversed square
// gives (0,10) x (10,0) = -100 and is refused at its third point; collinear points give 0 and
// pass. The dent turns correctly at (10,10), with (0,10) x (-1,-8) = 10, and fails only against
// the closing edge back to (0,0): (-1,-8) x (-9,-2) = -70.
TEST_F(PhysicsTest, PolygonPointsMustRunClockwiseOnScreenAndStayConvex) {
    struct Case {
        std::vector<Point> points;
        int acceptedCount;  // points accepted before the first refusal
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4},
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2},  // the other order fails at the third
        {{{0, 0}, {5, 0}, {10, 0}}, 3},             // collinear passes
        {{{0, 0}, {10, 0}, {10, 10}, {9, 2}}, 3},   // a dent
    };
    for (const Case& c : cases) {
        CPhysicsFixture* f = PhysicsFixture_New();
        f->SetPolygonShape();
        int accepted = 0;
        for (const Point& p : c.points) {
            if (!f->AddPoint(p.x, p.y)) break;
            ++accepted;
        }
        EXPECT_EQ(accepted, c.acceptedCount);
        if (accepted < static_cast<int>(c.points.size())) {
            EXPECT_NE(world.LastError().find("is concave or ordered anti-clockwise"), std::string::npos);
        }
        PhysicsFixture_DeleteId(f->id);
    }
}

TEST_F(PhysicsTest, PolygonTakesEightPointsAndOtherShapesNone) {
    CPhysicsFixture* f = PhysicsFixture_New();
    f->SetPolygonShape();
    for (int k = 0; k < 8; ++k) {
        // The angle steps by -45 degrees and the sine is negated again, so k = 2 gives (0, 1),
        // which is below the centre on screen. The points run right, down, left, up, as AddPoint
        // demands.
        const double a = -k * 2 * 3.14159265 / 8;  // clockwise on screen
        EXPECT_TRUE(f->AddPoint(static_cast<float>(std::cos(a)), static_cast<float>(-std::sin(a)))) << k;
    }
    EXPECT_FALSE(f->AddPoint(0, 0));
    f->SetCircleShape(1);
    EXPECT_FALSE(f->AddPoint(0, 0));
    f->SetEdgeShape(0, 0, 1, 1);
    // An edge keeps its two ends in the same points list a polygon uses, so SetPolygonShape has to
    // clear it, or the ends would count as vertices.
    EXPECT_EQ(f->points.size(), 2u);
    EXPECT_FALSE(f->AddPoint(0, 0));
    f->SetPolygonShape();
    EXPECT_TRUE(f->points.empty()) << "the edge's ends are not kept";
    PhysicsFixture_DeleteId(f->id);
}

TEST_F(PhysicsTest, ChainCapacityGrowsByHalf) {
    CPhysicsFixture* f = PhysicsFixture_New();
    f->SetChainShape(false);
    std::vector<int> capacities;
    for (int k = 0; k < 20; ++k) {
        EXPECT_TRUE(f->AddPoint(static_cast<float>(k), 0));
        // A capacity is recorded only when it changes, so the list holds the growth steps: 8 + 4 =
        // 12, 12 + 6 = 18, 18 + 9 = 27. Twenty points are just enough to pass 18.
        if (capacities.empty() || capacities.back() != f->pointCapacity) capacities.push_back(f->pointCapacity);
    }
    EXPECT_EQ(capacities, (std::vector<int>{8, 12, 18, 27}));
    PhysicsFixture_DeleteId(f->id);
}

TEST_F(PhysicsTest, FixtureIdsCountUpAndAreNeverReused) {
    CPhysicsFixture* a = PhysicsFixture_New();
    const int first = a->id;
    EXPECT_EQ(PhysicsFixture_Find(first), a);
    EXPECT_TRUE(PhysicsFixture_DeleteId(first));
    EXPECT_FALSE(PhysicsFixture_DeleteId(first));
    EXPECT_EQ(PhysicsFixture_Find(first), nullptr);
    CPhysicsFixture* b = PhysicsFixture_New();
    // The first id is free by now but is still skipped, so a stale id finds nothing rather than
    // somebody else's fixture.
    EXPECT_EQ(b->id, first + 1);
    PhysicsFixture_DeleteId(b->id);
}

TEST_F(PhysicsTest, BodyTypeFollowsDensityThenKinematicFlag) {
    world.AddObject(0, "obj_a");
    struct Case {
        float density;
        bool kinematic;
        b2BodyType type;
    };
    // Positive density wins over the kinematic flag, as {1, true} shows. The flag decides only
    // between static and kinematic when the density is 0.
    const Case cases[] = {{0, false, b2_staticBody}, {0, true, b2_kinematicBody}, {1, true, b2_dynamicBody},
                          {2, false, b2_dynamicBody}};
    for (const Case& c : cases) {
        // Each row needs a new instance, because the body whose type is checked is made by the
        // bind.
        CInstance* i = world.Make(0, 50, 50);
        CPhysicsFixture* f = PhysicsFixture_New();
        f->SetCircleShape(1);
        f->density = c.density;
        f->kinematic = c.kinematic;
        EXPECT_EQ(pw->BindFixture(f, i, 0, 0), 0);
        ASSERT_NE(i->physics, nullptr);
        EXPECT_EQ(i->physics->body->GetType(), c.type) << c.density << " " << c.kinematic;
        PhysicsFixture_DeleteId(f->id);
    }
}

TEST_F(PhysicsTest, FixtureIndexesAreNeverHandedOutAgain) {
    world.AddObject(0, "obj_a");
    CInstance* i = world.Make(0, 50, 50);
    EXPECT_EQ(BindBox(i, 5, 5, 1), 0);
    EXPECT_EQ(BindBox(i, 5, 5, 1), 1);
    EXPECT_TRUE(i->physics->RemoveFixture(1));
    EXPECT_FALSE(i->physics->RemoveFixture(1));
    // Index 1 has been removed, yet the next bind gets 2. Code that still holds index 1 reads a
    // friction of 0 instead of reaching the new fixture.
    EXPECT_EQ(BindBox(i, 5, 5, 1), 2);
    EXPECT_EQ(i->physics->GetFixtureFriction(1), 0.0f);
    EXPECT_FLOAT_EQ(i->physics->GetFixtureFriction(2), 0.2f);
}

TEST_F(PhysicsTest, BindWithoutShapeIsRefused) {
    world.AddObject(0, "obj_a");
    CInstance* i = world.Make(0, 50, 50);
    CPhysicsFixture* f = PhysicsFixture_New();
    EXPECT_EQ(pw->BindFixture(f, i, 0, 0), -1);
    EXPECT_NE(world.LastError().find("No fixture shape data present for obj_a"), std::string::npos);
    Error_ResetState();  // a fatal report drops the later ones
    f->SetPolygonShape();
    f->AddPoint(0, 0);
    f->AddPoint(10, 0);
    EXPECT_EQ(pw->BindFixture(f, i, 0, 0), -1);
    EXPECT_NE(world.LastError().find("Too few vertices in polygon shape fixture for obj_a"), std::string::npos);
    // Both refusals come before anything is attached, so a failed bind leaves the instance without
    // a physics object.
    EXPECT_EQ(i->physics, nullptr);
    PhysicsFixture_DeleteId(f->id);
}

TEST_F(PhysicsTest, OffsetIsTurnedWithTheBodyAndTheInstanceDoesNotDrift) {
    world.AddObject(0, "obj_a");
    CInstance* i = world.Make(0, 100, 200);
    i->image_angle = 90;
    // Turned by 90 degrees, the 10 pixel offset along x lands on y: the body sits at 200 + 10 =
    // 210 pixels, or 21 m at scale 0.1, while x stays at 10 m.
    BindBox(i, 5, 5, 0, 10, 0);  // static: nothing moves it
    const b2Vec2 p = i->physics->body->GetPosition();
    EXPECT_NEAR(p.x, 100 * 0.1, 1e-4);
    EXPECT_NEAR(p.y, 210 * 0.1, 1e-4);
    // Update writes the body's place back to the instance and must take the same turned offset off
    // again, or the instance would shift by 10 pixels.
    pw->Update(30, false);
    EXPECT_NEAR(i->x, 100, 1e-3);
    EXPECT_NEAR(i->y, 200, 1e-3);
    EXPECT_NEAR(i->image_angle, 90, 1e-3);
}

TEST_F(PhysicsTest, StepCountFollowsUpdateAndRoomSpeed) {
    world.AddObject(0, "obj_a");
    struct Case {
        int updateSpeed;
        int roomSpeed;
        double seconds;  // simulated time a frame
    };
    // Each expected time equals one room frame, 1 / roomSpeed: 2/60 = 1/30, 60/45/60 = 1/45,
    // 0.5/15 = 1/30. The update speed changes how the frame is divided, not how much time passes.
    const Case cases[] = {{30, 30, 1.0 / 30}, {60, 30, 2.0 / 60}, {60, 45, 60.0 / 45 / 60}, {15, 30, 0.5 / 15}};
    for (const Case& c : cases) {
        CInstance* i = world.Make(0, 0, 0);
        BindBox(i, 5, 5, 1);
        pw->updateSpeed = c.updateSpeed;
        pw->SetGravity(0, 0);
        // At this speed and without gravity, the distance in metres equals the simulated seconds.
        i->physics->SetLinearVelocity(1.0f, 0.0f);  // a metre a second
        const float before = i->physics->body->GetPosition().x;
        pw->Update(c.roomSpeed, false);
        EXPECT_NEAR(i->physics->body->GetPosition().x - before, c.seconds, 1e-5) << c.updateSpeed << "/" << c.roomSpeed;
        // The previous position dates from before the whole frame, also where the frame covers
        // 2/60 s at 60 updates a second.
        EXPECT_FLOAT_EQ(i->physics->previousX, before);
        pw->DestroyBody(i->physics);
        delete i->physics;
        i->physics = nullptr;
    }
}

TEST_F(PhysicsTest, PausedWorldMovesOnlyPathFollowersThatAreNotDynamic) {
    world.AddObject(0, "obj_a");
    CInstance* i = world.Make(0, 100, 100);
    BindBox(i, 5, 5, 1);
    pw->paused = true;
    const b2Vec2 before = i->physics->body->GetPosition();
    // Paused, the dynamic box stays put despite gravity. The same call moves it once the flag is
    // cleared, and the instance's y follows the body.
    pw->Update(30, false);
    EXPECT_EQ(i->physics->body->GetPosition().y, before.y);
    pw->paused = false;
    pw->Update(30, false);
    EXPECT_GT(i->physics->body->GetPosition().y, before.y) << "gravity (0, 10) pulls down";
    EXPECT_GT(i->y, 100.0f);
    pw->Update(0, false);  // no room speed: nothing
}

TEST_F(PhysicsTest, NonZeroGravityWakesSleepingDynamicBodies) {
    world.AddObject(0, "obj_a");
    CInstance* i = world.Make(0, 100, 100);
    BindBox(i, 5, 5, 1);
    i->physics->body->SetAwake(false);
    // Zero gravity gives a sleeping body no reason to wake. A non-zero one must wake it, since
    // Box2D does not integrate sleeping bodies and it would hang in place.
    pw->SetGravity(0, 0);
    EXPECT_FALSE(i->physics->body->IsAwake());
    pw->SetGravity(0, 1);
    EXPECT_TRUE(i->physics->body->IsAwake());
}

TEST_F(PhysicsTest, VelocityTurnsStaticBodiesKinematicButAngularVelocityDoesNot) {
    world.AddObject(0, "obj_a");
    CInstance* i = world.Make(0, 100, 100);
    BindBox(i, 5, 5, 0);
    i->physics->SetAngularVelocity(90);
    EXPECT_EQ(i->physics->body->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(i->physics->body->GetType(), b2_staticBody);
    i->physics->SetLinearVelocity(0, 0);
    EXPECT_EQ(i->physics->body->GetType(), b2_staticBody);
    // Box2D ignores velocities set on a static body, so the type has to change before the velocity
    // is stored. A zero velocity needs no change, and the angular setter leaves the type alone.
    i->physics->SetLinearVelocity(2, 0);
    EXPECT_EQ(i->physics->body->GetType(), b2_kinematicBody);
    EXPECT_FLOAT_EQ(i->physics->body->GetLinearVelocity().x, 2.0f);
}

TEST_F(PhysicsTest, DestroyingAnInstanceBodyDropsItsJointsFromTheTable) {
    world.AddObject(0, "obj_a");
    CInstance* a = world.Make(0, 100, 100);
    CInstance* b = world.Make(0, 200, 100);
    BindBox(a, 5, 5, 1);
    BindBox(b, 5, 5, 1);
    const int id = pw->CreateDistanceJoint(a->physics, b->physics, 100, 100, 200, 100, false);
    ASSERT_NE(JointTable_Find(id), nullptr);
    // Box2D destroys a body's joints along with the body, so the table must forget the id at the
    // same time, or JointTable_Find would return a dangling pointer. Body b survives without the
    // joint.
    delete a->physics;
    a->physics = nullptr;
    EXPECT_EQ(JointTable_Find(id), nullptr);
    EXPECT_EQ(pw->world->GetJointCount(), 0);
}

}  // namespace test_fixtures_bodies
