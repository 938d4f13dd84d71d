// The basic fighter's state scripts run on a fighter made in the running game:
// each case sets the variables a script reads, runs the script once as the
// fighter, and reads what it wrote. Scripts of other parts of the fighter that
// these scripts call are left out of the cases where they can be.
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/states/basic/basic.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/instance/instance.h"

namespace test_fighter_basic {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;

using Script = Value (*)(const kit::Args&);

// A value that no expected result in the attack table uses, so a box field that still holds it
// after a run was not written. Zero would not do: some attacks do write 0, as the jab does with
// launchPowerBase.
constexpr double kSentinel = -777;

// The state numbers the scripts read through the state variables.
const std::pair<kit::OwnVar, double> kStateNumbers[] = {
    {var::Idle, 210}, {var::Crouch, 211}, {var::Walk, 212},       {var::Dash, 213},       {var::Run, 214},
    {var::Brake, 215}, {var::Pivot, 216}, {var::Jump0, 220},      {var::Jump1, 221},      {var::Air, 223},
    {var::Climb, 226}, {var::Wall, 227},  {var::Teeter, 229},     {var::Stun, 340},       {var::SideAttack, 103},
    {var::UpAttack, 102}, {var::DownAttack, 104}, {var::Push, 350}, {var::WallJump, 228}, {var::Land, 224},
    {var::Ledge, 225}, {var::NeutralAttack, 101}, {var::RunAttack, 108}, {var::WallAttack, 114},
};
// Looks a state variable up by its slot in kStateNumbers. A state without a row gives -1, and two
// such states would then compare equal, so a state named in a case needs a row in the table before
// the case can prove anything.
double Number(kit::OwnVar v) {
    for (const auto& [s, n] : kStateNumbers)
        if (s.slot == v.slot) return n;
    return -1;
}

// The setup object's instance lends its scope to Create, which has no fighter to act as yet. SetUp
// asserts that it exists before the first fighter is made.
CInstance* Host() { return drassel::FindInstance(obj::obj_setup); }

// Makes an instance with Host as both self and other, then turns the returned id into a pointer by
// taking the first instance that kit::with yields for it. The result is null when there is none,
// so callers check it before they write to it.
CInstance* Create(double x, double y, int object) {
    kit::Enter enter(Host(), Host());
    const Value made = bi::instance_create(x, y, object);
    for (CInstance* i : kit::with(made)) return i;
    return nullptr;
}

// A basic fighter standing still on the ground at (x, y), facing right, with
// its own hit box and hurt box, all inputs released.
struct Fighter {
    // Plain pointers into the running game. Fighter has no destructor, so a fighter made for one
    // case still stands in the room during the next, and a copy of the struct drives the same
    // three instances. Tests that depend on overlaps therefore move to a new x for each case.
    CInstance* me = nullptr;
    CInstance* hit = nullptr;
    CInstance* hurt = nullptr;

    Inst f() const { return Inst(me); }
    Inst box() const { return Inst(hit); }
    // The two overloads exist because the fighter's own variables and the built-in ones, such as
    // vx and image_index, are keyed by different types. Both read the live instance, so the value
    // after run is the one the script left.
    double num(kit::OwnVar v) const { return f()[v].get().real(); }
    double num(kit::BuiltinVar v) const { return f()[v].get().real(); }
    std::string text(kit::OwnVar v) const { return f()[v].get().text(); }
    double boxNum(kit::OwnVar v) const { return box()[v].get().real(); }
    double boxNum(kit::BuiltinVar v) const { return box()[v].get().real(); }
    double state() const { return num(var::state); }
    // Writes the same number to state and statePrev, so a script sees a state that was already
    // going on. A test of a state's first step has to set the two apart, for example state Idle
    // with statePrev Walk.
    void in(kit::OwnVar s) const {
        f()[var::state] = Number(s);
        f()[var::statePrev] = Number(s);
    }
    void set(kit::OwnVar v, const Value& value) const { f()[v] = value; }
    void set(kit::BuiltinVar v, const Value& value) const { f()[v] = value; }
    // Runs a script once with the fighter as self.
    void run(Script script) const {
        // Makes the fighter self and other until run returns. The script is called directly and
        // nothing else of the fighter's step goes with it: no movement and no outside friction. A
        // test that needs such a step does it by hand, as the brake test does.
        kit::Enter enter(me, me);
        script(kit::Args{});
    }
};

// The inputs MakeFighter releases. An input missing here keeps whatever creating the object gave
// it, so a script that starts to read another input needs it added to this list, or set by its
// cases.
const kit::OwnVar kInputs[] = {
    var::kUpHold, var::kDownHold, var::kLeftHold, var::kRightHold, var::kWalkHold, var::kJumpHold,
    var::kAttackHold, var::kCritHold, var::kCritLeftHold, var::kCritRightHold, var::kDownPress,
    var::kUpPressBuffer, var::kLeftPressBuffer, var::kRightPressBuffer, var::kJumpPressBuffer,
    var::kAttackPressBuffer, var::kWalkPressBuffer, var::kAnalogLeftDead, var::kAnalogLeftEdge,
};

// Builds the known start from which the expected numbers in the tables are worked out, so a
// changed default here changes results far below. If one of the three instances cannot be made, it
// returns early with the pointers it has and sets no variables at all.
Fighter MakeFighter(double x = 300, double y = 200) {
    Fighter f;
    f.me = Create(x, y, obj::obj_parentPlayer);
    f.hit = Create(x, y, obj::obj_hitBox);
    f.hurt = Create(x, y, obj::obj_hurtBox);
    if (f.me == nullptr || f.hit == nullptr || f.hurt == nullptr) return f;
    // Gives the instance its state numbers as variables. Number reads the same table, so what a
    // script writes to state can be compared with Number of the expected state.
    for (const auto& [s, n] : kStateNumbers) f.set(s, n);
    for (kit::OwnVar v : kInputs) f.set(v, 0);
    f.set(var::sprite_index, spr::sDrassel_Idle_);
    f.set(var::mask_index, spr::sDrassel_Mask_);
    f.set(var::image_index, 0);
    f.set(var::image_speed, 1);
    f.set(var::sprite, "_Idle_");
    f.in(var::Idle);
    f.set(var::stateTimer, 0);
    f.set(var::facing, 1);
    f.set(var::vx, 0);
    f.set(var::vy, 0);
    // Defaults that many expected values come from. The run speed of 3.75 gives the dash its
    // 2.8125 (three quarters), and the jump height of 6 gives the take-off speeds of -6 and -3.
    f.set(var::tempAccel, 1);
    f.set(var::tempFric, 0.2);
    f.set(var::vxMax, 1);
    f.set(var::vxMaxRun, 3.75);
    f.set(var::vxMaxAir, 2);
    f.set(var::jumpHeight, 6);
    f.set(var::spdBoost, 0);
    // The fighter's half of the ledge arithmetic: a hanging fighter is expected 14 to the side of
    // the ledge point and 2 * 26 = 52 below it.
    f.set(var::mw, 14);
    f.set(var::mh, 26);
    f.set(var::uWallSlide, 1);
    // Clears the flags, counters and timers in one go, so a case sees an effect only if it asks
    // for it or the script causes it. Left out, a leftover stun or charge from creation could send
    // a script down another path.
    for (kit::OwnVar v : {var::onEdge, var::onEdgeL, var::onEdgeR, var::cLeft, var::cRight, var::noDI, var::cancel,
                          var::canJumpCancel, var::canDefendCancel, var::canLedgeGrab, var::defending,
                          var::attacking, var::stopMovementX, var::altLand, var::disableUpSpecial,
                          var::disableSideSpecial, var::disableAirDefend, var::jumpCount, var::critCharge, var::dazed,
                          var::fastFall, var::hitlag, var::ledgegrabbed, var::disableLedgeGrab, var::stunTimer,
                          var::hitConnected})
        f.set(v, 0);
    f.set(var::onGround, 1);
    // -4 stands for no instance in these variables. The push cases use it for a lost wall, and the
    // ledge tests expect ledgeID to return to it once the fighter lets go of a ledge that is taken
    // or gone.
    f.set(var::wallTarget, -4);
    f.set(var::ledgeID, -4);
    f.set(var::xscale, 1);
    f.set(var::yscale, 1);
    // Ties the boxes to the fighter by id, which is how the attack scripts reach the hit box the
    // tests then read. The box starts inactive and without a target, so an active box after a run
    // was switched on by the script, unless the test set it first.
    f.set(var::hitBox, Inst(f.hit)[var::id].get());
    f.set(var::hurtBox, Inst(f.hurt)[var::id].get());
    f.box()[var::facing] = 1;
    f.box()[var::active] = 0;
    f.box()[var::target] = -4;
    Inst{f.hurt}[var::sprite] = "_HurtboxIdle_";
    // A global shared by all fighters. 1 is not a multiple of 3, which keeps the brake's dust out
    // of the runs.
    kit::global[var::frameCount] = 1;
    return f;
}

// Boots the game for each test and makes one fighter at the default place. Tests that walk a table
// make a fresh fighter for each case instead, since a script run changes state, frame and speed
// and the next case would start from those leftovers.
class FighterBasic : public ::testing::Test {
protected:
    void SetUp() override {
        // The assertions are fatal, and GoogleTest does not run a test's body after a fatal
        // failure in SetUp, so the bodies can use the fighter without checking it again.
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        ASSERT_NE(Host(), nullptr);
        fighter = MakeFighter();
        ASSERT_NE(fighter.me, nullptr);
    }
    Fighter fighter;
};

// ---- standing, crouching, pushing ----

TEST_F(FighterBasic, IdleChoosesItsPostureOrLeaves) {
    struct Case {
        const char* name;
        double onGround, onEdge, up, down, downPress, left, right;
        kit::OwnVar to;
        const char* sprite;
        double imageSpeed;
    };
    // The order of choice shows in the pairs: up wins when up and down are both held, a held
    // direction cancels both the teeter at an edge and the crouch, and a down press counts without
    // the hold. An animation speed of 0.1 marks a posture that stays, 1 one that is being left.
    const Case cases[] = {
        {"in the air", 0, 0, 0, 0, 0, 0, 0, var::Air, "_Idle_", 1},
        {"at an edge", 1, 1, 0, 0, 0, 0, 0, var::Teeter, "_Idle_", 1},
        {"at an edge holding left", 1, 1, 0, 0, 0, 1, 0, var::Idle, "_Idle_", 0.1},
        {"up", 1, 0, 1, 0, 0, 0, 0, var::Idle, "_LookUp_", 0.1},
        {"up and down", 1, 0, 1, 1, 0, 0, 0, var::Idle, "_LookUp_", 0.1},
        {"down held", 1, 0, 0, 1, 0, 0, 0, var::Crouch, "_Crouch0_", 1},
        {"down pressed", 1, 0, 0, 0, 1, 0, 0, var::Crouch, "_Crouch0_", 1},
        {"down with right", 1, 0, 0, 1, 0, 0, 1, var::Idle, "_Idle_", 0.1},
        {"nothing", 1, 0, 0, 0, 0, 0, 0, var::Idle, "_Idle_", 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.set(var::onGround, c.onGround);
        f.set(var::onEdge, c.onEdge);
        f.set(var::kUpHold, c.up);
        f.set(var::kDownHold, c.down);
        f.set(var::kDownPress, c.downPress);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        // Start values that differ from both the reset and the default, so keeping and clearing
        // can be told apart. Frame 3 must become 0 on leaving and remain 3 on staying, while the
        // jump count of 2 and the daze do the reverse.
        f.set(var::image_index, 3);
        f.set(var::jumpCount, 2);
        f.set(var::dazed, 1);
        f.run(game::scr_Drassel_Idle_call);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.text(var::sprite), c.sprite);
        EXPECT_FLOAT_EQ(f.num(var::image_speed), c.imageSpeed);
        const bool stayed = Number(c.to) == Number(var::Idle);
        // Leaving restarts the animation; staying in a continuing Idle keeps it.
        EXPECT_EQ(f.num(var::image_index), stayed ? 3 : 0);
        // The air moves come back only on a run that stays.
        EXPECT_EQ(f.num(var::jumpCount), stayed ? 0 : 2);
        EXPECT_EQ(f.num(var::dazed), stayed ? 0 : 1);
    }
}

// Only statePrev is changed, so state says Idle while the step before was Walk: the mark of a
// first step. The same script that keeps frame 3 in the table above must here take frame 4 back to
// 0. The log is cleared first so the line found belongs to this run.
TEST_F(FighterBasic, IdleRestartsItsAnimationOnItsFirstStep) {
    fighter.set(var::statePrev, Number(var::Walk));
    fighter.set(var::image_index, 4);
    drassel::ClearLog();
    fighter.run(game::scr_Drassel_Idle_call);
    EXPECT_EQ(fighter.num(var::image_index), 0);
    EXPECT_NE(drassel::Log().find("start Idle animation"), std::string::npos);
}

// Run 1 turns the fighter left, gives it one pixel of speed, squashes it and sets the timer to 12.
// That timer covers runs 2 to 12, which are the eleven that ignore the direction, and it has run
// out by run 13.
TEST_F(FighterBasic, CrouchTurnsAndThenIgnoresTheDirectionForElevenRuns) {
    fighter.in(var::Crouch);
    fighter.set(var::sprite, "_Crouch1_");
    fighter.set(var::kDownHold, 1);
    fighter.set(var::kLeftHold, 1);
    fighter.run(game::scr_Drassel_Crouch_call);
    EXPECT_EQ(fighter.num(var::facing), -1);
    EXPECT_EQ(fighter.num(var::stateTimer), 12);
    EXPECT_FLOAT_EQ(fighter.num(var::vx), -1);
    EXPECT_FLOAT_EQ(fighter.num(var::xscale), 1.3);
    EXPECT_FLOAT_EQ(fighter.num(var::yscale), 0.7);
    EXPECT_EQ(fighter.num(var::noDI), 1);
    EXPECT_EQ(fighter.num(var::mask_index), spr::sDrassel_MaskCrouch_);
    EXPECT_EQ(Inst(fighter.hurt)[var::sprite].get().text(), "_HurtboxCrouch_");

    // Runs 2 to 12 only slow the fighter by tempFric; the 13th turns it again.
    fighter.set(var::kLeftHold, 0);
    // Right is held from run 2 on, so the facing of -1 checked in the loop shows an input being
    // ignored, not one that is absent.
    fighter.set(var::kRightHold, 1);
    for (int run = 2; run <= 12; ++run) {
        // Put back to 1 before each run, so a repeated squash to 1.3 would show at once in the
        // check below. The loop adds no friction of its own: the crouch script itself brings vx
        // from -1 to 0.
        fighter.set(var::xscale, 1);
        fighter.run(game::scr_Drassel_Crouch_call);
        EXPECT_EQ(fighter.num(var::facing), -1) << "run " << run;
        EXPECT_EQ(fighter.num(var::xscale), 1) << "run " << run;
    }
    EXPECT_EQ(fighter.num(var::vx), 0) << "five runs of 0.2 stop a speed of 1";
    fighter.run(game::scr_Drassel_Crouch_call);
    EXPECT_EQ(fighter.num(var::facing), 1);
    EXPECT_FLOAT_EQ(fighter.num(var::vx), 1);
    EXPECT_EQ(fighter.num(var::stateTimer), 12);
}

TEST_F(FighterBasic, CrouchStandsUpOnlyWithHeadRoom) {
    struct Case {
        const char* name;
        double down;
        const char* before;
        bool ceiling;
        const char* after;
        double imageSpeed, imageIndex;
    };
    // Release plays the standing-up sprite if there is room; a ceiling overrides it. Standing up
    // from the full crouch starts at frame 0, but when it breaks off the way down the frame stays
    // at 2. Under a ceiling, even the way down is cut straight to the full crouch.
    const Case cases[] = {
        {"release when down", 0, "_Crouch1_", false, "_Crouch2_", 1, 0},
        {"release under a ceiling", 0, "_Crouch1_", true, "_Crouch1_", 0.1, 2},
        {"hold when down", 1, "_Crouch1_", false, "_Crouch1_", 0.1, 2},
        {"hold while going down", 1, "_Crouch0_", false, "_Crouch0_", 1, 2},
        {"release while going down", 0, "_Crouch0_", false, "_Crouch2_", 1, 2},
        {"hold going down under a ceiling", 1, "_Crouch0_", true, "_Crouch1_", 0.1, 2},
    };
    double x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves each case 100 pixels on, because the blocks of earlier cases stay in the room and
        // could otherwise form a ceiling over a case that expects none.
        x += 100;
        Fighter f = MakeFighter(x, 200);
        if (c.ceiling) {
            // A block over the standing mask (26 high) but clear of the crouching one (16 high).
            CInstance* block = Create(x - 4, 200 - 24, obj::obj_block);
            ASSERT_NE(block, nullptr);
            // With the fighter's feet at 200, a mask 26 high reaches up to 174 and one 16 high to
            // 184. The block starts at 176, so its scaled height decides whether it stays above
            // 184 and leaves the crouching mask free.
            Inst{block}[var::image_xscale] = 8;
            Inst{block}[var::image_yscale] = 4;
        }
        f.in(var::Crouch);
        f.set(var::sprite, c.before);
        f.set(var::kDownHold, c.down);
        f.set(var::image_index, 2);
        f.run(game::scr_Drassel_Crouch_call);
        EXPECT_EQ(f.text(var::sprite), c.after);
        EXPECT_FLOAT_EQ(f.num(var::image_speed), c.imageSpeed);
        EXPECT_EQ(f.num(var::image_index), c.imageIndex);
        EXPECT_EQ(f.state(), Number(var::Crouch));
        EXPECT_EQ(f.num(var::mask_index), spr::sDrassel_MaskCrouch_);
    }
}

