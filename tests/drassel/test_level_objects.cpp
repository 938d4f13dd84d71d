// Level objects in the running game: damaging, breakable and glass blocks,
// the debris of a break, vanishing and hiding blocks, moving blocks and the
// moving platform, springs and push blocks, triggers, decorations, the goal
// and grass. Instances are made in the current room; scripts and events run
// on them directly, and frames are stepped where timing matters.
#include <cmath>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "id_access.h"
#include "quiet_setup_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/movement/movement.h"

namespace test_level_objects {

namespace {

using kit::Value;
namespace var = kit::var;

// The value an instance variable such as hitBox or platformTarget holds when it names no instance.
constexpr double kNoone = -4;
// Event type and number for event_perform: a Step event, and its Begin Step variant. Performing it
// directly runs one step of one instance without running a whole frame.
constexpr int kEvStep = 3, kEvBeginStep = 1;

using namespace drassel::by_id;

// Reads a variable of any instance as a number. Instance ids also come out as numbers here, so
// tests compare them with id.real() or kNoone.
template <class V>
double Num(const Value& id, V v) {
    return game::var_of(id, v).real();
}
// Alarms are reached through self, so the read happens inside As and the result is carried out by
// reference.
double Alarm(const Value& id, int n) {
    Value out;
    As(id, [&] { out = game::self[var::alarm][n]; });
    return out.real();
}
void SetAlarm(const Value& id, int n, double v) {
    As(id, [&] { game::self[var::alarm][n] = v; });
}
// Runs a user event of the instance. Which one does the work depends on the object: for breakable
// blocks 0 prepares the hurt box and 1 handles a hit, while for buttons, chains and goals 0 fires
// them.
void User(const Value& id, int n) {
    As(id, [&] { bi::event_user(n); });
}

// w and h are scale factors that act as pixels for the plain blocks: one at (200, 100) with 32 by
// 16 has its centre at (216, 108). They are set after the object's create code has run, so
// anything built from the size has to be asked for later.
Value Block(double x, double y, double w, double h, int object = obj::obj_block) {
    const Value b = bi::instance_create(x, y, object);
    Set(b, var::image_xscale, w);
    Set(b, var::image_yscale, h);
    return b;
}

// A fighter with the 14 x 26 standing mask (x - 7 to x + 6, y - 26 to y - 1)
// and the variables the level objects read.
Value Fighter(double x, double y) {
    const Value f = bi::instance_create(x, y, obj::obj_hmnPlayer);
    As(f, [&] {
        using namespace game;
        // The mask decides every overlap in these tests. The positions further down, such as a
        // wall at x 129 beside a fighter at 122, are worked out from its edges.
        self[mask_index] = spr::sDrassel_Mask_;
        // The fighter carries its state numbers as variables, and it starts in the air. The spring
        // test relies on two of them: it must turn a fighter to 221 and leave one in 226 alone.
        self[var::Air] = 223;
        self[var::Climb] = 226;
        self[var::Jump1] = 221;
        self[var::state] = 223;
        for (const kit::OwnVar v :
             {var::vx, var::vy, var::cx, var::cy, var::vxNew, var::vyNew, var::onGround, var::kDownHold,
              var::kWalkHold, var::jumpCount, var::hitlag, var::altLand})
            self[v] = 0;
        // Half the mask's width and height: 14 / 2 and 26 / 2.
        self[var::mw] = 7;
        self[var::mh] = 13;
        // The fastest fall, in pixels per step. The platform test sinks at 5, just above this, to
        // shake a rider off.
        self[var::vyMax] = 4;
        self[var::platformTarget] = kNoone;
        self[var::wallTarget] = kNoone;
    });
    return f;
}

// Trigger wiring.
void Action(const Value& trigger, const Value& target, double action) {
    // Appends one row, target and action, to the trigger's list. The row number is taken once
    // before the writes, because the first write already makes the table higher and a second look
    // would start another row. Rows run in the order in which they were added.
    As(trigger, [&] {
        const Value row = bi::array_height_2d(game::self[var::triggeredObjects]);
        game::self[var::triggeredObjects](row, 0) = target;
        game::self[var::triggeredObjects](row, 1) = action;
    });
}
void Cause(const Value& hub, const Value& reporter, double type) {
    // Appends a row to a hub's list of causes, with its third column starting at 0. A hub can list
    // several causes, whereas a chain names a single one in causeObject.
    As(hub, [&] {
        const Value row = bi::array_height_2d(game::self[var::causeObjects]);
        game::self[var::causeObjects](row, 0) = reporter;
        game::self[var::causeObjects](row, 1) = type;
        game::self[var::causeObjects](row, 2) = 0;
    });
}

class LevelObjects : public drassel::QuietSetup {};

// ---- damaging blocks ----

TEST_F(LevelObjects, DamagingBlocksTakeTheNumbersOfTheirKind) {
    // Checked straight after creation, before any user event, so these are the values the create
    // code gives. The spikes differ in damage, power and size: they start at scale 16 by 16, the
    // others at 1 by 1.
    const struct Case {
        int object;
        double damage, base, power, stun, solid, w, h;
    } cases[] = {
        {obj::obj_blockHit, 10, 5, 15, 1, 1, 1, 1},
        {obj::obj_blockHitOmni, 10, 5, 15, 1, 1, 1, 1},
        {obj::obj_movingHit, 10, 5, 15, 1, 1, 1, 1},
        {obj::obj_spikes, 15, 5, 25, 1, 1, 16, 16},
    };
    for (const Case& c : cases) {
        const Value b = bi::instance_create(40, 40, c.object);
        EXPECT_EQ(Num(b, var::hitBox), kNoone) << c.object;
        EXPECT_EQ(Num(b, var::damage), c.damage) << c.object;
        EXPECT_EQ(Num(b, var::launchPowerBase), c.base) << c.object;
        EXPECT_EQ(Num(b, var::launchPower), c.power) << c.object;
        EXPECT_EQ(Num(b, var::stunPower), c.stun) << c.object;
        EXPECT_EQ(Num(b, var::isSolid), c.solid) << c.object;
        EXPECT_EQ(Num(b, var::image_xscale), c.w) << c.object;
        EXPECT_EQ(Num(b, var::image_yscale), c.h) << c.object;
        // obj_movingHit lies behind the other damaging blocks in play, -40 against -50, in line
        // with the play look of set_depth.
        EXPECT_EQ(Num(b, var::depth), c.object == obj::obj_movingHit ? -40 : -50) << c.object;
    }
    // Destroyed before preparation: nothing else goes; after it, its box goes too.
    const Value box = bi::instance_create(0, 0, obj::obj_hitBoxTerrain);
    const Value bare = bi::instance_create(0, 0, obj::obj_blockHit);
    const Value armed = bi::instance_create(0, 0, obj::obj_blockHit);
    // The box is attached by hand, so the test covers only the destroy code: a block takes along
    // the box that its hitBox names, and one whose hitBox is still kNoone must leave the number of
    // boxes unchanged.
    Set(armed, var::hitBox, box);
    const double boxes = bi::instance_number(obj::obj_hitBoxTerrain).real();
    As(bare, [] { bi::instance_destroy(); });
    EXPECT_EQ(bi::instance_number(obj::obj_hitBoxTerrain).real(), boxes);
    As(armed, [] { bi::instance_destroy(); });
    EXPECT_FALSE(Exists(box));
}

// ---- debris ----

TEST_F(LevelObjects, DebrisLayOutOneFragmentPer48SquarePixelsOnAGrid) {
    // The counts fit a grid of floor(sqrt(asked * w / h)) columns and floor(sqrt(asked * h / w))
    // rows, each at least 1. For 32 by 16 with 11 asked, sqrt(22) gives 4 and sqrt(5.5) gives 2,
    // so 8 are laid out. For 2 by 64 the columns come to 0 and are raised to 1.
    const struct Case {
        double w, h, asked, particles;
    } cases[] = {
        {16, 16, 5, 4},        // round(256 / 48) asked, 2 by 2 laid out
        {32, 16, 11, 8},       // round(512 / 48) asked, 4 by 2 laid out
        {48, 16, 16, 12},      // 6 columns by 2 rows
        {2, 64, 3, 9},         // a strip: 1 column, 9 rows
        {200, 200, 40000, 31684},  // cut to 31999 first: 178 by 178
    };
    for (const Case& c : cases) {
        // The largest case hands in 40000 directly to reach the limit; one fragment per 48 square
        // pixels would ask for only about 833 there. debris_count is therefore compared for the
        // narrow blocks only.
        if (c.w <= 32) { EXPECT_EQ(game::debris_count(c.w, c.h).real(), c.asked) << c.w << "x" << c.h; }
        const Value d = bi::instance_create(100, 50, obj::obj_phyParticleController);
        EXPECT_EQ(Alarm(d, 0), 900);
        EXPECT_EQ(Num(d, var::spd), 4);
        EXPECT_EQ(Get(d, var::sprite), Value(spr::spr_partGlass));
        // The inputs must be in place before user event 0, which lays out the fragments from them.
        // particles goes in as the number asked for and comes back as the number laid out.
        As(d, [&] {
            using namespace game;
            self[particles] = c.asked;
            self[width] = c.w;
            self[height] = c.h;
            self[dir] = 0;
            self[spd] = 4;
            bi::event_user(0);
        });
        // An ASSERT, because the loop below uses this number to index the rows of part.
        ASSERT_EQ(Num(d, var::particles), c.particles) << c.w << "x" << c.h;
        // Every fragment starts inside the block, alive, at half to one and a
        // half times the blow's speed.
        As(d, [&] {
            using namespace game;
            // For the largest case only every 997th fragment is looked at, which makes 32 samples
            // out of 31684.
            for (int k = 0; k < static_cast<int>(c.particles); k += c.particles > 100 ? 997 : 1) {
                const double px = self[part](k, 0).get().real(), py = self[part](k, 1).get().real();
                ASSERT_TRUE(px >= 100 && px <= 100 + c.w && py >= 50 && py <= 50 + c.h) << k;
                // Columns 2 and 3 are the sideways and downward speeds. With dir 0 the whole speed
                // is sideways, so column 3 is exactly 0 and column 2 lies between 4 * 0.5 = 2 and
                // 4 * 1.5 = 6.
                const double hs = self[part](k, 2).get().real();
                EXPECT_TRUE(hs >= 2 && hs <= 6) << hs;
                EXPECT_EQ(self[part](k, 3).get().real(), 0);
                // Column 7 is 1 while the fragment lives; column 5 is its picture, a whole number
                // from 0 to 7.
                EXPECT_EQ(self[part](k, 7).get().real(), 1);
                const double frame = self[part](k, 5).get().real();
                EXPECT_TRUE(frame >= 0 && frame <= 7 && frame == std::floor(frame));
            }
        });
        As(d, [] { bi::instance_destroy(); });
    }
}

TEST_F(LevelObjects, DebrisFallOutOfTheRoomAndTheControllerEndsOneDrawLater) {
    const Value d = bi::instance_create(300, 0, obj::obj_phyParticleController);
    As(d, [] {
        using namespace game;
        self[particles] = 4;
        self[width] = 16;
        self[height] = 16;
        self[sprite] = spr::spr_partRubble;
        self[dir] = 90;  // thrown straight up
        self[spd] = 4;
        bi::event_user(0);
        self[y] = self[room_height];
    });
    As(d, [] {
        // y grows downwards, so fragments thrown upwards have a negative vertical speed.
        for (int k = 0; k < 4; ++k) EXPECT_LT(game::self[var::part](k, 3).get().real(), 0);
    });
    // Fragments well below the room: they die in their first Draw.
    As(d, [] {
        for (int k = 0; k < 4; ++k) game::self[var::part](k, 1) = game::self[var::room_height] + 50;
    });
    drassel::Frames(1);
    // The first frame only marks the fragments dead, and the controller is still there to be read.
    // It finds no live one at the second Draw and ends then, so code that holds a controller must
    // expect one frame with nothing alive in it.
    ASSERT_TRUE(Exists(d));
    As(d, [] {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(game::self[var::part](k, 7).get().real(), 0);
    });
    drassel::Frames(1);
    EXPECT_FALSE(Exists(d));
}

// ---- breakable blocks ----

TEST_F(LevelObjects, BreakableBlocksStartWithTheirKindsHitPointsAndAHurtBox) {
    const Value rubble = Block(60, 60, 32, 16, obj::obj_blockDestroy);
    const Value glass = Block(60, 60, 32, 16, obj::obj_blockGlass);
    EXPECT_EQ(Num(rubble, var::breakOnImpact), 0);
    EXPECT_EQ(Num(rubble, var::hp), 10);
    EXPECT_EQ(Num(rubble, var::team), -1);
    EXPECT_EQ(Num(rubble, var::particleEffect), 0);
    EXPECT_EQ(Num(glass, var::breakOnImpact), 1);
    EXPECT_EQ(Num(glass, var::hp), 1);
    EXPECT_EQ(Num(glass, var::particleEffect), 1);
    // The hurt box comes with user event 0 and not with creation. It copies the block's scales at
    // that moment, 32 by 16 here, so the block must have its final size before the event runs.
    EXPECT_EQ(Num(rubble, var::hurtBox), kNoone);
    User(rubble, 0);
    const Value box = Get(rubble, var::hurtBox);
    ASSERT_TRUE(Exists(box));
    EXPECT_EQ(Num(box, var::holder), rubble.real());
    EXPECT_EQ(Num(box, var::image_xscale), 32);
    EXPECT_EQ(Num(box, var::image_yscale), 16);
    // A hit that leaves hit points changes nothing.
    Set(rubble, var::hp, 3);
    User(rubble, 1);
    EXPECT_TRUE(Exists(rubble));
    As(rubble, [] { bi::instance_destroy(); });
    EXPECT_FALSE(Exists(box));
}

// Breaks a block four ways and reads the direction and speed handed to the debris controller. The
// fragment counts, 8 for 32 by 16 and 4 for 16 by 16, are the grid numbers from the layout test.
TEST_F(LevelObjects, ABrokenBlockThrowsItsDebrisTheWayOfTheBlow) {
    const Value fighter = Fighter(400, 300);
    const struct Case {
        const char* what;
        double w, h;
        int object;
        enum { kBoxLeft, kBoxOmni, kFighter, kGone } attacker;
        double dir, spd;
        int sprite;
        double particles;
    } cases[] = {
        {"a left-facing hit box", 32, 16, obj::obj_blockDestroy, Case::kBoxLeft, 150, 10, spr::spr_partRubble, 8},
        {"an omni box below-left of the centre", 32, 16, obj::obj_blockDestroy, Case::kBoxOmni, 45, 10,
         spr::spr_partRubble, 8},
        {"a fighter crashing at (20, 0)", 16, 16, obj::obj_blockGlass, Case::kFighter, 0, 15, spr::spr_partGlass, 4},
        {"an attacker that is gone", 16, 16, obj::obj_blockDestroy, Case::kGone, 90, 4, spr::spr_partRubble, 4},
    };
    for (const Case& c : cases) {
        const Value block = Block(200, 100, c.w, c.h, c.object);
        Value attacker = fighter;
        if (c.attacker == Case::kBoxLeft || c.attacker == Case::kBoxOmni) {
            attacker = bi::instance_create(184, 124, obj::obj_hitBox);
            // The facing is set on the fighter, so a hit box needs its holder for the mirrored
            // direction. The omni box ignores angle and facing and goes by the positions.
            Set(attacker, var::holder, fighter);
            Set(attacker, var::launchAngle, 30);
            Set(attacker, var::launchPowerBase, 5);
            Set(attacker, var::launchPower, 15);
            Set(attacker, var::omniLaunch, c.attacker == Case::kBoxOmni ? 1 : 0);
            Set(fighter, var::facing, -1);
        } else if (c.attacker == Case::kFighter) {
            Set(fighter, var::vx, 20);
            Set(fighter, var::vy, 0);
        } else {
            attacker = bi::instance_create(0, 0, obj::obj_hitBox);
            // attacker keeps the id of an instance that is gone, as happens when a hit box ends
            // before the block deals with the hit.
            As(attacker, [] { bi::instance_destroy(); });
        }
        if (c.attacker == Case::kBoxOmni) {
            // From (200, 124) to the centre (216, 108): up and to the right.
            Set(attacker, var::x, 200);
            Set(attacker, var::y, 124);
        }
        // Both values have to be there before user event 1: hp decides whether the block breaks,
        // and attacker where the debris goes.
        Set(block, var::hp, 0);
        Set(block, var::attacker, attacker);
        User(block, 1);
        EXPECT_FALSE(Exists(block)) << c.what;
        const Value d = bi::instance_nearest(200, 100, obj::obj_phyParticleController);
        ASSERT_NE(d, Value(kNoone)) << c.what;
        EXPECT_EQ(Num(d, var::x), 200) << c.what;
        EXPECT_NEAR(Num(d, var::dir), c.dir, 1e-3) << c.what;
        EXPECT_NEAR(Num(d, var::spd), c.spd, 1e-9) << c.what;
        EXPECT_EQ(Get(d, var::sprite), Value(c.sprite)) << c.what;
        EXPECT_EQ(Num(d, var::particles), c.particles) << c.what;
        As(d, [] { bi::instance_destroy(); });
        // Removes only hit boxes. The fighter is the attacker in one case but is shared by all of
        // them, so it has to stay.
        As(attacker, [] {
            if (game::self[var::object_index] == Value(obj::obj_hitBox)) bi::instance_destroy();
        });
    }
}

// platform_check_player() runs on a fighter whose feet touch the block's top at y 200. The limit
// is inclusive, 4.25 breaks and 4.2 does not, and it applies only to blocks with breakOnImpact, so
// rubble holds even at 9.
TEST_F(LevelObjects, ALandingBreaksAnImpactBlockFromASpeedOf425) {
    const struct Case {
        int object;
        double vy;
        bool breaks;
    } cases[] = {
        {obj::obj_blockGlass, 4.25, true},
        {obj::obj_blockGlass, 4.2, false},
        {obj::obj_blockDestroy, 9, false},  // not an impact block
    };
    for (const Case& c : cases) {
        const Value f = Fighter(300, 200);
        const Value b = Block(280, 200, 40, 8, c.object);
        Set(f, var::vy, c.vy);
        As(f, [] { game::platform_check_player(); });
        EXPECT_EQ(Exists(b), !c.breaks) << c.vy;
        if (c.breaks) {
            const Value d = bi::instance_nearest(280, 200, obj::obj_phyParticleController);
            ASSERT_NE(d, Value(kNoone));
            EXPECT_NEAR(Num(d, var::dir), 270, 1e-3) << "thrown the way the fighter fell";
            EXPECT_NEAR(Num(d, var::spd), 4.25, 1e-9);
            As(d, [] { bi::instance_destroy(); });
        }
        As(f, [] { bi::instance_destroy(); });
        As(b, [] { bi::instance_destroy(); });
    }
}

// 4 by 4 is 16 square pixels, and 16 / 48 rounds to 0 fragments, so no controller may be left
// behind. The break must still reach the chain that names the block as its cause, which shows that
// the report does not depend on the burst.
TEST_F(LevelObjects, ABlockTooSmallForAFragmentBreaksWithoutABurstAndReportsTheBreak) {
    const Value block = Block(200, 100, 4, 4, obj::obj_blockDestroy);
    const Value chain = bi::instance_create(0, 0, obj::obj_triggerChain);
    Set(chain, var::causeObject, block);
    Set(block, var::hp, -2);
    Set(block, var::attacker, kNoone);
    User(block, 1);
    EXPECT_FALSE(Exists(block));
    EXPECT_EQ(bi::instance_number(obj::obj_phyParticleController).real(), 0);
    EXPECT_EQ(Num(chain, var::triggered), 1);
    // A controller asked for nothing builds no rows and ends at its first Draw.
    const Value d = bi::instance_create(10, 10, obj::obj_phyParticleController);
    // User event 0 runs with no number asked for. The controller is not removed by the event
    // itself, which is why a frame has to pass before it is gone.
    As(d, [] { bi::event_user(0); });
    EXPECT_EQ(Num(d, var::particles), 0);
    drassel::Frames(1);
    EXPECT_FALSE(Exists(d));
}

// ---- vanishing and hiding blocks ----

struct VanishTrace {
    int firstVanished = -1, returned = -1;
    int togglesPresent = 0, togglesGone = 0;
    bool shownWhenItWent = true, shownWhenBack = false, solidWhileGone = false;
};

// blink has two meanings: on a present block it hides the block for a moment, on a vanished one it
// shows it for a moment. Comparing blink alone would therefore give the wrong answer in one of the
// two states.
bool Shown(const Value& b) {
    return kit::truthy(Get(b, var::vanished)) ? kit::truthy(Get(b, var::blink)) : !kit::truthy(Get(b, var::blink));
}

// Steps a block frame by frame through one cycle. The alarm of 60 ends at frame 60, and the 90
// steps away bring the block back at frame 150; the loop runs to 155 so that a late return would
// still be recorded.
TEST_F(LevelObjects, AVanishingBlockWarnsVanishesAndReturnsOnTime) {
    const Value b = Block(200, 100, 32, 16, obj::obj_blockVanish);
    EXPECT_EQ(Num(b, var::touch), 10);
    EXPECT_EQ(Num(b, var::time), 60);
    EXPECT_EQ(Num(b, var::respawn), 180);
    const Value chain = bi::instance_create(0, 0, obj::obj_triggerChain);
    Set(chain, var::causeObject, b);
    Set(b, var::respawn, 90);  // shorter away, the same warning
    SetAlarm(b, 0, 60);        // a touch with the default time
    VanishTrace t;
    double blink = 0;
    for (int frame = 1; frame <= 155; ++frame) {
        drassel::Frames(1);
        const double nb = Num(b, var::blink);
        const bool gone = kit::truthy(Get(b, var::vanished));
        // The frames of vanishing and returning take their own branches, so a change of blink in
        // those frames is not counted as a toggle. blink is still updated afterwards, which stops
        // the next frame from counting it.
        if (gone && t.firstVanished < 0) {
            t.firstVanished = frame;
            t.shownWhenItWent = Shown(b);
            t.solidWhileGone = Get(b, var::mask_index) != Value(spr::spr_blank);
        } else if (!gone && t.firstVanished > 0 && t.returned < 0) {
            t.returned = frame;
            t.shownWhenBack = Shown(b);
        } else if (nb != blink) {
            (gone ? t.togglesGone : t.togglesPresent) += 1;
        }
        blink = nb;
    }
    EXPECT_EQ(t.firstVanished, 60);
    EXPECT_EQ(t.togglesPresent, 5) << "at 25, 20, 15, 10 and 5 steps left";
    EXPECT_FALSE(t.shownWhenItWent);
    EXPECT_FALSE(t.solidWhileGone);
    EXPECT_EQ(Num(chain, var::triggered), 1) << "the vanish is reported";
    // From 57 down to 3 in steps of 3 makes (57 - 3) / 3 + 1 = 19 changes.
    EXPECT_EQ(t.togglesGone, 19) << "every 3 steps from 57 to 3 left";
    EXPECT_EQ(t.returned, 150);
    EXPECT_TRUE(t.shownWhenBack);
    EXPECT_EQ(Get(b, var::mask_index), Get(b, var::sprite_index));
}

TEST_F(LevelObjects, VanishingReturnsWaitForCharactersAndOneShotsStayAway) {
    const Value fighter = Fighter(216, 100);  // stands on top of the block
    const Value b = Block(200, 100, 32, 16, obj::obj_blockVanish);
    Set(fighter, var::platformTarget, b);
    Set(fighter, var::onGround, 1);
    // Event type 2 is an alarm, here number 0. The same alarm serves both directions: on a present
    // block it makes it vanish and sets itself to respawn, 180 by default, and on a vanished one
    // it tries the return.
    As(b, [] { bi::event_perform(2, 0); });
    EXPECT_EQ(Num(b, var::vanished), 1);
    EXPECT_EQ(Num(fighter, var::platformTarget), kNoone) << "the rider loses it at once";
    EXPECT_EQ(Alarm(b, 0), 180);
    As(fighter, [] { bi::instance_destroy(); });
    // Somebody inside: the return is tried again every step.
    const Value body = bi::instance_create(216, 116, obj::obj_parentCharacter);
    Set(body, var::mask_index, spr::sDrassel_Mask_);
    SetAlarm(b, 0, 1);
    drassel::Frames(1);
    EXPECT_EQ(Num(b, var::vanished), 1);
    // A blocked return sets the alarm to 1 again, so the block comes back on the first step after
    // the body has moved off.
    EXPECT_EQ(Alarm(b, 0), 1);
    Set(body, var::y, 300);
    drassel::Frames(1);
    EXPECT_EQ(Num(b, var::vanished), 0);

    // A one-shot block never comes back by itself; a trigger's REAPPEAR brings it.
    Set(b, var::justOnce, 1);
    As(b, [] { bi::event_perform(2, 0); });
    SetAlarm(b, 0, 1);
    drassel::Frames(3);
    EXPECT_EQ(Num(b, var::vanished), 1);
    EXPECT_FALSE(Shown(b)) << "a block that stays away is not drawn";
    const Value button = bi::instance_create(0, 0, obj::obj_triggerChain);
    // Action 1 sent to a vanishing block brings it back, and it overrides justOnce.
    Action(button, b, 1);
    As(button, [] { game::trigger_effect(); });
    EXPECT_EQ(Num(b, var::vanished), 0);

    // With no respawn time the block comes back at once, solid again.
    const Value quick = Block(300, 100, 16, 16, obj::obj_blockVanish);
    // With respawn at 0 the same event that makes the block vanish also returns it, so no frame is
    // needed between the call and the checks.
    Set(quick, var::respawn, 0);
    As(quick, [] { bi::event_perform(2, 0); });
    EXPECT_EQ(Num(quick, var::vanished), 0);
    EXPECT_EQ(Get(quick, var::mask_index), Get(quick, var::sprite_index));
    EXPECT_TRUE(Shown(quick));
    // The body stands elsewhere at y 300. place_meeting tests it as if it stood at (308, 105),
    // inside the returned block, which proves that the mask collides again.
    As(body, [] { EXPECT_TRUE(kit::truthy(bi::place_meeting(308, 105, obj::obj_blockVanish))); });
}

// A vanishing block lets go the fighters standing on it or clinging to it,
// and looks at no fighter that names neither it nor a value that is no whole
// id; a deactivated one keeps its hold, as a walk over every fighter passes
// it by.
TEST_F(LevelObjects, AVanishingBlockLetsGoOnlyTheFightersThatNameIt) {
    const Value b = Block(200, 100, 32, 16, obj::obj_blockVanish);
    const double id = b.real(), elsewhere = Block(400, 100, 32, 16).real();
    struct Case {
        const char* name;
        double platform, wall;
        bool deactivated;
        double platformAfter, wallAfter;
    };
    // An offset of 4e-11 still counts as the block's id, as the engine compares numbers with a
    // small tolerance; 1e-7 does not count and must be kept as it is.
    const Case cases[] = {
        {"standing on it", id, kNoone, false, kNoone, kNoone},
        {"clinging to it", kNoone, id, false, kNoone, kNoone},
        {"both", id, id, false, kNoone, kNoone},
        {"within the tolerance", id + 4e-11, kNoone, false, kNoone, kNoone},
        {"just past the tolerance", id + 1e-7, kNoone, false, id + 1e-7, kNoone},
        {"on another block", elsewhere, elsewhere, false, elsewhere, elsewhere},
        {"deactivated", id, id, true, id, id},
    };
    constexpr uint64_t kLookedAt = 5;  // the first five: the four that name it, and a value of no whole id
    std::vector<Value> fighters;
    for (const Case& c : cases) {
        const Value f = Fighter(600, 300);
        Set(f, var::platformTarget, c.platform);
        Set(f, var::wallTarget, c.wall);
        if (c.deactivated) bi::instance_deactivate_object(f);
        fighters.push_back(f);
    }
    // Twenty more fighters that hold on to nothing. If the block walked over every fighter, they
    // would push the count below far past 5.
    for (int i = 0; i < 20; ++i) Fighter(600 + 20 * i, 400);  // naming nothing
    const uint64_t before = kit::holders_handed();
    As(b, [] { bi::event_perform(2, 0); });
    EXPECT_EQ(Num(b, var::vanished), 1);
    EXPECT_EQ(kit::holders_handed() - before, kLookedAt);
    // Brings the deactivated fighter back so that its variables can be read and compared. This has
    // to come after the vanish, otherwise the block would have let it go as well.
    bi::instance_activate_object(obj::obj_parentPlayer);
    for (size_t k = 0; k < fighters.size(); ++k) {
        EXPECT_EQ(Num(fighters[k], var::platformTarget), cases[k].platformAfter) << cases[k].name;
        EXPECT_EQ(Num(fighters[k], var::wallTarget), cases[k].wallAfter) << cases[k].name;
    }
}

// Opacity moves by 0.1 a step, down while a human is inside and up otherwise. From 1, four steps
// give 0.6; ten more would go below zero but stop at 0. The comparisons allow 1e-6 because
// repeated tenths do not add up exactly.
TEST_F(LevelObjects, AHidingBlockFadesWhileAHumanIsInside) {
    const Value b = Block(200, 100, 64, 64, obj::obj_blockHide);
    EXPECT_EQ(Num(b, var::depth), -80);
    const Value fighter = Fighter(600, 100);
    const auto step = [&](int n) {
        for (int i = 0; i < n; ++i) As(b, [] { bi::event_perform(kEvStep, kEvBeginStep); });
    };
    step(1);
    EXPECT_EQ(Num(b, var::image_alpha), 1);
    Set(fighter, var::x, 230);
    Set(fighter, var::y, 140);
    step(4);
    EXPECT_NEAR(Num(b, var::image_alpha), 0.6, 1e-6);
    step(10);
    EXPECT_NEAR(Num(b, var::image_alpha), 0, 1e-6);
    Set(fighter, var::x, 600);
    step(10);
    EXPECT_NEAR(Num(b, var::image_alpha), 1, 1e-6);
    // Revealed by a trigger, it stays so after the fighter has left.
    const Value chain = bi::instance_create(0, 0, obj::obj_triggerChain);
    // Action 0 sent to a hiding block reveals it for good, unlike a visit, which ends when the
    // human leaves.
    Action(chain, b, 0);
    As(chain, [] { game::trigger_effect(); });
    step(10);
    EXPECT_NEAR(Num(b, var::image_alpha), 0, 1e-6);
    // Debug mode: half opacity, no reaction.
    kit::global[var::debug] = 1;
    step(1);
    EXPECT_EQ(Num(b, var::image_alpha), 0.5);
}

// ---- moving blocks and the moving platform ----

struct Route {
    // A mover with its waypoints, kept together so that a test can destroy them all before the
    // next route.
    Value mover;
    std::vector<Value> points;
};
// Builds a mover at (50, 50) and its waypoints. They belong together through num, which counts up
// with every call, so a mover cannot pick up the points of another route. pos gives the order
// along the route.
Route MakeRoute(int object, const std::vector<std::pair<double, double>>& at, double mode, double spd,
                double w = 32) {
    static double path = 0;
    path += 1;
    Route r;
    r.mover = Block(50, 50, w, 8, object);
    Set(r.mover, var::num, path);
    if (object == obj::obj_movingPlatform) Set(r.mover, var::mask_index, spr::spr_pixel);  // its play mask
    Set(r.mover, var::mode, mode);
    Set(r.mover, var::spd, spd);
    for (size_t i = 0; i < at.size(); ++i) {
        const Value p = bi::instance_create(at[i].first, at[i].second, obj::obj_movingPoint);
        Set(p, var::pos, static_cast<double>(i));
        Set(p, var::num, path);
        r.points.push_back(p);
    }
    return r;
}
void BeginStep(const Value& id) {
    As(id, [] { bi::event_perform(kEvStep, kEvBeginStep); });
}

// The speed of 40 is more than the longest gap of 30, and a step ends at the next waypoint at the
// latest, so every recorded x is a waypoint. LOOP travels from 130 back to 100 as one more leg,
// BOUNCE goes back through 110.
TEST_F(LevelObjects, MovingObjectsFollowTheirRouteInEachMode) {
    const struct Case {
        const char* what;
        int object;
        double mode;
        std::vector<double> xs;  // x after each begin step
    } cases[] = {
        // The first waypoint reached reports twice and stands a step.
        {"LOOP", obj::obj_movingBlock, 0, {110, 110, 130, 100, 110, 130, 100}},
        {"BOUNCE", obj::obj_movingPlatform, 1, {110, 110, 130, 110, 100, 110, 130}},
        {"REPEAT: from the last straight onto the first", obj::obj_movingPlatform, 2,
         {110, 110, 100, 110, 100, 110, 100}},
    };
    for (const Case& c : cases) {
        const Route r = MakeRoute(c.object, {{100, 60}, {110, 60}, {130, 60}}, c.mode, 40);
        std::vector<double> xs;
        for (size_t i = 0; i < c.xs.size(); ++i) {
            BeginStep(r.mover);
            xs.push_back(Num(r.mover, var::x));
        }
        EXPECT_EQ(xs, c.xs) << c.what;
        As(r.mover, [] { bi::instance_destroy(); });
        for (const Value& p : r.points) As(p, [] { bi::instance_destroy(); });
    }
    // Fewer than two waypoints: it stays still.
    for (const int n : {0, 1}) {
        std::vector<std::pair<double, double>> at;
        if (n == 1) at.push_back({50, 50});
        const Route r = MakeRoute(n == 0 ? obj::obj_movingBlock : obj::obj_movingPlatform, at, 0, 4);
        for (int i = 0; i < 5; ++i) BeginStep(r.mover);
        EXPECT_EQ(Num(r.mover, var::x), 50) << n;
        EXPECT_EQ(Num(r.mover, var::y), 50) << n;
        EXPECT_EQ(Num(r.mover, var::point), kNoone) << n;
        As(r.mover, [] { bi::instance_destroy(); });
        for (const Value& p : r.points) As(p, [] { bi::instance_destroy(); });
    }
}

// Takes one platform sideways, one down and one up, each moved by single Begin Steps, so the
// fighter's own movement code plays no part in the positions.
TEST_F(LevelObjects, APlatformCarriesItsRidersAndLetsGoWhenItMust) {
    // Moving right at 2: the rider moves with it, and stays a rider against a wall.
    Route r = MakeRoute(obj::obj_movingPlatform, {{100, 200}, {140, 200}}, 0, 2, 48);
    BeginStep(r.mover);  // set up on waypoint 0, first 2 pixels
    const Value f = Fighter(120, 200);
    Set(f, var::onGround, 1);
    Set(f, var::platformTarget, r.mover);
    BeginStep(r.mover);
    EXPECT_EQ(Num(f, var::x), 122);
    EXPECT_EQ(Num(r.mover, var::x), 104);
    // At x 122 the fighter's mask ends at column 128, so a wall from 129 touches it without
    // overlap. The platform goes on to 106, and the blocked rider keeps both its place and its
    // platformTarget.
    Block(129, 150, 8, 40);  // a wall just right of the fighter
    BeginStep(r.mover);
    EXPECT_EQ(Num(f, var::x), 122);
    EXPECT_EQ(Num(r.mover, var::x), 106);
    EXPECT_EQ(Num(f, var::platformTarget), r.mover.real());

    // Sinking faster than the rider can fall: released at once.
    const Route down = MakeRoute(obj::obj_movingPlatform, {{300, 100}, {300, 180}}, 0, 5, 48);
    BeginStep(down.mover);
    const Value g = Fighter(320, Num(down.mover, var::y));
    Set(g, var::onGround, 1);
    Set(g, var::platformTarget, down.mover);
    const double gy = Num(g, var::y);
    BeginStep(down.mover);
    EXPECT_EQ(Num(g, var::platformTarget), kNoone);
    EXPECT_EQ(Num(g, var::onGround), 0);
    EXPECT_EQ(Num(g, var::y), gy);

    // Rising into a fighter's feet picks it up; holding down (without walk) drops through.
    for (const double down_ : {0.0, 1.0}) {
        const Route up = MakeRoute(obj::obj_movingPlatform, {{500, 200}, {500, 100}}, 0, 1, 48);
        BeginStep(up.mover);  // on waypoint 0, risen to 199
        const Value h = Fighter(520, 199);  // feet on row 198
        Set(h, var::kDownHold, down_);
        BeginStep(up.mover);
        if (down_ == 0) {
            EXPECT_EQ(Num(h, var::platformTarget), up.mover.real());
            EXPECT_EQ(Num(h, var::y), 198);
        } else {
            EXPECT_EQ(Num(h, var::platformTarget), kNoone);
        }
        As(h, [] { bi::instance_destroy(); });
        As(up.mover, [] { bi::instance_destroy(); });
        for (const Value& p : up.points) As(p, [] { bi::instance_destroy(); });
    }
}

// ---- springs and push blocks ----

TEST_F(LevelObjects, ASpringLaunchesAHumanThatArrivesAndStaysExtendedSixSteps) {
    const Value spring = Block(200, 200, 16, 16, obj::obj_spring);
    // The spring is drawn at its real size, so the scale of 16 that Block() has just set must go
    // back to 1.
    Set(spring, var::image_xscale, 1);
    Set(spring, var::image_yscale, 1);
    EXPECT_EQ(Num(spring, var::bounce), 7);
    const Value chain = bi::instance_create(0, 0, obj::obj_triggerChain);
    Set(chain, var::causeObject, spring);
    // The spring's mask starts 2 rows below its top: fighters stand on row 202.
    const Value f = Fighter(208, 202);
    const Value climber = Fighter(210, 202);
    Set(climber, var::state, 226);
    BeginStep(spring);
    EXPECT_EQ(Num(f, var::state), 221);
    // The launch speed is the spring's bounce turned upwards. Both fighters stand on the spring in
    // the same step, and the state alone decides which one is launched.
    EXPECT_EQ(Num(f, var::vy), -7);
    EXPECT_EQ(Num(f, var::jumpCount), 1);
    EXPECT_EQ(Num(climber, var::state), 226) << "a climbing fighter is not launched";
    EXPECT_EQ(Get(spring, var::sprite_index), Value(spr::spr_spring2));
    EXPECT_EQ(Num(chain, var::triggered), 1);
    // Still on top: not launched again; back at rest on the sixth step.
    Set(f, var::vy, 0);
    for (int i = 0; i < 5; ++i) BeginStep(spring);
    EXPECT_EQ(Num(f, var::vy), 0);
    EXPECT_EQ(Get(spring, var::sprite_index), Value(spr::spr_spring2));
    BeginStep(spring);
    EXPECT_EQ(Get(spring, var::sprite_index), Value(spr::spr_spring));
}

// The crate rests at 268 on a floor at 300, so it is 32 pixels high. Falling 68 pixels at 0.5 a
// step takes about 16 steps and a speed of about 8, well inside both the limit of 60 frames and
// vyMax.
TEST_F(LevelObjects, APushBlockFallsAndLandsWithAShakeOnce) {
    Block(0, 300, 640, 40);
    const Value crate = bi::instance_create(100, 200, obj::obj_pushBlock);
    EXPECT_EQ(Num(crate, var::vyMax), 15);
    EXPECT_EQ(Num(crate, var::gravNorm), 0.5);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return Num(crate, var::onGround) == 1; }));
    EXPECT_EQ(Num(crate, var::y), 268);
    EXPECT_EQ(kit::global[var::screenShake].get().real(), 3);
    // Clearing the shake lets the next check tell a new landing from the first one; a crate at
    // rest must not land again on every step.
    kit::global[var::screenShake] = 0;
    drassel::Frames(5);
    EXPECT_EQ(Num(crate, var::y), 268);
    EXPECT_EQ(kit::global[var::screenShake].get().real(), 0);
    // Editing: it does not fall.
    kit::global[var::inEditor] = true;
    Set(crate, var::y, 100);
    drassel::Frames(5);
    EXPECT_EQ(Num(crate, var::y), 100);
}

