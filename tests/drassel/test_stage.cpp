// The test stage and the level objects a fighter stands on and grabs: family
// depths, slopes turned by `angle`, ledges, doors and platforms, and how the
// block-like pieces draw.
#include "tests/drassel/drassel_fixture.h"

#include <string>

#include "game/resources.h"
#include "game/scripts/level/level.h"

namespace test_stage {

namespace {

using kit::Value;
namespace var = kit::var;

// Runs game code from the test with the given instance as self.
struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_stage") {}
    kit::Enter enter;
    kit::Frame frame;
};

CInstance* SetupObject() { return drassel::FindInstance(obj::obj_setup); }

class Stage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drassel::Boot({.archive = drassel::StageArchive()})) << drassel::BootFailure();
        drassel::Frames(1);
        ASSERT_EQ(drassel::RoomIndex(), 10);  // the stage room follows the game's ten
    }
    // A new instance at (x, y), its create event run.
    static Value Create(int object, double x, double y) {
        InGame g(SetupObject());
        return bi::instance_create(x, y, object);
    }
    static bool Solid(int object, double x, double y) {
        InGame g(SetupObject());
        return bi::collision_point(x, y, object, true, false) != Value(-4);
    }
};

TEST_F(Stage, HoldsItsTerrainAndFighters) {
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 2);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_ledgeL), 1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_ledgeR), 1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_platform), 1);
    // The floor is one stretched pixel: solid over its whole scaled size.
    EXPECT_TRUE(Solid(obj::obj_block, 0, 304));
    EXPECT_TRUE(Solid(obj::obj_block, 639, 359));
    EXPECT_FALSE(Solid(obj::obj_block, 320, 303));
    // The hill: the left slope (turned a quarter) rises to the right, the
    // right one falls to the right.
    EXPECT_TRUE(Solid(obj::obj_slope45, 79, 288));
    EXPECT_FALSE(Solid(obj::obj_slope45, 64, 288));
    EXPECT_TRUE(Solid(obj::obj_slope45, 128, 288));
    EXPECT_FALSE(Solid(obj::obj_slope45, 143, 288));
}

TEST_F(Stage, FamilyDepthsInBothLooks) {
    struct Case {
        int object;
        double play, editor;
    };
    const Case cases[] = {
        {obj::obj_blockHide, -80, -80},   {obj::obj_triggerButton, -70, -70}, {obj::obj_ledgeL, -60, -60},
        {obj::obj_movingPoint, -51, -51}, {obj::obj_movingHit, -40, -50},     {obj::obj_movingPlatform, -40, -50},
        {obj::obj_blockHit, -50, -40},    {obj::obj_platform, -50, -40},      {obj::obj_door, -50, -40},
        {obj::obj_spawn, 15, 15},         {obj::obj_cpuSpawn, 15, 15},
    };
    for (const Case& c : cases) {
        const Value id = Create(c.object, 320, 100);
        InGame g(drassel::FindInstance(c.object));
        EXPECT_EQ(kit::of(id)[var::depth].get().real(), c.play) << "object " << c.object;
        for (CInstance* i : kit::with(id)) {
            (void)i;
            game::set_depth(true);
        }
        EXPECT_EQ(kit::of(id)[var::depth].get().real(), c.editor) << "object " << c.object;
    }
    // Outside the families the definition's depth stays: the goal keeps 1.
    const Value goal = Create(obj::obj_goal, 320, 100);
    EXPECT_EQ(kit::of(goal)[var::depth].get().real(), 1);
    // A decoration's depth follows its layer; another layer keeps the depth.
    const Value deco = Create(obj::obj_decoBrick, 320, 100);
    for (CInstance* i : kit::with(deco)) {
        (void)i;
        for (const auto& [layerValue, expected] : {std::pair{0, 30.0}, {1, 20.0}, {2, -90.0}, {3, -90.0}}) {
            kit::self[var::layer] = layerValue;
            game::set_depth(false);
            EXPECT_EQ(kit::self[var::depth].get().real(), expected) << "layer " << layerValue;
        }
    }
}

TEST_F(Stage, LevelObjectsAndEntitiesStartWithTheirFamilyVariables) {
    const Value block = Create(obj::obj_block, 400, 100);
    EXPECT_EQ(kit::of(block)[var::angle].get(), Value(0));
    EXPECT_EQ(kit::of(block)[var::placeable].get(), Value(1));
    EXPECT_EQ(kit::of(block)[var::editorID].get(), Value(0));
    EXPECT_EQ(kit::of(block)[var::custom].get(), Value(-1));
    EXPECT_EQ(kit::of(block)[var::image_speed].get(), Value(0));
    const Value body = Create(obj::obj_parentCharacter, 400, 100);
    EXPECT_EQ(kit::of(body)[var::holder].get(), body);
    EXPECT_EQ(kit::of(body)[var::thrower].get(), body);
    EXPECT_EQ(kit::of(body)[var::facing].get(), Value(1));
    EXPECT_EQ(kit::of(body)[var::onGround].get(), Value(0));
    EXPECT_EQ(kit::of(body)[var::platformTarget].get(), Value(-4));
    EXPECT_EQ(kit::of(body)[var::angle].get(), Value(0));
}