TEST_F(FighterBasic, PushKeepsPushingIntoTheWallOrStands) {
    struct Case {
        const char* name;
        double facing, left, right, onGround, wallTarget, timer;
        kit::OwnVar to;
        double vx, timerAfter;
    };
    // The timer counts runs without a wall. Contact sets it from 2 back to 0; without contact 2
    // becomes 3 and the push goes on, and 3 becomes 4 and ends it. That exit still leaves a speed
    // of 1, whereas turning away or letting go leaves 0. In the air the push goes on and counts
    // too.
    const Case cases[] = {
        {"right into a wall", 1, 0, 1, 1, 100001, 2, var::Push, 1, 0},
        {"left into a wall", -1, 1, 0, 1, 100001, 2, var::Push, -1, 0},
        {"turned away", 1, 1, 0, 1, 100001, 0, var::Idle, 0, 0},
        {"released", -1, 0, 0, 1, 100001, 0, var::Idle, 0, 0},
        {"lost the wall, third run", 1, 0, 1, 1, -4, 2, var::Push, 1, 3},
        {"lost the wall, fourth run", 1, 0, 1, 1, -4, 3, var::Idle, 1, 4},
        {"in the air", 1, 0, 1, 0, 100001, 0, var::Push, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Push);
        f.set(var::facing, c.facing);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        f.set(var::onGround, c.onGround);
        f.set(var::wallTarget, c.wallTarget);
        f.set(var::stateTimer, c.timer);
        f.set(var::image_index, 5);
        f.run(game::scr_Drassel_Push_call);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.num(var::vx), c.vx);
        EXPECT_EQ(f.num(var::stateTimer), c.timerAfter);
        EXPECT_EQ(f.num(var::image_index), 5) << "leaving Push keeps the frame";
        EXPECT_EQ(f.text(var::sprite), "_Push0_");
    }
}

// ---- walking, dashing, running, braking, pivoting ----

TEST_F(FighterBasic, WalkStartsAtOnePixelAndSettlesAtItsTopSpeed) {
    struct Case {
        const char* name;
        double vx, facing, left, right, vxMax;
        double vxAfter, facingAfter, tempAccel, imageSpeed;
        kit::OwnVar to;
    };
    // From rest the walk starts at a full pixel. Above the top speed it loses 0.1 (2 to 1.9),
    // below it gains 0.01 (1.5 to 1.51). The animation runs at half the speed held before that
    // change: 2 gives 1 and not 0.95, 1.5 gives 0.75. On release the slow 0.5 is still raised to 1
    // before Idle takes over.
    const Case cases[] = {
        {"from rest to the right", 0, 1, 0, 1, 1, 1, 1, 0.01, 0.5, var::Walk},
        {"from rest to the left", 0, 1, 1, 0, 1, -1, -1, 0.01, 0.5, var::Walk},
        {"both held faces right", 0, -1, 1, 1, 1, 1, 1, 0.01, 0.5, var::Walk},
        {"faster than the top speed", 2, 1, 0, 1, 1, 1.9, 1, 0.1, 1, var::Walk},
        {"below a higher top speed", 1.5, 1, 0, 1, 3, 1.51, 1, 0.01, 0.75, var::Walk},
        {"released", 0.5, 1, 0, 0, 1, 1, 1, 0.01, 0.5, var::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Walk);
        f.set(var::vx, c.vx);
        f.set(var::facing, c.facing);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        f.set(var::vxMax, c.vxMax);
        f.set(var::image_index, 2);
        f.run(game::scr_Drassel_Walk_call);
        EXPECT_NEAR(f.num(var::vx), c.vxAfter, 1e-9);
        EXPECT_EQ(f.num(var::facing), c.facingAfter);
        EXPECT_FLOAT_EQ(f.num(var::tempAccel), c.tempAccel);
        EXPECT_FLOAT_EQ(f.num(var::image_speed), c.imageSpeed);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.num(var::image_index), 2) << "Walk to Idle keeps the frame";
        EXPECT_EQ(f.text(var::sprite), "_Walk_");
    }
}

TEST_F(FighterBasic, DashDancesOnlyWithTheAnalogControlAtRestOrFullTilt) {
    struct Case {
        const char* name;
        double edge, dead, walk, left, right, facing;
        double facingAfter, imageIndex;
    };
    // Full tilt turns the fighter even with walk held, while the control at rest turns it only
    // without walk. Both directions at once, or the one it already faces, change nothing. Frame 2
    // going to 0 shows that the dash started over, and 2 staying 2 that it did not.
    const Case cases[] = {
        {"full tilt, left", 1, 0, 1, 1, 0, 1, -1, 0},
        {"at rest, left", 0, 1, 0, 1, 0, 1, -1, 0},
        {"at rest with walk held", 0, 1, 1, 1, 0, 1, 1, 2},
        {"between the zones", 0, 0, 0, 1, 0, 1, 1, 2},
        {"full tilt, right", 1, 0, 0, 0, 1, -1, 1, 0},
        {"both held", 1, 0, 0, 1, 1, 1, 1, 2},
        {"the way it faces", 1, 0, 0, 0, 1, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Dash);
        f.set(var::sprite_index, spr::sDrassel_Dash_);
        f.set(var::kAnalogLeftEdge, c.edge);
        f.set(var::kAnalogLeftDead, c.dead);
        f.set(var::kWalkHold, c.walk);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        f.set(var::facing, c.facing);
        f.set(var::image_index, 2);
        f.run(game::scr_Drassel_Dash_call);
        EXPECT_EQ(f.num(var::facing), c.facingAfter);
        EXPECT_EQ(f.num(var::image_index), c.imageIndex);
        EXPECT_EQ(f.num(var::vx), 0) << "the dance leaves vx alone";
        EXPECT_EQ(f.state(), Number(var::Dash));
    }
}

