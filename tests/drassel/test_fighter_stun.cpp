// The damage, grab and item states of the basic fighter type, run on plain
// instances that carry a fighter's variables: hit-stun, launch, tumble,
// floored, dazed, disabled, held, grab, hold, the throws, throwing and using
// an item. A state change's user event 0 finds no state machine on these
// instances, so each case checks one script's run.
#include <cmath>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/states/hit/hit_states.h"
#include "runtime/instance/instance.h"

namespace test_fighter_stun {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;

// The value that stands for no instance. Fighter() starts the carrying variable with it, so a
// check against it tells a fighter with empty hands from one whose catch, pick-up or release
// changed the variable.
constexpr double kNoone = -4;

// Game code run from the test with the given instance as self and other.
struct InGame {
    // The same instance is passed twice, so scripts that look at other see the fighter itself and
    // no second party.
    explicit InGame(CInstance* self) : enter(self, self), frame("test_fighter_stun") {}
    // Members are built in the order they are declared, whatever the initialiser list says: enter
    // comes up before frame and goes down after it. Keep this order when adding members.
    kit::Enter enter;
    kit::Frame frame;
};

using namespace drassel::access;

// A new instance of an object at (x, y), made by game code.
CInstance* Make(int object, double x = 0, double y = 0) {
    // Creation needs some instance as self, and the set-up object's instance is borrowed for it.
    // It has to exist already, which is why every test starts by asserting drassel::Boot() before
    // it makes anything.
    CInstance* setup = drassel::FindInstance(obj::obj_setup);
    EXPECT_NE(setup, nullptr);
    InGame g(setup);
    const Value made = bi::instance_create(x, y, object);
    // instance_create gives back a script value; the tests keep the instance pointer, since Set,
    // Num, Text and Id work on that.
    return game::hit::instance_of(made);
}

// Runs instance_destroy with the instance as its own self, because the call without arguments
// destroys the caller. The pointer must not be used afterwards. Variables on other instances that
// hold its id keep that id, which is how the cases below build a launcher, holder or caught
// fighter that is gone.
void Destroy(CInstance* i) {
    InGame g(i);
    bi::instance_destroy();
}

// The state numbers and start values a fighter's set-up gives, on an
// instance of an object without events.
CInstance* Fighter(double x = 100, double y = 100, int object = obj::obj_noGround) {
    CInstance* f = Make(object, x, y);
    // These numbers come back as literals in the expected state columns, so a change here has to
    // be carried into the tables. The states 131, 151 and 345 are missing from the list because
    // the cases enter them by number and no expected exit leads to them.
    const std::pair<kit::OwnVar, double> states[] = {
        {var::Idle, 210},     {var::Land, 224},     {var::Roll, 231},       {var::Stun, 340},
        {var::Launch, 341},   {var::Tumble, 342},   {var::Floored, 343},    {var::Dazed, 344},
        {var::Held, 346},     {var::Hold, 132},     {var::UpThrow, 133},    {var::FrontThrow, 134},
        {var::BackThrow, 135}, {var::DownThrow, 136}, {var::UpAttack, 102}, {var::SideAttack, 103},
        {var::DownAttack, 104},
    };
    for (const auto& [v, n] : states) Set(f, v, n);
    Set(f, var::sprite_index, spr::sDrassel_Idle_);
    Set(f, var::image_index, 0);
    Set(f, var::facing, 1);
    // Later coordinates follow from mw and mh: a caught fighter is pinned 7 in front of its
    // holder, a thrown item starts 13 above the fighter's y, and the grab point of a grabber at
    // (100, 100) facing right is (107, 87).
    Set(f, var::mw, 7);
    Set(f, var::mh, 13);
    Set(f, var::vx, 0);
    Set(f, var::vy, 0);
    Set(f, var::team, 1);
    Set(f, var::dmg, 0);
    Set(f, var::onGround, 1);
    // Own id in holder and thrower means held by nobody and launched by nobody. Releases are
    // checked against the same convention, mostly by expecting holder to equal the instance's own
    // id.
    Set(f, var::holder, Id(f));
    Set(f, var::thrower, Id(f));
    Set(f, var::carrying, kNoone);
    Set(f, var::hitConnected, 0);
    Set(f, var::critCharge, 0);
    // This word changes with the item in hand: picking up a sword makes it "Sword", and throwing
    // the item brings back "Drassel".
    Set(f, var::character, "Drassel");
    // Every input the scripts may read starts at 0, as does the dazed flag. Without these values a
    // script would meet variables that were never set on these bare instances.
    for (kit::OwnVar k : {var::kUpHold, var::kDownHold, var::kLeftHold, var::kRightHold, var::kUpPress,
                          var::kDownPress, var::kLeftPress, var::kRightPress, var::kAnyPress,
                          var::kDefendPressBuffer, var::kUpPressBuffer, var::kDownPressBuffer,
                          var::kLeftPressBuffer, var::kRightPressBuffer, var::kAttackPressBuffer,
                          var::kCritPressBuffer, var::dazed})
        Set(f, k, 0);
    // Both grab abilities start unlocked; the grab cases switch them off to show where they
    // matter.
    for (kit::OwnVar k : {var::canGetItems, var::uGrab, var::uAirGrab}) Set(f, k, 1);
    return f;
}

// Takes a lambda or a plain function pointer. The game context ends before the function returns,
// so the expectations read the fighter's variables after the run, from outside game code.
template <class Script>
void RunAs(CInstance* f, Script script) {
    InGame g(f);
    script();
}

// Searches everything logged since the last ClearLog, so clear before the run in question. Keep
// the line end in the text where the end of a number matters: "vx6\n" does not match a logged
// "vx6.00".
bool Logged(const std::string& line) { return drassel::Log().find(line) != std::string::npos; }

// ---- Hit-stun ----

TEST(FighterStunHitStun, SpeedFirstThenTimerDecideTheExit) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // The last column is the state after one run. The launch test uses the sum of both speed
    // parts, not the length: 4 and -3 give 7 and launch, though the length is only 5. The row with
    // -8 and a timer of 0 meets both exits and shows that Launch wins over Idle.
    struct Case {
        double vx, vy, stunTimer, state;
    } cases[] = {
        {4, -3, 20, 341},       // |vx| + |vy| = 7: Launch
        {3.5, 3.4999, 20, 340}, // just below 7: still stunned
        {0, 0, 0.5, 340},       // 0.5 is not run out
        {6.9, 0, 0, 210},       // run out and slow: Idle
        {-8, 0, 0, 341},        // the speed test comes first
        {0, 0, 1e-11, 210},     // within the tolerance of 0
    };
    for (const Case& c : cases) {
        CInstance* f = Fighter();
        Set(f, var::state, 340);
        // A non-zero frame makes the reset visible: leaving the state has to set it to 0, staying
        // has to leave it at 5.
        Set(f, var::image_index, 5);
        Set(f, var::vx, c.vx);
        Set(f, var::vy, c.vy);
        Set(f, var::stunTimer, c.stunTimer);
        // The flags start raised so that the run has to clear them. Their sum is checked later,
        // and 0 means that all three were given back. tempFric is likewise started at 0.2 to see
        // it cleared.
        for (kit::OwnVar k : {var::disableUpSpecial, var::disableSideSpecial, var::disableAirDefend}) Set(f, k, 1);
        Set(f, var::tempFric, 0.2);
        RunAs(f, [] { game::scr_Drassel_Stun(); });
        SCOPED_TRACE(testing::Message() << "vx " << c.vx << " vy " << c.vy << " stunTimer " << c.stunTimer);
        EXPECT_EQ(Num(f, var::state), c.state);
        EXPECT_EQ(Num(f, var::image_index), c.state == 340 ? 5 : 0);
        EXPECT_EQ(Num(f, var::altLand), 1);
        EXPECT_EQ(Num(f, var::cancel), 0);
        EXPECT_EQ(Text(f, var::sprite), "_Stun_");
        EXPECT_EQ(Num(f, var::disableUpSpecial) + Num(f, var::disableSideSpecial) + Num(f, var::disableAirDefend), 0);
        EXPECT_FLOAT_EQ(Num(f, var::tempAccel), 0.02);
        EXPECT_EQ(Num(f, var::tempFric), 0);
        EXPECT_EQ(Num(f, var::vx), c.vx);  // no friction of its own
    }
}

// ---- Launch ----

