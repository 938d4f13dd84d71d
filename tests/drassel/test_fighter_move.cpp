// Fighter movement against the level in the running game: the sub-pixel
// split, the ground, platform, wall, ledge, crush and projectile tests, the
// motion step with landing, walls, impacts and block pushing, moving blocks
// on their waypoints, and the trigger wiring. The scripts run directly on
// instances made in the current room; no frame is stepped.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/movement/movement.h"

namespace test_fighter_move {

namespace {

using kit::Value;
namespace var = kit::var;
using game::player_movement;

// GameMaker's noone. It is kept as a double because the tests compare it with what Num reads back
// from target variables.
constexpr double kNoone = -4;

// State numbers of the fighter.
constexpr double kSpawn = 0, kUpSpecial = 124.1, kUpAirSpecial = 124.5, kIdle = 210, kCrouch = 211, kWalk = 212,
                 kRun = 214, kAir = 223, kLand = 224, kClimb = 226, kWall = 227, kRoll = 231, kSlide = 232,
                 kStun = 340, kLaunch = 341, kTumble = 342, kFloored = 343, kPush = 350, kKO = 999;

// Runs game code from the test with the given instance as self.
struct InGame {
    // The members are built in declaration order, so the instance is entered before the frame
    // object exists, and the frame is destroyed first on the way out. Swapping the two fields
    // would turn that nesting round.
    explicit InGame(CInstance* self) : enter(self, self), frame("test_fighter_move") {}
    kit::Enter enter;
    kit::Frame frame;
};

// Runs fn with the instance id as self.
template <class F>
void As(const Value& id, F&& fn) {
    // The loop is there for its side effect: while the body runs, the matched instance is self.
    // The loop variable itself is not needed. Given an object index instead of an id, the same
    // construct visits the instances of that object and its children, which is how Clear uses it.
    for ([[maybe_unused]] CInstance* i : kit::with(id)) fn();
}
template <class F>
Value AsValue(const Value& id, F&& fn) {
    // Filled from inside the loop in As. If no instance matches, fn does not run and this default
    // Value is returned, so pass the id of a live instance when the result matters.
    Value out;
    As(id, [&] { out = fn(); });
    return out;
}

template <class V>
double Num(const Value& id, V v) {
    // The handle type is a template parameter, so this works for built-in variables such as x as
    // well as for the game's own ones. The result is converted to a double, so ids such as
    // platformTarget are compared as numbers too.
    return game::var_of(id, v).real();
}
template <class V>
void Set(const Value& id, V v, const Value& value) {
    game::set_var_of(id, v, value);
}
bool Exists(const Value& id) { return kit::truthy(bi::instance_exists(id)); }

// A w × h block of a family drawn with a one-pixel sprite (origin top left).
Value Block(double x, double y, double w, double h, int object = obj::obj_block) {
    const Value b = bi::instance_create(x, y, object);
    // With a one-pixel sprite the scale is the size in pixels: a block at x = 280 with w = 40
    // covers columns 280 to 319. Objects with a larger sprite, such as the push block, must be
    // passed 1 and 1 to keep their own size.
    Set(b, var::image_xscale, w);
    Set(b, var::image_yscale, h);
    return b;
}

// A jump-through platform w pixels wide whose top row is y.
Value Platform(double x, double y, double w) {
    const Value p = bi::instance_create(x, y, obj::obj_platform);
    // The vertical scale is left alone, so the platform keeps its sprite's height. The tests
    // depend on its top row and its width.
    Set(p, var::image_xscale, w);
    return p;
}

// A basic fighter: the 14 × 26 standing mask (x - 7 to x + 6, y - 26 to
// y - 1), the state numbers and the start values the movement reads.
Value Fighter(double x, double y, double state = kAir) {
    // Creation runs first and the assignments below then overwrite what it set. Anything not
    // listed here, such as hp, keeps the value creation gave it.
    const Value f = bi::instance_create(x, y, obj::obj_hmnPlayer);
    As(f, [&] {
        using namespace game;
        // Fixes the collision mask whatever sprite is showing. The pixel positions worked out in
        // the tests rest on it: for a fighter at (300, 200) the mask covers columns 293 to 306 and
        // rows 174 to 199.
        self[mask_index] = spr::sDrassel_Mask_;
        // The state numbers are stored on the instance itself, so the scripts can compare state
        // with variables such as Land or KO. A state missing from this table would not get its
        // number from the test.
        const struct { kit::OwnVar v; double n; } states[] = {
            {var::Spawn, kSpawn}, {var::UpSpecial, kUpSpecial}, {var::UpAirSpecial, kUpAirSpecial},
            {var::Idle, kIdle},   {var::Crouch, kCrouch},       {var::Walk, kWalk},
            {var::Run, kRun},     {var::Air, kAir},             {var::Land, kLand},
            {var::Climb, kClimb}, {var::Wall, kWall},           {var::Roll, kRoll},
            {var::Slide, kSlide}, {var::Stun, kStun},           {var::Launch, kLaunch},
            {var::Tumble, kTumble}, {var::Floored, kFloored},   {var::Push, kPush},
            {var::KO, kKO}};
        for (const auto& s : states) self[s.v] = s.n;
        self[var::state] = state;
        for (const kit::OwnVar v :
             {var::vx, var::vy, var::cx, var::cy, var::vxNew, var::vyNew, var::hitlag, var::onGround,
              var::onGroundPrev, var::altLand, var::cLeft, var::cRight, var::disableUpSpecial,
              var::disableSideSpecial, var::disableAirDefend, var::dazeTimer, var::dmg, var::kLeftHold,
              var::kRightHold, var::kDownHold, var::kWalkHold, var::kDefendPressBuffer})
            self[v] = 0;
        // Two jumps already used, not zero, so that a landing which resets the count to 0 can be
        // told from a step that leaves it alone.
        self[var::jumpCount] = 2;
        self[var::cancel] = 1;
        self[var::uWallSlide] = 1;
        self[var::vyMax] = 4;
        // Half the mask's width and height (14 and 26). The crush test relies on mh when it looks
        // for an explosion at y - 13.
        self[var::mw] = 7;
        self[var::mh] = 13;
        // With no boxes attached the motion step has nothing to carry along, and with no targets
        // the terrain tests start without a remembered contact. Tests that need one set it
        // themselves.
        for (const kit::OwnVar v : {var::platformTarget, var::wallTarget, var::hitBox, var::hurtBox, var::shieldBox})
            self[v] = kNoone;
        // Any frame but the first would do: state changes that restart the animation are
        // recognised by this value turning into 0.
        self[var::image_index] = 3;
    });
    return f;
}

// Shares one running game between the tests. Each test gets a game scope in which calls can be
// made, and the room is emptied of the kinds of instance the tests create both before and after
// it, so leftovers from an earlier test cannot act as terrain or listeners.
class FighterMove : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion, since without a booted game there is no instance to enter. GoogleTest
        // then skips the test body but still calls TearDown.
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        // Must come after Boot, which provides the obj_setup instance, and before Clear, which
        // already runs game code and needs a self.
        scope_ = std::make_unique<InGame>(drassel::FindInstance(obj::obj_setup));
        Clear();
        kit::global[var::deathMode] = 1;
        // The knock-out tests expect this to read 10 afterwards, so it has to start from a
        // different, known value.
        kit::global[var::screenShake] = 0;
    }
    void TearDown() override {
        // The scope is empty when SetUp stopped at the failed boot. Clear must not run then, as
        // there is no game to run it in.
        if (scope_ == nullptr) return;
        Clear();
        // Released last, because the destroy calls in Clear still need the scope.
        scope_.reset();
    }
    static void Clear() {
        // Parent objects stand for their whole families here, so blocks, platforms and fighters go
        // without being named one by one. A test that creates an object outside these families has
        // to add it to this list or destroy it itself.
        for (const int o : {obj::obj_parentTerrain, obj::obj_parentCharacter, obj::obj_ledgeL, obj::obj_ledgeR,
                            obj::obj_movingPoint, obj::obj_parentTrigger, obj::obj_blockHide, obj::obj_cpuSpawn,
                            obj::obj_explosionMed})
            for ([[maybe_unused]] CInstance* i : kit::with(o)) bi::instance_destroy();
    }

private:
    // Held by pointer because the scope can be built only once Boot has succeeded, which is later
    // than the fixture's own construction.
    std::unique_ptr<InGame> scope_;
};

// ---- sub-pixel split and OnGround ----

TEST_F(FighterMove, SubpixelSplitTruncatesTowardZeroAndCarriesTheRest) {
    // steps lists the whole pixels given out by successive calls and rest the fraction left after
    // the last. With v = 0.4 the running sum goes 0.4, 0.8, 1.2, so the third call gives out 1 and
    // keeps 0.2. In the case of -5e-11 the step is -1 and the rest 1 - 5e-11: step and rest still
    // add up to the sum.
    const struct Case {
        double c0, v;
        std::vector<double> steps;
        double rest;
    } cases[] = {
        {0, 0.4, {0, 0, 1}, 0.2},
        {0, -0.4, {0, 0, -1}, -0.2},
        {0, 2.5, {2, 3}, 0},
        {-5e-11, 0, {-1}, 1 - 5e-11},
        {0.9, 0.05, {0}, 0.95},
    };
    // One fighter serves all the cases, since carry and speed are both overwritten at the start of
    // each.
    const Value f = Fighter(300, 200);
    for (const Case& c : cases) {
        // The same rule on both axes.
        Set(f, var::cx, c.c0);
        Set(f, var::cy, c.c0);
        Set(f, var::vx, c.v);
        Set(f, var::vy, c.v);
        // Nothing is reset between these calls. The carry left by one is the input of the next,
        // which is the behaviour under test.
        for (size_t i = 0; i < c.steps.size(); ++i) {
            As(f, [] { game::scr_handle_subpixel_movement(); });
            EXPECT_EQ(Num(f, var::vxNew), c.steps[i]) << c.c0 << " + " << c.v << ", step " << i;
            EXPECT_EQ(Num(f, var::vyNew), c.steps[i]) << c.c0 << " + " << c.v << ", step " << i;
        }
        // The remainder comes from repeated floating-point addition and needs a tolerance. The
        // steps are whole numbers and are compared exactly.
        EXPECT_NEAR(Num(f, var::cx), c.rest, 1e-9) << c.c0 << " + " << c.v;
        EXPECT_NEAR(Num(f, var::cy), c.rest, 1e-9) << c.c0 << " + " << c.v;
        EXPECT_EQ(Num(f, var::x), 300);  // the split never moves the instance
    }
}

TEST_F(FighterMove, OnGroundIsSolidGroundOrFeetOnAPlatformTop) {
    const struct Case {
        const char* what;
        bool solid;
        // Compared with y = 200, whose mask ends on row 199. A top of 200 is the row right under
        // the feet and carries; a top of 199 shares the mask's lowest row, so the fighter is in
        // the platform rather than on it.
        double platformTop;  // 0: none
        bool destroyPlatform;
        double expected;
    } cases[] = {
        {"solid ground with a platform below too", true, 201, false, 1},
        {"feet on the platform's top row", false, 200, false, 1},
        {"sunk one pixel into the platform", false, 199, false, 0},
        {"mid-air", false, 0, false, 0},
        {"the only platform destroyed", false, 200, true, 0},
    };
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200);
        if (c.solid) Block(280, 200, 40, 8);
        if (c.platformTop != 0) {
            const Value p = Platform(280, c.platformTop, 40);
            // Destroyed before the query, so the case shows that a destroyed platform no longer
            // counts, although its id was valid a moment earlier.
            if (c.destroyPlatform) As(p, [] { bi::instance_destroy(); });
        }
        EXPECT_EQ(AsValue(f, [] { return game::OnGround(); }).real(), c.expected) << c.what;
        // The checks in this loop are non-fatal, so this line is reached even after a failure and
        // the next case starts without the previous terrain.
        Clear();
    }
}

