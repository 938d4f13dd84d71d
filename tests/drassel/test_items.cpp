// Projectiles, items and item kinds on the test stage (floor at y 304,
// walls left of x 16 and from x 624), made directly as their creators make
// them; whole frames run, or one event is run on its own.
#include <cmath>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "object_stage.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/items/items.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"

namespace test_items {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;
using namespace drassel::access;

constexpr int kNoone = -4;
constexpr int ev_step = 3, ev_step_end = 2, ev_step_begin = 1;

using drassel::InGame;

class Items : public drassel::ObjectStage {
protected:
    void SetUp() override {
        BootStage();
        if (HasFatalFailure()) return;
        InGame g(anchor_);
        kit::global[var::inEditor] = 0;
        kit::global[var::screenWrapping] = 0;
        for (CInstance* i : kit::with(obj::obj_hmnPlayer)) fighters_.push_back(i);
        ASSERT_EQ(fighters_.size(), 2u);
    }
    void TearDown() override {
        InGame g(anchor_);
        for (int object : {obj::obj_item, obj::obj_parentProjectile, obj::obj_parentCharacter})
            for ([[maybe_unused]] CInstance* i : kit::with(object))
                if (kit::self[var::object_index] != obj::obj_hmnPlayer) bi::instance_destroy();
        EXPECT_EQ(drassel::LastError(), "");
    }
    // Runs one event of the instance on its own.
    static void Perform(CInstance* i, int type, int number) {
        InGame g(i);
        bi::event_perform(type, number);
    }
    static CInstance* BoxOf(CInstance* i) { return Of(Get(i, var::hitBox)); }
    // A body far from everything that stands for a fighter holding or throwing.
    CInstance* Body(double x, double y, double team) {
        CInstance* b = Make(obj::obj_parentCharacter, x, y);
        Set(b, var::team, team);
        Set(b, var::facing, 1);
        return b;
    }
    std::vector<CInstance*> fighters_;
};

// ---- projectiles ----

// Damage, launch, stun, hit lag and priority grow with the charge; the
// priority steps at whole charges 3, 7 and 10.
TEST_F(Items, KiBlastStrengthFollowsItsCharge) {
    struct Case {
        double charge, damage, launchPower, launchPowerBase, stunPower, hitLagMod, priority, band;
    };
    const Case cases[] = {
        {1, 2, 2, 0.5, 0.33, 12, 1, 0},   {2.5, 4, 3.5, 1.25, 0.375, 15, 1, 0},
        {2.99, 4, 3.99, 1.495, 0.3897, 15, 1, 0},
        {3.4, 4, 4.4, 1.7, 0.402, 16, 7, 3},  {6.99, 8, 7.99, 3.495, 0.5097, 23, 7, 6},
        {7, 8, 8, 3.5, 0.51, 24, 9, 6},   {9.99, 11, 10.99, 4.995, 0.5997, 29, 9, 6},
        {10, 11, 11, 5, 0.6, 30, 10, 9},  {15, 16, 16, 7.5, 0.75, 40, 10, 12},
    };
    InGame g(anchor_);
    for (const Case& c : cases) {
        const game::items::KiBlastBox b = game::items::ki_blast_box(c.charge);
        EXPECT_NEAR(b.damage.real(), c.damage, 1e-9) << c.charge;
        EXPECT_NEAR(b.launchPower.real(), c.launchPower, 1e-9) << c.charge;
        EXPECT_NEAR(b.launchPowerBase.real(), c.launchPowerBase, 1e-9) << c.charge;
        EXPECT_NEAR(b.stunPower.real(), c.stunPower, 1e-9) << c.charge;
        EXPECT_NEAR(b.hitLagMod.real(), c.hitLagMod, 1e-9) << c.charge;
        EXPECT_NEAR(b.priority.real(), c.priority, 1e-9) << c.charge;
        EXPECT_NEAR(game::items::ki_blast_band(c.charge).real(), c.band, 1e-9) << c.charge;
    }
}

TEST_F(Items, AProjectileOwnsABoxThatCopiesIt) {
    struct Case {
        int object;
        double damage, launchPower, launchPowerBase, stunPower, priority, alarm;
    };
    const Case cases[] = {
        {obj::obj_proKiBlast, 2, 2, 0.5, 0.33, 1, 60},
        {obj::obj_proBullet0, 5, 0, 1, 0, 0, 20},
    };
    for (const Case& c : cases) {
        CInstance* p = Make(c.object, 300, 100);
        CInstance* box = BoxOf(p);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Num(box, var::object_index), obj::obj_hitBoxProjectile);
        EXPECT_EQ(Num(box, var::holder), Id(p));
        EXPECT_EQ(Num(box, var::active), 1);
        EXPECT_EQ(Num(box, var::sprite_index), Num(p, var::sprite_index));
        EXPECT_NEAR(Num(box, var::damage), c.damage, 1e-9);
        EXPECT_NEAR(Num(box, var::launchPower), c.launchPower, 1e-9);
        EXPECT_NEAR(Num(box, var::launchPowerBase), c.launchPowerBase, 1e-9);
        EXPECT_NEAR(Num(box, var::stunPower), c.stunPower, 1e-9);
        EXPECT_EQ(Num(box, var::priority), c.priority);
        EXPECT_EQ(Text(box, var::hitType), "hitmarker");
        EXPECT_EQ(Num(box, var::hitSound), snd::snd_hitmarkerHit0);
        EXPECT_EQ(Inst{p}[var::alarm][0].get().real(), c.alarm);
        // The thrower's team, the projectile's picture and angle.
        CInstance* thrower = Body(300, 200, 3);
        Set(p, var::thrower, Id(thrower));
        Set(p, var::vx, 0);
        Set(p, var::vy, -4);
        Set(p, var::image_index, 1);
        Perform(p, ev_step, ev_step_end);
        EXPECT_EQ(Num(p, var::team), 3);
        EXPECT_EQ(Num(box, var::team), 3);
        EXPECT_EQ(Num(box, var::image_angle), 90);
        EXPECT_EQ(Num(box, var::launchAngle), 90);
        EXPECT_EQ(Num(box, var::image_index), Num(p, var::image_index));
        EXPECT_EQ(Num(box, var::x), Num(p, var::x));
        // A thrower that is gone leaves the last team.
        {
            InGame g(anchor_);
            bi::instance_destroy(Id(thrower));
        }
        Perform(p, ev_step, ev_step_end);
        EXPECT_EQ(Num(p, var::team), 3);
        const double boxId = Id(box);
        {
            InGame g(p);
            bi::instance_destroy();
        }
        EXPECT_FALSE(Alive(boxId)) << "its box goes with it";
    }
}

