// Physics particles: the physics_particle_* built-ins, the world's particle
// and group operations, and the documented behaviour of the simulation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "physics/physics_world_fixture.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_tables.h"
#include "runtime/run/error_report.h"

namespace test_particles {

using physicstest::PhysicsTest;

namespace {

// One row for each physics_particle_* built-in. The registration test compares argc and flag with
// the function table; the tests for a missing world and for a bad buffer build their argument
// lists from argc and bufferArg, so a new built-in is covered by adding its row.
struct BuiltinRow {
    const char* name;
    int argc;
    int flag;
    // Decides what the call must leave behind when there is no world: the number -1, or the result
    // untouched.
    bool hasResult;
    int bufferArg;  // index of a buffer argument, -1 for none
};

const BuiltinRow kRows[] = {
    {"physics_particle_create", 8, 1, true, -1},
    {"physics_particle_delete", 1, 1, false, -1},
    {"physics_particle_delete_region_circle", 3, 0, false, -1},
    {"physics_particle_delete_region_box", 4, 0, false, -1},
    {"physics_particle_delete_region_poly", 1, 0, false, -1},
    {"physics_particle_set_flags", 2, 0, false, -1},
    {"physics_particle_set_category_flags", 2, 0, false, -1},
    {"physics_particle_set_group_flags", 2, 0, false, -1},
    {"physics_particle_get_group_flags", 1, 0, true, -1},
    {"physics_particle_group_begin", 12, 1, false, -1},
    {"physics_particle_group_circle", 2, 1, false, -1},
    {"physics_particle_group_box", 3, 1, false, -1},
    {"physics_particle_group_polygon", 1, 1, false, -1},
    {"physics_particle_group_add_point", 3, 1, false, -1},
    {"physics_particle_group_end", 0, 1, true, -1},
    {"physics_particle_group_join", 2, 1, false, -1},
    {"physics_particle_group_delete", 1, 1, false, -1},
    {"physics_particle_draw", 4, 1, false, -1},
    {"physics_particle_draw_ext", 9, 1, false, -1},
    {"physics_particle_count", 0, 1, true, -1},
    {"physics_particle_get_data", 2, 1, true, 0},
    {"physics_particle_get_data_particle", 3, 1, true, 1},
    {"physics_particle_group_count", 1, 1, true, -1},
    {"physics_particle_group_get_data", 3, 1, true, 1},
    {"physics_particle_group_get_mass", 1, 0, true, -1},
    {"physics_particle_group_get_inertia", 1, 0, true, -1},
    {"physics_particle_group_get_centre_x", 1, 0, true, -1},
    {"physics_particle_group_get_centre_y", 1, 0, true, -1},
    {"physics_particle_group_get_vel_x", 1, 0, true, -1},
    {"physics_particle_group_get_vel_y", 1, 0, true, -1},
    {"physics_particle_group_get_ang_vel", 1, 0, true, -1},
    {"physics_particle_group_get_x", 1, 0, true, -1},
    {"physics_particle_group_get_y", 1, 0, true, -1},
    {"physics_particle_group_get_angle", 1, 0, true, -1},
    {"physics_particle_get_max_count", 0, 0, true, -1},
    {"physics_particle_get_radius", 0, 0, true, -1},
    {"physics_particle_get_density", 0, 0, true, -1},
    {"physics_particle_get_damping", 0, 0, true, -1},
    {"physics_particle_get_gravity_scale", 0, 0, true, -1},
    {"physics_particle_set_max_count", 1, 0, false, -1},
    {"physics_particle_set_radius", 1, 0, false, -1},
    {"physics_particle_set_density", 1, 0, false, -1},
    {"physics_particle_set_damping", 1, 0, false, -1},
    {"physics_particle_set_gravity_scale", 1, 0, false, -1},
};

constexpr uint32_t kElastic = 1u << 4;
// Marks a particle as deleted. It keeps its index and still counts until the next step removes it,
// so tests read this bit to see a deletion before stepping.
constexpr uint32_t kZombie = 1u << 1;

// Wraps the built-ins in short helpers that take pixels, while direct access to pw->particles and
// to bodies is in metres, at 0.1 m a pixel unless a test changes the scale. Lists and buffers made
// through the helpers are recorded here and released in TearDown.
class ParticleTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Error_ResetState();
    }
    void TearDown() override {
        // The lists were put into the global table by hand, so they are deleted and their slots
        // cleared by hand. A slot left set would hand later tests a deleted list.
        for (int id : lists) {
            delete DsListTable.entries[id];
            DsListTable.entries[id] = nullptr;
        }
        for (int id : buffers) BufferManager_Free(id);
        PhysicsTest::TearDown();
    }
    bool Reported(const std::string& text) const { return world.LastError().find(text) != std::string::npos; }
    double N(const char* name, const std::vector<builtincall::Arg>& args = {}) { return CallNumber(name, nullptr, args); }
    void Do(const char* name, const std::vector<builtincall::Arg>& args = {}) {
        RValue r = Call(name, nullptr, args);
        RValue_Free(&r);
    }
    // The parameters are ordered by how often tests set them, not as the built-in takes them:
    // flags go first in the call. Returns the particle's index, or -1 when the maximum count is
    // reached.
    int Create(double x, double y, double xv = 0, double yv = 0, uint32_t flags = 0, int colour = 0xFFFFFF,
               double alpha = 1.0, int category = 0) {
        return static_cast<int>(N("physics_particle_create", {double(flags), x, y, xv, yv, double(colour), alpha,
                                                              double(category)}));
    }
    // Runs the whole begin, shape, end sequence, since a group exists only after group_end, which
    // answers its table index. hw and hh are half extents in pixels, so Box(30, 30, 6, 6) spans 24
    // to 36 on both axes.
    int Box(double x, double y, double hw, double hh, uint32_t flags = 0, uint32_t groupFlags = 0,
            double angle = 0, double xv = 0, double yv = 0, int category = 0) {
        Do("physics_particle_group_begin",
           {double(flags), double(groupFlags), x, y, angle, xv, yv, 0.0, 255.0, 1.0, 1.0, double(category)});
        Do("physics_particle_group_box", {hw, hh, 0.0});
        return static_cast<int>(N("physics_particle_group_end"));
    }
    // Builds a list directly in the table and returns its index, which is what the polygon
    // built-in expects as its argument.
    int List(const std::vector<double>& values) {
        const int id = AllocDsListIndex();
        auto* list = new CDS_List();
        for (double v : values) {
            RValue r;
            RValue_SetNumber(&r, v);
            list->Add(&r);
        }
        DsListTable.entries[id] = list;
        lists.push_back(id);
        return id;
    }
    int Buffer() {
        // 64 bytes hold two full particle records of 28 bytes and leave 8 spare to show writes
        // past the end of the data.
        const int id = BufferManager_Create(64, buffer_grow, 1);
        buffers.push_back(id);
        return id;
    }
    // Each frame is 1/30 s of simulated time, so Step(30) is one second.
    void Step(int frames = 1) {
        for (int k = 0; k < frames; ++k) pw->Update(30, false);
    }
    // Returns a copy, so a test can keep the positions from before a step while the particle
    // buffer changes underneath.
    std::vector<b2Vec2> Positions() const {
        const b2Vec2* p = pw->particles->GetPositionBuffer();
        return std::vector<b2Vec2>(p, p + pw->particles->GetParticleCount());
    }
    // Creates a body straight in the Box2D world with no instance behind it. Sizes are half
    // extents in metres. Despite the name, the last two parameters make it dynamic where a test
    // needs something that can be pushed; the world owns the body.
    b2Body* StaticBox(float cx, float cy, float hw, float hh, b2BodyType type = b2_staticBody, float density = 0) {
        b2BodyDef bd;
        bd.type = type;
        bd.position.Set(cx, cy);
        b2Body* body = pw->world->CreateBody(&bd);
        b2PolygonShape shape;
        shape.SetAsBox(hw, hh);
        body->CreateFixture(&shape, density);
        return body;
    }
    // A container of inner width 3 m and height 4 m: floor at y = 4, walls at x = 0.5 and 3.5.
    void Container() {
        StaticBox(2.0f, 4.25f, 2.0f, 0.25f);
        // The walls reach from y = -0.5 to 4.5 and so overlap the floor slab, which spans 4.0 to
        // 4.5, leaving no gap in the corners for particles to slip through.
        StaticBox(0.25f, 2.0f, 0.25f, 2.5f);
        StaticBox(3.75f, 2.0f, 0.25f, 2.5f);
    }
    std::vector<int> lists, buffers;
};