// ---- platform test of fighters ----

TEST_F(FighterMove, PlatformCheckPlayerFindsFloorsCeilingsAndPlatforms) {
    enum Terrain { kFloor, kCeiling, kPlatformBelow };
    // Result, onGround and target are separate answers. A ceiling gives a result of 1 with
    // onGround 0, and a platform dropped through with down held gives 0 for both, yet is still
    // remembered as platformTarget.
    const struct Case {
        const char* what;
        Terrain terrain;
        double vy, state, down, walk;
        double result, onGround;
        bool targetIsTerrain;  // else noone
    } cases[] = {
        {"falling onto a block", kFloor, 3, kAir, 0, 0, 1, 1, true},
        {"jumping into a ceiling", kCeiling, -3, kAir, 0, 0, 1, 0, true},
        {"falling through a platform with down held", kPlatformBelow, 2, kAir, 1, 0, 0, 0, true},
        {"down and walk held: the platform carries", kPlatformBelow, 2, kAir, 1, 1, 1, 1, true},
        {"down held in Idle: the platform carries", kPlatformBelow, 0, kIdle, 1, 0, 1, 1, true},
        {"rising over a platform", kPlatformBelow, -2, kAir, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200, c.state);
        Value t;
        if (c.terrain == kFloor) t = Block(280, 200, 40, 8);
        if (c.terrain == kCeiling) t = Block(280, 166, 40, 8);  // bottom row 173, the mask's top 174
        if (c.terrain == kPlatformBelow) t = Platform(280, 200, 40);
        Set(f, var::vy, c.vy);
        Set(f, var::kDownHold, c.down);
        Set(f, var::kWalkHold, c.walk);
        // Starts as the opposite of the expected value, so the check below passes only if the
        // script really wrote the variable.
        Set(f, var::onGround, 1 - c.onGround);
        EXPECT_EQ(AsValue(f, [] { return game::platform_check_player(); }).real(), c.result) << c.what;
        EXPECT_EQ(Num(f, var::onGround), c.onGround) << c.what;
        // Checked apart from the result because the target can be set while the result is 0, as in
        // the drop-through case.
        EXPECT_EQ(Num(f, var::platformTarget), c.targetIsTerrain ? t.real() : kNoone) << c.what;
        Clear();
    }
}

TEST_F(FighterMove, TouchingAVanishingBlockStartsItsCountdownOnce) {
    // alarm is the value of alarm 0 before the contact, where -1 means not running. A time of 0
    // still gives a countdown of 1, and a running countdown of 12 is not put back to 30.
    const struct Case {
        double touch, time, alarm, expected;
    } cases[] = {
        {1, 30, -1, 30},
        {1, 0, -1, 1},
        {1, 30, 12, 12},  // a countdown already runs
        {0, 30, -1, -1},  // not a touch block
    };
    for (const Case& c : cases) {
        // The countdown is started by two different scripts, the wall test and the platform test,
        // and both must obey the same rules.
        for (const bool sideways : {false, true}) {
            const Value f = Fighter(300, 200);
            // Column 307 is the first one to the right of the mask, so a vxNew of 1 is enough to
            // touch the block sideways. The other block has its top row directly under the feet.
            const Value b = sideways ? Block(307, 150, 16, 64, obj::obj_blockVanish)
                                     : Block(280, 200, 40, 8, obj::obj_blockVanish);
            Set(b, var::touch, c.touch);
            Set(b, var::time, c.time);
            As(b, [&] { game::self[var::alarm][0] = c.alarm; });
            if (sideways) {
                Set(f, var::vxNew, 1);
                As(f, [] { game::wall_check_player(); });
            } else {
                Set(f, var::vy, 2);
                As(f, [] { game::platform_check_player(); });
            }
            // No frame runs between the contact and this read, so the alarm still holds its full
            // starting value.
            EXPECT_EQ(AsValue(b, [] { return game::self[var::alarm][0].get(); }).real(), c.expected)
                << "touch " << c.touch << " time " << c.time << " alarm " << c.alarm << (sideways ? " sideways" : " below");
            Clear();
        }
    }
}

// Landing speed decides: 4.25 breaks the block and 4.2 does not, so the limit lies between them,
// just above the vyMax of 4 set in Fighter. At 9 a block with breakOnImpact off still holds.
TEST_F(FighterMove, BreakableBlocksGiveWayOnlyToAHardImpact) {
    const struct Case {
        double vy, breakOnImpact;
        bool breaks;
    } cases[] = {{4.25, 1, true}, {4.2, 1, false}, {9, 0, false}};
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200);
        const Value b = Block(280, 200, 40, 8, obj::obj_blockDestroy);
        // Any value above 0 works; a broken block is recognised by hp falling to 0 and by the
        // attacker changing from noone.
        Set(b, var::hp, 5);
        Set(b, var::attacker, kNoone);
        Set(b, var::breakOnImpact, c.breakOnImpact);
        Set(f, var::vy, c.vy);
        // The result is stored first because the call may destroy the block, and the checks below
        // depend on whether it still exists.
        const double result = AsValue(f, [] { return game::platform_check_player(); }).real();
        if (!c.breaks) {
            EXPECT_EQ(result, 1) << c.vy;
            EXPECT_EQ(Num(b, var::hp), 5) << c.vy;
        } else if (Exists(b)) {
            // The block's break event is asked to break it: hit points gone,
            // the fighter its attacker. One that stays is ground.
            EXPECT_EQ(Num(b, var::hp), 0);
            EXPECT_EQ(Num(b, var::attacker), f.real());
            EXPECT_EQ(result, 1);
        } else {
            EXPECT_EQ(result, 0) << "nothing is left below";
            EXPECT_EQ(Num(f, var::onGround), 0);
        }
        Clear();
    }
}

// ---- wall test ----

TEST_F(FighterMove, WallCheckPlayerSetsTheContactFlagsByTheCoverPoints) {
    // A hit and a contact flag are not the same. Both blocks stop the fighter, but the one
    // covering rows 184 to 199 reaches only the lower part of the mask (rows 174 to 199) and
    // leaves cRight at 0, while the one starting at row 168 sets it.
    const struct Case {
        const char* what;
        double wallY, wallH;  // a wall whose first column is x + 7
        double result, cRight;
    } cases[] = {
        {"a wall two blocks high", 168, 32, 1, 1},
        {"a block 16 pixels high at foot level", 184, 16, 1, 0},
    };
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200);
        const Value w = Block(307, c.wallY, 16, c.wallH);
        // The wall test looks in the direction of the whole-pixel step. In a full motion step that
        // comes from the sub-pixel split; here the test supplies it by hand.
        Set(f, var::vxNew, 1);
        EXPECT_EQ(AsValue(f, [] { return game::wall_check_player(); }).real(), c.result) << c.what;
        EXPECT_EQ(Num(f, var::cRight), c.cRight) << c.what;
        EXPECT_EQ(Num(f, var::cLeft), 0) << c.what;
        EXPECT_EQ(Num(f, var::wallTarget), w.real()) << c.what;
        Clear();
    }

    // Standing still by a left wall keeps the contact until the wall goes.
    const Value f = Fighter(300, 200);
    const Value w = Block(277, 168, 16, 32);  // columns 277 to 292; the mask's first is 293
    Set(f, var::vxNew, -1);
    EXPECT_EQ(AsValue(f, [] { return game::wall_check_player(); }).real(), 1);
    EXPECT_EQ(Num(f, var::cLeft), 1);
    // Without a direction of motion the script has to fall back on the contact it already knows.
    // The flag and the target must survive this call.
    Set(f, var::vxNew, 0);
    As(f, [] { game::wall_check_player(); });
    EXPECT_EQ(Num(f, var::cLeft), 1);
    EXPECT_EQ(Num(f, var::wallTarget), w.real());
    // Taking the wall away shows that the remembered contact is tested again and not merely kept:
    // flag, target and result all go back to their empty values.
    As(w, [] { bi::instance_destroy(); });
    EXPECT_EQ(AsValue(f, [] { return game::wall_check_player(); }).real(), 0);
    EXPECT_EQ(Num(f, var::cLeft), 0);
    EXPECT_EQ(Num(f, var::wallTarget), kNoone);
}

TEST_F(FighterMove, APushBlockLetsAWalkingFighterOnUnlessABlockIsBehindIt) {
    const struct Case {
        const char* what;
        double state, onGround;
        bool blockAlongside;
        double result;
    } cases[] = {
        {"running on the ground", kRun, 1, false, 0},
        {"a block touching the fighter too", kRun, 1, true, 1},
        {"in mid-air", kRun, 0, false, 1},
        {"in another state", kAir, 1, false, 1},
    };
    // Read from the sprite so that the block's bottom row comes out at 199, level with the
    // fighter's feet, whatever the sprite's height.
    const double pbh = bi::sprite_get_height(spr::spr_pushBlock).real();
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200, c.state);
        // Scale 1 in both directions, because this sprite already has its full size.
        const Value pb = Block(307, 200 - pbh, 1, 1, obj::obj_pushBlock);
        // Shares the push block's first column and covers rows 196 to 199, so a step to the right
        // meets both. The ordinary block then decides and the result is 1.
        if (c.blockAlongside) Block(307, 196, 8, 4);
        Set(f, var::onGround, c.onGround);
        Set(f, var::vxNew, 1);
        EXPECT_EQ(AsValue(f, [] { return game::wall_check_player(); }).real(), c.result) << c.what;
        // When the second block is present this test leaves open which of the two is remembered.
        // In the other cases it must be the push block, even where the result is 0 and the fighter
        // may walk on.
        EXPECT_EQ(Num(f, var::wallTarget), c.blockAlongside ? Num(f, var::wallTarget) : pb.real()) << c.what;
        Clear();
    }
}

// ---- other movers ----