// ---- triggers ----

TEST_F(LevelObjects, AButtonFiresItsActionsAndPopsUpAfter30Steps) {
    const Value door = bi::instance_create(300, 100, obj::obj_door);
    Set(door, var::unlocked, 0);
    const Value button = bi::instance_create(100, 100, obj::obj_triggerButton);
    Action(button, door, 1);
    // Editing: a press does nothing.
    kit::global[var::inEditor] = true;
    User(button, 0);
    EXPECT_EQ(Num(button, var::image_index), 0);
    EXPECT_EQ(Num(door, var::unlocked), 0);
    kit::global[var::inEditor] = false;
    User(button, 0);
    EXPECT_EQ(Num(door, var::unlocked), 1);
    EXPECT_EQ(Num(button, var::image_index), 1);
    EXPECT_EQ(Num(button, var::pressedTimer), 30);
    for (int i = 0; i < 29; ++i) BeginStep(button);
    EXPECT_EQ(Num(button, var::image_index), 1);
    BeginStep(button);
    EXPECT_EQ(Num(button, var::image_index), 0);
    // One-shot: later presses do nothing.
    Set(button, var::justOnce, 1);
    Set(door, var::unlocked, 0);
    User(button, 0);
    EXPECT_EQ(Num(door, var::unlocked), 0);
    EXPECT_EQ(Num(button, var::image_index), 0);
}