uint32_t U32(const uint8_t* p) {
    // Copying the bytes avoids a misaligned or wrongly typed read, as fields sit at plain byte
    // offsets in the buffer.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
float F32(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

TEST_F(ParticleTest, AllBuiltinsAreRegisteredWithTheirCountsAndFlags) {
    EXPECT_EQ(sizeof(kRows) / sizeof(kRows[0]), 44u);
    for (const BuiltinRow& row : kRows) {
        int index = -1;
        ASSERT_TRUE(Function_Find(row.name, &index)) << row.name;
        EXPECT_EQ(FunctionTable[index].argCount, row.argc) << row.name;
        EXPECT_EQ(FunctionTable[index].flag, row.flag) << row.name;
    }
    // After the rigid-body built-ins, in table order.
    int joint = -1, first = -1, last = -1;
    Function_Find("physics_joint_delete", &joint);
    Function_Find("physics_particle_create", &first);
    Function_Find("physics_particle_set_gravity_scale", &last);
    // The built-ins must form one unbroken block: create comes right after physics_joint_delete,
    // and the 44th entry lies 43 places further on.
    EXPECT_EQ(first, joint + 1);
    EXPECT_EQ(last, first + 43);
}

TEST_F(ParticleTest, EveryBuiltinWithoutAWorldReportsItsNameAndAnswersMinusOne) {
    delete room->physicsWorld;
    room->physicsWorld = nullptr;
    const int buffer = Buffer();
    for (const BuiltinRow& row : kRows) {
        Error_ResetState();
        std::vector<builtincall::Arg> args(static_cast<size_t>(row.argc), 0.0);
        // The buffer is checked before the world, so a row with a buffer argument needs a valid
        // one here, or it would report the buffer instead of the missing world.
        if (row.bufferArg >= 0) args[static_cast<size_t>(row.bufferArg)] = double(buffer);
        RValue r = Call(row.name, nullptr, args);
        EXPECT_TRUE(Reported(std::string(row.name) + "() The current room does not have a physics world representation"))
            << world.LastError();
        if (row.hasResult) {
            EXPECT_EQ(r.Kind(), KIND_NUMBER) << row.name;
            EXPECT_EQ(r.val, -1.0) << row.name;
        } else {
            EXPECT_NE(r.Kind(), KIND_NUMBER) << row.name << ": the result stays as passed";
        }
        RValue_Free(&r);
    }
    // The world was deleted above, so the fixture's pointer to it is cleared as well.
    pw = nullptr;
}

TEST_F(ParticleTest, GetDataBuiltinsCheckTheBufferFirst) {
    for (const BuiltinRow& row : kRows) {
        if (row.bufferArg < 0) continue;
        Error_ResetState();
        std::vector<builtincall::Arg> args(static_cast<size_t>(row.argc), 0.0);
        args[static_cast<size_t>(row.bufferArg)] = 999.0;
        EXPECT_EQ(N(row.name, args), -1.0);
        EXPECT_TRUE(Reported("Illegal Buffer Index")) << row.name;
    }
    // Also before the world check.
    delete room->physicsWorld;
    // With both the buffer and the world missing, the buffer's message must be the one reported,
    // which fixes the order of the two checks.
    room->physicsWorld = nullptr;
    pw = nullptr;
    Error_ResetState();
    EXPECT_EQ(N("physics_particle_get_data", {999.0, 31.0}), -1.0);
    EXPECT_TRUE(Reported("Illegal Buffer Index"));
}

TEST_F(ParticleTest, CountsFollowCreationAndDeletionAtTheNextStep) {
    Do("physics_world_gravity", {0.0, 0.0});
    EXPECT_EQ(N("physics_particle_count"), 0.0);
    EXPECT_EQ(Create(10, 10), 0);
    EXPECT_EQ(Create(50, 10), 1);
    EXPECT_EQ(Create(90, 10), 2);
    EXPECT_EQ(N("physics_particle_count"), 3.0);
    // Deletion only marks. Indexes -1 and 3 lie outside 0 to 2 and are ignored without a report,
    // which the empty LastError further down confirms.
    Do("physics_particle_delete", {1.0});
    Do("physics_particle_delete", {-1.0});
    Do("physics_particle_delete", {3.0});
    EXPECT_EQ(N("physics_particle_count"), 3.0) << "indices stay until the step";
    EXPECT_NE(pw->particles->GetFlags(1) & kZombie, 0u);
    Step();
    EXPECT_EQ(N("physics_particle_count"), 2.0);
    // The particle made at 90 pixels, 9.0 m, had index 2 and now has 1. Indexes held across a step
    // can therefore name a different particle.
    EXPECT_NEAR(Positions()[1].x, 9.0f, 1e-4f) << "the later particle moved down one index";
    EXPECT_EQ(world.LastError(), "");

    // Maximum count: creation answers -1 once reached.
    Do("physics_particle_set_max_count", {3.0});
    EXPECT_EQ(N("physics_particle_get_max_count"), 3.0);
    // Two particles are left, so a limit of 3 admits one more, at index 2, and refuses the next.
    EXPECT_EQ(Create(130, 10), 2);
    EXPECT_EQ(Create(170, 10), -1);
}

TEST_F(ParticleTest, RegionDeletionRemovesExactlyTheParticlesInside) {
    Do("physics_world_gravity", {0.0, 0.0});
    // A 10 x 10 grid, 10 pixels apart, from (5, 5).
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) Create(5 + 10 * x, 5 + 10 * y, 0, 0, 0, 0xFFFFFF, 1.0, x + 1);
    // Nothing steps until the end of the test, so these positions stay matched to the particle
    // indexes throughout.
    const std::vector<b2Vec2> before = Positions();
    // Works out the expected indexes by testing each particle directly. The factor of 10 turns
    // metres back into the pixels the built-ins take.
    auto inside = [&](auto test) {
        std::vector<int> v;
        for (int i = 0; i < static_cast<int>(before.size()); ++i)
            if (test(before[i].x * 10.0f, before[i].y * 10.0f)) v.push_back(i);
        return v;
    };
    struct Case {
        const char* name;
        std::vector<builtincall::Arg> args;
        std::vector<int> expected;
    };
    // From (50, 50) the nearest grid points are 5 and 15 pixels away on each axis. 25 + 25 = 50
    // gives four points and 25 + 225 = 250 eight more, while 225 + 225 = 450 exceeds 21 squared,
    // 441: twelve in all.
    const std::vector<int> circle = inside([](float x, float y) { return (x - 50) * (x - 50) + (y - 50) * (y - 50) <= 21 * 21; });
    // The box covers x from 4 to 36 and y from 74 to 86, which takes in four columns (5, 15, 25,
    // 35) and two rows (75, 85).
    const std::vector<int> box = inside([](float x, float y) { return std::fabs(x - 20) <= 16 && std::fabs(y - 80) <= 6; });
    ASSERT_EQ(circle.size(), 12u);
    ASSERT_EQ(box.size(), 8u);
    const Case cases[] = {
        {"physics_particle_delete_region_circle", {50.0, 50.0, 21.0}, circle},
        {"physics_particle_delete_region_box", {20.0, 80.0, 16.0, 6.0}, box},
    };
    for (const Case& c : cases) {
        // Clearing the flags undoes the marks of the previous case. This works only because no
        // step has removed the marked particles yet.
        for (int i = 0; i < pw->particles->GetParticleCount(); ++i) pw->particles->SetFlags(i, 0);
        Do(c.name, c.args);
        std::vector<int> marked;
        for (int i = 0; i < pw->particles->GetParticleCount(); ++i)
            if (pw->particles->GetFlags(i) & kZombie) marked.push_back(i);
        EXPECT_EQ(marked, c.expected) << c.name;
    }
    // The world operation answers the number removed.
    for (int i = 0; i < pw->particles->GetParticleCount(); ++i) pw->particles->SetFlags(i, 0);
    EXPECT_EQ(pw->DeleteParticlesInCircle(50, 50, 21), 12);
    EXPECT_EQ(pw->DeleteParticlesInCircle(50, 50, 21), 0) << "already marked";

    // A triangle from a list; five numbers give two points, which cut nothing.
    for (int i = 0; i < pw->particles->GetParticleCount(); ++i) pw->particles->SetFlags(i, 0);
    // Seven numbers make three points, and the odd 55 at the end is dropped.
    Do("physics_particle_delete_region_poly", {double(List({0, 0, 100, 0, 0, 100, 55}))});
    int triangle = 0;
    for (int i = 0; i < pw->particles->GetParticleCount(); ++i) {
        // The grid point in column i and row j has x + y = 10 + 10(i + j), so i + j may be at most
        // 9: 10 + 9 + ... + 1 = 55 points. Those with i + j = 9 lie exactly on the slanted side
        // and count as inside.
        const bool in = before[i].x * 10 + before[i].y * 10 <= 100.0f;
        EXPECT_EQ((pw->particles->GetFlags(i) & kZombie) != 0, in) << i;
        triangle += in ? 1 : 0;
    }
    EXPECT_EQ(triangle, 55);
    for (int i = 0; i < pw->particles->GetParticleCount(); ++i) pw->particles->SetFlags(i, 0);
    Do("physics_particle_delete_region_poly", {double(List({0, 0, 100, 0, 0}))});
    Do("physics_particle_delete_region_poly", {double(List({}))});
    for (int i = 0; i < pw->particles->GetParticleCount(); ++i) EXPECT_EQ(pw->particles->GetFlags(i), 0u);
    EXPECT_EQ(world.LastError(), "");
    Do("physics_particle_delete_region_poly", {12345.0});
    EXPECT_TRUE(Reported("Data structure with index does not exist."));

    // The flags were cleared after the triangle and the later calls marked nothing, so this step
    // must keep all 100 particles.
    Step();
    EXPECT_EQ(N("physics_particle_count"), 100.0);
}

TEST_F(ParticleTest, GroupsFillTheirShapesAndUseTheTable) {
    Do("physics_particle_set_radius", {2.0});  // 0.2 m; lattice stride 0.3 m = 3 px
    const int a = Box(30, 30, 15.5, 15.5);
    EXPECT_EQ(a, 0);
    // Lattice points of 3 px inside [14.5, 45.5]: 11 per side.
    EXPECT_EQ(N("physics_particle_group_count", {0.0}), 121.0);
    Do("physics_particle_group_begin", {0.0, 0.0, 99.0, 99.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0});
    Do("physics_particle_group_circle", {9.5, 0.0});
    EXPECT_EQ(N("physics_particle_group_end"), 1.0);
    int circle = 0;
    // The centre (99, 99) is itself a lattice point, so offsets are multiples of 3 pixels. 9.5
    // squared is 90.25, so ix * ix + iy * iy may reach 10, giving 37 points; offsets of 4 already
    // give 16 and fall outside.
    for (int iy = -4; iy <= 4; ++iy)
        for (int ix = -4; ix <= 4; ++ix) circle += (ix * ix + iy * iy) * 9 <= 90 ? 1 : 0;
    EXPECT_EQ(N("physics_particle_group_count", {1.0}), double(circle));
    // A polygon: the added points' hull (a triangle); an eighth point is the last taken.
    Do("physics_particle_group_begin", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0});
    Do("physics_particle_group_polygon", {0.0});
    for (double p : {200.0, 230.0, 260.0}) Do("physics_particle_group_add_point", {p, p == 230.0 ? 260.0 : 200.0, 0.0});
    // Three corners and six more make nine points, of which the ninth is dropped. The repeated
    // point lies inside the triangle, so the hull does not change.
    for (int k = 0; k < 6; ++k) Do("physics_particle_group_add_point", {230.0, 220.0, 0.0});
    EXPECT_EQ(pw->pendingGroup.shape.vertices.size(), 8u);
    EXPECT_EQ(N("physics_particle_group_end"), 2.0);
    EXPECT_GT(N("physics_particle_group_count", {2.0}), 50.0);
    EXPECT_EQ(pw->groupTableLength, 3) << "0 -> 1 -> 3 slots";
    EXPECT_EQ(N("physics_particle_count"), 121.0 + circle + N("physics_particle_group_count", {2.0}));

    // Deleting frees the slot at once; the next group takes it.
    const double circleCount = N("physics_particle_group_count", {1.0});
    // The slot is free at once, but the particles live on until the next step. circleCount is
    // therefore read beforehand and used at the end to check how many disappear.
    Do("physics_particle_group_delete", {1.0});
    EXPECT_EQ(N("physics_particle_group_count", {1.0}), 0.0);
    EXPECT_EQ(Box(300, 300, 3, 3), 1);
    // Slots 0 to 2 are taken again, so this group needs slot 3 and the table grows from 3 to 6.
    EXPECT_EQ(Box(400, 300, 3, 3), 3);
    EXPECT_EQ(pw->groupTableLength, 6);

    // Joining moves b's particles behind a's; b's slot is freed.
    const double countA = N("physics_particle_group_count", {0.0});
    const double countB = N("physics_particle_group_count", {3.0});
    Do("physics_particle_group_join", {0.0, 3.0});
    EXPECT_EQ(N("physics_particle_group_count", {0.0}), countA + countB);
    EXPECT_EQ(N("physics_particle_group_count", {3.0}), 0.0);
    // Joining a group to itself or to an unknown one must change nothing; the count below would
    // show particles lost or doubled.
    Do("physics_particle_group_join", {0.0, 0.0});
    Do("physics_particle_group_join", {0.0, 77.0});
    EXPECT_EQ(N("physics_particle_group_count", {0.0}), countA + countB);
    b2ParticleGroup* g = pw->FindGroup(0);
    // A group is a contiguous range of the particle buffer, so after the join each particle in the
    // range must point back to the surviving group, including those moved over from the other one.
    for (int i = g->GetBufferIndex(); i < g->GetBufferIndex() + g->GetParticleCount(); ++i)
        EXPECT_EQ(pw->particles->GetGroup(i), g);

    // Flags of groups; invalid ones answer 0 and are ignored.
    Do("physics_particle_set_group_flags", {0.0, 3.0});
    EXPECT_EQ(N("physics_particle_get_group_flags", {0.0}), 3.0);
    Do("physics_particle_set_group_flags", {-4.0, 3.0});
    EXPECT_EQ(N("physics_particle_get_group_flags", {-4.0}), 0.0);
    EXPECT_EQ(N("physics_particle_get_group_flags", {5.0}), 0.0);

    // The deleted group's particles go at the next step.
    const double total = N("physics_particle_count");
    Step();
    EXPECT_EQ(N("physics_particle_count"), total - circleCount);
}