TEST_F(FighterMove, PlatformCheckOfOtherMovers) {
    enum Terrain { kFloor, kCeiling, kPlatform, kInsidePlatform };
    // A fighter stands in for the mover, as it has the mask and the variables the script reads.
    // The inside case has the platform's top at row 198, within the mask: it does not carry, but
    // it does become the target, unlike the platform passed while rising.
    const struct Case {
        const char* what;
        Terrain terrain;
        double vy, result, onGround;
        bool targetIsTerrain;
    } cases[] = {
        {"falling onto a block", kFloor, 2, 1, 1, true},
        {"rising into a ceiling", kCeiling, -2, 1, 0, true},
        {"falling onto a platform", kPlatform, 2, 1, 1, true},
        {"rising through a platform", kPlatform, -2, 0, 0, false},
        {"inside a platform, starting to fall", kInsidePlatform, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        const Value m = Fighter(300, 200);
        Value t;
        if (c.terrain == kFloor) t = Block(280, 200, 40, 8);
        if (c.terrain == kCeiling) t = Block(280, 166, 40, 8);
        if (c.terrain == kPlatform) t = Platform(280, 200, 40);
        if (c.terrain == kInsidePlatform) t = Platform(280, 198, 40);
        Set(m, var::vy, c.vy);
        EXPECT_EQ(AsValue(m, [] { return game::platform_check(); }).real(), c.result) << c.what;
        EXPECT_EQ(Num(m, var::onGround), c.onGround) << c.what;
        EXPECT_EQ(Num(m, var::platformTarget), c.targetIsTerrain ? t.real() : kNoone) << c.what;
        Clear();
    }
}

TEST_F(FighterMove, ProjectileTerrainTestRemembersWhatItRestsOn) {
    // Falling onto a block, then at rest on it, then the block destroyed.
    {
        const Value m = Fighter(300, 200);
        const Value b = Block(280, 200, 40, 8);
        Set(m, var::vy, 2);
        EXPECT_EQ(AsValue(m, [] { return game::collision_check_projectile(); }).real(), 1);
        EXPECT_EQ(Num(m, var::platformTarget), b.real());
        EXPECT_EQ(Num(m, var::onGround), 1);
        // At rest there is no motion to find the block with. The result of 1 has to come from the
        // platformTarget stored by the previous call.
        Set(m, var::vy, 0);
        EXPECT_EQ(AsValue(m, [] { return game::collision_check_projectile(); }).real(), 1) << "remembered";
        EXPECT_EQ(Num(m, var::platformTarget), b.real());
        // The stored id is now stale. The script has to notice this and clear both onGround and
        // the target, or the mover would go on resting on nothing.
        As(b, [] { bi::instance_destroy(); });
        EXPECT_EQ(AsValue(m, [] { return game::collision_check_projectile(); }).real(), 0);
        EXPECT_EQ(Num(m, var::onGround), 0);
        EXPECT_EQ(Num(m, var::platformTarget), kNoone);
        Clear();
    }
    // Rising into a ceiling.
    {
        const Value m = Fighter(300, 200);
        const Value b = Block(280, 166, 40, 8);
        Set(m, var::vy, -2);
        EXPECT_EQ(AsValue(m, [] { return game::collision_check_projectile(); }).real(), 1);
        EXPECT_EQ(Num(m, var::onGround), 0);
        EXPECT_EQ(Num(m, var::platformTarget), b.real());
        Clear();
    }
    // On top of the nearest platform, found again as the remembered one;
    // on a platform while another one is nearer: nothing.
    {
        const Value m = Fighter(300, 200);
        // Covers columns 292 to 307 with its top right under the mover, and is the sole platform
        // in the room, so it is the nearest as well.
        const Value p = Platform(292, 200, 16);
        Set(m, var::vy, 1);
        Set(m, var::platformTarget, kNoone);
        EXPECT_EQ(AsValue(m, [] { return game::collision_check_projectile(); }).real(), 1);
        EXPECT_EQ(Num(m, var::platformTarget), p.real());
        // The same question again, this time with the target already filled in. Both ways of
        // finding the platform must agree.
        EXPECT_EQ(AsValue(m, [] { return game::collision_check_projectile(); }).real(), 1);
        EXPECT_EQ(Num(m, var::platformTarget), p.real());
        Clear();
        const Value n = Fighter(300, 200);
        // Nearness is measured to the origin, not to the covered span. This origin is 100 pixels
        // from the mover and the other about 50 (4 across, 50 up), so the other one is chosen, and
        // since it is not under the mover the answer is nothing, although this platform does lie
        // under the feet.
        Platform(200, 200, 200);  // under the mover, its origin 100 pixels off
        Platform(296, 150, 8);    // nearer, but not under it
        Set(n, var::vy, 1);
        EXPECT_EQ(AsValue(n, [] { return game::collision_check_projectile(); }).real(), 0);
        EXPECT_EQ(Num(n, var::platformTarget), kNoone);
        Clear();
    }
    // A rising mover inside a platform; an empty room below.
    {
        const Value m = Fighter(300, 200);
        // The top row, 198, lies inside the mask. Because the mover is rising, it must neither
        // stop nor remember the platform.
        Platform(280, 198, 40);
        Set(m, var::vy, -1);
        EXPECT_EQ(AsValue(m, [] { return game::collision_check_projectile(); }).real(), 0);
        EXPECT_EQ(Num(m, var::platformTarget), kNoone);
        Clear();
        const Value n = Fighter(300, 200);
        Set(n, var::vy, 1);
        EXPECT_EQ(AsValue(n, [] { return game::collision_check_projectile(); }).real(), 0);
        EXPECT_EQ(Num(n, var::onGround), 0);
        EXPECT_EQ(Num(n, var::platformTarget), kNoone);
    }
}

// ---- ledges ----

TEST_F(FighterMove, LedgeChecksFindTheGrabPoints) {
    // No grab points.
    const Value f = Fighter(300, 200);
    // The two scripts answer differently: this one returns the id of the grab point or noone, the
    // one for below returns 0 or 1.
    EXPECT_EQ(AsValue(f, [] { return game::scr_ledge_check(); }).real(), kNoone);
    EXPECT_EQ(AsValue(f, [] { return game::scr_ledge_check_below(); }).real(), 0);

    // An obj_ledgeL covers x to x + 15; an obj_ledgeR x - 16 to x - 1.
    const Value left = bi::instance_create(290, 180, obj::obj_ledgeL);
    const Value right = bi::instance_create(310, 180, obj::obj_ledgeR);
    EXPECT_EQ(AsValue(f, [] { return game::scr_ledge_check(); }).real(), right.real()) << "the right one wins";
    As(right, [] { bi::instance_destroy(); });
    EXPECT_EQ(AsValue(f, [] { return game::scr_ledge_check(); }).real(), left.real());
    // Now covers columns 307 to 322 while the mask ends at 306. Touching without overlapping is
    // not enough for a grab.
    Set(left, var::x, 307);  // touches the mask's right edge from outside
    EXPECT_EQ(AsValue(f, [] { return game::scr_ledge_check(); }).real(), kNoone);
    Clear();

    // Below a corner: only an obj_ledgeR counts under the right half.
    const struct Case {
        int object;
        double x;
        double expected;
    } below[] = {{obj::obj_ledgeR, 310, 1}, {obj::obj_ledgeL, 300, 0}, {obj::obj_ledgeL, 290, 1}};
    // Both kinds are placed at row 200, just under the feet. The obj_ledgeL at 300 covers columns
    // 300 to 315, under the right half alone, and does not count; at 290 it reaches under the left
    // half and does.
    for (const Case& c : below) {
        const Value g = Fighter(300, 200);
        bi::instance_create(c.x, 200, c.object);
        EXPECT_EQ(AsValue(g, [] { return game::scr_ledge_check_below(); }).real(), c.expected) << c.x;
        Clear();
    }
}

// ---- crush test ----

TEST_F(FighterMove, CrushTestKnocksOutAFighterLeftInsideTerrain) {
    // Already knocked out: nothing happens, nothing is printed.
    Value f = Fighter(300, 200, kKO);
    // Covers columns 290 to 309 and rows 180 to 189, well inside the mask, so the fighter is
    // certain to overlap terrain. The absence of any reaction is then due to the KO state.
    Block(290, 180, 20, 10);
    drassel::ClearLog();
    As(f, [] { game::scr_crushed(); });
    EXPECT_EQ(Num(f, var::state), kKO);
    EXPECT_EQ(drassel::Log().find("scr_crushed"), std::string::npos);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_explosionMed), 0);
    Clear();

    // In the air inside a block: crushed without a crouch. The crush makes
    // one explosion at the middle of the mask (y - mh); the knock-out it
    // starts runs at once, and a fighter with hit points left explodes in
    // its first knock-out run, at its feet, before it is taken out of play.
    f = Fighter(300, 200, kAir);
    // The expected second explosion happens only to a fighter with hit points left, so this is
    // checked before anything else. The value comes from the object's creation, not from Fighter.
    ASSERT_GT(Num(f, var::hp), 0);
    Block(290, 180, 20, 10);
    // The messages are searched for by text, so output from earlier calls has to be dropped first.
    drassel::ClearLog();
    As(f, [] { game::scr_crushed(); });
    const std::string log = drassel::Log();
    const size_t crushed = log.find("scr_crushed"), crushin = log.find("get to crushin");
    ASSERT_NE(crushed, std::string::npos) << log;
    ASSERT_NE(crushin, std::string::npos) << log;
    // The order of the two messages shows that the script first notices the overlap and then
    // carries the crush out.
    EXPECT_LT(crushed, crushin);
    EXPECT_EQ(log.find("get to crouchin"), std::string::npos);
    EXPECT_EQ(Num(f, var::state), kKO);
    int atMiddle = 0, atFeet = 0;
    // Each explosion is matched by its exact position: (300, 187) for the crush, since 200 - 13 =
    // 187, and (300, 200) for the knock-out. The total of 2 further down rules out one appearing
    // anywhere else.
    for (CInstance* e : kit::with(obj::obj_explosionMed)) {
        const double ex = kit::Inst{e}[var::x].get().real(), ey = kit::Inst{e}[var::y].get().real();
        if (ex == 300 && ey == 200 - 13) ++atMiddle;
        if (ex == 300 && ey == 200) ++atFeet;
    }
    EXPECT_EQ(atMiddle, 1) << "the crush's own explosion";
    EXPECT_EQ(atFeet, 1) << "the knock-out's explosion";
    EXPECT_EQ(drassel::InstanceCount(obj::obj_explosionMed), 2);
    EXPECT_EQ(kit::global[var::screenShake].get().real(), 10);
    Clear();

    // Free of terrain: nothing.
    f = Fighter(300, 200, kIdle);
    drassel::ClearLog();
    As(f, [] { game::scr_crushed(); });
    EXPECT_EQ(Num(f, var::state), kIdle);
    EXPECT_EQ(drassel::Log().find("scr_crushed"), std::string::npos);
}

// ---- motion step ----

TEST_F(FighterMove, HitLagFreezesTheWholeStep) {
    const Value f = Fighter(300, 200);
    // Any instance with xpos and ypos can act as a box, since the step just places it relative to
    // the fighter. It starts at (0, 0), so a move is easy to see.
    const Value box = bi::instance_create(0, 0, obj::obj_movingPoint);
    Set(box, var::xpos, 8);
    Set(box, var::ypos, -14);
    Set(f, var::hitBox, box);
    // Speeds of 12 and -7 are set along with it and would move the fighter well away if the step
    // were not skipped as a whole.
    Set(f, var::hitlag, 1);
    Set(f, var::vx, 12);
    Set(f, var::vy, -7);
    As(f, [] { player_movement(); });
    EXPECT_EQ(Num(f, var::x), 300);
    EXPECT_EQ(Num(f, var::y), 200);
    EXPECT_EQ(Num(f, var::cx), 0);
    EXPECT_EQ(Num(box, var::x), 0);

    // Without hit lag the box follows at its offset, even without motion.
    Set(f, var::hitlag, 0);
    Set(f, var::vx, 0);
    Set(f, var::vy, 0);
    As(f, [] { player_movement(); });
    // The offset is added to the fighter's position: 300 + 8 = 308 and 200 - 14 = 186.
    EXPECT_EQ(Num(box, var::x), 308);
    EXPECT_EQ(Num(box, var::y), 186);
    EXPECT_EQ(Num(f, var::mw), 7);
    EXPECT_EQ(Num(f, var::mh), 13);
}

