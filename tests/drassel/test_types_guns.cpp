// The gun states on a human fighter made in the booted game: each step is the
// engine's frame advance over the animation the draw event picks, then the
// fighter's user event 0 (flags reset, state machine), then the end step's
// box switch-off and copy of the state. Inputs are set by hand.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/players/players.h"
#include "instance_access.h"

namespace test_types_guns {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;
using namespace drassel::access;

CInstance* Host() { return drassel::FindInstance(obj::obj_setup); }

CInstance* Create(int object, double x = 300, double y = 200) {
    kit::Enter enter(Host(), Host());
    kit::Frame frame("test_types_guns");
    return game::fighter::InstanceOf(bi::instance_create(x, y, object));
}

std::vector<CInstance*> All(int object) {
    std::vector<CInstance*> found;
    kit::Enter enter(Host(), Host());
    for (CInstance* i : kit::with(object)) found.push_back(i);
    std::sort(found.begin(), found.end(), [](CInstance* p, CInstance* q) { return Id(p) < Id(q); });
    return found;
}

void DestroyAll(int object) {
    for (CInstance* i : All(object)) {
        kit::Enter enter(i, i);
        kit::Frame frame("test_types_guns");
        bi::instance_destroy();
    }
}

const kit::OwnVar kInputs[] = {
    var::kUpHold,          var::kDownHold,          var::kLeftHold,         var::kRightHold,
    var::kWalkHold,        var::kDefendHold,        var::kAttackHold,       var::kSpecialHold,
    var::kSpecialPress,    var::kSpecialPressBuffer, var::kAttackPressBuffer, var::kLeftPressBuffer,
    var::kRightPressBuffer, var::kGrabPress,
};

class TypesGuns : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        ASSERT_NE(Host(), nullptr);
        me = Create(obj::obj_hmnPlayer);
        ASSERT_NE(me, nullptr);
        hit = Of(Get(me, var::hitBox));
        ASSERT_NE(hit, nullptr);
        Set(me, var::x, 300);
        Set(me, var::y, 200);
        Set(me, var::facing, 1);
        Set(me, var::vx, 0);
        Set(me, var::vy, 0);
        Set(me, var::onGround, 1);
        Set(me, var::team, 1);
        Set(me, var::mh, 13);
        Set(me, var::mw, 7);
        for (kit::OwnVar v : kInputs) Set(me, v, 0);
        Set(Of(Get(me, var::hurtBox)), var::invulnTimer, 0);
    }
    void TearDown() override {
        DestroyAll(obj::obj_proBullet0);
        DestroyAll(obj::obj_proKiBlast);
    }

    // The fighter becomes the type of a fresh item of the object, with that
    // ammunition.
    CInstance* Carry(int object, double shots) {
        CInstance* item = Create(object);
        Set(item, var::holder, Id(me));
        Set(item, var::ammo, shots);
        Set(me, var::carrying, Id(item));
        Set(me, var::character, Get(item, var::name));
        return item;
    }

    // Enters a state at frame 0 (the previous step stood in Idle).
    void Enter(kit::OwnVar s) {
        Set(me, var::state, Get(me, s));
        Set(me, var::statePrev, Get(me, var::Idle));
        Set(me, var::image_index, 0);
        Set(me, var::image_speed, 1);
        first = true;
        reached = 0;
    }

    // The sprite the draw event shows for the fighter's sprite part, unless
    // a stand-in animation of another length is given.
    void Draw() {
        kit::Enter enter(me, me);
        kit::Frame frame("test_types_guns");
        kit::self[var::sprite_index] =
            standIn >= 0 ? Value(standIn)
                         : game::players::SpriteByName(kit::self[var::sprite], kit::self[var::character],
                                                       "sDrassel_Idle_");
    }

    // One step. The entry step has no frame advance (the state was entered
    // at frame 0 in it).
    void Step() {
        Draw();
        if (!first) {
            const double n = Num(me, var::image_number);
            float i = static_cast<float>(Num(me, var::image_index) + Num(me, var::image_speed));
            if (static_cast<int>(i) >= n) i -= static_cast<float>(n);
            if (i < 0) i += static_cast<float>(n);
            Set(me, var::image_index, static_cast<double>(i));
        }
        first = false;
        reached = Num(me, var::image_index);
        const size_t before = All(obj::obj_proBullet0).size();
        {
            kit::Enter enter(me, me);
            kit::Frame frame("test_types_guns");
            bi::event_user(0);
        }
        shot = All(obj::obj_proBullet0).size() > before;
        if (!truthy(Get(me, var::attacking))) Set(hit, var::active, 0);
        Set(me, var::statePrev, Get(me, var::state));
    }

    bool In(kit::OwnVar s) const { return Get(me, var::state) == Get(me, s); }
    double Box(kit::OwnVar v) const { return Num(hit, v); }

    // The frames (as reached) of the steps that fired a bullet.
    std::vector<double> ShotFrames(int steps) {
        std::vector<double> frames;
        for (int i = 0; i < steps; ++i) {
            Step();
            if (shot) frames.push_back(reached);
        }
        return frames;
    }

    CInstance* me = nullptr;
    CInstance* hit = nullptr;
    bool first = false;
    bool shot = false;
    double reached = 0;
    int standIn = -1;
};

