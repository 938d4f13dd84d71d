// The basic fighter's charged ground attacks, specials, shield and dodges,
// run step by step on a bare fighter: the engine's frame advance, then the
// state script, then the end step's copy of the state. The fighter and its
// boxes are instances of an object without events, so a state change's user
// event runs nothing and the target state is read back as it was set.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/states/special/special.h"

namespace test_fighter_spec {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;

// Makes one instance the current self for as long as the object lives. enter is declared before
// frame, so it is set up first and torn down last. Code that goes through kit::self, or calls a
// built-in that acts on the current instance, such as instance_destroy, has to run while one of
// these exists.
struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_fighter_spec") {}
    kit::Enter enter;
    kit::Frame frame;
};

// Takes the first instance that with() yields for the id. An id that matches nothing never enters
// the loop and gives nullptr, which SetUp asserts against.
CInstance* InstanceOf(const Value& id) {
    for (CInstance* i : kit::with(id)) return i;
    return nullptr;
}

// These helpers take the instance as a pointer, so a test can read or set the boxes and spawned
// objects while the fighter stays the current self. The overloads separate own variables from
// built-in ones; Of and Box reach the right one through the type of their argument.
double Num(CInstance* i, kit::OwnVar v) { return Inst(i)[v].get().real(); }
double Num(CInstance* i, kit::BuiltinVar v) { return Inst(i)[v].get().real(); }
std::string Text(CInstance* i, kit::OwnVar v) { return Inst(i)[v].get().text(); }
void Put(CInstance* i, kit::OwnVar v, const Value& value) {
    const Inst inst(i);
    inst[v] = value;
}

// State numbers of the basic type.
constexpr double kUpAttackCrit = 105, kSideAttackCrit = 106, kDownAttackCrit = 107;
// Loops and expectations compare the state with these by ==. A number such as 122.1 has no exact
// binary form, so the value a test enters and the value it expects must both come from the same
// constant.
constexpr double kNeutralSpecial = 121.1, kSideSpecial = 122.1, kUpSpecial = 124.1, kDownSpecial = 126.1;
// Defaults stores all of these except kSpotDodge in the fighter's own variables. An expected
// target such as kRoll is therefore the number the fighter was given, and changing one here
// changes both sides together. kSpotDodge is passed only to Enter.
constexpr double kIdle = 210, kAir = 223, kLand = 224, kDefend = 230, kRoll = 231, kSlide = 232, kSpotDodge = 233,
                 kTumble = 342, kDisabled = 345;

// Builds a fighter and its three boxes anew for each test. From the end of SetUp until TearDown
// the fighter is the current self, so test bodies write its variables through kit::self and call
// the state scripts directly.
class FighterSpec : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here skips the test body, but GoogleTest still runs TearDown. That is
        // why TearDown has to cope with instances that were never created.
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        CInstance* host = drassel::FindInstance(obj::obj_setup);
        ASSERT_NE(host, nullptr);
        {
            // The fighter does not exist yet, so an instance that is already there serves as self
            // for the four creations. The block ends before the fighter becomes self, which keeps
            // the two scopes from overlapping.
            InGame g(host);
            // The position matters later: the neutral special's shot is expected at (107, 187),
            // which is 7 to the right of and 13 above this point.
            me = InstanceOf(bi::instance_create(100, 200, obj::obj_triggerWeight));
            hit = InstanceOf(bi::instance_create(100, 200, obj::obj_triggerWeight));
            hurt = InstanceOf(bi::instance_create(100, 200, obj::obj_triggerWeight));
            shield = InstanceOf(bi::instance_create(100, 200, obj::obj_triggerWeight));
        }
        ASSERT_TRUE(me && hit && hurt && shield);
        // Has to come before Defaults, which writes through kit::self and would otherwise have no
        // fighter to write to.
        running.emplace(me);
        Defaults();
    }

    void TearDown() override {
        // Ends the fighter's scope first, so that it is no longer the current self when its
        // instance is destroyed below. Each instance then becomes self just for its own
        // destruction.
        running.reset();
        for (CInstance* i : {me, hit, hurt, shield}) {
            if (i == nullptr) continue;
            InGame g(i);
            bi::instance_destroy();
        }
    }

    // The start values of a basic fighter standing on the ground, facing right.
    void Defaults() {
        using kit::self;
        // The numbers go into variables because a state change is read back as a plain number: the
        // tests see whichever of these values ended up in var::state.
        const std::pair<kit::OwnVar, double> states[] = {
            {var::Idle, kIdle}, {var::Air, kAir},     {var::Land, kLand},     {var::Defend, kDefend},
            {var::Roll, kRoll}, {var::Slide, kSlide}, {var::Tumble, kTumble}, {var::Disabled, kDisabled},
        };
        for (const auto& [v, n] : states) self[v] = n;
        self[var::facing] = 1;
        self[var::mw] = 7;
        self[var::mh] = 13;
        self[var::onGround] = 1;
        self[var::team] = 2;
        // The fighter refers to its boxes by instance id, while the fixture keeps pointers to the
        // same instances. What a script writes through the id is what Box() and Num() read.
        self[var::hitBox] = Inst(hit)[var::id].get();
        self[var::hurtBox] = Inst(hurt)[var::id].get();
        self[var::shieldBox] = Inst(shield)[var::id].get();
        // Later expectations derive from these values. A roll runs at 10. An air dodge starts at
        // 7, or at 7 / sqrt(2), about 4.95, on each axis of a diagonal. The wave-dash leaves with
        // 3.75. Changing one here means changing the tables that depend on it.
        self[var::rollSpeed] = 10;
        self[var::slideSpeed] = 7;
        self[var::vxMaxRun] = 3.75;
        self[var::uWaveDash] = 1;
        self[var::uDodge] = 1;
        // The up special's cases test this limit: an analog position of (0.1, 0.2) counts as
        // inside it, while (-0.9, 0.3) counts as outside.
        self[var::deadzone] = 0.2;
        // Tests with a table call Defaults again for each case, so an input, charge or timer that
        // one case sets must be in this list or be set by every case. Variables outside it, such
        // as canJumpCancel, altLand and sprite, keep their value from one case to the next.
        for (kit::OwnVar v : {var::vx,
                              var::vy,
                              var::critCharge,
                              var::specialCharge,
                              var::jumpCount,
                              var::hitConnected,
                              var::stunTimer,
                              var::spdBoost,
                              var::airDefendDisables,
                              var::disableAirDefend,
                              var::rollL,
                              var::rollR,
                              var::kAttackHold,
                              var::kCritHold,
                              var::kCritUpHold,
                              var::kCritDownHold,
                              var::kCritLeftHold,
                              var::kCritRightHold,
                              var::kSpecialHold,
                              var::kLeftPress,
                              var::kRightPress,
                              var::kDefendHold,
                              var::kUpHold,
                              var::kDownHold,
                              var::kLeftHold,
                              var::kRightHold,
                              var::kAnalogLeftH,
                              var::kAnalogLeftV,
                              var::kAnalogLeftAngle,
                              var::kAirDashLeft,
                              var::kAirDashRight,
                              var::kAirDashUp,
                              var::kAirDashDown,
                              var::kRollL,
                              var::kRollR,
                              var::tempFric,
                              var::trail})
            self[v] = 0;
        // Only active is put back on the hit box. Its position, damage and launch values stay as
        // the last script run left them.
        Put(hit, var::active, 0);
        Put(hurt, var::active, 1);
        Put(shield, var::active, 0);
        // The shield loses 0.5 per step while it is up, so a full 100 lasts exactly 200 steps. The
        // shield tests count on that.
        Put(shield, var::hp, 100);
        Put(shield, var::hpMax, 100);
        Put(shield, var::perfect, 0);
    }

    // Enters a state at frame 0 with the animation of the given sprite.
    void Enter(double stateNumber, int spriteIndex, double previous = kIdle) {
        kit::self[var::state] = stateNumber;
        // A previous state that differs from the current one marks the entry step, on which
        // scripts do their one-time work, such as opening the perfect window. Passing the same
        // number for both starts a test in the middle of the state.
        kit::self[var::statePrev] = previous;
        kit::self[var::image_index] = 0;
        kit::self[var::image_speed] = 1;
        kit::self[var::sprite_index] = spriteIndex;
    }

    // One step: the engine's frame advance (skipped on the entry step), the
    // state script, then the end step's copy of the state.
    template <class F>
    void Step(F script, bool advance = true) {
        using kit::self;
        // Scripts may change image_speed as well as the frame, so the advance uses the speed the
        // last step left and does not simply add 1.
        if (advance) self[var::image_index] = self[var::image_index].get() + self[var::image_speed].get();
        // Must be noted before the script runs, because a script can jump to another frame. A
        // release on frame 6 of the side attack, for example, leaves Frame() at 25 while reached
        // stays 6.
        reached = Frame();
        script();
        // Comes after the script so that the script still sees the old previous state. It also
        // runs on the entry step, so the second step of a state no longer counts as an entry.
        self[var::statePrev] = self[var::state].get();
    }

    double Frame() const { return Num(me, var::image_index); }
    double State() const { return Num(me, var::state); }
    template <class V>
    double Of(V v) const {
        return Num(me, v);
    }
    template <class V>
    double Box(V v) const {
        return Num(hit, v);
    }

    // The frame the last step ran on, before its script moved it.
    double reached = 0;
    // The pointers start as null so that TearDown can tell which instances SetUp got round to
    // creating.
    CInstance* me = nullptr;
    CInstance* hit = nullptr;
    CInstance* hurt = nullptr;
    CInstance* shield = nullptr;
    // Optional because the scope needs an instance that only SetUp can supply, and because it has
    // to end before the fixture itself is destroyed.
    std::optional<InGame> running;
};