TEST_F(FighterMove, StandingFightersAreNudgedApart) {
    // Alone: never nudged.
    const Value a = Fighter(300, 200, kIdle);
    As(a, [] { player_movement(); });
    EXPECT_EQ(Num(a, var::vx), 0);

    // 4 pixels apart, level: 1 / 4 each way.
    const Value b = Fighter(304, 200, kIdle);
    // The push is one over the distance, directed away from the other fighter. At -0.25 the first
    // fighter does not yet move a whole pixel, so the distance is still 4 when the second one
    // takes its turn.
    As(a, [] { player_movement(); });
    As(b, [] { player_movement(); });
    EXPECT_DOUBLE_EQ(Num(a, var::vx), -0.25);
    EXPECT_DOUBLE_EQ(Num(b, var::vx), 0.25);

    // On the same spot: a whole pixel to a random side; not in another state.
    Set(b, var::x, 300);
    // The nudge is added to vx, so the speed from the earlier calls has to be cleared to see this
    // one by itself.
    Set(a, var::vx, 0);
    As(a, [] { player_movement(); });
    EXPECT_EQ(std::abs(Num(a, var::vx)), 1);
    Set(a, var::state, kAir);
    Set(a, var::vx, 0);
    As(a, [] { player_movement(); });
    EXPECT_EQ(Num(a, var::vx), 0);
}

TEST_F(FighterMove, TheWalkFollowsTheLineOfMotion) {
    // The room is empty and the speeds are whole numbers, so no remainder is left and the end
    // point is exact. Unequal speeds such as (5, 2) need a mix of diagonal and straight pixels and
    // must still reach both totals.
    const struct Case {
        double vx, vy;
    } cases[] = {{3, 3}, {5, 2}, {-5, 2}, {2, -5}, {0, 0}, {-4, -4}};
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200);
        Set(f, var::vx, c.vx);
        Set(f, var::vy, c.vy);
        As(f, [] { player_movement(); });
        EXPECT_EQ(Num(f, var::x), 300 + c.vx) << c.vx << ", " << c.vy;
        EXPECT_EQ(Num(f, var::y), 200 + c.vy) << c.vx << ", " << c.vy;
        Clear();
    }
}

TEST_F(FighterMove, FallingOntoTheGroundLands) {
    // endState tells which states the landing may replace: falling with altLand off becomes Land,
    // while Climb, Spawn and KO are stopped by the ground but keep their state. The two up
    // specials also lose their sideways speed on landing.
    const struct Case {
        const char* what;
        double state, altLand, vx;
        double endState, endVx;
    } cases[] = {
        {"a plain fall", kAir, 0, 0, kLand, 0},
        {"altLand kept", kAir, 1, 0, kAir, 0},
        {"climbing", kClimb, 0, 0, kClimb, 0},
        {"spawning", kSpawn, 0, 0, kSpawn, 0},
        {"knocked out", kKO, 0, 0, kKO, 0},
        {"up special drift ends", kUpSpecial, 0, 2, kLand, 0},
        {"up air special drift ends", kUpAirSpecial, 0, 2, kLand, 0},
        {"other states keep their drift", kAir, 0, 2, kLand, 2},
    };
    for (const Case& c : cases) {
        // Two pixels above the ground, falling 6 pixels this step.
        const Value f = Fighter(300, 198, c.state);
        Block(200, 200, 300, 16);
        Set(f, var::vy, 6.5);
        // The sum of 6.75 gives a step of 6 and would leave 0.75 behind. Contact after two pixels
        // must throw away that remainder as well as the speed.
        Set(f, var::cy, 0.25);
        Set(f, var::vx, c.vx);
        Set(f, var::altLand, c.altLand);
        // Both flags start at 1 so that a landing, which gives the abilities back, can be told
        // from a plain stop at the ground.
        Set(f, var::disableUpSpecial, 1);
        Set(f, var::disableAirDefend, 1);
        As(f, [] { player_movement(); });
        EXPECT_EQ(Num(f, var::y), 200) << c.what;
        EXPECT_EQ(Num(f, var::vy), 0) << c.what;
        EXPECT_EQ(Num(f, var::cy), 0) << c.what;
        EXPECT_EQ(Num(f, var::onGround), 1) << c.what;
        EXPECT_EQ(Num(f, var::state), c.endState) << c.what;
        EXPECT_EQ(Num(f, var::vx), c.endVx) << c.what;
        // Animation, jumps and disabled abilities are reset together with the change to Land.
        // Where the state is kept they must all hold the start values from Fighter.
        const bool landed = c.endState == kLand;
        EXPECT_EQ(Num(f, var::image_index), landed ? 0 : 3) << c.what;
        EXPECT_EQ(Num(f, var::jumpCount), landed ? 0 : 2) << c.what;
        EXPECT_EQ(Num(f, var::disableUpSpecial), landed ? 0 : 1) << c.what;
        EXPECT_EQ(Num(f, var::disableAirDefend), landed ? 0 : 1) << c.what;

        // The next step, standing: no second landing.
        if (landed) {
            // Marks the step before as grounded. With this at 1, ground contact means standing and
            // not landing, so the Idle state must last. The vy of 0.5 amounts to no whole pixel,
            // which keeps y at 200.
            Set(f, var::onGroundPrev, 1);
            Set(f, var::state, kIdle);
            Set(f, var::vx, 0);
            Set(f, var::vy, 0.5);
            As(f, [] { player_movement(); });
            EXPECT_EQ(Num(f, var::state), kIdle) << c.what;
            EXPECT_EQ(Num(f, var::y), 200) << c.what;
        }
        Clear();
    }
}

TEST_F(FighterMove, CornersAndCeilingsSlideTheFighter) {
    struct Box {
        double x, y, w, h;
    };
    // The mask covers columns 293 to 306 with its top at row 174. Flat ceiling: its last row is
    // 167, so the top may rise to 168, which is y = 194. Ceiling corner at vy -3: one diagonal
    // pixel uses 1.41421 and one straight pixel 1, leaving -0.58579, the same as -2 + 1.41421.
    const struct Case {
        const char* what;
        Box block;
        double vy;
        double x, y, cy, endVy, onGround;
    } cases[] = {
        // Wider than the mask by more than two pixels each side: a stop.
        {"a flat ceiling", {280, 160, 40, 8}, -10, 300, 194, 0, 0, 0},
        // Over the leftmost column only: right and up past it, one diagonal
        // pixel per 1.41421 of upward motion.
        {"a ceiling corner", {280, 160, 14, 14}, -3, 301, 198, -2 + 1.41421, -3, 0},
        // Blocked one and one pixel to each side, free two to the right:
        // sideways only, one pixel per 0.82186.
        {"a ceiling point", {294, 160, 1, 14}, -1, 301, 200, -1 + 0.82186, -1, 0},
        // Landing on the edge with the leftmost column only: off the corner
        // after two tries.
        {"a floor corner", {280, 200, 14, 16}, 2, 301, 201, 2 - 1.41421, 2, 0},
    };
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200);
        Block(c.block.x, c.block.y, c.block.w, c.block.h);
        Set(f, var::vy, c.vy);
        // Every case expects 0 in the end, so starting from 1 proves that the step clears it when
        // no ground is under the feet.
        Set(f, var::onGround, 1);
        As(f, [] { player_movement(); });
        EXPECT_EQ(Num(f, var::x), c.x) << c.what;
        EXPECT_EQ(Num(f, var::y), c.y) << c.what;
        EXPECT_NEAR(Num(f, var::cy), c.cy, 1e-9) << c.what;
        EXPECT_EQ(Num(f, var::vy), c.endVy) << c.what;
        EXPECT_EQ(Num(f, var::onGround), c.onGround) << c.what;
        Clear();
    }
}

TEST_F(FighterMove, SteepMovesOnlyInSlideAndUpSpecial) {
    // Blocked to the right by a block whose top row is the fighter's
    // second-lowest: every point but the one a pixel on and two up is blocked.
    const struct Case {
        double state;
        double y, vx, cx;
    } cases[] = {
        {kSlide, 199, 1, 1 - 0.82186},
        {kUpSpecial, 199, 1, 1 - 0.82186},
        {kAir, 200, 0, 0},
    };
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200, c.state);
        Block(307, 198, 30, 30);
        // One pixel of motion covers one steep move (0.82186) and leaves 0.17814, too little for a
        // second.
        Set(f, var::vx, 1);
        As(f, [] { player_movement(); });
        EXPECT_EQ(Num(f, var::x), 300) << c.state;
        EXPECT_EQ(Num(f, var::y), c.y) << c.state;
        EXPECT_EQ(Num(f, var::vx), c.vx) << c.state;
        EXPECT_NEAR(Num(f, var::cx), c.cx, 1e-9) << c.state;
        Clear();
    }
}

TEST_F(FighterMove, AWallStopsTheFighterAndPushStartsOnTheGroundTowardIt) {
    // Starting a push takes ground under the feet and the key held toward the wall. Missing either
    // one, the fighter is still stopped but keeps its state.
    const struct Case {
        const char* what;
        double state, onGround, rightHold;
        double endState;
    } cases[] = {
        {"walking into it, holding toward it", kWalk, 1, 1, kPush},
        {"walking into it, not holding", kWalk, 1, 0, kWalk},
        {"in the air, holding toward it", kAir, 0, 1, kAir},
    };
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200, c.state);
        Block(200, 200, 300, 16);        // ground
        // The mask's last column is x + 6, so with the wall at 310 the fighter can get no further
        // than x = 303, three of its six pixels.
        Block(310, 150, 16, 50);         // wall from column 310
        Set(f, var::onGround, c.onGround);
        // Kept equal to onGround, so the step does not take the ground contact for a landing and
        // change the state by itself.
        Set(f, var::onGroundPrev, c.onGround);
        Set(f, var::kRightHold, c.rightHold);
        Set(f, var::vx, 6);
        As(f, [] { player_movement(); });
        EXPECT_EQ(Num(f, var::x), 303) << c.what;
        EXPECT_EQ(Num(f, var::vx), 0) << c.what;
        EXPECT_EQ(Num(f, var::cx), 0) << c.what;
        EXPECT_EQ(Num(f, var::state), c.endState) << c.what;
        EXPECT_EQ(Num(f, var::image_index), c.endState == kPush ? 0 : 3) << c.what;
        EXPECT_EQ(Num(f, var::cRight), 1) << c.what;
        Clear();
    }
}