TEST_F(ParticleTest, AGroupEmptiedByRegionDeletionLeavesTheTable) {
    Do("physics_world_gravity", {0.0, 0.0});
    Do("physics_particle_set_radius", {2.0});
    EXPECT_EQ(Box(30, 30, 6, 6), 0);
    // This deletes particles, not the group. The group is left empty by the step, and its slot
    // must be cleared then, so that FindGroup cannot return a destroyed group and the next Box
    // gets index 0 again.
    Do("physics_particle_delete_region_circle", {30.0, 30.0, 50.0});
    Step();
    EXPECT_EQ(N("physics_particle_count"), 0.0);
    EXPECT_EQ(pw->FindGroup(0), nullptr) << "no dangling slot";
    EXPECT_EQ(N("physics_particle_group_count", {0.0}), 0.0);
    EXPECT_EQ(Box(30, 30, 6, 6), 0);
    // A polygon of two points makes an empty group, gone after the step.
    Do("physics_particle_group_begin", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0});
    Do("physics_particle_group_polygon", {0.0});
    Do("physics_particle_group_add_point", {0.0, 0.0, 0.0});
    Do("physics_particle_group_add_point", {50.0, 0.0, 0.0});
    EXPECT_EQ(N("physics_particle_group_end"), 1.0);
    // Two points enclose no area, so no particles are made, yet the group still takes slot 1. The
    // step removes it and leaves the filled group in slot 0 alone.
    EXPECT_EQ(N("physics_particle_group_count", {1.0}), 0.0);
    Step();
    EXPECT_EQ(pw->FindGroup(1), nullptr);
    EXPECT_NE(pw->FindGroup(0), nullptr);
}