TEST_F(FighterBasic, DashReachesThreeQuartersOfTheRunSpeedAndEndsWithoutADirection) {
    struct Case {
        const char* name;
        int sprite;
        double imageIndex, vx, facing, right;
        double vxAfter;
        kit::OwnVar to;
    };
    // The dash speed is 3.75 * 0.75 = 2.8125, given after frame 3 in the direction faced, not the
    // one held: the third case holds right and still gets -2.8125. A speed already higher, such as
    // 3.5, is kept. A sprite with a single frame is on its last frame from the start, and must not
    // end the dash.
    const Case cases[] = {
        {"before frame 3", spr::sDrassel_Dash_, 2, 0.5, 1, 1, 0.5, var::Dash},
        {"after frame 3", spr::sDrassel_Dash_, 4, 0.5, 1, 1, 2.8125, var::Dash},
        {"after frame 3 to the left", spr::sDrassel_Dash_, 4, 0, -1, 1, -2.8125, var::Dash},
        {"faster already", spr::sDrassel_Dash_, 4, 3.5, 1, 1, 3.5, var::Dash},
        {"last frame, direction held", spr::sDrassel_Dash_, 8, 2.8125, 1, 1, 2.8125, var::Dash},
        {"last frame, released", spr::sDrassel_Dash_, 8, 2.8125, 1, 0, 2.8125, var::Idle},
        {"one-frame sprite, released", spr::sDrassel_Crouch1_, 0, 0, 1, 0, 0, var::Dash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Dash);
        f.set(var::sprite_index, c.sprite);
        f.set(var::image_index, c.imageIndex);
        f.set(var::vx, c.vx);
        f.set(var::facing, c.facing);
        f.set(var::kRightHold, c.right);
        // With the control neither at full tilt nor at rest the dash dance is off. Otherwise the
        // case that faces left with right held would turn round and lose its frame before the
        // speed could be checked.
        f.set(var::kAnalogLeftEdge, 0);
        f.set(var::kAnalogLeftDead, 0);
        f.run(game::scr_Drassel_Dash_call);
        EXPECT_FLOAT_EQ(f.num(var::vx), c.vxAfter);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.num(var::noDI), 1);
        // Leaving for Idle restarts the animation at frame 0. The frame is checked in that case
        // alone, as the dashes that go on keep the frames their rows started with.
        if (Number(c.to) == Number(var::Idle)) {
            EXPECT_EQ(f.num(var::image_index), 0);
        }
    }
}

TEST_F(FighterBasic, RunSettlesAtItsSpeedWithAndWithoutABoost) {
    struct Case {
        const char* name;
        double vx, boost, tempAccel, tempFric;
        double vxAfter, tempAccelAfter;
    };
    // Without a boost, 4 eases down by 0.1 to 3.9, and 3.75 holds. With a boost of 1 the target is
    // 6.5625, which is 1.75 * 3.75. From 7 the gap of 0.4375 closes in one run, but from 9 a run
    // takes off just 0.5, giving 8.5. Unboosted runs also lower tempAccel to 0.1; boosted ones
    // leave it at 1.
    const Case cases[] = {
        {"from below", 3, 0, 1, 0.2, 3.25, 0.1},
        {"from above", 4, 0, 1, 0.2, 3.9, 0.1},
        {"at speed", 3.75, 0, 1, 0.2, 3.75, 0.1},
        {"boosted from below", 3, 1, 1, 0.2, 6.5625, 1},
        {"boosted from above", 7, 1, 1, 0.2, 6.5625, 1},
        {"boosted far above", 9, 1, 1, 0.2, 8.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Run);
        f.set(var::sprite_index, spr::sDrassel_Run_);
        f.set(var::image_index, 2);
        f.set(var::kRightHold, 1);
        f.set(var::vx, c.vx);
        f.set(var::spdBoost, c.boost);
        f.set(var::tempAccel, c.tempAccel);
        f.set(var::tempFric, c.tempFric);
        f.run(game::scr_Drassel_Run_call);
        EXPECT_NEAR(f.num(var::vx), c.vxAfter, 1e-9);
        EXPECT_FLOAT_EQ(f.num(var::tempAccel), c.tempAccelAfter);
        EXPECT_EQ(f.num(var::canDefendCancel), 1);
        EXPECT_EQ(f.state(), Number(var::Run));
        // The animation speed is a quarter of the speed before the run changed it, so the case
        // that starts at 4 expects 1, not the 0.975 that its new speed of 3.9 would give.
        EXPECT_FLOAT_EQ(f.num(var::image_speed), c.vx * 0.25);
    }
}

TEST_F(FighterBasic, RunTurnsStopsOrCrouches) {
    struct Case {
        const char* name;
        double vx, facing, left, right, walk, walkBuffer, dead, down, imageIndex;
        kit::OwnVar to;
        double facingAfter;
    };
    // Turning wins first and flips the facing together with the change to Pivot. Walk brakes the
    // run only once its press is no longer buffered, so the case with a buffer of 3 runs on.
    // Release counts only with the control at rest, and below speed 2 it skips the brake. Down
    // waits out the footstep: frame 6.5 still runs, frame 7 crouches.
    const Case cases[] = {
        {"left while facing right", 3.75, 1, 1, 0, 0, 0, 0, 0, 2, var::Pivot, -1},
        {"right while facing left", -3.75, -1, 0, 1, 0, 0, 0, 0, 2, var::Pivot, 1},
        {"walk held at full speed", 3.75, 1, 0, 1, 1, 0, 0, 0, 2, var::Brake, 1},
        {"walk pressed just now", 3.75, 1, 0, 1, 1, 3, 0, 0, 2, var::Run, 1},
        {"released at rest control", 3.75, 1, 0, 0, 0, 0, 1, 0, 2, var::Brake, 1},
        {"released below speed 2", 1.5, 1, 0, 0, 0, 0, 1, 0, 2, var::Idle, 1},
        {"released, control not at rest", 3.75, 1, 0, 0, 0, 0, 0, 0, 2, var::Run, 1},
        {"down on a footstep frame", 3.75, 1, 0, 1, 0, 0, 0, 1, 6.5, var::Run, 1},
        {"down after the footstep", 3.75, 1, 0, 1, 0, 0, 0, 1, 7, var::Crouch, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Run);
        f.set(var::sprite_index, spr::sDrassel_Run_);
        f.set(var::vx, c.vx);
        f.set(var::facing, c.facing);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        f.set(var::kWalkHold, c.walk);
        f.set(var::kWalkPressBuffer, c.walkBuffer);
        f.set(var::kAnalogLeftDead, c.dead);
        f.set(var::kDownHold, c.down);
        f.set(var::image_index, c.imageIndex);
        f.run(game::scr_Drassel_Run_call);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.num(var::facing), c.facingAfter);
        if (Number(c.to) != Number(var::Run)) {
            EXPECT_EQ(f.num(var::image_index), 0);
        }
    }
}

// Speed goes down twice per step: the loop takes off 0.15 as the fighter's step would, then the
// script takes 0.15 more. The first run has no outside friction, so 3.75 becomes 3.6, and the
// twelve runs after it take 0.3 each: 12 * 0.3 = 3.6, which gives 13 runs in all.
TEST_F(FighterBasic, BrakeFromFullRunSpeedStopsInThirteenSteps) {
    fighter.set(var::state, Number(var::Brake));
    // State and statePrev are set apart here, so the first run is the brake's first step coming
    // out of Run.
    fighter.set(var::statePrev, Number(var::Run));
    fighter.set(var::sprite_index, spr::sDrassel_Brake_);
    fighter.set(var::vx, 3.75);
    // frameCount never a multiple of 3: no dust in this run of steps.
    kit::global[var::frameCount] = 1;
    int runs = 0;
    // The limit of 40 only keeps the loop finite if the brake does not end; the count below would
    // then fail instead of the test hanging.
    while (fighter.state() == Number(var::Brake) && runs < 40) {
        // The fighter's step applies the friction the previous run left.
        if (runs > 0) {
            kit::Enter enter(fighter.me, fighter.me);
            fighter.set(var::vx, game::Approach(fighter.f()[var::vx].get(), 0, fighter.f()[var::tempFric].get()));
        }
        fighter.run(game::scr_Drassel_Brake_call);
        ++runs;
        EXPECT_FLOAT_EQ(fighter.num(var::tempFric), 0.15);
    }
    EXPECT_EQ(runs, 13);
    EXPECT_EQ(fighter.state(), Number(var::Idle));
    EXPECT_NEAR(fighter.num(var::vx), 0, 1e-10) << "zero within the runtime's tolerance";
}

TEST_F(FighterBasic, BrakeLeavesAtAnEdgeOrInTheAir) {
    struct Case {
        const char* name;
        double onEdge, onGround;
        kit::OwnVar to;
        double vxAfter;
    };
    // The edge stops the brake before it slows the fighter, so 3 stays 3. The way into the air
    // comes after the script's own friction: 3 - 0.15 = 2.85.
    const Case cases[] = {
        {"at an edge", 1, 1, var::Teeter, 3},
        {"in the air", 0, 0, var::Air, 2.85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Brake);
        f.set(var::vx, 3);
        f.set(var::image_index, 1);
        f.set(var::onEdge, c.onEdge);
        f.set(var::onGround, c.onGround);
        f.run(game::scr_Drassel_Brake_call);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_FLOAT_EQ(f.num(var::vx), c.vxAfter);
        EXPECT_EQ(f.num(var::image_index), 0);
    }
}

TEST_F(FighterBasic, PivotGoesOnOnceTheOldSpeedIsGone) {
    struct Case {
        const char* name;
        double facing, vx, left, right, walk, onGround, imageIndex;
        kit::OwnVar to;
        double imageSpeed;
    };
    // The facing is already the new one, so the pivot is over as soon as vx no longer points the
    // other way, even at frame 5. Then a held direction dashes, or walks with walk held, and none
    // stands still. In the last case -2 still runs against facing right, and the pivot ends by its
    // last frame instead.
    const Case cases[] = {
        {"turned right, dash", 1, 0, 0, 1, 0, 1, 5, var::Dash, 1},
        {"turned right, walk", 1, 0, 0, 1, 1, 1, 5, var::Walk, 1},
        {"turned left, dash", -1, 0, 1, 0, 0, 1, 5, var::Dash, 1},
        {"turned, nothing held", 1, 0, 0, 0, 0, 1, 5, var::Idle, 1},
        {"in the air, last frame", 1, -2, 0, 1, 0, 0, 17, var::Idle, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Pivot);
        f.set(var::sprite_index, spr::sDrassel_Pivot_);
        f.set(var::facing, c.facing);
        f.set(var::vx, c.vx);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        f.set(var::kWalkHold, c.walk);
        f.set(var::onGround, c.onGround);
        f.set(var::image_index, c.imageIndex);
        f.run(game::scr_Drassel_Pivot_call);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.num(var::image_index), 0);
        EXPECT_FLOAT_EQ(f.num(var::image_speed), c.imageSpeed);
        EXPECT_FLOAT_EQ(f.num(var::tempFric), 0.3);
        EXPECT_EQ(f.num(var::canJumpCancel), 1);
    }
}

// ---- jumps ----

TEST_F(FighterBasic, JumpSquatTakesOffFullOrShortInItsFifthStep) {
    struct Case {
        const char* name;
        double imageIndex, jumpHeld;
        kit::OwnVar to;
        double vy;
    };
    // Frames 0 to 4 are the five steps of the squat, so frame 3 still squats and frame 4 takes
    // off. Negative vy is upward: the jump height of 6 gives -6 with jump held and half of it, -3,
    // when it has been let go.
    const Case cases[] = {
        {"still squatting", 3, 1, var::Jump0, 0},
        {"held: full jump", 4, 1, var::Jump1, -6},
        {"released: short hop", 4, 0, var::Jump1, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Jump0);
        f.set(var::vx, 2.5);
        f.set(var::image_index, c.imageIndex);
        f.set(var::kJumpHold, c.jumpHeld);
        f.run(game::scr_Drassel_Jump0_call);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_FLOAT_EQ(f.num(var::vy), c.vy);
        // The fighter came in with a tempFric of 0.2, so the 0 was written by the script. Together
        // with the untouched 2.5 below, it carries the run-up speed into the jump.
        EXPECT_EQ(f.num(var::tempFric), 0) << "no ground friction through the squat";
        EXPECT_EQ(f.num(var::vx), 2.5);
        EXPECT_EQ(Inst(f.hurt)[var::sprite].get().text(), "_HurtboxCrouch_");
        if (Number(c.to) == Number(var::Jump1)) {
            EXPECT_EQ(f.num(var::image_index), 0);
        }
    }
}