TEST_F(FighterMove, SlopeMovesGatherInTheRemainder) {
    // A step one pixel high: blocked at first, then up one diagonal pixel
    // after 1.41421 pixels of motion, then on along the top.
    Value f = Fighter(300, 200, kWalk);
    Block(200, 200, 300, 16);
    // The first pixel to x = 301 is free. The second is blocked by the step, and one pixel of
    // motion does not pay for a diagonal. With the third, 2 have gathered: 1.41421 goes on the
    // move to (302, 199) and 0.58579 is left.
    Block(308, 199, 40, 1);
    Set(f, var::onGround, 1);
    Set(f, var::onGroundPrev, 1);
    Set(f, var::vx, 3);
    As(f, [] { player_movement(); });
    EXPECT_EQ(Num(f, var::x), 302);
    EXPECT_EQ(Num(f, var::y), 199);
    EXPECT_NEAR(Num(f, var::cx), 2 - 1.41421, 1e-9);
    Clear();

    // Walking left off a ledge one pixel lower: a slope move down.
    f = Fighter(300, 200, kWalk);
    Block(293, 200, 100, 16);  // the upper floor ends at column 293
    Block(200, 201, 93, 16);   // one pixel lower to the left
    Set(f, var::onGround, 1);
    Set(f, var::onGroundPrev, 1);
    Set(f, var::vx, -1);
    // Makes every step a sum of -1.5: one pixel is walked and -0.5 carried on. The same half pixel
    // later lifts the available motion above the 1.41421 a slope move needs.
    Set(f, var::cx, -0.5);
    // At x = 287 the mask covers columns 280 to 293, so its last column still stands on the upper
    // floor. One pixel further left it covers 279 to 292 and is wholly over the lower one.
    for (int i = 0; i < 13; ++i) As(f, [] { player_movement(); });
    EXPECT_EQ(Num(f, var::x), 287);
    EXPECT_EQ(Num(f, var::y), 200);
    // From 287 the ground under the next column lies one pixel lower.
    As(f, [] { player_movement(); });
    EXPECT_EQ(Num(f, var::x), 286);
    EXPECT_EQ(Num(f, var::y), 201);
    EXPECT_NEAR(Num(f, var::cx), -1.5 + 1.41421, 1e-9);
}

TEST_F(FighterMove, KnockOutBeyondTheLevelBounds) {
    const double H = kit::global[var::room_height].get().real();
    // Positions are given through the mask's edges: y = -97 + 26 puts its top row at -97, and x =
    // -97 + 7 its left column at -97. The margin is 96 pixels at the side, where -96 is still
    // inside. Leaving by the top counts for a launched fighter but not for one in Air.
    const struct Case {
        const char* what;
        double x, y, state;
        bool ko;
    } cases[] = {
        {"launched over the top", 300, -97 + 26, kLaunch, true},
        {"thrown over the top in Air", 300, -97 + 26, kAir, false},
        {"off the left side", -97 + 7, 200, kAir, true},
        {"just inside the left margin", -96 + 7, 200, kAir, false},
        {"below the bottom", 300, H + 98, kAir, true},
        {"at the bottom margin", 300, H + 97, kAir, false},
        {"already knocked out", -200, 200, kKO, false},
    };
    for (const Case& c : cases) {
        // A global outlives the case, so the 10 left by one knock-out would hide a missing or
        // unwanted shake in the next.
        kit::global[var::screenShake] = 0;
        const Value f = Fighter(c.x, c.y, c.state);
        As(f, [] { player_movement(); });
        EXPECT_EQ(Num(f, var::state), c.ko ? kKO : c.state) << c.what;
        EXPECT_EQ(kit::global[var::screenShake].get().real(), c.ko ? 10 : 0) << c.what;
        Clear();
    }
}

// ---- moving blocks ----

struct Route {
    // The block together with its waypoints in path order. The entry at index i has pos = i, so
    // the tests can refer to waypoints by number.
    Value block;
    std::vector<Value> points;
};

// A moving block of the given kind and its waypoints (path 0), index i at
// (xs[i], ys[i]).
Route MakeRoute(int object, const std::vector<std::pair<double, double>>& at, double mode = 0,
                double startingPoint = 0, double invert = 0, double movement = 0, double spd = 1) {
    Route r;
    // Placed away from the waypoints used by the tests, so the jump to the starting waypoint shows
    // up in its position.
    r.block = Block(50, 50, 32, 8, object);
    Set(r.block, var::mode, mode);
    Set(r.block, var::startingPoint, startingPoint);
    Set(r.block, var::invert, invert);
    // A value of 1 makes the block wait on its starting waypoint until wait is cleared. With 0 it
    // sets off in the very first step.
    Set(r.block, var::movement, movement);
    Set(r.block, var::spd, spd);
    for (size_t i = 0; i < at.size(); ++i) {
        const Value p = bi::instance_create(at[i].first, at[i].second, obj::obj_movingPoint);
        // The block finds its waypoints by number, not by creation order or id. Their path number
        // is left at the default of 0, which is also the block's.
        Set(p, var::pos, static_cast<double>(i));
        r.points.push_back(p);
    }
    return r;
}

void Step(const Value& block) {
    // Calls the script directly, without the begin step event around it, so no companion box is
    // placed.
    As(block, [] { game::moving_step(); });
}

// Chains that record the causes a reporter gives (causes 0 to n - 1).
std::vector<Value> Listeners(const Value& reporter, int n) {
    std::vector<Value> chains;
    // Chain k listens for cause k alone, so the set of chains that fired tells which causes were
    // reported.
    for (int k = 0; k < n; ++k) {
        const Value c = bi::instance_create(0, 0, obj::obj_triggerChain);
        Set(c, var::causeObject, reporter);
        Set(c, var::causeType, k);
        chains.push_back(c);
    }
    return chains;
}
// The causes reported since the last call.
std::vector<int> Reported(const std::vector<Value>& chains) {
    std::vector<int> out;
    for (size_t k = 0; k < chains.size(); ++k) {
        // Reading clears the mark, which is what limits a result to the time since the last call.
        // Causes come out in ascending number, not in the order of arrival, and one reported twice
        // appears once.
        if (Num(chains[k], var::triggered) == 1) out.push_back(static_cast<int>(k));
        Set(chains[k], var::triggered, 0);
    }
    return out;
}

TEST_F(FighterMove, MovingBlocksGetTheirRouteVariablesAtCreation) {
    const Value b = bi::instance_create(120, 80, obj::obj_movingBlock);
    const struct {
        kit::OwnVar v;
        double value;
    } expected[] = {{var::num, 0},    {var::spd, 1},        {var::mode, 0},    {var::startingPoint, 0},
                    {var::invert, 0}, {var::movement, 0},   {var::points, 0},  {var::pos, 1},
                    {var::point, -4}, {var::xBuffer, 0},    {var::yBuffer, 0}, {var::active, 1},
                    {var::showPath, 1}, {var::initialX, 120}, {var::initialY, 80}, {var::wait, 0},
                    {var::moveTo, 0}};
    // A handle carries just its slot number, so that is what a failure can print to identify the
    // variable.
    for (const auto& e : expected) EXPECT_EQ(Num(b, e.v), e.value) << "slot " << e.v.slot;
    const Value p = bi::instance_create(0, 0, obj::obj_movingPoint);
    // Equal path numbers by default: a new waypoint belongs to the path a new block follows, with
    // no further setting.
    EXPECT_EQ(Num(p, var::num), 0);
    EXPECT_EQ(Num(p, var::pos), 0);
    const Value chain = bi::instance_create(0, 0, obj::obj_triggerChain);
    EXPECT_EQ(Num(chain, var::causeObject), kNoone);
    EXPECT_EQ(Num(chain, var::causeType), 0);
    EXPECT_EQ(Num(chain, var::triggered), 0);
    EXPECT_EQ(Num(chain, var::justOnce), 0);
    EXPECT_EQ(Num(chain, var::triggeredObjects), 0);
    const Value hub = bi::instance_create(0, 0, obj::obj_triggerHub);
    EXPECT_EQ(Num(hub, var::causeObjects), 0);
}

TEST_F(FighterMove, SetUpPlacesTheBlockOnItsStartAndAimsAtTheNext) {
    // heading is the next index in the direction of travel, wrapped at both ends: from 0 inverted
    // it is 2, and from 2 forward it is 0. In REPEAT mode an inverted route begins on the last
    // waypoint instead, which is why startingPoint itself changes from 0 to 2 there.
    const struct Case {
        const char* what;
        double mode, startingPoint, invert;
        int placedOn, heading;
        double pos, startAfter;
    } cases[] = {
        {"start 1", 0, 1, 0, 1, 2, 1, 1},
        {"start 1 inverted", 0, 1, 1, 1, 0, 1, 1},
        {"start 0 inverted, LOOP, wraps", 0, 0, 1, 0, 2, 0, 0},
        {"start 0 inverted, BOUNCE, wraps", 1, 0, 1, 0, 2, 0, 0},
        {"start 0 inverted, REPEAT: from the last", 2, 0, 1, 2, 1, 2, 2},
        {"start 2, the next wraps to 0", 0, 2, 0, 2, 0, 2, 2},
    };
    for (const Case& c : cases) {
        const Route r = MakeRoute(obj::obj_movingBlock, {{100, 100}, {140, 100}, {140, 140}}, c.mode,
                                  c.startingPoint, c.invert, /*movement*/ 1);
        // The first step does the set-up: it counts the waypoints, places the block and picks the
        // target. Because movement is 1 it also holds the block, so its position is exactly that
        // of the starting waypoint.
        Step(r.block);
        EXPECT_EQ(Num(r.block, var::x), Num(r.points[c.placedOn], var::x)) << c.what;
        EXPECT_EQ(Num(r.block, var::y), Num(r.points[c.placedOn], var::y)) << c.what;
        EXPECT_EQ(Num(r.block, var::point), r.points[c.heading].real()) << c.what;
        EXPECT_EQ(Num(r.block, var::pos), c.pos) << c.what;
        EXPECT_EQ(Num(r.block, var::startingPoint), c.startAfter) << c.what;
        EXPECT_EQ(Num(r.block, var::points), 3) << c.what;
        EXPECT_EQ(Num(r.block, var::wait), 1) << c.what << ": held until started";
        Step(r.block);  // stopped: no motion
        EXPECT_EQ(Num(r.block, var::x), Num(r.points[c.placedOn], var::x)) << c.what;
        Clear();
    }
}

TEST_F(FighterMove, MovingBlocksTravelAndReportTheirWaypoints) {
    // LOOP over three waypoints 3 pixels apart at speed 1.
    const Route r = MakeRoute(obj::obj_movingBlock, {{100, 100}, {103, 100}, {103, 103}});
    const std::vector<Value> heard = Listeners(r.block, 3);
    // The way back is about 4.24 pixels long, so each step covers 0.7071 on each axis. The sums
    // 0.71, 1.41, 2.12, 2.83 and 3.54 give 0, 1, 2, 2 and 3 whole pixels, hence the repeated
    // position (101, 101) and the arrival on the fifth step.
    const struct {
        double x, y;
        std::vector<int> reports;
    } steps[] = {
        {101, 100, {}}, {102, 100, {}}, {103, 100, {0}},  // the first arrival reports the start index
        {103, 100, {1}},                                  // then again under its own index
        {103, 101, {}}, {103, 102, {}}, {103, 103, {2}},
        // Back to the first in a straight line, 1 pixel of path per step.
        {103, 103, {}}, {102, 102, {}}, {101, 101, {}}, {101, 101, {}}, {100, 100, {0}},
    };
    int n = 0;
    for (const auto& s : steps) {
        Step(r.block);
        EXPECT_EQ(Num(r.block, var::x), s.x) << "step " << n;
        EXPECT_EQ(Num(r.block, var::y), s.y) << "step " << n;
        EXPECT_EQ(Reported(heard), s.reports) << "step " << n;
        ++n;
    }
}

