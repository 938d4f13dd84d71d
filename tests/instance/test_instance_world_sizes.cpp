// A sprite's size and origin reach the instance code through the instance
// world's table: the default entries are the sprite code's own, and the
// bounding box follows the origin an installed table answers.
#include <gtest/gtest.h>

#include "collision_world.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/instance_world.h"

namespace instworld {
namespace test_instance_world_sizes {
namespace {

class WorldSizesTest : public CollisionTest {
protected:
    void TearDown() override {
        InstanceWorldServices_Install(nullptr);
        CollisionTest::TearDown();
    }
};

int OriginSeven(CSprite*) { return 7; }

TEST_F(WorldSizesTest, TheBoundingBoxFollowsTheTablesOrigin) {
    EXPECT_EQ(InstanceWorld->CSprite_GetWidth, &CSprite_GetWidth);
    EXPECT_EQ(InstanceWorld->CSprite_GetHeight, &CSprite_GetHeight);
    EXPECT_EQ(InstanceWorld->CSprite_GetXOrigin, &CSprite_GetXOrigin);
    EXPECT_EQ(InstanceWorld->CSprite_GetYOrigin, &CSprite_GetYOrigin);

    Mask(0, {0, 0, 15, 15});
    Object(0, 0);
    CInstance* i = world.Make(0, 10.0f, 20.0f);
    i->ComputeBoundingBox(false);
    EXPECT_EQ(i->bbox_left, 10);
    EXPECT_EQ(i->bbox_top, 20);

    InstanceWorldServices table = *InstanceWorld;
    table.CSprite_GetXOrigin = OriginSeven;
    table.CSprite_GetYOrigin = OriginSeven;
    InstanceWorldServices_Install(&table);
    i->ComputeBoundingBox(false);
    EXPECT_EQ(i->bbox_left, 3);
    EXPECT_EQ(i->bbox_right, 18);
    EXPECT_EQ(i->bbox_top, 13);
    EXPECT_EQ(i->bbox_bottom, 28);

    InstanceWorldServices_Install(nullptr);
    i->ComputeBoundingBox(false);
    EXPECT_EQ(i->bbox_left, 10);
    EXPECT_EQ(i->bbox_bottom, 35);
}

}  // namespace
}  // namespace test_instance_world_sizes
}  // namespace instworld