TEST(FighterStunLaunch, TheFlightEndsAtASpeedOfSixOrLess) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // Here the length of the speed counts, unlike in the stun test: -5 and -4 have a length of
    // about 6.4 and fly on, while 4 and -3 have 5 and end. The text column also pins the print
    // format: a whole number appears bare, while 6.0001 is printed with two decimals.
    struct Case {
        double vx, vy;
        bool tumbles;
        const char* line;
    } cases[] = {
        {6, 0, true, "vx6\n"},
        {6.0001, 0, false, "vx6.00\n"},
        {4, -3, true, "vx4\n"},  // speed 5: Stun's 7 hands over, Launch ends at once
        {-5, -4, false, "vx-5\n"},
        {0, -6, true, "vx0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vx " << c.vx << " vy " << c.vy);
        // The log is emptied for each case, otherwise a line printed for an earlier row could
        // satisfy this one.
        drassel::ClearLog();
        CInstance* f = Fighter();
        Set(f, var::state, 341);
        Set(f, var::image_index, 3);
        // Started at 0 so that the 10 written on the way into the tumble can be told from a value
        // that was there before.
        Set(f, var::tumbleTimer, 0);
        Set(f, var::vx, c.vx);
        Set(f, var::vy, c.vy);
        Set(f, var::disableUpSpecial, 1);
        RunAs(f, [] { game::scr_Drassel_Launch(); });
        EXPECT_EQ(Num(f, var::state), c.tumbles ? 342 : 341);
        // The tumble is handed 10 steps. The last part of the tumble exit test starts from the
        // same number, so the two have to change together.
        EXPECT_EQ(Num(f, var::tumbleTimer), c.tumbles ? 10 : 0);
        EXPECT_EQ(Num(f, var::image_index), c.tumbles ? 0 : 3);
        EXPECT_EQ(Num(f, var::noDI), 1);
        EXPECT_EQ(Num(f, var::attacking), 1);
        EXPECT_EQ(Num(f, var::cancel), 0);
        EXPECT_EQ(Text(f, var::sprite), "_Launch_");
        EXPECT_EQ(Num(f, var::disableUpSpecial), 0);
        EXPECT_FLOAT_EQ(Num(f, var::tempAccel), 0.1);
        EXPECT_FLOAT_EQ(Num(f, var::tempFric), 0.1);
        EXPECT_TRUE(Logged(c.line)) << drassel::Log();
    }
}

TEST(FighterStunLaunch, TheBodyHitsForItsLauncherWithTheFlightsStrength) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    CInstance* launcher = Fighter(300, 100);
    // The body is on team 1 and its launcher on team 2. The hit box has to take over the
    // launcher's team, so that the flying body strikes for the side that sent it.
    Set(launcher, var::team, 2);
    // Damage is the sideways speed without its sign plus a quarter of the vertical speed, rounded
    // down: 3 and 7 give 3 + 1.75 = 4.75, so 4. The base power is 3 in the rows with 8 sideways
    // and 2.5 in the two slower ones.
    struct Case {
        double vx, vy, base, damage;
    } cases[] = {
        {8, -4, 3, 9},     // floor(8 + 4 × 0.25)
        {-8, -4, 3, 9},    // the same leftwards: angle 0, facing 1
        {3, 7, 2.5, 4},    // floor(3 + 1.75)
        {0, 10, 2.5, 2},   // floor(0 + 2.5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vx " << c.vx << " vy " << c.vy);
        CInstance* f = Fighter();
        // The box is an ordinary instance that only receives variables. Its own place in the room
        // does not enter the checks; the script writes an offset from the fighter into xpos and
        // ypos, here 0 and minus mh.
        CInstance* box = Make(obj::obj_noGround, 108, 86);
        Set(f, var::hitBox, Id(box));
        Set(f, var::thrower, Id(launcher));
        Set(f, var::vx, c.vx);
        Set(f, var::vy, c.vy);
        Set(f, var::dmg, 10);
        // Marks that the box struck someone in this step. That costs the flying fighter itself 3
        // points, taking dmg from 10 to 13.
        Set(f, var::hitConnected, 1);
        RunAs(f, [] { game::scr_Drassel_Launch(); });
        EXPECT_EQ(Num(box, var::active), 1);
        EXPECT_EQ(Num(box, var::thrower), Id(launcher));
        EXPECT_EQ(Num(box, var::team), 2);
        EXPECT_EQ(Num(box, var::xpos), 0);
        EXPECT_EQ(Num(box, var::ypos), -13);
        EXPECT_EQ(Num(box, var::image_xscale), 2);
        EXPECT_EQ(Num(box, var::image_yscale), 2);
        EXPECT_EQ(Num(box, var::launchAngle), 0);
        EXPECT_EQ(Num(box, var::facing), 1);
        EXPECT_EQ(Num(box, var::launchPower), 0);
        EXPECT_DOUBLE_EQ(Num(box, var::launchPowerBase), c.base);
        EXPECT_EQ(Num(box, var::damage), c.damage);
        EXPECT_EQ(Num(box, var::priority), 1);
        EXPECT_EQ(Num(f, var::dmg), 13);  // a connecting step costs 3
    }
}

TEST(FighterStunLaunch, ALaunchByNobodyOrByAGoneLauncherLeavesTheBoxAlone) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // Round 0 keeps the thrower that Fighter() gave, the fighter itself. Round 1 names a launcher
    // and destroys it, so thrower holds the id of an instance that no longer exists. Both must
    // leave the hit box unarmed.
    for (int gone = 0; gone < 2; ++gone) {
        SCOPED_TRACE(gone ? "launcher destroyed" : "launched by itself");
        CInstance* f = Fighter();
        CInstance* box = Make(obj::obj_noGround, 108, 86);
        // Start values that an armed box would lose: active would become 1, and with speeds of 8
        // and -4 damage would become 9.
        Set(box, var::active, 0);
        Set(box, var::damage, 1);
        Set(f, var::hitBox, Id(box));
        if (gone) {
            CInstance* launcher = Fighter(300, 100);
            Set(f, var::thrower, Id(launcher));
            Destroy(launcher);
        }
        Set(f, var::vx, 8);
        Set(f, var::vy, -4);
        // Three connecting steps: 9 points in all, armed or not.
        for (int step = 0; step < 3; ++step) {
            // Raised again before each run, so all three count as connecting steps whatever a run
            // does to the flag.
            Set(f, var::hitConnected, 1);
            RunAs(f, [] { game::scr_Drassel_Launch(); });
        }
        // A fourth run without a connection must add nothing, so the total stays at 3 × 3 = 9.
        Set(f, var::hitConnected, 0);
        RunAs(f, [] { game::scr_Drassel_Launch(); });
        EXPECT_EQ(Num(box, var::active), 0);
        EXPECT_EQ(Num(box, var::damage), 1);
        EXPECT_EQ(Num(f, var::dmg), 9);
    }
}

// ---- Tumble ----

TEST(FighterStunTumble, TheSpinFollowsTheSpeedAndTurnsAgainstTheFacing) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // The expected speeds fit 1.4 plus a tenth of |vx| + |vy|: 3 and -1 give 1.4 + 0.4 = 1.8, and
    // 0.5 and 0 give 1.45. The sign is positive when the fighter moves the way it faces and
    // negative when it moves backwards; with no sideways speed and facing 1 it is positive.
    struct Case {
        double vx, vy, facing, speed;
    } cases[] = {
        {3, -1, 1, 1.8}, {-3, -1, 1, -1.8}, {0, -2, 1, 1.6}, {0.5, 0, -1, -1.45}, {-0.5, 0, -1, 1.45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vx " << c.vx << " vy " << c.vy << " facing " << c.facing);
        CInstance* f = Fighter();
        Set(f, var::state, 342);
        // In the air and with 50 steps left, neither exit can fire, so the run shows the spin
        // alone. The timer still loses its one step, to 49.
        Set(f, var::onGround, 0);
        Set(f, var::tumbleTimer, 50);
        Set(f, var::tempFric, 0.1);
        Set(f, var::disableAirDefend, 1);
        Set(f, var::vx, c.vx);
        Set(f, var::vy, c.vy);
        Set(f, var::facing, c.facing);
        RunAs(f, [] { game::scr_Drassel_Tumble(); });
        EXPECT_FLOAT_EQ(Num(f, var::image_speed), c.speed);  // held in single precision
        EXPECT_EQ(Num(f, var::state), 342);
        EXPECT_EQ(Num(f, var::tumbleTimer), 49);
        EXPECT_EQ(Text(f, var::sprite), "_Tumble_");
        EXPECT_FLOAT_EQ(Num(f, var::tempAccel), 0.2);
        EXPECT_FLOAT_EQ(Num(f, var::tempFric), 0.1);  // left as the flight set it
        EXPECT_EQ(Num(f, var::altLand), 1);
        EXPECT_EQ(Num(f, var::disableAirDefend), 0);
    }
}