TEST_F(FighterMove, TheEndsOfTheRouteFollowTheMode) {
    const struct Case {
        const char* what;
        int object;
        double mode;
        std::vector<int> visits;  // waypoint indices in arrival order after the first two reports
        std::vector<int> causes;
        // Last and with a default, so that rows which do not mention it run forward.
        double invert = 0;
    } cases[] = {
        {"LOOP", obj::obj_movingBlock, 0, {2, 0, 1, 2, 0}, {2, 0, 1, 2, 0}},
        {"BOUNCE", obj::obj_movingBlock, 1, {2, 1, 0, 1, 2}, {2, 1, 0, 1, 2}},
        {"REPEAT jumps back to the first", obj::obj_movingBlock, 2, {2, 1, 2, 1}, {2, 1, 2, 1}},
        {"REPEAT inverted starts on the last and jumps back to it", obj::obj_movingBlock, 2, {0, 1, 0, 1}, {0, 1, 0, 1}, 1},
        {"a vanishing block shifts its causes", obj::obj_movingVanish, 0, {2, 0}, {3, 1}},
        {"a breakable block shifts its causes", obj::obj_movingDestroy, 0, {2, 0}, {3, 1}},
    };
    for (const Case& c : cases) {
        // Waypoints 4 pixels apart at speed 4, so one step covers one leg and the visits are easy
        // to follow.
        const Route r = MakeRoute(c.object, {{100, 100}, {104, 100}, {108, 100}}, c.mode, 0, c.invert, 0, 4);
        // Four chains for three waypoints: the vanishing and breakable kinds report a waypoint's
        // index plus one, so index 2 arrives as cause 3.
        const std::vector<Value> heard = Listeners(r.block, 4);
        Step(r.block);  // arrives at its second waypoint, reported under the start's index
        Step(r.block);  // reported under its own
        Reported(heard);
        std::vector<int> visits, causes;
        // The limit of 40 ends the loop if the block stops reporting; the comparison below then
        // fails instead of the test hanging.
        for (int i = 0; i < 40 && visits.size() < c.visits.size(); ++i) {
            Step(r.block);
            const std::vector<int> got = Reported(heard);
            // A position counts as a visit only in a step that also reported something, so passing
            // by or standing on a waypoint is not recorded.
            for (size_t w = 0; w < r.points.size(); ++w)
                if (!got.empty() && Num(r.block, var::x) == Num(r.points[w], var::x)) visits.push_back(static_cast<int>(w));
            causes.insert(causes.end(), got.begin(), got.end());
        }
        // In this mode the visits list is used just for its length, which sets how long the loop
        // runs.
        if (c.mode == 2) {
            // The jump puts the block on waypoint 0 unreported; it heads for 1.
            EXPECT_EQ(causes, c.causes) << c.what;
        } else {
            EXPECT_EQ(visits, c.visits) << c.what;
            EXPECT_EQ(causes, c.causes) << c.what;
        }
        Clear();
    }
}

TEST_F(FighterMove, StopOrdersAndWaitHoldTheBlockOnItsWaypoint) {
    const Route r = MakeRoute(obj::obj_movingBlock, {{100, 100}, {110, 100}, {120, 100}}, 0, 0, 0, 0, 10);
    const std::vector<Value> heard = Listeners(r.block, 3);
    Step(r.block);
    Step(r.block);
    Reported(heard);
    // moveTo holds 0 for no order, 1 for the next waypoint, and index + 2 for a given one, so 4
    // stands for index 2.
    Set(r.block, var::moveTo, 4);  // stop on reaching waypoint 2
    Step(r.block);
    EXPECT_EQ(Num(r.block, var::x), 120);
    EXPECT_EQ(Reported(heard), std::vector<int>{2});
    EXPECT_EQ(Num(r.block, var::wait), 1);
    // The order is still in place after it was carried out. It takes a START to clear it, which
    // the second half of the test checks.
    EXPECT_EQ(Num(r.block, var::moveTo), 4);
    Step(r.block);
    EXPECT_EQ(Num(r.block, var::x), 120);
    EXPECT_TRUE(Reported(heard).empty());

    // START from a trigger clears the order; it runs on.
    const Value button = bi::instance_create(0, 0, obj::obj_triggerChain);
    As(button, [&] {
        // Each row of triggeredObjects is a pair of target and action number. Action 0 on a plain
        // moving block is START.
        game::self[var::triggeredObjects](0, 0) = r.block;
        game::self[var::triggeredObjects](0, 1) = 0;
        game::trigger_effect();
    });
    EXPECT_EQ(Num(r.block, var::wait), 0);
    EXPECT_EQ(Num(r.block, var::moveTo), 0);
    Step(r.block);
    // In LOOP mode the waypoint after index 2 is index 0 at x = 100, so one step of 10 pixels
    // leads back to 110.
    EXPECT_EQ(Num(r.block, var::x), 110);
}

TEST_F(FighterMove, SwitchedOffBlocksGoBackToTheirPlace) {
    // invert is set to 1 before the block is switched off. BOUNCE (1) puts it back to 0, while
    // LOOP (0) keeps it as it was set.
    const struct Case {
        double mode, invertAfter;
    } cases[] = {{1, 0}, {0, 1}};
    for (const Case& c : cases) {
        const Route r = MakeRoute(obj::obj_movingBlock, {{100, 100}, {110, 100}}, c.mode, 0, 0, 0, 3);
        // Creation stored the creation point (50, 50) here. Different values make it certain that
        // the block returns to initialX and initialY.
        Set(r.block, var::initialX, 60);
        Set(r.block, var::initialY, 70);
        Step(r.block);
        Set(r.block, var::invert, 1);
        Set(r.block, var::active, 0);
        Step(r.block);
        EXPECT_EQ(Num(r.block, var::x), 60);
        EXPECT_EQ(Num(r.block, var::y), 70);
        // Target, waypoint count and pos are back at the values of a newly created block, so
        // nothing of the old route is left.
        EXPECT_EQ(Num(r.block, var::point), kNoone);
        EXPECT_EQ(Num(r.block, var::points), 0);
        EXPECT_EQ(Num(r.block, var::pos), 1);
        EXPECT_EQ(Num(r.block, var::invert), c.invertAfter) << "mode " << c.mode;
        Clear();
    }
}

TEST_F(FighterMove, ABlockWithoutATargetWaypointStaysPut) {
    // No waypoints at all, and a single one: in both there is nothing to head for, and neither may
    // lead to a move toward a missing target over several steps.
    const struct Case {
        std::vector<std::pair<double, double>> at;
    } cases[] = {{{}}, {{{100, 100}}}};
    for (const Case& c : cases) {
        const Route r = MakeRoute(obj::obj_movingBlock, c.at);
        for (int i = 0; i < 5; ++i) Step(r.block);
        EXPECT_EQ(Num(r.block, var::point), kNoone);
        EXPECT_LE(Num(r.block, var::points), 1);
        // With one waypoint this test makes no claim about the position, as the block may be
        // placed on it.
        if (c.at.empty()) {
            EXPECT_EQ(Num(r.block, var::x), 50);
        }
        Clear();
    }
}

TEST_F(FighterMove, MovingBlocksCarryLiftPressAndPushFighters) {
    // A rider on a block moving 2 right and 2 down goes along pixel by pixel.
    {
        const Route r = MakeRoute(obj::obj_movingBlock, {{300, 200}, {302, 202}}, 0, 0, 0, 1, 3);
        Step(r.block);  // placed on waypoint 0, held
        const Value f = Fighter(310, 200, kIdle);
        // Riding depends on these two variables together. The test sets them directly rather than
        // letting the fighter land first.
        Set(f, var::onGround, 1);
        Set(f, var::platformTarget, r.block);
        // Clearing wait starts the held block by hand, which spares the test a trigger.
        Set(r.block, var::wait, 0);
        // The single-precision heading may leave the last pixel for the next
        // step; the rider keeps its place on the block at every pixel.
        for (int i = 0; i < 2; ++i) {
            Step(r.block);
            EXPECT_EQ(Num(f, var::x), Num(r.block, var::x) + 10);
            EXPECT_EQ(Num(f, var::y), Num(r.block, var::y));
        }
        EXPECT_EQ(Num(r.block, var::x), 302);
        EXPECT_EQ(Num(r.block, var::y), 202);
        EXPECT_EQ(Num(f, var::onGround), 1);
        Clear();
    }
    // A block sinking faster than the rider's fall lets it go.
    {
        const Route r = MakeRoute(obj::obj_movingBlock, {{300, 200}, {300, 260}}, 0, 0, 0, 1, 5);
        Step(r.block);
        const Value f = Fighter(310, 200, kIdle);
        Set(f, var::onGround, 1);
        Set(f, var::platformTarget, r.block);
        Set(r.block, var::wait, 0);
        Step(r.block);
        EXPECT_EQ(Num(r.block, var::y), 205);
        // The block's top is now five pixels lower. The rider is not dragged along but stays where
        // it was and loses both onGround and its target, ready to fall by its own motion.
        EXPECT_EQ(Num(f, var::y), 200);
        EXPECT_EQ(Num(f, var::onGround), 0);
        EXPECT_EQ(Num(f, var::platformTarget), kNoone);
        Clear();
    }
    // A rising block lifts a fighter standing on it; one under a ceiling lets go.
    {
        const Route r = MakeRoute(obj::obj_movingBlock, {{300, 200}, {300, 197}}, 0, 0, 0, 1, 1);
        Step(r.block);
        const Value f = Fighter(310, 200, kIdle);
        Set(r.block, var::wait, 0);
        // The fighter was never told about the block, as its platformTarget was noone. The rising
        // block finds it by contact, lifts it one pixel and enters itself as the target.
        Step(r.block);
        EXPECT_EQ(Num(f, var::y), 199);
        EXPECT_EQ(Num(f, var::platformTarget), r.block.real());
        EXPECT_EQ(Num(f, var::onGround), 1);
        Block(290, 160, 40, 13);  // last row 172: the fighter's top is y - 26 = 173
        // The fighter's top is already against the ceiling, so it cannot rise. The block goes on
        // to 198 all the same and gives up its rider, which leaves them overlapping by one row.
        Step(r.block);
        EXPECT_EQ(Num(f, var::y), 199);
        EXPECT_EQ(Num(f, var::onGround), 0);
        EXPECT_EQ(Num(f, var::platformTarget), kNoone);
        EXPECT_EQ(Num(r.block, var::y), 198);
        Clear();
    }
    // Side pushes: only the side moving toward the fighter; a clinging
    // fighter goes both ways.
    {
        const Route r = MakeRoute(obj::obj_movingBlock, {{300, 190}, {304, 190}}, 1, 0, 0, 1, 1);
        Step(r.block);  // the block covers columns 300 to 331
        // The block spans rows 190 to 197, within the masks' height. This fighter touches its
        // right side, the other stands one free column away from its left side, and the motion is
        // to the right.
        const Value ahead = Fighter(339, 200, kIdle);    // mask from 332
        const Value behind = Fighter(292, 200, kIdle);   // mask to 298
        const Value cling = Fighter(400, 200, kWall);
        // Nowhere near the block: the Wall state and this target are enough for it to be moved
        // along.
        Set(cling, var::wallTarget, r.block);
        Set(r.block, var::wait, 0);
        Step(r.block);
        EXPECT_EQ(Num(r.block, var::x), 301);
        EXPECT_EQ(Num(ahead, var::x), 340);
        EXPECT_EQ(Num(behind, var::x), 292);
        EXPECT_EQ(Num(cling, var::x), 401);
        // Enough steps to reach 304, report there and turn round. The clinging fighter must keep
        // its offset of exactly 100 on the way back, when the block is moving the other way.
        for (int i = 0; i < 6; ++i) Step(r.block);  // on to 304, then back
        EXPECT_LT(Num(r.block, var::x), 304);
        EXPECT_EQ(Num(cling, var::x), 400 + Num(r.block, var::x) - 300);
    }
}

