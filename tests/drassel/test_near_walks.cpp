// Walks that once visited every instance of a kind for each mover or each
// grab, on small scenes in the running game: a falling push block shoves the
// entities it overlaps and no other, and a grab picks the item nearest its
// grab point; each asks only the few instances near it, among many far away.
#include <vector>

#include "drassel_fixture.h"
#include "id_access.h"
#include "quiet_setup_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/movers/movers.h"
#include "game/scripts/states/hit/hit_states.h"
#include "runtime/instance/collision_tree.h"

namespace test_near_walks {

namespace {

using kit::Value;
namespace var = kit::var;
using namespace drassel::by_id;

double Num(const Value& id, kit::BuiltinVar v) { return game::var_of(id, v).real(); }

class NearWalks : public drassel::QuietSetup {
protected:
    void TearDown() override {
        Clear();
        QuietSetup::TearDown();
    }
    void Clear() {
        bi::instance_activate_all();
        for (const Value& i : made_)
            if (Exists(i)) bi::instance_destroy(i);
        made_.clear();
    }
    Value Make(int object, double x, double y) {
        made_.push_back(bi::instance_create(x, y, object));
        return made_.back();
    }
    // Balls far from everything else.
    void FarBalls(int count) {
        for (int k = 0; k < count; ++k) Make(obj::obj_itemBall, 4000 + 24 * (k % 64), 3000 + 24 * (k / 64));
    }
    std::vector<Value> made_;
};

// A 32 x 32 push block at (200, 100) falls 3 pixels through the air; a ball
// (14 x 14 from 8 above and left of its place) that a pixel of it runs into
// is pushed down with it unless terrain is in the way: the block itself for
// a ball inside it.
TEST_F(NearWalks, AFallingPushBlockShovesTheEntitiesItOverlapsAndAsksOnlyThose) {
    struct Case {
        const char* what;
        double bx, by;   // the ball
        bool deactivated, destroyed, ledge;
        double moved;    // the ball's fall
    };
    const Case cases[] = {
        {"just below the block", 216, 140, false, false, false, 3},
        {"its round edge clear of the block's corner", 195, 140, false, false, false, 0},
        {"just clear of its side", 240, 140, false, false, false, 0},
        {"inside it", 216, 120, false, false, false, 0},
        {"a pixel below its fall", 216, 143, false, false, false, 0},
        {"deactivated", 216, 140, true, false, false, 0},
        {"destroyed", 216, 140, false, true, false, 0},
        {"terrain under the ball", 228, 140, false, false, true, 0},
    };
    for (const Case& c : cases) {
        FarBalls(256);
        const Value block = Make(obj::obj_pushBlock, 200, 100);
        Set(block, var::vy, 3);
        Set(block, var::cy, 0);
        const Value ball = Make(obj::obj_itemBall, c.bx, c.by);
        const Value other = Make(obj::obj_itemBall, 216, 200);
        for (const Value& b : {ball, other}) Set(b, var::mask_index, spr::spr_ball);
        ASSERT_EQ(Num(ball, var::bbox_top), c.by - 8) << c.what;
        if (c.ledge) {
            const Value ledge = Make(obj::obj_block, 200, 146);
            Set(ledge, var::image_xscale, 40);
        }
        if (c.deactivated) bi::instance_deactivate_object(ball);
        if (c.destroyed) bi::instance_destroy(ball);
        // The boxes of the new balls recomputed, as the step's first search does.
        Collision_UpdateBoxes();
        const uint64_t given = kit::instances_given();
        As(block, [] { game::push_block_movement(); });
        EXPECT_EQ(Num(block, var::y), 103) << c.what;
        const uint64_t asked = kit::instances_given() - given;
        // The ball a pixel, and the block's own box.
        EXPECT_LE(asked, 3u * 2) << c.what;
        if (c.moved > 0) {
            EXPECT_GE(asked, 3u) << c.what;
        }
        bi::instance_activate_all();
        if (!c.destroyed) {
            EXPECT_EQ(Num(ball, var::y), c.by + c.moved) << c.what;
        }
        EXPECT_EQ(Num(other, var::y), 200) << c.what;
        Clear();
    }
}

// A human fighter at (300, 300) facing right, 14 wide and 26 high, grabs on
// frame 6: the item whose place is in its reach (x 286 to 338, y 222 to 300)
// and nearest its grab point (314, 274) is picked up; ties to the earlier the
// walk over every item visits.
TEST_F(NearWalks, AGrabPicksTheNearestItemInReachAndAsksOnlyThoseNearIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> items;
        int expected;  // the item picked, -1 none, -2 the walk's tie
    };
    const Case cases[] = {
        {"one in reach", {{320, 280}}, 0},
        {"the nearer of two", {{330, 290}, {316, 276}}, 1},
        {"a tie", {{310, 274}, {318, 274}}, -2},
        {"on the reach's edge", {{338, 300}}, 0},
        {"just past it", {{339, 300}}, -1},
        {"none", {}, -1},
    };
    for (const Case& c : cases) {
        FarBalls(256);
        const Value f = Make(obj::obj_hmnPlayer, 300, 300);
        As(f, [] {
            using namespace game;
            self[var::canGetItems] = 1;
            self[var::image_index] = 6;
            self[var::mw] = 14;
            self[var::mh] = 26;
            self[var::facing] = 1;
            self[var::onGround] = 1;
            self[var::uGrab] = 0;
            self[var::uAirGrab] = 0;
            self[var::carrying] = -4;
        });
        std::vector<Value> items;
        for (const auto& [x, y] : c.items) {
            items.push_back(Make(obj::obj_itemBall, x, y));
            Set(items.back(), var::holder, items.back());
        }
        // The walk over every item.
        Value walked = -4, bestDistance = 0;
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_item)) {
            using namespace game;
            if (self[var::holder] != self[var::id]) continue;
            if (!kit::truthy(bi::point_in_rectangle(self[var::x], self[var::y], 286, 222, 338, 300))) continue;
            const Value d = bi::point_distance(self[var::x], self[var::y], 314, 274);
            if (walked == Value(-4) || d < bestDistance) {
                walked = self[var::id];
                bestDistance = d;
            }
        }
        if (c.expected != -2) {
            EXPECT_EQ(walked.real(), c.expected >= 0 ? items[c.expected].real() : -4) << c.what << ": the walk";
        }
        const uint64_t given = kit::instances_given();
        As(f, [] { game::scr_Drassel_Grab(); });
        EXPECT_LE(kit::instances_given() - given, c.items.size()) << c.what;
        EXPECT_GE(kit::instances_given() - given, c.expected == -1 ? 0u : 1u) << c.what << ": asked near the reach";
        EXPECT_EQ(Get(f, var::carrying).real(), walked.real()) << c.what;
        Clear();
    }
}