// The zone reacts to the change from outside to inside. In, in, out, in, out has two such changes,
// so it fires twice; staying inside does not fire again.
TEST_F(LevelObjects, AZoneFiresOnEachEntryOfAHuman) {
    const Value door = bi::instance_create(300, 100, obj::obj_door);
    const Value zone = Block(100, 100, 32, 32, obj::obj_triggerZone);
    Action(zone, door, 0);
    const Value f = Fighter(400, 300);
    const auto enter = [&](bool in) {
        Set(f, var::x, in ? 116 : 400);
        Set(f, var::y, in ? 120 : 300);
        BeginStep(zone);
    };
    int fired = 0;
    for (const bool in : {true, true, false, true, false}) {
        // The door is unlocked again before each move, and the zone's action locks it, so a locked
        // door afterwards means that the zone fired in exactly this step.
        Set(door, var::unlocked, 1);
        enter(in);
        if (Num(door, var::unlocked) == 0) ++fired;
    }
    EXPECT_EQ(fired, 2);
    // Unlike the button, the zone has fired before justOnce is set and still gets one more shot:
    // the first entry of the next three moves counts, the third does not.
    Set(zone, var::justOnce, 1);
    fired = 0;
    for (const bool in : {true, false, true}) {
        Set(door, var::unlocked, 1);
        enter(in);
        if (Num(door, var::unlocked) == 0) ++fired;
    }
    EXPECT_EQ(fired, 1) << "a one-shot zone fires at its first entry only";
}