TEST(FighterStunTumble, GroundAndTimerExits) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // On the ground the buffered defend press decides between Idle and Floored and the timer has
    // no say: with a timer of 1, which would run out in this very run, the fighter is still
    // floored. In the air the timer is lowered first and then tested, so 1 ends the tumble and 2
    // does not.
    struct Case {
        double onGround, defendBuffer, tumbleTimer, state;
    } cases[] = {
        {1, 3, 50, 210},   // recovery on the ground
        {1, 0, 50, 343},   // floored
        {1, 0, 1, 343},    // the ground test comes before the timer
        {0, 3, 1, 210},    // in the air the timer runs out
        {0, 0, 2, 342},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "onGround " << c.onGround << " buffer " << c.defendBuffer
                                        << " timer " << c.tumbleTimer);
        CInstance* f = Fighter();
        Set(f, var::state, 342);
        // Frame 7 has to survive when the tumble goes on and be set to 0 by either exit.
        Set(f, var::image_index, 7);
        Set(f, var::onGround, c.onGround);
        Set(f, var::kDefendPressBuffer, c.defendBuffer);
        Set(f, var::tumbleTimer, c.tumbleTimer);
        RunAs(f, [] { game::scr_Drassel_Tumble(); });
        EXPECT_EQ(Num(f, var::state), c.state);
        EXPECT_EQ(Num(f, var::image_index), c.state == 342 ? 7 : 0);
    }
    // From the flight: the tenth run in the air ends the tumble.
    CInstance* f = Fighter();
    Set(f, var::state, 342);
    Set(f, var::onGround, 0);
    Set(f, var::tumbleTimer, 10);
    int runs = 0;
    // The limit of 20 runs keeps a missing exit from looping for ever; the count after the loop
    // then fails the test instead.
    while (Num(f, var::state) == 342 && runs < 20) {
        RunAs(f, [] { game::scr_Drassel_Tumble(); });
        ++runs;
    }
    EXPECT_EQ(runs, 10);
    EXPECT_EQ(Num(f, var::state), 210);
}

// ---- Floored ----

TEST(FighterStunFloored, LyingRisingRollingAndTheDaze) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    enum Press { None, Up, Left, Right, HalfLeft };
    // The sprite part tells the script which phase it is in: any other part means the first run,
    // "_Floored_" is lying and "_Crouch2_" is rising. A row gives one phase, frame and press with
    // the state, part, speed and frame that one run must leave. A dazed fighter passes through
    // lying and rising like the others, but from the last rising frame it goes to state 344.
    struct Case {
        const char* sprite;
        double frame, dazed;
        Press press;
        double state;
        const char* spriteAfter;
        double speedAfter, frameAfter;
    } cases[] = {
        {"_Launch_", 0, 0, None, 343, "_Floored_", 0.5, 0},        // first run starts the lying animation
        {"_Floored_", 15.5, 0, Right, 231, "_Floored_", 1, 0},     // rolls away after frame 15
        {"_Floored_", 15, 0, Right, 343, "_Floored_", 0.5, 15},    // not yet at 15 exactly
        {"_Floored_", 16, 0, Up, 343, "_Crouch2_", 0.1, 0},        // only left and right roll
        {"_Floored_", 20, 0, HalfLeft, 343, "_Floored_", 0.5, 20}, // 0.5 cut to 0 is no press
        {"_Floored_", 33, 0, None, 343, "_Crouch2_", 0.1, 0},      // last frame: rise
        {"_Floored_", 20, 1, Left, 343, "_Crouch2_", 0.1, 0},      // a dazed fighter never rolls
        {"_Crouch2_", 3, 1, None, 344, "_Crouch2_", 1, 0},         // risen: into the daze
        {"_Crouch2_", 2, 1, None, 343, "_Crouch2_", 1, 2},
        {"_Crouch2_", 3, 0, None, 343, "_Crouch2_", 1, 3},         // the animation end stands it up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sprite << " frame " << c.frame << " dazed " << c.dazed << " press "
                                        << c.press);
        CInstance* f = Fighter();
        Set(f, var::state, 343);
        Set(f, var::sprite, c.sprite);
        // The drawn sprite is chosen to go with the sprite part, so that the frame numbers belong
        // to the right animation. The first row, whose part is "_Launch_", gets the lying sprite.
        Set(f, var::sprite_index,
            std::string(c.sprite) == "_Crouch2_" ? spr::sDrassel_Crouch2_ : spr::sDrassel_Floored_);
        Set(f, var::image_index, c.frame);
        // Started at 1 so that the speeds of the lying and rising phases, 0.5 and 0.1, show up as
        // written by the run. A 1 afterwards is the value given here.
        Set(f, var::image_speed, 1);
        Set(f, var::dazed, c.dazed);
        Set(f, var::vx, 2);
        Set(f, var::vy, -1);
        // The buffers hold different counts on purpose, 1, 2 and 3: whether a press counts depends
        // on it being at least 1, not on the exact number. The half press stands for a buffer that
        // has nearly run down.
        if (c.press == Up) Set(f, var::kUpPressBuffer, 2);
        if (c.press == Left) Set(f, var::kLeftPressBuffer, 1);
        if (c.press == Right) Set(f, var::kRightPressBuffer, 3);
        if (c.press == HalfLeft) Set(f, var::kLeftPressBuffer, 0.5);
        RunAs(f, [] { game::scr_Drassel_Floored(); });
        EXPECT_EQ(Num(f, var::state), c.state);
        EXPECT_EQ(Text(f, var::sprite), c.spriteAfter);
        EXPECT_FLOAT_EQ(Num(f, var::image_speed), c.speedAfter);
        EXPECT_EQ(Num(f, var::image_index), c.frameAfter);
        EXPECT_EQ(Num(f, var::vx), 0);
        EXPECT_EQ(Num(f, var::vy), 0);
        EXPECT_EQ(Num(f, var::noDI), 1);
    }
}

// ---- Dazed and disabled ----

TEST(FighterStunDazed, TheDazeLoopsShortensWithPressesAndRecovers) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // Each run takes 1 from the timer, and a press takes 5 more: 10 becomes 10 - 1 - 5 = 4, and 6
    // becomes 0. When the timer reaches 0 a frame below 7 jumps to 8, where the recovery starts;
    // until then frame 6 goes back to 0.
    struct Case {
        double timer, frame, press, timerAfter, frameAfter, shake;
    } cases[] = {
        {300, 6, 0, 299, 0, 0},    // the stagger loops back to 0
        {300, 5.5, 0, 299, 5.5, 0},
        {1, 6, 0, 0, 8, 0},        // the jump to the recovery frames wins over the loop
        {1, 7.5, 0, 0, 7.5, 0},    // already past frame 7: no jump
        {10, 3, 1, 4, 3, 2},       // a press takes 5 more and shakes
        {6, 2, 1, 0, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "timer " << c.timer << " frame " << c.frame << " press " << c.press);
        CInstance* f = Fighter();
        Set(f, var::state, 344);
        Set(f, var::sprite_index, spr::sDrassel_Dazed_);
        // The run has to clear this flag. The floored script sends a fighter with the flag into
        // the daze, so one left raised would bring another daze after the next fall.
        Set(f, var::dazed, 1);
        Set(f, var::dazeTimer, c.timer);
        Set(f, var::image_index, c.frame);
        Set(f, var::kAnyPress, c.press);
        Set(f, var::shake, 0);
        Set(f, var::shakeTimer, 0);
        RunAs(f, [] { game::scr_Drassel_Dazed(); });
        EXPECT_EQ(Num(f, var::dazeTimer), c.timerAfter);
        EXPECT_EQ(Num(f, var::image_index), c.frameAfter);
        EXPECT_EQ(Num(f, var::shake), c.shake);
        EXPECT_EQ(Num(f, var::shakeTimer), c.shake > 0 ? 10 : 0);
        EXPECT_EQ(Num(f, var::dazed), 0);
        EXPECT_EQ(Num(f, var::noDI), 1);
        EXPECT_FLOAT_EQ(Num(f, var::image_speed), 0.5);
        EXPECT_EQ(Text(f, var::sprite), "_Dazed_");
    }
    // A press in every step: the recovery begins with the fiftieth run.
    CInstance* f = Fighter();
    Set(f, var::sprite_index, spr::sDrassel_Dazed_);
    Set(f, var::dazeTimer, 300);
    Set(f, var::kAnyPress, 1);
    int runs = 0;
    // Only the script runs here and nothing advances the animation between runs, so the frame
    // reaches 8 by the jump alone. With 6 taken per run, 300 lasts exactly 50 runs. The limit of
    // 100 stops the loop if the jump never comes.
    while (Num(f, var::image_index) < 8 && runs < 100) {
        RunAs(f, [] { game::scr_Drassel_Dazed(); });
        ++runs;
    }
    EXPECT_EQ(runs, 50);
}

