// The instance world's table: its default entries are the owners' own
// functions, an installed table answers the instance's per-pixel tests, and
// installing NULL restores the default.
#include <gtest/gtest.h>

#include "collision_world.h"
#include "runtime/graphics/layer.h"
#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/instance/instance_world.h"
#include "runtime/physics/physics_entry.h"
#include "runtime/graphics/room_instances.h"
#include "runtime/scriptobj/js_global.h"

namespace instworld {
namespace test_instance_world_table {
namespace {

class WorldTableTest : public CollisionTest {
protected:
    // The table is global state and a test may have installed a local one, so the default goes
    // back first, before the base class tears down its world.
    void TearDown() override {
        InstanceWorldServices_Install(nullptr);
        CollisionTest::TearDown();
    }
};

// The entries are compared by address, so a wrapper that merely forwards to the owner's function
// would fail here.
TEST_F(WorldTableTest, TheDefaultEntriesAreTheOwnersFunctions) {
    const InstanceWorldServices* world = InstanceWorld;
    EXPECT_EQ(world->CRoom_CreateInstance, &CRoom_CreateInstance);
    EXPECT_EQ(world->CRoom_GetPhysicsWorld, &CRoom_GetPhysicsWorld);
    EXPECT_EQ(world->Layer_FindById, &Layer_FindById);
    EXPECT_EQ(world->Sprite_Get, &Sprite_Get);
    EXPECT_EQ(world->CSprite_PointCollision, &CSprite_PointCollision);
    EXPECT_EQ(world->CSprite_CollisionSprite, &CSprite_CollisionSprite);
    EXPECT_EQ(world->CSkeletonInstance_MaskCollision, &CSkeletonInstance_MaskCollision);
    EXPECT_EQ(world->CPhysicsWorld_BindFixture, &CPhysicsWorld_BindFixture);
    EXPECT_EQ(world->CPhysicsObject_Delete, &CPhysicsObject_Delete);
    EXPECT_EQ(world->CInstance_AddBuiltinAccessors, &CInstance_AddBuiltinAccessors);
}

struct PointAsked {
    int calls = 0;
    int frame = -1, px = 0, py = 0;
};
PointAsked Asked;

bool AnswerEveryPoint(CSprite*, int frame, const CollisionBox&, int, int, float, float, float, int px, int py) {
    ++Asked.calls;
    Asked.frame = frame;
    Asked.px = px;
    Asked.py = py;
    return true;
}

TEST_F(WorldTableTest, AnInstalledTableAnswersThePerPixelTestAndNullRestoresTheDefault) {
    // A precise mask solid nowhere: only the table's answer can make a hit.
    Mask(0, {0, 0, 15, 15}, true, 2, 0, 0, [](int, int, int) { return false; });
    Object(0, 0);
    CInstance* i = world.Make(0, 10.0f, 20.0f);
    // Frame 1 differs from both the first frame and the recorder's initial -1, so the frame check
    // below proves that image_index was passed on.
    i->image_index = 1.0f;
    EXPECT_FALSE(i->CollisionPoint(12.0f, 22.0f, true));

    // A copy of the current table with one entry replaced leaves the other services working as
    // before.
    InstanceWorldServices table = *InstanceWorld;
    table.CSprite_PointCollision = AnswerEveryPoint;
    Asked = {};
    const InstanceWorldServices* previous = InstanceWorldServices_Install(&table);
    // The point is rounded to the nearest pixel before the sprite is asked: 12.4 becomes 12 and
    // 22.6 becomes 23, where truncation would give 22.
    EXPECT_TRUE(i->CollisionPoint(12.4f, 22.6f, true));
    EXPECT_EQ(Asked.calls, 1);
    EXPECT_EQ(Asked.frame, 1);
    EXPECT_EQ(Asked.px, 12);
    EXPECT_EQ(Asked.py, 23);
    // The box covers x 10 to 25 and y 20 to 35, so (40, 40) is rejected before the table is used
    // and the call count stays at 1.
    EXPECT_FALSE(i->CollisionPoint(40.0f, 40.0f, true)) << "outside the box the sprite is not asked";
    EXPECT_EQ(Asked.calls, 1);

    // Install returns the table it replaces, which lets a caller put the earlier one back.
    EXPECT_EQ(InstanceWorldServices_Install(previous), &table);
    EXPECT_EQ(InstanceWorldServices_Install(nullptr), previous);
    EXPECT_EQ(InstanceWorld->CSprite_PointCollision, &CSprite_PointCollision);
    EXPECT_FALSE(i->CollisionPoint(12.0f, 22.0f, true));
    EXPECT_EQ(Asked.calls, 1);
}

}  // namespace
}  // namespace test_instance_world_table
}  // namespace instworld