// c1 fires c2, which fires c1 again while c1 is still at work. That inner call is refused with a
// log line, which keeps the loop from recursing without end.
TEST_F(LevelObjects, ATriggerThatWouldFireItselfAgainStopsWithALogLine) {
    const Value c1 = bi::instance_create(0, 0, obj::obj_triggerChain);
    const Value c2 = bi::instance_create(0, 0, obj::obj_triggerChain);
    const Value door = bi::instance_create(300, 100, obj::obj_door);
    Set(door, var::unlocked, 0);
    Set(c1, var::causeObject, c2);
    Set(c2, var::causeObject, c1);
    Action(c1, c2, 0);
    Action(c2, c1, 0);
    // Added after the action that leads back to c1, so the door opening shows that c2 carries on
    // with its remaining rows once the loop has been refused.
    Action(c2, door, 1);
    drassel::ClearLog();
    User(c1, 0);
    EXPECT_EQ(Num(door, var::unlocked), 1);
    EXPECT_NE(drassel::Log().find("is still firing"), std::string::npos) << drassel::Log();
    EXPECT_TRUE(drassel::Running());
    // A hub among the loop fires once however often it is reported.
    const Value hub = bi::instance_create(0, 0, obj::obj_triggerHub);
    // The hub is tied to c1 in both directions: it listens to c1, is fired by c1's action list,
    // and fires c1 itself. Its triggered value must still end at 1.
    Cause(hub, c1, 0);
    Action(hub, c1, 0);
    Action(c1, hub, 0);
    Set(door, var::unlocked, 0);
    User(c1, 0);
    EXPECT_EQ(Num(hub, var::triggered), 1);
    EXPECT_TRUE(drassel::Running());
}