TEST(FighterStunDisabled, TheFallEndsOnTheGroundWithoutAnAnimationReset) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // In the air the fighter stays in state 345, on the ground it goes to Land. The frame of 2.5
    // is kept in both cases, unlike the other exits in these tests, which start again from frame
    // 0.
    for (double ground : {0.0, 1.0}) {
        CInstance* f = Fighter();
        Set(f, var::state, 345);
        Set(f, var::onGround, ground);
        Set(f, var::image_index, 2.5);
        // Stun, Launch and Tumble clear the flags of this kind that their tests raise. This state
        // must not, so the flag is raised here to see that it stays.
        Set(f, var::disableUpSpecial, 1);
        RunAs(f, [] { game::scr_Drassel_Disabled(); });
        EXPECT_EQ(Num(f, var::state), ground > 0 ? 224 : 345);
        EXPECT_EQ(Num(f, var::image_index), 2.5);
        EXPECT_EQ(Num(f, var::canLedgeGrab), 1);
        EXPECT_EQ(Num(f, var::cancel), 0);
        EXPECT_FLOAT_EQ(Num(f, var::image_speed), 0.15);
        EXPECT_EQ(Text(f, var::sprite), "_Disabled_");
        EXPECT_EQ(Num(f, var::disableUpSpecial), 1);  // the fall gives nothing back
    }
}

// ---- Held ----

TEST(FighterStunHeld, StrugglingAndTheReleaseWhenTheHolderIsGone) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // The two stand 7 apart, the distance at which a holder pins its catch.
    CInstance* holder = Fighter(90, 100);
    CInstance* f = Fighter(97, 100);
    Set(f, var::state, 346);
    Set(f, var::holder, Id(holder));
    Set(f, var::facing, -1);
    Set(f, var::kAnyPress, 1);
    drassel::ClearLog();
    RunAs(f, [] { game::scr_Drassel_Held(); });
    // A press by the held fighter raises the holder's critCharge, the same counter that the hold
    // script raises once per run and compares with its limit. Struggling therefore brings the
    // release closer.
    EXPECT_EQ(Num(holder, var::critCharge), 1);
    EXPECT_EQ(Num(f, var::shake), 3);
    EXPECT_EQ(Num(f, var::shakeTimer), 10);
    EXPECT_EQ(Num(f, var::altLand), 1);
    EXPECT_EQ(Num(f, var::noDI), 1);
    EXPECT_EQ(Num(f, var::canLedgeGrab), 1);
    EXPECT_EQ(Text(f, var::sprite), "_Held_");
    EXPECT_TRUE(Logged("holder: obj_noGround\n")) << drassel::Log();

    // At frame 19 the animation wraps and nothing is printed.
    Set(f, var::kAnyPress, 0);
    Set(f, var::image_index, 19);
    drassel::ClearLog();
    RunAs(f, [] { game::scr_Drassel_Held(); });
    EXPECT_EQ(Num(f, var::image_index), 0);
    EXPECT_FALSE(Logged("holder: "));
    EXPECT_EQ(Num(holder, var::critCharge), 1);

    // The holder is gone: pushed away from the side it faces, stunned for 30.
    for (double facing : {1.0, -1.0}) {
        CInstance* h = Fighter(90, 100);
        CInstance* held = Fighter(97, 100);
        Set(held, var::state, 346);
        Set(held, var::holder, Id(h));
        Set(held, var::facing, facing);
        // A press is given together with a dead holder, and shake starts at 0. The release has to
        // be dealt with before the struggle, so the press must leave no trace.
        Set(held, var::kAnyPress, 1);
        Set(held, var::shake, 0);
        Set(held, var::image_index, 4);
        Destroy(h);
        drassel::ClearLog();
        RunAs(held, [] { game::scr_Drassel_Held(); });
        EXPECT_EQ(Num(held, var::vx), -3 * facing);
        EXPECT_EQ(Num(held, var::holder), Id(held));
        EXPECT_EQ(Num(held, var::state), 340);
        EXPECT_EQ(Num(held, var::stunTimer), 30);
        EXPECT_EQ(Num(held, var::image_index), 0);
        EXPECT_EQ(Num(held, var::shake), 0);  // no struggle in the release run
        EXPECT_TRUE(Logged("Held release\n"));
    }
}

// ---- Grab ----

// A grabber facing right or left at (100, 100) on frame 6 of its grab.
CInstance* Grabber(double facing, int object = obj::obj_noGround) {
    CInstance* g = Fighter(100, 100, object);
    Set(g, var::state, 131);
    Set(g, var::sprite_index, spr::sDrassel_Grab_);
    Set(g, var::image_index, 6);
    Set(g, var::facing, facing);
    return g;
}

CInstance* FreeItem(double x, double y, const char* word) {
    CInstance* t = Make(obj::obj_item, x, y);
    // An item that is its own holder counts as free. Pointing holder at someone else is all it
    // takes to make it held.
    Set(t, var::holder, Id(t));
    // The word is what the grabber's character variable takes over when it picks the item up.
    Set(t, var::name, word);
    return t;
}

// A fighter that can be caught: its hurt box live, on team 2.
CInstance* Target(double x, double y, double hurt = 1, double shield = 0, double team = 2) {
    CInstance* v = Fighter(x, y, obj::obj_cpuPlayer);
    CInstance* hurtBox = Make(obj::obj_noGround);
    CInstance* shieldBox = Make(obj::obj_noGround);
    Set(hurtBox, var::active, hurt);
    Set(shieldBox, var::active, shield);
    Set(v, var::hurtBox, Id(hurtBox));
    Set(v, var::shieldBox, Id(shieldBox));
    Set(v, var::team, team);
    Set(v, var::state, 210);
    Set(v, var::facing, 1);
    Set(v, var::vx, 2);
    Set(v, var::vy, 1);
    return v;
}

void ClearRoomOf(int object) {
    // The instances are collected first and destroyed after the loop, so the room's list is not
    // changed while it is being walked. The inner block also ends the set-up instance's context
    // before Destroy opens one for each victim.
    std::vector<CInstance*> all;
    {
        InGame g(drassel::FindInstance(obj::obj_setup));
        for (CInstance* i : kit::with(object)) all.push_back(i);
    }
    for (CInstance* i : all) Destroy(i);
}

// No items, fighters or buttons left in the room by an earlier case.
void ClearGrabTargets() {
    ClearRoomOf(obj::obj_item);
    ClearRoomOf(obj::obj_parentPlayer);
    ClearRoomOf(obj::obj_triggerButton);
}