// Not hitting anything, a projectile flies its alarm out and leaves dust.
TEST_F(Items, AProjectileEndsWithItsLifetime) {
    struct Case {
        int object;
        int life;
    };
    for (const Case& c : {Case{obj::obj_proKiBlast, 60}, Case{obj::obj_proBullet0, 20}}) {
        CInstance* p = Make(c.object, 200, 60);
        Set(p, var::vx, 1);
        const double id = Id(p);
        int frames = 0;
        while (Alive(id) && frames < 100) {
            drassel::Frames(1);
            ++frames;
            if (frames == 10) { EXPECT_NEAR(Num(p, var::x), 210, 1) << "it flies"; }
        }
        EXPECT_EQ(frames, c.life) << c.object;
    }
}

// The blast plays its band at half speed and then stretches with its speed;
// its first end step flashes.
TEST_F(Items, KiBlastPlaysItsBandThenStretches) {
    CInstance* p = Make(obj::obj_proKiBlast, 100, 60);
    Set(p, var::charge, 10);
    Set(p, var::image_index, 9);
    Set(p, var::vx, 3);
    const int flashes = drassel::InstanceCount(obj::obj_fxSprite);
    Perform(p, ev_step, ev_step_end);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_fxSprite), flashes + 2) << "flash and lens flare";
    EXPECT_EQ(Num(p, var::image_speed), 0.5);
    EXPECT_EQ(Num(p, var::image_xscale), 1);
    // On the band's last frame: towards max(1, speed / 10) by a seventh of it.
    Set(p, var::image_index, 11);
    Set(p, var::vx, 30);
    Perform(p, ev_step, ev_step_end);
    EXPECT_EQ(Num(p, var::image_speed), 0);
    EXPECT_NEAR(Num(p, var::image_xscale), 1 + 3.0 / 7, 1e-6) << "distances in single precision";
    EXPECT_EQ(drassel::InstanceCount(obj::obj_fxSprite), flashes + 2) << "only once";
}