TEST_F(FighterBasic, GroundJumpLoopsWhileRisingAndFallsFromFrameNine) {
    struct Case {
        const char* name;
        double imageIndex, vx, vy, facing;
        double imageAfter;
        const char* sprite;
        kit::OwnVar to;
    };
    // While vy is negative, frame 8 wraps to 0 and the rise loops. At vy 0 the fighter already
    // counts as falling and jumps from frame 5 to 9, past the loop. Frame 11 hands over to Air.
    // The back-jump sprite needs speed against the facing; standing still does not count.
    const Case cases[] = {
        {"rising reaches frame 8", 8, 0, -3, 1, 0, "_Jump1_", var::Jump1},
        {"rising", 5, 1, -3, 1, 5, "_Jump1_", var::Jump1},
        {"starts falling", 5, 0, 0, 1, 9, "_Jump1_", var::Jump1},
        {"moving against facing right", 2, -1, -3, 1, 2, "_BackJump1_", var::Jump1},
        {"moving against facing left", 2, 1, -3, -1, 2, "_BackJump1_", var::Jump1},
        {"last frame", 11, 0, 2, 1, 0, "_Jump1_", var::Air},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Jump1);
        f.set(var::onGround, 0);
        f.set(var::sprite_index, spr::sDrassel_Jump1_);
        f.set(var::image_index, c.imageIndex);
        f.set(var::vx, c.vx);
        f.set(var::vy, c.vy);
        f.set(var::facing, c.facing);
        f.run(game::scr_Drassel_Jump1_call);
        EXPECT_EQ(f.num(var::image_index), c.imageAfter);
        EXPECT_EQ(f.text(var::sprite), c.sprite);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.num(var::canLedgeGrab), 1);
    }
}

TEST_F(FighterBasic, AirJumpAwayFromTheFacingHalvesTheSpeedOnce) {
    struct Case {
        const char* name;
        double imageIndex, left, right, facing;
        const char* sprite;
        double vx;
    };
    // The choice is made at frame 0 only. Holding away from the facing picks the back jump and
    // halves vx from 2 to 1. At frame 1 the same input changes nothing, so the speed is not halved
    // again on later steps.
    const Case cases[] = {
        {"away to the left", 0, 1, 0, 1, "_BackJump2_", 1},
        {"away to the right", 0, 0, 1, -1, "_BackJump2_", 1},
        {"the way it faces", 0, 0, 1, 1, "_Jump2_", 2},
        {"no direction", 0, 0, 0, -1, "_Jump2_", 2},
        {"after the first step", 1, 1, 0, 1, "_Before_", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        // 222 has no row in kStateNumbers, so in() would write -1 here. Both variables are set to
        // the number itself, and the last check of the case expects it back unchanged.
        f.set(var::state, 222);
        f.set(var::statePrev, 222);
        f.set(var::onGround, 0);
        // A name no script uses here, so the case after the first step can show that the sprite
        // was left alone.
        f.set(var::sprite, "_Before_");
        f.set(var::sprite_index, spr::sDrassel_Jump2_);
        f.set(var::image_index, c.imageIndex);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        f.set(var::facing, c.facing);
        f.set(var::vx, 2);
        f.run(game::scr_Drassel_Jump2_call);
        EXPECT_EQ(f.text(var::sprite), c.sprite);
        EXPECT_EQ(f.num(var::vx), c.vx);
        EXPECT_EQ(f.num(var::canLedgeGrab), 1);
        EXPECT_EQ(f.state(), 222);
    }
}

// ---- wall jump and wall slide ----

TEST_F(FighterBasic, WallJumpFacesAwayFromTheWallAndStopsOnItsFirstStep) {
    struct Case {
        const char* name;
        double cLeft, cRight, facing;
        double facingAfter, imageAfter, vxAfter;
    };
    // One wall turns the fighter away from it; two walls or none give no side to choose, so the
    // facing stays. The frame moves from 0 to 1 in the same run, which keeps this set-up, with its
    // halt of vx and vy, from happening again on the next one.
    const Case cases[] = {
        {"left wall", 1, 0, -1, 1, 1, 0},
        {"right wall", 0, 1, 1, -1, 1, 0},
        {"between two walls keeps facing", 1, 1, -1, -1, 1, 0},
        {"no wall", 0, 0, -1, -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::WallJump);
        f.set(var::onGround, 0);
        f.set(var::sprite_index, spr::sDrassel_WallJump_);
        f.set(var::cLeft, c.cLeft);
        f.set(var::cRight, c.cRight);
        f.set(var::facing, c.facing);
        f.set(var::vx, 1.5);
        f.set(var::vy, 2);
        f.set(var::fastFall, 1);
        f.run(game::scr_Drassel_WallJump_call);
        EXPECT_EQ(f.num(var::facing), c.facingAfter);
        EXPECT_EQ(f.num(var::image_index), c.imageAfter);
        EXPECT_EQ(f.num(var::vx), c.vxAfter);
        EXPECT_EQ(f.num(var::vy), 0);
        EXPECT_EQ(f.num(var::fastFall), 0);
        EXPECT_EQ(f.num(var::cancel), 0);
        EXPECT_EQ(f.num(var::canLedgeGrab), 1);
    }
}

TEST_F(FighterBasic, WallJumpKicksOnFrameTwoAndCatchesWallsFromFrameThree) {
    struct Case {
        const char* name;
        double imageIndex, cLeft, uWallSlide, facing;
        kit::OwnVar to;
        double vx, vy, hitlag;
    };
    // The kick at frame 2 sets vx to 2 in the direction faced and vy to -6, the jump height
    // upward. A wall touched at that frame is ignored, or the kick would stick to the wall it
    // leaves. From frame 3 a wall catches the fighter with a hitlag of 3 and its speeds unchanged,
    // if uWallSlide is set.
    const Case cases[] = {
        {"the kick", 2, 0, 1, -1, var::WallJump, -2, -6, 0},
        {"a wall at the kick", 2, 1, 1, 1, var::WallJump, 2, -6, 0},
        {"a wall after the kick", 3, 1, 1, 1, var::Wall, 0.5, 1, 3},
        {"no wall slide for the type", 3, 1, 0, 1, var::WallJump, 0.5, 1, 0},
        {"no wall", 5, 0, 1, 1, var::WallJump, 0.5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::WallJump);
        f.set(var::onGround, 0);
        f.set(var::sprite_index, spr::sDrassel_WallJump_);
        f.set(var::image_index, c.imageIndex);
        f.set(var::cLeft, c.cLeft);
        f.set(var::uWallSlide, c.uWallSlide);
        f.set(var::facing, c.facing);
        f.set(var::vx, 0.5);
        f.set(var::vy, 1);
        f.run(game::scr_Drassel_WallJump_call);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_FLOAT_EQ(f.num(var::vx), c.vx);
        EXPECT_FLOAT_EQ(f.num(var::vy), c.vy);
        EXPECT_EQ(f.num(var::hitlag), c.hitlag);
    }
}

TEST_F(FighterBasic, WallSlideClingsTenFramesThenSlides) {
    struct Case {
        const char* name;
        double imageIndex, vy;
        double vyAfter, imageSpeed;
    };
    // Below frame 10 each run sets vy to 0, so 9.5 still clings. From 10 on the fall speed is left
    // alone and the animation speed is 0, which holds the frame where it is and so keeps the
    // fighter sliding.
    const Case cases[] = {
        {"clinging", 5, 2, 0, 1},
        {"last clinging frame", 9.5, 2, 0, 1},
        {"sliding", 10, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Wall);
        f.set(var::onGround, 0);
        f.set(var::cLeft, 1);
        f.set(var::image_index, c.imageIndex);
        f.set(var::vy, c.vy);
        f.run(game::scr_Drassel_Wall_call);
        EXPECT_EQ(f.num(var::vy), c.vyAfter);
        EXPECT_EQ(f.num(var::image_speed), c.imageSpeed);
        EXPECT_EQ(f.state(), Number(var::Wall));
        EXPECT_EQ(f.num(var::canJumpCancel), 1);
        EXPECT_EQ(f.num(var::canLedgeGrab), 1);
    }
}

TEST_F(FighterBasic, WallSlidePosesAndLeavesTheWall) {
    struct Case {
        const char* name;
        double cLeft, cRight, facing, onGround, left, right;
        const char* sprite;
        kit::OwnVar to;
    };
    // The pose compares the facing with the side of the wall: toward it is the front pose, away
    // from it the back pose. Holding away lets go, but not when both directions are held, as in
    // the fourth case. When the wall has ended there is no side to compare, so the sprite set by
    // the test remains.
    const Case cases[] = {
        {"left wall facing right", 1, 0, 1, 0, 0, 0, "_BackWall_", var::Wall},
        {"left wall facing left", 1, 0, -1, 0, 1, 0, "_FrontWall_", var::Wall},
        {"right wall facing right", 0, 1, 1, 0, 0, 1, "_FrontWall_", var::Wall},
        {"right wall facing left", 0, 1, -1, 0, 1, 1, "_BackWall_", var::Wall},
        {"holding away from a left wall", 1, 0, 1, 0, 0, 1, "_BackWall_", var::Air},
        {"holding away from a right wall", 0, 1, 1, 0, 1, 0, "_FrontWall_", var::Air},
        {"wall ended", 0, 0, 1, 0, 0, 0, "_Stay_", var::Air},
        {"on the ground", 1, 0, 1, 1, 0, 0, "_BackWall_", var::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Wall);
        f.set(var::sprite, "_Stay_");
        f.set(var::image_index, 3);
        f.set(var::cLeft, c.cLeft);
        f.set(var::cRight, c.cRight);
        f.set(var::facing, c.facing);
        f.set(var::onGround, c.onGround);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        // Cleared for each case, so a line written by an earlier case that left the wall cannot
        // count for one that stays on it.
        drassel::ClearLog();
        f.run(game::scr_Drassel_Wall_call);
        EXPECT_EQ(f.text(var::sprite), c.sprite);
        EXPECT_EQ(f.state(), Number(c.to));
        const bool left = Number(c.to) != Number(var::Wall);
        EXPECT_EQ(f.num(var::image_index), left ? 0 : 3);
        // The line about Air is expected whenever the fighter leaves the wall, also in the ground
        // case, whose state ends up as Idle. The log alone therefore does not tell where the
        // fighter went; the state check above does.
        EXPECT_EQ(drassel::Log().find("Wall goto state = Air") != std::string::npos, left);
    }
}

// ---- air and landing ----

TEST_F(FighterBasic, AirShowsItsPoseAndCatchesWallsOnlyWhenFallingIntoThem) {
    struct Case {
        const char* name;
        double up, down, uWallSlide, vx, vy, cLeft, cRight, left, right;
        kit::OwnVar to;
        double imageIndex;
    };
    // The frame is the pose: 0 neutral, 1 up, 2 down, with up winning over down. Catching a wall
    // needs four things at once: falling, vx toward the wall, no hold away from it, and uWallSlide
    // set. Each of the last four cases breaks one of them and stays in Air.
    const Case cases[] = {
        {"neutral", 0, 0, 1, 0, 1, 0, 0, 0, 0, var::Air, 0},
        {"up", 1, 0, 1, 0, 1, 0, 0, 0, 0, var::Air, 1},
        {"down", 0, 1, 1, 0, 1, 0, 0, 0, 0, var::Air, 2},
        {"up and down", 1, 1, 1, 0, 1, 0, 0, 0, 0, var::Air, 1},
        {"falling into a left wall", 0, 0, 1, -1, 1, 1, 0, 0, 0, var::Wall, 0},
        {"falling into a right wall", 0, 0, 1, 1, 1, 0, 1, 0, 0, var::Wall, 0},
        {"rising past a wall", 0, 0, 1, -1, -1, 1, 0, 0, 0, var::Air, 0},
        {"drifting away from a wall", 0, 0, 1, 1, 1, 1, 0, 0, 0, var::Air, 0},
        {"holding away from a wall", 0, 0, 1, -1, 1, 1, 0, 0, 1, var::Air, 0},
        {"a type without wall slide", 0, 0, 0, -1, 1, 1, 0, 0, 0, var::Air, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Air);
        f.set(var::onGround, 0);
        f.set(var::image_index, 0);
        f.set(var::kUpHold, c.up);
        f.set(var::kDownHold, c.down);
        f.set(var::uWallSlide, c.uWallSlide);
        f.set(var::vx, c.vx);
        f.set(var::vy, c.vy);
        f.set(var::cLeft, c.cLeft);
        f.set(var::cRight, c.cRight);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        f.run(game::scr_Drassel_Air_call);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.num(var::image_index), c.imageIndex);
        EXPECT_EQ(f.num(var::canLedgeGrab), 1);
        EXPECT_EQ(f.text(var::sprite), "_AirIdle_");
    }
}