TEST_F(ParticleTest, GroupPropertiesAreInPixelsAndDegrees) {
    Do("physics_world_gravity", {0.0, 0.0});
    Do("physics_particle_set_radius", {2.0});
    Do("physics_particle_set_density", {2.0});
    const int g = Box(30, 60, 15, 15, 0, 0, 30.0, 12.0, -6.0);
    const double n = N("physics_particle_group_count", {double(g)});
    // With stride 0.3 m and density 2, each particle weighs 2 x 0.09 = 0.18.
    const double mass = 2.0 * 0.3 * 0.3;  // density x stride squared
    EXPECT_NEAR(N("physics_particle_group_get_mass", {double(g)}), n * mass, 1e-4);
    // The lattice need not be centred on the turned box, so the mean of its points may miss the
    // box centre by a fraction of the 3 pixel stride. The group's own x and y below are held to a
    // much tighter tolerance.
    EXPECT_NEAR(N("physics_particle_group_get_centre_x", {double(g)}), 30.0, 0.6);
    EXPECT_NEAR(N("physics_particle_group_get_centre_y", {double(g)}), 60.0, 0.6);
    EXPECT_NEAR(N("physics_particle_group_get_vel_x", {double(g)}), 12.0, 1e-3);
    EXPECT_NEAR(N("physics_particle_group_get_vel_y", {double(g)}), -6.0, 1e-3);
    EXPECT_NEAR(N("physics_particle_group_get_ang_vel", {double(g)}), 0.0, 1e-3);
    EXPECT_NEAR(N("physics_particle_group_get_x", {double(g)}), 30.0, 1e-4);
    EXPECT_NEAR(N("physics_particle_group_get_y", {double(g)}), 60.0, 1e-4);
    EXPECT_NEAR(N("physics_particle_group_get_angle", {double(g)}), -30.0, 1e-3) << "the begin angle is negated";
    // Inertia: the mass times the squared distances from the centre.
    const b2ParticleGroup* group = pw->FindGroup(g);
    const b2Vec2 c = group->GetCenter();
    double inertia = 0.0;
    for (int i = group->GetBufferIndex(); i < group->GetBufferIndex() + group->GetParticleCount(); ++i)
        inertia += mass * b2DistanceSquared(pw->particles->GetPositionBuffer()[i], c);
    EXPECT_NEAR(N("physics_particle_group_get_inertia", {double(g)}), inertia, 1e-3);
    // Slot 9 holds no group, and the getters answer 0 for it rather than -1.
    for (const char* name : {"physics_particle_group_get_mass", "physics_particle_group_get_inertia",
                             "physics_particle_group_get_centre_x", "physics_particle_group_get_vel_y",
                             "physics_particle_group_get_ang_vel", "physics_particle_group_get_x",
                             "physics_particle_group_get_angle", "physics_particle_group_count"})
        EXPECT_EQ(N(name, {9.0}), 0.0) << name;

    // A spinning group reports its angular velocity in degrees per second.
    Do("physics_particle_group_begin", {0.0, 0.0, 200.0, 200.0, 0.0, 0.0, 0.0, 90.0, 0.0, 1.0, 1.0, 0.0});
    Do("physics_particle_group_circle", {12.0, 0.0});
    const int spin = static_cast<int>(N("physics_particle_group_end"));
    // Unlike the begin angle, the angular velocity comes back with the sign it was given.
    EXPECT_NEAR(N("physics_particle_group_get_ang_vel", {double(spin)}), 90.0, 0.5);
}