// ---- decorations, hints and the goal ----

TEST_F(LevelObjects, DecorationsTakeTheirSizeAndLayer) {
    const struct Case {
        int object;
        double layer, w, h;
        int sprite;
    } cases[] = {
        {obj::obj_decoConcrete, 0, 1, 1, spr::spr_decoConcrete}, {obj::obj_decoBrick, 1, 1, 1, spr::spr_decoBrick},
        {obj::obj_decoBrickL, 1, 16, 1, spr::spr_decoBrickL},     {obj::obj_decoBrickR, 1, 16, 1, spr::spr_decoBrickR},
        {obj::obj_decoDoor, 1, 32, 36, spr::spr_decoDoor},
    };
    for (const Case& c : cases) {
        const Value e = bi::instance_create(0, 0, c.object);
        EXPECT_EQ(Num(e, var::layer), c.layer) << c.object;
        EXPECT_EQ(Get(e, var::sprite), Value(c.sprite)) << c.object;
        // The depth is worked out while layer is still 0, which gives 30; the object's own layer
        // of 1 is set afterwards and does not change it. set_depth would give 20 for layer 1, so
        // the final depth needs a later call.
        EXPECT_EQ(Num(e, var::depth), 30) << "the root saw layer 0";
        EXPECT_EQ(Num(e, var::image_xscale), c.w) << c.object;
        EXPECT_EQ(Num(e, var::image_yscale), c.h) << c.object;
    }
    const Value goal = bi::instance_create(0, 0, obj::obj_goal);
    // The goal's animation stands still until it is reached; the next test checks that it starts
    // then.
    EXPECT_EQ(Num(goal, var::depth), 1);
    EXPECT_EQ(Num(goal, var::image_speed), 0);
}