TEST_F(FighterBasic, LandingSkidsAndIsCutShortOnFrameFour) {
    struct Case {
        const char* name;
        double imageIndex, vx, left, right, jumpBuffer, down;
        double vxAfter, tempFric;
        kit::OwnVar to;
        const char* sprite;
    };
    // Holding against the slide stops it at once, 2 to 0; holding along it takes the friction
    // away, so -2 stays -2; with nothing held the friction stays at 0.2. Frame 4 is the first that
    // can be cut short, and there a buffered jump wins over down. Down goes straight to the full
    // crouch sprite, as the fighter is already low.
    const Case cases[] = {
        {"holding against the slide", 1, 2, 1, 0, 0, 0, 0, 0.2, var::Land, "_Land_"},
        {"holding along the slide", 1, -2, 1, 0, 0, 0, -2, 0, var::Land, "_Land_"},
        {"nothing held", 1, 2, 0, 0, 0, 0, 2, 0.2, var::Land, "_Land_"},
        {"a jump buffered at frame 4", 4, 0, 0, 0, 3, 1, 0, 0.2, var::Jump0, "_Land_"},
        {"down held at frame 4", 4, 0, 0, 0, 0, 1, 0, 0.2, var::Crouch, "_Crouch1_"},
        {"down held before frame 4", 3.5, 0, 0, 0, 0, 1, 0, 0.2, var::Land, "_Land_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::Land);
        // Marks the air moves as used up, so the zeros expected after the run show that landing
        // gives them back. It does so in each case, also the ones that leave for a jump or a
        // crouch in the same run.
        f.set(var::jumpCount, 2);
        f.set(var::disableUpSpecial, 1);
        f.set(var::disableAirDefend, 1);
        f.set(var::image_index, c.imageIndex);
        f.set(var::vx, c.vx);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        f.set(var::kJumpPressBuffer, c.jumpBuffer);
        f.set(var::kDownHold, c.down);
        f.run(game::scr_Drassel_Land_call);
        EXPECT_EQ(f.num(var::vx), c.vxAfter);
        EXPECT_FLOAT_EQ(f.num(var::tempFric), c.tempFric);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.text(var::sprite), c.sprite);
        EXPECT_EQ(f.num(var::jumpCount), 0);
        EXPECT_EQ(f.num(var::disableUpSpecial), 0);
        EXPECT_EQ(f.num(var::disableAirDefend), 0);
        EXPECT_EQ(f.num(var::cancel), 0);
        EXPECT_EQ(f.num(var::mask_index), spr::sDrassel_MaskCrouch_);
    }
}

// ---- edge, ledge and climb ----

TEST_F(FighterBasic, TeeterWobblesAtTheEdgeOrStepsOff) {
    struct Case {
        const char* name;
        double up, down, downPress, left, right, walk, edgeL, edgeR, facing, prevTeeter;
        kit::OwnVar to;
        double facingAfter;
        const char* sprite;
    };
    // The sprite depends on whether the fighter faces the drop, and up replaces it without
    // stopping a dash. A held direction dashes, and wins over down; a down press with no direction
    // crouches. With walk held, the first step away walks and a later one dashes, while walking
    // toward the drop keeps the fighter teetering.
    const Case cases[] = {
        {"facing the drop", 0, 0, 0, 0, 0, 0, 1, 0, -1, 1, var::Teeter, -1, "_Teeter_"},
        {"back to the drop", 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, var::Teeter, 1, "_BackTeeter_"},
        {"looking up", 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, var::Teeter, 1, "_LookUp_"},
        {"looking up while dashing off", 1, 0, 0, 1, 0, 0, 0, 1, 1, 1, var::Dash, -1, "_LookUp_"},
        {"down pressed", 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, var::Crouch, 1, "_Crouch0_"},
        {"down with a direction dashes", 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, var::Dash, -1, "_Teeter_"},
        {"walking away, first step", 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, var::Walk, -1, "_Teeter_"},
        {"walking away, later step", 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, var::Dash, -1, "_Teeter_"},
        {"walking toward the drop", 0, 0, 0, 1, 0, 1, 1, 0, -1, 1, var::Teeter, -1, "_Teeter_"},
        {"edge lost", 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, var::Idle, 1, "_BackTeeter_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.set(var::state, Number(var::Teeter));
        // The previous state is Teeter or, for a first step, Brake, which is one of the states
        // that lead here. Only the case of walking away on the first step needs the second.
        f.set(var::statePrev, c.prevTeeter ? Number(var::Teeter) : Number(var::Brake));
        f.set(var::vx, 1);
        f.set(var::image_index, 2);
        f.set(var::kUpHold, c.up);
        f.set(var::kDownHold, c.down);
        f.set(var::kDownPress, c.downPress);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        f.set(var::kWalkHold, c.walk);
        f.set(var::onEdgeL, c.edgeL);
        f.set(var::onEdgeR, c.edgeR);
        // Keeps the combined flag in line with the two sides, as the scripts read both kinds. The
        // case with neither side set is the lost edge, which must go to Idle.
        f.set(var::onEdge, c.edgeL + c.edgeR > 0 ? 1 : 0);
        f.set(var::facing, c.facing);
        f.run(game::scr_Drassel_Teeter_call);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.num(var::facing), c.facingAfter);
        EXPECT_EQ(f.text(var::sprite), c.sprite);
        EXPECT_EQ(f.num(var::vx), 0);
        EXPECT_EQ(f.num(var::image_index), Number(c.to) == Number(var::Teeter) ? 2 : 0);
    }
}

// A fighter and the ledge point it holds. The two refer to each other by id, the ledge through
// holderID and the fighter through ledgeID, and the ledge tests break one of these links at a
// time. Neither pointer is owned.
struct LedgeScene {
    Fighter f;
    CInstance* ledge = nullptr;
};

// A fighter hanging from a ledge point at (lx, 200) of the given object.
LedgeScene Hanging(double lx, int object) {
    LedgeScene s;
    // Starts at 260, although a hanging fighter belongs at 252, and right on the ledge's x, so the
    // position checks show the script moving it into place. The jump count of 2 and the fall speed
    // of 3 set below are there to be cleared in the same way.
    s.f = MakeFighter(lx, 260);
    s.ledge = Create(lx, 200, object);
    // Without a ledge the scene comes back half made, with the fighter still in Idle, so the tests
    // assert the pointer before they run a script.
    if (s.ledge == nullptr) return s;
    // The ledge must name this fighter as its holder. With another id there, the ledge script
    // treats the ledge as taken and stuns the fighter.
    Inst{s.ledge}[var::holderID] = s.f.f()[var::id].get();
    s.f.in(var::Ledge);
    s.f.set(var::onGround, 0);
    s.f.set(var::ledgeID, Inst(s.ledge)[var::id].get());
    s.f.set(var::jumpCount, 2);
    s.f.set(var::vy, 3);
    return s;
}

TEST_F(FighterBasic, LedgeHangsAtTheLedgePoint) {
    struct Case {
        const char* name;
        int object;
        double facing, dx;
    };
    // The fighter hangs beside the point and faces it. On the first pass the left ledge is at x
    // 400, so the fighter is expected at 414, facing left; a right ledge mirrors both.
    const Case cases[] = {
        {"left ledge", obj::obj_ledgeL, -1, 14},
        {"right ledge", obj::obj_ledgeR, 1, -14},
    };
    double lx = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lx += 200;
        LedgeScene s = Hanging(lx, c.object);
        ASSERT_NE(s.ledge, nullptr);
        s.f.run(game::scr_Drassel_Ledge_call);
        EXPECT_EQ(s.f.state(), Number(var::Ledge));
        EXPECT_EQ(s.f.num(var::facing), c.facing);
        EXPECT_EQ(s.f.num(var::x), lx + c.dx);
        // The ledge's y plus twice the fighter's height of 26, so 252.
        EXPECT_EQ(s.f.num(var::y), 200 + 2 * 26);
        EXPECT_EQ(s.f.num(var::vy), 0);
        EXPECT_EQ(s.f.num(var::jumpCount), 0);
        EXPECT_EQ(s.f.num(var::disableLedgeGrab), 30);
        EXPECT_EQ(s.f.num(var::ledgegrabbed), 1);
        EXPECT_EQ(s.f.text(var::sprite), "_Ledge_");
    }
}

TEST_F(FighterBasic, LedgeJumpsClimbsOrLetsGo) {
    struct Case {
        const char* name;
        double jumpBuffer, upBuffer, leftBuffer, rightBuffer, down, right;
        bool blocked;
        kit::OwnVar to;
        double vy;
    };
    // The fighter hangs from a left ledge, so it faces left toward the platform.
    const Case cases[] = {
        {"jump buffer at 6", 6, 0, 0, 0, 0, 0, false, var::Jump1, -6},
        {"jump buffer at 5", 5, 0, 0, 0, 0, 0, false, var::Ledge, 0},
        {"up pressed", 0, 2, 0, 0, 0, 0, false, var::Climb, 0},
        {"toward the platform", 0, 0, 3, 0, 0, 0, false, var::Climb, 0},
        {"away from the platform pressed", 0, 0, 0, 3, 0, 0, false, var::Ledge, 0},
        {"up with no room", 0, 2, 0, 0, 0, 0, true, var::Ledge, 0},
        {"down held", 0, 0, 0, 0, 1, 0, false, var::Air, 0},
        {"holding away", 0, 0, 0, 0, 0, 1, false, var::Air, 0},
        {"jump with no room", 6, 0, 0, 0, 0, 0, true, var::Jump1, -6},
    };
    double lx = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Steps far enough that the blocks left by earlier cases do not take the standing room of
        // a later one.
        lx += 150;
        LedgeScene s = Hanging(lx, obj::obj_ledgeL);
        ASSERT_NE(s.ledge, nullptr);
        if (c.blocked) {
            // Solid terrain where the fighter would stand after climbing.
            CInstance* block = Create(lx + 10, 200 - 10, obj::obj_block);
            ASSERT_NE(block, nullptr);
            Inst{block}[var::image_xscale] = 8;
            Inst{block}[var::image_yscale] = 8;
        }
        s.f.set(var::kJumpPressBuffer, c.jumpBuffer);
        s.f.set(var::kUpPressBuffer, c.upBuffer);
        s.f.set(var::kLeftPressBuffer, c.leftBuffer);
        s.f.set(var::kRightPressBuffer, c.rightBuffer);
        s.f.set(var::kDownHold, c.down);
        s.f.set(var::kRightHold, c.right);
        s.f.run(game::scr_Drassel_Ledge_call);
        EXPECT_EQ(s.f.state(), Number(c.to));
        EXPECT_EQ(s.f.num(var::vy), c.vy);
    }
}

TEST_F(FighterBasic, LedgeTakenByAnotherFighterStunsAndAGoneLedgeDrops) {
    LedgeScene taken = Hanging(300, obj::obj_ledgeR);
    ASSERT_NE(taken.ledge, nullptr);
    // Any id other than the fighter's own will do: the ledge now names someone else. The fighter
    // is then thrown up and to the left, away from a right ledge, and lets go of it, so the next
    // run does not come back to the same ledge.
    Inst{taken.ledge}[var::holderID] = 100;
    taken.f.run(game::scr_Drassel_Ledge_call);
    EXPECT_EQ(taken.f.state(), Number(var::Stun));
    EXPECT_EQ(taken.f.num(var::stunTimer), 20);
    EXPECT_EQ(taken.f.num(var::vx), -1);
    EXPECT_EQ(taken.f.num(var::vy), -3);
    EXPECT_EQ(taken.f.num(var::ledgeID), -4);

    // Both scripts read the ledge through ledgeID, so both have to cope with one that no longer
    // exists. Hanging leaves the fighter in Ledge, and only the climb has to be set on top.
    for (kit::OwnVar st : {var::Ledge, var::Climb}) {
        LedgeScene gone = Hanging(600, obj::obj_ledgeL);
        ASSERT_NE(gone.ledge, nullptr);
        if (st.slot == var::Climb.slot) gone.f.in(var::Climb);
        {
            // instance_destroy acts on self, so the ledge has to be entered first. The braces end
            // that scope before the fighter's script runs, while the fighter's ledgeID still holds
            // the id of the destroyed instance.
            kit::Enter enter(gone.ledge, gone.ledge);
            bi::instance_destroy();
        }
        gone.f.set(var::image_index, 2);
        gone.f.run(st.slot == var::Climb.slot ? game::scr_Drassel_Climb_call : game::scr_Drassel_Ledge_call);
        EXPECT_EQ(gone.f.state(), Number(var::Air));
        EXPECT_EQ(gone.f.num(var::image_index), 0);
        EXPECT_EQ(gone.f.num(var::ledgeID), -4);
        // Reading a variable of a destroyed instance would leave this error behind, so its absence
        // shows that the script tested the ledge before it read from it.
        EXPECT_EQ(drassel::LastError().find("Unable to find"), std::string::npos) << drassel::LastError();
    }
}

