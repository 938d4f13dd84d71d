// The fighter objects in the running game: the parent fighter's create and
// destroy, the parts of its step (upkeep, fall and gravity, jumps, control,
// failsafes, timers, pick-ups), its end step, animation end, palette surface
// and drawing; the human fighter's combat boxes, state-machine set-up and
// status panel layout. Fighters are computer fighters (running the parent's
// events) given the variables the fighter set-up would give them; whole frames
// run with the fighter frozen by a long hit freeze, which keeps its step to the
// upkeep.
#include <cmath>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/players/players.h"
#include "runtime/instance/dispatch.h"

namespace game {
// The human fighter's pre-draw and draw GUI events, run directly on a fighter.
void zdl_Object_obj_hmnPlayer_Draw_76(CInstance* self, CInstance* other);
// Both draw functions are declared here by hand, so their signatures must match the definitions
// exactly or the tests will not link. The tests call them directly and pass the fighter as both
// self and other.
void zdl_Object_obj_hmnPlayer_Draw_64(CInstance* self, CInstance* other);
}  // namespace game

namespace test_fighter_obj {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;
namespace players = game::players;

// Runs game code from the test with the given instance as self.
struct InGame {
    // The members are built in declaration order, so enter is set up before frame and torn down
    // after it. The scope lasts as long as the InGame local does, so a helper makes one before it
    // calls a built-in or reads kit::self.
    explicit InGame(CInstance* self) : enter(self, self), frame("test_fighter_obj") {}
    kit::Enter enter;
    kit::Frame frame;
};

// Serves as self for work that belongs to no fighter: creating and destroying instances, writing
// globals, handling surfaces. It is looked up again on each call, so no pointer is kept from one
// boot to the next.
CInstance* Runner() { return drassel::FindInstance(obj::obj_setup); }

// The instance an id names (nullptr when none).
CInstance* ById(const Value& id) {
    // The loop returns on its first turn, so it serves only to turn an id into a pointer. When the
    // id names nothing the body never runs and the function falls through to nullptr, which
    // callers with doubtful ids must check.
    InGame g(Runner());
    for (CInstance* i : kit::with(id)) return i;
    return nullptr;
}

using namespace drassel::access;

// Gives back the id as a Value, not a pointer. Pass it through ById before setting fields on the
// new instance.
Value Create(double x, double y, int object) {
    InGame g(Runner());
    return bi::instance_create(x, y, object);
}

// Boots the game and waits for the main menu room, where the tests place
// their instances far from the menu's own.
void Start() {
    // ASSERT_TRUE returns from the function it stands in, so Start has to stay void. A failed boot
    // ends Start but does not by itself end the test that called it.
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    InGame g(Runner());
    // Sets the globals the tests rely on to a known start. With gameMode 1 negative damage is cut
    // to 0, so a test that wants damage below zero has to switch to mode 0 itself.
    kit::global[var::gameMode] = 1;
    kit::global[var::deathMode] = 0;
    kit::global[var::debug] = 0;
    kit::global[var::frameCount] = 0;
}

// The game code reads state numbers from the fighter's own variables, which MakeFighter fills from
// these. They are all different, so a check for one state cannot pass on another. The carry test
// looks for "state: 340" in the log, which is kStun, so that number cannot change alone.
constexpr double kIdle = 210, kCrouch = 211, kWalk = 212, kDash = 213, kRun = 214, kBrake = 215, kPivot = 216,
                 kJump0 = 220, kJump1 = 221, kJump2 = 222, kAir = 223, kLand = 224, kLedge = 225, kClimb = 226,
                 kWall = 227, kWallJump = 228, kDefend = 230, kStun = 340, kLaunch = 341, kTumble = 342,
                 kFloored = 343, kDazed = 344, kHeld = 346, kPush = 350, kKO = 999, kGrab = 131, kHold = 132,
                 kUpThrow = 133, kFrontThrow = 134, kBackThrow = 135, kDownThrow = 136;

// A fighter (a computer fighter, whose own events are not in this build, so
// it runs the parent fighter's) with the state numbers, stats and meters the
// fighter set-up gives.
CInstance* MakeFighter(double x, double y, int object = obj::obj_cpuPlayer) {
    // Creation runs first and the tables below are written afterwards, so they replace whatever
    // the object's create event put in the same variables.
    CInstance* f = ById(Create(x, y, object));
    // Many expected results are worked from these numbers: tempFric 0.3 takes a vx of 1 to 0.7,
    // jumpHeight 5 gives an air jump a vy of -5, jumpMax 2 refuses a third jump, and mh 13 puts
    // the combat boxes at y - 13. Changing one means working those results out again.
    const std::vector<std::pair<kit::OwnVar, double>> numbers = {
        {var::Idle, kIdle}, {var::Crouch, kCrouch}, {var::Walk, kWalk}, {var::Dash, kDash}, {var::Run, kRun},
        {var::Brake, kBrake}, {var::Pivot, kPivot}, {var::Jump0, kJump0}, {var::Jump1, kJump1},
        {var::Jump2, kJump2}, {var::Air, kAir}, {var::Land, kLand}, {var::Ledge, kLedge}, {var::Climb, kClimb},
        {var::Wall, kWall}, {var::WallJump, kWallJump}, {var::Defend, kDefend}, {var::Stun, kStun},
        {var::Launch, kLaunch}, {var::Tumble, kTumble}, {var::Floored, kFloored}, {var::Dazed, kDazed},
        {var::Held, kHeld}, {var::Push, kPush}, {var::KO, kKO}, {var::Grab, kGrab}, {var::Hold, kHold},
        {var::UpThrow, kUpThrow}, {var::FrontThrow, kFrontThrow}, {var::BackThrow, kBackThrow},
        {var::DownThrow, kDownThrow},
        // stats and meters
        {var::hitlag, 0}, {var::aiWarning, 0}, {var::facing, 1}, {var::state, kIdle}, {var::onGround, 1},
        {var::platformTarget, -4}, {var::hp, 100}, {var::hpMax, 100}, {var::dmg, 0}, {var::hpPrev, 100},
        {var::hpRechargeTimer, 0}, {var::hpRechargeWait, 120}, {var::hpRechargeSpeed, 0.01}, {var::pp, 100},
        {var::ppMax, 100}, {var::ppPrev, 100}, {var::ppBar, 100}, {var::ppRechargeSpeed, 1}, {var::spdBoost, 0},
        {var::dmgBoost, 0}, {var::ppBoost, 0}, {var::vx, 0}, {var::vy, 0}, {var::tempFric, 0.3},
        {var::tempAccel, 0.4}, {var::stopMovement, 0}, {var::stopMovementX, 0}, {var::stopMovementY, 0},
        {var::vyMax, 6}, {var::vyMaxWall, 2}, {var::vyMaxFastFall, 8}, {var::gravNorm, 0.5}, {var::gravWall, 0.2},
        {var::vxMaxAir, 2}, {var::fastFall, 0}, {var::onGroundBuffer, 3}, {var::jumpCount, 0}, {var::jumpMax, 2},
        {var::jumpHeight, 5}, {var::cancel, 1}, {var::canJumpCancel, 0}, {var::uWallJump, 1}, {var::noDI, 0},
        {var::dashWindow, 0}, {var::canLedgeGrab, 0}, {var::disableLedgeGrab, 0}, {var::ledgeID, -4},
        {var::ledgegrabbed, 0}, {var::carrying, -4}, {var::stunTimer, 0}, {var::invuln, 0}, {var::hurtBox, -4},
        {var::shieldBox, -4}, {var::hitBox, -4}, {var::onGroundPrev, 1}, {var::attacking, 0}, {var::xscale, 1},
        {var::yscale, 1}, {var::auraSize, 1}, {var::trail, 0}, {var::shake, 0}, {var::player, 0},
        {var::buttonPressed, 0}, {var::buttonTimer, 180}, {var::team, 0}, {var::mw, 7}, {var::mh, 13},
        {var::defending, 0}, {var::dazed, 0}, {var::dazeTimer, 0}, {var::hitConnected, 0}, {var::outPrioritized, 0},
        {var::hpBar, 100}, {var::ppBarTimer, 0}, {var::stock, 3}, {var::kAnalogLeftDead, 1},
        {var::kAnalogLeftEdge, 0}};
    for (const auto& [v, n] : numbers) Set(f, v, n);
    // No control is held or buffered at the start. The zero in kDownPressBuffer matters most,
    // because a live down press can start a fast fall or a drop through a platform.
    for (kit::OwnVar v : {var::kUpHold, var::kDownHold, var::kLeftHold, var::kRightHold, var::kWalkHold,
                          var::kJumpPress, var::kDefendPress, var::kJumpPressBuffer, var::kDownPressBuffer,
                          var::kLeftPressBuffer, var::kRightPressBuffer})
        Set(f, v, 0);
    Set(f, var::character, "Drassel");
    Set(f, var::characterPrev, "Drassel");
    Set(f, var::sprite, "_Idle_");
    Set(f, var::trailType, "default");
    // A fighter that nobody holds or has thrown names itself in holder and thrower. The carry
    // failsafes leave a fighter alone when it is its own holder, and the end step returns thrower
    // to this same value.
    Set(f, var::holder, Get(f, var::id));
    Set(f, var::thrower, Get(f, var::id));
    Set(f, var::statePrev, kIdle);
    return f;
}

// Gives a fighter its three combat boxes, with the fields their own create
// events would give them.
void GiveBoxes(CInstance* f) {
    {
        // MakeCombatBoxes works on self, so it has to run with the fighter as self. The braces
        // close that scope before ById opens one of its own on the runner.
        InGame g(f);
        players::MakeCombatBoxes();
    }
    // MakeFighter left these three fields at -4, so they name boxes only because MakeCombatBoxes
    // has just filled them.
    CInstance* hurt = ById(Get(f, var::hurtBox));
    CInstance* shield = ById(Get(f, var::shieldBox));
    CInstance* hit = ById(Get(f, var::hitBox));
    // These checks stop the helper before a null pointer reaches Set below.
    ASSERT_NE(hurt, nullptr);
    ASSERT_NE(shield, nullptr);
    ASSERT_NE(hit, nullptr);
    Set(hurt, var::active, 1);
    Set(hurt, var::invulnTimer, 0);
    // The word has no closing underscore, unlike the "_HurtboxIdle_" that StateMachinePrepare
    // writes. It still resolves to sDrassel_HurtboxIdle_, as the sprite tests show.
    Set(hurt, var::sprite, "_HurtboxIdle");
    Set(shield, var::hitReceived, 0);
    Set(shield, var::hp, 100);
    Set(shield, var::perfect, 0);
    // With active and activePrev both 0, the first end step sees no attack that has just finished
    // and leaves the hit box as it is. A leftover 1 in activePrev would set off the reset to the
    // default attack.
    Set(hit, var::active, 0);
    Set(hit, var::activePrev, 0);
}

// Opens the scope, runs the body once and closes the scope again. Nothing is handed back, so a
// body that has a result writes it to a captured local. Being a template, it takes any callable,
// whatever it captures.
template <class F>
void Within(CInstance* self, F&& body) {
    InGame g(self);
    body();
}

// ---- Create and destroy ----

TEST(FighterObjCreate, TheBaseCreateGivesHalfSizesWallFlagsAndPaletteRows) {
    Start();
    // The base object itself: the computer fighter's create replaces some of these.
    CInstance* f = ById(Create(4000, 4000, obj::obj_parentPlayer));
    ASSERT_NE(f, nullptr);
    // No mask of its own: sprite_get_width(-1) / 2.
    EXPECT_DOUBLE_EQ(Num(f, var::mw), -0.5);
    // The exact half matters: whole-number division of -1 by 2 would give 0, and rounding down
    // would give -1.
    EXPECT_DOUBLE_EQ(Num(f, var::mh), -0.5);
    EXPECT_EQ(Num(f, var::canGetPowerups), 0);
    EXPECT_EQ(Num(f, var::trailAlways), 0);
    EXPECT_EQ(Num(f, var::cLeft), 0);
    EXPECT_EQ(Num(f, var::cRight), 0);
    EXPECT_EQ(Num(f, var::wallTarget), -4);
    EXPECT_EQ(Num(f, var::stateTimer), 0);
    // The unset surface is marked by -1, while an unset instance such as wallTarget is marked by
    // -4. The two marks are not interchangeable.
    EXPECT_EQ(Num(f, var::palSurf), -1);
    // Five colours, one to a row, as red, green and blue. The palette test finds rows 0, 1 and 2
    // again as the pixels at y 0, 1 and 2 of the painted surface.
    const int rows[5][3] = {{20, 0, 48}, {64, 0, 64}, {255, 255, 255}, {150, 58, 99}, {225, 255, 110}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Inst(f)[var::playerColors](r, c).get().real(), rows[r][c]) << "row " << r << " column " << c;
    Within(f, [] {
        // The height is the number of rows, while the length is asked of one row, here the last,
        // because rows of a two-dimensional array may differ in length. Both calls read the array
        // through kit::self, hence the fighter's scope.
        EXPECT_EQ(bi::array_height_2d(kit::self[var::playerColors]).real(), 5);
        EXPECT_EQ(bi::array_length_2d(kit::self[var::playerColors], 4).real(), 3);
    });

    // Destroyed before any begin step: nothing to free, nothing reported.
    drassel::ClearLog();
    // palSurf is still -1 here, since the surface is first made in a begin step. The destroy event
    // must cope with that instead of freeing a surface that never existed.
    Within(Runner(), [&] { bi::instance_destroy(Get(f, var::id)); });
    EXPECT_TRUE(drassel::Running()) << drassel::LastError();
}

// ---- Step: upkeep ----

TEST(FighterObjUpkeep, HitPointsFollowDamageWithTheClampOfTheGameMode) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    struct Case {
        double mode, dmg, hp, dmgAfter;
    };
    // Hit points are worked out from the damage before the damage is clamped. In mode 0 a dmg of
    // -150 gives 100 + 150 = 250 and only then becomes -100, and in mode 1 a dmg of -5 gives 105
    // before it becomes 0. At the other end 100 - 130 is raised to 0 while dmg stays 130.
    const Case cases[] = {
        {1, 130, 0, 130},     // no hit points left: hp 0, damage kept
        {0, -150, 250, -100}, // mode 0: damage down to -100
        {0, -80, 180, -80},
        {1, -5, 105, 0},      // other modes: no negative damage
        {2, 30, 70, 30},
    };
    for (const Case& c : cases) {
        Within(Runner(), [&] { kit::global[var::gameMode] = c.mode; });
        Set(f, var::dmg, c.dmg);
        // With hpPrev this high, the new hp always looks like a fall, so the step starts the
        // recharge wait over instead of healing.
        Set(f, var::hpPrev, 1000);  // keeps the recharge from touching dmg
        Set(f, var::state, kIdle);
        Within(f, [] { players::StepUpkeep(); });
        EXPECT_DOUBLE_EQ(Num(f, var::hp), c.hp) << "mode " << c.mode << " dmg " << c.dmg;
        EXPECT_DOUBLE_EQ(Num(f, var::dmg), c.dmgAfter) << "mode " << c.mode << " dmg " << c.dmg;
    }
}