TEST(FighterStunGrab, AnItemInReachIsPickedUp) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // Facing right from (100, 100), the reach runs from x 93 to 131 and from y 61 to 100, edges
    // included; facing left it is mirrored, 69 to 107. The refused rows lie one unit outside one
    // edge each.
    struct Case {
        double facing, x, y;
        bool taken;
    } cases[] = {
        {1, 93, 100, true},  {1, 92, 100, false}, {1, 131, 61, true}, {1, 132, 100, false},
        {1, 120, 60, false}, {1, 120, 101, false}, {-1, 107, 100, true}, {-1, 69, 61, true},
        {-1, 68, 100, false}, {-1, 108, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " item at " << c.x << ", " << c.y);
        ClearGrabTargets();
        CInstance* g = Grabber(c.facing);
        // Both grab abilities are off here, which shows that picking up an item needs neither of
        // them.
        Set(g, var::uGrab, 0);
        Set(g, var::uAirGrab, 0);
        CInstance* t = FreeItem(c.x, c.y, "Sword");
        drassel::ClearLog();
        RunAs(g, [] { game::scr_Drassel_Grab(); });
        EXPECT_EQ(Num(g, var::carrying), c.taken ? Id(t) : kNoone);
        EXPECT_EQ(Num(t, var::holder), c.taken ? Id(g) : Id(t));
        EXPECT_EQ(Text(g, var::character), c.taken ? "Sword" : "Drassel");
        // A successful pick-up skips the rest of the search and jumps to frame 19; a miss leaves
        // the frame at 6.
        EXPECT_EQ(Num(g, var::image_index), c.taken ? 19 : 6);
        EXPECT_EQ(Logged("obj_noGround picked up obj_item\n"), c.taken);
        EXPECT_EQ(Num(g, var::attacking), 1);
        EXPECT_EQ(Text(g, var::sprite), "_Grab_");
    }
}

TEST(FighterStunGrab, TheSearchWindowHeldItemsAndTheNearestCandidate) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // Outside frames 6 to 9 nothing is taken.
    for (double frame : {5.9, 9.1}) {
        ClearGrabTargets();
        CInstance* g = Grabber(1);
        Set(g, var::image_index, frame);
        FreeItem(107, 90, "Throw");
        RunAs(g, [] { game::scr_Drassel_Grab(); });
        EXPECT_EQ(Num(g, var::carrying), kNoone) << frame;
    }
    // A held item is passed over; of two free items the nearer is taken,
    // and of two at the same distance the first.
    ClearGrabTargets();
    CInstance* g = Grabber(1);
    // Frame 9 is the last one of the search, so this run also checks the closing edge of the
    // window.
    Set(g, var::image_index, 9);
    // The held item lies exactly on the grab point and would win on distance. It is passed over
    // only because its holder is another fighter.
    CInstance* held = FreeItem(107, 87, "Throw");
    Set(held, var::holder, Id(Fighter(300, 100)));
    CInstance* far = FreeItem(120, 87, "Throw");
    CInstance* nearA = FreeItem(100, 87, "Throw");  // 7 from the grab point (107, 87)
    CInstance* nearB = FreeItem(114, 87, "Throw");  // 7 as well
    // The order in which the room lists its instances is not taken for granted. The loop walks the
    // items the way game code does and notes which of the two equal ones comes first, and that one
    // must win: a later item has to be strictly nearer to replace it.
    CInstance* first = nullptr;
    {
        InGame in(g);
        for (CInstance* i : kit::with(obj::obj_item))
            if (i == nearA || i == nearB) {
                first = i;
                break;
            }
    }
    CInstance* second = first == nearA ? nearB : nearA;
    RunAs(g, [] { game::scr_Drassel_Grab(); });
    EXPECT_EQ(Num(g, var::carrying), Id(first));
    EXPECT_EQ(Num(second, var::holder), Id(second));
    EXPECT_EQ(Num(far, var::holder), Id(far));
    EXPECT_EQ(Text(g, var::character), "Throw");
}

TEST(FighterStunGrab, AnOpposingFighterInReachIsCaught) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // Reach is narrower than for items: facing right, the target's mask centre must lie between x
    // 100 and 121 and between y 74 and 100. With the centre 13 above y, a target at y 113 has its
    // centre at 100 and is caught, while 114 is too low. onGround and uAirGrab belong to the
    // grabber, not to the target.
    struct Case {
        double facing, x, y, hurt, shield, team, onGround, uAirGrab;
        bool caught;
    } cases[] = {
        {1, 100, 100, 1, 0, 2, 1, 1, true},   // mask centre on the near edge
        {1, 121, 113, 1, 0, 2, 1, 1, true},   // far edge, bottom edge
        {1, 122, 100, 1, 0, 2, 1, 1, false},
        {1, 110, 114, 1, 0, 2, 1, 1, false},  // centre below the fighter's y
        {1, 110, 87, 1, 0, 2, 1, 1, true},    // centre at y − 26
        {1, 110, 86, 1, 0, 2, 1, 1, false},
        {-1, 79, 100, 1, 0, 2, 1, 1, true},
        {-1, 101, 100, 1, 0, 2, 1, 1, false},
        {1, 110, 100, 0, 1, 2, 1, 1, true},   // a shielding fighter
        {1, 110, 100, 0, 0, 2, 1, 1, false},  // intangible
        {1, 110, 100, 1, 0, 1, 1, 1, false},  // the grabber's own team
        {1, 110, 100, 1, 0, 2, 0, 1, true},   // in the air with the air grab
        {1, 110, 100, 1, 0, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " target at " << c.x << ", " << c.y << " hurt "
                                        << c.hurt << " shield " << c.shield << " team " << c.team << " ground "
                                        << c.onGround << " air grab " << c.uAirGrab);
        ClearGrabTargets();
        CInstance* g = Grabber(c.facing);
        Set(g, var::onGround, c.onGround);
        Set(g, var::uAirGrab, c.uAirGrab);
        CInstance* v = Target(c.x, c.y, c.hurt, c.shield, c.team);
        drassel::ClearLog();
        RunAs(g, [] { game::scr_Drassel_Grab(); });
        if (c.caught) {
            // A catch is written on both sides: the grabber carries the target's id and enters
            // Hold, while the target names the grabber as holder and enters Held. The hold and
            // held scripts each read their own side, so the two must agree.
            EXPECT_EQ(Num(g, var::carrying), Id(v));
            EXPECT_EQ(Num(g, var::state), 132);
            EXPECT_EQ(Num(g, var::image_index), 0);
            EXPECT_EQ(Num(g, var::noDI), 1);
            EXPECT_EQ(Num(v, var::holder), Id(g));
            EXPECT_EQ(Num(v, var::state), 346);
            // The caught fighter is turned towards the grabber, whichever way it looked before.
            EXPECT_EQ(Num(v, var::facing), -c.facing);
            EXPECT_EQ(Num(v, var::vx), 0);
            EXPECT_EQ(Num(v, var::vy), 0);
            EXPECT_EQ(Num(v, var::noDI), 1);
            EXPECT_TRUE(Logged("grabbed player\n"));
        } else {
            EXPECT_EQ(Num(g, var::carrying), kNoone);
            EXPECT_EQ(Num(g, var::state), 131);
            EXPECT_EQ(Num(v, var::state), 210);
            EXPECT_EQ(Num(v, var::holder), Id(v));
        }
    }
    // A free item in reach is taken before a nearer fighter.
    ClearGrabTargets();
    CInstance* g = Grabber(1);
    CInstance* v = Target(107, 100);
    // The fighter's mask centre is exactly on the grab point, while the item lies about 22 away.
    // Items are still looked for first, so distance never decides between the two kinds.
    CInstance* t = FreeItem(125, 100, "Throw");
    RunAs(g, [] { game::scr_Drassel_Grab(); });
    EXPECT_EQ(Num(g, var::carrying), Id(t));
    EXPECT_EQ(Num(v, var::state), 210);
}

TEST(FighterStunGrab, WithFriendlyFireATeammateIsCaughtButNeverTheGrabberItself) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ClearGrabTargets();
    // The match object carries the friendly-fire switch. It is destroyed at the end of the test,
    // so that later grab cases are back to refusing teammates.
    CInstance* match = Make(obj::obj_game);
    Set(match, var::friendlyFireEnabled, 1);
    // A grabbing fighter whose own mask centre lies on the near edge of its reach.
    CInstance* g = Target(100, 100, 1, 0, 1);
    Set(g, var::state, 131);
    Set(g, var::sprite_index, spr::sDrassel_Grab_);
    Set(g, var::image_index, 6);
    RunAs(g, [] { game::scr_Drassel_Grab(); });
    EXPECT_EQ(Num(g, var::carrying), kNoone);
    EXPECT_EQ(Num(g, var::holder), Id(g));
    EXPECT_EQ(Num(g, var::state), 131);

    // On the same team as the grabber and refused without the switch, so this catch shows that the
    // switch took effect in the run before as well.
    CInstance* mate = Target(110, 100, 1, 0, 1);
    RunAs(g, [] { game::scr_Drassel_Grab(); });
    EXPECT_EQ(Num(g, var::carrying), Id(mate));
    EXPECT_EQ(Num(mate, var::holder), Id(g));
    Destroy(match);
}

