// The hit boxes of projectiles, items and damaging terrain in the running
// game: a projectile's box always faces right, an item's box contests the
// hit boxes it meets, and a terrain box hits the shields and bodies it
// overlaps in its End Step. Fighters are real fighter instances given the
// fields combat reads; a hit runs the fighter's own state machine step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "combat_scene_fixture.h"
#include "drassel_fixture.h"
#include "instance_access.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"

namespace test_hit_boxes {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;

// Runs test code as one instance of the game. The instance is given to the scope both as self and
// as other, and the frame is opened after it. Members are destroyed in reverse order, so the frame
// closes before the instance is left.
struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_hit_boxes") {}
    kit::Enter enter;
    kit::Frame frame;
};

// The guard lives until the body returns, so everything in it that reads self or a global runs
// inside the scope. Checks after the call are outside it again and have to go through the field
// helpers or another As.
template <class F>
void As(CInstance* self, F&& body) {
    InGame g(self);
    body();
}

using namespace drassel::access;

void Event(CInstance* self, int type, int subtype) { As(self, [&] { bi::event_perform(type, subtype); }); }
// The first is the event type, the other two are subtypes of it: a Begin Step is (3, 1) and an End
// Step is (3, 2).
constexpr int kStep = 3, kBegin = 1, kEnd = 2;

// Plain pointers to a body and its three boxes. The struct owns none of them; they become invalid
// for a test once Clear has run, so each case makes its fighter anew.
struct Fighter {
    CInstance* body = nullptr;
    CInstance* hit = nullptr;
    CInstance* hurt = nullptr;
    CInstance* shield = nullptr;
};

class HitBoxes : public drassel::CombatScene {
protected:
    // Prefers the box the body already refers to, so that a fighter doesn't end up with two boxes
    // of a kind. Such a box did not come from Make, so it is entered in made_ by hand. The field
    // may hold no number yet, which is why that is asked before the lookup.
    CInstance* OwnBox(CInstance* body, kit::OwnVar field, int object, double x, double y) {
        const Value own = Get(body, field);
        if (own.is_number() && Of(own) != nullptr) {
            made_.push_back(own);
            return Of(own);
        }
        return Make(object, x, y);
    }

    // A human fighter at (x, y) with its three boxes and the numbers combat reads.
    Fighter MakeFighter(double x, double y, double team) {
        Fighter f;
        f.body = Make(obj::obj_hmnPlayer, x, y);
        f.hurt = OwnBox(f.body, var::hurtBox, obj::obj_hurtBox, x, y - 13);
        f.shield = OwnBox(f.body, var::shieldBox, obj::obj_shieldBox, x, y - 13);
        f.hit = OwnBox(f.body, var::hitBox, obj::obj_hitBox, x, y);
        // The link is set in both directions, box to body here and body to box below, because a
        // box found in the body's field and one made by OwnBox must end up alike.
        for (CInstance* box : {f.hurt, f.shield, f.hit}) Set(box, var::holder, Id(f.body));
        // The offsets agree with the positions: a box put 13 pixels above the body also has a ypos
        // of -13.
        for (CInstance* box : {f.hurt, f.shield}) {
            Set(box, var::x, x);
            Set(box, var::y, y - 13);
            Set(box, var::xpos, 0);
            Set(box, var::ypos, -13);
        }
        Set(f.hit, var::x, x);
        Set(f.hit, var::y, y);
        // Only the hurt box starts switched on. A test that needs the shield or the hit box active
        // sets that itself.
        Set(f.hurt, var::active, 1);
        Set(f.shield, var::active, 0);
        Set(f.hit, var::active, 0);
        Set(f.body, var::hitBox, Id(f.hit));
        Set(f.body, var::hurtBox, Id(f.hurt));
        Set(f.body, var::shieldBox, Id(f.shield));
        Set(f.body, var::team, team);
        Set(f.body, var::facing, 1);
        Set(f.body, var::thrower, Id(f.body));
        Set(f.body, var::dmg, 0);
        // At 100, a fighter's dmg works as a percentage of the launch power in the speeds expected
        // below.
        Set(f.body, var::launchResist, 100);
        // The tests compare the state with the plain number 340, so the state numbers are fixed
        // here and not left to the instance.
        Set(f.body, var::Stun, 340);
        Set(f.body, var::Tumble, 342);
        Set(f.body, var::state, Num(f.body, var::Idle));
        // Timers and speeds start at 0 so that the tests can expect exact values after a hit, not
        // differences.
        for (kit::OwnVar v : {var::stunTimer, var::tumbleTimer, var::hitlag, var::vx, var::vy, var::shake,
                              var::shakeTimer, var::hitConnected})
            Set(f.body, v, 0);
        Set(f.body, var::mh, 13);
        Set(f.body, var::image_index, 0);
        Set(f.hit, var::team, team);
        Set(f.hit, var::thrower, Id(f.body));
        Set(f.hit, var::facing, 1);
        return f;
    }