TEST(FighterObjUpkeep, HealthWaitsAfterAHitThenRechargesButNeverWhileKnockedOut) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    // The wait is three steps and the healing half a point a step, short enough to follow the
    // whole course in six steps.
    Set(f, var::hpRechargeWait, 3);
    Set(f, var::hpRechargeSpeed, 0.5);
    Set(f, var::dmg, 10);
    Set(f, var::hpPrev, 100);  // hit points fell: the wait starts
    // Step 1 finds hp 90 below hpPrev 100 and sets the timer to 3. Steps 2 to 4 count it down to 0
    // without healing, the step that reaches 0 included. Step 5 takes dmg to 9.5 and step 6 to 9.
    std::vector<double> dmgs, timers;
    for (int i = 0; i < 6; ++i) {
        Within(f, [] { players::StepUpkeep(); });
        dmgs.push_back(Num(f, var::dmg));
        timers.push_back(Num(f, var::hpRechargeTimer));
    }
    EXPECT_EQ(timers, (std::vector<double>{3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(dmgs, (std::vector<double>{10, 10, 10, 10, 9.5, 9}));
    EXPECT_DOUBLE_EQ(Num(f, var::hpPrev), 90.5);  // the hp of the step, before this step's recharge shows

    // Timer 0 and dmg 9 would allow healing, and pp 50 with ppBar 50 would allow an energy
    // recharge. Both values staying put shows that the KO state stops the two recharges alike.
    Set(f, var::state, kKO);
    Set(f, var::pp, 50);
    Set(f, var::ppBar, 50);
    Within(f, [] { players::StepUpkeep(); });
    EXPECT_DOUBLE_EQ(Num(f, var::dmg), 9);
    EXPECT_DOUBLE_EQ(Num(f, var::pp), 50);

    // At full health nothing is recharged.
    Set(f, var::state, kIdle);
    // The timer is already 0 and hp equals hpPrev, so full health is what holds the recharge back.
    // One more half point would otherwise take dmg below zero.
    Set(f, var::dmg, 0);
    Set(f, var::hpPrev, 100);
    Within(f, [] { players::StepUpkeep(); });
    EXPECT_DOUBLE_EQ(Num(f, var::dmg), 0);
}

TEST(FighterObjUpkeep, EnergyIsClampedKeptFullByTheBoostAndRechargedOnlyWithTheBar) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    struct Case {
        double pp, ppBar, ppBoost, ppAfter, boostAfter;
    };
    // The recharge compares whole parts: 40.5 against a bar of 40 matches and gains
    // ppRechargeSpeed 1, giving 41.5, but against 39 it gains nothing. In the -3 row the bar is 0
    // as well, yet pp ends at 0 and not 1, so a step that lifts pp to zero does not also recharge
    // it.
    const Case cases[] = {
        {150, 150, 0, 100, 0},   // above the maximum: cut
        {-3, 0, 0, 0, 0},        // negative: 0
        {40.5, 40, 0, 41.5, 0},  // bar's whole part equals: recharge
        {40.5, 39, 0, 40.5, 0},  // bar behind: no recharge
        {99.5, 99, 0, 100.5, 0}, // may pass the maximum until the next step
        {20, 80, 3, 100, 2},     // boost: full, and counts down
    };
    for (const Case& c : cases) {
        Set(f, var::pp, c.pp);
        Set(f, var::ppBar, c.ppBar);
        Set(f, var::ppBoost, c.ppBoost);
        Within(f, [] { players::StepUpkeep(); });
        EXPECT_DOUBLE_EQ(Num(f, var::pp), c.ppAfter) << "pp " << c.pp << " bar " << c.ppBar;
        // ppPrev ends the step equal to pp. GuiBars later compares the two, so energy spent after
        // the upkeep shows up there as pp below ppPrev.
        EXPECT_DOUBLE_EQ(Num(f, var::ppPrev), c.ppAfter);
        EXPECT_DOUBLE_EQ(Num(f, var::ppBoost), c.boostAfter);
    }
}

TEST(FighterObjUpkeep, FreezeBoostsFacingMaskAndWarningCountDownsPerStep) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    // Hit freeze: counted down, the animation stopped, the event ends while set.
    struct Freeze {
        double hitlag, after;
        bool goesOn;
    };
    // The count goes down before the result is decided. From 3 it reaches 2, still true, so the
    // event ends; from 1 it reaches 0 and from 0.7 it reaches -0.3, neither of them true, so the
    // event goes on. The animation was stopped in those last two steps all the same, because
    // hitlag was above 0.5 on entry. A hitlag of 0 is not counted.
    for (const Freeze& c : {Freeze{3, 2, false}, Freeze{1, 0, true}, Freeze{0.7, -0.3, true}, Freeze{0, 0, true}}) {
        Set(f, var::hitlag, c.hitlag);
        // Reset for each case, or the 0 left by one freeze would hide whether the next case
        // stopped the animation itself.
        Set(f, var::image_speed, 1);
        bool goesOn = false;
        Within(f, [&] { goesOn = players::StepUpkeep(); });
        EXPECT_NEAR(Num(f, var::hitlag), c.after, 1e-12) << c.hitlag;
        EXPECT_EQ(goesOn, c.goesOn) << c.hitlag;
        EXPECT_EQ(Num(f, var::image_speed), c.hitlag > 0.5 ? 0 : 1) << c.hitlag;
    }

    // Facing is used as a sign, as in the hit box offset 8 * facing, so 0 would name no side. The
    // upkeep turns it into 1.
    Set(f, var::facing, 0);
    Set(f, var::spdBoost, 2);
    Set(f, var::dmgBoost, 0.4);
    Set(f, var::aiWarning, 5);
    Within(f, [] { players::StepUpkeep(); });
    EXPECT_EQ(Num(f, var::facing), 1);
    EXPECT_EQ(Num(f, var::spdBoost), 1);
    EXPECT_DOUBLE_EQ(Num(f, var::dmgBoost), 0.4);  // not true: left alone
    EXPECT_EQ(Num(f, var::aiWarning), 4);          // not a human fighter: counts down

    // The collision mask follows the type word, the basic type's as fall-back.
    struct Mask {
        const char* type;
        int sprite;
    };
    for (const Mask& m : {Mask{"Drassel", spr::sDrassel_Mask_}, Mask{"Zode", spr::sZode_Mask_},
                          Mask{"Switch", spr::sSwitch_Mask_}}) {
        // Set together with characterPrev, so the type word counts as unchanged and the mask alone
        // is put to the test.
        Set(f, var::character, m.type);
        Set(f, var::characterPrev, m.type);
        Within(f, [] { players::StepUpkeep(); });
        EXPECT_EQ(Num(f, var::mask_index), m.sprite) << m.type;
        EXPECT_EQ(Get(f, var::characterPrev).text(), m.type);
    }
}

