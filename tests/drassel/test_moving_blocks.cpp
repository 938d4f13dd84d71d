// Moving blocks and moving platforms on their routes in the running game:
// the waypoints a block sets up on and heads for, and the fighters each pixel
// of it carries, lifts, presses and pushes, stepped on a small level whose
// routes are rewritten as the editor rewrites them; and a level of thousands
// of blocks and fighters, whose steps cost what it holds.
#include <vector>

#include "drassel_fixture.h"
#include "id_access.h"
#include "quiet_setup_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/utilities/utilities.h"

namespace test_moving_blocks {

namespace {

using kit::Value;
namespace var = kit::var;

constexpr double kNoone = -4;
constexpr double kWallState = 225;
constexpr int kEvStep = 3, kEvBeginStep = 1;

using namespace drassel::by_id;

double Num(const Value& id, kit::OwnVar v) { return game::var_of(id, v).real(); }
double Num(const Value& id, kit::BuiltinVar v) { return game::var_of(id, v).real(); }

Value Make(int object, double x, double y, double w = 1, double h = 1) {
    const Value b = bi::instance_create(x, y, object);
    Set(b, var::image_xscale, w);
    Set(b, var::image_yscale, h);
    return b;
}

// A fighter with the 14 x 26 standing mask (x - 7 to x + 6, y - 26 to y - 1)
// and the variables the carries read.
Value Fighter(double x, double y) {
    const Value f = bi::instance_create(x, y, obj::obj_hmnPlayer);
    As(f, [&] {
        using namespace game;
        self[mask_index] = spr::sDrassel_Mask_;
        self[var::Air] = 223;
        self[var::Wall] = kWallState;
        self[var::state] = 223;
        for (const kit::OwnVar v : {var::onGround, var::kDownHold, var::kWalkHold}) self[v] = 0;
        self[var::vyMax] = 4;
        self[var::platformTarget] = kNoone;
        self[var::wallTarget] = kNoone;
    });
    return f;
}

// A mover of `object` on route `num` (32 x 8, or 48 x 8 for a platform).
Value Mover(int object, double num, double mode, double spd, double start = 0) {
    const bool platform = object == obj::obj_movingPlatform;
    const Value m = Make(object, 50, 50, platform ? 48 : 32, 8);
    if (platform) Set(m, var::mask_index, spr::spr_pixel);  // its play mask
    Set(m, var::num, num);
    Set(m, var::mode, mode);
    Set(m, var::spd, spd);
    Set(m, var::startingPoint, start);
    return m;
}

// A waypoint made as the editor makes one: created, then given its route and position.
Value Point(double num, double pos, double x, double y) {
    const Value p = bi::instance_create(x, y, obj::obj_movingPoint);
    Set(p, var::num, num);
    Set(p, var::pos, pos);
    return p;
}

void BeginStep(const Value& id) {
    As(id, [] { bi::event_perform(kEvStep, kEvBeginStep); });
}

class MovingBlocks : public drassel::QuietSetup {};

// An instance id as its place in `made` (-1 for none, -2 for one not made here).
double Index(const std::vector<Value>& made, double id) {
    if (id == kNoone) return -1;
    for (size_t i = 0; i < made.size(); ++i)
        if (made[i].real() == id) return static_cast<double>(i);
    return -2;
}

TEST_F(MovingBlocks, RoutesTargetsAndCarriedFightersStepAsTheWalkOverEveryInstanceGave) {
    std::vector<Value> made;
    auto keep = [&](const Value& v) {
        made.push_back(v);
        return v;
    };
    // Route 71: a loop right and back with two waypoints at position 1; a
    // block that sets up there heads for the last one, one that arrives
    // there takes the first.
    const Value loop = keep(Mover(obj::obj_movingBlock, 71, 0, 3));
    keep(Point(71, 0, 100, 300));
    keep(Point(71, 1, 160, 300));
    keep(Point(71, 2, 160, 260));
    const Value second = keep(Point(71, 1, 130, 280));
    // Route 72: up and down, a rider on it and a fighter under it.
    const Value lift = keep(Mover(obj::obj_movingBlock, 72, 1, 2));
    keep(Point(72, 0, 300, 200));
    keep(Point(72, 1, 300, 150));
    // Route 73: a platform on a loop, starting from its second waypoint.
    const Value platform = keep(Mover(obj::obj_movingPlatform, 73, 2, 2, 1));
    keep(Point(73, 0, 500, 220));
    keep(Point(73, 1, 540, 220));
    keep(Point(73, 2, 540, 180));
    // Route 74 is made as waypoints of route 70 and renumbered, as the editor
    // renumbers routes; one of them is given another position.
    const Value renumbered = keep(Mover(obj::obj_movingBlock, 74, 0, 4));
    const Value a = keep(Point(70, 5, 700, 100));
    const Value b = keep(Point(70, 6, 760, 100));
    Set(a, var::num, 74);
    Set(b, var::num, 74);
    Set(a, var::pos, 0);
    Set(b, var::pos, 1);

    // Fighters: on the loop block's top as it stands at its start, far away
    // but riding or clinging to it, in its way, on the lift, under the lift,
    // on the platform, and one riding the loop block that is deactivated.
    const Value onLoop = keep(Fighter(110, 300));
    Set(onLoop, var::onGround, 1);
    Set(onLoop, var::platformTarget, loop);
    const Value farRider = keep(Fighter(900, 400));
    Set(farRider, var::onGround, 1);
    Set(farRider, var::platformTarget, loop);
    const Value farClinger = keep(Fighter(1000, 400));
    Set(farClinger, var::state, kWallState);
    Set(farClinger, var::wallTarget, loop);
    const Value inTheWay = keep(Fighter(140, 320));
    const Value onLift = keep(Fighter(310, 200));
    Set(onLift, var::onGround, 1);
    Set(onLift, var::platformTarget, lift);
    const Value underLift = keep(Fighter(315, 160));
    const Value belowLift = keep(Fighter(312, 233));  // pressed down as the lift comes back
    const Value onPlatform = keep(Fighter(545, 220));
    Set(onPlatform, var::onGround, 1);
    Set(onPlatform, var::platformTarget, platform);
    const Value asleep = keep(Fighter(1100, 400));
    Set(asleep, var::onGround, 1);
    Set(asleep, var::platformTarget, loop);
    As(asleep, [] { bi::instance_deactivate_object(game::self[var::id]); });
    const Value wall = keep(Make(obj::obj_block, 1040, 380, 4, 4));  // stops the clinger's way right
    (void)wall;

    const std::vector<Value> movers = {loop, lift, platform, renumbered};
    const std::vector<Value> fighters = {onLoop,  farRider,  farClinger, inTheWay,
                                         onLift, underLift, belowLift,  onPlatform};
    // After each listed step: each mover's x, y, target waypoint, position
    // and count; each fighter's x, y, platform and ground flag (instances as
    // their places in `made`, -1 for none).
    const struct Row {
        int step;
        std::vector<std::vector<double>> movers, fighters;
    } expected[] = {
        {1,
         {{103, 300, 2, 0, 4}, {300, 198, 7, 0, 2}, {540, 218, 11, 1, 3}, {704, 100, 14, 0, 2}},
         {{113, 300, 0, 1}, {903, 400, 0, 1}, {1003, 400, -1, 0}, {142, 320, -1, 0},
          {310, 198, 5, 1}, {315, 160, -1, 0}, {312, 233, -1, 0}, {545, 218, 8, 1}}},
        {3,
         {{109, 300, 2, 0, 4}, {300, 194, 7, 0, 2}, {540, 214, 11, 1, 3}, {712, 100, 14, 0, 2}},
         {{119, 300, 0, 1}, {909, 400, 0, 1}, {1009, 400, -1, 0}, {148, 320, -1, 0},
          {310, 194, 5, 1}, {315, 160, -1, 0}, {312, 233, -1, 0}, {545, 214, 8, 1}}},
        {8,
         {{124, 300, 2, 0, 4}, {300, 184, 7, 0, 2}, {540, 204, 11, 1, 3}, {732, 100, 14, 0, 2}},
         {{134, 300, 0, 1}, {924, 400, 0, 1}, {1024, 400, -1, 0}, {163, 320, -1, 0},
          {310, 184, 5, 1}, {315, 160, -1, 0}, {312, 233, -1, 0}, {545, 204, 8, 1}}},
        {16,
         {{148, 300, 2, 0, 4}, {300, 168, 7, 0, 2}, {540, 188, 11, 1, 3}, {758, 102, 25, 1, 2}},
         {{158, 300, 0, 1}, {948, 400, 0, 1}, {1033, 400, -1, 0}, {187, 320, -1, 0},
          {310, 168, 5, 1}, {315, 160, -1, 0}, {312, 233, -1, 0}, {545, 188, 8, 1}}},
        {24,
         {{160, 291, 3, 2, 4}, {300, 152, 7, 0, 2}, {506, 220, 10, 1, 3}, {735, 125, 25, 1, 2}},
         {{170, 291, 0, 1}, {960, 391, 0, 1}, {1033, 400, -1, 0}, {199, 320, -1, 0},
          {310, 152, 5, 1}, {315, 152, 5, 1}, {312, 233, -1, 0}, {551, 180, 8, 1}}},
        {40,
         {{151, 266, 1, 0, 4}, {300, 178, 6, 0, 2}, {538, 220, 10, 1, 3}, {708, 108, 25, 1, 2}},
         {{161, 266, 0, 1}, {951, 366, 0, 1}, {1024, 400, -1, 0}, {199, 320, -1, 0},
          {310, 178, 5, 1}, {315, 178, 5, 1}, {312, 233, -1, 0}, {583, 180, 8, 1}}},
        {60,
         {{101, 300, 1, 0, 4}, {300, 182, 7, 1, 2}, {540, 182, 11, 2, 3}, {702, 102, 25, 1, 2}},
         {{111, 300, 0, 1}, {901, 400, 0, 1}, {974, 400, -1, 0}, {199, 320, -1, 0},
          {310, 182, 5, 1}, {315, 182, 5, 1}, {312, 234, 5, 0}, {585, 142, 8, 1}}},
    };
    size_t row = 0;
    for (int step = 1; step <= 60; ++step) {
        for (const Value& m : movers) BeginStep(m);
        if (step == 6) {
            // Mid-route the editor's writes: the second waypoint at position 1
            // of route 71 leaves it, route 74's last waypoint moves to position
            // 2 and a new one takes position 1.
            Set(second, var::num, 75);
            Set(b, var::pos, 2);
            keep(Point(74, 1, 730, 130));
        }
        if (row == std::size(expected) || expected[row].step != step) continue;
        for (size_t i = 0; i < movers.size(); ++i) {
            const Value& m = movers[i];
            EXPECT_EQ((std::vector<double>{Num(m, var::x), Num(m, var::y), Index(made, Num(m, var::point)),
                                           Num(m, var::pos), Num(m, var::points)}),
                      expected[row].movers[i])
                << "mover " << i << " after step " << step;
        }
        for (size_t i = 0; i < fighters.size(); ++i) {
            const Value& f = fighters[i];
            EXPECT_EQ((std::vector<double>{Num(f, var::x), Num(f, var::y), Index(made, Num(f, var::platformTarget)),
                                           Num(f, var::onGround)}),
                      expected[row].fighters[i])
                << "fighter " << i << " after step " << step;
        }
        ++row;
    }
    EXPECT_EQ(row, std::size(expected));
    // The deactivated rider stayed where it was.
    bi::instance_activate_object(asleep);
    EXPECT_EQ(Num(asleep, var::x), 1100);
    for (const Value& m : made) bi::instance_destroy(m);
}

using MovingBlockCost = MovingBlocks;

// 4,096 blocks of routes of two waypoints each, a quarter of them with a
// rider and a quarter with a fighter in their way: each block's set-up and
// each pixel ask only its own waypoints and the fighters it can reach.
TEST_F(MovingBlockCost, FourThousandBlocksOnTheirRoutesCarryAndPushTheirFighters) {
    constexpr int kColumns = 64, kRows = 64;
    struct Placed {
        Value block, fighter;
        double x;   // the first waypoint's
        double dx;  // the fighter's x from it
    };
    std::vector<Placed> placed;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const double x = 100 + 80.0 * c, y = 100 + 40.0 * r;
            const double route = 1000 + r * kColumns + c;
            const Value block = Mover(obj::obj_movingBlock, route, 0, 2);
            Point(route, 0, x, y);
            Point(route, 1, x + 20, y);
            Value fighter;
            double dx = 0;
            if (c % 4 == 0) {
                dx = 10;
                fighter = Fighter(x + dx, y);
                Set(fighter, var::onGround, 1);
                Set(fighter, var::platformTarget, block);
            } else if (c % 4 == 1) {
                dx = 40;  // just right of the block: pushed once it moves
                fighter = Fighter(x + dx, y + 20);
            }
            placed.push_back({block, fighter, x, dx});
        }
    }
    for (int step = 0; step < 4; ++step)
        for (const Placed& p : placed) BeginStep(p.block);
    // Eight pixels along: a rider keeps its place on the block, a fighter in
    // its way stands just past its right edge.
    for (const Placed& p : placed) {
        const double bx = Num(p.block, var::x);
        ASSERT_EQ(bx, p.x + 8);
        if (p.fighter.is_undefined()) continue;
        ASSERT_EQ(Num(p.fighter, var::x), p.dx == 10 ? bx + 10 : bx + 39) << p.dx;
    }
    for ([[maybe_unused]] CInstance* w : kit::with(obj::obj_movingPoint)) bi::instance_destroy();
    for (const Placed& p : placed) {
        bi::instance_destroy(p.block);
        if (!p.fighter.is_undefined()) bi::instance_destroy(p.fighter);
    }
}