// An out fighter is parked far past the range of the boxes' edges, which
// then lie at the range's end: the instances parked with it still meet its
// box grown by a pixel or moved to a place beside it.
TEST_F(NearWalks, AnInstanceParkedPastTheBoxesRangeFindsThoseParkedWithIt) {
    const double kFar = 9999999999999.0;
    const struct {
        const char* what;
        double x, y;
    } cases[] = {
        {"far left and up", -kFar, -kFar},
        {"far right and down", kFar, kFar},
        {"far left at a room's height", -kFar, 100},
    };
    const auto has = [](const std::vector<Value>& ids, const Value& id) {
        for (const Value& i : ids)
            if (i.real() == id.real()) return true;
        return false;
    };
    for (const auto& c : cases) {
        FarBalls(16);
        const Value parked = Make(obj::obj_itemBall, c.x, c.y), beside = Make(obj::obj_itemBall, c.x, c.y);
        for (const Value& b : {parked, beside}) Set(b, var::mask_index, spr::spr_ball);
        EXPECT_TRUE(has(kit::with_near_or_holding(obj::obj_itemBall, parked, 1, {}), beside)) << c.what;
        std::vector<Value> placed;
        As(parked, [&] { placed = kit::with_near_place(obj::obj_itemBall, c.x + 1, c.y); });
        EXPECT_TRUE(has(placed, beside)) << c.what << ": moved";
        Clear();
    }
}

}  // namespace

}  // namespace test_near_walks