TEST(FighterObjUpkeep, ACrouchingFighterDropsThroughAPlatformOnTheSixthBufferStep) {
    Start();
    struct Case {
        const char* what;
        double buffer, walk;
        bool blockBelow, drops;
    };
    // The first row meets all the conditions for a drop, and each of the others breaks just one of
    // them, so a failing row points at the condition at fault.
    const Case cases[] = {
        {"drops", 6, 0, false, true},
        {"buffer 5", 5, 0, false, false},
        {"walk held", 6, 1, false, false},
        {"block below", 6, 0, true, false},
    };
    double x = 4000;
    for (const Case& c : cases) {
        // Earlier platforms, blocks and fighters are not removed, so each case moves 200 pixels
        // along to stand clear of them.
        x += 200;
        // A platform whose top is at y 500; the fighter stands on it.
        const Value platform = Create(x - 16, 500, obj::obj_platform);
        CInstance* f = MakeFighter(x, 500);
        Set(f, var::mask_index, spr::sDrassel_Mask_);
        if (c.blockBelow) {
            CInstance* b = ById(Create(x - 20, 500, obj::obj_block));
            // The scale of 40 makes the block reach from x - 20 to x + 20 with its top at 500,
            // level with the platform. It fills the space the fighter would otherwise drop into.
            Set(b, var::image_xscale, 40);
            Set(b, var::image_yscale, 40);
        }
        Set(f, var::state, kCrouch);
        Set(f, var::kDownPressBuffer, c.buffer);
        Set(f, var::kWalkHold, c.walk);
        Set(f, var::platformTarget, platform);
        Within(f, [] { players::StepUpkeep(); });
        if (c.drops) {
            EXPECT_EQ(Num(f, var::state), kAir) << c.what;
            // One pixel down puts the fighter inside the platform's top edge, so it no longer
            // stands on it. Clearing onGround and platformTarget in the same step keeps the
            // fighter's own record in line with that.
            EXPECT_EQ(Num(f, var::y), 501) << c.what;
            EXPECT_EQ(Num(f, var::onGround), 0) << c.what;
            EXPECT_EQ(Num(f, var::platformTarget), -4) << c.what;
        } else {
            EXPECT_EQ(Num(f, var::state), kCrouch) << c.what;
            EXPECT_EQ(Num(f, var::y), 500) << c.what;
            EXPECT_EQ(Num(f, var::onGround), 1) << c.what;
        }
    }
    // A platform target that names no instance: nothing happens.
    CInstance* f = MakeFighter(5200, 500);
    // State and buffer would both allow a drop, so the missing platform is all that prevents it.
    // The Running check then shows that the -4 was not read as if it were an instance.
    Set(f, var::state, kCrouch);
    Set(f, var::kDownPressBuffer, 6);
    Set(f, var::platformTarget, -4);
    Within(f, [] { players::StepUpkeep(); });
    EXPECT_EQ(Num(f, var::state), kCrouch);
    EXPECT_TRUE(drassel::Running()) << drassel::LastError();
}

// ---- Step: motion ----

TEST(FighterObjMotion, FrictionTheFallTargetAndGravityShapeTheVelocity) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    // vyMax 6, gravNorm 0.5, vyMaxWall 2, gravWall 0.2, vyMaxFastFall 8, tempFric 0.3.
    struct Case {
        const char* what;
        double state, onGround, vx, vy, left, up, down, fastFall, stopMovement, vxAfter, vyAfter;
    };
    // Gravity moves vy towards a target by at most 0.5. With up held the target is 5, so 5.8 comes
    // down to 5.3; with down held it is 7, so 6.8 stops at 7 and not 7.3. Near the top of the arc
    // the pull is 0.5 * 0.75 = 0.375, so 0.5 becomes 0.875. Stopped motion takes friction off vx
    // twice, 1 to 0.4, and once off vy, 1 + 0.375 - 0.3 = 1.075.
    const Case cases[] = {
        {"ground friction", kIdle, 1, 1, 0, 0, 0, 0, 0, 0, 0.7, 0.375},
        {"air, no input: friction", kAir, 0, 1, 2, 0, 0, 0, 0, 0, 0.7, 2.5},
        {"air, holding left: no friction", kAir, 0, -3, 2, 1, 0, 0, 0, 0, -3, 2.5},
        {"top of the arc: three quarters", kAir, 0, 0, 0.5, 0, 0, 0, 0, 0, 0, 0.875},
        {"up held: target 5", kAir, 0, 0, 5.8, 0, 1, 0, 0, 0, 0, 5.3},
        {"down held: target 7", kAir, 0, 0, 6.8, 0, 0, 1, 0, 0, 0, 7},
        {"no input: target 6", kAir, 0, 0, 5.8, 0, 0, 0, 0, 0, 0, 6},
        {"wall slide", kWall, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2},
        {"wall, fast falling", kWall, 0, 0, 3, 0, 0, 0, 1, 0, 0, 3.5},
        {"fast falling: at once", kAir, 0, 0, 3, 0, 0, 0, 1, 0, 0, 8},
        {"stopped motion", kIdle, 1, 1, 1, 0, 0, 0, 0, 1, 0.4, 1.075},
    };
    for (const Case& c : cases) {
        Set(f, var::state, c.state);
        Set(f, var::onGround, c.onGround);
        Set(f, var::vx, c.vx);
        Set(f, var::vy, c.vy);
        Set(f, var::kLeftHold, c.left);
        Set(f, var::kUpHold, c.up);
        Set(f, var::kDownHold, c.down);
        Set(f, var::fastFall, c.fastFall);
        Set(f, var::stopMovement, c.stopMovement);
        // With no down press waiting, StepFall cannot start a fast fall of its own, so fastFall
        // keeps the value the row gave it.
        Set(f, var::kDownPressBuffer, 0);
        Within(f, [] { players::StepFall(); });
        EXPECT_NEAR(Num(f, var::vx), c.vxAfter, 1e-9) << c.what;
        EXPECT_NEAR(Num(f, var::vy), c.vyAfter, 1e-9) << c.what;
    }

    // Fast fall does not start from a half-tilted control, with walk held, or
    // from a state other than Air, Wall, Jump1 and Jump2; it ends on the ground
    // and when rising.
    struct NoStart {
        double state, walk, dead, edge;
    };
    // Each row has a live down press and a falling vy, the makings of a fast fall, and is refused
    // for its own reason: control tilted too little, walk held, or a state that does not allow it.
    for (const NoStart& c :
         {NoStart{kAir, 0, 0, 0}, NoStart{kAir, 1, 1, 0}, NoStart{kDash, 0, 1, 0}, NoStart{kLand, 0, 0, 1}}) {
        Set(f, var::state, c.state);
        Set(f, var::onGround, 0);
        Set(f, var::fastFall, 0);
        Set(f, var::kWalkHold, c.walk);
        Set(f, var::kAnalogLeftDead, c.dead);
        Set(f, var::kAnalogLeftEdge, c.edge);
        Set(f, var::kDownPressBuffer, 2);
        Set(f, var::vy, 1);
        Within(f, [] { players::StepFall(); });
        EXPECT_EQ(Num(f, var::fastFall), 0) << c.state;
    }
    Set(f, var::kDownPressBuffer, 0);
    // The second pass is airborne, so there the fast fall can end only through rising: vy -1 is
    // still negative after a step of gravity. The empty press buffer keeps the fast fall from
    // starting again at once.
    for (double ground : {1.0, 0.0}) {
        Set(f, var::state, kAir);
        Set(f, var::onGround, ground);
        Set(f, var::fastFall, 1);
        Set(f, var::vy, -1);
        Within(f, [] { players::StepFall(); });
        EXPECT_EQ(Num(f, var::fastFall), 0) << ground;
    }
}

TEST(FighterObjMotion, JumpCancelsGiveAGroundJumpThenOneAirJump) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    Set(f, var::kJumpPress, 1);
    Set(f, var::kJumpPressBuffer, 1);
    // Ground jump through the take-off squat.
    Within(f, [] { players::StepJumps(); });
    // A ground jump enters Jump0 first and does not go straight to Jump1; the animation end of
    // "_ShortHop_" moves it on later. Clearing the press buffer makes one press give one jump, and
    // image_index 0 starts the squat from its first frame.
    EXPECT_EQ(Num(f, var::state), kJump0);
    EXPECT_EQ(Num(f, var::jumpCount), 1);
    EXPECT_EQ(Num(f, var::kJumpPressBuffer), 0);
    EXPECT_EQ(Num(f, var::image_index), 0);

    // In the air, out of ground memory: the air jump.
    Set(f, var::state, kAir);
    Set(f, var::onGround, 0);
    // onGroundBuffer is the short memory of having stood on the ground. While it is above zero a
    // jump still counts as a ground jump, so it must be 0 here to get the air jump.
    Set(f, var::onGroundBuffer, 0);
    Set(f, var::kJumpPressBuffer, 1);
    Set(f, var::vy, 3);
    Within(f, [] { players::StepJumps(); });
    EXPECT_EQ(Num(f, var::state), kJump2);
    // The jump replaces the falling speed and does not add to it: vy is -jumpHeight, so -5, where
    // adding would give 3 - 5 = -2.
    EXPECT_EQ(Num(f, var::vy), -5);
    EXPECT_EQ(Num(f, var::jumpCount), 2);

    // A third press does nothing.
    Set(f, var::state, kAir);
    Set(f, var::kJumpPressBuffer, 1);
    Within(f, [] { players::StepJumps(); });
    EXPECT_EQ(Num(f, var::state), kAir);
    EXPECT_EQ(Num(f, var::jumpCount), 2);
    // The refused press stays in the buffer, since a buffer is emptied only by a jump that
    // happens. jumpCount has reached jumpMax 2, which is why this one was refused.
    EXPECT_EQ(Num(f, var::kJumpPressBuffer), 1);

    // Airborne without ground memory and without a jump: the ground jump is used up.
    Set(f, var::jumpCount, 0);
    Set(f, var::kJumpPress, 0);
    Within(f, [] { players::StepJumps(); });
    // Without this step a fighter that walked off an edge would keep both jumps for the air.
    // Raising the count to 1 leaves it one out of the two.
    EXPECT_EQ(Num(f, var::jumpCount), 1);

    // No cancel, or holding a ledge or climbing: no jump.
    struct Blocked {
        double cancel, state, onGroundBuffer;
    };
    // jumpCount 1 leaves a jump free and a press is waiting, so each row is stopped by its own
    // block: cancelling not allowed, climbing, or holding a ledge.
    for (const Blocked& c : {Blocked{0, kIdle, 3}, Blocked{1, kClimb, 3}, Blocked{1, kLedge, 0}}) {
        Set(f, var::cancel, c.cancel);
        Set(f, var::canJumpCancel, 0);
        Set(f, var::state, c.state);
        Set(f, var::onGround, 0);
        Set(f, var::onGroundBuffer, c.onGroundBuffer);
        // Turns the wall jump off, so that it cannot change the state in place of the ordinary
        // jumps.
        Set(f, var::uWallJump, 0);
        Set(f, var::jumpCount, 1);
        Set(f, var::kJumpPress, 1);
        Set(f, var::kJumpPressBuffer, 1);
        Within(f, [] { players::StepJumps(); });
        EXPECT_EQ(Num(f, var::state), c.state) << c.cancel << " " << c.state;
        EXPECT_EQ(Num(f, var::jumpCount), 1);
    }
}