TEST_F(FighterBasic, ClimbRisesAlongTheWallThenStepsOn) {
    struct Case {
        const char* name;
        double dy, facing;
        double vx, vy;
    };
    // The ledge is at y 200 and larger y is lower. Ten below it, the fighter rises at 3 and
    // presses lightly against the wall. Once level, it stops rising and moves at 3 in the
    // direction faced, so the last case, facing right, gets the opposite sign.
    const Case cases[] = {
        {"below the ledge", 10, -1, -1.05, -3},
        {"level with the ledge", 0, -1, -3, 0},
        {"level, facing right", 0, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LedgeScene s = Hanging(300, obj::obj_ledgeL);
        ASSERT_NE(s.ledge, nullptr);
        s.f.in(var::Climb);
        s.f.set(var::y, 200 + c.dy);
        s.f.set(var::facing, c.facing);
        s.f.set(var::image_index, 3);
        s.f.run(game::scr_Drassel_Climb_call);
        EXPECT_FLOAT_EQ(s.f.num(var::vx), c.vx);
        EXPECT_EQ(s.f.num(var::vy), c.vy);
        EXPECT_EQ(s.f.num(var::jumpCount), 0);
        EXPECT_EQ(s.f.num(var::cancel), 0);
        EXPECT_EQ(s.f.text(var::sprite), "_Climb_");
    }
}

// ---- attacks: the hit box each attack fills ----

struct Field {
    // One expected value of one box variable. The variable is matched by its slot, as in Number.
    kit::OwnVar v;
    double value;
};

// The box's fields an attack may write; each starts at a sentinel, so a field
// the attack leaves alone still holds it afterwards.
const kit::OwnVar kBoxFields[] = {
    var::xpos, var::ypos, var::launchAngle, var::launchPower, var::launchPowerBase, var::damage, var::priority,
    var::hitWait, var::hitSound, var::trip, var::pull, var::omniLaunch, var::hitLagMod,
};

// One attack at one frame. The frame picks the window of the script under test, so an attack with
// several hits has several rows. A field not listed is a claim too: the attack must leave it
// alone.
struct BoxCase {
    const char* name;
    Script script;
    const char* sprite;
    int spriteIndex;
    double frame;
    double onGround;
    double xscale, yscale, angle;  // NAN: left as it was (7)
    std::vector<Field> fields;     // the rest stay at the sentinel
};

TEST_F(FighterBasic, EachAttackFillsItsHitBoxWithItsOwnValues) {
    // Marks an angle the attack does not set. NAN is unequal to everything, itself included, so
    // the check below has to ask std::isnan and cannot compare.
    const double U = NAN;
    // Rows that share a script differ by frame: the neutral attack at 3, 30 and 45 gives damage 2,
    // 1 and 20. Hits to the rear have an xpos of 16 and an angle of 135, past the vertical. The
    // front and back air attacks show the sweet spot early, with a small box and more damage, and
    // a larger, weaker box later.
    const std::vector<BoxCase> cases = {
        {"side", game::scr_Drassel_SideAttack_call, "_SideAttack_", spr::sDrassel_SideAttack_, 4, 1, 2, 1, U,
         {{var::xpos, -8}, {var::ypos, -14}, {var::launchAngle, 30}, {var::launchPower, 5},
          {var::launchPowerBase, 3}, {var::damage, 10}, {var::priority, 5}, {var::hitSound, 27}}},
        {"jab", game::scr_Drassel_NeutralAttack_call, "_NeutralAttack_", spr::sDrassel_NeutralAttack_, 3, 1, 1.5, 0.5,
         U,
         {{var::xpos, -8}, {var::ypos, -14}, {var::launchAngle, 30}, {var::launchPower, 1},
          {var::launchPowerBase, 0}, {var::damage, 2}, {var::priority, 1}, {var::hitWait, 6}}},
        {"flurry", game::scr_Drassel_NeutralAttack_call, "_NeutralAttack_", spr::sDrassel_NeutralAttack_, 30, 1, 1.5,
         1.5, U,
         {{var::xpos, -12}, {var::ypos, -14}, {var::launchAngle, 45}, {var::launchPower, 1},
          {var::launchPowerBase, 0.25}, {var::damage, 1}, {var::priority, 1}}},
        {"finisher", game::scr_Drassel_NeutralAttack_call, "_NeutralAttack_", spr::sDrassel_NeutralAttack_, 45, 1, 3,
         1.5, U,
         {{var::xpos, -12}, {var::ypos, -14}, {var::launchAngle, 45}, {var::launchPower, 10},
          {var::launchPowerBase, 5}, {var::damage, 20}, {var::priority, 5}, {var::hitWait, 10}, {var::hitSound, 27}}},
        {"up", game::scr_Drassel_UpAttack_call, "_UpAttack_", spr::sDrassel_UpAttack_, 4, 1, 2, 2, 0,
         {{var::xpos, -16}, {var::ypos, -20}, {var::launchAngle, 80}, {var::launchPower, 2}, {var::launchPowerBase, 7},
          {var::damage, 5}}},
        {"down", game::scr_Drassel_DownAttack_call, "_DownAttack_", spr::sDrassel_DownAttack_, 6, 1, 2, 0.5, U,
         {{var::xpos, -8}, {var::ypos, 0}, {var::launchAngle, 90}, {var::launchPower, 1}, {var::launchPowerBase, 5},
          {var::damage, 3}, {var::trip, 3}}},
        {"run", game::scr_Drassel_RunAttack_call, "_RunAttack_", spr::sDrassel_RunAttack_, 6, 1, 1, 1, U,
         {{var::xpos, -12}, {var::ypos, -8}, {var::launchAngle, 45}, {var::launchPower, 10},
          {var::launchPowerBase, 5}, {var::damage, 10}, {var::priority, 5}, {var::hitSound, 27}}},
        {"wall dive", game::scr_Drassel_WallAttack_call, "_DownSpecial_", spr::sDrassel_DownSpecial_, 10, 0, 2, 1, U,
         {{var::xpos, -8}, {var::ypos, 0}, {var::launchAngle, 45}, {var::launchPower, 15}, {var::launchPowerBase, 4},
          {var::damage, 12}}},
        {"wall impact", game::scr_Drassel_WallAttack_call, "_DownSpecial_", spr::sDrassel_DownSpecial_, 12, 1, 3, 2, U,
         {{var::xpos, -8}, {var::ypos, 0}, {var::launchAngle, 45}, {var::launchPower, 20}, {var::launchPowerBase, 4},
          {var::damage, 12}}},
        {"wall slide", game::scr_Drassel_WallAttack_call, "_DownSpecial_", spr::sDrassel_DownSpecial_, 42, 1, 2, 0.5, U,
         {{var::xpos, -8}, {var::ypos, -4}, {var::launchAngle, 60}, {var::launchPower, 10}, {var::launchPowerBase, 4},
          {var::damage, 12}}},
        {"neutral air front", game::scr_Drassel_NeutralAirAttack_call, "_NeutralAirAttack_",
         spr::sDrassel_NeutralAirAttack_, 7, 0, 2, 1, U,
         {{var::xpos, -16}, {var::ypos, -26}, {var::launchAngle, 45}, {var::launchPower, 10},
          {var::launchPowerBase, 2}, {var::damage, 6}, {var::hitSound, 27}}},
        {"neutral air back", game::scr_Drassel_NeutralAirAttack_call, "_NeutralAirAttack_",
         spr::sDrassel_NeutralAirAttack_, 13, 0, 2, 1, U,
         {{var::xpos, 16}, {var::ypos, -26}, {var::launchAngle, 135}, {var::launchPower, 10},
          {var::launchPowerBase, 2}, {var::damage, 6}, {var::hitWait, 0}, {var::pull, 1}, {var::hitSound, 27}}},
        {"up air first", game::scr_Drassel_UpAirAttack_call, "_UpAirAttack_", spr::sDrassel_UpAirAttack_, 4, 0, 2, 1,
         -45,
         {{var::xpos, -8}, {var::ypos, -20}, {var::launchAngle, 75}, {var::launchPower, 0}, {var::launchPowerBase, 1},
          {var::damage, 5}, {var::hitWait, 6}, {var::hitLagMod, 10}, {var::hitSound, 28}}},
        {"up air second", game::scr_Drassel_UpAirAttack_call, "_UpAirAttack_", spr::sDrassel_UpAirAttack_, 11, 0, 2, 1,
         -45,
         {{var::xpos, -8}, {var::ypos, -20}, {var::launchAngle, 75}, {var::launchPower, 10}, {var::launchPowerBase, 5},
          {var::damage, 7}, {var::hitWait, 7}, {var::hitLagMod, 7}, {var::hitSound, 27}}},
        {"front air sweet spot", game::scr_Drassel_FrontAirAttack_call, "_FrontAirAttack_",
         spr::sDrassel_FrontAirAttack_, 16, 0, 1, 1, -320,
         {{var::xpos, -8}, {var::ypos, -14}, {var::launchAngle, 15}, {var::launchPower, 20}, {var::launchPowerBase, 2},
          {var::damage, 30}, {var::hitWait, 20}, {var::hitLagMod, 60}, {var::pull, 0}, {var::omniLaunch, 0},
          {var::hitSound, 27}}},
        {"front air late", game::scr_Drassel_FrontAirAttack_call, "_FrontAirAttack_", spr::sDrassel_FrontAirAttack_,
         27, 0, 2, 2, -320,
         {{var::xpos, -8}, {var::ypos, -14}, {var::launchAngle, 45}, {var::launchPower, 10}, {var::launchPowerBase, 2},
          {var::damage, 15}, {var::hitWait, 20}, {var::hitLagMod, 0}, {var::pull, 0}, {var::omniLaunch, 0},
          {var::hitSound, 27}}},
        {"back air sweet spot", game::scr_Drassel_BackAirAttack_call, "_BackAirAttack_", spr::sDrassel_BackAirAttack_,
         9, 0, 1, 1, U,
         {{var::xpos, 16}, {var::ypos, -14}, {var::launchAngle, 135}, {var::launchPower, 15},
          {var::launchPowerBase, 2}, {var::damage, 14}, {var::hitSound, 27}}},
        {"back air late", game::scr_Drassel_BackAirAttack_call, "_BackAirAttack_", spr::sDrassel_BackAirAttack_, 11, 0,
         2, 2, U,
         {{var::xpos, 16}, {var::ypos, -14}, {var::launchAngle, 135}, {var::launchPower, 5}, {var::launchPowerBase, 2},
          {var::damage, 7}, {var::hitSound, 27}}},
        {"down air drill A", game::scr_Drassel_DownAirAttack_call, "_DownAirAttack_", spr::sDrassel_DownAirAttack_, 8,
         0, 1, 1, -320,
         {{var::xpos, -8}, {var::ypos, 0}, {var::launchPower, 1}, {var::launchPowerBase, 5}, {var::damage, 3},
          {var::hitWait, 0}, {var::pull, 1}}},
        {"down air drill B", game::scr_Drassel_DownAirAttack_call, "_DownAirAttack_", spr::sDrassel_DownAirAttack_, 4,
         0, 2, 1, -320,
         {{var::xpos, -8}, {var::ypos, 0}, {var::launchPowerBase, 30}, {var::damage, 3}, {var::hitWait, 0},
          {var::pull, 1}}},
        {"down air final", game::scr_Drassel_DownAirAttack_call, "_DownAirAttack_", spr::sDrassel_DownAirAttack_,
         16.5, 0, 1, 1, -320,
         {{var::xpos, -8}, {var::ypos, -14}, {var::launchAngle, 315}, {var::launchPower, 3}, {var::launchPowerBase, 5},
          {var::damage, 15}, {var::hitWait, 20}, {var::pull, 0}, {var::omniLaunch, 0}, {var::hitSound, 27}}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::NeutralAttack);
        f.set(var::facing, -1);
        // The box has a facing of its own that MakeFighter set to 1, so it is turned along with
        // the fighter.
        f.box()[var::facing] = -1;
        f.set(var::onGround, c.onGround);
        f.set(var::sprite_index, c.spriteIndex);
        f.set(var::image_index, c.frame);
        // Keeps the spin of the neutral air attack going past frame 18.
        f.set(var::kAttackHold, 1);
        // Set after MakeFighter and before the script, so a field that changes was changed by this
        // attack. The 7s below do the same for scale and angle, as no row expects a 7.
        for (kit::OwnVar v : kBoxFields) f.box()[v] = kSentinel;
        f.box()[var::image_xscale] = 7;
        f.box()[var::image_yscale] = 7;
        f.box()[var::image_angle] = 7;
        f.run(c.script);
        EXPECT_EQ(f.text(var::sprite), c.sprite);
        EXPECT_EQ(f.num(var::attacking), 1);
        EXPECT_EQ(f.num(var::cancel), 0);
        EXPECT_EQ(f.boxNum(var::active), 1);
        EXPECT_FLOAT_EQ(f.boxNum(var::image_xscale), c.xscale);
        EXPECT_FLOAT_EQ(f.boxNum(var::image_yscale), c.yscale);
        EXPECT_FLOAT_EQ(f.boxNum(var::image_angle), std::isnan(c.angle) ? 7 : c.angle);
        for (kit::OwnVar v : kBoxFields) {
            // Looks for the field in the row's list and falls back to the sentinel. For the second
            // drill this means launchAngle and launchPower must still be -777, so an attack that
            // began to write them would fail here, although no row mentions it.
            std::optional<double> expected;
            for (const Field& field : c.fields)
                if (field.v.slot == v.slot) expected = field.value;
            EXPECT_EQ(f.boxNum(v), expected.value_or(kSentinel)) << "box field of slot " << v.slot;
        }
    }
}

// ---- attacks: frame windows, motion and exits ----

struct WindowCase {
    // One run of an attack at one frame, with the values before the run first and those expected
    // after it last. It covers motion, the box switch and the exits; what the box holds is left to
    // the table above.
    const char* name;
    Script script;
    int spriteIndex;
    double frame, onGround, vx, hitConnected;
    double vxAfter, boxActive, attacking;
    kit::OwnVar to;
    double frameAfter;
};

// Shared by the ground and the air attacks. The state is NeutralAttack for all scripts, so a row
// that expects it back says the script left the state alone, not that it chose that state.
void RunWindowCases(const std::vector<WindowCase>& cases) {
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::NeutralAttack);
        f.set(var::sprite_index, c.spriteIndex);
        f.set(var::image_index, c.frame);
        f.set(var::onGround, c.onGround);
        f.set(var::vx, c.vx);
        f.set(var::hitConnected, c.hitConnected);
        // Switched on beforehand, so an expected 0 proves that the script turned the box off. An
        // expected 1 may be a box set anew or one left on from before, as in the rows that leave
        // for Idle.
        f.box()[var::active] = 1;
        f.run(c.script);
        EXPECT_NEAR(f.num(var::vx), c.vxAfter, 1e-9);
        EXPECT_EQ(f.boxNum(var::active), c.boxActive);
        EXPECT_EQ(f.num(var::attacking), c.attacking);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.num(var::image_index), c.frameAfter);
    }
}