    // A terrain box of (w, h) pixels at (x, y), held by a damaging block there.
    CInstance* MakeTerrain(double x, double y, double w, double h) {
        // The offsets keep their start value of 0, so the box stays on the block when its End Step
        // makes it follow. Damage and launch fields keep their start values too, and a test sets
        // the ones it depends on.
        CInstance* block = Make(obj::obj_blockHit, x, y);
        CInstance* box = Make(obj::obj_hitBoxTerrain, x, y);
        Set(box, var::holder, Id(block));
        Set(box, var::active, 1);
        Set(box, var::image_xscale, w);
        Set(box, var::image_yscale, h);
        return box;
    }

    // The shake is a global, so it is read with the anchor as the running instance; no fighter or
    // box has to exist for it.
    double Shake() {
        InGame g(anchor_);
        return kit::global[var::screenShake].get().real();
    }

};

// ---- projectile box ----

TEST_F(HitBoxes, AProjectileBoxFacesRightAfterEveryBeginStep) {
    CInstance* holderItem = Make(obj::obj_blockHit, 300, 300);
    CInstance* box = Make(obj::obj_hitBoxProjectile, 300, 300);
    Set(box, var::holder, Id(holderItem));
    // The holder faces left, so a box that copied its holder's facing would end at -1 and fail.
    // The values tried include 0 and a fraction, which shows that the result is set outright and
    // not derived from the old facing.
    Set(holderItem, var::facing, -1);
    for (double before : {-1.0, 0.0, 1.0, 0.25}) {
        Set(box, var::facing, before);
        Event(box, kStep, kBegin);
        EXPECT_EQ(Num(box, var::facing), 1) << before;
    }
    // The rest of the record is the hit box's.
    EXPECT_EQ(Num(box, var::priority), 5);
    EXPECT_EQ(Num(box, var::launchAngle), 15);
    EXPECT_EQ(Num(box, var::hitSound), snd::snd_defaultWeakHit);
}

// ---- terrain box ----

TEST_F(HitBoxes, TerrainBoxStartsWithItsOwnFieldsOnly) {
    CInstance* box = Make(obj::obj_hitBoxTerrain, 10, 10);
    EXPECT_EQ(Num(box, var::holder), -1);
    EXPECT_EQ(Num(box, var::active), 0);
    EXPECT_EQ(Num(box, var::xpos), 0);
    EXPECT_EQ(Num(box, var::ypos), 0);
    EXPECT_EQ(Num(box, var::omniLaunch), 0);
    EXPECT_EQ(Num(box, var::damage), 0);
    EXPECT_EQ(Num(box, var::stunPower), 1);
    EXPECT_EQ(Num(box, var::hitSound), 28);
    // The number itself is pinned as well as the field, so a reordering of the sound resources
    // shows up here.
    EXPECT_EQ(28, snd::snd_defaultWeakHit);
    EXPECT_EQ(Get(box, var::hitType).text(), "punch");
    EXPECT_EQ(Num(box, var::launchAngle), 15);
    EXPECT_EQ(Num(box, var::launchPower), 3);
    EXPECT_EQ(Num(box, var::launchPowerBase), 1);
    EXPECT_EQ(Num(box, var::trip), 0);
    // This is noone, unlike the holder, which starts at -1.
    EXPECT_EQ(Num(box, var::team), -4);
    // The hit box's own start values are not given.
    EXPECT_TRUE(Get(box, var::priority).is_undefined());
    // Its Begin Step copies no facing.
    Set(box, var::facing, 7);
    Event(box, kStep, kBegin);
    EXPECT_EQ(Num(box, var::facing), 7);
}