TEST(FighterObjMotion, AWallJumpFacesAwayFromTheWallAndKeepsItsFacingBetweenTwo) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    struct Case {
        double cLeft, cRight, facing, after;
    };
    // A wall on one side decides the facing: left wall gives 1, right wall gives -1. With walls on
    // both sides, or on neither, there is no side to turn from and the facing passes through
    // unchanged.
    const Case cases[] = {
        {1, 0, -1, 1}, {0, 1, 1, -1}, {1, 1, -1, -1}, {1, 1, 1, 1}, {0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        Set(f, var::cLeft, c.cLeft);
        Set(f, var::cRight, c.cRight);
        Set(f, var::facing, c.facing);
        Within(f, [] { players::FaceAwayFromWall(); });
        EXPECT_EQ(Num(f, var::facing), c.after) << c.cLeft << c.cRight << " facing " << c.facing;
    }
}

TEST(FighterObjMotion, AirDriftGroundCancelsWalkingOffAnEdgeAndLanding) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    // tempAccel 0.4, vxMaxAir 2.
    struct Case {
        const char* what;
        double state, onGround, vx, vy, left, right, walk, pressBuffer, stateAfter, vxAfter, vyAfter, facingAfter;
    };
    // Drift adds tempAccel 0.4, or a third of it with walk held. The cap of 2 limits what drift
    // may add but does not slow a fighter that is already at -3. Drifting does not turn the
    // fighter, while a ground cancel does, even in the row where the walk itself is refused. Off
    // an edge a rising vy of -4 is cut to -1, while a falling 2 is kept.
    const Case cases[] = {
        {"air drift left", kAir, 0, 0, 0, 1, 0, 0, 0, kAir, -0.4, 0, 1},
        {"air drift right, walk held", kAir, 0, 0, 0, 0, 1, 1, 0, kAir, 0.4 / 3, 0, 1},
        {"faster than the cap: kept", kAir, 0, -3, 0, 1, 0, 0, 0, kAir, -3, 0, 1},
        {"both held: nothing", kAir, 0, 0, 0, 1, 1, 0, 0, kAir, 0, 0, 1},
        {"ground cancel: dash", kIdle, 1, 0, 0, 1, 0, 0, 0, kDash, 0, 0, -1},
        {"ground cancel: walk", kIdle, 1, 0, 0, 0, 1, 1, 0, kWalk, 0, 0, 1},
        {"walk held with a fresh press: no walk", kIdle, 1, 0, 0, 1, 0, 1, 1, kIdle, 0, 0, -1},
        {"walking off an edge", kWalk, 0, 0, -4, 0, 0, 0, 0, kAir, 0, -1, 1},
        {"running off an edge, falling", kRun, 0, 0, 2, 0, 0, 0, 0, kAir, 0, 2, 1},
    };
    for (const Case& c : cases) {
        Set(f, var::facing, 1);
        Set(f, var::state, c.state);
        Set(f, var::onGround, c.onGround);
        Set(f, var::vx, c.vx);
        Set(f, var::vy, c.vy);
        Set(f, var::kLeftHold, c.left);
        Set(f, var::kRightHold, c.right);
        Set(f, var::kWalkHold, c.walk);
        // Marks the left press as fresh. With walk held, the walk starts in the row where this is
        // 0 and not in the row where it is 1.
        Set(f, var::kLeftPressBuffer, c.pressBuffer);
        Set(f, var::image_index, 2);
        Within(f, [] { players::StepControl(); });
        EXPECT_EQ(Num(f, var::state), c.stateAfter) << c.what;
        EXPECT_NEAR(Num(f, var::vx), c.vxAfter, 1e-9) << c.what;
        EXPECT_NEAR(Num(f, var::vy), c.vyAfter, 1e-9) << c.what;
        EXPECT_EQ(Num(f, var::facing), c.facingAfter) << c.what;
    }

    // Landing: no directional influence, friction; defend cancels it.
    for (double defend : {0.0, 1.0}) {
        Set(f, var::state, kLand);
        Set(f, var::onGround, 1);
        Set(f, var::vx, 1);
        Set(f, var::noDI, 0);
        Set(f, var::kLeftHold, 0);
        Set(f, var::kRightHold, 0);
        // Defend changes the state but not the rest of the landing step: in both passes noDI
        // becomes 1 and friction takes vx from 1 to 0.7.
        Set(f, var::kDefendPress, defend);
        Within(f, [] { players::StepControl(); });
        EXPECT_EQ(Num(f, var::state), defend > 0 ? kIdle : kLand);
        EXPECT_EQ(Num(f, var::noDI), 1);
        EXPECT_NEAR(Num(f, var::vx), 0.7, 1e-9);
    }
    // The dash window closes outside the walk.
    Set(f, var::kDefendPress, 0);
    Set(f, var::state, kIdle);
    // Outside the walk the window is dropped at once, from 5 to 0, and not counted down to 4.
    Set(f, var::dashWindow, 5);
    Within(f, [] { players::StepControl(); });
    EXPECT_EQ(Num(f, var::dashWindow), 0);
}

// ---- Step: failsafes, timers, pick-ups ----

TEST(FighterObjFailsafes, ABrokenCarryPairingIsRepairedOnceFromEitherSide) {
    Start();
    CInstance* a = MakeFighter(4000, 4000);
    CInstance* b = MakeFighter(4100, 4000);
    // Sets up both halves of the link, a carrying b and b naming a as holder, because the failsafe
    // on each fighter checks its own half. Zeroing both stun timers lets a later 20 show which
    // fighter a repair has stunned.
    auto pair = [&](double aState, double bState) {
        Set(a, var::carrying, Get(b, var::id));
        Set(b, var::holder, Get(a, var::id));
        Set(a, var::state, aState);
        Set(b, var::state, bState);
        Set(a, var::stunTimer, 0);
        Set(b, var::stunTimer, 0);
    };

    // A holding fighter: no repair.
    pair(kHold, kHeld);
    // The check is run from both sides, since a sound pair must pass as carrier and as carried.
    Within(a, [] { players::StepCarryFailsafes(); });
    Within(b, [] { players::StepCarryFailsafes(); });
    EXPECT_EQ(Num(a, var::carrying), Num(b, var::id));
    EXPECT_EQ(Num(b, var::holder), Num(a, var::id));

    // The carrier knocked into Stun: the carried fighter is freed into Stun.
    drassel::ClearLog();
    // Only the carrier's check runs here. It must mend the other fighter too, as b's own step may
    // come before or after this one.
    pair(kStun, kHeld);
    Within(a, [] { players::StepCarryFailsafes(); });
    EXPECT_EQ(Num(a, var::carrying), -4);
    EXPECT_EQ(Num(a, var::state), kStun);
    // The carrier was already in Stun for a reason of its own, so the repair does not give it the
    // 20 steps that the freed fighter gets.
    EXPECT_EQ(Num(a, var::stunTimer), 0);
    // From the carrier's side the freed fighter's holder becomes -4. From the held side, below, it
    // becomes the fighter's own id. Code that asks whether a fighter is held has to accept both as
    // free.
    EXPECT_EQ(Num(b, var::holder), -4);
    EXPECT_EQ(Num(b, var::state), kStun);
    EXPECT_EQ(Num(b, var::stunTimer), 20);
    EXPECT_NE(drassel::Log().find("state: 340"), std::string::npos) << drassel::Log();
    EXPECT_NE(drassel::Log().find("FAILSAFE not carrying"), std::string::npos);

    // The held fighter left Held: both go to Stun, the holder is its own id.
    drassel::ClearLog();
    // This time only the held side runs. Neither fighter is in a state the repair spares, so both
    // end in Stun with 20 steps.
    pair(kHold, kIdle);
    Within(b, [] { players::StepCarryFailsafes(); });
    EXPECT_EQ(Num(b, var::holder), Num(b, var::id));
    EXPECT_EQ(Num(b, var::state), kStun);
    EXPECT_EQ(Num(b, var::stunTimer), 20);
    EXPECT_EQ(Num(a, var::carrying), -4);
    EXPECT_EQ(Num(a, var::state), kStun);
    EXPECT_EQ(Num(a, var::stunTimer), 20);
    EXPECT_NE(drassel::Log().find("FAILSAFE not being held"), std::string::npos);

    // A holder that is itself Held is spared; the freed side in Launch keeps it.
    pair(kHeld, kLaunch);
    // The link is cut although neither state changes: Held on the holder means it is itself being
    // carried, and Launch already has the freed fighter in flight.
    Within(b, [] { players::StepCarryFailsafes(); });
    EXPECT_EQ(Num(a, var::state), kHeld);
    EXPECT_EQ(Num(b, var::state), kLaunch);
    EXPECT_EQ(Num(a, var::carrying), -4);

    // An item carried outside the grab states, and a fighter holding itself: nothing.
    const Value item = Create(4300, 4000, obj::obj_item);
    // carrying is used for items as well as fighters. An item has no holder state to match, so
    // being in Idle while carrying one is not a broken pair.
    Set(a, var::carrying, item);
    Set(a, var::state, kIdle);
    Set(a, var::holder, Get(a, var::id));
    drassel::ClearLog();
    Within(a, [] { players::StepCarryFailsafes(); });
    EXPECT_EQ(Num(a, var::carrying), item.real());
    EXPECT_EQ(Num(a, var::state), kIdle);
    EXPECT_EQ(drassel::Log().find("FAILSAFE"), std::string::npos);
}