// Each quarter turn picks its mask at the next end step; another angle, or
// one that is not a number, keeps the mask it had.
TEST_F(Stage, SlopeMaskFollowsAngle) {
    const Value slope = Create(obj::obj_slope22L, 400, 64);
    // Before its first end step the sprite's own (0-degree) shape collides.
    EXPECT_TRUE(Solid(obj::obj_slope22L, 400, 79));
    EXPECT_FALSE(Solid(obj::obj_slope22L, 400, 64));
    struct Case {
        Value angle;
        int mask;
    };
    const Case cases[] = {{Value(90), spr::spr_maskSlope22L1}, {Value(45), spr::spr_maskSlope22L1},
                          {Value(180), spr::spr_maskSlope22L2}, {Value(360), spr::spr_maskSlope22L2},
                          {Value(270), spr::spr_maskSlope22L3}, {Value(-90), spr::spr_maskSlope22L3},
                          {Value("0"), spr::spr_maskSlope22L3}, {Value(0), spr::spr_maskSlope22L0}};
    for (const Case& c : cases) {
        kit::of(slope)[var::angle] = c.angle;
        drassel::Frames(1);
        EXPECT_EQ(kit::of(slope)[var::mask_index].get(), Value(c.mask)) << "angle " << (c.angle.is_string() ? c.angle.text() : std::to_string(c.angle.real()));
    }
    // At 180 the half-height kind fills the upper half.
    kit::of(slope)[var::angle] = 180;
    drassel::Frames(1);
    EXPECT_TRUE(Solid(obj::obj_slope22L, 415, 64));
    EXPECT_FALSE(Solid(obj::obj_slope22L, 415, 79));
}

TEST_F(Stage, LedgeMaskIsTheGrabZoneInPlayAndTheEditingMaskInTheEditor) {
    CInstance* setup = SetupObject();
    const Value left = Create(obj::obj_ledgeL, 500, 100);
    EXPECT_EQ(kit::of(left)[var::holderID].get(), Value(-4));
    drassel::Frames(1);
    EXPECT_EQ(kit::of(left)[var::mask_index].get(), Value(spr::spr_ledgeL));
    {
        InGame g(setup);
        kit::global[var::inEditor] = true;
    }
    drassel::Frames(1);
    EXPECT_EQ(kit::of(left)[var::mask_index].get(), Value(spr::spr_maskLedgeL));
    InGame g(setup);
    kit::global[var::inEditor] = false;
}

TEST_F(Stage, DoorOpensTowardsACharacterWithin32PixelsAndClosesAfterTheCountdown) {
    const Value door = Create(obj::obj_door, 400, 100);
    EXPECT_EQ(kit::of(door)[var::unlocked].get(), Value(1));
    EXPECT_EQ(kit::of(door)[var::openTimer].get(), Value(0));
    // The reference point is (416, 148); a character 33 pixels away does not open it.
    const Value body = Create(obj::obj_parentCharacter, 416 - 33, 148);
    drassel::Frames(1);
    EXPECT_EQ(kit::of(door)[var::openTimer].get(), Value(0));
    EXPECT_EQ(kit::of(door)[var::mask_index].get(), Value(spr::spr_blank));
    // At 32 pixels, from the left: frame 2.
    kit::of(body)[var::x] = 416 - 32;
    drassel::Frames(1);
    EXPECT_EQ(kit::of(door)[var::image_index].get(), Value(2));
    EXPECT_EQ(kit::of(door)[var::openTimer].get(), Value(9));
    // Gone: it closes on the ninth step after the last near one.
    kit::of(body)[var::x] = 100;
    drassel::Frames(8);
    EXPECT_EQ(kit::of(door)[var::image_index].get(), Value(2));
    drassel::Frames(1);
    EXPECT_EQ(kit::of(door)[var::image_index].get(), Value(0));
    EXPECT_EQ(kit::of(door)[var::openTimer].get(), Value(0));
    // Locked: solid in the middle of its picture, and it stays closed.
    kit::of(door)[var::unlocked] = 0;
    kit::of(body)[var::x] = 420;
    drassel::Frames(1);
    EXPECT_EQ(kit::of(door)[var::mask_index].get(), Value(spr::spr_door));
    EXPECT_EQ(kit::of(door)[var::image_index].get(), Value(0));
    EXPECT_TRUE(Solid(obj::obj_door, 415, 120));
    EXPECT_FALSE(Solid(obj::obj_door, 405, 120));
}

TEST_F(Stage, PlatformCollidesAsItsScaledRectangleInPlay) {
    EXPECT_TRUE(Solid(obj::obj_platform, 464, 240));
    EXPECT_TRUE(Solid(obj::obj_platform, 559, 240));
    EXPECT_FALSE(Solid(obj::obj_platform, 560, 240));
    EXPECT_FALSE(Solid(obj::obj_platform, 500, 241));
}

// Quarter turns draw on their own cell; other angles draw nothing.
TEST_F(Stage, TurnedPiecesDrawOnTheirCell) {
    drassel::DrawPixels();  // compared by its pixels
    const Value turned = Create(obj::obj_slope45, 320, 64);
    const Value skewed = Create(obj::obj_slope45, 352, 64);
    kit::of(turned)[var::angle] = 90;
    kit::of(skewed)[var::angle] = 45;
    drassel::Frames(1);
    const drassel::Frame f = drassel::ReadFrame();
    ASSERT_EQ(f.width, 640);
    auto red = [&](int x, int y) { return f.rgba[(static_cast<size_t>(y) * f.width + x) * 4]; };
    const uint8_t background = red(300, 40);
    // At 90 the 45-degree kind is the lower-right triangle.
    EXPECT_NE(red(335, 79), background);
    EXPECT_EQ(red(321, 65), background);
    for (int y = 64; y < 80; ++y)
        for (int x = 352; x < 368; ++x) ASSERT_EQ(red(x, y), background) << x << "," << y;
}

}  // namespace

}  // namespace test_stage