// The state machine finds these scripts by name.
TEST_F(FighterSpec, StateScriptsAreFoundByName) {
    const char* names[] = {
        "scr_Drassel_UpAttackCrit",
        "scr_Drassel_SideAttackCrit",
        "scr_Drassel_DownAttackCrit",
        "scr_Drassel_NeutralSpecial",
        "script174",
        "scr_Drassel_UpSpecial",
        "scr_Drassel_DownSpecial",
        "scr_Drassel_SideSpecial",
        "scr_Drassel_Defend",
        "scr_Drassel_SpotDodge",
        "scr_Drassel_Roll",
        "scr_Drassel_Slide",
    };
    // A name that resolves gives an index of 0 or more. The trace names the script, so one missing
    // entry does not hide the others.
    for (const char* name : names) EXPECT_GE(kit::asset(name).real(), 0) << name;
    // Run by name as the fighter: the spot dodge holds it still.
    kit::self[var::vx] = 3;
    Enter(kSpotDodge, spr::sDrassel_DownDefend_);
    kit::script_call_name("scr_Drassel_SpotDodge", {});
    EXPECT_EQ(Of(var::vx), 0);
    EXPECT_EQ(Text(me, var::sprite), "_DownDefend_");
}

// ---- Charged ground attacks ----

struct SideCritCase {
    const char* name;
    double facing;
    // Compared with the frame the next step will run on. With 6, frames 1 to 5 get the input and
    // frame 6 is the first without it. 99 lies past the last frame, 29, so the input is never let
    // go.
    int releaseFrame;  // the first charge frame without a keeping input; 99: held through
    bool critTowardFacing;
    // The expected values grow in a line with the charge c: the lunge is 6 + 5c, the damage 21 + c
    // and the launch power 10 + c. Charge 2 gives 16, 23 and 12; charge 4 gives 26, 25 and 14. The
    // lunge also carries the sign of the facing.
    double charge, lunge, damage, launchPower;
};

TEST_F(FighterSpec, SideAttackCritChargesLungesAndArmsByTheChargeLevel) {
    const SideCritCase cases[] = {
        {"let go in the opening", 1, 6, false, 1, 11, 22, 11},
        {"released on frame 12", 1, 12, false, 2, 16, 23, 12},
        {"held to the end, facing left", -1, 99, false, 4, -26, 25, 14},
        {"crit toward facing keeps the charge", -1, 99, true, 4, -26, 25, 14},
    };
    for (const SideCritCase& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults();
        kit::self[var::facing] = c.facing;
        Enter(kSideAttackCrit, spr::sDrassel_SideAttackCrit_);
        auto script = [] { game::scr_Drassel_SideAttackCrit(); };
        Step(script, false);
        // -1 stands for "not seen yet", so just the first frame of each event is kept. An event
        // that never happens leaves -1 and fails the comparison below.
        double boxArmedAt = -1, lungeAt = -1;
        // The condition is checked before the step, so the last step is the one that lands on
        // frame 29, the recovery frame. The limit of 40 ends the loop if the script never gets
        // there.
        for (int n = 0; n < 40 && Frame() < 29; ++n) {
            // The input is set before the step, so it has to be chosen for the frame the step is
            // about to reach, not for the one the fighter is on.
            const bool keep = Frame() + 1 < c.releaseFrame;
            // The crit input that keeps the charge is the one on the side the fighter faces: right
            // for facing 1, left for facing -1. Defaults has cleared the other inputs, so each
            // case holds exactly one.
            kit::self[c.critTowardFacing ? (c.facing > 0 ? var::kCritRightHold : var::kCritLeftHold)
                                         : var::kAttackHold] = keep ? 1 : 0;
            Step(script);
            EXPECT_EQ(Text(me, var::sprite), "_SideAttackCrit_");
            EXPECT_EQ(Of(var::attacking), 1);
            if (Frame() <= 5) {
                EXPECT_EQ(Of(var::stopMovementX), 1);
            }
            if (boxArmedAt < 0 && Box(var::active) == 1) boxArmedAt = Frame();
            if (lungeAt < 0 && Of(var::vx) != 0) {
                lungeAt = Frame();
                EXPECT_EQ(Of(var::vx), c.lunge);
            }
        }
        EXPECT_EQ(Of(var::critCharge), c.charge);
        EXPECT_EQ(lungeAt, 26);
        // Holding through reaches frame 25 by the normal advance, and the box goes on there. A
        // release jumps to 25 in the middle of a step that leaves the box off, so the box is first
        // seen on 26. The lunge starts on 26 either way.
        EXPECT_EQ(boxArmedAt, c.releaseFrame == 99 ? 25 : 26);
        // The box as the last attack frame left it.
        EXPECT_EQ(Box(var::xpos), 8 * c.facing);
        EXPECT_EQ(Box(var::ypos), -14);
        EXPECT_EQ(Box(var::image_xscale), 2);
        EXPECT_EQ(Box(var::launchAngle), 45);
        EXPECT_EQ(Box(var::launchPower), c.launchPower);
        EXPECT_EQ(Box(var::launchPowerBase), 4);
        EXPECT_EQ(Box(var::damage), c.damage);
        EXPECT_EQ(Box(var::priority), 9);
        EXPECT_EQ(Box(var::hitSound), snd::snd_strongPunch0);
        // Recovery: no speed, box off.
        EXPECT_EQ(Frame(), 29);
        EXPECT_EQ(Of(var::vx), 0);
        EXPECT_EQ(Box(var::active), 0);
    }
}