// Fills the cartridge's level list from index 0. Only as many entries as there are names are
// written, so a test that depends on the later slots has to name them too, if only with empty
// strings.
void SetLevels(const std::vector<std::string>& names) {
    kit::global[var::activeCartPath] = "carts/mine/";
    for (size_t i = 0; i < names.size(); ++i)
        kit::global[var::activeCartLevels][static_cast<double>(i)] = names[i].c_str();
}

// Two rounds over two goals make four events, yet the level number goes up once, from 0 to 1.
// Without that rule two players arriving together would skip levels. Both goals start their
// animation.
TEST_F(LevelObjects, TheGoalLeadsToTheNextLevelOfTheCartridge) {
    SetLevels({"one.lvl", "two.lvl", "", "", "", ""});
    kit::global[var::currentLevel] = 0;
    kit::global[var::activeCartLevelPath] = "carts/mine/levels\\one.lvl";
    const Value g1 = bi::instance_create(100, 100, obj::obj_goal);
    const Value g2 = bi::instance_create(300, 100, obj::obj_goal);
    // Two humans touching in one step raise it twice in every goal.
    for (int human = 0; human < 2; ++human)
        for ([[maybe_unused]] CInstance* g : kit::with(obj::obj_goal)) bi::event_user(0);
    EXPECT_EQ(kit::global[var::currentLevel].get().real(), 1) << "one touch, one level";
    EXPECT_EQ(kit::global[var::activeCartLevelPath].get().text(), "carts/mine/levels\\two.lvl");
    EXPECT_EQ(Num(g1, var::image_speed), 1);
    EXPECT_EQ(Num(g2, var::image_speed), 1);
}