TEST_F(ParticleTest, GetDataWritesRecordsInTheirLayoutAndKeepsThePosition) {
    Do("physics_world_gravity", {0.0, 0.0});
    Create(10, 20, 3, -4, 0x40, 0x332211, 0.5, -7);
    Create(30, 40, 0, 0, 0x20, 0x0000FF, 1.0, 9);
    const int buffer = Buffer();
    IBuffer* b = BufferManager_Get(buffer);
    // Mask 31 selects all five fields: flags 4 bytes, position 8, velocity 8, colour 4 and
    // category 4, hence 28 a record. The built-in answers -1 on success too, so its result cannot
    // tell failure apart.
    EXPECT_EQ(N("physics_particle_get_data", {double(buffer), 31.0}), -1.0);
    EXPECT_EQ(b->position, 0);
    const uint8_t* p = b->data;
    EXPECT_EQ(U32(p), 0x40u);
    EXPECT_NEAR(F32(p + 4), 10.0f, 1e-4f);
    EXPECT_NEAR(F32(p + 8), 20.0f, 1e-4f);
    EXPECT_NEAR(F32(p + 12), 3.0f, 1e-4f);
    EXPECT_NEAR(F32(p + 16), -4.0f, 1e-4f);
    // The colour 0x332211 holds blue, green, red from the top byte down, so red 0x11 and blue 0x33
    // change places in the record. 0.5 x 255 = 127.5 is cut to 127, 0x7F.
    EXPECT_EQ(U32(p + 20), 0x7F112233u) << "a r g b with alpha 0.5 x 255 truncated";
    EXPECT_EQ(static_cast<int32_t>(U32(p + 24)), -7);
    EXPECT_EQ(U32(p + 28), 0x20u) << "the second record follows at 28 bytes";
    EXPECT_EQ(U32(p + 28 + 20), 0xFFFF0000u);

    // One particle, some fields: only those, in order.
    std::memset(b->data, 0, 64);
    // Mask 2 + 16 picks position and category, packed without gaps: 8 + 4 = 12 bytes, so the word
    // at offset 12 stays zero.
    EXPECT_EQ(N("physics_particle_get_data_particle", {1.0, double(buffer), 2.0 + 16.0}), -1.0);
    EXPECT_NEAR(F32(p), 30.0f, 1e-4f);
    EXPECT_NEAR(F32(p + 4), 40.0f, 1e-4f);
    EXPECT_EQ(U32(p + 8), 9u);
    EXPECT_EQ(U32(p + 12), 0u);
    // Out of range: nothing written.
    std::memset(b->data, 0xAB, 64);
    Do("physics_particle_get_data_particle", {2.0, double(buffer), 31.0});
    Do("physics_particle_get_data_particle", {-1.0, double(buffer), 31.0});
    EXPECT_EQ(U32(p), 0xABABABABu);

    // A group's particles.
    Do("physics_particle_set_radius", {2.0});
    // The box covers 97.6 to 103.4 on both axes, where only 99 and 102 are multiples of the 3
    // pixel stride: 2 x 2 = 4 particles.
    const int g = Box(100.5, 100.5, 2.9, 2.9, 0x80, 0, 0, 0, 0, 5);
    ASSERT_EQ(N("physics_particle_group_count", {double(g)}), 4.0);
    std::memset(b->data, 0, 64);
    Do("physics_particle_group_get_data", {double(g), double(buffer), 1.0 + 16.0});
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(U32(p + 8 * k), 0x80u);
        EXPECT_EQ(U32(p + 8 * k + 4), 5u);
    }
    // Mask 1 + 16 writes 8 bytes a particle, so four particles end at byte 32, and this word shows
    // that nothing from outside the group was added.
    EXPECT_EQ(U32(p + 32), 0u);
}