TEST_F(FighterBasic, GroundAttacksMoveInTheirWindowsAndLeaveTheGroundForIdle) {
    using namespace game;
    const kit::OwnVar stay = var::NeutralAttack;
    // The side lunge holds 10 from frame 3 to 5, both included, and 0 at 2.5 and 5.5. The down
    // attack multiplies the speed by 0.75: 4 becomes 3, and with a hit it does so twice, 4 to 3 to
    // 2.25. Side, down and neutral leave for Idle off the ground and keep their frame; the up
    // attack plays on.
    RunWindowCases({
        {"side before its window", scr_Drassel_SideAttack_call, spr::sDrassel_SideAttack_, 2.5, 1, 4, 0, 0, 0, 1, stay,
         2.5},
        {"side lunge", scr_Drassel_SideAttack_call, spr::sDrassel_SideAttack_, 3, 1, 0, 0, 10, 1, 1, stay, 3},
        {"side lunge last step", scr_Drassel_SideAttack_call, spr::sDrassel_SideAttack_, 5, 1, 0, 0, 10, 1, 1, stay,
         5},
        {"side after its window", scr_Drassel_SideAttack_call, spr::sDrassel_SideAttack_, 5.5, 1, 10, 0, 0, 0, 1,
         stay, 5.5},
        {"side lunge stops on a hit", scr_Drassel_SideAttack_call, spr::sDrassel_SideAttack_, 4, 1, 10, 1, 0, 1, 1,
         stay, 4},
        {"side in the air", scr_Drassel_SideAttack_call, spr::sDrassel_SideAttack_, 4, 0, 3, 0, 0, 1, 1, var::Idle, 4},
        {"up box off from frame 6", scr_Drassel_UpAttack_call, spr::sDrassel_UpAttack_, 6, 1, 2, 0, 2, 0, 1, stay, 6},
        {"up box stays on at frame 5", scr_Drassel_UpAttack_call, spr::sDrassel_UpAttack_, 5, 1, 2, 0, 2, 1, 1, stay,
         5},
        {"up in the air runs on", scr_Drassel_UpAttack_call, spr::sDrassel_UpAttack_, 5, 0, 2, 0, 2, 1, 1, stay, 5},
        {"down in the air", scr_Drassel_DownAttack_call, spr::sDrassel_DownAttack_, 3, 0, 2, 0, 2, 1, 0, var::Idle, 3},
        {"down slows from frame 12", scr_Drassel_DownAttack_call, spr::sDrassel_DownAttack_, 12, 1, 4, 0, 3, 0, 1,
         stay, 12},
        {"down slows twice on a hit", scr_Drassel_DownAttack_call, spr::sDrassel_DownAttack_, 12, 1, 4, 1, 2.25, 0, 1,
         stay, 12},
        {"down slows on a hit in its window", scr_Drassel_DownAttack_call, spr::sDrassel_DownAttack_, 8, 1, -4, 1, -3,
         1, 1, stay, 8},
        {"down ends crouched", scr_Drassel_DownAttack_call, spr::sDrassel_DownAttack_, 16, 1, 0, 0, 0, 0, 1,
         var::Crouch, 0},
        {"down one-frame sprite", scr_Drassel_DownAttack_call, spr::sDrassel_Crouch1_, 0, 1, 0, 0, 0, 1, 1, stay, 0},
        {"neutral in the air", scr_Drassel_NeutralAttack_call, spr::sDrassel_NeutralAttack_, 3, 0, 3, 0, 3, 1, 1,
         var::Idle, 3},
        {"neutral first jab", scr_Drassel_NeutralAttack_call, spr::sDrassel_NeutralAttack_, 0, 1, 0, 0, 3, 1, 1, stay,
         0},
        {"neutral between the jabs", scr_Drassel_NeutralAttack_call, spr::sDrassel_NeutralAttack_, 10, 1, 3, 0, 0, 0,
         0, stay, 10},
        {"neutral second jab", scr_Drassel_NeutralAttack_call, spr::sDrassel_NeutralAttack_, 15, 1, 0, 0, 6, 1, 1,
         stay, 15},
        {"neutral flurry lead-in", scr_Drassel_NeutralAttack_call, spr::sDrassel_NeutralAttack_, 26, 1, 0, 0, 2, 1, 1,
         stay, 26},
        {"neutral flurry between punches", scr_Drassel_NeutralAttack_call, spr::sDrassel_NeutralAttack_, 28, 1, 2, 0,
         2, 0, 1, stay, 28},
        {"neutral finisher moves on", scr_Drassel_NeutralAttack_call, spr::sDrassel_NeutralAttack_, 48, 1, 0, 0, 5, 1,
         1, stay, 48},
        {"neutral recovery", scr_Drassel_NeutralAttack_call, spr::sDrassel_NeutralAttack_, 60, 1, 5, 0, 0, 0, 0, stay,
         60},
        {"neutral jab stops on a hit", scr_Drassel_NeutralAttack_call, spr::sDrassel_NeutralAttack_, 15, 1, 0, 1, 0,
         1, 1, stay, 15},
        {"neutral last frame", scr_Drassel_NeutralAttack_call, spr::sDrassel_NeutralAttack_, 89, 1, 0, 0, 0, 0, 0,
         var::Idle, 0},
    });
}

TEST_F(FighterBasic, NeutralComboGoesOnOnlyWhenAskedAndCancelsByDirection) {
    struct Case {
        const char* name;
        double frame, facing, attackBuffer, attackHold, leftBuffer, rightBuffer, up, left, right, down;
        double frameAfter, facingAfter, vx;
        kit::OwnVar to;
    };
    const kit::OwnVar stay = var::NeutralAttack;
    // Frames 14 and 23 are the checkpoints: the first needs a buffered press, the second accepts a
    // hold, and failing either jumps to the recovery at 84. A buffered turn restarts at frame 0
    // with that frame's speed of 3. At 15, 24 and 45 a held direction cancels into another attack,
    // up before the sides and the sides before down.
    const Case cases[] = {
        {"no press at 14 drops the combo", 14, 1, 0, 1, 0, 0, 0, 0, 0, 0, 84, 1, 0, stay},
        {"a press at 14 keeps it", 14, 1, 2, 0, 0, 0, 0, 0, 0, 0, 14, 1, 0, stay},
        {"held at 23 keeps it", 23, 1, 0, 1, 0, 0, 0, 0, 0, 0, 23, 1, 0, stay},
        {"nothing at 23 drops it", 23, 1, 0, 0, 0, 0, 0, 0, 0, 0, 84, 1, 0, stay},
        {"turning left at 14", 14, 1, 2, 0, 3, 0, 0, 0, 0, 0, 0, -1, -3, stay},
        {"turning right at 23", 23, -1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 1, 3, stay},
        {"both turns end facing right", 14, 1, 2, 0, 3, 3, 0, 0, 0, 0, 0, 1, 3, stay},
        {"a turn without the press drops", 14, 1, 0, 0, 3, 0, 0, 0, 0, 0, 84, 1, 0, stay},
        {"up at 15", 15, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, var::UpAttack},
        {"left and right at 24", 24, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, -1, 0, var::SideAttack},
        {"right at 45", 45, -1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, var::SideAttack},
        {"down at 24", 24, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, var::DownAttack},
        {"up at 16 does nothing", 16, 1, 0, 0, 0, 0, 1, 0, 0, 0, 16, 1, 0, stay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::NeutralAttack);
        f.set(var::sprite_index, spr::sDrassel_NeutralAttack_);
        f.set(var::image_index, c.frame);
        f.set(var::facing, c.facing);
        f.set(var::kAttackPressBuffer, c.attackBuffer);
        f.set(var::kAttackHold, c.attackHold);
        f.set(var::kLeftPressBuffer, c.leftBuffer);
        f.set(var::kRightPressBuffer, c.rightBuffer);
        f.set(var::kUpHold, c.up);
        f.set(var::kLeftHold, c.left);
        f.set(var::kRightHold, c.right);
        f.set(var::kDownHold, c.down);
        f.run(game::scr_Drassel_NeutralAttack_call);
        EXPECT_EQ(f.num(var::image_index), c.frameAfter);
        EXPECT_EQ(f.num(var::facing), c.facingAfter);
        EXPECT_EQ(f.num(var::vx), c.vx);
        EXPECT_EQ(f.state(), Number(c.to));
    }
}