// A name passes only as a plain file name: no slash of either kind, no drive colon, and not "." or
// "..". Spaces are fine. The log is cleared for every case so that a refusal line can only come
// from the name being tested.
TEST_F(LevelObjects, LevelNamesFromACartridgeAreBareFileNames) {
    const struct Case {
        const char* name;
        bool allowed;
    } cases[] = {
        {"two.lvl", true},        {"..\\..\\config.ini", false}, {"../x.lvl", false}, {"/etc/passwd", false},
        {"sub/two.lvl", false},   {"C:two.lvl", false},          {"..", false},       {".", false},
        {"level 2.lvl", true},
    };
    for (const Case& c : cases) {
        drassel::ClearLog();
        EXPECT_EQ(game::level_name_allowed(c.name), c.allowed) << c.name;
        EXPECT_EQ(drassel::Log().find("refused") != std::string::npos, !c.allowed) << c.name;
    }
    // A level entry can hold a number instead of text, and this counts as not allowed.
    EXPECT_FALSE(game::level_name_allowed(Value(3)));
}

// The goal moves on to entry 1, whose name is refused. The level path keeps its old value, so
// nothing is loaded from the refused name, and the game goes to the menu just as it does after the
// last level.
TEST_F(LevelObjects, ARefusedNextLevelEndsTheCartridgeAtTheAdventureMenu) {
    SetLevels({"one.lvl", "..\\..\\config.ini"});
    kit::global[var::currentLevel] = 0;
    kit::global[var::activeCartLevelPath] = "carts/mine/levels\\one.lvl";
    const Value g = bi::instance_create(100, 100, obj::obj_goal);
    User(g, 0);
    EXPECT_EQ(kit::global[var::activeCartLevelPath].get().text(), "carts/mine/levels\\one.lvl");
    EXPECT_TRUE(drassel::FramesUntil(3, [] { return drassel::RoomIndex() == rm::rm_advMenu; }));
}