TEST_F(ParticleTest, ParametersRoundTripThroughTheScale) {
    for (float scale : {0.1f, 0.03f, 1.0f}) {
        // The radius is held in metres, so both setter and getter convert with the scale. A float
        // round trip may lose the last digits, hence the relative tolerance; density, damping and
        // gravity scale are compared exactly.
        pw->scale = scale;
        Do("physics_particle_set_radius", {4.0});
        EXPECT_NEAR(N("physics_particle_get_radius"), 4.0, 4.0 * 1e-6) << scale;
    }
    Do("physics_particle_set_density", {2.5});
    Do("physics_particle_set_damping", {0.25});
    Do("physics_particle_set_gravity_scale", {-1.5});
    EXPECT_EQ(N("physics_particle_get_density"), 2.5);
    EXPECT_EQ(N("physics_particle_get_damping"), 0.25);
    EXPECT_EQ(N("physics_particle_get_gravity_scale"), -1.5);
    EXPECT_EQ(N("physics_particle_get_max_count"), 0.0) << "no limit by default";
}

TEST_F(ParticleTest, FlagsBySingleParticleAndByCategory) {
    for (int k = 0; k < 6; ++k) Create(10 * k, 0, 0, 0, 0, 0xFFFFFF, 1.0, k % 3);
    Do("physics_particle_set_flags", {2.0, 32.0});
    // Six particles have indexes 0 to 5, so 6 and -1 are out of range and must be ignored.
    Do("physics_particle_set_flags", {6.0, 32.0});
    Do("physics_particle_set_flags", {-1.0, 32.0});
    Do("physics_particle_set_category_flags", {1.0, 64.0});
    // Categories run 0, 1, 2, 0, 1, 2. Index 2 got 32 by itself, and category 1 gives 64 to
    // indexes 1 and 4.
    const uint32_t expected[] = {0, 0x40, 0x20, 0, 0x40, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(pw->particles->GetFlags(k), expected[k]) << k;
    Do("physics_particle_set_category_flags", {0.0, 128.0});
    for (int k = 0; k < 6; ++k) EXPECT_EQ(pw->particles->GetFlags(k), 0x80u) << "category 0 is every particle";
}

// ---- the simulation ----

TEST_F(ParticleTest, LiquidColumnSettlesInABoxWithoutLeaking) {
    Container();
    Do("physics_world_gravity", {0.0, 10.0});
    Do("physics_particle_set_radius", {1.0});  // 0.1 m
    Box(20, 25, 8, 14);
    const int count = pw->particles->GetParticleCount();
    ASSERT_GT(count, 150);
    auto centre = [&]() {
        b2Vec2 c(0.0f, 0.0f), v(0.0f, 0.0f);
        for (int i = 0; i < count; ++i) {
            c += pw->particles->GetPositionBuffer()[i];
            v += pw->particles->GetVelocityBuffer()[i];
        }
        return std::make_pair((1.0f / count) * c, (1.0f / count) * v);
    };
    // 270 + 29 + 1 frames make ten seconds. The centre is compared over the last 30 frames, to
    // catch slow drift, and the single particles over the last frame only, to catch jitter that
    // the average would hide.
    Step(270);
    const b2Vec2 before = centre().first;
    Step(29);
    const std::vector<b2Vec2> last = Positions();
    Step(1);
    const b2Vec2 after = centre().first;
    EXPECT_EQ(pw->particles->GetParticleCount(), count);
    const b2Vec2* p = pw->particles->GetPositionBuffer();
    float lowest = 0.0f;
    for (int i = 0; i < count; ++i) {
        EXPECT_GT(p[i].x, 0.5f) << i;
        EXPECT_LT(p[i].x, 3.5f) << i;
        EXPECT_LT(p[i].y, 4.0f) << i;
        // y grows downwards, so the lowest particle has the largest y.
        lowest = std::max(lowest, p[i].y);
    }
    float moved = 0.0f;
    for (int i = 0; i < count; ++i) moved += (p[i] - last[i]).Length();
    EXPECT_LT((after - before).Length(), 0.01f) << "the body of liquid is at rest";
    EXPECT_LT(moved / count, 0.015f) << "its particles move less than 0.15 radius in a frame";
    EXPECT_GT(after.y, 3.0f) << "spread over the floor";
    EXPECT_GT(lowest, 3.8f) << "resting on the floor";
}

TEST_F(ParticleTest, FallingParticlesPushADynamicBody) {
    Do("physics_world_gravity", {0.0, 0.0});
    Do("physics_particle_set_radius", {1.0});
    b2Body* body = StaticBox(5.0f, 2.0f, 0.5f, 0.5f, b2_dynamicBody, 1.0f);
    // A stream moving right at 4 m/s towards the body.
    Box(20, 20, 6, 4, 0, 0, 0, 40.0, 0.0);
    // The stream's front starts at 2.6 m and the body's near side is at 4.5 m. At 4 m/s it arrives
    // after about half a second, leaving the other half for the push. Without gravity, only the
    // particles can move the body.
    Step(30);
    EXPECT_GT(body->GetLinearVelocity().x, 0.1f);
    EXPECT_GT(body->GetPosition().x, 5.02f);
    for (int i = 0; i < pw->particles->GetParticleCount(); ++i) {
        const b2Vec2 p = pw->particles->GetPositionBuffer()[i];
        // The body may have turned, so the test is made in its own frame. The limit of 0.45
        // against a half size of 0.5 allows a slight overlap at the surface.
        const b2Vec2 local = body->GetLocalPoint(p);
        EXPECT_FALSE(std::fabs(local.x) < 0.45f && std::fabs(local.y) < 0.45f) << "no particle inside the body";
    }
}

TEST_F(ParticleTest, ElasticGroupRecoversItsShapeAfterAPush) {
    Do("physics_world_gravity", {0.0, 0.0});
    Do("physics_particle_set_radius", {1.0});
    const int g = Box(30, 30, 6, 6, kElastic);
    b2ParticleGroup* group = pw->FindGroup(g);
    const int first = group->GetBufferIndex(), n = group->GetParticleCount();
    const std::vector<b2Vec2> start = Positions();
    // Gives the largest shift of a particle measured from the group's centre, so a group that
    // merely drifts away counts as undeformed. Turning does count as an error.
    auto shapeError = [&]() {
        const b2Vec2 c0 = [&] { b2Vec2 c(0, 0); for (int i = first; i < first + n; ++i) c += start[i]; return (1.0f / n) * c; }();
        const b2Vec2 c1 = group->GetCenter();
        float err = 0.0f;
        for (int i = first; i < first + n; ++i)
            err = std::max(err, ((pw->particles->GetPositionBuffer()[i] - c1) - (start[i] - c0)).Length());
        return err;
    };
    // Push one corner's particles hard.
    for (int i = first; i < first + n; ++i) {
        const b2Vec2 p = start[i];
        if (p.x > 3.3f && p.y > 3.3f) {
            b2Vec2* v = const_cast<b2Vec2*>(pw->particles->GetVelocityBuffer());
            // The velocity points from the group's centre at (3, 3) m outwards through the pushed
            // corner.
            v[i] = b2Vec2(6.0f, 6.0f);
        }
    }
    Step(2);
    // Measured after two frames, while the corner is still displaced, so the recovery below is
    // judged against a real deformation.
    const float deformed = shapeError();
    EXPECT_GT(deformed, 0.1f) << "deformed";
    Step(120);
    EXPECT_LT(shapeError(), 0.05f) << "recovered to within half a radius";
    EXPECT_LT(shapeError(), 0.25f * deformed);
}

TEST_F(ParticleTest, SameInputsGiveTheSamePositionsAfter600Steps) {
    // Each run starts from a new world, and pw must be pointed at it because the helpers step and
    // read through pw. The returned positions are a copy and outlive the world that the next run
    // deletes.
    auto run = [this]() {
        delete room->physicsWorld;
        room->physicsWorld = new CPhysicsWorld(0.1f, 30);
        pw = room->physicsWorld;
        Container();
        StaticBox(2.0f, 2.0f, 0.3f, 0.3f, b2_dynamicBody, 1.0f);
        Do("physics_particle_set_radius", {1.0});
        Box(15, 20, 6, 10);
        Box(28, 20, 4, 8, kElastic);
        Do("physics_particle_group_begin", {double(1u << 5), 0.0, 25.0, 5.0, 0.0, -10.0, 0.0, 0.0, 255.0, 1.0, 1.0, 0.0});
        Do("physics_particle_group_circle", {4.0, 0.0});
        N("physics_particle_group_end");
        Step(600);
        return Positions();
    };
    const std::vector<b2Vec2> a = run();
    const std::vector<b2Vec2> b = run();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 100u);
    // Compares bits rather than values within a tolerance, so any rounding difference between the
    // runs fails. The sizes are asserted first because the comparison reads a.size() elements from
    // both.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(b2Vec2)), 0);
}