std::vector<double> Every(double from, double to, double by) {
    std::vector<double> v;
    for (double f = from; f <= to; f += by) v.push_back(f);
    return v;
}

// ---- Rifle ----

TEST_F(TypesGuns, RifleHeldFireShootsEverySixthFrameOnTheGroundAndInTheAir) {
    for (const double facing : {1.0, -1.0}) {
        SCOPED_TRACE(facing);
        CInstance* rifle = Carry(obj::obj_itemRifle, 30);
        Set(me, var::facing, facing);
        Set(me, var::onGround, 1);
        Set(me, var::kAttackHold, 1);
        Enter(var::NeutralAttack);
        // The 36-frame ground animation: six shots a loop.
        EXPECT_EQ(ShotFrames(36), Every(0, 30, 6));
        EXPECT_EQ(Num(rifle, var::ammo), 24);
        for (CInstance* b : All(obj::obj_proBullet0)) {
            EXPECT_EQ(Num(b, var::vx), 20 * facing);
            EXPECT_EQ(Num(b, var::facing), 1);
            EXPECT_EQ(Num(b, var::thrower), Id(me));
            EXPECT_EQ(Num(b, var::team), 1);
            EXPECT_EQ(Num(b, var::alarm), 10);
            CInstance* box = Of(Get(b, var::hitBox));
            EXPECT_EQ(Num(box, var::damage), 2);
            EXPECT_EQ(Num(box, var::stunPower), 1);
        }
        EXPECT_EQ(Text(me, var::sprite), "_NeutralAttack_");
        DestroyAll(obj::obj_proBullet0);

        // In the air the 57-frame animation is cut at 48: shots 0 to 42.
        Set(me, var::onGround, 0);
        Enter(var::NeutralAttack);
        // (48 is the frame reached; the rule puts it back to 0 and fires.)
        std::vector<double> expected = Every(0, 48, 6);
        EXPECT_EQ(ShotFrames(49), expected);
        EXPECT_EQ(Text(me, var::sprite), "_NeutralAirAttack_");
        EXPECT_TRUE(In(var::NeutralAttack));
        // Released: Idle without a shot.
        Set(me, var::kAttackHold, 0);
        Step();
        EXPECT_FALSE(shot);
        EXPECT_TRUE(In(var::Air));  // Idle, which falls on into Air
        DestroyAll(obj::obj_proBullet0);
    }
}

TEST_F(TypesGuns, RifleDownAndUpSpecialsRecoilWithEachShot) {
    CInstance* rifle = Carry(obj::obj_itemRifle, 30);
    Set(me, var::onGround, 0);
    Set(me, var::kSpecialHold, 1);
    struct Row {
        kit::OwnVar state;
        double vyBefore, vyAfter, bulletVy;
    };
    const Row rows[] = {
        {var::DownSpecial, 3, -2, 10}, {var::DownSpecial, -5, -5, 10},
        {var::UpSpecial, -4, 3, -10},  {var::UpSpecial, 6, 6, -10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.vyBefore);
        Enter(r.state);
        for (int i = 0; i < 5; ++i) {
            Set(me, var::vy, r.vyBefore);
            Step();
            EXPECT_FALSE(shot);
        }
        Set(me, var::vy, r.vyBefore);
        Step();
        ASSERT_TRUE(shot);
        EXPECT_EQ(reached, 5);
        EXPECT_EQ(Num(me, var::vy), r.vyAfter);
        CInstance* b = All(obj::obj_proBullet0).back();
        EXPECT_EQ(Num(b, var::vy), r.bulletVy);
        EXPECT_LE(std::abs(Num(b, var::vx)), 1);
        if (r.bulletVy < 0) {
            EXPECT_EQ(Num(b, var::x), 300);
            EXPECT_EQ(Num(b, var::y), 200 - 2 * 13);
        }
        // The next shot six frames later.
        for (int i = 0; i < 5; ++i) Step();
        Step();
        EXPECT_TRUE(shot);
        EXPECT_EQ(reached, 11);
    }
    EXPECT_EQ(Num(rifle, var::ammo), 30 - 8);
}