// What set_up's walk over the route gives a block (x, y, target, position
// and count): the count of the route's waypoints, the start the last of
// them at the start's position, the target the last at the next position
// that is not at the start's.
std::vector<double> SetUpWalk(const std::vector<Value>& made, const Value& block, double x0, double y0) {
    using namespace game;
    const Value num = var_of(block, var::num);
    double count = 0;
    for ([[maybe_unused]] CInstance* w : kit::with(obj::obj_movingPoint))
        if (self[var::num] == num) count += 1;
    Value start = var_of(block, var::startingPoint);
    const double points = Num(block, var::points) + count;
    Value next;
    if (kit::truthy(var_of(block, var::invert))) {
        if (var_of(block, var::mode) == 2 && start == 0) start = points - 1;
        next = game::dec(start, 1, points - 1, 0);
    } else {
        next = game::inc(start, 1, points - 1, 0);
    }
    double x = x0, y = y0, target = kNoone;
    for ([[maybe_unused]] CInstance* w : kit::with(obj::obj_movingPoint)) {
        if (self[var::num] != num) continue;
        if (self[var::pos] == start) {
            x = Value(self[var::x]).real();
            y = Value(self[var::y]).real();
        } else if (self[var::pos] == next) {
            target = Value(self[var::id]).real();
        }
    }
    // A block left without a target or with fewer than two waypoints counts
    // them afresh on its next step.
    const bool kept = target != kNoone && points >= 2;
    return {x, y, Index(made, kept ? target : kNoone), start.real(), kept ? points : 0};
}