TEST_F(FighterMove, TheMovingKindsTravelInTheirBeginStepWithTheirBoxes) {
    // GameMaker's numbers for the step event and its begin step variant, as event_perform expects
    // them.
    constexpr int kStep = 3, kBegin = 1;
    const struct Case {
        int object;
        kit::OwnVar box;  // the companion box the begin step places
        bool hasBox;
    } cases[] = {
        {obj::obj_movingBlock, var::hitBox, false},
        {obj::obj_movingHit, var::hitBox, true},
        {obj::obj_movingHitOmni, var::hitBox, true},
        {obj::obj_movingDestroy, var::hurtBox, true},
        {obj::obj_movingVanish, var::hitBox, false},
    };
    for (const Case& c : cases) {
        const Route r = MakeRoute(c.object, {{100, 100}, {110, 100}});
        const Value box = bi::instance_create(0, 0, obj::obj_movingPoint);
        // The box is made from a waypoint object, and on the default path 0 the block would count
        // it as a third waypoint.
        Set(box, var::num, 99);  // a stand-in box, on no path
        Set(box, var::xpos, 4);
        Set(box, var::ypos, -2);
        // Kinds without a box get noone, and the unused box must then stay at (0, 0).
        Set(r.block, c.box, c.hasBox ? box : Value(kNoone));
        for (int i = 0; i < 2; ++i) As(r.block, [] { bi::event_perform(kStep, kBegin); });
        // Two begin steps at speed 1 lead from 100 to 102, and the box follows at its offset: 102
        // + 4 = 106 and 100 - 2 = 98.
        EXPECT_EQ(Num(r.block, var::x), 102) << c.object;
        EXPECT_EQ(Num(r.block, var::y), 100) << c.object;
        EXPECT_EQ(Num(box, var::x), c.hasBox ? 106 : 0) << c.object;
        EXPECT_EQ(Num(box, var::y), c.hasBox ? 98 : 0) << c.object;
        Clear();
    }
}

TEST_F(FighterMove, RepeatLeavesRidersInTheAirAtTheJump) {
    const Route r = MakeRoute(obj::obj_movingBlock, {{300, 200}, {302, 200}}, 2, 0, 0, 1, 2);
    Step(r.block);
    Set(r.block, var::wait, 0);
    // The first arrival and the report that triggers the jump fall in separate steps. On later
    // rounds, as for the rider below, both happen in one.
    Step(r.block);  // arrives at 1 (reported as 0)
    Step(r.block);  // reports 1 and jumps back to 0
    EXPECT_EQ(Num(r.block, var::x), 300);
    const Value f = Fighter(312, 200, kIdle);
    Set(f, var::onGround, 1);
    Set(f, var::platformTarget, r.block);
    Step(r.block);  // carries the rider to 1, then jumps back without it
    EXPECT_EQ(Num(r.block, var::x), 300);
    // Carried the two pixels from 312 to 314 before the jump. Had the jump taken the rider along,
    // it would be back at 312.
    EXPECT_EQ(Num(f, var::x), 314);
}

// ---- triggers ----

TEST_F(FighterMove, TriggerEffectsActByTheTargetsFamily) {
    const Value door = bi::instance_create(0, 0, obj::obj_door);
    const Value hide = bi::instance_create(0, 0, obj::obj_blockHide);
    const Value spawner = bi::instance_create(0, 0, obj::obj_cpuSpawn);
    const Value block = bi::instance_create(0, 0, obj::obj_movingBlock);
    const Value vanish = bi::instance_create(0, 0, obj::obj_movingVanish);
    const Value button = bi::instance_create(0, 0, obj::obj_triggerButton);
    // Each case watches two variables, so it can also show that one stays as it was. Where a
    // single variable matters it is listed twice. For a plain mover, TO POINT n is action n + 2
    // and moveTo becomes n + 1; the vanishing mover has its START, STOP and TO POINT actions two
    // numbers higher.
    const struct Case {
        const char* what;
        Value target;
        double action;
        kit::OwnVar v1;
        double before1, after1;
        kit::OwnVar v2;
        double before2, after2;
    } cases[] = {
        {"UNLOCK", door, 1, var::unlocked, 0, 1, var::unlocked, 0, 1},
        {"LOCK", door, 0, var::unlocked, 1, 0, var::unlocked, 1, 0},
        {"door 2 does nothing", door, 2, var::unlocked, 1, 1, var::unlocked, 1, 1},
        {"REVEAL", hide, 0, var::reveal, 0, 1, var::justOnce, 0, 1},
        {"CONCEAL", hide, 1, var::reveal, 1, 0, var::justOnce, 0, 1},
        {"START SPAWNING", spawner, 0, var::spawning, 0, 1, var::spawning, 0, 1},
        {"moving START", block, 0, var::wait, 1, 0, var::moveTo, 5, 0},
        {"moving STOP", block, 1, var::wait, 0, 1, var::moveTo, 5, 5},
        {"moving NEXT POINT", block, 2, var::wait, 1, 0, var::moveTo, 0, 1},
        {"moving TO POINT 1", block, 3, var::wait, 1, 0, var::moveTo, 0, 2},
        {"moving TO POINT 3", block, 5, var::wait, 1, 0, var::moveTo, 0, 4},
        {"vanishing mover START is 2", vanish, 2, var::wait, 1, 0, var::moveTo, 5, 0},
        {"vanishing mover STOP is 3", vanish, 3, var::wait, 0, 1, var::moveTo, 5, 5},
        {"vanishing mover TO POINT 1 is 5", vanish, 5, var::wait, 1, 0, var::moveTo, 0, 2},
        {"a button target does nothing", button, 0, var::triggered, 0, 0, var::justOnce, 0, 0},
    };
    for (const Case& c : cases) {
        Set(c.target, c.v1, c.before1);
        Set(c.target, c.v2, c.before2);
        // A fresh chain for each case starts with no rows and unfired, so nothing carries over
        // from the case before.
        const Value t = bi::instance_create(0, 0, obj::obj_triggerChain);
        As(t, [&] {
            game::self[var::triggeredObjects](0, 0) = c.target;
            game::self[var::triggeredObjects](0, 1) = c.action;
            game::trigger_effect();
        });
        EXPECT_EQ(Num(t, var::triggered), 1) << c.what;
        EXPECT_EQ(Num(c.target, c.v1), c.after1) << c.what;
        EXPECT_EQ(Num(c.target, c.v2), c.after2) << c.what;
        // Destroyed at once so that it cannot react to anything in the cases that follow.
        As(t, [] { bi::instance_destroy(); });
    }

    // A row whose target is gone is skipped; the rows after it still apply.
    Set(door, var::unlocked, 0);
    const Value gone = bi::instance_create(0, 0, obj::obj_movingDestroy);
    const Value t = bi::instance_create(0, 0, obj::obj_triggerHub);
    // The id in gone stays a valid number after this but names no instance, which is just what row
    // 0 needs.
    As(gone, [] { bi::instance_destroy(); });
    As(t, [&] {
        game::self[var::triggeredObjects](0, 0) = gone;
        game::self[var::triggeredObjects](0, 1) = 0;
        game::self[var::triggeredObjects](1, 0) = door;
        game::self[var::triggeredObjects](1, 1) = 1;
        game::trigger_effect();
    });
    EXPECT_EQ(Num(door, var::unlocked), 1);

    // No links: only marked as fired.
    const Value bare = bi::instance_create(0, 0, obj::obj_triggerChain);
    // triggeredObjects is still the plain 0 from creation, not an array, and the script has to
    // cope with that.
    As(bare, [] { game::trigger_effect(); });
    EXPECT_EQ(Num(bare, var::triggered), 1);
}

TEST_F(FighterMove, ChainsAndHubsFireOnTheCausesTheyWaitFor) {
    const Value a = bi::instance_create(0, 0, obj::obj_triggerButton);
    const Value b = bi::instance_create(0, 0, obj::obj_triggerButton);
    const Value door = bi::instance_create(0, 0, obj::obj_door);
    Set(door, var::unlocked, 0);

    // A hub waiting for cause 0 of both buttons fires on the second, once.
    const Value hub = bi::instance_create(0, 0, obj::obj_triggerHub);
    As(hub, [&] {
        using namespace game;
        // A hub's rows hold the object, the cause number, and a third column that starts at 0 for
        // a cause not yet heard.
        self[causeObjects](0, 0) = a;
        self[causeObjects](0, 1) = 0;
        self[causeObjects](0, 2) = 0;
        self[causeObjects](1, 0) = b;
        self[causeObjects](1, 1) = 0;
        self[causeObjects](1, 2) = 0;
        self[triggeredObjects](0, 0) = door;
        self[triggeredObjects](0, 1) = 1;
    });
    As(a, [] { game::trigger_cause(0); });
    // A repeated report from the same button must not stand in for the other one, and cause 1 is
    // in neither row, so after all three calls the hub is still waiting.
    As(a, [] { game::trigger_cause(0); });
    As(a, [] { game::trigger_cause(1); });
    EXPECT_EQ(Num(hub, var::triggered), 0);
    EXPECT_EQ(Num(door, var::unlocked), 0);
    As(b, [] { game::trigger_cause(0); });
    EXPECT_EQ(Num(hub, var::triggered), 1);
    EXPECT_EQ(Num(door, var::unlocked), 1);
    // Locked again so that a second firing of the hub would show.
    Set(door, var::unlocked, 0);
    As(b, [] { game::trigger_cause(0); });
    EXPECT_EQ(Num(door, var::unlocked), 0) << "a hub fires once";

    // One report satisfies every row that names it, of every hub.
    const Value twice = bi::instance_create(0, 0, obj::obj_triggerHub);
    As(twice, [&] {
        using namespace game;
        for (int row = 0; row < 2; ++row) {
            self[causeObjects](row, 0) = b;
            self[causeObjects](row, 1) = 1;
            self[causeObjects](row, 2) = 0;
        }
    });
    // Both rows name this same cause, so a single call completes the hub. If a report filled one
    // row at a time, triggered would still be 0.
    As(b, [] { game::trigger_cause(1); });
    EXPECT_EQ(Num(twice, var::triggered), 1);

    // Two chains on the same cause both fire; one on another cause does not;
    // a one-shot chain fires once.
    const std::vector<Value> chains = Listeners(a, 2);
    const Value twin = bi::instance_create(0, 0, obj::obj_triggerChain);
    Set(twin, var::causeObject, a);
    Set(twin, var::causeType, 0);
    As(a, [] { game::trigger_cause(0); });
    EXPECT_EQ(Num(chains[0], var::triggered), 1);
    EXPECT_EQ(Num(twin, var::triggered), 1);
    EXPECT_EQ(Num(chains[1], var::triggered), 0);
    // The chain fired in the call before, while justOnce was still off. Turning it on now is
    // enough to bar the next firing, since triggered is already 1.
    Set(twin, var::justOnce, 1);
    Set(twin, var::triggeredObjects, 0);
    As(twin, [&] {
        // The link is added after the first firing, so the door, still locked, can only be opened
        // by a second one.
        game::self[var::triggeredObjects](0, 0) = door;
        game::self[var::triggeredObjects](0, 1) = 1;
    });
    As(a, [] { game::trigger_cause(0); });
    EXPECT_EQ(Num(door, var::unlocked), 0) << "the one-shot chain has fired already";
}