TEST_F(TypesGuns, RifleCritBurstWithOneShotLeftFiresOnceAndClicksTwice) {
    CInstance* rifle = Carry(obj::obj_itemRifle, 1);
    Set(me, var::kAttackHold, 1);
    Set(me, var::kAttackPressBuffer, 1);
    Set(me, var::kRightPressBuffer, 1);
    Enter(var::SideAttackCrit);
    Step();
    Set(me, var::kAttackPressBuffer, 0);
    Set(me, var::kRightPressBuffer, 0);
    ASSERT_TRUE(In(var::SideAttackCrit));
    std::vector<double> fired, ammoAt;
    for (int i = 1; i < 30; ++i) {
        Step();
        EXPECT_TRUE(truthy(Get(me, var::stopMovementX)));
        if (shot) fired.push_back(reached);
        if (reached == 21 || reached == 27) ammoAt.push_back(Num(rifle, var::ammo));
    }
    EXPECT_EQ(fired, std::vector<double>{15});
    EXPECT_EQ(ammoAt, (std::vector<double>{0, 0}));
    CInstance* b = All(obj::obj_proBullet0).front();
    EXPECT_EQ(Num(b, var::vx), 30);
    EXPECT_EQ(Num(Of(Get(b, var::hitBox)), var::launchAngle), 45);
    Step();
    EXPECT_EQ(reached, 30);
    EXPECT_FALSE(truthy(Get(me, var::stopMovementX)));
    // Without a fresh press at the wrap the burst becomes the side attack.
    for (int i = 0; i < 29; ++i) Step();
    Set(me, var::kAttackHold, 0);
    Step();
    EXPECT_TRUE(In(var::Idle));
}

TEST_F(TypesGuns, RifleSideFireMovesAndFiresAndHandsTheFrameToNeutralFire) {
    CInstance* rifle = Carry(obj::obj_itemRifle, 30);
    Set(me, var::vxMaxRun, 3.75);
    Set(me, var::kAttackHold, 1);
    Set(me, var::kLeftHold, 1);  // backing away while facing right
    Enter(var::SideAttack);
    const std::vector<double> frames = ShotFrames(13);
    EXPECT_EQ(frames.size(), 3u);
    EXPECT_EQ(Num(me, var::vx), -3.75);
    EXPECT_EQ(Num(me, var::image_speed), -1);
    EXPECT_EQ(Num(me, var::facing), 1);
    for (CInstance* b : All(obj::obj_proBullet0)) EXPECT_EQ(Num(b, var::vx), 10);
    EXPECT_EQ(Num(rifle, var::ammo), 27);
    // Side released at frame 40: neutral fire at frame 4.
    Set(me, var::image_index, 40);
    Set(me, var::kLeftHold, 0);
    first = true;
    Step();
    EXPECT_TRUE(In(var::NeutralAttack));
    EXPECT_EQ(Num(me, var::image_index), 4);
    // The air hand-overs run the side attack in the same step.
    Set(me, var::onGround, 0);
    Set(me, var::kAttackHold, 0);
    Enter(var::BackAirAttack);
    Step();
    EXPECT_TRUE(In(var::Air));  // side attack released: Idle, then Air
}

// ---- Shotgun ----

TEST_F(TypesGuns, ShotgunSideAttackChargesBlastsAndSpendsFourShells) {
    CInstance* gun = Carry(obj::obj_itemShotgun, 12);
    Set(me, var::kAttackHold, 1);
    Enter(var::SideAttack);  // handed over to the crit at once
    Step();
    EXPECT_TRUE(In(var::SideAttackCrit));
    EXPECT_TRUE(truthy(Get(me, var::stopMovementX)));
    while (reached < 29) Step();
    Set(me, var::kAttackHold, 0);
    Step();  // frame 30, released: the blast in the same step
    EXPECT_EQ(Num(me, var::image_index), 48);
    EXPECT_EQ(Num(me, var::critCharge), 6);
    EXPECT_EQ(Box(var::damage), 36);
    EXPECT_EQ(Box(var::launchPower), 16);
    EXPECT_EQ(Box(var::xpos), 48);
    EXPECT_EQ(Box(var::active), 1);
    EXPECT_EQ(Num(me, var::vx), -1);
    EXPECT_EQ(Num(gun, var::ammo), 8);
    for (int i = 49; i <= 54; ++i) {
        Step();
        EXPECT_EQ(Box(var::active), 1) << i;
    }
    Step();
    EXPECT_EQ(reached, 55);
    EXPECT_EQ(Box(var::active), 0);
    EXPECT_EQ(Num(me, var::vx), 0);
    while (In(var::SideAttackCrit)) Step();
    EXPECT_EQ(reached, 60);
    EXPECT_EQ(Num(gun, var::ammo), 8);
}

