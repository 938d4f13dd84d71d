// The level's wrap-around and the tumbling fighter's bounce, on the test stage.
#include "tests/drassel/drassel_fixture.h"

#include "game/resources.h"
#include "game/scripts/movers/movers.h"

namespace test_movers {

namespace {

using kit::Value;
namespace var = kit::var;

class Movers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drassel::Boot({.archive = drassel::StageArchive()})) << drassel::BootFailure();
        drassel::Frames(1);
    }
    // Runs body with a new instance of object at (x, y) as self.
    template <class F>
    static void As(int object, double x, double y, F&& body) {
        kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
        kit::Frame frame("test_movers");
        const Value id = bi::instance_create(x, y, object);
        for (CInstance* i : kit::with(id)) {
            (void)i;
            body();
        }
    }
};

// A 32-pixel-wide block in the 640 x 360 stage.
TEST_F(Movers, ScreenWrapMovesAWhollyOutsideSpriteJustOutsideTheOppositeEdge) {
    struct Case {
        double x, y, wrappedX, wrappedY;
    };
    const Case cases[] = {
        {640, 100, -32, 100},  // left edge on the room's right edge
        {639, 100, 639, 100},  // still inside by a pixel
        {-33, 100, 639, 100},  // right edge past the left side
        {-32, 100, -32, 100},
        {100, 360, 100, -8},   // top edge on the bottom: lands above the top
        {100, -9, 100, 359},
    };
    As(obj::obj_block, 0, 0, [&] {
        kit::self[var::image_xscale] = 32;
        kit::self[var::image_yscale] = 8;
        kit::global[var::screenWrapping] = 0;
        kit::self[var::x] = 5000;
        EXPECT_EQ(game::screen_wrap(), Value(0));
        EXPECT_EQ(kit::self[var::x].get(), Value(5000));
        kit::global[var::screenWrapping] = 1;
        for (const Case& c : cases) {
            kit::self[var::x] = c.x;
            kit::self[var::y] = c.y;
            EXPECT_EQ(game::screen_wrap(), Value(1));
            EXPECT_EQ(kit::self[var::x].get().real(), c.wrappedX) << c.x << "," << c.y;
            EXPECT_EQ(kit::self[var::y].get().real(), c.wrappedY) << c.x << "," << c.y;
        }
        kit::global[var::screenWrapping] = 0;
    });
}

TEST_F(Movers, BounceReversesFlatContactsAndReflectsSlopedOnes) {
    struct Case {
        const char* what;
        bool axis, hitA, hitB;
        double vx, vy, vxNew, vyNew;
        double outVx, outVy;
    };
    const Case cases[] = {
        {"flat floor", true, true, true, 0, 8, 0, 8, 0, -4},
        {"flat wall", false, true, true, 10, -2, 10, -2, -5, -1},
        {"slope, right end", true, false, true, 0, 10, 0, 10, -4, -3},
        {"slope, left end", true, true, false, 0, 10, 0, 10, 4, -3},
        {"no probe: flat", true, false, false, 2, 6, 2, 6, 1, -3},
    };
    // In open air both of the slope probes miss: one end hit reads as a slope.
    As(obj::obj_parentCharacter, 320, 100, [&] {
        kit::self[var::mw] = 7;
        kit::self[var::mh] = 13;
        for (const Case& c : cases) {
            kit::self[var::vx] = c.vx;
            kit::self[var::vy] = c.vy;
            kit::self[var::cx] = 0.5;
            kit::self[var::cy] = 0.25;
            kit::self[var::vxNew] = c.vxNew;
            kit::self[var::vyNew] = c.vyNew;
            game::player_bounce(c.axis, c.hitA, c.hitB, obj::obj_block);
            EXPECT_DOUBLE_EQ(kit::self[var::vx].get().real(), c.outVx) << c.what;
            EXPECT_DOUBLE_EQ(kit::self[var::vy].get().real(), c.outVy) << c.what;
        }
        // The remainders follow the velocity: halved, the across part negated.
        kit::self[var::cx] = 0.5;
        kit::self[var::cy] = 0.25;
        game::player_bounce(true, true, true, obj::obj_block);
        EXPECT_DOUBLE_EQ(kit::self[var::cx].get().real(), 0.25);
        EXPECT_DOUBLE_EQ(kit::self[var::cy].get().real(), -0.125);
    });
    // Only the second slope probe finds the obstacle: nothing changes.
    As(obj::obj_block, 328, 100, [] {});  // the pixel at (x + mw + 1, y)
    As(obj::obj_parentCharacter, 320, 100, [] {
        kit::self[var::mw] = 7;
        kit::self[var::mh] = 13;
        kit::self[var::vx] = 3;
        kit::self[var::vy] = 9;
        kit::self[var::cx] = 0.5;
        kit::self[var::cy] = 0.25;
        kit::self[var::vxNew] = 3;
        kit::self[var::vyNew] = 9;
        game::player_bounce(true, false, true, obj::obj_block);
        EXPECT_EQ(kit::self[var::vx].get(), Value(3));
        EXPECT_EQ(kit::self[var::vy].get(), Value(9));
        EXPECT_EQ(kit::self[var::cy].get(), Value(0.25));
    });
}

}  // namespace

}  // namespace test_movers