// The first waypoint of the route at a position, as waypoint's walk finds it.
double FirstAt(const std::vector<Value>& made, const Value& num, const Value& pos) {
    using namespace game;
    for ([[maybe_unused]] CInstance* w : kit::with(obj::obj_movingPoint))
        if (self[var::num] == num && self[var::pos] == pos) return Index(made, Value(self[var::id]).real());
    return -1;
}

// Blocks sharing route 90 of 330 waypoints: positions 0 to 299 in a line,
// twenty more at position 0 and ten at 5, one at 7 deactivated, and route
// 91's own at the same positions. Each block sets up as the walk over the
// route sets it up, and on arriving takes the first waypoint of its next
// position; each question reads a few runs of waypoints, where the walk read
// all 330.
TEST_F(MovingBlocks, BlocksSharingALongRouteAskOnlyTheWaypointsAtTheirPositions) {
    std::vector<Value> made;
    auto keep = [&](const Value& v) {
        made.push_back(v);
        return v;
    };
    for (int k = 0; k < 300; ++k) keep(Point(90, k, 2000 + 10 * k, 3000));
    for (int k = 0; k < 20; ++k) keep(Point(90, 0, 1990, 2990 - k));
    for (int k = 0; k < 10; ++k) keep(Point(90, 5, 2050, 2990 - k));
    const Value asleep = keep(Point(90, 7, 1500, 1500));
    bi::instance_deactivate_object(asleep);
    for (int k = 0; k < 8; ++k) keep(Point(91, k, 4000 + 10 * k, 3000));
    struct Case {
        double start, mode;
        bool invert;
    };
    const Case cases[] = {
        {0, 0, false}, {5, 0, false}, {0, 1, false}, {17, 0, true}, {299, 0, false}, {0, 2, true}, {6, 1, false},
        {4, 0, true},
    };
    for (const Case& c : cases) {
        const Value m = keep(Mover(obj::obj_movingBlock, 90, c.mode, 0, c.start));
        if (c.invert) Set(m, var::invert, 1);
        const std::vector<double> walked = SetUpWalk(made, m, 50, 50);
        const uint64_t read = game::route_points_read();
        BeginStep(m);
        EXPECT_LE(game::route_points_read() - read, 4u) << c.start;
        EXPECT_EQ((std::vector<double>{Num(m, var::x), Num(m, var::y), Index(made, Num(m, var::point)), Num(m, var::pos),
                                       Num(m, var::points)}),
                  walked)
            << "start " << c.start << ", mode " << c.mode << ", invert " << c.invert;
        if (Num(m, var::point) == kNoone) continue;
        // It reaches its target in the next step and takes the first waypoint
        // of the position it moves on to.
        const Value target = Get(m, var::point);
        Set(m, var::spd, 100000);
        const uint64_t before = game::route_points_read();
        BeginStep(m);
        EXPECT_LE(game::route_points_read() - before, 2u) << c.start;
        EXPECT_EQ(Num(m, var::x), Num(target, var::x)) << c.start;
        const double first = FirstAt(made, 90, Get(m, var::pos));
        EXPECT_EQ(Index(made, Num(m, var::point)), first < 0 ? Index(made, target.real()) : first) << c.start;
    }
    bi::instance_activate_object(asleep);
    for (const Value& v : made) bi::instance_destroy(v);
}

}  // namespace

}  // namespace test_moving_blocks