TEST(FighterStunGrab, OnlyAHumanFighterPressesATriggerButton) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // The point tested lies 5 right of and 8 below the button's position: a button at (126, 92) is
    // tested at (131, 100), the corner of the reach. The last row's point (115, 88) is well
    // inside, so the object alone decides there.
    struct Case {
        int object;
        double bx, by;
        bool pressed;
    } cases[] = {
        {obj::obj_hmnPlayer, 126, 92, true},   // its point (131, 100) on the corner
        {obj::obj_hmnPlayer, 127, 92, false},
        {obj::obj_hmnPlayer, 95, 66, true},    // (100, 74)
        {obj::obj_hmnPlayer, 95, 65, false},
        {obj::obj_noGround, 110, 80, false},   // not a human fighter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button at " << c.bx << ", " << c.by);
        ClearGrabTargets();
        CInstance* g = Grabber(1, c.object);
        Make(obj::obj_triggerButton, c.bx, c.by);
        RunAs(g, [] { game::scr_Drassel_Grab(); });
        EXPECT_EQ(Num(g, var::image_index), c.pressed ? 19 : 6);
        EXPECT_EQ(Num(g, var::state), 131);
        EXPECT_EQ(Num(g, var::carrying), kNoone);
    }
}

// ---- Hold ----

// A holder at (100, 100) facing right with a caught fighter.
struct Pair {
    CInstance* holder;
    CInstance* caught;
};
// The damage goes to the caught fighter, since the length of the hold grows with it. That fighter
// starts off its pin point, moving and facing the same way as the holder, so that each correction
// by the first run can be seen.
Pair Holding(double caughtDamage = 0) {
    CInstance* h = Fighter(100, 100);
    CInstance* box = Make(obj::obj_noGround);
    Set(h, var::hitBox, Id(box));
    Set(h, var::state, 132);
    Set(h, var::sprite_index, spr::sDrassel_Hold_);
    CInstance* c = Fighter(130, 90);
    Set(c, var::state, 346);
    Set(c, var::holder, Id(h));
    Set(c, var::dmg, caughtDamage);
    Set(c, var::vx, 3);
    Set(c, var::vy, 2);
    // Closes the link in the other direction. With carrying unset, the hold script would take the
    // hold as having lost its fighter.
    Set(h, var::carrying, Id(c));
    return {h, c};
}

TEST(FighterStunHold, PinsTheCaughtFighterAndPummelsOnABufferedAttack) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    Pair p = Holding();
    Set(p.holder, var::vx, 1);
    Set(p.holder, var::image_speed, 1);
    drassel::ClearLog();
    RunAs(p.holder, [] { game::scr_Drassel_Hold(); });
    EXPECT_EQ(Num(p.caught, var::x), 107);
    EXPECT_EQ(Num(p.caught, var::y), 100);
    EXPECT_EQ(Num(p.caught, var::facing), -1);
    EXPECT_EQ(Num(p.caught, var::vx), 0);
    EXPECT_EQ(Num(p.caught, var::vy), 0);
    EXPECT_EQ(Num(p.holder, var::vx), 0);
    EXPECT_EQ(Num(p.holder, var::critCharge), 1);
    EXPECT_EQ(Num(p.holder, var::image_speed), 0);  // waits on frame 0
    EXPECT_EQ(Text(p.holder, var::sprite), "_Hold_");
    EXPECT_TRUE(Logged("carrying: obj_noGround\n"));

    // A buffered press runs the animation; frames 4 to 6 arm the box.
    CInstance* box = game::hit::instance_of(Get(p.holder, var::hitBox));
    // On frame 0 the animation waits at speed 0 until an attack or crit press of at least 1 sets
    // it to 1; the 0.5 counts as none. On later frames the speed is left alone, so the 0.25 set
    // below comes back. The box is armed from frame 4 to frame 6, both included.
    struct Case {
        double frame, attack, crit;
        bool armed;
        double speed;
    } cases[] = {
        {0, 1, 0, false, 1}, {0, 0, 2, false, 1}, {0, 0.5, 0, false, 0}, {3.9, 0, 0, false, 0.25},
        {4, 0, 0, true, 0.25}, {6, 0, 0, true, 0.25}, {6.1, 0, 0, false, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " attack " << c.attack << " crit " << c.crit);
        // One pair serves all rows, so whatever an armed row leaves behind is put back by hand.
        // critCharge goes on counting across them, but with eight runs in all it stays far below
        // the limit of 60.
        Set(box, var::active, 0);
        Set(p.holder, var::state, 132);
        Set(p.holder, var::attacking, 0);
        Set(p.holder, var::image_index, c.frame);
        Set(p.holder, var::image_speed, 0.25);
        Set(p.holder, var::kAttackPressBuffer, c.attack);
        Set(p.holder, var::kCritPressBuffer, c.crit);
        RunAs(p.holder, [] { game::scr_Drassel_Hold(); });
        EXPECT_FLOAT_EQ(Num(p.holder, var::image_speed), c.speed);
        EXPECT_EQ(Num(p.holder, var::attacking), c.armed ? 1 : 0);
        EXPECT_EQ(Num(box, var::active), c.armed ? 1 : 0);
        if (c.armed) {
            EXPECT_EQ(Num(box, var::xpos), 8);
            EXPECT_EQ(Num(box, var::ypos), -13);
            EXPECT_EQ(Num(box, var::image_xscale), 1);
            EXPECT_EQ(Num(box, var::launchAngle), 30);
            // Both launch values are 0, so a pummel only does damage and the struck fighter is not
            // sent flying out of the hold.
            EXPECT_EQ(Num(box, var::launchPower), 0);
            EXPECT_EQ(Num(box, var::launchPowerBase), 0);
            EXPECT_EQ(Num(box, var::priority), 1);
            EXPECT_EQ(Num(box, var::damage), 4);
            EXPECT_EQ(Num(box, var::stunPower), 0);
            EXPECT_EQ(Num(box, var::hitSound), 27);
        }
    }
}

TEST(FighterStunHold, ADirectionPressChoosesTheThrow) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // Up beats down, down beats the sides, and with left and right together the press towards the
    // facing wins, so the result is the front throw for either facing. The front throw is 134 and
    // the back throw 135.
    struct Case {
        double up, down, left, right, facing, state;
    } cases[] = {
        {1, 1, 0, 0, 1, 133},  {0, 1, 1, 0, 1, 136},  {0, 0, 1, 1, 1, 134}, {0, 0, 1, 1, -1, 134},
        {0, 0, 0, 1, 1, 134},  {0, 0, 1, 0, -1, 134}, {0, 0, 1, 0, 1, 135}, {0, 0, 0, 1, -1, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "up " << c.up << " down " << c.down << " left " << c.left << " right "
                                        << c.right << " facing " << c.facing);
        Pair p = Holding();
        Set(p.holder, var::facing, c.facing);
        Set(p.holder, var::critCharge, 500);  // the limit too: the throw wins
        Set(p.holder, var::kUpPress, c.up);
        Set(p.holder, var::kDownPress, c.down);
        Set(p.holder, var::kLeftPress, c.left);
        Set(p.holder, var::kRightPress, c.right);
        Set(p.holder, var::image_index, 2);
        RunAs(p.holder, [] { game::scr_Drassel_Hold(); });
        EXPECT_EQ(Num(p.holder, var::state), c.state);
        EXPECT_EQ(Num(p.holder, var::image_index), 0);
        // The choice of a throw keeps the link between the two. The throw script needs it to pin
        // the victim and then launch it.
        EXPECT_EQ(Num(p.holder, var::carrying), Id(p.caught));
        EXPECT_EQ(Num(p.caught, var::state), 346);
    }
}