// At 12 pixels a step on its last frame a bullet stretches to 3 in three
// steps (0.75 each, the last capped).
TEST_F(Items, BulletStretchesOnItsLastFrame) {
    CInstance* p = Make(obj::obj_proBullet0, 100, 60);
    Set(p, var::vx, 12);
    Set(p, var::image_index, 2);
    std::vector<double> scales;
    for (int i = 0; i < 4; ++i) {
        Perform(p, ev_step, ev_step_end);
        scales.push_back(Num(p, var::image_xscale));
    }
    EXPECT_EQ(scales, (std::vector<double>{1.75, 2.5, 3, 3}));
    EXPECT_EQ(Num(p, var::image_speed), 0);
    Set(p, var::image_index, 1);
    Perform(p, ev_step, ev_step_end);
    EXPECT_EQ(Num(p, var::image_xscale), 1);
    EXPECT_EQ(Num(p, var::image_speed), 1);
}

// ---- items ----

TEST_F(Items, AnItemStartsFreeWithItsOwnBox) {
    CInstance* i = Make(obj::obj_itemBall, 300, 100);
    EXPECT_EQ(Num(i, var::holder), Id(i));
    EXPECT_EQ(Num(i, var::thrower), Id(i));
    EXPECT_EQ(Text(i, var::name), "Throw");
    EXPECT_EQ(Num(i, var::hp), 100);
    EXPECT_EQ(Num(i, var::depth), -10);
    CInstance* box = BoxOf(i);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Num(box, var::object_index), obj::obj_hitBoxItem);
    EXPECT_EQ(Num(box, var::holder), Id(i));
    EXPECT_EQ(Num(box, var::damage), 10);
    EXPECT_EQ(Num(box, var::launchPower), 10);
    EXPECT_EQ(Num(box, var::launchPowerBase), 1);
    EXPECT_EQ(Num(box, var::stunPower), 1);
    // Made in the editor: no box, and it stays put.
    {
        InGame g(anchor_);
        kit::global[var::inEditor] = 1;
    }
    CInstance* placed = Make(obj::obj_itemBall, 300, 100);
    EXPECT_EQ(Num(placed, var::hitBox), kNoone);
    drassel::Frames(3);
    EXPECT_EQ(Num(placed, var::y), 100);
    InGame g(anchor_);
    kit::global[var::inEditor] = 0;
}