TEST_F(HitBoxes, TerrainBoxFollowsItsBlockShowsInDebugAndGoesWithIt) {
    CInstance* box = MakeTerrain(400, 400, 8, 8);
    CInstance* block = Of(Get(box, var::holder));
    // With an offset of -1 on both axes the box must land at 420 - 1 = 419 and 380 - 1 = 379 after
    // the block has moved, which tells following by offset from plain copying.
    Set(box, var::xpos, -1);
    Set(box, var::ypos, -1);
    Set(block, var::x, 420);
    Set(block, var::y, 380);
    // Visible needs both the debug flag and an active box; each of the other two rows lacks one of
    // them.
    struct Case { double debug, active, visible; } cases[] = {{0, 1, 0}, {1, 1, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        As(anchor_, [&] { kit::global[var::debug] = c.debug; });
        Set(box, var::active, c.active);
        Event(box, kStep, kEnd);
        EXPECT_EQ(Num(box, var::visible), c.visible) << c.debug << " " << c.active;
        EXPECT_EQ(Num(box, var::x), 419);
        EXPECT_EQ(Num(box, var::y), 379);
    }
    // The id is taken while the box still exists, since the End Step after the block's destruction
    // removes it. That step must not move the box first, so its x is still 419.
    const Value boxId = Id(box);
    As(block, [] { bi::instance_destroy(); });
    Event(box, kStep, kEnd);
    As(anchor_, [&] { EXPECT_FALSE(truthy(bi::instance_exists(boxId))); });
    EXPECT_EQ(Num(box, var::x), 419) << "stays where it was";
}

// The first five numbers are set on the terrain box, the next two on the fighter, and the rest are
// what the hit must leave behind.
struct BodyCase {
    const char* name;
    double damage, launchPowerBase, launchPower, stunPower, trip;
    double dmg, launchResist;
    double speed;  // S
    double stunTimer, hitlag, shakeRise;
};

TEST_F(HitBoxes, TerrainBoxHitsAFighterByTheNumbers) {
    // The speeds follow launchPowerBase + launchPower * dmg / launchResist, with a dmg of 0
    // counting as 1: 5 + 15 * 1 / 100 = 5.15, 5 + 15 * 40 / 25 = 29, 5 + 25 * 50 / 100 = 17.5. The
    // dmg is the one from before the hit; with the new 10 added, the second row would give 21.5
    // and not 20.
    const BodyCase cases[] = {
        {"default block", 10, 5, 15, 1, 0, 0, 100, 5.15, 31, 6, 7},
        {"damaged fighter", 10, 5, 15, 1, 0, 100, 100, 20, 31, 6, 7},
        {"light fighter", 10, 5, 15, 1, 0, 40, 25, 29, 31, 6, 7},
        {"spikes", 15, 5, 25, 1, 0, 50, 100, 17.5, 31, 8, 11},
        {"no damage", 0, 5, 15, 1, 0, 0, 100, 5.15, 31, 3, 0},
        {"no stun", 10, 5, 15, 0, 0, 0, 100, 5.15, 30, 6, 7},
        {"no launch", 10, 0, 0, 1, 0, 0, 100, 0, 31, 6, 7},
        {"trip", 10, 5, 15, 1, 1, 0, 100, 5.15, 31, 6, 7},
    };
    for (const BodyCase& c : cases) {
        // Each case starts from an empty scene, as a fighter left from the case before would stand
        // on the same spot and be hit as well.
        Clear();
        Fighter f = MakeFighter(200, 200, 1);
        Set(f.body, var::dmg, c.dmg);
        Set(f.body, var::launchResist, c.launchResist);
        // The start speeds are not 0, so the row without a launch can tell an untouched velocity
        // from a cleared one. In the other rows they show that the launch replaces the velocity
        // and does not add to it.
        Set(f.body, var::vx, 0.5);
        Set(f.body, var::vy, 0.25);
        Set(f.body, var::facing, 1);
        // Covers 180 to 220 across and 170 to 210 down, with the hurt box placed at (200, 187)
        // well within it.
        CInstance* box = MakeTerrain(180, 170, 40, 40);
        // Straight up: the whole speed goes into vy, which is negative because y grows downwards.
        Set(box, var::launchAngle, 90);
        Set(box, var::damage, c.damage);
        Set(box, var::launchPowerBase, c.launchPowerBase);
        Set(box, var::launchPower, c.launchPower);
        Set(box, var::stunPower, c.stunPower);
        Set(box, var::trip, c.trip);
        // The shake adds up from hit to hit, so it is cleared here and shakeRise can be compared
        // with the total.
        As(anchor_, [] { kit::global[var::screenShake] = 0; });
        const int sparks = drassel::InstanceCount(obj::obj_fxHit);
        Event(box, kStep, kEnd);

        if (c.speed == 0) {
            EXPECT_EQ(Num(f.body, var::vx), 0.5) << c.name << ": velocity untouched";
            EXPECT_EQ(Num(f.body, var::vy), 0.25) << c.name;
        } else {
            EXPECT_NEAR(Num(f.body, var::vx), 0, 1e-5) << c.name;
            EXPECT_NEAR(Num(f.body, var::vy), -c.speed, 1e-4) << c.name;
        }
        EXPECT_DOUBLE_EQ(Num(f.body, var::dmg), c.dmg + c.damage) << c.name;
        EXPECT_EQ(Num(f.body, var::stunTimer), c.stunTimer) << c.name;
        EXPECT_EQ(Num(f.body, var::hitlag), c.hitlag) << c.name;
        // The hit switches the hurt box off and starts 30 steps of invulnerability. That is what
        // makes the second End Step below pass the fighter over.
        EXPECT_EQ(Num(f.hurt, var::active), 0) << c.name;
        EXPECT_EQ(Num(f.hurt, var::invulnTimer), 30) << c.name;
        EXPECT_EQ(Num(f.body, var::shake), 1) << c.name;
        EXPECT_EQ(Num(f.body, var::shakeTimer), c.damage) << c.name;
        // The fighter is turned only by a hit that stuns or trips. In the row with neither it
        // keeps the facing of 1 given above.
        EXPECT_EQ(Num(f.body, var::facing), (c.stunPower > 0 || c.trip > 0) ? -1 : 1) << c.name;
        // The fighter's own step within the hit counts the trip down once.
        if (c.trip > 0) { EXPECT_GE(Num(f.body, var::tumbleTimer), 59) << c.name; }
        // The stun timer is set to 30 even in this row, so the state has to be asked to see that
        // no stun began.
        if (c.stunPower == 0 && c.trip == 0) {
            EXPECT_NE(Num(f.body, var::state), 340) << c.name << ": not stunned";
        }
        EXPECT_EQ(drassel::InstanceCount(obj::obj_fxHit) - sparks, 1) << c.name;
        EXPECT_EQ(Shake(), c.shakeRise) << c.name;

        // Passed over while its hurt box is off: nothing more but for the hit box.
        Event(box, kStep, kEnd);
        EXPECT_DOUBLE_EQ(Num(f.body, var::dmg), c.dmg + c.damage) << c.name;
        EXPECT_EQ(Shake(), c.shakeRise) << c.name;
    }
}

TEST_F(HitBoxes, AnOmnidirectionalTerrainBoxLaunchesAwayFromTheSideTouched) {
    struct SideCase {
        const char* name;
        int side;  // 0 the body above, 1 below, 2 to the left, 3 to the right, 4 inside
        double angle, vx, vy, facing;
    } cases[] = {
        {"standing on it", 0, 90, 0, -5, -1},
        {"under it", 1, 270, 0, 5, -1},
        {"left of it", 2, 180, -5, 0, 1},
        {"right of it", 3, 0, 5, 0, -1},
        {"inside it", 4, 90, 0, -5, -1},
    };
    for (const SideCase& c : cases) {
        Clear();
        Fighter f = MakeFighter(300, 300, 1);
        // The edges are read from the live hurt box, so the terrain boxes below touch it whatever
        // the size of its sprite.
        const double left = Num(f.hurt, var::bbox_left), right = Num(f.hurt, var::bbox_right);
        const double top = Num(f.hurt, var::bbox_top), bottom = Num(f.hurt, var::bbox_bottom);
        CInstance* box = nullptr;
        // Sides 0 and 2 start on the body's edge. Sides 1 and 3 start 9 pixels before it and are
        // 10 long, so they reach one pixel past it. The boxes at the left and right are only 2
        // high and lie below the body's top edge, so they touch a side and not the top. The last
        // box surrounds the body by 5 pixels.
        switch (c.side) {
            case 0: box = MakeTerrain(left - 5, bottom, right - left + 10, 10); break;
            case 1: box = MakeTerrain(left - 5, top - 9, right - left + 10, 10); break;
            case 2: box = MakeTerrain(right, top + 1, 10, 2); break;
            case 3: box = MakeTerrain(left - 9, top + 1, 10, 2); break;
            default: box = MakeTerrain(left - 5, top - 5, right - left + 10, bottom - top + 10); break;
        }
        Set(box, var::omniLaunch, 1);
        // An angle that no case expects, so a box that kept its own angle would fail in every row.
        Set(box, var::launchAngle, 33);
        Set(box, var::damage, 10);
        Set(box, var::launchPowerBase, 5);
        // Without launchPower the speed is 5 whatever the fighter's dmg, so vx and vy depend on
        // the angle alone.
        Set(box, var::launchPower, 0);
        Event(box, kStep, kEnd);
        // The chosen angle is written into the box itself, replacing the 33, and is not just used
        // for this launch.
        EXPECT_EQ(Num(box, var::launchAngle), c.angle) << c.name;
        EXPECT_NEAR(Num(f.body, var::vx), c.vx, 1e-5) << c.name;
        EXPECT_NEAR(Num(f.body, var::vy), c.vy, 1e-5) << c.name;
        EXPECT_EQ(Num(f.body, var::facing), c.facing) << c.name;
    }
}

TEST_F(HitBoxes, TerrainBoxPushesShieldsOffAndDrainsThemOutsideAPerfectWindow) {
    struct ShieldCase {
        const char* name;
        double perfect, hpAfter, activeAfter, invuln, shakeTimer;
    } cases[] = {
        {"blocked", 0, 40, 0, 30, 10},
        {"perfect", 1, 50, 1, 0, 0},
    };
    for (const ShieldCase& c : cases) {
        Clear();
        Fighter f = MakeFighter(500, 300, 1);
        // With the hurt box on, the same End Step could hit the body too, and its launch and
        // damage would mix with the shield's.
        Set(f.hurt, var::active, 0);  // the shield alone here
        Set(f.shield, var::active, 1);
        // Outside the perfect window the shield pays the damage, 50 - 10 = 40, and becomes
        // invulnerable for 30 steps. Inside it the hp stays at 50, and neither the invulnerability
        // nor the shaking starts.
        Set(f.shield, var::perfect, c.perfect);
        Set(f.shield, var::hp, 50);
        Set(f.shield, var::invulnTimer, 0);
        // The hurt box stays off through the fighter's own step.
        Set(f.hurt, var::invulnTimer, 30);
        CInstance* box = MakeTerrain(470, 260, 60, 60);
        Set(box, var::launchAngle, 90);
        Set(box, var::damage, 10);
        Set(box, var::launchPowerBase, 5);
        // Set although the expected push is 5: a shield is pushed by the base power alone, while
        // the same numbers give a body 5.15.
        Set(box, var::launchPower, 15);
        const int sparks = drassel::InstanceCount(obj::obj_fxSprite);
        Event(box, kStep, kEnd);
        EXPECT_EQ(Num(f.shield, var::hp), c.hpAfter) << c.name;
        EXPECT_EQ(Num(f.shield, var::invulnTimer), c.invuln) << c.name;
        EXPECT_EQ(Num(f.hurt, var::invulnTimer), 30) << c.name;
        EXPECT_EQ(Num(f.body, var::shakeTimer), c.shakeTimer) << c.name;
        EXPECT_NEAR(Num(f.body, var::vx), 0, 1e-5) << c.name;
        EXPECT_NEAR(Num(f.body, var::vy), -5, 1e-5) << c.name;
        EXPECT_EQ(Num(f.body, var::facing), -1) << c.name;
        EXPECT_EQ(drassel::InstanceCount(obj::obj_fxSprite) - sparks, 1) << c.name << ": one shield spark";
        EXPECT_DOUBLE_EQ(Num(f.body, var::dmg), 0) << c.name << ": the body is not hit";
    }
}

TEST_F(HitBoxes, TerrainBoxOnlyShakesTheScreenForBodiesThatAreNoFighters) {
    CInstance* breakable = Make(obj::obj_blockHit, 700, 700);
    CInstance* hurt = Make(obj::obj_hurtBox, 700, 700);
    Set(hurt, var::holder, Id(breakable));
    Set(hurt, var::active, 1);
    Set(hurt, var::invulnTimer, 0);
    CInstance* box = MakeTerrain(680, 680, 40, 40);
    // Gives a shake of 11, as in the spikes row above. The hurt box is not switched off, because
    // its holder is no fighter, so each End Step adds another 11: 11, 22, 33.
    Set(box, var::damage, 15);
    Event(box, kStep, kEnd);
    EXPECT_EQ(Shake(), 11);
    EXPECT_EQ(Num(hurt, var::active), 1);
    Event(box, kStep, kEnd);
    EXPECT_EQ(Shake(), 22) << "every step while both stay active";
    // A box whose block is gone switches itself off but finishes that End Step.
    CInstance* block = Of(Get(box, var::holder));
    // Kept for the question after the End Step, when the box is gone. The third rise to 33 shows
    // that the box still did its work in the step that removed it.
    const double boxId = Id(box);
    As(block, [] { bi::instance_destroy(); });
    Event(box, kStep, kEnd);
    EXPECT_EQ(Shake(), 33);
    As(anchor_, [&] { EXPECT_FALSE(truthy(bi::instance_exists(boxId))); });
}

// ---- item box ----

TEST_F(HitBoxes, AnItemBoxWithoutHolderOrSwitchedOffDoesNothing) {
    CInstance* item = Make(obj::obj_item, 900, 300);
    CInstance* box = Make(obj::obj_hitBoxItem, 900, 300);
    Set(box, var::holder, Id(item));
    Set(box, var::active, 0);
    As(box, [] { bi::event_user(0); });
    // A search leaves an array in this field, as the next test shows, so a field without one means
    // the event ended before searching.
    EXPECT_FALSE(Get(box, var::hitbox).is_array()) << "no search";
    As(anchor_, [&] { EXPECT_TRUE(truthy(bi::instance_exists(Id(box)))); });

    Set(box, var::active, 1);
    // Now the box is active but its item is gone. This event then neither searches, nor switches
    // the box off, nor removes it.
    As(item, [] { bi::instance_destroy(); });
    As(box, [] { bi::event_user(0); });
    EXPECT_FALSE(Get(box, var::hitbox).is_array());
    EXPECT_EQ(Num(box, var::active), 1);
    As(anchor_, [&] { EXPECT_TRUE(truthy(bi::instance_exists(Id(box)))); });
}

TEST_F(HitBoxes, AnItemBoxSearchesOncePerOtherHitBox) {
    CInstance* item = Make(obj::obj_item, 900, 300);
    // The item's own box, which its Create makes.
    CInstance* box = Instance_Find(Get(item, var::hitBox).int32());
    ASSERT_NE(box, nullptr);
    Set(box, var::active, 1);
    std::vector<CInstance*> others;
    // These stand far from the item at (900, 300), so none overlaps its box and the entries
    // checked below are noone.
    for (int k = 0; k < 4; ++k) others.push_back(Make(obj::obj_hitBox, 2000 + 50 * k, 2000));
    int count = 0;
    // Asked from the game and not taken as 4, because fighters or items in the scene may bring hit
    // boxes of their own. The check for at least 4 makes sure the ones made here are counted.
    As(anchor_, [&] { count = bi::instance_number(obj::obj_hitBox).int32(); });
    As(box, [] { bi::event_user(0); });
    const Value list = Get(box, var::hitbox);
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(bi::array_length_1d(list).real(), count);
    EXPECT_GE(count, 4);
    for (int i = 1; i < count; ++i) EXPECT_EQ(list[i].real(), -4) << i;
    As(anchor_, [&] { EXPECT_TRUE(truthy(bi::instance_exists(Id(box)))) << "switched back on"; });
}

// At equal priority both sides lose; otherwise only the weaker one does. With 9 against 5 the
// fighter alone is stunned, with 3 against 5 only the item is marked as outprioritized.
struct ClashCase {
    const char* name;
    double itemPriority, fighterPriority;
    bool itemOut, fighterLoses;
};

// The item is a real one: it carries a `thrower` (itself until thrown), which
// the body pass after the clash reads.
class ItemClash : public HitBoxes, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(ItemClash, StunsOnlyPlayerFighters) {
    const ClashCase& c = GetParam();
    const double at = 1200;
    {
        Fighter f = MakeFighter(at, 100, 2);
        // The bodies of the item and the fighter stand at y 100, while their hit boxes meet at
        // (1300, 400). So the clash between the two boxes is all that can happen, and no body is
        // hit.
        CInstance* item = Make(obj::obj_item, at + 300, 100);
        Set(item, var::team, 1);
        Set(item, var::hitConnected, 0);
        CInstance* box = Make(obj::obj_hitBoxItem, at + 100, 400);
        Set(box, var::holder, Id(item));
        Set(box, var::active, 1);
        Set(box, var::priority, c.itemPriority);
        // Together with the facing of -1 this gives the loser a vx of exactly -1.
        Set(box, var::launchPowerBase, 1);
        Set(box, var::facing, -1);
        Set(f.hit, var::x, at + 100);
        Set(f.hit, var::y, 400);
        Set(f.hit, var::active, 1);
        Set(f.hit, var::priority, c.fighterPriority);
        Set(f.hit, var::outPrioritized, 0);
        const double idle = Num(f.body, var::state);
        As(box, [] { bi::event_user(0); });
        // Both sides are marked as having connected whatever the priorities, so this holds even
        // where the fighter isn't stunned.
        EXPECT_EQ(Num(item, var::hitConnected), 1) << c.name;
        EXPECT_EQ(Num(f.body, var::hitConnected), 1) << c.name;
        EXPECT_EQ(Num(box, var::target), Id(f.body)) << c.name;
        EXPECT_EQ(Num(box, var::outPrioritized), c.itemOut ? 1 : 0) << c.name;
        // Losing sets only the item box's outPrioritized; it stays active, while a losing
        // fighter's hit box is switched off below.
        EXPECT_EQ(Num(box, var::active), 1) << c.name << ": an item never passes the fighter test";
        EXPECT_EQ(Num(f.body, var::state), c.fighterLoses ? 340 : idle) << c.name;
        EXPECT_EQ(Num(f.body, var::stunTimer), c.fighterLoses ? 10 : 0) << c.name;
        EXPECT_EQ(Num(f.body, var::vx), c.fighterLoses ? -1 : 0) << c.name;
        EXPECT_EQ(Num(f.hit, var::active), c.fighterLoses ? 0 : 1) << c.name;
        EXPECT_EQ(Num(f.hit, var::outPrioritized), c.fighterLoses ? 1 : 0) << c.name;
        As(anchor_, [&] { EXPECT_TRUE(truthy(bi::instance_exists(Id(f.hit)))) << c.name; });
    }
}

INSTANTIATE_TEST_SUITE_P(HitBoxes, ItemClash,
                         ::testing::Values(ClashCase{"equal", 5, 5, true, true},
                                           ClashCase{"item stronger", 9, 5, false, true},
                                           ClashCase{"item weaker", 3, 5, true, false}),
                         [](const ::testing::TestParamInfo<ClashCase>& info) {
                             return std::string(info.index == 0 ? "Equal" : info.index == 1 ? "ItemStronger" : "ItemWeaker");
                         });

// ---- boxes met one after another ----

// A projectile among a crowd of bodies of its shooter's team: each of the
// three passes (hit boxes, shields, bodies) finds what it overlaps with one
// search, as no visit changes anything a query could find.
TEST_F(HitBoxes, AProjectileInACrowdSearchesOncePerPass) {
    const double at = 2600;
    Fighter shooter = MakeFighter(at - 200, 300, 1);
    std::vector<Fighter> crowd;
    for (int k = 0; k < 16; ++k) {
        // The boxes are spread over 16 pixels round the bullet's x, with the hurt boxes at y 307
        // to 310. The hit boxes are moved to y 300, the bullet's own height, so each of the three
        // passes meets the whole crowd.
        crowd.push_back(MakeFighter(at - 8 + k, 323 - (k % 4), 1));
        Set(crowd.back().hit, var::active, 1);
        Set(crowd.back().hit, var::y, 300);
        Set(crowd.back().shield, var::active, 1);
    }
    CInstance* bullet = Make(obj::obj_proBullet0, at, 300);
    Set(bullet, var::thrower, Id(shooter.body));
    Set(bullet, var::team, 1);
    CInstance* box = Of(Get(bullet, var::hitBox));
    ASSERT_NE(box, nullptr);
    Set(box, var::team, 1);
    int overlapping[3] = {0, 0, 0};
    // Makes sure that the crowd really overlaps the box in all three kinds; otherwise three
    // searches would prove little. It runs before the counter is read, so its own searches aren't
    // counted.
    As(box, [&] {
        const int objects[3] = {obj::obj_hitBox, obj::obj_shieldBox, obj::obj_hurtBox};
        for (int k = 0; k < 3; ++k) game::combat::each_overlap(objects[k], [&](const Value&) { ++overlapping[k]; });
    });
    for (int k = 0; k < 3; ++k) EXPECT_GE(overlapping[k], 16) << k;
    const uint64_t before = kit::place_searches();
    As(bullet, [] { game::hitbox_collisions(); });
    EXPECT_EQ(kit::place_searches() - before, 3u);
    for (const Fighter& f : crowd) {
        EXPECT_EQ(Num(f.body, var::hitConnected), 0) << "one team";
        EXPECT_EQ(Num(f.body, var::state), Num(f.body, var::Idle));
    }
}

// What one visit changes.
enum class Change { None, Spark, MoveOneAway, MoveOneIn, DestroyOne, MakeBox, MoveCaller, ActivateFirst };

struct OverlapCase {
    const char* name;
    Change change;
    // The searches after the first one.
    uint64_t again;
};

class Overlaps : public HitBoxes, public ::testing::WithParamInterface<OverlapCase> {};

// Bodies (some of a child object) round a hit box and some away from it; at
// its fourth visit the walk over them changes the world. At each visit the
// box met is the one instance_place finds then, with every box met before
// deactivated; at the end none is left; and a walk searches again only once
// something changed.
TEST_P(Overlaps, MeetTheBoxesInstancePlaceFindsOneAfterAnother) {
    const OverlapCase& c = GetParam();
    // The second group stands 400 pixels away, out of reach until the caller or one of its boxes
    // is moved.
    const double px = 3400, py = 300, away = px + 400;
    CInstance* caller = Make(obj::obj_hitBox, px, py);
    std::vector<CInstance*> near, far;
    for (int k = 0; k < 12; ++k)
        near.push_back(Make(k % 3 == 2 ? obj::obj_hurtBoxTerrain : obj::obj_hurtBox, px - 6 + k, py - 4 + k % 5));
    for (int k = 0; k < 5; ++k) far.push_back(Make(obj::obj_hurtBox, away - 3 + 2 * k, py + k % 2));
    std::vector<double> met;
    const uint64_t before = kit::place_searches();
    As(caller, [&] {
        // Asks from the caller's present position, so after MoveCaller it looks among the far
        // boxes. Each call is a search of its own and adds to the counter.
        auto here = [] { return bi::instance_place(kit::self[var::x].get(), kit::self[var::y].get(), obj::obj_hurtBox); };
        game::combat::each_overlap(obj::obj_hurtBox, [&](const Value& o) {
            EXPECT_EQ(here(), o) << c.name << ", visit " << met.size();
            met.push_back(o.real());
            // The change comes in the middle of the walk, with boxes already met and others still
            // to come, so both a stale result and a lost box would show.
            if (met.size() != 4) return;
            // One not met yet.
            CInstance* later = nullptr;
            for (CInstance* i : near)
                if (std::find(met.begin(), met.end(), Id(i)) == met.end()) later = i;
            switch (c.change) {
            case Change::None: break;
            // The spark is no hurt box and can't alter what is met, but a new instance still costs
            // the walk one more search.
            case Change::Spark: made_.push_back(bi::instance_create(px, py, obj::obj_fxHit)); break;
            case Change::MoveOneAway: kit::of(Id(later))[var::x] = px + 900; break;
            case Change::MoveOneIn: kit::of(Id(far[2]))[var::x] = px + 1; break;
            case Change::DestroyOne: bi::instance_destroy(Id(later)); break;
            case Change::MakeBox: made_.push_back(bi::instance_create(px + 2, py, obj::obj_hurtBox)); break;
            case Change::MoveCaller: kit::self[var::x] = away; break;
            // The first box becomes findable again and is met a second time, which makes 13 visits
            // for 12 boxes.
            case Change::ActivateFirst: bi::instance_activate_object(met[0]); break;
            }
        });
        // With every box met deactivated, the query finds none.
        for (double id : met) bi::instance_deactivate_object(id);
        EXPECT_EQ(here(), -4) << c.name;
        for (double id : met) bi::instance_activate_object(id);
    });
    // Each visit's query and the last one are the test's own.
    EXPECT_EQ(kit::place_searches() - before - met.size() - 1, 1 + c.again) << c.name;
    // Of the 12 near boxes, one moved away or destroyed leaves 11, and one added, made or
    // reactivated gives 13. When the caller moves at the fourth visit, the 4 already met are
    // followed by the 5 far ones: 9.
    const size_t expected = c.change == Change::MoveCaller        ? 4 + far.size()
                            : c.change == Change::MoveOneAway || c.change == Change::DestroyOne ? near.size() - 1
                            : c.change == Change::None || c.change == Change::Spark ? near.size()
                                                                                    : near.size() + 1;
    EXPECT_EQ(met.size(), expected) << c.name;
    As(anchor_, [&] {
        for (CInstance* i : near) EXPECT_TRUE(c.change == Change::DestroyOne || !i->deactivated) << c.name;
    });
}

INSTANTIATE_TEST_SUITE_P(HitBoxes, Overlaps,
                         ::testing::Values(OverlapCase{"Quiet", Change::None, 0},
                                           OverlapCase{"ASpark", Change::Spark, 1},
                                           OverlapCase{"OneMovedAway", Change::MoveOneAway, 1},
                                           OverlapCase{"OneMovedIn", Change::MoveOneIn, 1},
                                           OverlapCase{"OneDestroyed", Change::DestroyOne, 1},
                                           OverlapCase{"OneMade", Change::MakeBox, 1},
                                           OverlapCase{"TheBoxMoved", Change::MoveCaller, 1},
                                           OverlapCase{"TheFirstBack", Change::ActivateFirst, 1}),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// A projectile in a crowd of two teams: each body of the other team is hit
// once and none of its own, in the order instance_place finds them one
// after another.
TEST_F(HitBoxes, AProjectileInACrowdOfTwoTeamsHitsEachOtherBodyOnceInTheQueriesOrder) {
    const double at = 4400;
    Fighter shooter = MakeFighter(at - 200, 300, 1);
    std::vector<Fighter> crowd;
    // The teams alternate, so 6 of the 12 belong to team 2 and the two teams are mixed in every
    // part of the crowd.
    for (int k = 0; k < 12; ++k) crowd.push_back(MakeFighter(at - 6 + k, 323 - (k % 3), 1 + k % 2));
    CInstance* bullet = Make(obj::obj_proBullet0, at, 300);
    Set(bullet, var::thrower, Id(shooter.body));
    Set(bullet, var::team, 1);
    CInstance* box = Of(Get(bullet, var::hitBox));
    ASSERT_NE(box, nullptr);
    Set(box, var::team, 1);
    Set(box, var::damage, 5);
    // The bodies of the other team as the queries find them.
    std::vector<double> order;
    As(box, [&] {
        // Each box found is deactivated so that the next query gives the following one, until
        // noone ends the loop. Boxes of the shooter's team are stepped over but not noted.
        for (Value o = bi::instance_place(at, 300, obj::obj_hurtBox); o != -4; o = bi::instance_place(at, 300, obj::obj_hurtBox)) {
            if (Num(Of(Get(Of(o), var::holder)), var::team) == 2) order.push_back(o.real());
            bi::instance_deactivate_object(o);
        }
        // Every hurt box must be active again before the real pass, or the bullet would find
        // nothing to hit.
        bi::instance_activate_object(obj::obj_hurtBox);
    });
    ASSERT_EQ(order.size(), 6u);
    As(bullet, [] { game::hitbox_collisions(); });
    const Value list = Get(box, var::hitList);
    ASSERT_TRUE(list.is_array());
    std::vector<double> hit;
    // Reads every second entry of the list; these are the hurt boxes, in the order they were hit.
    for (int i = 0; i < bi::array_length_1d(list).int32(); i += 2) hit.push_back(list[i].real());
    EXPECT_EQ(hit, order);
    for (const Fighter& f : crowd) EXPECT_EQ(Num(f.body, var::shake), Num(f.body, var::team) == 2 ? 1 : 0);
}

}  // namespace

}  // namespace test_hit_boxes