TEST(FighterObjTimers, StunCountsDownOnlyInStunOrDefendAndInvulnerabilityRulesTheBoxes) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    GiveBoxes(f);
    struct Stun {
        double state, hitlag, timer, after;
    };
    // Stun and Defend count 10 down to 9, while Idle throws the rest away at once. A hit freeze
    // holds the count at 10, and a timer at 0 stays there and does not go negative.
    for (const Stun& c : {Stun{kStun, 0, 10, 9}, Stun{kDefend, 0, 10, 9}, Stun{kIdle, 0, 10, 0},
                          Stun{kStun, 2, 10, 10}, Stun{kStun, 0, 0, 0}}) {
        Set(f, var::state, c.state);
        Set(f, var::hitlag, c.hitlag);
        Set(f, var::stunTimer, c.timer);
        Within(f, [] { players::StepTimers(); });
        EXPECT_EQ(Num(f, var::stunTimer), c.after) << c.state << " hitlag " << c.hitlag;
    }

    CInstance* hurt = ById(Get(f, var::hurtBox));
    CInstance* shield = ById(Get(f, var::shieldBox));
    Set(f, var::hitlag, 0);
    // Long enough to last through the four steps below, so the invulnerable branch is taken in all
    // of them.
    Set(f, var::invuln, 300);
    struct Frame {
        double frameCount, perfect;
    };
    for (const Frame& c : {Frame{1, 3}, Frame{2, 3}, Frame{3, 0}, Frame{4, 3}}) {
        // The boxes are put into the opposite state before each step, so the checks pass only if
        // that step wrote the values again. In frames 1, 2 and 4 perfect becomes 3; in frame 3 it
        // keeps the 0 set here.
        Set(hurt, var::active, 1);
        Set(shield, var::active, 0);
        Set(shield, var::hp, 10);
        Set(shield, var::perfect, 0);
        Within(Runner(), [&] { kit::global[var::frameCount] = c.frameCount; });
        Within(f, [] { players::StepTimers(); });
        EXPECT_EQ(Num(hurt, var::active), 0);
        EXPECT_EQ(Num(shield, var::active), 1);
        EXPECT_DOUBLE_EQ(Num(shield, var::image_alpha), 0.5);
        EXPECT_EQ(Num(shield, var::hp), 100);
        EXPECT_EQ(Num(shield, var::perfect), c.perfect) << "frame " << c.frameCount;
    }

    // The ground buffer: 3 on the ground, then 2, 1, 0 and 0 in the air.
    Set(f, var::invuln, 0);
    Set(f, var::onGround, 1);
    Within(f, [] { players::StepTimers(); });
    std::vector<double> buffer{Num(f, var::onGroundBuffer)};
    Set(f, var::onGround, 0);
    for (int i = 0; i < 4; ++i) {
        // The count starts with the first step off the ground and stops at 0. This is the ground
        // memory that StepJumps reads, so a jump pressed just after an edge still counts as a
        // ground jump.
        Within(f, [] { players::StepTimers(); });
        buffer.push_back(Num(f, var::onGroundBuffer));
    }
    EXPECT_EQ(buffer, (std::vector<double>{3, 2, 1, 0, 0}));
}

TEST(FighterObjPickups, EveryTouchedPickupIsCollectedNearestFirstAndAllEndActive) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    Set(f, var::mask_index, spr::sDrassel_Mask_);
    // Pick-ups without a collection event of their own, so all stay.
    const Value near1 = Create(4000, 3990, obj::obj_collectable2);
    const Value near2 = Create(4003, 3995, obj::obj_collectable2);
    // Stands 400 pixels to the side, out of touch, to show that pick-ups are taken by contact and
    // not merely by being present.
    const Value far = Create(4400, 4000, obj::obj_collectable2);
    for (const Value& p : {near1, near2, far}) Set(ById(p), var::target, -4);

    // The flag is off, as the base create leaves it, so even the two pick-ups in contact keep
    // their target of -4.
    Set(f, var::canGetPowerups, 0);
    Within(f, [] { players::StepPickups(); });
    for (const Value& p : {near1, near2, far}) EXPECT_EQ(Num(ById(p), var::target), -4);

    Set(f, var::canGetPowerups, 1);
    Within(f, [] { players::StepPickups(); });
    // A collected pick-up carries the collector's id in target. Both have it after a single call,
    // so one step does not stop at the first pick-up it finds.
    EXPECT_EQ(Num(ById(near1), var::target), Num(f, var::id));
    EXPECT_EQ(Num(ById(near2), var::target), Num(f, var::id));
    EXPECT_EQ(Num(ById(far), var::target), -4);
    Within(Runner(), [&] {
        // instance_exists also answers false for a deactivated instance, so this covers more than
        // destruction: all three are left active, the untouched one included.
        for (const Value& p : {near1, near2, far}) EXPECT_TRUE(kit::truthy(bi::instance_exists(p)));
    });
}

// ---- End step ----

TEST(FighterObjEndStep, TheHitBoxIsSwitchedOffAndResetOnceAfterAnAttack) {
    Start();
    // Run for both facings because the reset mirrors the box, with xpos 8 to the right and -8 to
    // the left.
    for (double facing : {1.0, -1.0}) {
        CInstance* f = MakeFighter(4000, 4000);
        Set(f, var::facing, facing);
        Set(f, var::team, 2);
        GiveBoxes(f);
        CInstance* hit = ById(Get(f, var::hitBox));
        // A live attack: the box stays as the attack set it.
        Set(f, var::attacking, 1);
        Set(hit, var::active, 1);
        Set(hit, var::damage, 12);
        Set(hit, var::launchAngle, 80);
        Within(f, [] { players::EndStepBoxes(); });
        EXPECT_EQ(Num(hit, var::damage), 12);
        // activePrev records that the box was live in this end step. It is what lets the next end
        // step notice that the attack has just finished.
        EXPECT_EQ(Num(hit, var::activePrev), 1);

        // The attack ends: switched off and reset to the default attack.
        Set(f, var::attacking, 0);
        // attacking is now 0 while activePrev is still 1, and that pairing is what triggers the
        // reset. After it both active marks are 0, so the reset does not repeat.
        Within(f, [] { players::EndStepBoxes(); });
        EXPECT_EQ(Num(hit, var::active), 0);
        EXPECT_EQ(Num(hit, var::activePrev), 0);
        // These defaults differ from those of a newly made box: damage is 1 and ypos -14 here,
        // where MakeCombatBoxes gives 0 and -13. The fighter's team and id are copied in as well,
        // so the box still counts as its own.
        const std::vector<std::pair<kit::OwnVar, double>> expected = {
            {var::xpos, 8 * facing}, {var::ypos, -14}, {var::launchAngle, 45}, {var::launchPower, 1},
            {var::launchPowerBase, 1}, {var::damage, 1}, {var::stunPower, 1}, {var::hitWait, 30},
            {var::priority, 5}, {var::hitSound, 28}, {var::target, -1}, {var::team, 2},
            {var::omniLaunch, 0}, {var::showSprite, 0}, {var::hitConnected, 0}};
        for (const auto& [v, n] : expected) EXPECT_EQ(Num(hit, v), n) << "facing " << facing;
        EXPECT_EQ(Get(hit, var::hitType).text(), "punch");
        EXPECT_EQ(Num(hit, var::thrower), Num(f, var::id));
        EXPECT_EQ(Num(hit, var::sprite_index), spr::spr_hitBox);
        EXPECT_EQ(Num(hit, var::visible), 0);

        // The next end step changes nothing.
        Set(hit, var::damage, 7);
        Within(f, [] { players::EndStepBoxes(); });
        EXPECT_EQ(Num(hit, var::damage), 7);
    }
}

TEST(FighterObjEndStep, ThrowerMarkFreezeAndTheMetersAfterTheHits) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    GiveBoxes(f);
    // Just a number different from the fighter's id. It is compared and never looked up, so it
    // need not name an instance.
    const double other = 123456;
    // Launch, Stun and Tumble keep the mark of who did the throwing, since the fighter is still
    // under its effect. Idle shows that it is over and the mark returns to the fighter itself.
    for (double s : {kIdle, kLaunch, kStun, kTumble}) {
        Set(f, var::state, s);
        Set(f, var::thrower, other);
        Within(f, [] { players::EndStepBoxes(); });
        EXPECT_EQ(Num(f, var::thrower), s == kIdle ? Num(f, var::id) : other) << s;
    }
    Set(f, var::hitlag, 2);
    bool goesOn = true;
    Within(f, [&] { goesOn = players::EndStepBoxes(); });
    // Like StepUpkeep, EndStepBoxes reports whether the event goes on. The hitlag of 2 stays set,
    // but it does not disturb the checks below, which call EndStepMeters directly.
    EXPECT_FALSE(goesOn);

    struct Aura {
        double dmg, size;
    };
    // The size follows dmg itself; hp is not updated between these cases. Damage of 50 still gives
    // 3 and the next step down starts just above it, at 50.5.
    for (const Aura& c : {Aura{0, 5}, Aura{-20, 5}, Aura{50, 3}, Aura{50.5, 2}, Aura{120, 2}}) {
        Set(f, var::dmg, c.dmg);
        Within(f, [] { players::EndStepMeters(); });
        EXPECT_EQ(Num(f, var::auraSize), c.size) << c.dmg;
    }

    // The scales move back to 1 from both sides. At 0.05 a step, 1.3 becomes 1.25 first and
    // reaches 1 on the sixth step. The end values are compared exactly, so the last step must land
    // on 1 itself, with no rounding rest left to drift.
    Set(f, var::xscale, 1.3);
    Set(f, var::yscale, 0.8);
    std::vector<double> xs;
    for (int i = 0; i < 6; ++i) {
        Within(f, [] { players::EndStepMeters(); });
        xs.push_back(Num(f, var::xscale));
    }
    EXPECT_NEAR(xs[0], 1.25, 1e-12);
    EXPECT_EQ(xs[5], 1);
    EXPECT_EQ(Num(f, var::yscale), 1);

    struct Energy {
        double pp, after;
    };
    // Energy below 1 is raised to 1, but 1 - 1e-11 is left as it is, because game code compares
    // numbers with a small tolerance and takes the two as equal. A plain C++ less-than would turn
    // it into 1 and fail here.
    for (const Energy& c : {Energy{0, 1}, Energy{0.5, 1}, Energy{1 - 1e-11, 1 - 1e-11}, Energy{30, 30}}) {
        Set(f, var::pp, c.pp);
        Within(f, [] { players::EndStepMeters(); });
        EXPECT_EQ(Num(f, var::pp), c.after) << c.pp;
    }

    Set(f, var::trail, 0);
    Set(f, var::trailAlways, 1);
    Within(f, [] { players::EndStepMeters(); });
    EXPECT_EQ(Num(f, var::trail), 1);
    Set(f, var::trail, 0);
    Set(f, var::trailAlways, 0);
    // As a truth value 0.9 would count, being above 0.5. The whole part is what decides here, and
    // that is 0.
    Set(f, var::spdBoost, 0.9);  // truncated: no trail
    Within(f, [] { players::EndStepMeters(); });
    EXPECT_EQ(Num(f, var::trail), 0);
}

// ---- Animation end ----