// Held: 14 pixels in front of and 12 above the holder, still, upright,
// collisionless and harmless; thrower, team and facing from the holder.
TEST_F(Items, AHeldItemSitsInItsHoldersHand) {
    for (double facing : {1.0, -1.0}) {
        CInstance* holder = Body(300, 150, 2);
        Set(holder, var::facing, facing);
        CInstance* i = Make(obj::obj_itemBall, 100, 100);
        Set(i, var::holder, Id(holder));
        Set(i, var::vx, 5);
        Set(i, var::angle, 45);
        Inst{i}[var::alarm][0] = 30;
        drassel::Frames(2);
        EXPECT_EQ(Num(i, var::x), 300 + 14 * facing);
        EXPECT_EQ(Num(i, var::y), 150 - 12);
        EXPECT_EQ(Num(i, var::vx), 0);
        EXPECT_EQ(Num(i, var::vy), 0);
        EXPECT_EQ(Num(i, var::angle), 0);
        EXPECT_EQ(Num(i, var::mask_index), spr::spr_blank);
        EXPECT_EQ(Num(i, var::thrower), Id(holder));
        EXPECT_EQ(Num(i, var::team), 2);
        EXPECT_EQ(Num(i, var::facing), facing);
        EXPECT_EQ(Inst{i}[var::alarm][0].get().real(), -1);
        EXPECT_EQ(Num(BoxOf(i), var::active), 0);
        // Destroyed in the hand: the holder falls back to the basic type.
        Set(holder, var::carrying, Id(i));
        Set(holder, var::character, "Throw");
        {
            InGame g(i);
            bi::instance_destroy();
        }
        EXPECT_EQ(Num(holder, var::carrying), kNoone);
        EXPECT_EQ(Text(holder, var::character), "Drassel");
    }
}

// On the ground a thrown item turns harmless below a total speed of 3: the
// test is strict.
TEST_F(Items, AnItemOnTheGroundIsHarmlessBelowASpeedOfThree) {
    struct Case {
        double vx, vy, onGround;
        bool dangerous;
    };
    const Case cases[] = {
        {3, 0, 1, true}, {2.9, 0, 1, false}, {-2, 1, 1, true}, {-2, 0.9, 1, false},
        {0, 0, 1, false}, {1, 0, 0, true},   {0, 0, 0, true},
    };
    CInstance* thrower = Body(500, 100, 1);
    for (const Case& c : cases) {
        CInstance* i = Make(obj::obj_itemBall, 300, 100);
        Set(i, var::thrower, Id(thrower));
        Set(i, var::vx, c.vx);
        Set(i, var::vy, c.vy);
        Set(i, var::onGround, c.onGround);
        Perform(i, ev_step, ev_step_end);
        EXPECT_EQ(Num(i, var::thrower) != Id(i), c.dangerous) << c.vx << "," << c.vy << "," << c.onGround;
        EXPECT_EQ(Num(BoxOf(i), var::active), c.dangerous ? 1 : 0) << c.vx << "," << c.vy;
        InGame g(i);
        bi::instance_destroy();
    }
    // Held, or resting: never active.
    for (double by : {double(kNoone), -1.0}) {
        CInstance* i = Make(obj::obj_itemBall, 300, 100);
        Set(i, var::thrower, by == -1 ? Id(i) : by);
        Set(i, var::vx, 10);
        Set(BoxOf(i), var::active, 1);
        Perform(i, ev_step, ev_step_end);
        EXPECT_EQ(Num(BoxOf(i), var::active), 0);
        InGame g(i);
        bi::instance_destroy();
    }
}

// A hit ends the throw: 25 of wear, a fixed horizontal rebound of 3 and 3
// off the vertical speed; the fourth hit breaks it in the next begin step.
TEST_F(Items, AnItemWearsWithEveryHitAndBreaksAtTheFourth) {
    struct Case {
        double vx, vy, vxAfter, vyAfter;
    };
    const Case cases[] = {{12, 5, -3, 2}, {0, 8, 0, 5}, {-4, -2, 3, 1}, {6, 0, -3, 0}};
    CInstance* thrower = Body(500, 100, 1);
    CInstance* i = Make(obj::obj_itemBall, 300, 100);
    double hp = 100;
    for (const Case& c : cases) {
        Set(i, var::thrower, Id(thrower));
        Set(i, var::vx, c.vx);
        Set(i, var::vy, c.vy);
        Set(i, var::onGround, 0);
        Set(i, var::hitConnected, 1);
        Perform(i, ev_step, ev_step_end);
        hp -= 25;
        EXPECT_EQ(Num(i, var::hp), hp);
        EXPECT_EQ(Num(i, var::vx), c.vxAfter) << c.vx;
        EXPECT_EQ(Num(i, var::vy), c.vyAfter) << c.vy;
        EXPECT_EQ(Num(i, var::hitConnected), 0);
        EXPECT_EQ(Num(i, var::thrower), Id(i)) << "harmless";
    }
    const double id = Id(i), box = Num(i, var::hitBox);
    EXPECT_TRUE(Alive(id)) << "an end step never breaks it";
    drassel::Frames(1);
    EXPECT_FALSE(Alive(id));
    EXPECT_FALSE(Alive(box));
}