TEST(FighterStunHold, TheHoldEndsOnTimeOffTheGroundOrWithoutACaughtFighter) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // The limit grows with the caught fighter's damage; the run of the catch counts.
    for (const auto& [damage, runsExpected] : {std::pair{40.0, 100}, std::pair{-30.0, 60}, std::pair{0.0, 60}}) {
        SCOPED_TRACE(testing::Message() << "damage " << damage);
        Pair p = Holding(damage);
        drassel::ClearLog();
        int runs = 0;
        // Stops at 300 runs, well above the longest expected hold, so a hold that never ends fails
        // the count and does not hang.
        while (Num(p.holder, var::state) == 132 && runs < 300) {
            RunAs(p.holder, [] { game::scr_Drassel_Hold(); });
            ++runs;
        }
        EXPECT_EQ(runs, runsExpected);
        EXPECT_TRUE(Logged("Hold release\n"));
        EXPECT_EQ(Num(p.caught, var::image_index), 20);
        EXPECT_EQ(Num(p.caught, var::vx), 2);
        EXPECT_EQ(Num(p.caught, var::state), 340);
        EXPECT_EQ(Num(p.caught, var::stunTimer), 20);
        // A hold that ends on time makes the caught fighter its own holder again, pushes the two
        // apart at 2 and stuns both for 20.
        EXPECT_EQ(Num(p.caught, var::holder), Id(p.caught));
        EXPECT_EQ(Num(p.holder, var::carrying), kNoone);
        EXPECT_EQ(Num(p.holder, var::vx), -2);
        EXPECT_EQ(Num(p.holder, var::state), 340);
        EXPECT_EQ(Num(p.holder, var::stunTimer), 20);
    }
    // Off the ground: let go at once.
    {
        Pair p = Holding();
        Set(p.holder, var::onGround, 0);
        drassel::ClearLog();
        RunAs(p.holder, [] { game::scr_Drassel_Hold(); });
        EXPECT_TRUE(Logged("Hold End\n"));
        EXPECT_EQ(Num(p.caught, var::state), 340);
        EXPECT_EQ(Num(p.caught, var::stunTimer), 30);
        // Losing the ground differs from running out of time: the caught fighter's holder becomes
        // no instance, not its own id, its stun lasts 30, and the former holder goes to Idle
        // without a stun.
        EXPECT_EQ(Num(p.caught, var::holder), kNoone);
        EXPECT_EQ(Num(p.holder, var::carrying), kNoone);
        EXPECT_EQ(Num(p.holder, var::state), 210);
        EXPECT_EQ(Num(p.holder, var::image_index), 0);
    }
    // The caught fighter is gone.
    {
        Pair p = Holding();
        Set(p.holder, var::image_index, 3);
        // The holder still carries the id of the destroyed fighter. The script has to notice this
        // before it pins anything, and it goes back to Idle without raising the counter.
        Destroy(p.caught);
        drassel::ClearLog();
        RunAs(p.holder, [] { game::scr_Drassel_Hold(); });
        EXPECT_TRUE(Logged("not carrying\n"));
        EXPECT_EQ(Num(p.holder, var::state), 210);
        EXPECT_EQ(Num(p.holder, var::image_index), 0);
        EXPECT_EQ(Num(p.holder, var::critCharge), 0);
    }
}

// ---- Throws ----

TEST(FighterStunThrow, TheVictimIsPinnedThenLaunchedOnTheReleaseFrame) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    using Script = kit::Value (*)();
    // The table can hold the scripts because a lambda without captures converts to a plain
    // function pointer. Up and down throws start at 10 and gain a hundredth of the victim's
    // damage: 250 gives 12.5, and -30 still gives 10. Front and back throws use a fixed 7 and -3;
    // front goes the way the thrower faces, back the other way.
    struct Case {
        Script script;
        const char* sprite;
        double release, facing, damage;
        double vx, vy, frame, stunTimer;
    } cases[] = {
        {[] { return game::scr_Drassel_UpThrow(); }, "_UpThrow_", 10, 1, 0, 0, -10, 20, 99},
        {[] { return game::scr_Drassel_UpThrow(); }, "_UpThrow_", 10, 1, 250, 0, -12.5, 20, 99},
        {[] { return game::scr_Drassel_UpThrow(); }, "_UpThrow_", 10, -1, -30, 0, -10, 20, 99},
        {[] { return game::scr_Drassel_DownThrow(); }, "_DownThrow_", 10, 1, 250, 0, 12.5, 20, 99},
        {[] { return game::scr_Drassel_FrontThrow(); }, "_FrontThrow_", 6, -1, 80, -7, -3, 0, 15},
        {[] { return game::scr_Drassel_FrontThrow(); }, "_FrontThrow_", 6, 1, 0, 7, -3, 0, 15},
        {[] { return game::scr_Drassel_BackThrow(); }, "_BackThrow_", 10, -1, 80, 7, -3, 0, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sprite << " facing " << c.facing << " damage " << c.damage);
        CInstance* t = Fighter(100, 100);
        Set(t, var::sprite_index, spr::sDrassel_UpThrow_);
        Set(t, var::facing, c.facing);
        Set(t, var::vx, 3);
        CInstance* v = Fighter(140, 80);
        Set(v, var::state, 346);
        Set(v, var::holder, Id(t));
        Set(v, var::dmg, c.damage);
        // A value no throw writes. Where 99 is expected again the throw leaves the timer alone;
        // only the front throw sets its own, 15.
        Set(v, var::stunTimer, 99);
        Set(v, var::image_index, 5);
        Set(t, var::carrying, Id(v));

        // The step before the release: pinned facing the thrower.
        Set(t, var::image_index, c.release - 1);
        Set(v, var::vx, 4);
        drassel::ClearLog();
        RunAs(t, c.script);
        EXPECT_EQ(Text(t, var::sprite), c.sprite);
        EXPECT_EQ(Num(t, var::vx), 0);
        EXPECT_EQ(Num(t, var::noDI), 1);
        EXPECT_EQ(Num(v, var::x), 100 + 7 * c.facing);
        EXPECT_EQ(Num(v, var::y), 100);
        EXPECT_EQ(Num(v, var::facing), -c.facing);
        EXPECT_EQ(Num(v, var::vx), 0);
        EXPECT_EQ(Num(v, var::state), 346);
        EXPECT_TRUE(Logged("carrying: obj_noGround\n"));

        // The release.
        Set(t, var::image_index, c.release);
        RunAs(t, c.script);
        EXPECT_DOUBLE_EQ(Num(v, var::vx), c.vx);
        EXPECT_DOUBLE_EQ(Num(v, var::vy), c.vy);
        EXPECT_EQ(Num(v, var::image_index), c.frame);
        EXPECT_EQ(Num(v, var::stunTimer), c.stunTimer);
        EXPECT_EQ(Num(v, var::state), 341);
        // The thrower's id goes to the victim along with the Launch state. The launch script reads
        // it to arm the hit box for the thrower's team.
        EXPECT_EQ(Num(v, var::thrower), Id(t));
        EXPECT_EQ(Num(v, var::holder), Id(v));
        EXPECT_EQ(Num(v, var::facing), -c.facing);  // the release does not turn it
        EXPECT_EQ(Num(t, var::carrying), kNoone);

        // Afterwards nothing is pinned or printed.
        Set(t, var::image_index, c.release + 1);
        drassel::ClearLog();
        RunAs(t, c.script);
        EXPECT_FALSE(Logged("carrying: "));
        EXPECT_DOUBLE_EQ(Num(v, var::vx), c.vx);
    }
    // A throw with nothing held only plays its animation.
    CInstance* t = Fighter();
    Set(t, var::sprite_index, spr::sDrassel_UpThrow_);
    // This is the frame on which an up throw lets go, so the release branch is reached with no
    // victim to launch.
    Set(t, var::image_index, 10);
    drassel::ClearLog();
    RunAs(t, [] { game::scr_Drassel_UpThrow(); });
    EXPECT_FALSE(Logged("carrying: "));
    EXPECT_EQ(Num(t, var::carrying), kNoone);
}

// ---- Throw item ----