TEST_F(FighterSpec, SideAttackCritStopsItsLungeOnAHitAndIgnoresACritAwayFromFacing) {
    Enter(kSideAttackCrit, spr::sDrassel_SideAttackCrit_);
    auto script = [] { game::scr_Drassel_SideAttackCrit(); };
    // This input must not keep the charge. The loop below therefore ends after the step on frame
    // 6, on which the script jumps ahead to 25 with a charge of 1.
    kit::self[var::kCritLeftHold] = 1;  // points away from a right-facing fighter
    Step(script, false);
    while (Frame() < 6) Step(script);
    EXPECT_EQ(Frame(), 25);  // released on the first charge step
    EXPECT_EQ(Of(var::critCharge), 1);
    Step(script);
    EXPECT_EQ(Of(var::vx), 11);
    // Set between two steps, so the script sees the hit on frame 27. The lunge of 11 drops to 0
    // there, while the box stays active.
    Put(me, var::hitConnected, 1);
    Step(script);
    EXPECT_EQ(Frame(), 27);
    EXPECT_EQ(Of(var::vx), 0);
    EXPECT_EQ(Box(var::active), 1);
}

TEST_F(FighterSpec, UpAndDownAttackCritStrikeByTheirTables) {
    // Up attack let go during the opening: charge 2, one hop on frame 30.
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "up held through" : "up let go");
        Defaults();
        Enter(kUpAttackCrit, spr::sDrassel_UpAttackCrit_);
        // The input keeps one value for the whole run. Damage and launch power follow the charge
        // as 21 + c and 10 + c: charge 2 gives 23 and 12, charge 5 gives 26 and 15.
        kit::self[var::kCritUpHold] = held ? 1 : 0;
        auto script = [] { game::scr_Drassel_UpAttackCrit(); };
        Step(script, false);
        int hops = 0;
        while (Frame() < 34) {
            Step(script);
            if (Frame() < 30) {
                EXPECT_EQ(Of(var::stopMovementX), 1);
            }
            // Both conditions are needed: nothing here moves the fighter or changes vy between
            // steps, so -6 may still be there on later frames. A second step on frame 30 would
            // show up as a second hop.
            if (Of(var::vy) == -6 && Frame() == 30) ++hops;
            if (Frame() >= 30 && Frame() <= 33) {
                EXPECT_EQ(Box(var::active), 1);
            }
        }
        EXPECT_EQ(hops, 1);
        EXPECT_EQ(Of(var::jumpCount), 1);
        EXPECT_EQ(Of(var::critCharge), held ? 5 : 2);
        EXPECT_EQ(Box(var::launchPower), held ? 15 : 12);
        EXPECT_EQ(Box(var::damage), held ? 26 : 23);
        EXPECT_EQ(Box(var::xpos), 5);
        EXPECT_EQ(Box(var::ypos), -20);
        EXPECT_EQ(Box(var::image_yscale), 3);
        EXPECT_EQ(Box(var::launchAngle), 80);
        EXPECT_EQ(Box(var::launchPowerBase), 5);
        EXPECT_EQ(Box(var::active), 0);  // off from frame 34
    }

    // Down attack: the back hit, then the front hit, by frame. Released, the
    // frames fall between whole numbers: 35.5 writes nothing and the box keeps
    // the back hit; 41.5 lies past the window and the box keeps the front hit.
    struct Seen {
        double frame, active, xpos, angle, damage;
    };
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "down held through" : "down released at once");
        Defaults();
        // Facing left makes the mirroring visible: the back hit sits at +16 and the front hit at
        // -16, with the angles 135 and 45 unchanged in sign.
        kit::self[var::facing] = -1;
        Enter(kDownAttackCrit, spr::sDrassel_DownAttackCrit_);
        kit::self[var::kCritDownHold] = held ? 1 : 0;
        auto script = [] { game::scr_Drassel_DownAttackCrit(); };
        Step(script, false);
        std::vector<Seen> attack;
        while (Frame() < 42) {
            Step(script);
            EXPECT_EQ(Of(var::stopMovementX), 1);
            // Filed under the frame the step ran on, not the one it ended on, so a step whose
            // script moves the frame is not mistaken for an attack frame. Held gives frames 30 to
            // 41, released 30.5 to 41.5: twelve steps each.
            if (reached >= 30 && reached < 42)
                attack.push_back({reached, Box(var::active), Box(var::xpos), Box(var::launchAngle), Box(var::damage)});
        }
        EXPECT_EQ(Box(var::active), 0);
        EXPECT_EQ(Of(var::critCharge), held ? 5 : 1);
        // The charge is added to the base damage of each hit. Held through, the back hit deals 20
        // + 5 = 25 and the front hit 10 + 5 = 15; released at once they deal 21 and 11.
        const double c = held ? 5 : 1;
        ASSERT_EQ(attack.size(), 12u);
        EXPECT_EQ(attack.front().frame, held ? 30 : 30.5);
        for (const Seen& s : attack) {
            const bool back = s.frame < 36;
            EXPECT_EQ(s.active, 1) << s.frame;
            EXPECT_EQ(s.xpos, back ? 16 : -16) << s.frame;
            EXPECT_EQ(s.angle, back ? 135 : 45) << s.frame;
            EXPECT_EQ(s.damage, (back ? 20 : 10) + c) << s.frame;
        }
    }
}

// ---- Neutral special ----

TEST_F(FighterSpec, KiBlastPowerFollowsTheChargeTable) {
    struct Row {
        // With c as a tenth of specialCharge, damage and launch power are 1 + c, the launch base
        // 0.5c and the hit lag 10 + 2c, even at 210. Stun power is 0.3 + 0.05c up to 100 and 0 at
        // 210. Group and priority rise in steps at different places: a charge of 30 already has
        // priority 7 but still group 0.
        double specialCharge, group, damage, launchPower, launchPowerBase, stunPower, hitLagMod, priority;
    };
    const Row rows[] = {
        {0, 0, 1, 1, 0, 0.3, 10, 1},       {10, 0, 2, 2, 0.5, 0.35, 12, 1},  {20, 0, 3, 3, 1, 0.4, 14, 1},
        {30, 0, 4, 4, 1.5, 0.45, 16, 7},   {40, 3, 5, 5, 2, 0.5, 18, 7},     {50, 3, 6, 6, 2.5, 0.55, 20, 7},
        {60, 3, 7, 7, 3, 0.6, 22, 7},      {70, 6, 8, 8, 3.5, 0.65, 24, 9},  {80, 6, 9, 9, 4, 0.7, 26, 9},
        {90, 6, 10, 10, 4.5, 0.75, 28, 9}, {100, 9, 11, 11, 5, 0.8, 30, 10}, {210, 18, 22, 22, 10.5, 0, 52, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.specialCharge);
        // Both functions take the charge in tenths, so a full 100 is passed as 10. The fired shot
        // is later expected to hold the same scaled value.
        const Value charge = r.specialCharge * 0.1;
        const game::special::KiBlastPower p = game::special::KiBlastPowerOf(charge);
        EXPECT_EQ(game::special::KiBlastFrameGroup(charge).real(), r.group);
        EXPECT_EQ(p.damage.real(), r.damage);
        // Fractions such as 0.65 have no exact binary form, so these columns allow a tiny error,
        // while the whole-number columns are compared exactly.
        EXPECT_NEAR(p.launchPower.real(), r.launchPower, 1e-9);
        EXPECT_NEAR(p.launchPowerBase.real(), r.launchPowerBase, 1e-9);
        EXPECT_NEAR(p.stunPower.real(), r.stunPower, 1e-9);
        EXPECT_EQ(p.hitLagMod.real(), r.hitLagMod);
        EXPECT_EQ(p.priority.real(), r.priority);
    }
}