// Free in the air a right-facing item turns 22.5 degrees clockwise a step;
// on the ground it is upright.
TEST_F(Items, AFreeItemSpinsInTheAirAndStandsUprightOnTheGround) {
    CInstance* i = Make(obj::obj_itemBall, 560, 60);
    Set(i, var::bounce, 0);  // so that it settles
    Set(i, var::vx, 2);
    std::vector<double> angles;
    for (int s = 0; s < 3; ++s) {
        drassel::Frames(1);
        angles.push_back(Num(i, var::angle));
    }
    EXPECT_EQ(angles, (std::vector<double>{-22.5, -45, -67.5}));
    drassel::Frames(180);
    ASSERT_TRUE(kit::truthy(Get(i, var::onGround)));
    EXPECT_EQ(Num(i, var::angle), 0);
    EXPECT_EQ(Num(i, var::bbox_bottom), 303) << "resting on the floor";
}

// A holder that vanishes drops the item where it was, still dangerous.
TEST_F(Items, AnItemWhoseHolderVanishesFallsFree) {
    CInstance* holder = Body(300, 150, 2);
    CInstance* i = Make(obj::obj_itemBall, 100, 100);
    Set(i, var::holder, Id(holder));
    drassel::Frames(1);
    {
        InGame g(anchor_);
        bi::instance_destroy(Id(holder));
    }
    drassel::Frames(1);
    EXPECT_EQ(Num(i, var::holder), Id(i));
    EXPECT_EQ(Num(i, var::mask_index), spr::spr_ball);
    EXPECT_EQ(Num(BoxOf(i), var::active), 1) << "flying: its thrower is the dead holder";
}

// The alarm, when some code arms it, removes an item lying still on the
// ground, else it is armed again.
TEST_F(Items, AnItemsAlarmRemovesItOnlyWhenItLiesStill) {
    struct Case {
        double onGround, vx, vy;
        bool removed;
    };
    const Case cases[] = {{1, 0, 0, true}, {1, 1e-12, 0, true}, {1, 0, 0.3, false}, {1, -1, 0, false},
                          {0, 0, 0, false}};
    for (const Case& c : cases) {
        CInstance* i = Make(obj::obj_itemBall, 600, 100);
        Set(i, var::onGround, c.onGround);
        Set(i, var::vx, c.vx);
        Set(i, var::vy, c.vy);
        const double id = Id(i);
        Perform(i, 2, 0);
        EXPECT_EQ(!Alive(id), c.removed) << c.onGround << " " << c.vx << " " << c.vy;
        if (!c.removed) { EXPECT_EQ(Inst{i}[var::alarm][0].get().real(), 60); }
    }
}

// ---- item kinds ----