TEST_F(FighterBasic, RunAttackStrikesEarlyOnAPressOrContactAndEndsByTheHeldDirection) {
    struct Case {
        const char* name;
        double frame, attackBuffer;
        bool contact;
        double hitConnected, vx, right, left, walk;
        double frameAfter, vxAfter, boxActive;
        kit::OwnVar to;
    };
    const kit::OwnVar stay = var::RunAttack;
    // Between frame 3 and the strike at 6, a buffered press or contact skips ahead to 6; at
    // exactly 3 both still wait. The strike itself comes on the next run: speed 3.75 * 1.5 = 5.625
    // and the box on. After it the speed eases by 0.2, to 5.425. At the end, holding on runs or
    // walks, and holding back stands.
    const Case cases[] = {
        {"wind-up slides on", 2, 0, false, 0, 3.5, 1, 0, 0, 2, 3.5, 0, stay},
        {"press at 3 waits", 3, 1, false, 0, 3.5, 1, 0, 0, 3, 3.5, 0, stay},
        {"press at 3.5 strikes", 3.5, 1, false, 0, 3.5, 1, 0, 0, 6, 3.5, 0, stay},
        {"contact at 5.5 strikes", 5.5, 0, true, 0, 3.5, 1, 0, 0, 6, 3.5, 0, stay},
        {"contact at 3 waits", 3, 0, true, 0, 3.5, 1, 0, 0, 3, 3.5, 0, stay},
        {"the strike", 6, 0, false, 0, 3.5, 1, 0, 0, 6, 5.625, 1, stay},
        {"strike wins over a hit", 6, 0, false, 1, 3.5, 1, 0, 0, 6, 5.625, 1, stay},
        {"easing toward the walk speed", 9, 0, false, 0, 5.625, 1, 0, 0, 9, 5.425, 0, stay},
        {"easing after a hit", 9, 0, false, 1, 5.625, 1, 0, 0, 9, 1.8, 0, stay},
        {"last frame holding on", 20, 0, false, 0, 1, 1, 0, 0, 0, 1, 0, var::Run},
        {"last frame holding on with walk", 20.5, 0, false, 0, 1, 1, 0, 1, 0, 1, 0, var::Walk},
        {"last frame holding back", 20, 0, false, 0, 1, 0, 1, 0, 0, 1, 0, var::Idle},
    };
    double x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fighters of earlier cases are still in the room, so each case moves 120 on. Contact with
        // one of them would skip the wind-up in a case that expects to wait.
        x += 120;
        Fighter f = MakeFighter(x, 200);
        if (c.contact) {
            // Two pixels away and with the same mask, the second player overlaps the fighter. It
            // is made with Create alone, so its mask has to be set by hand.
            CInstance* other = Create(x + 2, 200, obj::obj_parentPlayer);
            ASSERT_NE(other, nullptr);
            Inst{other}[var::mask_index] = spr::sDrassel_Mask_;
        }
        f.in(var::RunAttack);
        f.set(var::sprite_index, spr::sDrassel_RunAttack_);
        f.set(var::image_index, c.frame);
        f.set(var::kAttackPressBuffer, c.attackBuffer);
        f.set(var::hitConnected, c.hitConnected);
        f.set(var::vx, c.vx);
        f.set(var::kRightHold, c.right);
        f.set(var::kLeftHold, c.left);
        f.set(var::kWalkHold, c.walk);
        f.run(game::scr_Drassel_RunAttack_call);
        EXPECT_EQ(f.num(var::image_index), c.frameAfter);
        EXPECT_NEAR(f.num(var::vx), c.vxAfter, 1e-9);
        EXPECT_EQ(f.boxNum(var::active), c.boxActive);
        EXPECT_EQ(f.state(), Number(c.to));
        // altLand is checked only while the attack goes on; the rows that leave in their last
        // frame make no claim about it.
        if (Number(c.to) == Number(stay)) {
            EXPECT_EQ(f.num(var::altLand), 1);
        }
    }

    // Off the ground: Idle at once, the frame kept.
    Fighter air = MakeFighter();
    air.in(var::RunAttack);
    air.set(var::onGround, 0);
    air.set(var::image_index, 4.5);
    air.run(game::scr_Drassel_RunAttack_call);
    EXPECT_EQ(air.state(), Number(var::Idle));
    EXPECT_EQ(air.num(var::image_index), 4.5);
}

TEST_F(FighterBasic, WallAttackHangsDivesAndCutsToTheImpact) {
    struct Case {
        const char* name;
        double frame, onGround;
        double frameAfter, vx, vy;
        kit::OwnVar to;
    };
    const kit::OwnVar stay = var::WallAttack;
    // The hang holds vy at 0, the dive sets 10, and touching the ground in it cuts from 12 to the
    // impact at 22. The impact ends at 30, or at once if the ground is lost. An attack begun on
    // the ground skips to 31, beyond that end, so its row at 33 goes on. vx goes from 2 to 0 in
    // each row.
    const Case cases[] = {
        {"hanging", 5, 0, 5, 0, 0, stay},
        {"diving", 12, 0, 12, 0, 10, stay},
        {"landing in the dive", 12, 1, 22, 0, 1, stay},
        {"in the air at the impact", 22, 0, 0, 0, 1, var::Idle},
        {"impact ends at 30", 30, 1, 0, 0, 1, var::Idle},
        {"started on the ground", 0.5, 1, 31, 0, 0, stay},
        {"ground version holds", 33, 1, 33, 0, 0, stay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.in(var::WallAttack);
        f.set(var::sprite_index, spr::sDrassel_DownSpecial_);
        f.set(var::image_index, c.frame);
        f.set(var::onGround, c.onGround);
        f.set(var::vx, 2);
        f.set(var::vy, 1);
        f.run(game::scr_Drassel_WallAttack_call);
        EXPECT_EQ(f.num(var::image_index), c.frameAfter);
        EXPECT_EQ(f.num(var::vx), c.vx);
        EXPECT_EQ(f.num(var::vy), c.vy);
        EXPECT_EQ(f.state(), Number(c.to));
        EXPECT_EQ(f.num(var::altLand), 1);
    }
}

TEST_F(FighterBasic, AirAttacksKeepSteeringAndPlayTheirWindows) {
    using namespace game;
    // In these rows a hit slows the neutral air attack from 2 to 1.5 but stops the front air
    // attack dead. The last row runs an air attack on the ground and expects it to play on, where
    // the side attack would leave for Idle.
    const kit::OwnVar stay = var::NeutralAttack;
    // Air attacks never set noDI and never test the ground.
    RunWindowCases({
        {"neutral air wind-up", scr_Drassel_NeutralAirAttack_call, spr::sDrassel_NeutralAirAttack_, 3, 0, 1, 0, 1, 0,
         0, stay, 3},
        {"neutral air between hits", scr_Drassel_NeutralAirAttack_call, spr::sDrassel_NeutralAirAttack_, 11, 0, 1, 0,
         1, 0, 0, stay, 11},
        {"neutral air slows on a hit", scr_Drassel_NeutralAirAttack_call, spr::sDrassel_NeutralAirAttack_, 7, 0, 2, 1,
         1.5, 1, 1, stay, 7},
        {"up air between swipes", scr_Drassel_UpAirAttack_call, spr::sDrassel_UpAirAttack_, 7, 0, 1, 0, 1, 0, 1, stay,
         7},
        {"front air before the strike", scr_Drassel_FrontAirAttack_call, spr::sDrassel_FrontAirAttack_, 15, 0, 1, 0,
         1, 0, 0, stay, 15},
        {"front air stops dead on a hit", scr_Drassel_FrontAirAttack_call, spr::sDrassel_FrontAirAttack_, 20, 0, 2, 1,
         0, 1, 1, stay, 20},
        {"front air after the late hit", scr_Drassel_FrontAirAttack_call, spr::sDrassel_FrontAirAttack_, 28, 0, 1, 0,
         1, 0, 0, stay, 28},
        {"back air keeps its box on", scr_Drassel_BackAirAttack_call, spr::sDrassel_BackAirAttack_, 14, 0, 1, 0, 1, 1,
         1, stay, 14},
        {"down air between drills", scr_Drassel_DownAirAttack_call, spr::sDrassel_DownAirAttack_, 2, 0, 1, 0, 1, 0, 0,
         stay, 2},
        {"air attack on the ground runs on", scr_Drassel_FrontAirAttack_call, spr::sDrassel_FrontAirAttack_, 16, 1, 1,
         0, 1, 1, 1, stay, 16},
    });
    // Run at frame 7, inside the first hit's window, where a lock on steering would show. The noDI
    // of 0 from MakeFighter must survive; the dash and the crouch, in contrast, set it to 1.
    Fighter f = MakeFighter();
    f.set(var::image_index, 7);
    f.set(var::sprite_index, spr::sDrassel_NeutralAirAttack_);
    f.run(game::scr_Drassel_NeutralAirAttack_call);
    EXPECT_EQ(f.num(var::noDI), 0);
}

TEST_F(FighterBasic, NeutralAirSpinAndSlowFall) {
    struct Case {
        const char* name;
        double frame, vx, vy, down, attackHold, critLeft;
        double frameAfter, vyAfter;
    };
    // At frame 18 the spin goes on only while attack or a crit direction is held; otherwise it is
    // cut to 42. The fall slows from 2 to 1.5 only with no sideways speed, down released, a fall
    // faster than 0.5 and a frame no later than 40. The rows below the first slow fall each break
    // one of these.
    const Case cases[] = {
        {"nothing held at 18 cuts to 42", 18, 1, 2, 0, 0, 0, 42, 2},
        {"attack held at 18 spins on", 18, 1, 2, 0, 1, 0, 18, 2},
        {"a crit direction at 18 spins on", 18, 1, 2, 0, 0, 1, 18, 2},
        {"no horizontal speed slows the fall", 5, 0, 2, 0, 0, 0, 5, 1.5},
        {"holding down does not", 5, 0, 2, 1, 0, 0, 5, 2},
        {"moving sideways does not", 5, 0.5, 2, 0, 0, 0, 5, 2},
        {"slow falling does not", 5, 0, 0.5, 0, 0, 0, 5, 0.5},
        {"after frame 40 it does not", 41, 0, 2, 0, 0, 0, 41, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter f = MakeFighter();
        f.set(var::onGround, 0);
        f.set(var::sprite_index, spr::sDrassel_NeutralAirAttack_);
        f.set(var::image_index, c.frame);
        f.set(var::vx, c.vx);
        f.set(var::vy, c.vy);
        f.set(var::kDownHold, c.down);
        f.set(var::kAttackHold, c.attackHold);
        f.set(var::kCritLeftHold, c.critLeft);
        f.run(game::scr_Drassel_NeutralAirAttack_call);
        EXPECT_EQ(f.num(var::image_index), c.frameAfter);
        EXPECT_EQ(f.num(var::vy), c.vyAfter);
    }
}

TEST_F(FighterBasic, AirAttacksStopOnAHitAndTheDrillHopsOnAPress) {
    struct Case {
        const char* name;
        Script script;
        double frame, hitConnected, attackBuffer;
        bool touchingTarget;
        double vxAfter, vyAfter;
    };
    // A hit makes the up air attack drop its vertical speed from 3 to 0 and keep its sideways 2.
    // The drill hops at -1 when a press meets either a hit or a touch of its target. A hit without
    // a press does not hop, and from frame 15 on a press comes too late.
    const Case cases[] = {
        {"up air stops rising on a hit", game::scr_Drassel_UpAirAttack_call, 7, 1, 0, false, 2, 0},
        {"down air hop after a hit", game::scr_Drassel_DownAirAttack_call, 14, 1, 1, false, 2, -1},
        {"down air hop touching the target", game::scr_Drassel_DownAirAttack_call, 2, 0, 1, true, 2, -1},
        {"down air no hop without a press", game::scr_Drassel_DownAirAttack_call, 2, 1, 0, false, 2, 3},
        {"down air no hop from frame 15", game::scr_Drassel_DownAirAttack_call, 15, 1, 1, false, 2, 3},
    };
    double x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the cases 120 apart, so a target or fighter left from an earlier one does not
        // touch this one.
        x += 120;
        Fighter f = MakeFighter(x, 200);
        if (c.touchingTarget) {
            CInstance* target = Create(x + 2, 200, obj::obj_parentPlayer);
            ASSERT_NE(target, nullptr);
            Inst{target}[var::mask_index] = spr::sDrassel_Mask_;
            // The touch is tested against the player named as the box's target, so an overlap
            // needs this link as well. In the other rows the target stays at -4, and a hop there
            // comes from hitConnected alone.
            f.box()[var::target] = Inst(target)[var::id].get();
        }
        f.set(var::onGround, 0);
        f.set(var::sprite_index, spr::sDrassel_DownAirAttack_);
        f.set(var::image_index, c.frame);
        f.set(var::hitConnected, c.hitConnected);
        f.set(var::kAttackPressBuffer, c.attackBuffer);
        f.set(var::vx, 2);
        f.set(var::vy, 3);
        f.run(c.script);
        EXPECT_EQ(f.num(var::vx), c.vxAfter);
        EXPECT_EQ(f.num(var::vy), c.vyAfter);
    }
}

}  // namespace

}  // namespace test_fighter_basic