TEST_F(ParticleTest, FlagBehavioursWallRigidColourMixingAndGravityScale) {
    Container();
    Do("physics_world_gravity", {0.0, 10.0});
    Do("physics_particle_set_radius", {1.0});
    // A wall particle holds still and carries a water particle dropped on it.
    const int wall = Create(10, 30, 0, 0, 1u << 2);
    const int drop = Create(10, 20);
    // Two colour-mixing particles side by side on the floor, red and blue.
    const int red = Create(15, 39, 0, 0, 1u << 8, 0x0000FF);
    // The two are 1.5 pixels, 0.15 m, apart, which is less than the 0.2 m diameter, so they touch
    // from the start and can exchange colour.
    const int blue = Create(16.5, 39, 0, 0, 1u << 8, 0xFF0000);
    // A rigid box falling onto the floor.
    const int rigid = Box(30, 10, 3, 3, 0, 2);
    b2ParticleGroup* g = pw->FindGroup(rigid);
    const int first = g->GetBufferIndex(), n = g->GetParticleCount();
    ASSERT_GE(n, 9);
    const std::vector<b2Vec2> start = Positions();
    Step(90);
    const b2Vec2* p = pw->particles->GetPositionBuffer();
    // Exact equality is meant: a wall particle must not move at all, even with another one resting
    // on it.
    EXPECT_EQ(p[wall].x, start[wall].x);
    EXPECT_EQ(p[wall].y, start[wall].y);
    // Smaller y is higher up, so the drop must end between 0.05 and 0.25 m above the wall
    // particle, neither sunk into it nor hovering.
    EXPECT_LT(p[drop].y, p[wall].y - 0.05f) << "resting on the wall particle";
    EXPECT_GT(p[drop].y, p[wall].y - 0.25f);
    EXPECT_NEAR(p[drop].x, p[wall].x, 0.01f);
    const ParticleColour a = pw->particles->GetColourBuffer()[red];
    const ParticleColour b = pw->particles->GetColourBuffer()[blue];
    // The red channels start 255 apart. A small difference alone could mean that both lost their
    // red, so the next two checks require each particle to have gained the other's colour.
    EXPECT_LT(std::abs(int(a.r) - int(b.r)), 40) << "the colours met";
    EXPECT_GT(a.b, 80);
    EXPECT_GT(b.r, 80);
    // The rigid box landed in one piece: every distance kept within 2 %.
    EXPECT_GT(g->GetCenter().y, 3.5f);
    // Distances between pairs do not change when the box falls or tips over, so they reveal only
    // bending or stretching.
    for (int i = first; i < first + n; ++i)
        for (int j = i + 1; j < first + n; ++j) {
            const float before = b2Distance(start[i], start[j]), after = b2Distance(p[i], p[j]);
            EXPECT_NEAR(after, before, 0.02f * before) << i << "-" << j;
        }
    // Gravity scale 0: a free particle keeps its place.
    Do("physics_particle_set_gravity_scale", {0.0});
    const int floating = Create(20, 5);
    Step(30);
    EXPECT_NEAR(pw->particles->GetPositionBuffer()[floating].y, 0.5f, 1e-5f);
}