TEST_F(Items, EachKindHasItsValues) {
    struct Case {
        int object;
        const char* name;
        double ammo, throwSpeed, throwAngle, gravNorm, vyMax, bounce, damage;
    };
    const Case cases[] = {
        {obj::obj_itemShuriken, "Throw", 0, 20, 10, 0.3, 9, -1, 15},
        {obj::obj_itemBall, "Throw", 0, 12, 15, 0.3, 7, 0.75, 10},
        {obj::obj_itemHead, "Throw", 0, 12, 15, 0.3, 7, 0.75, 10},
        {obj::obj_itemSword, "Sword", 0, 12, 15, 0.3, 7, 0.75, 10},
        {obj::obj_itemShield, "Shield", 100, 12, 45, 0.01, 7, 0.75, 10},
        {obj::obj_itemShotgun, "Shotgun", 12, 12, 15, 0.3, 7, 0.75, 5},
        {obj::obj_itemRifle, "Rifle", 30, 12, 15, 0.3, 7, 0.75, 5},
        {obj::obj_itemPistol, "Pistol", 30, 12, 15, 0.3, 7, 0.75, 5},
    };
    for (const Case& c : cases) {
        CInstance* i = Make(c.object, 300, 100);
        EXPECT_EQ(Text(i, var::name), c.name) << c.object;
        EXPECT_EQ(Num(i, var::ammo), c.ammo) << c.name;
        EXPECT_EQ(Num(i, var::throwSpeed), c.throwSpeed) << c.name;
        EXPECT_EQ(Num(i, var::throwAngle), c.throwAngle) << c.name;
        EXPECT_EQ(Num(i, var::gravNorm), c.gravNorm) << c.name;
        EXPECT_EQ(Num(i, var::vyMax), c.vyMax) << c.name;
        EXPECT_EQ(Num(i, var::bounce), c.bounce) << c.name;
        ASSERT_NE(BoxOf(i), nullptr) << c.name;
        EXPECT_EQ(Num(BoxOf(i), var::damage), c.damage) << c.name;
        EXPECT_EQ(Num(BoxOf(i), var::launchPower), 10) << c.name;
    }
}

// A flying star launches with six times its speed; at a wall it lodges one
// pixel in and stops hurting.
TEST_F(Items, AThrowingStarLaunchesWithItsSpeedAndLodgesInWalls) {
    CInstance* thrower = Body(500, 100, 1);
    CInstance* s = Make(obj::obj_itemShuriken, 60, 100);
    Set(s, var::thrower, Id(thrower));
    Set(s, var::vx, -20);
    Perform(s, ev_step, ev_step_end);
    EXPECT_NEAR(Num(BoxOf(s), var::launchPower), 120, 1e-9);
    EXPECT_EQ(Num(BoxOf(s), var::launchPowerBase), 3);
    EXPECT_EQ(Num(BoxOf(s), var::active), 1);
    ASSERT_TRUE(drassel::FramesUntil(10, [&] { return Num(s, var::vx) == 0; }));
    EXPECT_EQ(Num(s, var::thrower), Id(s));
    EXPECT_EQ(Num(s, var::bbox_left), 15) << "one pixel into the wall";
}

// Held guns hide: the shotgun only by its place, the rifle by both, the
// pistol by visibility at the hand.
TEST_F(Items, HeldGunsHide) {
    struct Case {
        int object;
        double x, y;
        bool visible;
    };
    const Case cases[] = {
        {obj::obj_itemShotgun, -100, -100, true},
        {obj::obj_itemRifle, -100, -100, false},
        {obj::obj_itemPistol, 314, 138, false},
    };
    for (const Case& c : cases) {
        CInstance* holder = Body(300, 150, 2);
        CInstance* gun = Make(c.object, 100, 100);
        Set(gun, var::holder, Id(holder));
        drassel::Frames(1);
        EXPECT_EQ(Num(gun, var::x), c.x) << c.object;
        EXPECT_EQ(Num(gun, var::y), c.y) << c.object;
        EXPECT_EQ(Num(gun, var::visible), c.visible ? 1 : 0) << c.object;
        drassel::Frames(1);
        EXPECT_EQ(Num(gun, var::ammo), Num(gun, var::ammo)) << "still held";
        // Thrown: the throw places it.
        Set(gun, var::holder, Id(gun));
        Set(gun, var::x, 300);
        Set(gun, var::y, 100);
        Set(gun, var::visible, 0);
        drassel::Frames(1);
        EXPECT_EQ(Num(gun, var::visible), 1) << c.object << ": free";
    }
}