TEST_F(FighterSpec, NeutralSpecialChargesInPassesAndFiresTheStoredCharge) {
    using kit::self;
    auto script = [] { game::scr_Drassel_NeutralSpecial(); };
    // Counted before the move so that the checks below look at the change alone and do not depend
    // on objects already in the room.
    const int ballsBefore = drassel::InstanceCount(obj::obj_fxKiBall);
    const int shotsBefore = drassel::InstanceCount(obj::obj_proKiBlast);
    Enter(kNeutralSpecial, spr::sDrassel_NeutralSpecial_);
    self[var::kSpecialHold] = 1;
    self[var::vx] = 2;
    // Empties the log first, so that the search for a second ball message further down covers this
    // run alone.
    drassel::ClearLog();
    Step(script, false);
    EXPECT_EQ(Of(var::vx), 0);  // charging on the ground stops the fighter
    EXPECT_EQ(Box(var::active), 1);
    EXPECT_EQ(Box(var::launchAngle), 130);
    EXPECT_EQ(Box(var::xpos), -8);
    EXPECT_EQ(Box(var::ypos), -13);

    // Ten passes of frames 1 to 11 fill the charge; further passes add nothing.
    std::vector<double> afterPass;
    // One pass takes eleven steps: ten on frames 1 to 10, and an eleventh that reaches frame 11
    // and is sent back to 0. Eleven passes are 121 steps, one pass more than a full charge needs,
    // which shows that it stops at 100.
    for (int n = 0; n < 11 * 11; ++n) {
        Step(script);
        // Once the move is under way, a step ends on frame 0 only when the script has just wrapped
        // the animation, so this takes one sample per pass.
        if (Frame() == 0) afterPass.push_back(Of(var::specialCharge));
    }
    const std::vector<double> expected = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100};
    EXPECT_EQ(afterPass, expected);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_fxKiBall), ballsBefore + 1);
    const std::string& log = drassel::Log();
    const size_t started = log.find("create a charge ball");
    EXPECT_NE(started, std::string::npos);
    EXPECT_EQ(log.find("create a charge ball", started + 1), std::string::npos);
    CInstance* ball = drassel::FindInstance(obj::obj_fxKiBall);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(Num(ball, var::holder), Num(me, var::id));
    EXPECT_EQ(Num(ball, var::xpos), -8);
    EXPECT_EQ(Num(ball, var::ypos), -13);

    // Release: frame 12 at once, the shot on frame 18, Idle on frame 26.
    self[var::kSpecialHold] = 0;
    Step(script);
    EXPECT_EQ(Frame(), 12);
    EXPECT_EQ(Box(var::active), 0);
    int steps = 0;
    // The charge drops to 0 on the step that fires, which makes it the signal for the shot. From
    // frame 12, six steps lead to frame 18.
    while (Of(var::specialCharge) != 0 && steps < 20) {
        Step(script);
        ++steps;
    }
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(Frame(), 18);
    EXPECT_EQ(Of(var::vx), -5);  // recoil
    ASSERT_EQ(drassel::InstanceCount(obj::obj_proKiBlast), shotsBefore + 1);
    CInstance* shot = drassel::FindInstance(obj::obj_proKiBlast);
    EXPECT_EQ(Num(shot, var::thrower), Num(me, var::id));
    EXPECT_EQ(Num(shot, var::team), 2);
    // The stored 100 reaches the shot as 10, and its image_index of 9 matches the frame group the
    // charge table gives for 100.
    EXPECT_EQ(Num(shot, var::charge), 10);
    EXPECT_EQ(Num(shot, var::image_index), 9);
    EXPECT_EQ(Num(shot, var::vx), 30);
    EXPECT_EQ(Num(shot, var::x), 107);
    EXPECT_EQ(Num(shot, var::y), 187);
    // steps carries on from the loop above, so the 14 checked below is counted from frame 12: 12 +
    // 14 = 26.
    while (State() == kNeutralSpecial && steps < 40) {
        Step(script);
        ++steps;
    }
    EXPECT_EQ(State(), kIdle);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(steps, 14);
    // TearDown destroys just the fighter and its boxes. A shot or ball left behind would still be
    // counted and found by later tests.
    for (CInstance* i : {shot, ball}) {
        InGame g(i);
        bi::instance_destroy();
    }
}

TEST_F(FighterSpec, NeutralSpecialKeepsAStoredChargeAndLeavesByRollOrAirDodge) {
    using kit::self;
    auto script = [] { game::scr_Drassel_NeutralSpecial(); };

    // A stored 40 grows to 50 on the first pass, without a new ball.
    const int balls = drassel::InstanceCount(obj::obj_fxKiBall);
    Enter(kNeutralSpecial, spr::sDrassel_NeutralSpecial_);
    self[var::specialCharge] = 40;
    self[var::kSpecialHold] = 1;
    Step(script, false);
    // Two steps, on frames 0 and 1, are enough to see the gain from 40 to 50. The charge is
    // therefore added early in a pass, not when the pass wraps.
    Step(script);
    EXPECT_EQ(Of(var::specialCharge), 50);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_fxKiBall), balls);

    // Left pressed while charging: a roll on the ground, nothing in the air
    // without the defend input, an air dodge with it.
    struct Case {
        const char* name;
        double onGround, defend, state;
    };
    const Case cases[] = {
        {"ground", 1, 0, kRoll},
        {"air without defend", 0, 0, kNeutralSpecial},
        {"air with defend", 0, 1, kSlide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous state is the special itself, so this is not an entry step. Defaults is not
        // called here: the held special input and the stored 50 carry over from above, and the
        // cases need both.
        Enter(kNeutralSpecial, spr::sDrassel_NeutralSpecial_, kNeutralSpecial);
        // Replaces the frame 0 that Enter has just set. The step then advances to 5, in the middle
        // of a charging pass.
        self[var::image_index] = 4;
        self[var::onGround] = c.onGround;
        self[var::kDefendHold] = c.defend;
        self[var::kLeftPress] = 1;
        self[var::vx] = 1.5;
        Step(script);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Of(var::specialCharge), 50);  // kept
        // On the ground the roll starts from a standstill, while in the air the 1.5 is kept,
        // whether or not the dodge begins.
        EXPECT_EQ(Of(var::vx), c.onGround == 1 ? 0 : 1.5);
        if (c.state == kNeutralSpecial) {
            EXPECT_EQ(Of(var::altLand), 1);
        }
    }

    // Not held on the entry step: straight to the firing frames, no ball.
    Enter(kNeutralSpecial, spr::sDrassel_NeutralSpecial_);
    self[var::kSpecialHold] = 0;
    self[var::specialCharge] = 0;
    Step(script, false);
    EXPECT_EQ(Frame(), 12);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_fxKiBall), balls);
}

// ---- Up special ----