// Index 5 is the last of six levels. The counter still goes up to 6, one past the list, so code
// that runs afterwards must not use it as an index without a check.
TEST_F(LevelObjects, TheLastGoalLeadsToTheAdventureMenu) {
    SetLevels({"a", "b", "c", "d", "e", "f"});
    kit::global[var::currentLevel] = 5;
    const Value g = bi::instance_create(100, 100, obj::obj_goal);
    User(g, 0);
    EXPECT_EQ(kit::global[var::currentLevel].get().real(), 6);
    EXPECT_TRUE(drassel::FramesUntil(3, [] { return drassel::RoomIndex() == rm::rm_advMenu; }));
}

// ---- grass ----

TEST_F(LevelObjects, GrassParticlesRiseFallAndFadeIn20Steps) {
    const Value p = bi::instance_create(200, 200, obj::oParticleFgGrass);
    const double vs = Num(p, var::vspeed);
    EXPECT_TRUE(vs <= -2 && vs >= -4) << vs;
    // The random start speeds are replaced so that the path is known. The heights fit a speed that
    // grows by 0.5 before each move: -1.5, -1, -0.5, 0, so the particle has risen 3 pixels after
    // the third step, to 197, and stands still in the fourth.
    Set(p, var::vspeed, -2);
    Set(p, var::hspeed, 0);
    std::vector<double> ys;
    for (int i = 0; i < 19; ++i) {
        drassel::Frames(1);
        // The ASSERT stops the test at the first step where the particle is gone; without it the
        // next line would read a variable of an instance that no longer exists.
        ASSERT_TRUE(Exists(p)) << "step " << i + 1;
        ys.push_back(Num(p, var::y));
    }
    // Highest after 4 steps (the 4th step does not move it), then falling.
    EXPECT_EQ(ys[3], 197);
    EXPECT_EQ(ys[2], 197);
    EXPECT_GT(ys[4], ys[3]);
    drassel::Frames(1);
    EXPECT_FALSE(Exists(p)) << "gone after 20 steps";
}

// Calls the two grass scripts directly: grass_end_step() lets the tuft lean in the wind, by 0.5 on
// the second call, and grass_step() looks for movers touching it.
TEST_F(LevelObjects, GrassLeansInTheWindAndIsSweptAsideByMovers) {
    const Value tuft = bi::instance_create(200, 200, obj::oFGGrass1);
    EXPECT_EQ(Num(tuft, var::delay), 8);
    const double lean = Num(tuft, var::skewmax);
    EXPECT_TRUE(lean >= 4 && lean < 8);
    As(tuft, [] { game::grass_end_step(); });
    EXPECT_EQ(Num(tuft, var::xskew), 0) << "a fresh tuft stands straight";
    As(tuft, [] { game::grass_end_step(); });
    EXPECT_EQ(Num(tuft, var::xskew), 0.5);
    const Value f = Fighter(200, 204);
    // At 0.5 the fighter is too slow to matter. At -3 the tuft bends to the left with it, by a
    // whole number from 2 to 4, and xset takes the same value as xskew.
    for (const double vx : {0.5, -3.0}) {
        Set(f, var::vx, vx);
        const double before = Num(tuft, var::xskew);
        As(tuft, [] { game::grass_step(); });
        if (vx == 0.5) {
            EXPECT_EQ(Num(tuft, var::xskew), before) << "a slow mover leaves it alone";
        } else {
            const double s = Num(tuft, var::xskew);
            EXPECT_TRUE(s == -2 || s == -3 || s == -4) << s;
            EXPECT_EQ(Num(tuft, var::xset), s);
        }
    }
}

}  // namespace

}  // namespace test_level_objects