TEST_F(TypesGuns, ShotgunWithExactlyFourShells) {
    CInstance* gun = Carry(obj::obj_itemShotgun, 4);
    // Held through the charge: the blast at frame 48 with 9, then the empty
    // test at 49 clicks and jumps to 55; the box goes off a step later.
    Set(me, var::kAttackHold, 1);
    Enter(var::SideAttackCrit);
    while (reached < 48) Step();
    EXPECT_EQ(Box(var::damage), 39);
    EXPECT_EQ(Num(gun, var::ammo), 0);
    Step();
    EXPECT_EQ(reached, 49);
    EXPECT_EQ(Num(me, var::image_index), 55);
    EXPECT_EQ(Box(var::active), 1);
    Step();
    EXPECT_EQ(reached, 56);
    EXPECT_EQ(Box(var::active), 0);

    // Neutral and down specials fire with four shells and never spend them.
    Set(gun, var::ammo, 4);
    for (const kit::OwnVar s : {var::NeutralSpecial, var::DownSpecial, var::NeutralSpecial}) {
        Enter(s);
        int pellets = 0;
        while (In(s)) {
            const size_t before = All(obj::obj_proBullet0).size();
            Step();
            pellets += static_cast<int>(All(obj::obj_proBullet0).size() - before);
        }
        EXPECT_EQ(pellets, 4);
        EXPECT_EQ(reached, 60);
        EXPECT_EQ(Num(gun, var::ammo), 4);
    }
    std::set<std::pair<double, double>> speeds;
    for (CInstance* b : All(obj::obj_proBullet0)) speeds.insert({Num(b, var::vx), Num(b, var::vy)});
    EXPECT_EQ(speeds, (std::set<std::pair<double, double>>{
                          {6, 3}, {6, 1}, {6, -1}, {6, -3}, {3, 6}, {1, 6}, {-1, 6}, {-3, 6}}));
    // With three they click at frame 3 and end at frame 60.
    Set(gun, var::ammo, 3);
    Enter(var::NeutralSpecial);
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(Num(me, var::image_index), 55);
    while (In(var::NeutralSpecial)) Step();
    EXPECT_EQ(reached, 60);
}

// ---- Pistol ----

TEST_F(TypesGuns, PistolFiresExactlyItsThirtyShotsThenClicksBackToIdle) {
    CInstance* pistol = Carry(obj::obj_itemPistol, 30);
    Set(me, var::facing, -1);
    for (int n = 1; n <= 31; ++n) {
        Enter(var::NeutralSpecial);
        Step();
        EXPECT_EQ(shot, n <= 30) << n;
        if (n <= 30) {
            EXPECT_TRUE(In(var::NeutralSpecial));
            // No new press: back to Idle at the next firing frame.
            for (int i = 0; i < 12; ++i) Step();
            EXPECT_EQ(reached, 0);
        }
        EXPECT_TRUE(In(var::Idle)) << n;
    }
    EXPECT_EQ(Num(pistol, var::ammo), 0);
    const std::vector<CInstance*> bullets = All(obj::obj_proBullet0);
    ASSERT_EQ(bullets.size(), 30u);
    for (CInstance* b : bullets) {
        EXPECT_EQ(Num(b, var::vx), -30);
        EXPECT_EQ(Num(b, var::vy), 0);
    }
}