TEST(FighterStunThrowItem, TheItemLeavesTheHeldWayInTheFirstStep) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    // The values are single bits, so that a row can hold two directions at once.
    enum Dir { None = 0, Up = 1, Down = 2, Left = 4, Right = 8 };
    // The item's speed of 12 at 15 degrees, split into its parts: about 11.59 sideways and 3.11
    // upwards, negative because y grows downwards.
    const double lx = 12 * std::cos(15 * M_PI / 180), ly = -12 * std::sin(15 * M_PI / 180);
    // Up comes before left, and left before right. Up and down throw straight at full speed
    // without the angle. Sideways the item goes the way that is pressed, and the facing only
    // selects the front or back throw sprite. With no direction the item is dropped, popping up at
    // 2 and away from the facing at 1.
    struct Case {
        int dirs;
        double facing, vx, vy;
        const char* sprite;
    } cases[] = {
        {Up | Left, 1, 0, -12, "_UpThrow_"},  {Down, -1, 0, 12, "_DownThrow_"},
        {Right, 1, lx, ly, "_FrontThrow_"},   {Right, -1, lx, ly, "_BackThrow_"},
        {Left, 1, -lx, ly, "_BackThrow_"},    {Left, -1, -lx, ly, "_FrontThrow_"},
        {Left | Right, 1, -lx, ly, "_BackThrow_"},
        {None, 1, -1, -2, "_DropItem_"},      {None, -1, 1, -2, "_DropItem_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dirs " << c.dirs << " facing " << c.facing);
        CInstance* f = Fighter(100, 100);
        // Placed where it would be carried, off the release point, to show that the throw first
        // moves it to the fighter's x and to mh above its y, (100, 87).
        CInstance* t = Make(obj::obj_item, 114, 88);
        Set(t, var::holder, Id(f));
        Set(t, var::throwSpeed, 12);
        Set(t, var::throwAngle, 15);
        Set(t, var::vx, 0);
        Set(t, var::vy, 0);
        Set(f, var::carrying, Id(t));
        Set(f, var::character, "Sword");
        Set(f, var::facing, c.facing);
        Set(f, var::sprite, "_Idle_");
        Set(f, var::kUpHold, (c.dirs & Up) ? 1 : 0);
        Set(f, var::kDownHold, (c.dirs & Down) ? 1 : 0);
        Set(f, var::kLeftHold, (c.dirs & Left) ? 1 : 0);
        Set(f, var::kRightHold, (c.dirs & Right) ? 1 : 0);
        RunAs(f, [] { game::scr_Drassel_ThrowItem(); });
        EXPECT_EQ(Num(t, var::x), 100);
        EXPECT_EQ(Num(t, var::y), 87);
        // Compared with a small margin, since the sideways values come from a sine and a cosine.
        EXPECT_NEAR(Num(t, var::vx), c.vx, 1e-4);
        EXPECT_NEAR(Num(t, var::vy), c.vy, 1e-4);
        EXPECT_EQ(Text(f, var::sprite), c.sprite);
        EXPECT_EQ(Num(t, var::holder), Id(t));
        EXPECT_EQ(Num(f, var::carrying), kNoone);
        EXPECT_EQ(Text(f, var::character), "Drassel");
        EXPECT_EQ(Num(f, var::attacking), 1);
    }
    // Only the first step releases.
    CInstance* f = Fighter(100, 100);
    CInstance* t = Make(obj::obj_item, 114, 88);
    Set(t, var::holder, Id(f));
    Set(f, var::carrying, Id(t));
    Set(f, var::character, "Throw");
    Set(f, var::sprite, "_Idle_");
    // The release belongs to the very first step, frame 0. From frame 1 on, the item, the carried
    // link and both words have to stay as they are.
    Set(f, var::image_index, 1);
    RunAs(f, [] { game::scr_Drassel_ThrowItem(); });
    EXPECT_EQ(Num(t, var::holder), Id(f));
    EXPECT_EQ(Num(f, var::carrying), Id(t));
    EXPECT_EQ(Text(f, var::character), "Throw");
    EXPECT_EQ(Text(f, var::sprite), "_Idle_");

    // Nothing carried: nothing released, the sprite part and the type kept.
    CInstance* empty = Fighter(100, 100);
    Set(empty, var::character, "Sword");
    Set(empty, var::sprite, "_Run_");
    // A held direction would choose a throw sprite if something were carried. With empty hands it
    // must change nothing, and the run only marks the fighter as attacking.
    Set(empty, var::kRightHold, 1);
    RunAs(empty, [] { game::scr_Drassel_ThrowItem(); });
    EXPECT_EQ(Text(empty, var::sprite), "_Run_");
    EXPECT_EQ(Text(empty, var::character), "Sword");
    EXPECT_EQ(Num(empty, var::carrying), kNoone);
    EXPECT_EQ(Num(empty, var::attacking), 1);
}

// ---- Use item ----

TEST(FighterStunUseItem, TheItemsWordAndTheDirectionChooseTheMove) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    enum Dir { None = 0, Up = 1, Down = 2, Left = 4 };
    enum Outcome { Thrown, Attack, UpThrowRuns };
    const double lx = 12 * std::cos(15 * M_PI / 180), ly = -12 * std::sin(15 * M_PI / 180);
    // With no direction the item is thrown ahead. With one, the attack of that direction starts,
    // up before left: 102, 103 or 104. A "Throw" item held with up is the exception: the up throw
    // script runs inside state 151. Empty hands follow the same rules, with nothing to release.
    struct Case {
        const char* word;  // nullptr: nothing carried
        int dirs;
        double facing;
        Outcome outcome;
        double state;
    } cases[] = {
        {"Sword", None, 1, Thrown, 151},    {"Sword", None, -1, Thrown, 151},  {"Sword", Left, 1, Attack, 103},
        {"Sword", Up, 1, Attack, 102},      {"Pistol", Down, 1, Attack, 104},  {"Rifle", Up | Left, 1, Attack, 102},
        {"Throw", Up, 1, UpThrowRuns, 151}, {"Throw", Left, 1, Attack, 103},   {nullptr, Left, 1, Attack, 103},
        {nullptr, None, 1, Thrown, 151},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.word ? c.word : "nothing") << " dirs " << c.dirs << " facing "
                                        << c.facing);
        CInstance* f = Fighter(100, 100);
        Set(f, var::state, 151);
        // Past the first step on purpose: this script throws on frame 2, where the throw item
        // script would not release. For the row that runs the up throw, it is also well before
        // release frame 10, so the item is pinned and not launched.
        Set(f, var::image_index, 2);
        Set(f, var::facing, c.facing);
        Set(f, var::sprite_index, spr::sDrassel_UpThrow_);
        CInstance* t = nullptr;
        if (c.word != nullptr) {
            t = Make(obj::obj_item, 114, 88);
            // Only the item gets the word. The fighter's character variable still says "Drassel",
            // so the choice has to come from the carried item's name.
            Set(t, var::name, c.word);
            Set(t, var::holder, Id(f));
            Set(t, var::throwSpeed, 12);
            Set(t, var::throwAngle, 15);
            Set(t, var::vx, 0);
            Set(t, var::vy, 0);
            Set(f, var::carrying, Id(t));
        }
        Set(f, var::kUpHold, (c.dirs & Up) ? 1 : 0);
        Set(f, var::kDownHold, (c.dirs & Down) ? 1 : 0);
        Set(f, var::kLeftHold, (c.dirs & Left) ? 1 : 0);
        drassel::ClearLog();
        RunAs(f, [] { game::scr_Drassel_UseItem(); });
        EXPECT_TRUE(Logged("UseItem\n"));
        EXPECT_EQ(Num(f, var::state), c.state);
        switch (c.outcome) {
        case Thrown:
            EXPECT_EQ(Num(f, var::carrying), kNoone);
            EXPECT_EQ(Text(f, var::sprite), "UpAttack");
            EXPECT_FLOAT_EQ(Num(f, var::image_speed), 0.5);
            // The row with empty hands takes this outcome too, and its sprite and speed are
            // checked like the others; only the item's checks are left out.
            if (t != nullptr) {
                EXPECT_EQ(Num(t, var::holder), Id(t));
                EXPECT_EQ(Num(t, var::x), 100);
                EXPECT_EQ(Num(t, var::y), 87);
                // The throw goes the way the fighter faces, since no direction is held to overrule
                // it.
                EXPECT_NEAR(Num(t, var::vx), c.facing * lx, 1e-4);
                EXPECT_NEAR(Num(t, var::vy), ly, 1e-4);
            }
            break;
        case Attack:
            EXPECT_EQ(Num(f, var::image_index), 0);
            if (t != nullptr) {
                EXPECT_EQ(Num(f, var::carrying), Id(t));  // goes into the attack still carrying it
                EXPECT_EQ(Num(t, var::holder), Id(f));
            }
            break;
        case UpThrowRuns:
            // The up throw treats the item as its victim: pinned in front.
            EXPECT_EQ(Text(f, var::sprite), "_UpThrow_");
            EXPECT_EQ(Num(t, var::x), 107);
            EXPECT_EQ(Num(t, var::y), 100);
            EXPECT_EQ(Num(f, var::carrying), Id(t));
            break;
        }
    }
}

}  // namespace

}  // namespace test_fighter_stun
