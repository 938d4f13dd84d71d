// The computer fighter: its creation and AI settings, its boxes and removal,
// the activity test near the view, the target search and sight, one step of
// the AI state machine, the attack styles, the computer move selection, the
// state-machine event, the knock-out rule and the overhead health bar.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "test_cpu_stage.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/input/input.h"

namespace cpu {
namespace test_cpu {
namespace {

// The instance id GameMaker uses for "noone". The target, carrying and box slots hold it while
// they refer to nothing, so the tests compare against it instead of checking for an unset slot.
constexpr double kNoone = -4;

// Fixture for tests that build their own opponents: a second computer fighter becomes one as soon
// as its team is changed.
class Cpu : public CpuStage {
protected:
    void SetUp() override { Start(); }
    // Reads a kind's default through the game's own lookup, so the palette checks follow the
    // defaults table and need no copied colours.
    double Default(int object, int property) {
        InGame g(anchor_);
        return game::default_stats(object, property).real();
    }
    // instance_number also counts instances of child objects but leaves out deactivated ones. The
    // sight tests rely on this: a fighter left deactivated by a search shows up as a lower count.
    int Count(int object) {
        InGame g(anchor_);
        return static_cast<int>(bi::instance_number(object).real());
    }
};

// Keeps the stage's second human fighter as the opponent.
class CpuVsHuman : public CpuStage {
protected:
    // With the human at x 250, Hunter(200) stands 50 px to its left and Hunter(300) 50 px to its
    // right; the tests' distances follow from this position.
    void SetUp() override {
        Start(true);
        ASSERT_NE(human_, nullptr);
        Place(human_, 250, 304);
        Set(Of(Get(human_, var::hurtBox)), var::active, 1);
    }
    // Writes the position straight into the slots; no step runs, so nothing moves the instance
    // before the test acts.
    static void Place(CInstance* i, double px, double py) {
        Set(i, var::x, px);
        Set(i, var::y, py);
    }
    // A computer fighter already holding the human as its target, standing
    // on the floor and facing right.
    CInstance* Hunter(double px) {
        // Setting the target and a full targetTimer of 300 by hand skips the first sighting, which
        // would put the fighter into Stun and set aiWarning to 30. Tests that use it start
        // directly with the AI's choice of action.
        CInstance* f = Make(obj::obj_cpuPlayer, px, 304);
        Set(f, var::facing, 1);
        Set(f, var::target, Get(human_, var::id));
        Set(f, var::targetTimer, 300);
        return f;
    }
};

// ---- Creation ----

TEST_F(Cpu, ANewFighterHasItsNumbersBoxesAndPaletteRows) {
    // The log is emptied first so that the "vx: 0" found below can come from this creation and not
    // from the stage's start.
    drassel::ClearLog();
    CInstance* f = Make(obj::obj_cpuPlayer, 320, 300);
    EXPECT_NE(drassel::Log().find("vx: 0"), std::string::npos);
    // The AI states and attack styles are numbers kept in the fighter's own slots, and later tests
    // read them by slot. Two pairs belong together: attackStyle 999 is asAll, and aiState 0 is
    // Seek.
    const std::pair<kit::OwnVar, double> numbers[] = {
        {var::player, 4},      {var::team, 9},        {var::hpMax, 25},     {var::launchResist, 25},
        {var::combatRange, 128}, {var::attackStyle, 999}, {var::Defend, 40}, {var::Seek, 0},
        {var::Chase, 10},      {var::Combat, 20},     {var::Attack, 30},    {var::Evade, 50},
        {var::asStrong, 10},   {var::asFast, 20},     {var::asMarksman, 30}, {var::asAll, 999},
        {var::aiState, 0},     {var::target, kNoone}, {var::aiWarning, 0},  {var::carrying, kNoone},
        {var::mw, 7},          {var::mh, 13},         {var::a, 0}};
    for (const auto& [v, n] : numbers) EXPECT_EQ(Num(f, v), n) << "slot " << v.slot;
    EXPECT_EQ(Text(f, var::character), "Drassel");
    EXPECT_EQ(Text(f, var::sprite), "sDrassel_Idle_");
    // Both speeds vary within a range one unit wide, upper end excluded, so the test checks bounds
    // instead of exact values.
    const double run = Num(f, var::vxMaxRun), walk = Num(f, var::vxMax);
    EXPECT_GE(run, 3.5);
    EXPECT_LT(run, 4.5);
    EXPECT_GE(walk, 0.5);
    EXPECT_LT(walk, 1.5);
    CInstance* g = Make(obj::obj_cpuPlayer, 360, 300);
    // A second fighter must get another run speed; equal values would mean the number is fixed or
    // shared rather than drawn for each fighter.
    EXPECT_NE(Num(g, var::vxMaxRun), run);

    CInstance* hurt = Of(Get(f, var::hurtBox));
    CInstance* shield = Of(Get(f, var::shieldBox));
    CInstance* hit = Of(Get(f, var::hitBox));
    // Stops here if a box is missing, since the checks below read through all three pointers.
    ASSERT_TRUE(hurt && shield && hit);
    for (CInstance* box : {hurt, shield, hit}) EXPECT_EQ(Num(box, var::holder), Id(f));
    EXPECT_EQ(Num(hurt, var::image_yscale), 1.75);
    EXPECT_EQ(Num(hurt, var::sprite_index), spr::spr_hurtBox);
    // The hurt box sits above the fighter by 13, the value of mh checked above: 300 - 13 = 287.
    EXPECT_EQ(Num(hurt, var::y), 300 - 13);
    EXPECT_EQ(Num(shield, var::hp), 25);
    EXPECT_EQ(Num(shield, var::hpMax), 25);
    EXPECT_EQ(Num(shield, var::active), 1);
    // The offset follows the facing, which this test does not set: facing right puts the hit box
    // at 328, facing left at 312.
    EXPECT_EQ(Num(hit, var::xpos), 8 * Num(f, var::facing));
    EXPECT_EQ(Num(hit, var::x), 320 + 8 * Num(f, var::facing));

    // Palette rows 0, 1, 3 and 4 from the kind's defaults, row 2 the parent's.
    CInstance* sword = Make(obj::obj_eneSword, 400, 300);
    for (CInstance* i : {f, sword}) {
        const int kind = static_cast<int>(Num(i, var::object_index));
        // Pairs of palette row and first property of its colour triple, at 28 + 3 * row: row 1
        // takes properties 31, 32 and 33. Row 2 is left out because it does not come from the
        // defaults; it is checked to be 255 in all three components.
        const int rows[][2] = {{0, 28}, {1, 31}, {3, 37}, {4, 40}};
        for (const auto& [r, p] : rows)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(Inst(i)[var::playerColors](r, c).get().real(), Default(kind, p + c)) << r << "," << c;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(Inst(i)[var::playerColors](2, c).get().real(), 255);
    }
    // One literal value, because the loop above compares two readings of the same defaults and
    // would still pass if both were wrong in the same way.
    EXPECT_EQ(Inst(sword)[var::playerColors](4, 0).get().real(), 225);

    // Removal takes its three boxes with it.
    const int boxes = Count(obj::obj_parentBox);
    {
        InGame in(anchor_);
        bi::instance_destroy(Get(f, var::id));
    }
    // Exactly three fewer: the boxes of the other two fighters must survive the removal.
    EXPECT_EQ(Count(obj::obj_parentBox), boxes - 3);
}

TEST_F(Cpu, AFighterMadeInTheEditorHasNoBoxesAndIsDrawnAsAPicture) {
    // Taken before the fighter exists, so the same number serves twice: creation must add no box,
    // and removal must take none away.
    const int boxes = Count(obj::obj_parentBox);
    {
        InGame g(anchor_);
        // Has to be set before the fighter is made, because creation is where the boxes are made
        // or left out.
        kit::global[var::inEditor] = 1;
    }
    CInstance* f = Make(obj::obj_cpuPlayer, 320, 200);
    EXPECT_EQ(Count(obj::obj_parentBox), boxes);
    for (kit::OwnVar v : {var::hurtBox, var::hitBox, var::shieldBox}) EXPECT_EQ(Num(f, v), kNoone);
    // In the editor it neither thinks nor moves.
    Set(f, var::aiTimer, 777);
    // 777 is a marker a running AI would change, and y 200 is well above the floor at 304, so a
    // fighter that moved would be seen to fall.
    drassel::Frames(3);
    EXPECT_EQ(Num(f, var::aiTimer), 777);
    EXPECT_EQ(Num(f, var::y), 200);
    {
        InGame g(anchor_);
        // Removal must cope with box slots that hold no instance; the frame run afterwards lets an
        // error show up in LastError.
        bi::instance_destroy(Get(f, var::id));
    }
    EXPECT_EQ(Count(obj::obj_parentBox), boxes);
    drassel::Frames(1);
    EXPECT_EQ(drassel::LastError(), "");
}

// ---- Activity near the view ----

TEST_F(Cpu, OnlyFightersWithinFourHundredPixelsOfTheViewCentreAct) {
    Make(obj::obj_camera, 0, 0);
    {
        InGame g(anchor_);
        kit::global[var::view_xview][0] = 300;
        kit::global[var::view_yview][0] = 0;
        kit::global[var::view_wview][0] = 640;
        kit::global[var::view_hview][0] = 360;
    }
    // The view's centre is (620, 180): one fighter exactly 400 left of it,
    // one half a pixel farther, both in the air.
    CInstance* near = Make(obj::obj_cpuPlayer, 220, 180);
    CInstance* far = Make(obj::obj_cpuPlayer, 219.5, 180);
    for (CInstance* f : {near, far}) {
        // Marker values, each in a slot that a different part of the fighter's frame writes. hp 99
        // is above the maximum of 25, so it cannot be mistaken for a derived value.
        Set(f, var::aiTimer, 777);
        Set(f, var::dmg, 5);
        Set(f, var::hp, 99);
        Set(f, var::dmgBar, 0);
        Set(f, var::statePrev, 12345);
    }
    drassel::Frames(1);
    EXPECT_EQ(Num(near, var::a), 0);
    EXPECT_EQ(Num(far, var::a), 1);
    // Near: the AI drew a new timer (no target), the step derived the hit
    // points and moved it, the end step kept the state, the drawing moved the
    // damage bar.
    EXPECT_LT(Num(near, var::aiTimer), 60);
    // Hit points are derived from the damage: hpMax 25 less dmg 5 gives 20, replacing the 99
    // written above.
    EXPECT_EQ(Num(near, var::hp), 20);
    EXPECT_NE(Num(near, var::statePrev), 12345);
    EXPECT_EQ(Num(near, var::dmgBar), 1);
    // More frames give the fall time to show: after six in all the near fighter must be lower,
    // while the far one must still be exactly at 180.
    drassel::Frames(5);
    EXPECT_GT(Num(near, var::y), 180);
    EXPECT_EQ(Num(far, var::y), 180);
    // Far: nothing of it ran.
    EXPECT_EQ(Num(far, var::aiTimer), 777);
    EXPECT_EQ(Num(far, var::hp), 99);
    EXPECT_EQ(Num(far, var::y), 180);
    EXPECT_EQ(Num(far, var::statePrev), 12345);
    EXPECT_EQ(Num(far, var::dmgBar), 0);
}

// ---- Target search and sight ----

TEST_F(Cpu, ItSeesTheNearestOpponentInFrontWithinRangeAndClearLine) {
    // dx is the opponent's offset from the searching fighter, and facing is the searcher's own
    // direction.
    struct Case {
        const char* what;
        double dx;
        double facing;
        bool wall;
        bool seen;
    };
    // The range includes its end: 256 px is seen, 256.5 is not. An opponent behind is ignored at
    // 100 px but noticed at 4 px, where the two overlap.
    const Case cases[] = {
        {"256 in front", 256, 1, false, true},
        {"256.5 in front", 256.5, 1, false, false},
        {"behind, not touching", 100, -1, false, false},
        {"behind, overlapping", 4, -1, false, true},
        {"a solid on the line", 100, 1, true, false},
    };
    for (const Case& c : cases) {
        CInstance* me = Make(obj::obj_cpuPlayer, 200, 304);
        CInstance* foe = Make(obj::obj_cpuPlayer, 200 + c.dx, 304);
        // New computer fighters all start in team 9, so without this the second one would be a
        // team-mate and never a target.
        Set(foe, var::team, 1);
        Set(me, var::facing, c.facing);
        CInstance* wall = nullptr;
        if (c.wall) {
            // The wall covers x 240 to 248 and y 250 to 300. It stands between the fighters at 200
            // and 300 and ends 4 px above their y of 304, so it can block only a sight line that
            // runs above their feet.
            wall = Make(obj::obj_block, 240, 250);
            Set(wall, var::image_xscale, 8);
            Set(wall, var::image_yscale, 50);
        }
        const int fighters = Count(obj::obj_parentPlayer);
        const int fx = Count(obj::obj_fxSprite);
        // Runs the AI event once by hand, without a frame. No step or drawing follows, so the
        // timers below are read exactly as the event left them.
        User(me, 1);
        EXPECT_EQ(Count(obj::obj_parentPlayer), fighters) << c.what << ": every fighter active again";
        if (c.seen) {
            EXPECT_EQ(Num(me, var::target), Id(foe)) << c.what;
            EXPECT_EQ(Num(me, var::aiWarning), 30) << c.what;
            EXPECT_EQ(Num(me, var::state), Num(me, var::Stun)) << c.what;
            EXPECT_EQ(Num(me, var::targetTimer), 300) << c.what;
            EXPECT_EQ(Num(me, var::stunTimer), 0) << c.what << ": Stun without its timer";
            EXPECT_EQ(Count(obj::obj_fxSprite), fx + 1) << c.what;
        } else {
            EXPECT_EQ(Num(me, var::target), kNoone) << c.what;
            EXPECT_EQ(Count(obj::obj_fxSprite), fx) << c.what;
            const double t = Num(me, var::aiTimer);
            // Without a target the fighter waits a drawn whole number of steps, 20 to 59, before
            // it acts again.
            EXPECT_TRUE(t >= 20 && t < 60 && t == std::floor(t)) << c.what << " " << t;
        }
        // Everything is removed after a case; a fighter or wall left behind could be seen, or
        // block the view, in the next one.
        InGame g(anchor_);
        for (CInstance* i : {me, foe, wall})
            if (i) bi::instance_destroy(Get(i, var::id));
    }
}

// The timer has to run down to 0 first, and the run that then finds it at 0 with the target still
// out of sight drops the target. A sighting sets it to 300, so 300 runs use it up and the next one
// lets go.
TEST_F(Cpu, ATargetOutOfSightIsDroppedOnTheThreeHundredAndFirstStep) {
    CInstance* me = Make(obj::obj_cpuPlayer, 200, 304);
    CInstance* foe = Make(obj::obj_cpuPlayer, 300, 304);
    CInstance* mate = Make(obj::obj_cpuPlayer, 250, 304);
    Set(foe, var::team, 1);
    Set(me, var::facing, 1);
    User(me, 1);
    ASSERT_EQ(Num(me, var::target), Id(foe));
    // A team-mate between them neither blocks the sight nor is targeted.
    EXPECT_EQ(Count(obj::obj_parentPlayer), 3);
    // 300 px is past the 256 px sight range, so from here on no run can renew the timer.
    Set(foe, var::x, 500);  // 300 away
    for (int step = 1; step <= 300; ++step) User(me, 1);
    EXPECT_EQ(Num(me, var::targetTimer), 0);
    EXPECT_EQ(Num(me, var::target), Id(foe));
    User(me, 1);
    EXPECT_EQ(Num(me, var::target), kNoone);

    // Seen again, then destroyed: dropped in the next run with no error.
    Set(foe, var::x, 300);
    // Back at 100 px the opponent is sighted afresh, which sets up the case of a target that
    // vanishes while it is held.
    User(me, 1);
    ASSERT_EQ(Num(me, var::target), Id(foe));
    {
        InGame g(anchor_);
        // The target slot still holds the id of an instance that no longer exists. The AI must
        // find that out before reading from it, and drops the target in one run instead of waiting
        // out the 300.
        bi::instance_destroy(Get(foe, var::id));
    }
    User(me, 1);
    EXPECT_EQ(Num(me, var::target), kNoone);
    EXPECT_EQ(drassel::LastError(), "");
    // Alone with a team-mate: both active after the run, no target.
    EXPECT_EQ(Count(obj::obj_parentPlayer), 2);
    (void)mate;
}

// ---- AI state machine ----

TEST_F(CpuVsHuman, OneStepGoesFromSeekToAttackAndTakesTheClaim) {
    // A new fighter starts in Seek. The single event below must pass through Chase and Combat to
    // Attack, because a state switch runs the state machine again within the same call.
    CInstance* f = Hunter(200);  // 50 to the left of the human
    drassel::ClearLog();
    User(f, 1);
    EXPECT_EQ(Num(f, var::aiState), Num(f, var::Attack));
    InGame g(anchor_);
    EXPECT_EQ(kit::global[var::enemyAttacking].get().real(), 1);
    const std::string& log = drassel::Log();
    const std::string line = "aiState switch Chase->Combat";
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos);
    // Searching on from just past the first match shows that the switch was logged once, so no
    // state was entered twice on the way.
    EXPECT_EQ(log.find(line, at + 1), std::string::npos);
    const double timer = Num(f, var::aiTimer);
    EXPECT_TRUE(timer >= 80 && timer <= 139) << timer;
    // The attack was pressed: the move selection chose it and telegraphed it.
    EXPECT_EQ(Num(f, var::kAttackPressBuffer), 1);
    // 6 is the warning given before an attack; a first sighting would have left 30, so this also
    // shows that the search was skipped.
    EXPECT_EQ(Num(f, var::aiWarning), 6);
    EXPECT_EQ(Num(f, var::statePrev), Num(f, var::state));
}

// The work is split in two: the AI event chooses Defend and holds the defend key, and the
// fighter's own defence script then turns that key into the state change.
TEST_F(CpuVsHuman, ATargetAttackingCloseByIsShieldedAgainstInStateForty) {
    CInstance* f = Hunter(200);
    Set(human_, var::state, 104);  // an attack state, 50 away
    Set(f, var::onGround, 1);
    Set(f, var::cancel, 1);
    Set(f, var::attacking, 0);
    User(f, 1);
    EXPECT_EQ(Num(f, var::aiState), Num(f, var::Defend));
    EXPECT_EQ(Num(f, var::kDefendHold), 1);
    {
        // The script works on the current instance, so it has to be entered as the fighter and not
        // as the stage's anchor.
        InGame g(f);
        game::scr_Drassel_initiate_defense();
    }
    // The AI's Defend number is the shielding state's number too.
    EXPECT_EQ(Num(f, var::state), 40);
}

// Each switch runs the state machine again, so two states that keep leading to each other would
// recurse until the engine stops the game. The AI's own limit has to end this first, with a log
// line and no error.
TEST_F(CpuVsHuman, SwitchesThatNeverSettleStopBeforeTheEngineLimit) {
    CInstance* f = Hunter(200);
    // Combat numbered like Chase: every Chase run switches to "Combat",
    // which is Chase again.
    Set(f, var::Combat, Num(f, var::Chase));
    // Starting in Chase skips the switch out of Seek, so every logged switch belongs to the loop
    // being counted.
    Set(f, var::aiState, Num(f, var::Chase));
    drassel::ClearLog();
    User(f, 1);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_TRUE(drassel::Running());
    const std::string& log = drassel::Log();
    EXPECT_NE(log.find("ai_state_machine: state switches stopped after 8 nested runs"), std::string::npos) << log;
    int switches = 0;
    for (size_t at = log.find("Chase->Combat"); at != std::string::npos; at = log.find("Chase->Combat", at + 1))
        ++switches;
    // The first run and the eight nested ones log one switch each: 1 + 8 = 9.
    EXPECT_EQ(switches, 9);
}

// The fighter stays at x 200 throughout, since no frame is run, so humanX alone sets the side and
// the distance: 150 is 50 px to the left, 300 is 100 px to the right.
TEST_F(CpuVsHuman, TheAttackStylesPressTheirInputs) {
    CInstance* f = Hunter(200);
    User(f, 1);  // first run settles the AI
    struct Case {
        const char* what;
        // The slot that holds the style's number, not the number itself; it is read from the
        // fighter when the case is set up.
        kit::OwnVar style;
        double humanX;
        double facing;
        std::vector<kit::OwnVar> pressed;
    };
    // The marksman turns before it shoots: facing away, it holds only the direction key, and it
    // presses the special once it faces the target. The style for all moves adds a direction key
    // at 100 px but not at 20 px.
    const Case cases[] = {
        {"strong, target left", var::asStrong, 150, 1, {var::kCritLeftPressBuffer}},
        {"strong, target right", var::asStrong, 250, 1, {var::kCritRightPressBuffer}},
        {"strong, level", var::asStrong, 200, 1, {}},
        {"fast, near", var::asFast, 210, 1, {var::kWalkHold, var::kAttackPressBuffer}},
        {"marksman, facing away", var::asMarksman, 150, 1, {var::kLeftHold}},
        {"marksman, facing left at a target right", var::asMarksman, 250, -1, {var::kRightHold}},
        {"marksman, facing it", var::asMarksman, 250, 1,
         {var::kSpecialPress, var::kSpecialPressBuffer, var::kSpecialHold}},
        {"all, target far right", var::asAll, 300, 1, {var::kAttackPressBuffer, var::kRightHold}},
        {"all, target near", var::asAll, 220, 1, {var::kAttackPressBuffer}},
    };
    // The whole set is checked in each case, so a key pressed by mistake fails the test just as a
    // missing one does.
    const kit::OwnVar inputs[] = {var::kWalkHold, var::kAttackPressBuffer, var::kCritLeftPressBuffer,
                                  var::kCritRightPressBuffer, var::kLeftHold, var::kRightHold, var::kUpHold,
                                  var::kDownHold, var::kSpecialPress, var::kSpecialPressBuffer, var::kSpecialHold};
    for (const Case& c : cases) {
        Set(human_, var::x, c.humanX);
        Set(f, var::facing, c.facing);
        Set(f, var::attackStyle, Num(f, c.style));
        InGame g(f);
        // Clears the keys first; otherwise those pressed in the previous case would still be set
        // and be counted for this one.
        game::cpu_get_keys();
        game::scr_ai_attack_machine();
        for (kit::OwnVar v : inputs) {
            // Slots are matched by their number, which identifies a variable whichever OwnVar
            // object names it.
            const bool want = std::any_of(c.pressed.begin(), c.pressed.end(),
                                          [&](kit::OwnVar p) { return p.slot == v.slot; });
            EXPECT_EQ(Num(f, v), want ? 1 : 0) << c.what << ": " << "slot " << v.slot;
        }
    }
    // A style that is none of the four writes nothing.
    Set(f, var::attackStyle, 5);
    InGame g(f);
    game::cpu_get_keys();
    game::scr_ai_attack_machine();
    for (kit::OwnVar v : inputs) EXPECT_EQ(Num(f, v), 0);
}

// ---- Computer move selection ----

TEST_F(Cpu, TheMoveSelectionFollowsItsRuleTables) {
    // One fighter serves all the cases, so the loop below writes each slot the rules read before
    // it asks for a move.
    CInstance* f = Make(obj::obj_cpuPlayer, 200, 304);
    struct Case {
        const char* what;
        kit::OwnVar from;
        bool ground;
        double facing;
        std::vector<kit::OwnVar> inputs;
        double pp;
        kit::OwnVar expected;  // the state chosen, or `from` for none
        double facingAfter;
        bool chosen;
    };
    using namespace var;
    // Run is written var::Run because googletest's Test class has a member of that name, which the
    // bare name would find first. The rows pin the energy limits (10 is enough for the neutral
    // special, 9 is not; 30 is too little for the up special, 50 is enough) and the turning: a
    // ground attack with left held turns the fighter, while an air attack keeps its facing and
    // becomes a front or back attack.
    const Case cases[] = {
        {"ground attack and up", Idle, true, 1, {kAttackPressBuffer, kUpHold}, 0, UpAttack, 1, true},
        {"ground attack, down and left", Idle, true, 1, {kAttackPressBuffer, kDownHold, kLeftHold}, 0, DownAttack,
         -1, true},
        {"ground, both side crits", Idle, true, 1, {kCritLeftPressBuffer, kCritRightPressBuffer}, 0,
         SideAttackCrit, -1, true},
        {"ground, in the jump squat", Jump0, true, 1, {kAttackPressBuffer}, 0, Jump0, 1, false},
        {"running, crit left", var::Run, true, 1, {kCritLeftPressBuffer}, 0, RunAttack, 1, true},
        {"air, attack with both sides", Air, false, 1, {kAttackPressBuffer, kLeftHold, kRightHold}, 0,
         BackAirAttack, 1, true},
        {"air, attack up and left, facing left", Air, false, -1, {kAttackPressBuffer, kUpHold, kLeftHold}, 0,
         FrontAirAttack, -1, true},
        {"air, crit right facing left", Air, false, -1, {kCritRightPressBuffer}, 0, BackAirAttack, -1, true},
        {"air, attack alone", Air, false, 1, {kAttackPressBuffer}, 0, NeutralAirAttack, 1, true},
        {"special held blocks the attack", Idle, true, 1, {kAttackPressBuffer, kSpecialHold}, 0, Idle, 1, false},
        {"neutral special with 10", Idle, true, 1, {kSpecialPressBuffer}, 10, NeutralSpecial, 1, true},
        {"neutral special with 9", Idle, true, 1, {kSpecialPressBuffer}, 9, Idle, 1, false},
        {"up special with 30", Idle, true, 1, {kSpecialPressBuffer, kUpHold}, 30, Idle, 1, false},
        {"up special with 50", Idle, true, 1, {kSpecialPressBuffer, kUpHold}, 50, UpSpecial, 1, true},
        {"running special", var::Run, true, 1, {kSpecialPressBuffer}, 50, RunSpecial, 1, true},
        {"running attack then side special", var::Run, true, 1, {kAttackPressBuffer, kSpecialPressBuffer, kLeftHold}, 50,
         SideSpecial, 1, true},
        {"walking side special", Walk, true, 1, {kSpecialPressBuffer, kLeftHold}, 60, SideSpecial, 1, true},
        {"down special", Idle, true, 1, {kSpecialPressBuffer, kDownHold}, 50, DownSpecial, 1, true},
    };
    // No energy: the specials are not tested, no sound. Holding a ledge:
    // nothing at all. Short of energy: refused with snd_wavy.
    {
        InGame g(f);
        // The specials are unlocked both globally and on the fighter, so that a refusal below can
        // come only from the energy or the ledge.
        kit::global[var::unlockSpecials] = 1;
        game::cpu_get_keys();
        for (kit::OwnVar u : {var::uNeutralSpecial, var::uUpSpecial, var::uSideSpecial, var::uDownSpecial})
            Set(f, u, 1);
        Set(f, var::state, Num(f, var::Idle));
        Set(f, var::cancel, 1);
        Set(f, var::attacking, 0);
        Set(f, var::kSpecialPressBuffer, 1);
        // A fraction below 1 counts as no energy at all: the special is not even tried, so no
        // refusal sound plays.
        Set(f, var::pp, 0.8);
        Set(f, var::ledgegrabbed, 0);
        EXPECT_FALSE(game::ai::SelectMove());
        EXPECT_FALSE(kit::truthy(bi::audio_is_playing(snd::snd_wavy)));
        Set(f, var::pp, 9);
        Set(f, var::ledgegrabbed, 1);
        EXPECT_FALSE(game::ai::SelectMove());
        EXPECT_FALSE(kit::truthy(bi::audio_is_playing(snd::snd_wavy)));
        // The audible refusal comes last on purpose: once the sound plays, the two checks above
        // that it is silent could no longer be made. With the ledge released, 9 energy is tried
        // against the needed 10 and refused.
        Set(f, var::ledgegrabbed, 0);
        EXPECT_FALSE(game::ai::SelectMove());
        EXPECT_TRUE(kit::truthy(bi::audio_is_playing(snd::snd_wavy)));
        EXPECT_EQ(Num(f, var::state), Num(f, var::Idle));
    }
    for (const Case& c : cases) {
        InGame g(f);
        game::cpu_get_keys();
        // Pressed after the keys were cleared, so the case's inputs are the only ones set.
        for (kit::OwnVar v : c.inputs) Set(f, v, 1);
        Set(f, var::state, Num(f, c.from));
        Set(f, var::statePrev, Num(f, c.from));
        Set(f, var::onGround, c.ground ? 1 : 0);
        Set(f, var::facing, c.facing);
        Set(f, var::pp, c.pp);
        Set(f, var::attacking, 0);
        Set(f, var::cancel, 1);
        Set(f, var::ledgegrabbed, 0);
        for (kit::OwnVar u : {uNeutralSpecial, uUpSpecial, uSideSpecial, uDownSpecial}) Set(f, u, 1);
        // A special chosen in an earlier case may have left these set, which would block the same
        // special in a later one.
        Set(f, var::disableUpSpecial, 0);
        Set(f, var::disableSideSpecial, 0);
        const bool chosen = game::ai::SelectMove();
        EXPECT_EQ(chosen, c.chosen) << c.what;
        EXPECT_EQ(Num(f, var::state), Num(f, c.expected)) << c.what;
        EXPECT_EQ(Num(f, var::facing), c.facingAfter) << c.what;
        EXPECT_EQ(Num(f, var::pp), c.pp) << c.what << ": the selection spends nothing";
    }

}

// ---- State-machine event ----

TEST_F(CpuVsHuman, TheStateMachineEventResetsBoxesAndFacesItsTarget) {
    // The fighter stands at 300 with its target at 250 and is set to face right, away from it, so
    // the event has to turn it.
    CInstance* f = Hunter(300);  // right of the human
    Set(f, var::onGround, 1);
    Set(f, var::state, Num(f, var::Idle));
    Set(f, var::aiTimer, 0);
    Set(f, var::facing, 1);
    CInstance* hurt = Of(Get(f, var::hurtBox));
    // The box height and the active shield box are set wrong on purpose; otherwise the reset
    // values checked below could simply be those left from creation.
    Set(hurt, var::image_yscale, 1);
    Set(Of(Get(f, var::shieldBox)), var::active, 1);
    User(f, 0);
    EXPECT_EQ(Num(f, var::facing), -1);
    EXPECT_EQ(Num(hurt, var::image_yscale), 1.75);
    EXPECT_EQ(Num(hurt, var::ypos), -13);
    EXPECT_EQ(Num(Of(Get(f, var::shieldBox)), var::active), 0);
    EXPECT_EQ(Num(f, var::onEdge), 0);

    // Walking away from its target: turned toward it, the walk runs
    // backwards at half the speed.
    Set(f, var::state, Num(f, var::Walk));
    Set(f, var::onGround, 1);
    Set(f, var::kWalkHold, 1);
    Set(f, var::kRightHold, 1);
    Set(f, var::aiTimer, 0);
    Set(f, var::vx, 2);
    User(f, 0);
    ASSERT_EQ(Num(f, var::state), Num(f, var::Walk));
    EXPECT_GT(Num(f, var::vx), 0);
    EXPECT_EQ(Num(f, var::facing), -1);
    // A negative speed plays the walk in reverse: at vx 2 it would be -1. vx is read back from the
    // slot because the event may have changed it.
    EXPECT_NEAR(Num(f, var::image_speed), -0.5 * Num(f, var::vx), 1e-6);  // kept as a float

    // A target destroyed earlier in the step counts as none.
    Set(f, var::state, Num(f, var::Idle));
    Set(f, var::aiTimer, 0);
    Set(f, var::facing, 1);
    {
        InGame g(anchor_);
        // Leaves the target slot holding a dead id, as when another instance destroys the human
        // earlier in the same step.
        bi::instance_destroy(Get(human_, var::id));
    }
    User(f, 0);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_TRUE(drassel::Running());

    // No shield box: reported on every pass.
    {
        InGame g(anchor_);
        bi::instance_destroy(Get(f, var::shieldBox));
    }
    // Emptied after the boxes are gone, so the message must come from the next pass.
    drassel::ClearLog();
    User(f, 0);
    EXPECT_NE(drassel::Log().find("no shieldBox found"), std::string::npos);
}

// ---- Knock-out ----

TEST_F(Cpu, DamageUpToItsHitPointsKnocksItOutUnderTheFirstAndThirdDeathRules) {
    // The damage equals hpMax, 25, so the hit points come to exactly 0. That is a knock-out under
    // rules 0 and 2, while rule 1 lets the fighter go on.
    for (double rule : {0.0, 1.0, 2.0}) {
        CInstance* f = Make(obj::obj_cpuPlayer, 200, 304);
        {
            InGame g(anchor_);
            kit::global[var::deathMode] = rule;
        }
        Set(f, var::dmg, 25);
        drassel::Frames(1);
        if (rule == 1) {
            EXPECT_NE(Num(f, var::state), Num(f, var::KO));
        } else {
            EXPECT_EQ(Num(f, var::state), Num(f, var::KO)) << rule;
            EXPECT_EQ(Num(f, var::hp), 0);
        }
        InGame g(anchor_);
        bi::instance_destroy(Get(f, var::id));
    }
}

// ---- Drawing ----

TEST_F(Cpu, TheOverheadBarClimbsToItsHitPointsAndTheEnergyBarMovesOnlyWhenDrawn) {
    CInstance* f = Make(obj::obj_cpuPlayer, 320, 304);
    Set(f, var::pp, 50);
    Set(f, var::ppBar, 40);
    std::vector<double> bars;
    for (int frame = 0; frame < 10; ++frame) {
        drassel::Frames(1);
        bars.push_back(Num(f, var::hpBar));
    }
    // The bar gains 3 per drawn frame and is held at the hit points: after eight frames it is 24,
    // and the ninth stops at 25 instead of 27.
    const std::vector<double> expected = {3, 6, 9, 12, 15, 18, 21, 24, 25, 25};
    EXPECT_EQ(bars, expected);
    EXPECT_EQ(Num(f, var::guiX), 320 - 12);
    EXPECT_EQ(Num(f, var::guiY), 304 - 10 - 26);
    EXPECT_EQ(Num(f, var::ppBar), 50);
    // Far from the view it is neither drawn nor does its energy bar move.
    Make(obj::obj_camera, 0, 0);
    Set(f, var::x, 2000);
    // Put back to 40 while pp is still 50, so the bar would climb again if the drawing ran.
    Set(f, var::ppBar, 40);
    drassel::Frames(2);
    EXPECT_EQ(Num(f, var::ppBar), 40);
}

}  // namespace
}  // namespace test_cpu
}  // namespace cpu