TEST_F(FighterMove, AFiringPassesOnThroughChainsAndACycleEnds) {
    // Button -> chain 1 -> chain 2 -> door, within one firing.
    const Value button = bi::instance_create(0, 0, obj::obj_triggerButton);
    const Value c1 = bi::instance_create(0, 0, obj::obj_triggerChain);
    const Value c2 = bi::instance_create(0, 0, obj::obj_triggerChain);
    const Value door = bi::instance_create(0, 0, obj::obj_door);
    Set(door, var::unlocked, 0);
    Set(c1, var::causeObject, button);
    Set(c2, var::causeObject, c1);
    const auto link = [](const Value& from, const Value& to, double action) {
        As(from, [&] {
            // The number of rows so far is the index of the next free one, so repeated calls
            // append. For a chain without links it is 0 and the first row is created.
            const Value row = bi::array_height_2d(game::self[var::triggeredObjects]);
            game::self[var::triggeredObjects](row, 0) = to;
            game::self[var::triggeredObjects](row, 1) = action;
        });
    };
    // The chains are tied together twice, by the rows added here and by their causeObject, and
    // causeType stays 0 from creation. The door at the end opens within the single trigger_effect
    // call below.
    link(button, c1, 0);
    link(c1, c2, 0);
    link(c2, door, 1);
    As(button, [] { game::trigger_effect(); });
    EXPECT_EQ(Num(c1, var::triggered), 1);
    EXPECT_EQ(Num(c2, var::triggered), 1);
    EXPECT_EQ(Num(door, var::unlocked), 1);

    // Chains waiting for each other's firing, and one waiting for itself:
    // each firing ends instead of going round without end.
    Set(c1, var::causeObject, c2);
    // Appended after the door's row, so the second chain opens the door before it leads back to
    // the first.
    link(c2, c1, 0);
    const Value c3 = bi::instance_create(0, 0, obj::obj_triggerChain);
    Set(c3, var::causeObject, c3);
    link(c3, c3, 0);
    // This row follows the chain's link to itself. The door must still be locked by it, which
    // shows that the inner firing ended and the outer one went on with its remaining rows.
    link(c3, door, 0);
    Set(door, var::unlocked, 0);
    As(c1, [] { bi::event_user(0); });
    EXPECT_EQ(Num(door, var::unlocked), 1);
    As(c3, [] { bi::event_user(0); });
    EXPECT_EQ(Num(door, var::unlocked), 0);
    // The door alone would not reveal a firing that was cut short by the runtime's recursion limit
    // after the door was reached, so the last error is searched as well.
    EXPECT_EQ(drassel::LastError().find("recursion"), std::string::npos) << drassel::LastError();
}

// The impacts and the block push call the effect and bounce scripts; the
// tests that reach them come last.

// ---- impacts of knocked-back fighters ----

TEST_F(FighterMove, KnockedBackFightersTakeTheImpactOrTech) {
    // The damage rises with the speed of the impact: 2 at 9.7, 1 at 5 and none at 3.9. Lying down
    // takes the Tumble state and little sideways speed (0.8 does, 1.2 bounces). A pressed defend
    // turns the impact into a landing without damage, or into a roll with a direction held, unless
    // the daze timer is running.
    const struct Case {
        const char* what;
        double state, vy, vx, defend, daze, leftHold;
        double endState, dmgRise;
        bool still;
    } cases[] = {
        {"launched onto the floor at 9.7", kLaunch, 9.7, 0, 0, 0, 0, kLaunch, 2, false},
        {"launched onto the floor at 3.9", kLaunch, 3.9, 0, 0, 0, 0, kLaunch, 0, false},
        {"tumbling down slowly lies floored", kTumble, 5, 0.8, 0, 0, 0, kFloored, 1, true},
        {"tumbling down too fast sideways bounces", kTumble, 5, 1.2, 0, 0, 0, kTumble, 1, false},
        {"a launched fighter never lies down", kLaunch, 5, 0.8, 0, 0, 0, kLaunch, 1, false},
        {"a tech lands", kLaunch, 9.7, 0, 1, 0, 0, kLand, 0, true},
        {"a tech with a direction rolls", kLaunch, 9.7, 0, 1, 0, 1, kRoll, 0, true},
        {"a dazed fighter cannot tech", kLaunch, 9.7, 0, 1, 1, 0, kLaunch, 2, false},
    };
    for (const Case& c : cases) {
        // Two pixels above the floor, so that all these speeds reach it within the one step.
        const Value f = Fighter(300, 198, c.state);
        Block(200, 200, 300, 16);
        Set(f, var::vy, c.vy);
        Set(f, var::vx, c.vx);
        Set(f, var::kDefendPressBuffer, c.defend);
        Set(f, var::dazeTimer, c.daze);
        Set(f, var::kLeftHold, c.leftHold);
        Set(f, var::disableUpSpecial, 1);
        // Not zero, so the check is on the rise and not on a value that was overwritten.
        Set(f, var::dmg, 10);
        As(f, [] { player_movement(); });
        EXPECT_EQ(Num(f, var::y), 200) << c.what;
        EXPECT_EQ(Num(f, var::state), c.endState) << c.what;
        EXPECT_EQ(Num(f, var::dmg), 10 + c.dmgRise) << c.what;
        // Ending the knock-back clears speed and remainder and restarts the animation. The
        // bouncing cases skip this block because they go on moving.
        if (c.still) {
            EXPECT_EQ(Num(f, var::vx), 0) << c.what;
            EXPECT_EQ(Num(f, var::vy), 0) << c.what;
            EXPECT_EQ(Num(f, var::cy), 0) << c.what;
            EXPECT_EQ(Num(f, var::image_index), 0) << c.what;
        }
        if (c.endState == kFloored) {
            EXPECT_EQ(Num(f, var::disableUpSpecial), 0) << c.what;
            EXPECT_EQ(Num(f, var::jumpCount), 0) << c.what;
        }
        Clear();
    }
}

TEST_F(FighterMove, KnockedBackFightersStrikeCeilingsAndWalls) {
    // Unlike on the floor, the daze timer does not prevent a tech on a wall. Wall techs set
    // disableAirDefend and the ceiling tech does not. Without uWallSlide the fighter has nothing
    // to cling with and ends in Idle.
    const struct Case {
        const char* what;
        bool wall;
        double defend, uWallSlide, daze;
        double endState, dmgRise, disableAirDefend;
    } cases[] = {
        {"a ceiling tech", false, 1, 1, 0, kAir, 0, 0},
        {"a wall tech clings", true, 1, 1, 0, kWall, 0, 1},
        {"a wall tech without clinging stands", true, 1, 0, 0, kIdle, 0, 1},
        {"dazed fighters still tech on walls", true, 1, 1, 1, kWall, 0, 1},
        {"a wall impact at -6", true, 0, 1, 0, kLaunch, 1, 0},
    };
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200, kLaunch);
        if (c.wall) {
            Block(280, 150, 13, 80);  // last column 292: the mask's first is 293
            Set(f, var::vx, -6);
        } else {
            Block(250, 160, 100, 14);  // last row 173: the mask's top is 174
            Set(f, var::vy, -6);
        }
        Set(f, var::kDefendPressBuffer, c.defend);
        Set(f, var::uWallSlide, c.uWallSlide);
        Set(f, var::dazeTimer, c.daze);
        As(f, [] { player_movement(); });
        EXPECT_EQ(Num(f, var::state), c.endState) << c.what;
        EXPECT_EQ(Num(f, var::dmg), c.dmgRise) << c.what;
        EXPECT_EQ(Num(f, var::disableAirDefend), c.disableAirDefend) << c.what;
        // The surface lies directly against the mask, so the first pixel is already blocked and
        // neither a tech nor an impact may shift the fighter.
        EXPECT_EQ(Num(f, var::x), 300) << c.what;
        EXPECT_EQ(Num(f, var::y), 200) << c.what;
        Clear();
    }
}

// ---- pushing blocks ----

TEST_F(FighterMove, RunningFightersPushBlocks) {
    const double pbw = bi::sprite_get_width(spr::spr_pushBlock).real();
    const double pbh = bi::sprite_get_height(spr::spr_pushBlock).real();

    // A free block moves one pixel per pixel of the walk; an entity in front
    // of it is carried and told of the wall.
    {
        const Value f = Fighter(300, 200, kRun);
        Block(100, 200, 500, 16);
        const Value pb = Block(307, 200 - pbh, 1, 1, obj::obj_pushBlock);
        // Its mask starts seven pixels left of its x, so this puts the first column right behind
        // the push block's last one.
        const Value other = Fighter(307 + pbw + 7, 200, kIdle);
        Set(f, var::onGround, 1);
        Set(f, var::onGroundPrev, 1);
        Set(f, var::vx, 3);
        As(f, [] { player_movement(); });
        EXPECT_EQ(Num(f, var::state), kPush);
        EXPECT_EQ(Num(f, var::x), 303);
        EXPECT_EQ(Num(pb, var::x), 310);
        // Moved by the same three pixels as the block and the runner, so all three stay in touch.
        EXPECT_EQ(Num(other, var::x), 310 + pbw + 7);
        EXPECT_EQ(Num(other, var::wallTarget), pb.real());
        // The block stands to the left of the fighter it pushes, so the contact is on that side.
        EXPECT_EQ(Num(other, var::cLeft), 1);
        EXPECT_EQ(Num(other, var::cRight), 0);
        Clear();
    }
    // A block with a wall behind it: the fighter is put back.
    {
        const Value f = Fighter(300, 200, kRun);
        Block(100, 200, 500, 16);
        const Value pb = Block(307, 200 - pbh, 1, 1, obj::obj_pushBlock);
        // Stands directly behind the push block on rows 100 to 199, which leaves the block no room
        // to move even one pixel.
        Block(307 + pbw, 100, 16, 100);
        Set(f, var::onGround, 1);
        Set(f, var::onGroundPrev, 1);
        Set(f, var::vx, 3);
        As(f, [] { player_movement(); });
        // A blocked push still counts as pushing: the state and the animation change although
        // nobody has moved.
        EXPECT_EQ(Num(f, var::state), kPush);
        EXPECT_EQ(Num(f, var::x), 300);
        EXPECT_EQ(Num(f, var::vx), 0);
        EXPECT_EQ(Num(f, var::cx), 0);
        EXPECT_EQ(Num(f, var::image_index), 0);
        EXPECT_EQ(Num(pb, var::x), 307);
        Clear();
    }
    // A block whose top lies one pixel above the floor is stepped onto.
    {
        const Value f = Fighter(300, 200, kRun);
        Block(100, 200, 500, 16);
        // Its top row is the same as the fighter's lowest, so it is one pixel too high to walk
        // through. The climb comes first and the state stays Run. It happens on one pixel of
        // motion, less than the 1.41421 of an ordinary slope move.
        Block(307, 199, 1, 1, obj::obj_pushBlock);
        Set(f, var::onGround, 1);
        Set(f, var::onGroundPrev, 1);
        Set(f, var::vx, 1);
        As(f, [] { player_movement(); });
        EXPECT_EQ(Num(f, var::y), 199);
        EXPECT_EQ(Num(f, var::state), kRun);
    }
}

}  // namespace

}  // namespace test_fighter_move