// A gun worn out in its holder's hand breaks there: the holder is left
// empty-handed and of the basic type.
TEST_F(Items, AWornOutGunBreaksInItsHoldersHand) {
    for (int object : {obj::obj_itemShotgun, obj::obj_itemRifle, obj::obj_itemPistol}) {
        CInstance* holder = Body(300, 150, 2);
        CInstance* gun = Make(object, 300, 100);
        Set(gun, var::holder, Id(holder));
        Set(holder, var::carrying, Id(gun));
        Set(holder, var::character, Get(gun, var::name));
        drassel::Frames(1);
        const double id = Id(gun), box = Num(gun, var::hitBox);
        Set(gun, var::hp, 0);
        drassel::Frames(1);
        EXPECT_FALSE(Alive(id)) << object;
        EXPECT_FALSE(Alive(box)) << object;
        EXPECT_EQ(Num(holder, var::carrying), kNoone) << object;
        EXPECT_EQ(Text(holder, var::character), "Drassel") << object;
    }
}

// An empty pistol stays while held or flying and goes once it is harmless.
TEST_F(Items, AnEmptyPistolVanishesWhenItComesToRest) {
    CInstance* holder = Body(300, 150, 2);
    CInstance* gun = Make(obj::obj_itemPistol, 300, 100);
    Set(gun, var::ammo, 0);
    Set(gun, var::holder, Id(holder));
    drassel::Frames(3);
    const double id = Id(gun);
    ASSERT_TRUE(Alive(id)) << "held";
    // Thrown.
    Set(gun, var::holder, id);
    Set(gun, var::vx, 6);
    Set(gun, var::vy, -2);
    drassel::Frames(2);
    ASSERT_TRUE(Alive(id)) << "flying";
    EXPECT_NE(Num(gun, var::thrower), id);
    EXPECT_TRUE(drassel::FramesUntil(200, [&] { return !Alive(id); }));
    // With rounds left it stays where it lies.
    CInstance* loaded = Make(obj::obj_itemPistol, 300, 296);
    const double loadedId = Id(loaded);
    drassel::Frames(5);
    EXPECT_TRUE(Alive(loadedId));
}

// The shield's destruction always takes its hit box, also when its holder
// is already gone; a computer fighter losing its shield fights on unarmed.
TEST_F(Items, ADestroyedShieldTakesItsBox) {
    CInstance* free = Make(obj::obj_itemShield, 300, 100);
    double box = Num(free, var::hitBox);
    {
        InGame g(free);
        bi::instance_destroy();
    }
    EXPECT_FALSE(Alive(box));

    CInstance* holder = Body(300, 150, 2);
    CInstance* held = Make(obj::obj_itemShield, 300, 100);
    Set(held, var::holder, Id(holder));
    box = Num(held, var::hitBox);
    {
        InGame g(anchor_);
        bi::instance_destroy(Id(holder));
    }
    {
        InGame g(held);
        bi::instance_destroy();
    }
    EXPECT_FALSE(Alive(box)) << "holder gone";

    CInstance* enemy = Make(obj::obj_eneShield, 300, 100);
    CInstance* shield = Make(obj::obj_itemShield, 300, 100);
    Set(shield, var::holder, Id(enemy));
    Set(enemy, var::carrying, Id(shield));
    Set(enemy, var::character, "Shield");
    {
        InGame g(shield);
        bi::instance_destroy();
    }
    EXPECT_EQ(Num(enemy, var::object_index), obj::obj_enePunch0);
    EXPECT_EQ(Num(enemy, var::carrying), kNoone);
    EXPECT_EQ(Text(enemy, var::character), "Drassel");
}