TEST(FighterObjAnimationEnd, OneShotAnimationsLeadToTheirFollowUpStates) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    struct Case {
        const char* sprite;
        double stateAfter, imageAfter;
        const char* spriteAfter;
    };
    // Some changes keep the frame and some restart it. Dash to Run, ShortHop to Jump1 and Crouch0
    // to Crouch1 leave image_index at 3, while moves into Idle, Air or Dash set it to 0.
    // "_Crouch0_" changes the sprite word and not the state; "_Crouch1_" and "_Idle_" change
    // nothing, so they can loop.
    const Case cases[] = {
        {"_Spawn_", kIdle, 0, "_Spawn_"},     {"_Crouch0_", kClimb, 3, "_Crouch1_"},
        {"_Crouch1_", kClimb, 3, "_Crouch1_"}, {"_Crouch2_", kIdle, 0, "_Crouch2_"},
        {"_Dash_", kRun, 3, "_Dash_"},         {"_Brake_", kIdle, 0, "_Brake_"},
        {"_Pivot_", kDash, 0, "_Pivot_"},      {"_ShortHop_", kJump1, 3, "_ShortHop_"},
        {"_Jump1_", kAir, 0, "_Jump1_"},       {"_Jump2_", kAir, 0, "_Jump2_"},
        {"_WallJump_", kAir, 0, "_WallJump_"}, {"_Idle_", kClimb, 3, "_Idle_"},
    };
    for (const Case& c : cases) {
        // Climb serves as a marker: if it is still there afterwards, the animation end did not
        // touch the state.
        Set(f, var::state, kClimb);  // a state no row sets
        Set(f, var::image_index, 3);
        Set(f, var::sprite, c.sprite);
        Within(f, [] { players::AnimationEnd(); });
        EXPECT_EQ(Num(f, var::state), c.stateAfter) << c.sprite;
        EXPECT_EQ(Num(f, var::image_index), c.imageAfter) << c.sprite;
        EXPECT_EQ(Get(f, var::sprite).text(), c.spriteAfter);
    }

    struct Land {
        double facing, left, right, walk, stateAfter;
    };
    // A landing runs on into a dash only when the held direction matches the facing and walk is
    // not held. Holding the other way, or nothing, ends in Idle.
    for (const Land& c : {Land{1, 0, 1, 0, kDash}, Land{1, 1, 0, 0, kIdle}, Land{1, 0, 1, 1, kIdle},
                          Land{1, 0, 0, 0, kIdle}, Land{-1, 1, 0, 0, kDash}, Land{-1, 0, 1, 0, kIdle}}) {
        Set(f, var::state, kLand);
        Set(f, var::sprite, "_Land_");
        Set(f, var::facing, c.facing);
        Set(f, var::kLeftHold, c.left);
        Set(f, var::kRightHold, c.right);
        Set(f, var::kWalkHold, c.walk);
        Within(f, [] { players::AnimationEnd(); });
        EXPECT_EQ(Num(f, var::state), c.stateAfter) << c.facing << c.left << c.right << c.walk;
    }

    // A sprite part that is no string matches nothing.
    Set(f, var::state, kClimb);
    // Comparing a number with a string is simply unequal in game code, so no row matches and no
    // error is raised. The marker state shows it.
    Set(f, var::sprite, 5);
    Within(f, [] { players::AnimationEnd(); });
    EXPECT_EQ(Num(f, var::state), kClimb);
}

// ---- Sprites by name ----

TEST(FighterObjSprites, BodyAndHurtBoxSpritesFallBackToTheBasicType) {
    Start();
    struct Case {
        const char* part;
        const char* type;
        const char* fallback;
        int sprite;
    };
    // The type's own sprite is tried first, then the basic type's, then the fall-back name. Sword
    // has a Run but no Dash, so "_Dash_" gives sDrassel_Dash_, and an unknown part ends at
    // sDrassel_Idle_. A part that is already a whole sprite name is used as it stands, whatever
    // the type.
    const Case cases[] = {
        {"_Run_", "Sword", "sDrassel_Idle_", spr::sSword_Run_},
        {"_Dash_", "Sword", "sDrassel_Idle_", spr::sDrassel_Dash_},
        {"_NoSuchPart_", "Sword", "sDrassel_Idle_", spr::sDrassel_Idle_},
        {"sSwitch_HurtboxIdle_", "Drassel", "sDrassel_HurtboxIdle_", spr::sSwitch_HurtboxIdle_},
        {"_HurtboxCrouch_", "Switch", "sDrassel_HurtboxIdle_", spr::sSwitch_HurtboxCrouch_},
        {"_HurtboxCrouch_", "Sword", "sDrassel_HurtboxIdle_", spr::sDrassel_HurtboxCrouch_},
        {"_HurtboxIdle", "Drassel", "sDrassel_HurtboxIdle_", spr::sDrassel_HurtboxIdle_},
    };
    for (const Case& c : cases) {
        // Declared outside the body because Within returns nothing; the lambda writes the result
        // through its reference capture.
        Value got;
        Within(Runner(), [&] { got = players::SpriteByName(c.part, c.type, c.fallback); });
        EXPECT_EQ(got.real(), c.sprite) << c.part << " " << c.type;
    }
    // A type word that is no string joins as empty text: "s_Run_", then the basic type's.
    Value got;
    Within(Runner(), [&] { got = players::SpriteByName("_Run_", 5, "sDrassel_Idle_"); });
    EXPECT_EQ(got.real(), spr::sDrassel_Run_);
    EXPECT_TRUE(drassel::Running()) << drassel::LastError();
}

TEST(FighterObjSprites, ThePreDrawGivesTheHurtBoxTheShapeOfItsHoldersType) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    GiveBoxes(f);
    CInstance* hurt = ById(Get(f, var::hurtBox));
    struct Case {
        const char* type;
        const char* part;
        int sprite;
    };
    // The hurt box stores only a part word, and the event joins it with the type of the fighter
    // that holds the box. The Zode row shows the exception: a whole name wins over the holder's
    // type.
    for (const Case& c : {Case{"Switch", "_HurtboxCrouch_", spr::sSwitch_HurtboxCrouch_},
                          Case{"Sword", "_HurtboxCrouch_", spr::sDrassel_HurtboxCrouch_},
                          Case{"Drassel", "_HurtboxIdle", spr::sDrassel_HurtboxIdle_},
                          Case{"Zode", "sSwitch_HurtboxIdle_", spr::sSwitch_HurtboxIdle_}}) {
        Set(f, var::character, c.type);
        Set(hurt, var::sprite, c.part);
        game::zdl_Object_obj_hmnPlayer_Draw_76(f, f);
        EXPECT_EQ(Num(hurt, var::sprite_index), c.sprite) << c.type << " " << c.part;
    }
    // No hurt box: nothing happens.
    Set(f, var::hurtBox, -4);
    // The event must look for the box before writing to it, since -4 names no instance.
    game::zdl_Object_obj_hmnPlayer_Draw_76(f, f);
    EXPECT_TRUE(drassel::Running()) << drassel::LastError();
}

// ---- Palette surface and drawing, in whole frames ----

// A fighter frozen by a long hit freeze, with its boxes: whole frames run its
// begin step, the upkeep of its step, its end step and its drawing.
CInstance* FrozenFighter(double x, double y, int object = obj::obj_cpuPlayer) {
    CInstance* f = MakeFighter(x, y, object);
    GiveBoxes(f);
    // The upkeep takes one off for each step, so this far outlasts the few frames a test runs. As
    // long as it stays above 0.5 the step ends after the upkeep, and the fighter's state and
    // position are left alone.
    Set(f, var::hitlag, 100000);
    return f;
}

// Reads one pixel as a packed colour with red in the lowest byte, so results can be compared with
// r + g * 256 + b * 65536.
int Pixel(const Value& surface, int px, int py) {
    InGame g(Runner());
    return bi::surface_getpixel(surface, px, py).int32();
}

TEST(FighterObjPalette, TheBeginStepPaintsThePaletteSurfaceOnceFromTheColours) {
    Start();
    // The base object's colours (a computer fighter takes rows of its own).
    CInstance* f = FrozenFighter(300, 200, obj::obj_parentPlayer);
    // The colours must be changed before the first frame, because the first begin step paints them
    // and later ones do not look at them again.
    Inst{f}[var::playerColors](0, 0) = 255;
    Inst{f}[var::playerColors](0, 1) = 0;
    Inst{f}[var::playerColors](0, 2) = 0;
    drassel::Frames(1);
    ASSERT_TRUE(drassel::Running()) << drassel::LastError();
    const Value surf = Get(f, var::palSurf);
    Within(Runner(), [&] { EXPECT_TRUE(kit::truthy(bi::surface_exists(surf))); });
    auto rgb = [](int r, int g, int b) { return r + g * 256 + b * 65536; };
    // Column 0 holds the standard colours and column 1 the fighter's own, with one row of pixels
    // for each colour. Only row 0 was changed, so its two pixels differ, (20, 0, 48) against (255,
    // 0, 0), while rows 1 and 2 show the same colour twice.
    EXPECT_EQ(Pixel(surf, 0, 0), rgb(20, 0, 48));
    EXPECT_EQ(Pixel(surf, 1, 0), rgb(255, 0, 0));
    EXPECT_EQ(Pixel(surf, 0, 1), rgb(64, 0, 64));
    EXPECT_EQ(Pixel(surf, 1, 1), rgb(64, 0, 64));
    EXPECT_EQ(Pixel(surf, 0, 2), rgb(255, 255, 255));
    EXPECT_EQ(Pixel(surf, 1, 2), rgb(255, 255, 255));

    // New colours show only once the surface is made again.
    Inst{f}[var::playerColors](1, 1) = 200;
    drassel::Frames(1);
    EXPECT_EQ(Num(f, var::palSurf), surf.real());
    EXPECT_EQ(Pixel(surf, 1, 1), rgb(64, 0, 64));
    // Stands in for a surface lost while the game runs, which can happen because surfaces are not
    // permanent memory. The next begin step has to notice that and paint again, now with 200 in
    // the green.
    Within(Runner(), [&] { bi::surface_free(surf); });
    drassel::Frames(1);
    const Value again = Get(f, var::palSurf);
    EXPECT_EQ(Pixel(again, 1, 1), rgb(64, 200, 64));

    // Destroying the fighter frees its surface. The base fighter does not take
    // its boxes with it, so they go first: a box left behind would read its
    // missing holder in its next Begin Step.
    Within(Runner(), [&] {
        for (kit::OwnVar box : {var::hurtBox, var::shieldBox, var::hitBox}) bi::instance_destroy(Get(f, box));
        bi::instance_destroy(Get(f, var::id));
    });
    // Checked before any further frame, so it is the destroy event itself that frees the surface
    // and not some later step.
    Within(Runner(), [&] { EXPECT_FALSE(kit::truthy(bi::surface_exists(again))); });
    // One more frame gives anything still pointing at the removed fighter the chance to fail.
    drassel::Frames(1);
    EXPECT_TRUE(drassel::Running()) << drassel::LastError();
}

TEST(FighterObjDraw, TheDrawPicksTheSpriteDepthBlinkAndClearsAnEndedInvulnerability) {
    Start();
    CInstance* f = FrozenFighter(300, 200);
    CInstance* hurt = ById(Get(f, var::hurtBox));
    Set(f, var::player, 2);
    Set(f, var::character, "Sword");
    Set(f, var::characterPrev, "Sword");
    Set(f, var::sprite, "_Run_");
    drassel::Frames(1);
    ASSERT_TRUE(drassel::Running()) << drassel::LastError();
    // The draw works out sprite_index from character and the "_Run_" part, through the same name
    // search as SpriteByName.
    EXPECT_EQ(Num(f, var::sprite_index), spr::sSword_Run_);
    // The drawing depth is the player number, so fighters that overlap are layered in a fixed
    // order.
    EXPECT_EQ(Num(f, var::depth), 2);
    EXPECT_EQ(Num(f, var::image_speed), 0);
    EXPECT_EQ(Num(f, var::sprite_indexPrev), spr::sSword_Run_);
    EXPECT_EQ(Num(f, var::image_indexPrev), Num(f, var::image_index));

    // The hurt box's invulnerability timer: blink on multiples of 3.
    struct Blink {
        double timer, alpha;
    };
    // 6 divides by 3 and gives the faint 0.2, 5 does not and gives 1. 0 divides as well but means
    // that no time is left, so it must not blink.
    for (const Blink& c : {Blink{6, 0.2}, Blink{5, 1}, Blink{0, 1}}) {
        Set(hurt, var::invulnTimer, c.timer);
        drassel::Frames(1);
        EXPECT_NEAR(Num(f, var::image_alpha), c.alpha, 1e-6) << c.timer;
    }

    // The invulnerability pick-up ends with the hurt box's timer.
    Set(f, var::invuln, 1);
    Set(hurt, var::invulnTimer, 0);
    drassel::Frames(1);
    EXPECT_EQ(Num(f, var::invuln), 0);
    EXPECT_TRUE(drassel::Running()) << drassel::LastError();
}

