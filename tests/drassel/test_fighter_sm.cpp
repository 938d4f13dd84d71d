// The fighter's set-up, stats, state machine, knock-out and spawn, state
// lookup and helpers, and the defence and normal attack selection, run on
// fighter instances in the booted game.
#include <cmath>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/fighter/fighter.h"
#include "runtime/instance/instance.h"

namespace test_fighter_sm {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;

// Runs game code from the test with the given instance as self.
struct InGame {
    // The context lasts as long as the InGame object: enter and frame are members, set up in
    // declaration order and taken down in reverse when the scope closes. Hence the named local g
    // in the tests, since an unnamed temporary would end with its own statement. Both arguments of
    // Enter are the same instance.
    explicit InGame(CInstance* self) : enter(self, self), frame("test_fighter_sm") {}
    kit::Enter enter;
    kit::Frame frame;
};

// Any instance of the running game, to create instances from.
CInstance* Host() {
    // The first lookup serves the usual case. If it finds nothing, the game is run for a bounded
    // number of frames until the object turns up. The lambda only reports presence, so the pointer
    // has to be fetched again after the wait.
    CInstance* host = drassel::FindInstance(obj::obj_setup);
    if (host == nullptr) {
        drassel::FramesUntil(30, [] { return drassel::FindInstance(obj::obj_setup) != nullptr; });
        host = drassel::FindInstance(obj::obj_setup);
    }
    return host;
}

// Creation needs an instance as self, so it runs as the host. instance_create gives back an
// instance value, which InstanceOf turns into the pointer the helpers take. The default place
// matters to the spawn test, whose expected 200, 96 is this place moved 4 pixels up.
CInstance* Create(int object, double x = 200, double y = 100) {
    InGame g(Host());
    return game::fighter::InstanceOf(bi::instance_create(x, y, object));
}

// Game variables such as hurtBox, holder or spawnerID refer to an instance by its id and not by
// pointer, so links between instances are written and compared through this value.
Value Id(CInstance* i) { return Inst(i)[var::id].get(); }
// The kit has separate handle types for an instance's own variables and for the built-in ones. The
// two overloads let a test read either kind with the same call.
double Num(CInstance* i, kit::OwnVar v) { return Inst(i)[v].get().real(); }
double Num(CInstance* i, kit::BuiltinVar v) { return Inst(i)[v].get().real(); }
// The braces are needed: a statement beginning Inst(i)[v] = would be read by C++ as the
// declaration of an array named i, not as an assignment into the instance.
void Set(CInstance* i, kit::OwnVar v, const Value& value) { Inst{i}[v] = value; }
void Set(CInstance* i, kit::BuiltinVar v, const Value& value) { Inst{i}[v] = value; }
std::string Text(CInstance* i, kit::OwnVar v) { return Inst(i)[v].get().text(); }

// A fighter of the object as its creation event sets it up, with a hurt box
// and a hit box of its own, standing on the ground in Idle.
struct Fighter {
    // Plain pointers into the running game. Nothing in the tests destroys these instances when a
    // Fighter goes out of scope, so they stay beside the fighters of later cases, and a test that
    // counts instances has to compare with a count taken beforehand.
    CInstance* self = nullptr;
    CInstance* hurt = nullptr;
    CInstance* hit = nullptr;
};
// The three instances are created first, because Create switches to the host as self. Then the
// set-up scripts run as the fighter, and the assignments after them put fixed test values over
// whatever the scripts left. A value moved above the scripts could be overwritten by them.
Fighter NewFighter(int object) {
    Fighter f;
    f.self = Create(object);
    f.hurt = Create(obj::obj_hurtBox);
    f.hit = Create(obj::obj_hitBox);
    InGame g(f.self);
    kit::self[var::character] = "Drassel";
    kit::self[var::characterPrev] = "Drassel";
    game::scr_player_initialize_stats_and_variables();
    game::scr_player_states();
    game::scr_player_initialize_input_buffers();
    // These links are how game code run as the fighter reaches the two boxes. Tests then read
    // active and invulnTimer from hurt and hit directly.
    kit::self[var::hurtBox] = Id(f.hurt);
    kit::self[var::hitBox] = Id(f.hit);
    kit::self[var::carrying] = game::fighter::kNoone;
    kit::self[var::team] = 1;
    kit::self[var::mh] = 13;
    kit::self[var::vx] = 0;
    kit::self[var::vy] = 0;
    kit::self[var::onGround] = 1;
    kit::self[var::sprite] = "_Idle_";
    kit::self[var::sprite_index] = spr::sDrassel_Idle_;
    // With the held and dash inputs at 0, a test has to write only the inputs its case is about.
    for (const kit::OwnVar v : {var::kUpHold, var::kDownHold, var::kLeftHold, var::kRightHold, var::kWalkHold,
                                var::kDefendHold, var::kAirDashLeft, var::kAirDashRight, var::kAirDashUp,
                                var::kAirDashDown, var::kRollL, var::kRollR, var::kAnalogLeftEdge})
        kit::self[v] = 0;
    // The hurt box starts switched off with no invulnerability running, so a run that switches it
    // on shows as a change from 0 to 1.
    Set(f.hurt, var::invulnTimer, 0);
    Set(f.hurt, var::active, 0);
    Set(f.hit, var::active, 0);
    return f;
}

// One run of the machine, not one step of the game: statePrev stays as the test left it, so a test
// that wants the next step has to write statePrev itself.
void Machine(CInstance* f) {
    InGame g(f);
    game::scr_player_state_machine();
}

// ASSERT_TRUE may stand only in a function that returns void, which is why this helper has no
// result. It comes before the first Create, which needs a running game to find its host.
void Boot() { ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure(); }

// The search goes on one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa". The log texts searched for here do not overlap themselves.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// ---- State numbers and start values ----

TEST(FighterSmSetUp, AFreshFighterHoldsItsStateNumbersAndStartValues) {
    Boot();
    const Fighter f = NewFighter(obj::obj_hmnPlayer);
    struct Row {
        kit::OwnVar v;
        double value;
    };
    // The specials share a whole number and differ in tenths: .0, .1 and .2 for begin, middle and
    // end on the ground, .3, .4 and .5 for the same in the air. The running special has just the
    // first three. The rows for state and statePrev must stay last, because they repeat Idle's 210
    // and the uniqueness loops below stop two rows short of the end to leave them out.
    const Row states[] = {
        {var::Spawn, 0},          {var::KO, 999},          {var::Dead, 9999},        {var::Idle, 210},
        {var::Crouch, 211},       {var::Walk, 212},        {var::Dash, 213},         {var::Run, 214},
        {var::Brake, 215},        {var::Pivot, 216},       {var::Jump0, 220},        {var::Jump1, 221},
        {var::Jump2, 222},        {var::Air, 223},         {var::Land, 224},         {var::Ledge, 225},
        {var::Climb, 226},        {var::Wall, 227},        {var::WallJump, 228},     {var::Teeter, 229},
        {var::Defend, 230},       {var::Roll, 231},        {var::Slide, 232},        {var::SpotDodge, 233},
        {var::Stun, 340},         {var::Launch, 341},      {var::Tumble, 342},       {var::Floored, 343},
        {var::Dazed, 344},        {var::Disabled, 345},    {var::Held, 346},         {var::Push, 350},
        {var::NeutralAttack, 101}, {var::UpAttack, 102},   {var::SideAttack, 103},   {var::DownAttack, 104},
        {var::UpAttackCrit, 105}, {var::SideAttackCrit, 106}, {var::DownAttackCrit, 107}, {var::RunAttack, 108},
        {var::NeutralAirAttack, 109}, {var::UpAirAttack, 110}, {var::FrontAirAttack, 111},
        {var::BackAirAttack, 112}, {var::DownAirAttack, 113}, {var::WallAttack, 114},
        {var::NeutralSpecialBegin, 121.0}, {var::NeutralSpecial, 121.1}, {var::NeutralSpecialEnd, 121.2},
        {var::NeutralAirSpecialBegin, 121.3}, {var::NeutralAirSpecial, 121.4}, {var::NeutralAirSpecialEnd, 121.5},
        {var::SideSpecialBegin, 122.0}, {var::SideSpecial, 122.1}, {var::SideSpecialEnd, 122.2},
        {var::SideAirSpecialBegin, 122.3}, {var::SideAirSpecial, 122.4}, {var::SideAirSpecialEnd, 122.5},
        {var::UpSpecialBegin, 124.0}, {var::UpSpecial, 124.1},   {var::UpSpecialEnd, 124.2},
        {var::UpAirSpecialBegin, 124.3}, {var::UpAirSpecial, 124.4}, {var::UpAirSpecialEnd, 124.5},
        {var::DownSpecialBegin, 126.0}, {var::DownSpecial, 126.1}, {var::DownSpecialEnd, 126.2},
        {var::DownAirSpecialBegin, 126.3}, {var::DownAirSpecial, 126.4}, {var::DownAirSpecialEnd, 126.5},
        {var::RunSpecialBegin, 128.0}, {var::RunSpecial, 128.1}, {var::RunSpecialEnd, 128.2},
        {var::Grab, 131},         {var::Hold, 132},        {var::UpThrow, 133},      {var::FrontThrow, 134},
        {var::BackThrow, 135},    {var::DownThrow, 136},   {var::NeutralRifle, 141}, {var::SideRifle, 142},
        {var::Shotgun, 143},      {var::UseItem, 151},     {var::ThrowItem, 152},
        {var::state, 210},        {var::statePrev, 210},
    };
    // Numbers such as 122.1 have no exact binary form, so the comparison allows a few units of
    // rounding. The slot in the message tells which variable failed, as the rows carry no name.
    for (const Row& r : states) EXPECT_DOUBLE_EQ(Num(f.self, r.v), r.value) << "slot " << r.v.slot;

    // Every state number is its own.
    for (size_t i = 0; i + 2 < std::size(states); ++i)
        for (size_t j = i + 1; j + 2 < std::size(states); ++j)
            EXPECT_NE(states[i].value, states[j].value) << "slots " << states[i].v.slot << ", " << states[j].v.slot;

    // None of these variables is written by NewFighter itself, so the table checks what the
    // creation event and the set-up scripts leave behind. The attacker value -4 is GameMaker's
    // noone.
    const Row starts[] = {
        {var::facing, 1},         {var::cancel, 1},          {var::canJumpCancel, 1},   {var::canDefendCancel, 0},
        {var::attacking, 0},      {var::jumpCount, 0},       {var::disableLedgeGrab, 0}, {var::hitlag, 0},
        {var::hpMax, 100},        {var::dmg, 0},             {var::hp, 100},            {var::ppMax, 100},
        {var::pp, 100},           {var::launchResist, 100},  {var::stunResist, 1},      {var::dmgMultiplier, 1},
        {var::upPP, 100},         {var::attacker, -4},       {var::canGetPowerups, 1},  {var::canGetItems, 1},
        {var::xscale, 1},         {var::yscale, 1},          {var::auraSize, 1},        {var::uAirDash, 1},
        {var::uWallJump, 1},      {var::uWallSlide, 1},      {var::uSpotDodge, 1},      {var::uShield, 1},
        {var::uAirDefend, 1},     {var::airDefendDisables, 0}, {var::uWaveDash, 1},     {var::uNeutralAttack, 1},
        {var::uUpAttack, 1},      {var::uSideAttack, 1},     {var::uDownAttack, 1},     {var::uNeutralAirAttack, 1},
        {var::uUpAirAttack, 1},   {var::uFrontAirAttack, 1}, {var::uBackAirAttack, 1},  {var::uDownAirAttack, 1},
        {var::uUpAttackCrit, 1},  {var::uSideAttackCrit, 1}, {var::uDownAttackCrit, 1}, {var::uRunAttack, 1},
        {var::uNeutralSpecial, 1}, {var::uUpSpecial, 1},     {var::uSideSpecial, 1},    {var::uDownSpecial, 1},
        {var::uGrab, 1},          {var::uAirGrab, 1},        {var::uDodge, 1},          {var::respawnTimer, 0},
        {var::buttonTimer, 180},  {var::hpRechargeSpeed, 0.01}, {var::hpRechargeWait, 120},
        {var::ppRechargeSpeed, 1}, {var::stock, 3},          {var::kJumpPressBuffer, 0}, {var::kDefendPressBuffer, 0},
        {var::kAnalogLeftDead, 0}, {var::kAnalogRightDead, 0},
    };
    for (const Row& r : starts) EXPECT_DOUBLE_EQ(Num(f.self, r.v), r.value) << "slot " << r.v.slot;
    EXPECT_EQ(Text(f.self, var::trailType), "default");
    // With no other instance involved, thrower, holder and spawnerID point at the fighter itself.
    // The spawn test relies on this: a fighter without a separate spawner appears at its own
    // place.
    EXPECT_EQ(Inst(f.self)[var::thrower].get().real(), Id(f.self).real());
    EXPECT_EQ(Inst(f.self)[var::holder].get().real(), Id(f.self).real());
    EXPECT_EQ(Inst(f.self)[var::spawnerID].get().real(), Id(f.self).real());
    InGame g(f.self);
    // The analog history: three zeros each.
    const Value history = Inst(f.self)[var::kAnalogRightVPrev].get();
    // A fatal check, since the length and element reads below make sense only on an array. Index 2
    // is the last of the three entries.
    ASSERT_TRUE(history.is_array());
    EXPECT_EQ(bi::array_length_1d(history).real(), 3);
    EXPECT_EQ(history[2].real(), 0);
    // A human fighter gets none of the computer fighter's values.
    EXPECT_TRUE(Inst(f.self)[var::combatRange].get().is_undefined());
    // Undefined is not the same as 0 here: the variable must never have been written, so the raw
    // value is tested instead of going through Num.
    EXPECT_TRUE(Inst(f.self)[var::aiState].get().is_undefined());
}

TEST(FighterSmSetUp, ComputerValuesAndTheGroundFlagAtCreation) {
    Boot();
    // The same set-up as for a human fighter, but on the computer player's object, which is what
    // brings in the values below. The target -4 is noone, so the fighter starts without an
    // opponent.
    const Fighter cpu = NewFighter(obj::obj_cpuPlayer);
    EXPECT_EQ(Num(cpu.self, var::combatRange), 120);
    EXPECT_EQ(Num(cpu.self, var::target), -4);
    EXPECT_EQ(Num(cpu.self, var::aiState), 0);
    EXPECT_EQ(Num(cpu.self, var::aiWarning), 0);

    // The ground memory starts from whatever onGround holds; a fighter that
    // nothing has put on the ground yet gets an onGround of 0 first.
    struct Case {
        // With written false, onGround is left untouched before the script runs, and the onGround
        // field then holds just the expected result, 0.
        bool written;
        double onGround;
    };
    // These fighters come from Create and not NewFighter, which would already have run the script
    // and written onGround. Writing 1 must give 1 in onGround, onGroundPrev and onGroundBuffer
    // alike; writing nothing must give 0 in the three.
    for (const Case c : {Case{false, 0}, Case{true, 1}, Case{true, 0}}) {
        CInstance* i = Create(obj::obj_parentPlayer);
        InGame g(i);
        if (c.written) kit::self[var::onGround] = c.onGround;
        game::scr_player_initialize_stats_and_variables();
        // Tested before the number is read, so that a variable nobody wrote is reported as such.
        EXPECT_FALSE(Inst(i)[var::onGround].get().is_undefined());
        EXPECT_EQ(Num(i, var::onGround), c.onGround);
        EXPECT_EQ(Num(i, var::onGroundPrev), c.onGround);
        EXPECT_EQ(Num(i, var::onGroundBuffer), c.onGround);
    }
}

// ---- Stats by type word ----

struct StatsRow {
    // The word is the one held in character. The numbers stand in the order of kStatVars.
    const char* type;
    double v[19];
};
// The position in this list is the column number in kStats and in the failure message: column 6 is
// vxMaxRun, 3.75 for Drassel and 4.25 for Switch. A new stat has to be added at the same position
// in each row, and the count of 19 raised here, in StatsRow and in the loop of ExpectStats.
const kit::OwnVar kStatVars[19] = {var::groundAccel, var::groundFric, var::airAccel, var::airFric, var::vxMax,
                                   var::vxMaxAir, var::vxMaxRun, var::vyMax, var::vyMaxWall, var::vyMaxFastFall,
                                   var::jumpMax, var::jumpHeight, var::gravNorm, var::gravWall, var::rollSpeed,
                                   var::slideSpeed, var::hpMax, var::launchResist, var::stunResist};
// The rows are whole and not differences from the first, so each can be checked alone. Some are
// close: SwitchTriggered differs from Switch just in columns 5 and 6, where vxMaxAir and vxMaxRun
// are both 6. The Drassel row has to stay first, as StatsOf returns it for a word without a row.
const StatsRow kStats[] = {
    {"Drassel", {1, 0.2, 0.4, 0.01, 1, 2, 3.75, 4, 2, 5, 2, 6, 0.3, 0.3, 10, 7, 100, 100, 1}},
    {"Boss", {1, 0.2, 0.4, 0.01, 1, 2, 6, 4, 2, 7, 2, 6, 0.15, 0.8, 10, 7, 100, 200, 1}},
    {"Zode", {1, 0.3, 0.2, 0.2, 3, 2.5, 5, 4, 2, 7, 2, 6, 0.3, 0.8, 10, 7, 100, 100, 1}},
    {"Sword", {1, 0.2, 0.4, 0.01, 1, 2, 3.75, 4, 1, 7, 2, 6, 0.3, 0.3, 10, 7, 100, 100, 1}},
    {"Shield", {1, 0.2, 0.4, 0.01, 1, 2, 3.5, 4, 2, 7, 2, 6, 0.4, 0.8, 10, 7, 100, 200, 2}},
    {"Switch", {1, 0.2, 0.4, 0.01, 1, 2, 4.25, 4, 2, 7, 2, 6, 0.3, 0.8, 10, 7, 100, 100, 1}},
    {"SwitchTriggered", {1, 0.2, 0.4, 0.01, 1, 6, 6, 4, 2, 7, 2, 6, 0.3, 0.8, 10, 7, 100, 100, 1}},
};
// Compares the text, not the pointers, because type is a std::string. A word that is not in the
// table gets the first row.
const StatsRow& StatsOf(const std::string& type) {
    for (const StatsRow& r : kStats)
        if (type == r.type) return r;
    return kStats[0];
}
// Non-fatal checks, so one call reports each column that is wrong and not just the first.
void ExpectStats(CInstance* f, const StatsRow& row, const std::string& why) {
    for (int c = 0; c < 19; ++c) EXPECT_DOUBLE_EQ(Num(f, kStatVars[c]), row.v[c]) << why << ", column " << c;
}

// Runs the stats script that the type word names through the by-name
// lookup, as a change of type word does.
void RunStatsOfType(CInstance* f, const char* type) {
    // The lookup builds the script's name from the word in character and the given state word, so
    // character has to be written before the call. Nothing else on the fighter is reset, and stats
    // from the previous word remain where the new script writes none.
    InGame g(f);
    kit::self[var::character] = type;
    game::scr_get_state("stats");
}

// One fighter goes through the words in turn, so each case starts from the stats of the one
// before. That is what makes a script that writes nothing visible.
TEST(FighterSmStats, EachTypeScriptWritesItsRowAndTheLookupFallsBack) {
    Boot();
    const Fighter f = NewFighter(obj::obj_hmnPlayer);
    // Type words with a stats script of their own get their row; the others
    // (Rifle, Throw, Shotgun) the basic type's; Pistol keeps what it had.
    struct Case {
        const char* type;
        const char* expected;
    };
    // The order is part of the test. Pistol is expected to show Shield's row because Shield ran
    // just before it. Rifle follows Sword, Throw follows Switch and Shotgun follows
    // SwitchTriggered, so the fallback has to change something: after Sword, vyMaxWall must go
    // from 1 back to 2 and vyMaxFastFall from 7 to 5.
    const Case cases[] = {{"Zode", "Zode"},         {"Sword", "Sword"},   {"Rifle", "Drassel"},
                          {"Shield", "Shield"},     {"Pistol", "Shield"}, {"Switch", "Switch"},
                          {"Throw", "Drassel"},     {"SwitchTriggered", "SwitchTriggered"},
                          {"Shotgun", "Drassel"},   {"Boss", "Boss"},     {"Drassel", "Drassel"}};
    for (const Case& c : cases) {
        RunStatsOfType(f.self, c.type);
        ExpectStats(f.self, StatsOf(c.expected), c.type);
    }
    // Falling back to the basic type's script is normal and must not be recorded as an error.
    EXPECT_EQ(drassel::LastError(), "");
}

// Runs the boss script directly, without the lookup by type word, once for each value of the
// unlock.
TEST(FighterSmStats, TheBossResetsItsStateAndTakesItsSpecialsFromTheUnlock) {
    Boot();
    for (const double unlock : {0.0, 1.0}) {
        const Fighter f = NewFighter(obj::obj_cpuPlayer);
        InGame g(f.self);
        kit::global[var::unlockSpecials] = unlock;
        // Each value differs from what is expected afterwards or from the normal start value. The
        // attack flag, jump count and damage must be overwritten, while stock 1 and uGrab 0 would
        // show a script that wrongly put back the usual 3 and 1.
        kit::self[var::attacking] = 1;
        kit::self[var::jumpCount] = 2;
        kit::self[var::dmg] = 40;
        kit::self[var::stock] = 1;
        kit::self[var::uGrab] = 0;
        kit::self[var::onGround] = 1;
        game::scr_Boss_stats();
        // The health exceeds the hpMax of 100 because of the negative damage: the numbers fit
        // hpMax minus dmg, 100 - (-100) = 200.
        EXPECT_EQ(Num(f.self, var::hp), 200);
        EXPECT_EQ(Num(f.self, var::dmg), -100);
        EXPECT_EQ(Num(f.self, var::pp), 0);
        EXPECT_EQ(Num(f.self, var::launchResist), 200);
        EXPECT_EQ(Num(f.self, var::uAirDash), 0);
        EXPECT_EQ(Num(f.self, var::attacking), 0);
        EXPECT_EQ(Num(f.self, var::jumpCount), 0);
        // onGroundPrev is taken from onGround, which was set to 1 before the call.
        EXPECT_EQ(Num(f.self, var::onGroundPrev), 1);
        EXPECT_EQ(Num(f.self, var::color), 0);
        for (const kit::OwnVar v : {var::uUpSpecial, var::uNeutralSpecial, var::uSideSpecial, var::uDownSpecial})
            EXPECT_EQ(Num(f.self, v), unlock) << "unlockSpecials " << unlock;
        // Left alone: lives, other move flags.
        EXPECT_EQ(Num(f.self, var::stock), 1);
        // The flag is 0 before the script and has to be 0 after it, in contrast to the four
        // special flags above, which follow the unlock.
        EXPECT_EQ(Num(f.self, var::uGrab), 0);
        // unlockSpecials belongs to the game and not to the fighter, so it would outlast this
        // fighter. It goes back to 0 for whatever runs next.
        kit::global[var::unlockSpecials] = 0;
    }
}

TEST(FighterSmLookup, AStateWithoutABasicScriptFailsLoudly) {
    // In a game of its own: the error ends that game.
    const int code = drassel::RunInChild([] {
        if (!drassel::Boot()) return drassel::child_exit::kBootFailed;
        const Fighter f = NewFighter(obj::obj_hmnPlayer);
        InGame g(f.self);
        // The type is Sword, yet the error must name scr_Drassel_NoSuchState. That shows the
        // lookup went on to the basic type before it gave up.
        kit::self[var::character] = "Sword";
        game::scr_get_state("NoSuchState");
        return drassel::LastError().find("scr_Drassel_NoSuchState") != std::string::npos ? 0 : 11;
    });
    EXPECT_EQ(code, 0);
}

// ---- State helpers ----

TEST(FighterSmHelpers, AnAnimationEndsOnItsLastFrameAndEnergyComesFromTheRightBudget) {
    Boot();
    const Fighter f = NewFighter(obj::obj_hmnPlayer);
    struct Case {
        int sprite;
        double imageIndex;
        bool ends;
    };
    // Frames count from 0 and the fraction is progress within a frame. The last frame of the
    // landing is 6, so 5.9 has not reached it while 6 and 6.7 have. A sprite with a single frame
    // does not end the state, neither at 0 nor at 0.9.
    const Case cases[] = {
        {spr::sDrassel_Land_, 5.9, false}, {spr::sDrassel_Land_, 6, true},   {spr::sDrassel_Land_, 6.7, true},
        {spr::sDrassel_KO_, 58.99, false}, {spr::sDrassel_KO_, 59.5, true},  {spr::sDrassel_AirIdle_, 0, false},
        {spr::sDrassel_AirIdle_, 0.9, false},
    };
    for (const Case& c : cases) {
        InGame g(f.self);
        kit::self[var::sprite_index] = c.sprite;
        kit::self[var::image_index] = c.imageIndex;
        // SideAttack, 103, stands for a state that should end. If the animation is over the state
        // becomes Idle, 210, with the animation back at 0; otherwise it stays 103.
        kit::self[var::state] = kit::self[var::SideAttack];
        game::scr_end_animation();
        EXPECT_EQ(Num(f.self, var::state), c.ends ? 210 : 103) << c.sprite << " at " << c.imageIndex;
        if (c.ends) { EXPECT_EQ(Num(f.self, var::image_index), 0); }
    }

    struct Energy {
        kit::OwnVar state;
        double pp, upPP;
    };
    // The up special draws on upPP and leaves pp alone; the other states tried here draw on pp.
    // With 10 used from 100, one budget reads 90 and the other stays at 100.
    for (const Energy e : {Energy{var::UpSpecial, 100, 90}, Energy{var::SideSpecial, 90, 100},
                           Energy{var::Idle, 90, 100}}) {
        InGame g(f.self);
        kit::self[var::pp] = 100;
        kit::self[var::upPP] = 100;
        kit::self[var::state] = kit::self[e.state];
        game::scr_use_energy(10);
        EXPECT_EQ(Num(f.self, var::pp), e.pp);
        EXPECT_EQ(Num(f.self, var::upPP), e.upPP);
    }
    // No floor: the energy may go below zero.
    InGame g(f.self);
    // The state is still Idle from the last case of the loop, so pp is the budget that pays: 5 -
    // 30 = -25.
    kit::self[var::pp] = 5;
    game::scr_use_energy(30);
    EXPECT_EQ(Num(f.self, var::pp), -25);
}

// ---- The state machine's chores ----

// Makes the knock-out case catch the given state, so that a run does its
// chores for that state and then waits in the death animation (hit points
// gone, animation at its start), which leaves motion and timers alone.
void ChoresOnlyIn(const Fighter& f, kit::OwnVar s) {
    // The state's own number is written into KO, so the comparison with KO matches while the
    // chores still see the state under test. The equal statePrev and koStarted at 1 keep the
    // knock-out's start from running. Hit points at 0 and the KO sprite at frame 0 hold the
    // fighter in the wait; any hit points left would end it and clear vx, which the drift cases
    // measure.
    InGame g(f.self);
    kit::self[var::KO] = kit::self[s];
    kit::self[var::state] = kit::self[s];
    kit::self[var::statePrev] = kit::self[s];
    kit::self[var::koStarted] = 1;
    kit::self[var::hp] = 0;
    kit::self[var::sprite_index] = spr::sDrassel_KO_;
    kit::self[var::image_index] = 0;
}

TEST(FighterSmMachine, EveryRunCountsTimersRearmsTheHurtBoxAndPicksAccelerationAndFriction) {
    Boot();
    // The state timer restarts only when the state differs from the last step's.
    {
        const Fighter f = NewFighter(obj::obj_parentPlayer);
        // The state is written anew in each pass, because a run turns RunSpecial into SideSpecial.
        // The 12 is a marker: a changed state must bring it to 0, an unchanged one must leave it
        // at 12, since the run itself adds nothing to it.
        for (const bool changed : {true, false}) {
            InGame g(f.self);
            kit::self[var::state] = kit::self[var::RunSpecial];
            kit::self[var::statePrev] = changed ? kit::self[var::Idle] : kit::self[var::RunSpecial];
            kit::self[var::stateTimer] = 12;
            game::scr_player_state_machine();
            EXPECT_EQ(Num(f.self, var::stateTimer), changed ? 0 : 12);
            EXPECT_EQ(Num(f.self, var::canDefendCancel), 0);
        }
    }
    // The ledge block counts down once per run, and stops at 0.
    {
        const Fighter f = NewFighter(obj::obj_parentPlayer);
        Set(f.self, var::disableLedgeGrab, 10);
        // Three runs in a row take 10 to 9, 8 and 7. RunSpecial has to be set again before each,
        // as the run before has left it.
        for (const double expected : {9.0, 8.0, 7.0}) {
            Set(f.self, var::state, Num(f.self, var::RunSpecial));
            Machine(f.self);
            EXPECT_EQ(Num(f.self, var::disableLedgeGrab), expected);
        }
        // GameMaker takes a number as true only above 0.5, so a rest of exactly 0.5 counts as no
        // block and is not counted down. The hurt box cases below have their border at the same
        // place.
        Set(f.self, var::disableLedgeGrab, 0.5);
        Set(f.self, var::state, Num(f.self, var::RunSpecial));
        Machine(f.self);
        EXPECT_EQ(Num(f.self, var::disableLedgeGrab), 0.5);
    }
    // The hurt box comes back unless its invulnerability runs.
    {
        struct Case {
            double invuln, activeBefore, activeAfter;
        };
        // An invulnerability of 0.5 counts as over and the box is switched on; 0.6 still runs and
        // it stays off. In the last case the box is active although 10 remain: the machine leaves
        // it on, so it holds back the rearming but does not switch the box off.
        for (const Case c : {Case{0, 0, 1}, Case{0.5, 0, 1}, Case{0.6, 0, 0}, Case{10, 1, 1}}) {
            const Fighter f = NewFighter(obj::obj_parentPlayer);
            Set(f.hurt, var::invulnTimer, c.invuln);
            Set(f.hurt, var::active, c.activeBefore);
            Set(f.self, var::state, Num(f.self, var::RunSpecial));
            Machine(f.self);
            EXPECT_EQ(Num(f.hurt, var::active), c.activeAfter) << "invulnTimer " << c.invuln;
        }
    }
    // Acceleration and friction of the run, and the drift in the air.
    struct Case {
        kit::OwnVar state;
        double onGround, hold;
        double accel, fric, vx;
    };
    // The expected numbers are Drassel's stats: 1 and 0.2 on the ground, 0.4 and 0.01 in the air.
    // The drift takes one airFric from vx in a run, 1.5 - 0.01 = 1.49. The last case has onGround
    // at 0.7, which equals neither 1 nor 0, so neither pair is chosen.
    const Case cases[] = {
        {var::Idle, 1, 0, 1, 0.2, 1.5},        // ground values, no drift
        {var::Air, 1, 0, 1, 0.2, 1.5},         // Air already on the ground: no drift
        {var::Air, 0, 0, 0.4, 0.01, 1.49},     // drifts toward 0 by airFric
        {var::Air, 0, 1, 0.4, 0.01, 1.5},      // a held direction stops the drift
        {var::Jump1, 0, 0, 0.4, 0.01, 1.5},    // air values, drift only in Air
        {var::Launch, 1, 0, 7, 8, 1.5},        // hurt states keep the last run's values
        {var::Stun, 0, 0, 7, 8, 1.5},
        {var::Tumble, 0, 0, 7, 8, 1.5},
        {var::Idle, 0.7, 0, 7, 8, 1.5},        // neither on nor off the ground
    };
    for (const Case& c : cases) {
        const Fighter f = NewFighter(obj::obj_parentPlayer);
        ChoresOnlyIn(f, c.state);
        Set(f.self, var::onGround, c.onGround);
        Set(f.self, var::kRightHold, c.hold);
        // 7 and 8 are markers which neither the ground nor the air pair contains. If they are
        // still there after the run, the machine has not picked values for that state.
        Set(f.self, var::tempAccel, 7);
        Set(f.self, var::tempFric, 8);
        Set(f.self, var::vx, 1.5);
        Machine(f.self);
        EXPECT_DOUBLE_EQ(Num(f.self, var::tempAccel), c.accel) << "state slot " << c.state.slot;
        EXPECT_DOUBLE_EQ(Num(f.self, var::tempFric), c.fric) << "state slot " << c.state.slot;
        // The drift is a floating point subtraction, hence a tolerance in place of an exact
        // comparison.
        EXPECT_NEAR(Num(f.self, var::vx), c.vx, 1e-9) << "state slot " << c.state.slot;
    }
    // The drift never passes 0.
    const Fighter f = NewFighter(obj::obj_parentPlayer);
    ChoresOnlyIn(f, var::Air);
    Set(f.self, var::onGround, 0);
    // Less than one friction step away from 0: adding 0.01 to -0.004 would overshoot to 0.006, so
    // the result has to be cut off at exactly 0.
    Set(f.self, var::vx, -0.004);
    Machine(f.self);
    EXPECT_EQ(Num(f.self, var::vx), 0);
}

TEST(FighterSmMachine, TheRunningSpecialTurnsIntoTheSideSpecialAndUnknownStatesIntoIdle) {
    Boot();
    const Fighter f = NewFighter(obj::obj_parentPlayer);
    Set(f.self, var::state, Num(f.self, var::RunSpecial));
    // A frame other than 0, so that the restart of the animation shows. The state goes from 128.1
    // to 122.1 within this one run.
    Set(f.self, var::image_index, 3);
    Machine(f.self);
    EXPECT_DOUBLE_EQ(Num(f.self, var::state), 122.1);
    EXPECT_EQ(Num(f.self, var::image_index), 0);

    // States with a number but no case go to Idle; the animation goes on.
    for (const kit::OwnVar s : {var::Dead, var::NeutralSpecialBegin, var::SideAirSpecialEnd, var::UpAirSpecial,
                                var::RunSpecialEnd}) {
        // Written anew for each state, as the previous run has left the fighter in Idle. The frame
        // of 2 must survive, which sets this fallback apart from a regular change of state, where
        // the animation restarts.
        Set(f.self, var::state, Num(f.self, s));
        Set(f.self, var::image_index, 2);
        Machine(f.self);
        EXPECT_EQ(Num(f.self, var::state), 210) << "slot " << s.slot;
        EXPECT_EQ(Num(f.self, var::image_index), 2) << "slot " << s.slot;
    }
}

// ---- Knock-out and spawn ----

// A human fighter knocked out in this step (KO now, Idle at the last step's end).
Fighter KnockedOut(double hp, double gameMode, double stock) {
    // The knock-out counts as new because state is KO while statePrev is Idle. A gameMode of 1 is
    // battle. onGroundPrev is 0, so the fighter is treated as airborne unless a test writes
    // another value. Tests that want a knock-out already under way set statePrev to KO afterwards.
    Fighter f = NewFighter(obj::obj_hmnPlayer);
    InGame g(f.self);
    kit::global[var::gameMode] = gameMode;
    kit::global[var::room_speed] = 60;
    kit::self[var::hp] = hp;
    kit::self[var::stock] = stock;
    kit::self[var::onGroundPrev] = 0;
    kit::self[var::state] = kit::self[var::KO];
    kit::self[var::statePrev] = kit::self[var::Idle];
    kit::self[var::image_index] = 0;
    return f;
}

TEST(FighterSmKnockOut, WithHitPointsLeftTheFighterExplodesInTheFirstRun) {
    Boot();
    struct Case {
        double gameMode, stock;
        double stockAfter, respawnTimer;
    };
    // Hit points are left, so the wait for the death animation is skipped and one run goes from
    // the start to the explosion. The start logs a respawnTimer of -1, and the end of the same run
    // replaces it: 180 if it is battle and lives remain, -2 if the fighter is out of play. The
    // life is taken off in both game modes.
    const Case cases[] = {
        {1, 3, 2, 180},  // battle, lives left: the countdown
        {1, 1, 0, -2},   // battle, last life: out of play
        {0, 3, 2, -2},   // not battle: out of play
    };
    for (const Case& c : cases) {
        const Fighter f = KnockedOut(25, c.gameMode, c.stock);
        Set(f.self, var::hitlag, 4);
        // Counted before the run, since explosions from earlier cases may still exist. The run has
        // to add exactly one.
        const int explosions = drassel::InstanceCount(obj::obj_explosionMed);
        // The log gathers text from earlier runs too, and the counts below are meant for this run
        // alone.
        drassel::ClearLog();
        Machine(f.self);
        EXPECT_EQ(Count(drassel::Log(), "start death animation"), 1);
        EXPECT_EQ(Count(drassel::Log(), "respawnTimer: -1"), 1) << drassel::Log();
        EXPECT_EQ(Num(f.self, var::stock), c.stockAfter);
        EXPECT_EQ(Num(f.self, var::respawnTimer), c.respawnTimer);
        EXPECT_EQ(drassel::InstanceCount(obj::obj_explosionMed), explosions + 1);
        EXPECT_EQ(Num(f.self, var::hitlag), 0);
        EXPECT_EQ(Num(f.self, var::noDI), 1);
        EXPECT_EQ(Num(f.self, var::cancel), 0);
        EXPECT_EQ(Num(f.hurt, var::active), 0);
        EXPECT_EQ(Num(f.hit, var::active), 0);
        EXPECT_EQ(Num(f.self, var::image_speed), 0);
        InGame g(f.self);
        EXPECT_EQ(kit::global[var::screenShake].get().real(), 10);
        EXPECT_EQ(kit::global[var::room_speed].get().real(), 60);
        // A fighter out of play is moved far away to the left; one that waits for its respawn is
        // not checked for this.
        if (c.respawnTimer == -2) { EXPECT_LT(Num(f.self, var::x), -1e12); }
    }
}

TEST(FighterSmKnockOut, TheStartRunsOncePerKnockOutEvenWhenTheMachineRunsAgainInTheStep) {
    Boot();
    const Fighter f = KnockedOut(0, 1, 3);
    // With no hit points and the KO sprite at frame 0, the runs after the first stay in the wait,
    // so nothing but a second start could change the lives or the sprite.
    Set(f.self, var::sprite_index, spr::sDrassel_KO_);
    drassel::ClearLog();
    Machine(f.self);
    // The start chooses the animation, so the name is kept to see that the later runs do not
    // choose again.
    const std::string sprite = Text(f.self, var::sprite);
    Machine(f.self);  // a second run in the same step (statePrev still Idle)
    Machine(f.self);
    EXPECT_EQ(Num(f.self, var::stock), 2);
    EXPECT_EQ(Count(drassel::Log(), "start death animation"), 1);
    EXPECT_EQ(Text(f.self, var::sprite), sprite);

    // The next steps: still no second start.
    Set(f.self, var::statePrev, Num(f.self, var::KO));
    Machine(f.self);
    EXPECT_EQ(Num(f.self, var::stock), 2);

    // Respawned and knocked out again: a new start.
    Set(f.self, var::state, Num(f.self, var::Spawn));
    Set(f.self, var::image_index, 5);
    Machine(f.self);
    Set(f.self, var::statePrev, Num(f.self, var::Spawn));
    Set(f.self, var::state, Num(f.self, var::KO));
    Set(f.self, var::image_index, 0);
    Set(f.self, var::hp, 0);
    Machine(f.self);
    EXPECT_EQ(Num(f.self, var::stock), 1);
    EXPECT_EQ(Count(drassel::Log(), "start death animation"), 2);
}

TEST(FighterSmKnockOut, TheDeathAnimationIsWaitedForButNeverPastItsLastFrame) {
    Boot();
    struct Case {
        int sprite;
        double imageIndex;
        double hp;
        bool done;
    };
    // The limits fit the number of frames less 2, but at least 5 and at most the last frame. Idle
    // has 6 frames: 6 - 2 = 4 is raised to 5. Crouch0 has 5: the 5 is cut to its last frame, 4.
    // The KO sprite, whose last frame is 59, ends the wait at 58. Hit points of 0.5 already skip
    // the wait, while -3 does not.
    const Case cases[] = {
        {spr::sDrassel_KO_, 57.99, 0, false},
        {spr::sDrassel_KO_, 58, 0, true},
        {spr::sDrassel_Death_Explode_Torso_, 30.5, 0, false},
        {spr::sDrassel_Death_Explode_Torso_, 31, 0, true},
        {spr::sDrassel_Idle_, 4.9, 0, false},    // 6 frames: at least frame 5
        {spr::sDrassel_Idle_, 5, 0, true},
        {spr::sDrassel_Crouch0_, 3.9, 0, false}, // 5 frames: its last frame ends it
        {spr::sDrassel_Crouch0_, 4, 0, true},
        {spr::sDrassel_Ledge_, 2, 0, true},      // 3 frames
        {spr::sDrassel_AirIdle_, 0, 0, true},    // 1 frame
        {spr::sDrassel_KO_, 0, 0.5, true},       // hit points left: no wait
        {spr::sDrassel_KO_, 0, -3, false},
    };
    for (const Case& c : cases) {
        const Fighter f = KnockedOut(c.hp, 1, 3);
        Set(f.self, var::statePrev, Num(f.self, var::KO));  // the start ran in an earlier step
        // The timer tells the two outcomes apart. While the animation is waited for, it stays at
        // 50 and vx keeps its 3. Once the wait is over, the same run counts the timer to 49 and
        // stops the fighter.
        Set(f.self, var::respawnTimer, 50);
        Set(f.self, var::sprite_index, c.sprite);
        Set(f.self, var::image_index, c.imageIndex);
        Set(f.self, var::vx, 3);
        Machine(f.self);
        EXPECT_EQ(Num(f.self, var::respawnTimer), c.done ? 49 : 50) << c.sprite << " at " << c.imageIndex;
        EXPECT_EQ(Num(f.self, var::vx), c.done ? 0 : 3) << c.sprite << " at " << c.imageIndex;
    }
}

TEST(FighterSmKnockOut, TheDeathAnimationFollowsTheMotionAndACarriedItemIsLetGo) {
    Boot();
    struct Case {
        double onGroundPrev, vx, vy;
        std::vector<std::string> sprites;
        double vxAfter, vyAfter;
    };
    // On the ground at a moderate speed several animations are possible, so the test accepts
    // whichever of the four was chosen.
    const std::vector<std::string> any = {"_KO_", "_Death_Explode_Torso_", "_Death_Explode_Head_",
                                          "_Death_Split_Head_"};
    // On the ground a sideways speed above 20 in either direction gives the torso explosion and
    // stops the fighter. Exactly 20 is not above it: vx is kept and just vy is cleared. In the air
    // the torso explosion is chosen at any of the speeds tried, slow or fast, and the motion goes
    // on unchanged.
    const Case cases[] = {
        {1, 21, -3, {"_Death_Explode_Torso_"}, 0, 0},
        {1, -20.5, 2, {"_Death_Explode_Torso_"}, 0, 0},
        {1, 20, -14.9, any, 20, 0},
        {1, -4, 3, any, -4, 0},
        {0, 30, -20, {"_Death_Explode_Torso_"}, 30, -20},
        {0, 1, 2, {"_Death_Explode_Torso_"}, 1, 2},
    };
    for (const Case& c : cases) {
        const Fighter f = KnockedOut(0, 1, 3);
        // The KO sprite at frame 0 with no hit points keeps the fighter in the wait. Past the wait
        // vx would be cleared, and the speeds left by the start could no longer be read.
        Set(f.self, var::sprite_index, spr::sDrassel_KO_);
        Set(f.self, var::onGroundPrev, c.onGroundPrev);
        Set(f.self, var::vx, c.vx);
        Set(f.self, var::vy, c.vy);
        Machine(f.self);
        const std::string sprite = Text(f.self, var::sprite);
        bool known = false;
        for (const std::string& s : c.sprites) known = known || s == sprite;
        EXPECT_TRUE(known) << sprite << " for vx " << c.vx << ", vy " << c.vy;
        EXPECT_EQ(Num(f.self, var::vx), c.vxAfter);
        EXPECT_EQ(Num(f.self, var::vy), c.vyAfter);
    }

    // Carrying an item: it is freed and the fighter is the basic type again.
    const Fighter f = KnockedOut(0, 1, 3);
    Set(f.self, var::sprite_index, spr::sDrassel_KO_);
    CInstance* item = Create(obj::obj_item);
    // The item and the fighter refer to each other: holder and thrower on the item, carrying on
    // the fighter. Letting go has to undo both sides. The item then points at itself, the same way
    // a fresh fighter does, and carrying goes back to noone, -4.
    Set(item, var::holder, Id(f.self));
    Set(item, var::thrower, Id(f.self));
    Set(f.self, var::carrying, Id(item));
    Set(f.self, var::character, "Sword");
    Machine(f.self);
    EXPECT_EQ(Num(item, var::holder), Id(item).real());
    EXPECT_EQ(Num(item, var::thrower), Id(item).real());
    EXPECT_EQ(Num(f.self, var::carrying), -4);
    EXPECT_EQ(Text(f.self, var::character), "Drassel");
}

TEST(FighterSmKnockOut, AnEnemyLosesNoLifeAndLeavesTheGameSpeedAlone) {
    Boot();
    // The enemy's attacker variable has to name a real fighter here, because the knock-out gives
    // something back to the one who caused it.
    const Fighter attacker = NewFighter(obj::obj_hmnPlayer);
    Set(attacker.self, var::hp, 100);  // at full health: nothing to heal
    const Fighter e = NewFighter(obj::obj_enePunch0);
    InGame g(e.self);
    kit::global[var::gameMode] = 0;
    kit::global[var::room_speed] = 60;
    // Globals keep what earlier knock-outs left, and an exploding human fighter sets screenShake
    // to 10. Starting from 0 makes it certain that a shake seen afterwards came from this run.
    kit::global[var::screenShake] = 0;
    kit::self[var::attacker] = Id(attacker.self);
    kit::self[var::hp] = 0;
    kit::self[var::sprite_index] = spr::sDrassel_KO_;
    kit::self[var::state] = kit::self[var::KO];
    kit::self[var::statePrev] = kit::self[var::Idle];
    game::scr_player_state_machine();
    // The stock is still the start value 3. The respawnTimer of -1 differs from its start value 0,
    // which shows that the knock-out did start and merely took no life.
    EXPECT_EQ(Num(e.self, var::stock), 3);
    EXPECT_EQ(Num(e.self, var::respawnTimer), -1);
    EXPECT_EQ(kit::global[var::room_speed].get().real(), 60);
    EXPECT_EQ(kit::global[var::screenShake].get().real(), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(FighterSmKnockOut, TheCountdownEndsInTheSpawn) {
    Boot();
    // The 10 hit points skip the wait for the animation, and statePrev set to KO skips the start,
    // which leaves the countdown as the thing tested. From 2 the first run goes to 1 and stays in
    // KO, 999; the second reaches the end and changes to Spawn, 0.
    const Fighter f = KnockedOut(10, 1, 2);
    Set(f.self, var::statePrev, Num(f.self, var::KO));
    Set(f.self, var::respawnTimer, 2);
    Machine(f.self);
    EXPECT_EQ(Num(f.self, var::respawnTimer), 1);
    EXPECT_EQ(Num(f.self, var::state), 999);
    // A frame other than 0, to see that the change to Spawn restarts the animation. The spawn
    // depends on it, since it places the fighter at frame 0.
    Set(f.self, var::image_index, 7);
    Machine(f.self);
    EXPECT_EQ(Num(f.self, var::state), 0);
    EXPECT_EQ(Num(f.self, var::image_index), 0);
    // Out of play (or never started): nothing more happens.
    for (const double t : {-2.0, 0.0}) {
        Set(f.self, var::state, Num(f.self, var::KO));
        Set(f.self, var::respawnTimer, t);
        Machine(f.self);
        EXPECT_EQ(Num(f.self, var::state), 999);
        EXPECT_EQ(Num(f.self, var::respawnTimer), t);
    }
}

TEST(FighterSmSpawn, TheFighterAppearsAtItsSpawnerWithFullHealth) {
    Boot();
    struct Case {
        bool spawner, destroyed;
        double imageIndex;
        double x, y;
    };
    // The 4 pixels apply whichever spawner is used: 160 gives 156, and the fighter's own 100 gives
    // 96. The last case has a valid spawner but is past frame 0, so the fighter is not moved and
    // keeps 200, 100.
    const Case cases[] = {
        {true, false, 0, 320, 156},   // at the spawner, 4 pixels up
        {false, false, 0, 200, 96},   // its own spawner
        {true, true, 0, 200, 96},     // a spawner gone: where the fighter is
        {true, false, 1.5, 200, 100}, // the animation has begun: stays put
    };
    for (const Case& c : cases) {
        const Fighter f = NewFighter(obj::obj_hmnPlayer);
        if (c.spawner) {
            // The spawner's kind does not matter to this test, only its position, so an item
            // serves. Its id is stored before it is destroyed, which leaves the fighter with the
            // id of an instance that is gone.
            CInstance* s = Create(obj::obj_item, 320, 160);
            Set(f.self, var::spawnerID, Id(s));
            if (c.destroyed) {
                // instance_destroy without arguments destroys self, so the spawner has to be self
                // at that moment and not the fighter.
                InGame g(s);
                bi::instance_destroy();
            }
        }
        Set(f.self, var::state, 0);
        Set(f.self, var::statePrev, 0);
        Set(f.self, var::image_index, c.imageIndex);
        // The values written from here on all differ from what the spawn should leave, so that an
        // assignment it left out would show.
        Set(f.self, var::respawnTimer, 5);
        Set(f.self, var::dmg, 30);
        Set(f.self, var::hp, 70);
        Set(f.self, var::pp, 40);
        Set(f.self, var::specialCharge, 3);
        Set(f.self, var::vx, 2);
        Set(f.hurt, var::active, 1);
        Set(f.hurt, var::invulnTimer, 0);
        Machine(f.self);
        EXPECT_EQ(Num(f.self, var::x), c.x);
        EXPECT_EQ(Num(f.self, var::y), c.y);
        EXPECT_EQ(Num(f.self, var::hp), 100);
        EXPECT_EQ(Num(f.self, var::dmg), 0);
        EXPECT_EQ(Num(f.self, var::pp), 0);
        EXPECT_EQ(Num(f.self, var::specialCharge), 0);
        EXPECT_EQ(Num(f.self, var::vx), 0);
        EXPECT_EQ(Text(f.self, var::sprite), "_Spawn_");
        EXPECT_EQ(Num(f.hurt, var::active), 0);
        // The invulnerability of 180, the respawnTimer of -1 and the placing belong to frame 0.
        // Health, damage, energy, charge and speed are reset at frame 1.5 as well, so they do not
        // depend on the animation having just begun.
        EXPECT_EQ(Num(f.hurt, var::invulnTimer), c.imageIndex == 0 ? 180 : 0);
        EXPECT_EQ(Num(f.self, var::respawnTimer), c.imageIndex == 0 ? -1 : 5);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// ---- Defence selection ----

struct Input {
    // One input of a test case: the variable to write and the value it gets, applied in list order
    // over the cleared inputs.
    kit::OwnVar v;
    double value;
};

TEST(FighterSmDefence, TheFirstDefenceThatAppliesIsChosen) {
    Boot();
    struct Case {
        const char* what;
        kit::OwnVar stateBefore;
        double onGround;
        std::vector<Input> inputs;
        kit::OwnVar stateAfter;
        bool bufferCleared;
    };
    // The cases fix an order of precedence. An air dodge, whose state is Slide, is tried in the
    // air and in the jump squat even though the squat has onGround at 1. On the ground a roll wins
    // over a held shield. In the air uAirDefend decides: 0 gives nothing, 1 the shield, 2 the spot
    // dodge; disableAirDefend blocks both the air dodge and the spot dodge. A held side stops the
    // shield in Idle but not in Walk.
    const Case cases[] = {
        {"air dodge in the air", var::Air, 0, {{var::kAirDashLeft, 1}, {var::kDefendPressBuffer, 3}}, var::Slide, true},
        {"air dodge from the jump squat", var::Jump0, 1, {{var::kAirDashUp, 1}, {var::kDefendPressBuffer, 3}},
         var::Slide, true},
        {"no second air dodge", var::Slide, 0, {{var::kAirDashDown, 1}}, var::Slide, false},
        {"no air dodge while attacking", var::Air, 0, {{var::kAirDashRight, 1}, {var::attacking, 1}}, var::Air, false},
        {"air dodge used up", var::Air, 0, {{var::kAirDashRight, 1}, {var::disableAirDefend, 1}}, var::Air, false},
        {"no air dodge on the ground", var::Idle, 1, {{var::kAirDashRight, 1}, {var::kDefendHold, 1}}, var::Defend,
         true},
        {"roll", var::Idle, 1, {{var::kRollL, 1}, {var::kDefendHold, 1}, {var::kDefendPressBuffer, 2}}, var::Roll,
         true},
        {"no roll without uDodge", var::Idle, 1, {{var::kRollR, 1}, {var::uDodge, 0}}, var::Idle, false},
        {"spot dodge", var::Idle, 1, {{var::kDefendPressBuffer, 1}, {var::kDownPressBuffer, 4}}, var::SpotDodge, true},
        {"no spot dodge or shield in the squat", var::Jump0, 1,
         {{var::kDefendPressBuffer, 1}, {var::kDownPressBuffer, 4}, {var::kDefendHold, 1}}, var::Jump0, false},
        {"air spot dodge", var::Air, 0, {{var::uAirDefend, 2}, {var::kDefendPressBuffer, 1}}, var::SpotDodge, true},
        {"air shield", var::Air, 0, {{var::uAirDefend, 1}, {var::kDefendHold, 1}}, var::Defend, true},
        {"no air defence", var::Air, 0, {{var::uAirDefend, 0}, {var::kDefendHold, 1}, {var::kDefendPressBuffer, 1}},
         var::Air, false},
        {"air defence used up", var::Air, 0,
         {{var::uAirDefend, 2}, {var::kDefendPressBuffer, 1}, {var::disableAirDefend, 1}}, var::Air, false},
        {"shield", var::Idle, 1, {{var::kDefendHold, 1}, {var::kDefendPressBuffer, 1}}, var::Defend, true},
        {"no shield while holding a side", var::Idle, 1, {{var::kDefendHold, 1}, {var::kLeftHold, 1}}, var::Idle,
         false},
        {"shield while walking", var::Walk, 1, {{var::kDefendHold, 1}, {var::kRightHold, 1}}, var::Defend, true},
        {"nothing without cancel", var::Idle, 1, {{var::cancel, 0}, {var::kDefendHold, 1}}, var::Idle, false},
        {"nothing on a ledge", var::Ledge, 0, {{var::kAirDashDown, 1}, {var::kDefendHold, 1}}, var::Ledge, false},
    };
    for (const Case& c : cases) {
        const Fighter f = NewFighter(obj::obj_hmnPlayer);
        InGame g(f.self);
        kit::self[var::state] = kit::self[c.stateBefore];
        kit::self[var::onGround] = c.onGround;
        for (const kit::OwnVar v : {var::kAirDashLeft, var::kAirDashRight, var::kAirDashUp, var::kAirDashDown,
                                    var::kRollL, var::kRollR, var::kDefendHold, var::kLeftHold, var::kRightHold})
            kit::self[v] = 0;
        // A waiting defend press for the cases that list none, so that clearing or keeping it can
        // be seen. It is written before the case's own inputs, which may replace the 7 with
        // another value.
        kit::self[var::kDefendPressBuffer] = 7;
        for (const Input& i : c.inputs) kit::self[i.v] = i.value;
        kit::self[var::image_index] = 4;
        // Read before the call, because a state that stays the same must not be expected to
        // restart its animation.
        const double stateBefore = Num(f.self, var::state);
        game::scr_Drassel_initiate_defense();
        EXPECT_EQ(Num(f.self, var::state), Num(f.self, c.stateAfter)) << c.what;
        if (Num(f.self, var::state) != stateBefore) { EXPECT_EQ(Num(f.self, var::image_index), 0) << c.what; }
        if (c.bufferCleared) {
            EXPECT_EQ(Num(f.self, var::kDefendPressBuffer), 0) << c.what;
        } else if (Num(f.self, var::state) == stateBefore) {
            EXPECT_NE(Num(f.self, var::kDefendPressBuffer), 0) << c.what;
        }
        // Entering the spot dodge in this call sets the hurt box's invulnerability to 10. The
        // roll, the air dodge and the shield leave it at 0 at this point. The box itself was
        // inactive from NewFighter on and must still be.
        const bool dodge = Num(f.self, var::state) == Num(f.self, var::SpotDodge) && stateBefore != Num(f.self, var::state);
        EXPECT_EQ(Num(f.hurt, var::active), 0) << c.what;
        EXPECT_EQ(Num(f.hurt, var::invulnTimer), dodge ? 10 : 0) << c.what;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(FighterSmDefence, AComputerFighterShieldsInItsOwnDefendState) {
    Boot();
    const Fighter cpu = NewFighter(obj::obj_cpuPlayer);
    // The number is replaced on the fighter itself, so the selection has to read Defend from the
    // instance. A fixed 230 in the code would pass for a human fighter and fail here.
    Set(cpu.self, var::Defend, 40);  // its creation event gives the AI's numbers
    Set(cpu.self, var::kDefendHold, 1);
    InGame g(cpu.self);
    game::scr_Drassel_initiate_defense();
    EXPECT_EQ(Num(cpu.self, var::state), 40);
}

// ---- Normal attack selection ----

TEST(FighterSmAttacks, TheAttackFollowsTheDirectionsTheAnalogControlAndTheMoveFlags) {
    Boot();
    struct Case {
        const char* what;
        kit::OwnVar stateBefore;
        double onGround, facing;
        std::vector<Input> inputs;
        kit::OwnVar stateAfter;
        double facingAfter;
    };
    // A normal press becomes the crit attack only if the direction was pressed lately, is still
    // held, walk is not held and the analog control is either at rest or at its rim. A charged
    // press needs none of this. A crit refused by its flag falls back to the plain attack, and if
    // that is refused too the state stays. With both sides held, right wins for the crit and left
    // for the plain attack. In the air the facing stays and decides between front and back.
    const Case cases[] = {
        {"running attack whatever is held", var::Run, 1, 1, {{var::kAttackPressBuffer, 1}, {var::kUpHold, 1}},
         var::RunAttack, 1},
        {"running attack refused", var::Run, 1, 1, {{var::kAttackPressBuffer, 1}, {var::uRunAttack, 0}}, var::Run, 1},
        {"smash up from the keyboard", var::Idle, 1, 1,
         {{var::kAttackPressBuffer, 1}, {var::kUpPressBuffer, 3}, {var::kUpHold, 1}, {var::kAnalogLeftDead, 1}},
         var::UpAttackCrit, 1},
        {"smash up at the rim", var::Idle, 1, 1,
         {{var::kAttackPressBuffer, 1}, {var::kUpPressBuffer, 3}, {var::kUpHold, 1}, {var::kAnalogLeftEdge, 1}},
         var::UpAttackCrit, 1},
        {"up held too long", var::Idle, 1, 1, {{var::kAttackPressBuffer, 1}, {var::kUpHold, 1}, {var::kAnalogLeftDead, 1}},
         var::UpAttack, 1},
        {"walk makes it the up attack", var::Idle, 1, 1,
         {{var::kAttackPressBuffer, 1}, {var::kUpPressBuffer, 1}, {var::kUpHold, 1}, {var::kWalkHold, 1},
          {var::kAnalogLeftDead, 1}},
         var::UpAttack, 1},
        {"partly tilted control", var::Idle, 1, 1,
         {{var::kAttackPressBuffer, 1}, {var::kDownPressBuffer, 1}, {var::kDownHold, 1}}, var::DownAttack, 1},
        {"charged up without the crit flag", var::Idle, 1, 1, {{var::kCritUpPressBuffer, 1}, {var::uUpAttackCrit, 0}},
         var::UpAttack, 1},
        {"charged down", var::Idle, 1, 1, {{var::kCritPressBuffer, 1}, {var::kDownHold, 1}}, var::DownAttackCrit, 1},
        {"charged down refused twice", var::Idle, 1, 1,
         {{var::kCritDownPressBuffer, 1}, {var::uDownAttackCrit, 0}, {var::uDownAttack, 0}}, var::Idle, 1},
        {"charged press without direction", var::Idle, 1, -1, {{var::kCritPressBuffer, 1}}, var::SideAttackCrit, -1},
        {"charged side turns right", var::Idle, 1, -1, {{var::kCritRightPressBuffer, 1}}, var::SideAttackCrit, 1},
        {"charged side: right wins", var::Idle, 1, -1,
         {{var::kCritPressBuffer, 1}, {var::kLeftHold, 1}, {var::kRightHold, 1}}, var::SideAttackCrit, 1},
        {"side without crit: left wins", var::Idle, 1, 1,
         {{var::kCritPressBuffer, 1}, {var::kLeftHold, 1}, {var::kRightHold, 1}, {var::uSideAttackCrit, 0}},
         var::SideAttack, -1},
        {"smash side", var::Idle, 1, 1,
         {{var::kAttackPressBuffer, 1}, {var::kLeftPressBuffer, 2}, {var::kLeftHold, 1}, {var::kAnalogLeftDead, 1}},
         var::SideAttackCrit, -1},
        {"side tilt", var::Idle, 1, 1, {{var::kAttackPressBuffer, 1}, {var::kLeftHold, 1}}, var::SideAttack, -1},
        {"side tilt: left wins", var::Idle, 1, 1,
         {{var::kAttackPressBuffer, 1}, {var::kLeftHold, 1}, {var::kRightHold, 1}}, var::SideAttack, -1},
        {"side refused", var::Idle, 1, 1, {{var::kAttackPressBuffer, 1}, {var::kRightHold, 1}, {var::uSideAttack, 0}},
         var::Idle, 1},
        {"neutral", var::Idle, 1, 1, {{var::kAttackPressBuffer, 1}}, var::NeutralAttack, 1},
        {"neutral refused", var::Crouch, 1, 1, {{var::kAttackPressBuffer, 1}, {var::uNeutralAttack, 0}}, var::Crouch, 1},
        {"up air", var::Air, 0, 1, {{var::kAttackPressBuffer, 1}, {var::kUpHold, 1}, {var::kLeftHold, 1}},
         var::UpAirAttack, 1},
        {"down air from the charged press", var::Air, 0, 1, {{var::kCritDownPressBuffer, 1}}, var::DownAirAttack, 1},
        {"back air keeps the facing", var::Air, 0, 1, {{var::kAttackPressBuffer, 1}, {var::kLeftHold, 1}},
         var::BackAirAttack, 1},
        {"front air facing left", var::Air, 0, -1, {{var::kAttackPressBuffer, 1}, {var::kLeftHold, 1}},
         var::FrontAirAttack, -1},
        {"back air facing left", var::Jump2, 0, -1, {{var::kCritRightPressBuffer, 1}}, var::BackAirAttack, -1},
        {"charged press without direction in the air", var::Air, 0, 1, {{var::kCritPressBuffer, 1}},
         var::NeutralAirAttack, 1},
        {"neutral air refused", var::Air, 0, 1, {{var::kAttackPressBuffer, 1}, {var::uNeutralAirAttack, 0}}, var::Air,
         1},
    };
    // The six attack presses. They are used up by the call whatever comes of it, also when the
    // attack was refused, so a refused press does not fire in a later step.
    const kit::OwnVar buffers[] = {var::kAttackPressBuffer,   var::kCritPressBuffer,     var::kCritUpPressBuffer,
                                   var::kCritDownPressBuffer, var::kCritLeftPressBuffer, var::kCritRightPressBuffer};
    for (const Case& c : cases) {
        const Fighter f = NewFighter(obj::obj_hmnPlayer);
        InGame g(f.self);
        kit::self[var::state] = kit::self[c.stateBefore];
        kit::self[var::onGround] = c.onGround;
        kit::self[var::facing] = c.facing;
        for (const kit::OwnVar v : {var::kUpHold, var::kDownHold, var::kLeftHold, var::kRightHold, var::kWalkHold,
                                    var::kAnalogLeftEdge})
            kit::self[v] = 0;
        // Applied after the holds are cleared, so the inputs of the case win. Inputs it does not
        // list keep what NewFighter left, such as a kAnalogLeftDead of 0, which means a control
        // that is not at rest.
        for (const Input& i : c.inputs) kit::self[i.v] = i.value;
        kit::self[var::image_index] = 5;
        game::initiate_normal_attacks();
        EXPECT_EQ(Num(f.self, var::state), Num(f.self, c.stateAfter)) << c.what;
        EXPECT_EQ(Num(f.self, var::facing), c.facingAfter) << c.what;
        // Handles are compared by slot to tell whether the case expects a change of state. A new
        // attack restarts the animation at 0; a refusal leaves the 5 as it was.
        EXPECT_EQ(Num(f.self, var::image_index), c.stateAfter.slot == c.stateBefore.slot ? 5 : 0) << c.what;
        for (const kit::OwnVar b : buffers) EXPECT_EQ(Num(f.self, b), 0) << c.what << ", slot " << b.slot;
        // The direction presses wait on.
        for (const Input& i : c.inputs)
            if (i.v.slot == var::kUpPressBuffer.slot || i.v.slot == var::kLeftPressBuffer.slot ||
                i.v.slot == var::kDownPressBuffer.slot) {
                // Unlike the attack presses, a direction press is read but not used up, so it
                // keeps the exact value the case gave it.
                EXPECT_EQ(Num(f.self, i.v), i.value) << c.what;
            }
    }
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_fighter_sm