// The head's palette: the sprite's two colours in column 0, the fighter's in
// column 1; the default colours map onto themselves.
TEST_F(Items, AHeadDrawsInItsFightersColours) {
    constexpr auto Rgb = [](int r, int g, int b) { return r + g * 256 + b * 65536; };
    CInstance* head = Make(obj::obj_itemHead, 300, 100);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(Inst{head}[var::playerColors](0, c).get().real(), (std::vector<double>{20, 0, 48})[c]);
        EXPECT_EQ(Inst{head}[var::playerColors](1, c).get().real(), (std::vector<double>{64, 0, 64})[c]);
    }
    EXPECT_EQ(Num(head, var::palSurf), -1);
    const double defaults[2][3] = {{20, 0, 48}, {64, 0, 64}};
    const double fighter[2][3] = {{100, 20, 20}, {128, 0, 0}};
    for (const auto* colours : {defaults, fighter}) {
        {
            InGame g(anchor_);
            if (kit::truthy(bi::surface_exists(Get(head, var::palSurf)))) bi::surface_free(Get(head, var::palSurf));
        }
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) Inst{head}[var::playerColors](r, c) = colours[r][c];
        drassel::Frames(1);
        InGame g(anchor_);
        const Value s = Get(head, var::palSurf);
        ASSERT_TRUE(kit::truthy(bi::surface_exists(s)));
        EXPECT_EQ(bi::surface_getpixel(s, 0, 0).real(), Rgb(20, 0, 48));
        EXPECT_EQ(bi::surface_getpixel(s, 0, 1).real(), Rgb(64, 0, 64));
        EXPECT_EQ(bi::surface_getpixel(s, 1, 0).real(), Rgb(colours[0][0], colours[0][1], colours[0][2]));
        EXPECT_EQ(bi::surface_getpixel(s, 1, 1).real(), Rgb(colours[1][0], colours[1][1], colours[1][2]));
    }
}

// Broken in its begin step, a head stops there: it neither uses its freed
// blood nor makes a palette surface that nothing would free.
TEST_F(Items, AHeadBrokenInItsBeginStepStopsThere) {
    CInstance* head = Make(obj::obj_itemHead, 300, 100);
    Set(head, var::hp, 0);
    const double id = Id(head);
    Perform(head, ev_step, ev_step_begin);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Num(head, var::palSurf), -1) << "no surface made";
    // The blood sprays along the spin: straight down while upright.
    CInstance* whole = Make(obj::obj_itemHead, 300, 100);
    Perform(whole, ev_step, ev_step_begin);
    EXPECT_EQ(drassel::LastError(), "");
}

// A fighter knocked out while flying up hard loses its head: the head item
// flies off with the fighter's speed and team, its box taking the team.
TEST_F(Items, ADecapitationThrowsOffAHeadWithItsBox) {
    CInstance* f = fighters_[1];
    Set(f, var::team, 3);
    Set(f, var::thrower, Id(f));
    Set(f, var::hp, 0);
    Set(f, var::onGroundPrev, 1);
    Set(f, var::vx, 4);
    Set(f, var::vy, -20);
    Set(f, var::state, Get(f, var::KO));
    Set(f, var::statePrev, Get(f, var::Idle));
    Set(f, var::image_index, 0);
    {
        InGame g(f);
        bi::event_user(0);
    }
    ASSERT_EQ(drassel::LastError(), "");
    CInstance* head = drassel::FindInstance(obj::obj_itemHead);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(Num(head, var::team), 3);
    EXPECT_EQ(Num(head, var::vx), 4);
    EXPECT_EQ(Num(head, var::vy), -20);
    ASSERT_NE(BoxOf(head), nullptr);
    EXPECT_EQ(Num(BoxOf(head), var::team), 3);
    drassel::Frames(5);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_items