TEST_F(TypesGuns, PistolSpecialWithoutAPistolSaysSoOnceAndStands) {
    Set(me, var::character, "Pistol");
    Set(me, var::carrying, -4);
    for (const kit::OwnVar s : {var::NeutralSpecial, var::DownSpecial, var::UpSpecial}) {
        drassel::ClearLog();
        Enter(s);
        Step();
        EXPECT_TRUE(In(var::Idle));
        for (int i = 0; i < 5; ++i) Step();
        const std::string log = drassel::Log();
        size_t count = 0;
        for (size_t at = log.find("neutral attack not carrying"); at != std::string::npos;
             at = log.find("neutral attack not carrying", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << log;
        EXPECT_EQ(drassel::LastError(), "");
    }
}

TEST_F(TypesGuns, PistolAimFollowsTheHeldDirectionWithoutRestartingTheRhythm) {
    CInstance* pistol = Carry(obj::obj_itemPistol, 30);
    Set(me, var::onGround, 0);
    Enter(var::NeutralSpecial);
    Set(me, var::kDownHold, 1);
    Step();  // the down special's first run fires down and hops
    EXPECT_TRUE(In(var::DownSpecial));
    ASSERT_TRUE(shot);
    CInstance* b = All(obj::obj_proBullet0).back();
    EXPECT_EQ(Num(b, var::vy), 30);
    EXPECT_EQ(Num(b, var::vx), 0);
    EXPECT_EQ(Num(me, var::vy), -3);
    // Up held at frame 5: the up special, no shot until a press at frame 12.
    for (int i = 0; i < 5; ++i) Step();
    Set(me, var::kDownHold, 0);
    Set(me, var::kUpHold, 1);
    Step();
    EXPECT_TRUE(In(var::UpSpecial));
    EXPECT_FALSE(shot);
    while (reached < 11) Step();
    Set(me, var::kSpecialPressBuffer, 3);
    Step();
    ASSERT_TRUE(shot);
    EXPECT_EQ(Num(All(obj::obj_proBullet0).back(), var::vy), -30);
    EXPECT_EQ(Num(pistol, var::ammo), 28);
    // The next firing frame (the 15-frame air animation wraps to 0) without a
    // press: the up special in the air ends in Air.
    for (int i = 0; i < 20 && In(var::UpSpecial); ++i) Step();
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(In(var::Air));
}

// ---- The basic type's gun states ----

TEST_F(TypesGuns, BasicShotgunEndsAtFrameFiveWithTheGamesSprites) {
    Carry(obj::obj_itemShotgun, 12);
    Set(me, var::character, "Drassel");
    Set(me, var::kAttackHold, 1);
    Enter(var::Shotgun);
    Set(me, var::vy, 4);
    Step();
    EXPECT_EQ(Num(me, var::vy), 0);
    EXPECT_EQ(Num(me, var::image_number), 6);
    while (In(var::Shotgun)) Step();
    EXPECT_EQ(reached, 5);
    EXPECT_EQ(Box(var::active), 0);
    EXPECT_NE(drassel::Log().find("image_index: 5"), std::string::npos);
}

TEST_F(TypesGuns, BasicShotgunWithALongAnimationChargesAndBlasts) {
    standIn = spr::sShotgun_SideAttackCrit_;  // 61 frames
    Set(me, var::character, "Drassel");
    struct Row {
        double release, crit;
    };
    for (const Row r : {Row{30, 6}, Row{44, 8}, Row{99, 9}}) {
        SCOPED_TRACE(r.release);
        Set(me, var::kAttackHold, 1);
        Enter(var::Shotgun);
        std::vector<double> charged, blasting;
        while (In(var::Shotgun)) {
            if (reached + 1 >= r.release) Set(me, var::kAttackHold, 0);
            Step();
            if (Num(me, var::auraSize) == 3 && reached >= 30 && reached <= 47) charged.push_back(reached);
            if (Box(var::active) == 1) blasting.push_back(Num(me, var::image_index));
            Set(me, var::auraSize, 1);
        }
        EXPECT_EQ(charged.front(), 30);
        EXPECT_EQ(charged.back(), std::min(r.release, 47.0));
        EXPECT_EQ(blasting, Every(48, 54, 1));
        EXPECT_EQ(Num(me, var::critCharge), r.crit);
        EXPECT_EQ(Box(var::damage), 20 + r.crit);
        EXPECT_EQ(Box(var::launchPower), 10 + r.crit);
        EXPECT_EQ(reached, 60);
    }
}

TEST_F(TypesGuns, BasicNeutralRifleShootsFromFrameFivePayingEnergy) {
    Carry(obj::obj_itemRifle, 30);
    Set(me, var::character, "Drassel");
    Set(me, var::pp, 2);
    Set(me, var::kAttackHold, 1);
    Enter(var::NeutralRifle);
    // The six-frame idle animation: the last frame loops back to 0.
    EXPECT_EQ(ShotFrames(18), (std::vector<double>{5, 5, 5}));
    EXPECT_EQ(Num(me, var::pp), -1);
    for (CInstance* b : All(obj::obj_proBullet0)) {
        EXPECT_EQ(Num(b, var::vx), 5);
        EXPECT_EQ(Num(b, var::alarm), 20);
        EXPECT_EQ(Num(Of(Get(b, var::hitBox)), var::damage), 0.5);
    }
    // A side held: the side rifle at the same frame.
    Set(me, var::kRightHold, 1);
    Step();
    EXPECT_TRUE(In(var::SideRifle));
    EXPECT_EQ(Num(me, var::vx), Num(me, var::vxMax));
}

}  // namespace

}  // namespace test_types_guns