TEST_F(FighterSpec, UpSpecialBlinksInTheChosenDirection) {
    const double d = 90.50966644287109;  // lengthdir of 128 at 45 degrees in single precision
    struct Case {
        const char* name;
        // The angle runs counterclockwise from the right while y grows downwards, so 200 degrees
        // gives 128 * cos(200) = -120.28 for vx and -128 * sin(200) = +43.78 for vy. That case
        // also holds up and left, which the analog direction overrides, and its facing stays 1
        // although it moves left.
        double h, v, angle, up, down, left, right;
        double vx, vy, facing;
    };
    // The velocity before the blink frame is 3, 4: a component no rule sets keeps it.
    const Case cases[] = {
        {"up and right", 0, 0, 0, 1, 0, 0, 1, d, -d, 1},
        {"left only", 0, 0, 0, 0, 0, 1, 0, -128, 4, -1},
        {"down and left", 0, 0, 0, 0, 1, 1, 0, -d, d, -1},
        {"nothing: straight up", 0, 0, 0, 0, 0, 0, 0, 3, -128, 1},
        {"analog at 200 degrees", -0.9, 0.3, 200, 1, 0, 1, 0, -120.28065546, 43.77857834, 1},
        {"analog inside the dead zone", 0.1, 0.2, 90, 0, 0, 0, 1, 128, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults();
        using kit::self;
        self[var::kAnalogLeftH] = c.h;
        self[var::kAnalogLeftV] = c.v;
        self[var::kAnalogLeftAngle] = c.angle;
        self[var::kUpHold] = c.up;
        self[var::kDownHold] = c.down;
        self[var::kLeftHold] = c.left;
        self[var::kRightHold] = c.right;
        Enter(kUpSpecial, spr::sDrassel_UpAirSpecial_);
        // Starts one frame before the blink: the first step runs on 8 and holds the fighter still,
        // the second advances to 9 and blinks.
        self[var::image_index] = 8;
        Step([] { game::scr_Drassel_UpSpecial(); }, false);
        EXPECT_EQ(Of(var::vx), 0);  // still frames
        // Written after the still frame has set vx to 0, so that a component the blink leaves
        // alone can be recognised. Left only keeps 4 for vy, and no input at all keeps 3 for vx.
        self[var::vx] = 3;
        self[var::vy] = 4;
        Step([] { game::scr_Drassel_UpSpecial(); });
        EXPECT_EQ(Frame(), 9);
        EXPECT_NEAR(Of(var::vx), c.vx, 1e-4);
        EXPECT_NEAR(Of(var::vy), c.vy, 1e-4);
        EXPECT_EQ(Of(var::facing), c.facing);
        EXPECT_EQ(Of(var::disableUpSpecial), 1);
        EXPECT_EQ(Of(var::altLand), 1);
    }
}

TEST_F(FighterSpec, UpSpecialArmsItsStunBoxOnFrame11AndEndsOnTheLastFrame) {
    auto script = [] { game::scr_Drassel_UpSpecial(); };
    Enter(kUpSpecial, spr::sDrassel_UpAirSpecial_);
    kit::self[var::onGround] = 0;
    Step(script, false);
    // The entry step on frame 0 counts as the first, so step n runs on frame n - 1. The 15
    // expected below means that the move ends on frame 14.
    int steps = 1;
    while (State() == kUpSpecial && steps < 30) {
        Step(script);
        ++steps;
        if (Frame() == 10) {
            EXPECT_EQ(Box(var::active), 0);
        }
        if (Frame() >= 11 && Frame() <= 13) {
            EXPECT_EQ(Box(var::active), 1);
            EXPECT_EQ(Box(var::xpos), 0);
            EXPECT_EQ(Box(var::ypos), -13);
            EXPECT_EQ(Box(var::image_xscale), 3);
            EXPECT_EQ(Box(var::stunPower), 30);
            EXPECT_EQ(Box(var::launchPower), 0);
            EXPECT_EQ(Box(var::damage), 1);
        }
        if (Frame() >= 10 && State() == kUpSpecial) {
            EXPECT_EQ(Of(var::vy), 0);
        }
    }
    EXPECT_EQ(steps, 15);
    EXPECT_EQ(State(), kIdle);
    EXPECT_EQ(Frame(), 0);
}

// ---- Down special ----

TEST_F(FighterSpec, DownSpecialOnTheGroundChargesThenDashes) {
    using kit::self;
    auto script = [] { game::scr_Drassel_DownSpecial(); };
    self[var::facing] = -1;
    Enter(kDownSpecial, spr::sDrassel_DownSpecial_);
    Step(script, false);
    EXPECT_EQ(Text(me, var::sprite), "_DownSpecial_");
    EXPECT_EQ(Text(hurt, var::sprite), "_HurtboxCrouch_");
    EXPECT_EQ(Num(me, var::mask_index), spr::sDrassel_MaskCrouch_);
    while (Frame() < 28) {
        // Both values are set again before every step, so the expectations show what the script
        // writes on that very frame: 0 before frame 20, then -7 for a left-facing fighter with
        // tempFric cleared.
        self[var::vx] = 2;
        self[var::tempFric] = 0.2;
        Step(script);
        if (Frame() < 20) {
            EXPECT_EQ(Of(var::vx), 0) << Frame();
            EXPECT_EQ(Box(var::active), 0) << Frame();
        } else {
            EXPECT_EQ(Of(var::vx), -7) << Frame();
            EXPECT_EQ(Of(var::tempFric), 0) << Frame();
            EXPECT_EQ(Box(var::active), 1);
            EXPECT_EQ(Box(var::xpos), -8);
            EXPECT_EQ(Box(var::ypos), -4);
            EXPECT_EQ(Box(var::image_yscale), 0.5);
            EXPECT_EQ(Box(var::launchPower), 7);
            EXPECT_EQ(Box(var::damage), 7);
        }
    }
    // A hit registered on frame 28 halves the speed on frame 29, which the script leaves alone.
    self[var::hitConnected] = 1;
    Step(script);
    EXPECT_EQ(Of(var::vx), -3.5);
    EXPECT_EQ(Box(var::active), 1);  // keeps its last values until the move ends
}

TEST_F(FighterSpec, DownSpecialInTheAirHopsDivesAndLandsWithAShock) {
    using kit::self;
    auto script = [] { game::scr_Drassel_DownSpecial(); };
    struct Case {
        const char* name;
        int landFrame;  // the frame on which onGround turns 1; 0: never
        double endState;
        int endFrame;
    };
    const Case cases[] = {
        {"dive lands on frame 33", 33, kLand, 49},
        {"lands during the hang", 10, kLand, 49},
        {"still airborne at 41", 0, kIdle, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults();
        self[var::onGround] = 0;
        Enter(kDownSpecial, spr::sDrassel_DownAirSpecial_);
        Step(script, false);
        EXPECT_EQ(Text(me, var::sprite), "_DownAirSpecial_");
        double lastFrame = 0;
        bool shockSeen = false;
        for (int n = 0; n < 80 && State() == kDownSpecial; ++n) {
            // The landing has to be in place before the step runs, so it is decided from the frame
            // the step will reach.
            const double next = Frame() + 1;
            if (c.landFrame != 0 && next >= c.landFrame) self[var::onGround] = 1;
            Step(script);
            // Leaving the state puts the frame back to 0, so the checks below must not run on that
            // step, and lastFrame keeps the last frame inside the move.
            if (State() != kDownSpecial) break;
            lastFrame = Frame();
            if (Frame() == 2) {
                EXPECT_EQ(Of(var::vy), -4);
            }
            if (Frame() > 2 && Frame() < 28) {
                EXPECT_EQ(Of(var::vy), 0);
            }
            // Skips the landing step, where onGround is 1 and the script has already jumped to 41.
            if (Frame() >= 28 && Frame() < 41 && Of(var::onGround) == 0) {
                EXPECT_EQ(Of(var::vy), 15);
                EXPECT_EQ(Box(var::launchAngle), 270);
                EXPECT_EQ(Box(var::damage), 12);
            }
            if (Frame() >= 41 && Frame() < 46) {
                shockSeen = true;
                EXPECT_EQ(Box(var::image_xscale), 3);
                EXPECT_EQ(Box(var::image_yscale), 2);
                EXPECT_EQ(Box(var::launchPower), 20);
                EXPECT_EQ(Box(var::damage), 20);
            }
            // Landing jumps to frame 41 from wherever the move is, be it 33 in the dive or 10 in
            // the hang. Both then play the shock and end on 49, so their last frame inside the
            // move is 48. Without a landing, 41 leads straight to Idle.
            if (c.landFrame != 0 && next == c.landFrame) {
                EXPECT_EQ(Frame(), 41);
            }
        }
        EXPECT_EQ(State(), c.endState);
        EXPECT_EQ(Frame(), 0);
        EXPECT_EQ(shockSeen, c.landFrame != 0);
        if (c.endState == kLand) {
            EXPECT_EQ(lastFrame, 48);
        } else {
            EXPECT_LT(lastFrame, 41);
        }
    }
}

// ---- Side special ----

TEST_F(FighterSpec, SideSpecialHopsFliesAndEndsByItsTable) {
    using kit::self;
    auto script = [] { game::scr_Drassel_SideSpecial(); };
    struct Case {
        const char* name;
        double left, right, down;
        int landFrame, hitFrame;  // 0: none
        double facing, flightVx, flightVy;
        int lastFrame;  // the frame of the step that goes to Idle
    };
    const Case cases[] = {
        {"both held, flies on", 1, 1, 0, 0, 0, 1, 10, 4, 45},
        {"left held, dives with down, lands on 18", 1, 0, 1, 18, 0, -1, -4, 10, 45},
        {"hits on frame 17 and bounces", 0, 0, 0, 0, 17, 1, 10, 4, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults();
        self[var::onGround] = 0;
        self[var::kLeftHold] = c.left;
        self[var::kRightHold] = c.right;
        self[var::kDownHold] = c.down;
        Enter(kSideSpecial, spr::sDrassel_SideSpecial_);
        Step(script, false);
        // Left alone turns the fighter to -1. With both sides held, or neither, the facing stays
        // at the 1 that Defaults set.
        EXPECT_EQ(Of(var::facing), c.facing);
        EXPECT_EQ(Of(var::vx), 3 * c.facing);
        EXPECT_EQ(Of(var::vy), -4);
        EXPECT_EQ(Num(me, var::mask_index), spr::sDrassel_MaskCrouch_);
        int idleAt = -1;
        for (int n = 0; n < 80 && idleAt < 0; ++n) {
            const double next = Frame() + 1;
            self[var::onGround] = c.landFrame != 0 && next >= c.landFrame ? 1 : 0;
            // The hit is reported for a single step, the one after the frame it happened on: a hit
            // on 17 is seen on 18, and the script jumps to the bounce at frame 46.
            self[var::hitConnected] = c.hitFrame != 0 && next == c.hitFrame + 1 ? 1 : 0;
            // A marker: frame 16 is expected to leave -1 in place, so the crouching mask checked
            // on entry is no longer being written by then.
            self[var::mask_index] = -1;
            Step(script);
            if (State() != kSideSpecial) {
                // Going to Idle resets the frame, so the end is recorded as the frame this step
                // advanced to.
                idleAt = static_cast<int>(next);
                break;
            }
            if (Frame() == 16) {
                EXPECT_EQ(Of(var::vx), c.flightVx);
                EXPECT_EQ(Of(var::vy), c.flightVy);
                EXPECT_EQ(Of(var::disableSideSpecial), 1);
                EXPECT_EQ(Box(var::active), 1);
                EXPECT_EQ(Box(var::xpos), 8 * c.facing);
                EXPECT_EQ(Box(var::image_yscale), 0.5);
                EXPECT_EQ(Box(var::damage), 15);
                EXPECT_EQ(Box(var::trip), 30);
                EXPECT_EQ(Num(me, var::mask_index), -1);
            }
            if (Frame() > 16 && Frame() < 26) {
                EXPECT_EQ(Of(var::trail), 1);
            }
            // A landing on 18 jumps to frame 26 and turns the box off. vy has gone from the dive's
            // 10 to 9.5 by then.
            if (c.landFrame != 0 && next == c.landFrame) {
                EXPECT_EQ(Frame(), 26);
                EXPECT_EQ(Box(var::active), 0);
                EXPECT_EQ(Of(var::vy), c.flightVy - 0.5);
            }
            if (c.hitFrame != 0 && next == c.hitFrame + 1) {
                EXPECT_EQ(Frame(), 46);
                EXPECT_EQ(Of(var::vx), -3 * c.facing);
                EXPECT_EQ(Of(var::vy), -4);
                EXPECT_EQ(Box(var::active), 0);
            }
        }
        EXPECT_EQ(idleAt, c.lastFrame);
        EXPECT_EQ(State(), kIdle);
    }
}

// ---- Shield ----

TEST_F(FighterSpec, ShieldDrainsOpensAPerfectWindowOnceAndBreaksIntoATumble) {
    using kit::self;
    auto script = [] { game::scr_Drassel_Defend(); };
    Enter(kDefend, spr::sDrassel_NeutralDefend_);
    self[var::kDefendHold] = 1;
    Step(script, false);
    EXPECT_EQ(Num(shield, var::perfect), 3);
    EXPECT_EQ(Num(shield, var::active), 1);
    EXPECT_EQ(Of(var::canJumpCancel), 1);
    // Overwrites the 3 from the entry step with another value. If a later step opened the window
    // again, the 1 would not survive the loop.
    Put(shield, var::perfect, 1);
    // 199 steps after the entry step make 200 in all, and 200 * 0.5 uses up the whole 100. The
    // state is still Defend at 0; the break comes on the step after that.
    for (int n = 1; n < 200; ++n) Step(script);
    EXPECT_EQ(Num(shield, var::perfect), 1);  // only the first step opens it
    EXPECT_EQ(Num(shield, var::hp), 0);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(State(), kDefend);
    self[var::vx] = 1;
    self[var::stunTimer] = 5;
    // Cleared so that the check after the break can tell whether the script wrote it again on that
    // step.
    self[var::canJumpCancel] = 0;
    Step(script);
    EXPECT_EQ(State(), kTumble);
    EXPECT_EQ(Num(shield, var::hp), 100);
    EXPECT_EQ(Of(var::vy), -3);
    EXPECT_EQ(Of(var::vx), 0);
    EXPECT_EQ(Of(var::tumbleTimer), 999);
    EXPECT_EQ(Of(var::dazeTimer), 300);
    EXPECT_EQ(Of(var::dazed), 1);
    EXPECT_EQ(Of(var::canJumpCancel), 0);  // the stun ends the run after the break
}

TEST_F(FighterSpec, ShieldExitsByTheirInputs) {
    using kit::self;
    auto script = [] { game::scr_Drassel_Defend(); };
    struct Case {
        const char* name;
        double onGround, disableAirDefend, airDash, uDodge, roll, defend, stun;
        double state, frame, boxActive;
    };
    const Case cases[] = {
        {"air with the air defence used", 0, 1, 0, 1, 0, 1, 0, kAir, 0, 0},
        {"air dodge out of an air shield", 0, 0, 1, 1, 0, 1, 0, kSlide, 0, 0},
        {"roll out on the ground", 1, 0, 0, 1, 1, 1, 0, kRoll, 0, 1},
        {"roll refused with uDodge 0", 1, 0, 0, 0, 1, 1, 0, kDefend, 0, 1},
        {"release", 1, 0, 0, 1, 0, 0, 0, kDefend, 1, 0},
        {"no release in shield stun", 1, 0, 0, 1, 1, 0, 3, kDefend, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults();
        // The same number for both states makes this a shield held on from before, so no perfect
        // window opens.
        Enter(kDefend, spr::sDrassel_NeutralDefend_, kDefend);
        self[var::onGround] = c.onGround;
        self[var::disableAirDefend] = c.disableAirDefend;
        self[var::kAirDashUp] = c.airDash;
        self[var::uDodge] = c.uDodge;
        self[var::kRollR] = c.roll;
        self[var::kDefendHold] = c.defend;
        self[var::stunTimer] = c.stun;
        Step(script, false);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Frame(), c.frame);
        // The box differs by the way out: rolling leaves it active on that step, while a release,
        // an air dodge or a used-up air defence turns it off. Shield stun refuses both release and
        // roll, so the box stays up.
        EXPECT_EQ(Num(shield, var::active), c.boxActive);
        EXPECT_EQ(Num(shield, var::perfect), 0);  // held on from the previous step
        EXPECT_EQ(Text(me, var::sprite), c.onGround == 1 ? "_NeutralDefend_" : "_NeutralAirDefend_");
    }
}

TEST_F(FighterSpec, ShieldReleaseFramesEndInIdleOrDisabled) {
    using kit::self;
    auto script = [] { game::scr_Drassel_Defend(); };
    struct Case {
        double onGround, airDefendDisables, state;
    };
    for (const Case& c : {Case{1, 1, kIdle}, Case{0, 1, kDisabled}, Case{0, 0, kIdle}}) {
        SCOPED_TRACE(testing::Message() << c.onGround << " " << c.airDefendDisables);
        Defaults();
        Enter(kDefend, spr::sDrassel_NeutralDefend_, kDefend);
        self[var::onGround] = c.onGround;
        self[var::airDefendDisables] = c.airDefendDisables;
        // Defaults leaves the defend input at 0, so this step already finds the shield let go. It
        // still drains once, from 100 to 99.5, and stops the animation speed on frame 1.
        Step(script, false);  // the release step
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(Num(me, var::image_speed), 0);
        drassel::ClearLog();
        int steps = 0;
        while (State() == kDefend && steps < 20) {
            Step(script);
            ++steps;
            EXPECT_EQ(Num(shield, var::active), 0);
            EXPECT_EQ(Num(shield, var::hp), 99.5);  // drained on the release step only
        }
        EXPECT_EQ(steps, 11);
        // airDefendDisables counts only in the air. On the ground the release ends in Idle even
        // with 1, and in the air with 0 it also ends in Idle, not in Air.
        EXPECT_EQ(State(), c.state);
        EXPECT_NE(drassel::Log().find("Defend state is over"), std::string::npos);
    }
}

// ---- Spot dodge and roll ----

TEST_F(FighterSpec, SpotDodgeHoldsStillAndEndsByWhereTheFighterIs) {
    using kit::self;
    auto script = [] { game::scr_Drassel_SpotDodge(); };
    struct Case {
        double onGround, airDefendDisables, state;
    };
    for (const Case& c : {Case{1, 1, kIdle}, Case{0, 1, kDisabled}, Case{0, 0, kIdle}}) {
        SCOPED_TRACE(testing::Message() << c.onGround << " " << c.airDefendDisables);
        Defaults();
        self[var::onGround] = c.onGround;
        self[var::airDefendDisables] = c.airDefendDisables;
        Enter(kSpotDodge, spr::sDrassel_DownDefend_);
        drassel::ClearLog();
        Step(script, false);
        int steps = 1;
        while (State() == kSpotDodge && steps < 30) {
            // Pushed again before each step, so a 0 afterwards proves that the script holds the
            // fighter still on every frame and not just on entry.
            self[var::vx] = 2;
            self[var::vy] = 1;
            Step(script);
            ++steps;
            EXPECT_EQ(Of(var::vx), 0);
            EXPECT_EQ(Of(var::vy), 0);
        }
        EXPECT_EQ(steps, 20);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Of(var::disableAirDefend), 1);
        // Counts the occurrences by searching on from one character past the last match. One line
        // per step makes 20, the entry step and the final step included.
        size_t lines = 0;
        for (size_t at = drassel::Log().find("SpotDodge state is running"); at != std::string::npos;
             at = drassel::Log().find("SpotDodge state is running", at + 1))
            ++lines;
        EXPECT_EQ(lines, 20u);
    }
}

TEST_F(FighterSpec, RollGoesByTheHeldSideAndHandsOverToTheShieldRelease) {
    using kit::self;
    auto script = [] { game::scr_Drassel_Roll(); };
    struct Case {
        const char* name;
        double left, right, facing, rollL, rollR;
        const char* sprite;
        double speed, facingAfter;
    };
    const Case cases[] = {
        {"left, facing left", 1, 0, -1, 0, 0, "_FrontDefend_", -10, 1},
        {"left, facing right", 1, 0, 1, 0, 0, "_BackDefend_", -10, 1},
        {"right, facing left", 0, 1, -1, 0, 0, "_BackDefend_", 10, -1},
        {"nothing held keeps the last roll", 0, 0, 1, 0, 1, "_FrontDefend_", 10, -1},
        {"nothing held after set-up", 0, 0, 1, 0, 0, "_BackDefend_", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults();
        self[var::kLeftHold] = c.left;
        self[var::kRightHold] = c.right;
        self[var::facing] = c.facing;
        self[var::rollL] = c.rollL;
        self[var::rollR] = c.rollR;
        // With a side held, the script has to replace "_Idle_". With nothing held it is expected
        // to leave the sprite alone, so the expected text is put there beforehand.
        self[var::sprite] = c.left + c.right == 0 ? c.sprite : "_Idle_";
        Enter(kRoll, spr::sDrassel_FrontDefend_);
        Step(script, false);
        EXPECT_EQ(Text(me, var::sprite), c.sprite);
        std::vector<double> fast;
        while (State() == kRoll && Frame() < 20) {
            // Both are reset before each step to show what the script itself writes. In the case
            // with no side at all the 2 comes through unchanged, which is why its expected speed
            // is 2.
            self[var::vx] = 2;
            Put(hurt, var::active, 1);
            Step(script);
            // Six frames, 3 to 8, run at full speed with the hurt box off. From frame 9 the hurt
            // box is on again and the speed eases to 0 without passing it, since 2 is less than
            // one easing step.
            if (Frame() >= 3 && Frame() <= 8) {
                fast.push_back(Of(var::vx));
                EXPECT_EQ(Num(hurt, var::active), 0);
            } else if (Frame() >= 9 && State() == kRoll) {
                EXPECT_EQ(Of(var::vx), 0);  // 2 eased by 10/3 per step
                EXPECT_EQ(Num(hurt, var::active), 1);
            }
        }
        EXPECT_EQ(fast, std::vector<double>(6, c.speed));
        EXPECT_EQ(State(), kDefend);
        EXPECT_EQ(Frame(), 1);  // the shield's release frames, never its box
        // A forward roll turns the fighter round, so it ends facing where it came from. A backward
        // roll keeps the facing.
        EXPECT_EQ(Of(var::facing), c.facingAfter);
    }
}

// ---- Air dodge ----

TEST_F(FighterSpec, AirDodgeDirectionsFollowTheTable) {
    using kit::self;
    const double d = 4.949747562408447;  // lengthdir of 7 at 45 degrees in single precision
    struct Case {
        const char* name;
        // A diagonal takes its side from a dash input and its height from a held direction, as in
        // right dash with down held. The sprite follows the height when there is one; otherwise it
        // is front or back, by whether the dash goes with the facing.
        double left, right, up, down, upHold, downHold, facing;
        double vx, vy;
        const char* sprite;
    };
    const Case cases[] = {
        {"right alone, facing right", 0, 1, 0, 0, 0, 0, 1, 7, 0, "_FrontAirDefend_"},
        {"left, facing right", 1, 0, 0, 0, 0, 0, 1, -7, 0, "_BackAirDefend_"},
        {"left, facing left", 1, 0, 0, 0, 0, 0, -1, -7, 0, "_FrontAirDefend_"},
        {"left with up and down: up-left wins", 1, 0, 0, 0, 1, 1, 1, -d, -d, "_UpAirDefend_"},
        {"left and right: left wins", 1, 1, 0, 0, 0, 0, -1, -7, 0, "_FrontAirDefend_"},
        {"right and down", 0, 1, 0, 0, 0, 1, 1, d, d, "_DownAirDefend_"},
        {"up", 0, 0, 1, 0, 0, 0, 1, 0, -7, "_UpAirDefend_"},
        {"down", 0, 0, 0, 1, 0, 0, 1, 0, 7, "_DownAirDefend_"},
        {"no input keeps vx and sprite", 0, 0, 0, 0, 0, 0, 1, 1.5, 0, "_Air_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults();
        self[var::onGround] = 0;
        self[var::kAirDashLeft] = c.left;
        self[var::kAirDashRight] = c.right;
        self[var::kAirDashUp] = c.up;
        self[var::kAirDashDown] = c.down;
        self[var::kUpHold] = c.upHold;
        self[var::kDownHold] = c.downHold;
        self[var::facing] = c.facing;
        // Starting values that show what each case overwrites. Without any direction vx keeps its
        // 1.5, but vy still goes from 3 to 0.
        self[var::vx] = 1.5;
        self[var::vy] = 3;
        self[var::sprite] = "_Air_";
        Enter(kSlide, spr::sDrassel_FrontAirDefend_);
        Step([] { game::scr_Drassel_Slide(); }, false);
        EXPECT_NEAR(Of(var::vx), c.vx, 1e-5);
        EXPECT_NEAR(Of(var::vy), c.vy, 1e-5);
        EXPECT_EQ(Text(me, var::sprite), c.sprite);
        EXPECT_EQ(Of(var::trail), 1);
        EXPECT_EQ(Of(var::disableAirDefend), 1);
    }
}

TEST_F(FighterSpec, AirDodgeEasesAndEndsOrWaveDashes) {
    using kit::self;
    auto script = [] { game::scr_Drassel_Slide(); };

    // Easing: 0.6 per step, 0.775 with a speed boost.
    for (const double boost : {0.0, 1.0}) {
        Defaults();
        self[var::onGround] = 0;
        self[var::spdBoost] = boost;
        self[var::kAirDashRight] = 1;
        Enter(kSlide, spr::sDrassel_FrontAirDefend_);
        Step(script, false);
        // The boost raises the starting speed from 7 to 7 * 1.5 = 10.5. The next step takes off
        // one easing amount, leaving 6.4 without the boost and 9.725 with it.
        EXPECT_NEAR(Of(var::vx), boost ? 10.5 : 7, 1e-9);
        Step(script);
        EXPECT_NEAR(Of(var::vx), boost ? 10.5 - 0.775 : 6.4, 1e-9);
    }

    // The end in the air and on the ground, and the wave-dash.
    struct Case {
        const char* name;
        double onGroundFrom;  // the frame from which onGround is 1; -1: never
        double uWaveDash, airDefendDisables;
        double state, vx;
        int steps;
    };
    const Case cases[] = {
        {"ends in the air", -1, 1, 0, kAir, 0, 9},
        {"ends in the air, disabled", -1, 1, 1, kDisabled, 0, 9},
        {"from the jump squat, down-left", 0, 1, 0, kLand, -3.75, 1},
        {"reaches the ground without wave-dash", 3, 0, 1, kIdle, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults();
        self[var::uWaveDash] = c.uWaveDash;
        self[var::airDefendDisables] = c.airDefendDisables;
        // Every case dodges down-left, so the outcome depends only on the ground contact and the
        // two settings. A fighter on the ground with uWaveDash 1 goes to Land on the very first
        // step, with vx at minus vxMaxRun.
        self[var::kAirDashLeft] = 1;
        self[var::kDownHold] = 1;
        self[var::onGround] = c.onGroundFrom == 0 ? 1 : 0;
        Enter(kSlide, spr::sDrassel_FrontAirDefend_);
        Step(script, false);
        int steps = 1;
        while (State() == kSlide && steps < 20) {
            // Ground contact from frame 3 on does not shorten the dodge when the wave-dash is off:
            // it takes nine steps as in the air. airDefendDisables is 1 there too, yet the end is
            // Idle because the fighter is on the ground.
            if (c.onGroundFrom > 0 && Frame() + 1 >= c.onGroundFrom) self[var::onGround] = 1;
            Step(script);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Frame(), 0);
        if (c.state == kLand) {
            EXPECT_EQ(Of(var::vx), c.vx);
            EXPECT_EQ(Of(var::vy), 0);
        }
    }
}

// ---- Rapid-kick front air attack ----

TEST_F(FighterSpec, RapidKickPullsTwiceTwiceThenLaunches) {
    using kit::self;
    auto script = [] { game::script174(); };
    self[var::facing] = -1;
    Enter(0, spr::sDrassel_FrontAirAttack_);
    struct Row {
        double frame, attacking, active, pull, xpos, ypos, damage, hitWait;
    };
    const Row rows[] = {
        {0, 1, 1, 1, -8, -13, 1, 3},    {1, 1, 1, 1, -8, -13, 1, 3},    {2, 0, 0, -1, 0, 0, 0, 0},
        {4, 1, 1, 1, -16, -7, 1, 3},    {5, 1, 1, 1, -16, -7, 1, 3},    {7, 0, 0, -1, 0, 0, 0, 0},
        {8, 1, 1, 1, -8, -13, 1, 3},    {12, 1, 1, 1, -16, -7, 1, 3},   {15, 0, 0, -1, 0, 0, 0, 0},
        {16, 1, 1, 0, -8, -14, 10, 20}, {17, 1, 1, 0, -8, -14, 10, 20}, {18, 0, 0, -1, 0, 0, 0, 0},
    };
    // The box gets its own facing, which the angle check below depends on. omniLaunch starts at 1
    // so that the 0 expected on the launching frames must come from the script.
    Put(hit, var::facing, -1);
    Put(hit, var::omniLaunch, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        // Sets the frame directly and steps without the advance, so the table can pick single
        // frames and skip those between them.
        self[var::image_index] = r.frame;
        Step(script, false);
        EXPECT_EQ(Of(var::attacking), r.attacking);
        EXPECT_EQ(Box(var::active), r.active);
        // On frames with the box off the remaining columns are only fillers, with -1 for pull, and
        // are not compared.
        if (r.active == 0) continue;
        EXPECT_EQ(Box(var::pull), r.pull);
        EXPECT_EQ(Box(var::xpos), r.xpos);
        EXPECT_EQ(Box(var::ypos), r.ypos);
        EXPECT_EQ(Box(var::damage), r.damage);
        EXPECT_EQ(Box(var::hitWait), r.hitWait);
        // fmod keeps the sign of its first argument, so 720 is added to make it positive: -320 +
        // 720 = 400, and 400 mod 360 = 40. An angle already stored as 40 gives the same result.
        EXPECT_EQ(std::fmod(Box(var::image_angle) + 720, 360), 40);  // 320 x the box's facing of -1
        EXPECT_EQ(Box(var::launchPowerBase), r.damage == 10 ? 5 : 30);
        if (r.damage == 10) {
            EXPECT_EQ(Box(var::omniLaunch), 0);
            EXPECT_EQ(Box(var::launchAngle), 45);
            EXPECT_EQ(Box(var::hitSound), snd::snd_strongPunch0);
        }
    }
}

}  // namespace

}  // namespace test_fighter_spec