TEST_F(ParticleTest, SpringBondsPullAStretchedGroupBackAndBarriersStopParticles) {
    Do("physics_world_gravity", {0.0, 0.0});
    Do("physics_particle_set_radius", {1.0});
    // A spring strip: its right half pulled away for a moment.
    const int strip = Box(30, 30, 6, 1, 1u << 3);
    b2ParticleGroup* g = pw->FindGroup(strip);
    const int first = g->GetBufferIndex(), n = g->GetParticleCount();
    const std::vector<b2Vec2> start = Positions();
    auto width = [&]() {
        float lo = 1e9f, hi = -1e9f;
        for (int i = first; i < first + n; ++i) {
            lo = std::min(lo, pw->particles->GetPositionBuffer()[i].x);
            hi = std::max(hi, pw->particles->GetPositionBuffer()[i].x);
        }
        return hi - lo;
    };
    const float restWidth = width();
    auto* v = const_cast<b2Vec2*>(pw->particles->GetVelocityBuffer());
    // Both halves are pushed apart at 3 m/s each. Over three frames, 0.1 s, that could add at most
    // 0.6 m, and the check asks for more than 0.2 m.
    for (int i = first; i < first + n; ++i) v[i] = start[i].x > 3.0f ? b2Vec2(3.0f, 0.0f) : b2Vec2(-3.0f, 0.0f);
    Step(3);
    EXPECT_GT(width(), restWidth + 0.2f) << "stretched";
    Step(120);
    EXPECT_NEAR(width(), restWidth, 0.1f) << "pulled back";

    // A barrier of wall particles in a column; a fast particle aimed between two of them stays on its side.
    Do("physics_particle_group_begin", {double((1u << 10) | (1u << 2)), 0.0, 100.5, 30.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0});
    Do("physics_particle_group_box", {0.5, 10.0, 0.0});
    const int barrier = static_cast<int>(N("physics_particle_group_end"));
    ASSERT_GT(N("physics_particle_group_count", {double(barrier)}), 5.0);
    // Barrier particles sit at multiples of 1.5 pixels in y, so 30.75 is midway between those at
    // 30 and 31.5. At 5.5 m/s the shot would cover about 3.7 m in 20 frames, well beyond the
    // barrier 2.05 m away, if nothing stopped it.
    const int shot = Create(80, 30.75, 55, 0);
    Step(20);
    EXPECT_LT(pw->particles->GetPositionBuffer()[shot].x, 10.05f) << "did not cross the barrier at x = 10.05 m";
}

}  // namespace test_particles