// ---- The human fighter's parts ----

TEST(FighterObjHuman, TheCombatBoxesStandAboveAndAheadOfTheFighter) {
    Start();
    for (double facing : {1.0, -1.0}) {
        CInstance* f = MakeFighter(100, 200);
        Set(f, var::facing, facing);
        Set(f, var::mh, 13);
        Within(f, [] { players::MakeCombatBoxes(); });
        CInstance* hurt = ById(Get(f, var::hurtBox));
        CInstance* shield = ById(Get(f, var::shieldBox));
        CInstance* hit = ById(Get(f, var::hitBox));
        ASSERT_NE(hurt, nullptr);
        ASSERT_NE(shield, nullptr);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(Num(hurt, var::object_index), obj::obj_hurtBox);
        EXPECT_EQ(Num(shield, var::object_index), obj::obj_shieldBox);
        EXPECT_EQ(Num(hit, var::object_index), obj::obj_hitBox);
        // All three boxes stand mh above the fighter's origin: 200 - 13 = 187. MakeFighter already
        // gives mh 13; it is set again above so that the sum can be read in the test itself.
        for (CInstance* box : {hurt, shield, hit}) {
            EXPECT_EQ(Num(box, var::holder), Num(f, var::id));
            EXPECT_EQ(Num(box, var::ypos), -13);
            EXPECT_EQ(Num(box, var::y), 187);
            EXPECT_EQ(Num(box, var::image_xscale), 1);
            EXPECT_EQ(Num(box, var::image_yscale), 1);
        }
        EXPECT_EQ(Num(hurt, var::x), 100);
        EXPECT_EQ(Num(hurt, var::sprite_index), spr::sDrassel_HurtboxIdle_);
        EXPECT_EQ(Num(shield, var::active), 1);
        // Only the hit box is moved ahead. From x 100 it stands at 108 when facing right and at 92
        // when facing left, while the hurt box stays at 100.
        EXPECT_EQ(Num(hit, var::xpos), 8 * facing);
        EXPECT_EQ(Num(hit, var::x), 100 + 8 * facing);
        // A new hit box does no damage until an attack fills it in.
        EXPECT_EQ(Num(hit, var::damage), 0);
        EXPECT_EQ(Num(hit, var::stunPower), 1);
        EXPECT_EQ(Num(hit, var::xlaunch), 0);
    }
}

// Fighters of the same colours paint one palette surface and hold it
// together; it is freed with the last of them. Other colours paint their own.
TEST(FighterObjPalette, FightersOfTheSameColoursShareOneSurfaceFreedWithTheLastOfThem) {
    Start();
    CInstance* a = FrozenFighter(300, 200, obj::obj_parentPlayer);
    CInstance* b = FrozenFighter(400, 200, obj::obj_parentPlayer);
    CInstance* c = FrozenFighter(500, 200, obj::obj_parentPlayer);
    // Done before the first frame, since that is when a fighter's surface is chosen. One differing
    // number out of the whole table is enough to give it a surface of its own.
    Inst{c}[var::playerColors](0, 0) = 255;
    drassel::Frames(1);
    ASSERT_TRUE(drassel::Running()) << drassel::LastError();
    const Value shared = Get(a, var::palSurf), own = Get(c, var::palSurf);
    EXPECT_EQ(Get(b, var::palSurf), shared);
    EXPECT_NE(own, shared);
    // Row 0 packed by hand: red 20, green 0, blue 48. In the third fighter only the red was
    // changed, so its pixel is 255 with the same blue.
    EXPECT_EQ(Pixel(shared, 1, 0), 20 + 48 * 65536);
    EXPECT_EQ(Pixel(own, 1, 0), 255 + 48 * 65536);
    // The boxes are removed before their fighter, for the reason given in the palette test above.
    // The ids are read from the fighter, so it has to go last.
    auto destroy = [](CInstance* f) {
        Within(Runner(), [&] {
            for (kit::OwnVar box : {var::hurtBox, var::shieldBox, var::hitBox}) bi::instance_destroy(Get(f, box));
            bi::instance_destroy(Get(f, var::id));
        });
    };
    destroy(a);
    // The second fighter still uses the surface, so removing the first must not free it. Freeing
    // on every destroy would leave the second drawing with a palette that is gone.
    Within(Runner(), [&] { EXPECT_TRUE(kit::truthy(bi::surface_exists(shared))); });
    destroy(b);
    Within(Runner(), [&] {
        // With its last user gone the shared surface is freed at once, while the surface of the
        // third fighter, which is of other colours, is left untouched.
        EXPECT_FALSE(kit::truthy(bi::surface_exists(shared)));
        EXPECT_TRUE(kit::truthy(bi::surface_exists(own)));
    });
    destroy(c);
    Within(Runner(), [&] { EXPECT_FALSE(kit::truthy(bi::surface_exists(own))); });
}

TEST(FighterObjHuman, RemovingAHumanFighterRemovesItsBoxesAndFreesItsPalette) {
    Start();
    CInstance* f = FrozenFighter(300, 200);
    // A second fighter with a full set of boxes is there to show that the clean-up goes by holder
    // and does not sweep up all boxes of these kinds.
    CInstance* other = FrozenFighter(400, 200);
    // Colours of its own, so a palette of its own.
    Inst{other}[var::playerColors](2, 0) = 100;
    const Value projectile = Create(300, 180, obj::obj_hitBoxProjectile);
    // No field of the fighter names the projectile; its holder is the one link between them. Its
    // removal shows that the event searches by holder as well.
    Set(ById(projectile), var::holder, Get(f, var::id));
    drassel::Frames(1);  // the begin step makes the palette surfaces
    const Value surface = Get(f, var::palSurf);
    // The ids are copied before the event runs, so the checks do not depend on what the fighter's
    // fields hold afterwards.
    const std::vector<Value> gone = {Get(f, var::hurtBox), Get(f, var::shieldBox), Get(f, var::hitBox), projectile};
    const std::vector<Value> kept = {Get(other, var::hurtBox), Get(other, var::shieldBox), Get(other, var::hitBox),
                                     Get(other, var::palSurf)};
    // The human fighter's destroy event, run on the fighter.
    PerformEvent(f, f, obj::obj_hmnPlayer, 1, 0);
    ASSERT_TRUE(drassel::Running()) << drassel::LastError();
    Within(Runner(), [&] {
        for (const Value& box : gone) EXPECT_FALSE(kit::truthy(bi::instance_exists(box))) << box.real();
        // Only the first three entries are instances. The fourth is a surface, a different kind of
        // handle, and so it gets a check of its own.
        for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(kit::truthy(bi::instance_exists(kept[i])));
        EXPECT_FALSE(kit::truthy(bi::surface_exists(surface)));
        EXPECT_TRUE(kit::truthy(bi::surface_exists(kept[3])));
    });
    // Again, with every box already gone: nothing fails.
    PerformEvent(f, f, obj::obj_hmnPlayer, 1, 0);
    EXPECT_TRUE(drassel::Running()) << drassel::LastError();
}

TEST(FighterObjHuman, TheDeathRuleSetsLaunchResistanceAndWhenHitPointsKnockOut) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    struct Case {
        // A Value and not a double, so that a row can hold the text "0".
        Value deathMode;
        double hp, state, resist;
        bool knockOut;
    };
    // Rule 1 gives a resistance of 100 and the other rows give 300. A knock-out is due under rules
    // 0 and 2 once hp is 0 or less, but not at 0.5 and not for a fighter already in KO, so it
    // cannot be started twice. The text "0" matches no rule and falls to 300 without a knock-out.
    const Case cases[] = {
        {0, 0, kIdle, 300, true},   {2, -5, kIdle, 300, true}, {1, 0, kIdle, 100, false},
        {3, 0, kIdle, 300, false},  {0, 0.5, kIdle, 300, false}, {0, 0, kKO, 300, false},
        {"0", 0, kIdle, 300, false},  // a death rule that is no number equals no number
    };
    for (const Case& c : cases) {
        Within(Runner(), [&] { kit::global[var::deathMode] = c.deathMode; });
        Set(f, var::hp, c.hp);
        Set(f, var::state, c.state);
        // A value no rule gives, so 100 or 300 afterwards must have been written by
        // HumanLaunchResist.
        Set(f, var::launchResist, 25);
        bool due = false;
        Within(f, [&] {
            players::HumanLaunchResist();
            due = players::HumanKnockOutDue();
        });
        EXPECT_EQ(Num(f, var::launchResist), c.resist) << c.deathMode.real();
        EXPECT_EQ(due, c.knockOut) << c.deathMode.real() << " hp " << c.hp << " state " << c.state;
    }
}

TEST(FighterObjHuman, TheStateMachineEventStartsFromACleanSlate) {
    Start();
    // Ground: a block whose top is at y 500, from x 1000 to 1100.
    CInstance* ground = ById(Create(1000, 500, obj::obj_block));
    Set(ground, var::image_xscale, 100);
    Set(ground, var::image_yscale, 20);

    struct Edge {
        const char* what;
        double x, y, vx, left, right, edge;
    };
    // At 996 and 1104 the fighter's origin is 4 pixels outside the block, while it still stands on
    // the block. Moving back towards the block, right from the left edge or left from the right
    // one, clears the flags, as does standing well inside or having no ground below.
    const Edge cases[] = {
        {"standing at the left edge", 996, 500, 0, 1, 0, 1},
        {"moving right at the left edge", 996, 500, 2, 0, 0, 0},
        {"standing at the right edge", 1104, 500, 0, 0, 1, 1},
        {"moving left at the right edge", 1104, 500, -2, 0, 0, 0},
        {"in the middle", 1050, 500, 0, 0, 0, 0},
        {"in the air", 1050, 400, 0, 0, 0, 0},
    };
    for (const Edge& c : cases) {
        CInstance* f = MakeFighter(c.x, c.y);
        Set(f, var::mask_index, spr::sDrassel_Mask_);
        Set(f, var::vx, c.vx);
        Within(f, [] { players::StateMachinePrepare(); });
        EXPECT_EQ(Num(f, var::onEdgeL), c.left) << c.what;
        EXPECT_EQ(Num(f, var::onEdgeR), c.right) << c.what;
        EXPECT_EQ(Num(f, var::onEdge), c.edge) << c.what;
        // Removed after its case, so that the next fighter stands on the block alone.
        Within(Runner(), [&] { bi::instance_destroy(Get(f, var::id)); });
    }

    CInstance* f = MakeFighter(3000, 3000);
    GiveBoxes(f);
    CInstance* hurt = ById(Get(f, var::hurtBox));
    CInstance* shield = ById(Get(f, var::shieldBox));
    CInstance* hit = ById(Get(f, var::hitBox));
    // Flags the state scripts set are cleared.
    for (kit::OwnVar v : {var::attacking, var::defending, var::ledgegrabbed, var::running, var::jumping, var::altLand,
                          var::noDI, var::vxStop, var::stopMovement, var::stopMovementX, var::stopMovementY,
                          var::canJumpCancel, var::canLedgeGrab, var::trail})
        Set(f, v, 1);
    // These two go the other way: they start at 0 and must come out as 1, so the clean slate is
    // not simply zero for every flag.
    Set(f, var::cancel, 0);
    Set(f, var::ignoreLedges, 0);
    Set(f, var::trailType, "vapor");
    Set(f, var::image_speed, 0);
    Set(shield, var::active, 1);
    Set(hurt, var::active, 1);
    Set(hurt, var::xpos, 5);
    Set(hurt, var::ypos, 9);
    Set(hurt, var::image_xscale, 2);
    Within(f, [] { players::StateMachinePrepare(); });
    for (kit::OwnVar v : {var::attacking, var::defending, var::ledgegrabbed, var::running, var::jumping, var::altLand,
                          var::noDI, var::vxStop, var::stopMovement, var::stopMovementX, var::stopMovementY,
                          var::canJumpCancel, var::canLedgeGrab, var::trail})
        EXPECT_EQ(Num(f, v), 0);
    EXPECT_EQ(Num(f, var::cancel), 1);
    EXPECT_EQ(Num(f, var::ignoreLedges), 1);
    EXPECT_EQ(Get(f, var::trailType).text(), "default");
    EXPECT_EQ(Num(f, var::image_speed), 1);
    // The shield is switched off on each pass, so a state that wants it has to switch it on again.
    EXPECT_EQ(Num(shield, var::active), 0);
    // An active hurt box keeps its xpos; an inactive one loses it.
    EXPECT_EQ(Num(hurt, var::xpos), 5);
    EXPECT_EQ(Num(hurt, var::ypos), 0);
    EXPECT_EQ(Num(hurt, var::image_xscale), 1);
    // The part word goes back to the idle shape, this time with its closing underscore, so a
    // crouching or other shape lasts only while a state keeps asking for it.
    EXPECT_EQ(Get(hurt, var::sprite).text(), "_HurtboxIdle_");
    Set(hurt, var::active, 0);
    Within(f, [] { players::StateMachinePrepare(); });
    EXPECT_EQ(Num(hurt, var::xpos), 0);

    // Thrower and daze.
    struct Daze {
        double state, defending, dazed, timerAfter;
    };
    // The timer survives if any one of four things holds: state Dazed, state Floored, defending or
    // dazed. It is kept at 9 and not counted down here; with none of them it is cleared.
    for (const Daze& c : {Daze{kIdle, 0, 0, 0}, Daze{kDazed, 0, 0, 9}, Daze{kFloored, 0, 0, 9},
                          Daze{kIdle, 1, 0, 9}, Daze{kIdle, 0, 1, 9}}) {
        Set(f, var::state, c.state);
        Set(f, var::defending, c.defending);
        Set(f, var::dazed, c.dazed);
        Set(f, var::dazeTimer, 9);
        // The test order matters little, but the flags do: StateMachinePrepare clears defending
        // itself, so whether to keep the timer has to be judged from its value on entry.
        Within(f, [] { players::StateMachinePrepare(); });
        EXPECT_EQ(Num(f, var::dazeTimer), c.timerAfter) << c.state << c.defending << c.dazed;
    }
    // The same rule as in the end step, seen here for one state that keeps the mark and one that
    // gives it back to the fighter.
    for (double s : {kIdle, kLaunch}) {
        Set(f, var::state, s);
        Set(f, var::thrower, 4242);
        Within(f, [] { players::StateMachinePrepare(); });
        EXPECT_EQ(Num(f, var::thrower), s == kLaunch ? 4242 : Num(f, var::id));
    }

    // After the state machine: the hit results cleared, the hit box off while frozen.
    struct Finish {
        double hitlag, activeAfter;
    };
    // A hitlag of 3 counts as frozen and switches the hit box off, while 0.5 does not count as
    // true and leaves it on. The hit results are cleared in both cases, after the state scripts
    // have had their chance to read them.
    for (const Finish& c : {Finish{3, 0}, Finish{0.5, 1}}) {
        Set(f, var::hitlag, c.hitlag);
        Set(f, var::hitConnected, 1);
        Set(f, var::outPrioritized, 1);
        Set(shield, var::hitReceived, 1);
        Set(hit, var::active, 1);
        Within(f, [] { players::StateMachineFinish(); });
        EXPECT_EQ(Num(hit, var::active), c.activeAfter) << c.hitlag;
        EXPECT_EQ(Num(f, var::hitConnected), 0);
        EXPECT_EQ(Num(f, var::outPrioritized), 0);
        EXPECT_EQ(Num(shield, var::hitReceived), 0);
    }
}

TEST(FighterObjHuman, TheStatusPanelsShareTheStripAndTheBarsFollowSlowly) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    struct Place {
        double fighters, player, guiX;
    };
    // With four fighters the panels are 154 apart, 24 to 178 to 332 to 486. With two they are 256
    // 2/3 apart and start further in, at 126 2/3. A player number equal to the count lands on 640,
    // the right end of the strip.
    const Place places[] = {
        {1, 0, 24}, {2, 0, 126.0 + 2.0 / 3}, {2, 1, 383.0 + 1.0 / 3}, {4, 0, 24}, {4, 1, 178}, {4, 2, 332},
        {4, 3, 486}, {2, 2, 640},
    };
    for (const Place& c : places) {
        Set(f, var::player, c.player);
        Within(f, [&] { players::GuiPlace(c.fighters, 640, 360); });
        EXPECT_NEAR(Num(f, var::guiX), c.guiX, 1e-9) << c.fighters << " fighters, player " << c.player;
        // The panels sit 40 above the bottom: 360 - 40 = 320, whatever the player.
        EXPECT_EQ(Num(f, var::guiY), 320);
    }
    Set(f, var::player, 0);
    Within(f, [] { players::GuiPlace(1, 640, 360); });
    // The positions are offsets from the panel's corner, here (24, 320): the health bar at +21 and
    // +9, the energy bar at +15 and +21, the text at +17 and +6.
    const std::vector<std::pair<kit::OwnVar, double>> at = {{var::hpX, 45}, {var::hpY, 329}, {var::ppX, 39},
                                                            {var::ppY, 341}, {var::txtX, 41}, {var::txtY, 326}};
    for (const auto& [v, n] : at) EXPECT_EQ(Num(f, v), n);

    struct Bars {
        double hp, hpBar, hpTimer, hpBarAfter;
    };
    // The bar moves at most 3 a frame, down or up: 80 to 77 and 84 to 87. It aims at the whole
    // part of hp, so 61 goes to 60 for an hp of 60.7 and does not overshoot to 58. While the
    // recharge timer runs, the bar stands still, which keeps the lost part in view.
    for (const Bars& c : {Bars{60, 80, 0, 77}, Bars{90, 84, 0, 87}, Bars{60.7, 61, 0, 60}, Bars{60, 80, 5, 80}}) {
        Set(f, var::hp, c.hp);
        Set(f, var::hpBar, c.hpBar);
        Set(f, var::hpRechargeTimer, c.hpTimer);
        Within(f, [] { players::GuiBars(); });
        EXPECT_EQ(Num(f, var::hpBar), c.hpBarAfter) << c.hp << " " << c.hpBar;
    }

    // Energy spent: the bar waits 30 frames, then drains 3 a frame.
    Set(f, var::pp, 50);
    Set(f, var::ppPrev, 80);
    Set(f, var::ppBar, 80);
    Set(f, var::ppBarTimer, 0);
    Within(f, [] { players::GuiBars(); });
    EXPECT_EQ(Num(f, var::ppBarTimer), 30);
    EXPECT_EQ(Num(f, var::ppBar), 80);
    // Brings ppPrev level with pp, as StepUpkeep does in the game. Left at 80, it would look like
    // fresh spending on each call and the 30 frame wait would not run out.
    Set(f, var::ppPrev, 50);
    std::vector<double> bars;
    // Frames 1 to 30 use up the wait, and the last two of the 32 show two drain steps, enough to
    // prove the rate.
    for (int i = 0; i < 32; ++i) {
        Within(f, [] { players::GuiBars(); });
        bars.push_back(Num(f, var::ppBar));
    }
    EXPECT_EQ(bars[29], 80);  // the 30th frame still waits
    EXPECT_EQ(bars[30], 77);  // drains from the 31st
    EXPECT_EQ(bars[31], 74);
}

TEST(FighterObjHuman, TheStatusPanelDrawsIntoASurfaceAndMovesItsBars) {
    Start();
    CInstance* f = MakeFighter(4000, 4000);
    Set(f, var::hp, 60);
    Set(f, var::hpBar, 80);
    Set(f, var::pp, 50);
    // Equal to pp, so no spending is seen and ppBar may drain straight away.
    Set(f, var::ppPrev, 50);
    Set(f, var::ppBar, 60);
    Within(Runner(), [] { kit::global[var::unlockSpecials] = 1; });
    Value surface, guiHeight;
    // The target is set in one scope and the event is called after that scope has closed. The
    // drawing target belongs to the game and not to the scope, so it is still in force for the
    // call.
    Within(Runner(), [&] {
        surface = bi::surface_create(640, 360);
        guiHeight = bi::display_get_gui_height();
        bi::surface_set_target(surface);
    });
    game::zdl_Object_obj_hmnPlayer_Draw_64(f, f);
    Within(Runner(), [&] {
        // The target is reset before the surface is freed, so that no drawing is left aimed at a
        // surface that is gone.
        bi::surface_reset_target();
        bi::surface_free(surface);
    });
    ASSERT_TRUE(drassel::Running()) << drassel::LastError();
    // One draw moves each bar by one step of 3, 80 to 77 and 60 to 57, so the event runs GuiBars
    // once.
    EXPECT_EQ(Num(f, var::hpBar), 77);
    EXPECT_EQ(Num(f, var::ppBar), 57);
    // The event takes the height from the game's own GUI layer and not from the 360 of this
    // surface, so the expected value is worked from the height read above.
    EXPECT_EQ(Num(f, var::guiY), guiHeight.real() - 40);
}

}  // namespace

}  // namespace test_fighter_obj
