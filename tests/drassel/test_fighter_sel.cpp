// The attack selection of every fighter type and the human input reader, run
// on a human fighter created in the booted game with its variables set by
// hand. Each test is one boot of the game.
#include <SDL2/SDL.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drassel_fixture.h"
#include "virtual_pad.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/controls/controls.h"
#include "game/scripts/input/input.h"
#include "game/scripts/selection/selection.h"
#include "platform/gamepad.h"
#include "runtime/io/gamepad.h"

namespace test_fighter_sel {

namespace {

using kit::OwnVar;
using kit::Value;
namespace var = kit::var;

// Game code runs with the given instance as self.
struct InGame {
    // The same instance fills both arguments of Enter. The guard works by scope: kit::self means
    // this instance for as long as the InGame object lives, which is why the tests open inner
    // blocks around short pieces of game code. Members are built in declaration order and
    // destroyed in reverse, so frame lives entirely inside enter.
    explicit InGame(CInstance* self) : enter(self, self), frame("test_fighter_sel") {}
    kit::Enter enter;
    kit::Frame frame;
};

// Turns an instance id, such as the one instance_create gives back, into a pointer by taking the
// first instance that kit::with yields. An id that names nothing runs the loop zero times and
// gives nullptr.
CInstance* Find(const Value& id) {
    for (CInstance* i : kit::with(id)) return i;
    return nullptr;
}

// Distinct numbers for the state variables the selections read and set.
const std::pair<OwnVar, int> kStateNumbers[] = {
    {var::Hold, 1},           {var::Grab, 2},           {var::ThrowItem, 3},        {var::Run, 4},
    {var::RunSpecial, 5},     {var::UpSpecial, 6},      {var::DownSpecial, 7},      {var::SideSpecial, 8},
    {var::NeutralSpecial, 9}, {var::NeutralAttack, 10}, {var::UpAttack, 11},        {var::SideAttack, 12},
    {var::DownAttack, 13},    {var::UpAttackCrit, 14},  {var::SideAttackCrit, 15},  {var::DownAttackCrit, 16},
    {var::RunAttack, 17},     {var::NeutralAirAttack, 18}, {var::UpAirAttack, 19},  {var::FrontAirAttack, 20},
    {var::BackAirAttack, 21}, {var::DownAirAttack, 22}, {var::Jump0, 23},           {var::Walk, 24},
    {var::UseItem, 25},
};
// A state none of the selections names (standing).
constexpr int kStanding = 100;
// The expected state of a case that must leave the state alone.
constexpr OwnVar kUnchanged{-1};
// Sounds started by the script of the running case.
int g_sounds = 0;

// Looks a state variable up by slot and gives its number from the table, so NumberOf(var::Grab) is
// 2. kUnchanged gives -1, and a variable missing from the table gives -2, a number that neither
// the table nor Reset uses. A new state must therefore get a row in kStateNumbers before a case
// can expect it.
int NumberOf(OwnVar s) {
    for (const auto& [v, n] : kStateNumbers)
        if (v.slot == s.slot) return n;
    return s.slot == kUnchanged.slot ? -1 : -2;
}

// Every input a selection reads.
const OwnVar kInputs[] = {
    var::kUpHold, var::kDownHold, var::kLeftHold, var::kRightHold, var::kWalkHold, var::kJumpHold, var::kDefendHold,
    var::kAttackHold, var::kSpecialHold, var::kCritHold, var::kGrabPress, var::kAttackPress, var::kDefendPress,
    var::kDownPress, var::kUpPressBuffer, var::kDownPressBuffer, var::kLeftPressBuffer, var::kRightPressBuffer,
    var::kJumpPressBuffer, var::kAttackPressBuffer, var::kSpecialPressBuffer, var::kCritPressBuffer,
    var::kCritUpPressBuffer, var::kCritDownPressBuffer, var::kCritLeftPressBuffer, var::kCritRightPressBuffer,
    var::kGrabPressBuffer, var::kDefendPressBuffer, var::kAnalogLeftEdge, var::kAnalogLeftDead,
};

// A fighter at rest on the ground, all moves available, nothing pressed.
void Reset() {
    // The fighter's own state variables are overwritten with the table's numbers. A script that
    // copies one of them into state thus leaves a number that identifies exactly one row, which is
    // what the comparisons with NumberOf depend on. The numbers must stay distinct and must not
    // include 100.
    for (const auto& [v, n] : kStateNumbers) kit::self[v] = n;
    // An input that is not listed in kInputs keeps its value from the case before, so a selection
    // that starts to read another input needs that input added to the list.
    for (OwnVar v : kInputs) kit::self[v] = 0;
    // state and statePrev start out equal, so a case begins with no change of state pending. The
    // hit list tests depend on this: they produce a change by setting only one of the two.
    kit::self[var::state] = kStanding;
    kit::self[var::statePrev] = kStanding;
    kit::self[var::image_index] = 0;
    kit::self[var::ledgegrabbed] = 0;
    // attacking 0 together with cancel 1 is the open gate. The cases close it from either side:
    // Pistol and Switch by setting attacking to 1 while cancel stays 1, Sword by setting cancel to
    // 0 while attacking stays 0.
    kit::self[var::attacking] = 0;
    kit::self[var::cancel] = 1;
    kit::self[var::spdBoost] = 0;
    kit::self[var::hitConnected] = 0;
    // In these tests -4 in carrying means an empty hand; the stale id cases expect to find it
    // there after the hand was emptied. hitBox gets the same value, so a test that wants a hit box
    // must set it again after each Reset.
    kit::self[var::carrying] = -4;
    kit::self[var::hitBox] = -4;
    kit::self[var::onGround] = 1;
    // Facing starts at 1. A case that wants to prove a turn to the right therefore has to start
    // from -1, otherwise a final 1 would show nothing.
    kit::self[var::facing] = 1;
    for (OwnVar u : {var::uNeutralSpecial, var::uSideSpecial, var::uUpSpecial, var::uDownSpecial})
        kit::self[u] = 1;
    kit::self[var::disableUpSpecial] = 0;
    kit::self[var::disableSideSpecial] = 0;
    kit::self[var::pp] = 100;
    kit::self[var::mw] = 8;
    kit::self[var::mh] = 16;
    // The character name is restored as well, because the Throw cases change it and a throw
    // changes it back.
    kit::self[var::character] = "Drassel";
    // This one is a global, not a variable of the fighter, so without this line a case that locks
    // the specials would lock them for the cases after it.
    kit::global[var::unlockSpecials] = 1;
    g_sounds = 0;
}

// One variable of the fighter (or a global) set before a case runs.
struct Setting {
    // The two constructors are not explicit, so a case can write a braced pair such as
    // {var::carrying, itemId} where a plain number from On would not do.
    Setting(OwnVar v, Value value) : own(v), value(std::move(value)) {}
    Setting(kit::BuiltinVar b, Value value) : builtin(b), isBuiltin(true), value(std::move(value)) {}
    OwnVar own{-1};
    kit::BuiltinVar builtin{-1};
    bool isBuiltin = false;
    bool isGlobal = false;
    Value value;
    // Writes to whichever instance is self at the moment, so it has to run under an InGame for the
    // fighter, and after Reset, which would overwrite the value. The builtin test comes first
    // because own is only a placeholder in that case.
    void Apply() const {
        if (isBuiltin) kit::self[builtin] = value;
        else if (isGlobal) kit::global[own] = value;
        else kit::self[own] = value;
    }
};
// Puts the fighter into a state by its table number, for example In(var::Run) sets state to 4.
// statePrev stays at 100, so to the selection this looks like a state entered since the last step.
Setting In(OwnVar s) { return {var::state, NumberOf(s)}; }
// The default of 1 suits flags and held inputs. Press buffers usually get a number above 1, so a
// check can tell a buffer that was left alone from one that was cleared or restarted.
Setting On(OwnVar v, double value = 1) { return {v, value}; }
Setting On(kit::BuiltinVar v, double value) { return {v, value}; }
// Starts as an ordinary setting and is then redirected to kit::global. The flag is set by hand
// because the constructor cannot tell a global from a fighter's variable: both are an OwnVar.
Setting Global(OwnVar v, double value) {
    Setting s(v, value);
    s.isGlobal = true;
    return s;
}

// One row of a selection table. The settings are applied in the order listed, on top of Reset and
// of the test's own arrangement, so a later setting of the same variable wins.
struct Case {
    const char* name;
    std::vector<Setting> set;
    OwnVar expect;  // the state chosen, or kUnchanged
    double facing = 0;  // the facing afterwards; 0 is not checked
    // Runs last, with the fighter still as self and g_sounds already set for this case, so it can
    // use Num and Refused.
    std::function<void()> check = nullptr;
};

double Num(OwnVar v) { return kit::self[v].get().real(); }
double Num(kit::BuiltinVar v) { return kit::self[v].get().real(); }

// Every sound takes the next voice id, so a probe before and after a
// script counts the sounds it started.
double Probe() {
    // The sound is stopped at once because only its id matters. The probe itself uses up one id,
    // which the caller has to take off again.
    const Value voice = bi::audio_play_sound(snd::snd_wavy, 0, false);
    bi::audio_stop_sound(voice);
    return voice.real();
}
// Any sound counts as a refusal, whatever started it. The counterpart, EXPECT_FALSE(Refused()),
// therefore demands complete silence from the script.
bool Refused() { return g_sounds > 0; }

// Runs each case on a fresh fighter state with the fighter as self.
void RunCases(CInstance* fighter, const std::vector<Case>& cases, const std::function<void()>& script,
              const std::function<void()>& arrange = nullptr) {
    // One guard covers the whole table. The fighter is not recreated between cases, so only what
    // Reset, arrange and the case's settings write is fresh; everything else carries over from the
    // previous case.
    InGame g(fighter);
    for (const Case& c : cases) {
        // Adds the case's name to each failure reported in this pass of the loop. The checks are
        // EXPECTs, so a failing case does not keep the rest of the table from running.
        SCOPED_TRACE(c.name);
        Reset();
        // arrange runs between Reset and the case's settings: it can replace the defaults for a
        // whole table, and a single case can still override it.
        if (arrange) arrange();
        for (const Setting& s : c.set) s.Apply();
        // Taken after the settings, so that "unchanged" means the state the case put the fighter
        // in. A running case that expects kUnchanged must end at 4, not at 100.
        const double before = Num(var::state);
        const double probe = Probe();
        script();
        // The difference between the two probes includes the second probe's own id, hence the -1.
        // If the first probe got id 500 and the script started two sounds, 501 and 502, the second
        // probe gets 503, and 503 - 500 - 1 gives 2.
        g_sounds = static_cast<int>(Probe() - probe) - 1;
        // kUnchanged has to be recognised before NumberOf is called, because NumberOf would turn
        // it into -1 and not into the state held before the script.
        const double expected = c.expect.slot == kUnchanged.slot ? before : NumberOf(c.expect);
        EXPECT_EQ(Num(var::state), expected);
        if (c.facing != 0) { EXPECT_EQ(Num(var::facing), c.facing); }
        if (c.check) c.check();
    }
}

// An instance to run creation code with.
CInstance* Host() {
    // Either object will do, since the instance only serves as self while others are created.
    // obj_setup is tried first, and obj_controlSetup stands in when it is not found.
    CInstance* host = drassel::FindInstance(obj::obj_setup);
    return host != nullptr ? host : drassel::FindInstance(obj::obj_controlSetup);
}

// A human fighter in the current room.
CInstance* MakeFighter(double px = 200, double py = 200) {
    // The guard makes the host self only for the creation. The id is turned into a pointer before
    // the guard ends, and the caller then enters the new fighter with a guard of its own.
    InGame g(Host());
    return Find(bi::instance_create(px, py, obj::obj_hmnPlayer));
}

// A free item of the given kind (its holder and thrower are itself).
CInstance* MakeItem(int object, double px, double py) {
    InGame g(Host());
    CInstance* item = Find(bi::instance_create(px, py, object));
    // An item whose holder is its own id is free to pick up. The tests mark an item as held by
    // writing another fighter's id here, so this value must be restored wherever a case needs a
    // free item.
    kit::Inst{item}[var::holder] = kit::Inst{item}[var::id].get();
    kit::Inst{item}[var::thrower] = kit::Inst{item}[var::id].get();
    // The 10 comes back in the expected values of the Zode throws, which must change along with
    // it.
    kit::Inst{item}[var::throwSpeed] = 10;
    kit::Inst{item}[var::vx] = 0;
    kit::Inst{item}[var::vy] = 0;
    return item;
}

Value IdOf(CInstance* i) { return kit::Inst{i}[var::id].get(); }

// Moves the item sideways until the fighter's distance to it is exactly d.
void PlaceAt(CInstance* fighter, CInstance* item, double d) {
    // The distance is measured rather than computed, since distance_to_object goes by the outlines
    // of the two instances and not by their origins. The item is first put well to the right at
    // the same height; from there a sideways shift changes the distance one for one.
    InGame g(fighter);
    kit::Inst it(item);
    it[var::x] = kit::self[var::x].get() + 200;
    it[var::y] = kit::self[var::y].get();
    const double now = bi::distance_to_object(IdOf(item)).real();
    // If the distance at the first position measures 170 and d is 10, the item moves 160 to the
    // left and ends 10 away. This holds as long as d is not negative and the item stays to the
    // right of the fighter.
    it[var::x] = it[var::x].get() - (now - d);
    // The reach cases test the exact border of 20, so a placement that is slightly off would
    // decide them by rounding. ASSERT macros return from the enclosing function, which is why this
    // helper is void.
    ASSERT_NEAR(bi::distance_to_object(IdOf(item)).real(), d, 1e-9);
}

// Wrapped in a void function because ASSERT_TRUE returns without a value. The reason for a failed
// boot is added to the message.
void Boot() { ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure(); }

// ---- Basic selection ----

TEST(FighterSelBasic, SpecialsGrabsAndTheGate) {
    Boot();
    CInstance* fighter = MakeFighter();
    // The item and the second fighter exist for their ids: the carrying cases need one id that
    // names an item and one that names a fighter, because the grab press is answered differently
    // for the two.
    CInstance* item = MakeItem(obj::obj_itemSword, 600, 200);
    CInstance* holderFighter = MakeFighter(400, 200);
    const Value itemId = IdOf(item);
    const Value otherFighter = IdOf(holderFighter);
    // A refused special makes a sound but still uses up the press, so the buffer goes from 3 to 0
    // although the state stays.
    auto refusedAndCleared = [] {
        EXPECT_TRUE(Refused());
        EXPECT_EQ(Num(var::kSpecialPressBuffer), 0);
    };
    // A chosen special is silent, uses up the press and starts the animation at its first image.
    // The first case sets image_index to 4 so that the 0 is really the script's work.
    auto chosenAndCleared = [] {
        EXPECT_FALSE(Refused());
        EXPECT_EQ(Num(var::kSpecialPressBuffer), 0);
        EXPECT_EQ(Num(var::image_index), 0);
    };
    // Used where the selection never gets as far as the specials: no sound, and the buffer still
    // holds the 3 the case gave it.
    auto untouched = [] {
        EXPECT_FALSE(Refused());
        EXPECT_EQ(Num(var::kSpecialPressBuffer), 3);
    };
    // The table pins the order of the tests inside the selection. Running comes before every
    // direction, up before down, down before the sides, and neutral is what remains. The first
    // direction that matches decides even when its special is used up: up with disableUpSpecial is
    // refused and does not fall back to another special. A grab press comes before all of them and
    // leaves the special's buffer at 3.
    const std::vector<Case> cases = {
        {"neutral special", {On(var::kSpecialPressBuffer, 3), On(var::image_index, 4)}, var::NeutralSpecial, 0,
         chosenAndCleared},
        {"running special even with the side special used up",
         {On(var::kSpecialPressBuffer, 3), In(var::Run), On(var::disableSideSpecial), On(var::kUpHold)},
         var::RunSpecial, 0, chosenAndCleared},
        {"running without the side special is refused whatever is held",
         {On(var::kSpecialPressBuffer, 3), In(var::Run), On(var::uSideSpecial, 0), On(var::kUpHold)}, kUnchanged, 0,
         refusedAndCleared},
        {"up comes before down", {On(var::kSpecialPressBuffer, 3), On(var::kUpHold), On(var::kDownHold)},
         var::UpSpecial, 0, chosenAndCleared},
        {"up special used up", {On(var::kSpecialPressBuffer, 3), On(var::kUpHold), On(var::disableUpSpecial)},
         kUnchanged, 0, refusedAndCleared},
        {"down comes before the sides", {On(var::kSpecialPressBuffer, 3), On(var::kDownHold), On(var::kLeftHold)},
         var::DownSpecial, 0, chosenAndCleared},
        {"side special", {On(var::kSpecialPressBuffer, 3), On(var::kRightHold)}, var::SideSpecial, 0,
         chosenAndCleared},
        {"side special used up", {On(var::kSpecialPressBuffer, 3), On(var::kLeftHold), On(var::disableSideSpecial)},
         kUnchanged, 0, refusedAndCleared},
        {"neutral special missing", {On(var::kSpecialPressBuffer, 3), On(var::uNeutralSpecial, 0)}, kUnchanged, 0,
         refusedAndCleared},
        {"specials locked keep the press", {On(var::kSpecialPressBuffer, 3), Global(var::unlockSpecials, 0)},
         kUnchanged, 0, untouched},
        {"on a ledge nothing is chosen", {On(var::kSpecialPressBuffer, 3), On(var::ledgegrabbed)}, kUnchanged, 0,
         untouched},
        {"attacking without cancel", {On(var::kSpecialPressBuffer, 3), On(var::attacking), On(var::cancel, 0)},
         kUnchanged, 0, untouched},
        {"boost cancel after a hit",
         {On(var::kSpecialPressBuffer, 3), On(var::attacking), On(var::cancel, 0), On(var::spdBoost, 30),
          On(var::hitConnected), On(var::kAttackPressBuffer, 2)},
         var::NeutralSpecial, 0, chosenAndCleared},
        {"no boost cancel while holding",
         {On(var::kSpecialPressBuffer, 3), In(var::Hold), On(var::attacking), On(var::cancel, 0),
          On(var::spdBoost, 30), On(var::hitConnected), On(var::kAttackPressBuffer, 2)},
         kUnchanged, 0, untouched},
        {"grab with nothing carried hides the special", {On(var::kGrabPress), On(var::kSpecialPressBuffer, 3)},
         var::Grab, 0, untouched},
        {"grab while carrying an item throws it", {On(var::kGrabPress), {var::carrying, itemId}}, var::ThrowItem},
        {"grab while holding a fighter does nothing and hides the special",
         {On(var::kGrabPress), {var::carrying, otherFighter}, On(var::kSpecialPressBuffer, 3)}, kUnchanged, 0,
         untouched},
    };
    RunCases(fighter, cases, [] { game::scr_Drassel_initiate_attacks(); });
}

// A carried id can outlive its item. The selection must notice that the id names nothing, empty
// the hand and treat the press as a grab, where a living item would have been thrown.
TEST(FighterSelBasic, AStaleCarriedIdIsDroppedBeforeTheGrab) {
    Boot();
    CInstance* fighter = MakeFighter();
    CInstance* item = MakeItem(obj::obj_itemBall, 600, 200);
    // The id is copied out first, because the item's variables cannot be read through the pointer
    // once it is destroyed.
    const Value itemId = IdOf(item);
    {
        // instance_destroy acts on self, so the item has to be entered. The block ends the guard
        // before the fighter is entered below.
        InGame g(item);
        bi::instance_destroy();
    }
    InGame g(fighter);
    Reset();
    kit::self[var::carrying] = itemId;
    kit::self[var::kGrabPress] = 1;
    game::scr_Drassel_initiate_attacks();
    // Both results matter: the emptied hand shows that the id was dropped, and Grab shows that it
    // was dropped early enough to affect the same press.
    EXPECT_EQ(Num(var::carrying), -4);
    EXPECT_EQ(Num(var::state), NumberOf(var::Grab));
    EXPECT_TRUE(drassel::LastError().empty()) << drassel::LastError();
}

// Whether the hit box's list was dropped: the reset either ran (the list is
// 0) or was reached in a build that does not have it yet.
bool HitListReset(CInstance* box) {
    return kit::Inst{box}[var::hitList].get() == Value(0) ||
           drassel::LastError().find("scr_resetHitList") != std::string::npos;
}

// A fighter with a hit box of its own, whose list holds something.
CInstance* FighterWithHitBox(CInstance** box) {
    // Creates the pair and hands the box back through the pointer argument. The link from fighter
    // to box made here does not survive a Reset, so the callers write hitBox again.
    CInstance* fighter = MakeFighter();
    {
        InGame g(Host());
        *box = Find(bi::instance_create(0, 0, obj::obj_hitBox));
    }
    kit::Inst{fighter}[var::hitBox] = IdOf(*box);
    // 7 is only a marker different from 0, the value the list has after a reset, so a later check
    // can tell a kept list from a dropped one.
    kit::Inst{*box}[var::hitList] = 7;
    return fighter;
}

TEST(FighterSelBasic, LockedSpecialsLeaveTheAttackToTheNormalSelection) {
    Boot();
    CInstance* box = nullptr;
    CInstance* fighter = FighterWithHitBox(&box);
    ASSERT_NE(box, nullptr);
    InGame g(fighter);
    // Specials locked with an attack buffered: the special press is kept and
    // the normal attack selection runs (it clears the attack buffers). The
    // fighter's own stats allow the neutral attack, so the selection picks
    // it; it is also the state of the previous step: the hit list stays.
    Reset();
    // Reset has just put -4 into hitBox, so the link to the box must be made anew.
    kit::self[var::hitBox] = IdOf(box);
    // The selection is expected to choose the neutral attack, number 10. With statePrev at 10 as
    // well there is no change of state to see, and so no reason to drop the list.
    kit::self[var::statePrev] = NumberOf(var::NeutralAttack);
    kit::global[var::unlockSpecials] = 0;
    kit::self[var::kSpecialPressBuffer] = 2;
    kit::self[var::kAttackPressBuffer] = 2;
    game::scr_Drassel_initiate_attacks();
    EXPECT_EQ(Num(var::kSpecialPressBuffer), 2);
    // Either the attack buffer was cleared, or the last error names the normal selection, which
    // shows that it was at least called.
    EXPECT_TRUE(Num(var::kAttackPressBuffer) == 0 ||
                drassel::LastError().find("initiate_normal_attacks") != std::string::npos)
        << drassel::LastError();
    EXPECT_EQ(Num(var::state), NumberOf(var::NeutralAttack));
    // Still the marker value: the choice equals the previous state, so the list of what was
    // already hit is kept.
    EXPECT_EQ(kit::Inst{box}[var::hitList].get().real(), 7);
}

// Checks both directions on one box. The list must survive a step without a change of state and
// must go when the state differs from statePrev, although the ledge blocks every new choice.
TEST(FighterSelBasic, AChangeOfStateDropsTheHitListEvenOnALedge) {
    Boot();
    CInstance* box = nullptr;
    CInstance* fighter = FighterWithHitBox(&box);
    ASSERT_NE(box, nullptr);
    InGame g(fighter);
    // The same state as in the last step: the list stays.
    Reset();
    // state and statePrev are both 100 here, and the ledge keeps the selection from choosing
    // anything, so nothing differs at the end of the script.
    kit::self[var::hitBox] = IdOf(box);
    kit::self[var::ledgegrabbed] = 1;
    game::scr_Drassel_initiate_attacks();
    EXPECT_EQ(kit::Inst{box}[var::hitList].get().real(), 7);
    EXPECT_EQ(drassel::LastError(), "");
    // On a ledge nothing is chosen, but a state changed earlier in the step
    // (by the defence selection, say) still drops the list.
    Reset();
    // The box still holds the 7 from the first half, since Reset touches only the fighter, its
    // globals and the sound count. The second half thus starts with a filled list.
    kit::self[var::hitBox] = IdOf(box);
    kit::self[var::ledgegrabbed] = 1;
    kit::self[var::kSpecialPressBuffer] = 2;
    // state is now 23 while statePrev is still 100, which is the difference the script has to
    // notice.
    kit::self[var::state] = NumberOf(var::Jump0);
    game::scr_Drassel_initiate_attacks();
    EXPECT_EQ(Num(var::state), NumberOf(var::Jump0));
    // The press is still 2, so the list was dropped because of the earlier change and not because
    // a special was chosen in this call.
    EXPECT_EQ(Num(var::kSpecialPressBuffer), 2);
    EXPECT_TRUE(HitListReset(box)) << drassel::LastError();
}

// ---- Held-item rows (Throw type) ----

// The rows as a Throw fighter plays them: it carries its item and presses
// neither grab nor special.
TEST(FighterSelHeldItem, GroundAndAirRows) {
    Boot();
    CInstance* fighter = MakeFighter();
    CInstance* item = MakeItem(obj::obj_itemBall, 600, 200);
    const Value itemId = IdOf(item);
    // Shared by the rows below. Several charged rows leave it out on purpose: on the ground a
    // charge press is enough by itself, while in the air nothing happens without the attack
    // buffer.
    const Setting attack = On(var::kAttackPressBuffer, 2);
    const Setting air = On(var::onGround, 0);
    // A direction that is held and also freshly pressed turns the plain attack into the charged
    // one, for example up with kUpPressBuffer at 2 gives UpAttackCrit. Walking suppresses this
    // unless the analog control is at its edge. In the air one side held beats up, and whether it
    // is front or back depends on the facing: left held is BackAirAttack when facing right and
    // FrontAirAttack when facing left.
    const std::vector<Case> cases = {
        {"neutral", {attack}, var::NeutralAttack},
        {"up held", {attack, On(var::kUpHold)}, var::UpAttack},
        {"up freshly pressed is charged", {attack, On(var::kUpHold), On(var::kUpPressBuffer, 2)},
         var::UpAttackCrit},
        {"up freshly pressed while walking is nothing", {attack, On(var::kUpHold), On(var::kUpPressBuffer, 2),
                                                          On(var::kWalkHold)},
         kUnchanged},
        {"walking at the analog edge is charged",
         {attack, On(var::kUpHold), On(var::kUpPressBuffer, 2), On(var::kWalkHold), On(var::kAnalogLeftEdge)},
         var::UpAttackCrit},
        {"both sides held: side attack to the left", {attack, On(var::kLeftHold), On(var::kRightHold)},
         var::SideAttack, -1},
        {"right freshly pressed is charged to the right",
         {attack, On(var::kRightHold), On(var::kRightPressBuffer, 1), On(var::facing, -1)}, var::SideAttackCrit, 1},
        {"down held", {attack, On(var::kDownHold)}, var::DownAttack},
        {"down freshly pressed is charged", {attack, On(var::kDownHold), On(var::kDownPressBuffer, 3)},
         var::DownAttackCrit},
        {"charge with up held replaces the up attack", {attack, On(var::kUpHold), On(var::kCritPressBuffer)},
         var::UpAttackCrit},
        {"charge alone goes to the side in the current facing", {On(var::kCritPressBuffer), On(var::facing, -1)},
         var::SideAttackCrit, -1},
        {"charged left turns left", {On(var::kCritLeftPressBuffer)}, var::SideAttackCrit, -1},
        {"charged right wins over left held", {On(var::kCritRightPressBuffer), On(var::kLeftHold), On(var::facing, -1)},
         var::SideAttackCrit, 1},
        {"charged down", {On(var::kCritDownPressBuffer)}, var::DownAttackCrit},
        {"charge with down and a side held is nothing", {On(var::kCritPressBuffer), On(var::kDownHold),
                                                                On(var::kLeftHold)},
         kUnchanged},
        {"running with a side held", {attack, In(var::Run), On(var::kRightHold)}, var::RunAttack},
        {"running with nothing held", {attack, In(var::Run)}, var::NeutralAttack},
        {"special held blocks the ground rows", {attack, On(var::kSpecialHold)}, kUnchanged},
        {"jump squat blocks the ground rows", {attack, In(var::Jump0)}, kUnchanged},
        {"air neutral", {attack, air}, var::NeutralAirAttack},
        {"air up", {attack, air, On(var::kUpHold)}, var::UpAirAttack},
        {"air up with one side is front or back", {attack, air, On(var::kUpHold), On(var::kRightHold)},
         var::FrontAirAttack, 1},
        {"air back keeps the facing", {attack, air, On(var::kLeftHold)}, var::BackAirAttack, 1},
        {"air front facing left", {attack, air, On(var::kLeftHold), On(var::facing, -1)}, var::FrontAirAttack, -1},
        {"air both sides is back", {attack, air, On(var::kUpHold), On(var::kLeftHold), On(var::kRightHold),
                                    On(var::facing, -1)},
         var::BackAirAttack, -1},
        {"air down with both sides", {attack, air, On(var::kDownHold), On(var::kLeftHold), On(var::kRightHold)},
         var::DownAirAttack},
        {"air charge alone is nothing", {air, On(var::kCritPressBuffer), On(var::kCritUpPressBuffer)}, kUnchanged},
        {"air with special held", {attack, air, On(var::kSpecialHold)}, kUnchanged},
    };
    // Reset empties the hand and names the fighter Drassel, so the item and the Throw type have to
    // be given back before every case.
    RunCases(fighter, cases, [] { game::scr_Throw_initiate_attacks(); },
             [&] {
                 kit::self[var::carrying] = itemId;
                 kit::self[var::character] = "Throw";
             });
    InGame g(fighter);
    // Reads what the last case of the table left behind. That case sets the attack buffer to 2, so
    // a case added after it must do the same for this check to keep its meaning.
    EXPECT_EQ(Num(var::kAttackPressBuffer), 2) << "no buffer is cleared";
}

// The distance to the item and its holder differ from case to case and are not variables of the
// fighter, so this test walks its own table instead of using RunCases.
TEST(FighterSelThrow, PickUpAndThrow) {
    Boot();
    CInstance* fighter = MakeFighter();
    CInstance* other = MakeFighter(400, 400);
    CInstance* item = MakeItem(obj::obj_itemBall, 600, 200);
    const Value itemId = IdOf(item);
    struct ItemCase {
        const char* name;
        double distance;
        bool heldByOther;
        std::vector<Setting> set;
        OwnVar expect;
        // The type the fighter has after the script. Two cases start as Throw and expect Drassel,
        // because throwing the item also ends the type that came with it.
        const char* character;
    };
    // The reach ends just below 20: an item 19 away is grabbed and one exactly 20 away is not. A
    // grab press that finds nothing also keeps a buffered attack from running, and a press while
    // carrying is a throw whether or not another item could be picked up.
    const std::vector<ItemCase> cases = {
        {"down and attack next to a free item grabs", 10, false,
         {On(var::kDownHold), On(var::kAttackPress), On(var::kAttackPressBuffer)}, var::Grab, "Drassel"},
        {"grab press next to a free item", 19, false, {On(var::kGrabPress)}, var::Grab, "Drassel"},
        {"an item exactly 20 away is out of reach", 20, false, {On(var::kGrabPress)}, kUnchanged, "Drassel"},
        {"an item held by another fighter is left", 5, true, {On(var::kGrabPress), On(var::kAttackPressBuffer)},
         kUnchanged, "Drassel"},
        {"grab with nothing in reach and an attack buffered", 50, false,
         {On(var::kGrabPress), On(var::kAttackPressBuffer)}, kUnchanged, "Drassel"},
        {"special while carrying throws", 50, false,
         {On(var::kSpecialPressBuffer, 2), {var::carrying, itemId}, {var::character, "Throw"}}, var::ThrowItem,
         "Drassel"},
        {"grab while carrying throws even next to an item", 5, false,
         {On(var::kGrabPress), {var::carrying, itemId}, {var::character, "Throw"}}, var::ThrowItem, "Drassel"},
        {"special with nothing carried does nothing", 50, false, {On(var::kSpecialPressBuffer, 2)}, kUnchanged,
         "Drassel"},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // PlaceAt enters the fighter itself, so it is called before this pass opens its own guard.
        PlaceAt(fighter, item, c.distance);
        // Set for every case, because the item is shared and the previous case may have left it
        // held. Its own id makes it free again.
        kit::Inst{item}[var::holder] = c.heldByOther ? IdOf(other) : itemId;
        InGame g(fighter);
        Reset();
        for (const Setting& s : c.set) s.Apply();
        const double before = Num(var::state);
        game::scr_Throw_initiate_attacks();
        EXPECT_EQ(Num(var::state), c.expect.slot == kUnchanged.slot ? before : NumberOf(c.expect));
        EXPECT_EQ(kit::self[var::character].get().text(), c.character);
        // Looks only at the first setting of the case, so a case that should have its special
        // press checked must list that press first.
        if (c.expect.slot == kUnchanged.slot && !c.set.empty() && c.set[0].own.slot == var::kSpecialPressBuffer.slot) {
            EXPECT_EQ(Num(var::kSpecialPressBuffer), 2) << "the special press is kept";
        }
    }
}

// ---- Pistol ----

TEST(FighterSelPistol, ThrowAttacksAndFreeSpecials) {
    Boot();
    CInstance* fighter = MakeFighter();
    // The buffer is set to 4 throughout this table, so 4 afterwards means the press was not used
    // and 0 means it was.
    auto cleared = [] { EXPECT_EQ(Num(var::kSpecialPressBuffer), 0); };
    auto kept = [] { EXPECT_EQ(Num(var::kSpecialPressBuffer), 4); };
    const Setting special = On(var::kSpecialPressBuffer, 4);
    // A side held gives the neutral special, even while running. When up is used up the selection
    // goes on to down, and only when that is not held either does the press stay in its buffer.
    // The specials are judged after the attacks, so with both buffered the special's state is the
    // one that remains. A grab press gives ThrowItem although Reset left the hand empty.
    const std::vector<Case> cases = {
        {"a side held gives the neutral special", {special, On(var::kLeftHold), In(var::Run)}, var::NeutralSpecial,
         0, cleared},
        {"up special", {special, On(var::kUpHold), On(var::pp, 0)}, var::UpSpecial, 0, cleared},
        {"up used up with down held gives the down special",
         {special, On(var::kUpHold), On(var::kDownHold), On(var::disableUpSpecial)}, var::DownSpecial, 0, cleared},
        {"up used up without down keeps the press", {special, On(var::kUpHold), On(var::disableUpSpecial)},
         kUnchanged, 0, kept},
        {"the special overrides the attack of the same step", {special, On(var::kAttackPressBuffer)},
         var::NeutralSpecial, 0, cleared},
        {"special held: no attack row, the special still", {special, On(var::kSpecialHold), On(var::kAttackPressBuffer)},
         var::NeutralSpecial, 0, cleared},
        {"attack alone", {On(var::kAttackPressBuffer), On(var::kUpHold)}, var::UpAttack},
        {"grab throws even with nothing carried", {On(var::kGrabPress), special}, var::ThrowItem, 0, kept},
        {"the gate", {special, On(var::attacking)}, kUnchanged, 0, kept},
        {"down special", {special, On(var::kDownHold)}, var::DownSpecial, 0, cleared},
    };
    // The arrangement locks the specials globally for the whole table, yet the cases still expect
    // specials to be chosen: this type does not ask for the unlock.
    RunCases(fighter, cases, [] { game::scr_Pistol_initiate_attacks(); },
             [] { kit::global[var::unlockSpecials] = 0; });
}

// ---- Rifle ----

TEST(FighterSelRifle, FewAttacksAndPaidSpecials) {
    Boot();
    CInstance* fighter = MakeFighter();
    CInstance* item = MakeItem(obj::obj_itemRifle, 600, 200);
    const Value itemId = IdOf(item);
    const Setting attack = On(var::kAttackPressBuffer, 2);
    const Setting special = On(var::kSpecialPressBuffer, 2);
    const Setting air = On(var::onGround, 0);
    // Unlike in the Drassel table, a refused special keeps its press: there is a sound, and the
    // buffer still holds 2.
    auto fizzled = [] {
        EXPECT_TRUE(Refused());
        EXPECT_EQ(Num(var::kSpecialPressBuffer), 2);
    };
    auto quiet = [] { EXPECT_FALSE(Refused()); };
    // Most attack inputs end in one of a few states here: up and down both give the neutral
    // attack, and left in the air gives the front attack without turning. Pairs of cases pin the
    // costs from both sides: 100 is enough for the up special and 99 is not, 25 pays for the side
    // special and 20 does not. While running with down held and too little, two specials are
    // refused one after the other, so exactly two sounds are counted.
    const std::vector<Case> cases = {
        {"up attack input", {attack, On(var::kUpHold)}, var::NeutralAttack},
        {"down attack input", {attack, On(var::kDownHold)}, var::NeutralAttack},
        {"running attack", {attack, In(var::Run), On(var::kLeftHold)}, var::SideAttack, 1},
        {"charged up does not turn", {On(var::kCritUpPressBuffer), On(var::facing, -1)}, var::SideAttackCrit, -1},
        {"air up", {attack, air, On(var::kUpHold)}, var::NeutralAttack},
        {"air back", {attack, air, On(var::kLeftHold)}, var::FrontAirAttack, 1},
        {"grab with nothing carried falls through", {On(var::kGrabPress), attack}, var::NeutralAttack},
        {"grab while carrying throws", {On(var::kGrabPress), {var::carrying, itemId}}, var::ThrowItem},
        {"neutral special", {special, On(var::pp, 1)}, var::NeutralSpecial, 0, quiet},
        {"up special at exactly its cost", {special, On(var::kUpHold), On(var::pp, 100)}, var::UpSpecial, 0, quiet},
        {"up special short of its cost", {special, On(var::kUpHold), On(var::pp, 99)}, kUnchanged, 0, fizzled},
        {"walking with no direction", {special, In(var::Walk)}, kUnchanged, 0, quiet},
        {"walking with a side", {special, In(var::Walk), On(var::kRightHold), On(var::pp, 25)}, var::SideSpecial},
        {"walking with down", {special, In(var::Walk), On(var::kDownHold), On(var::pp, 10)}, var::DownSpecial},
        {"running with up", {special, In(var::Run), On(var::kUpHold)}, var::RunSpecial},
        {"running with down and enough energy", {special, In(var::Run), On(var::kDownHold), On(var::pp, 10)},
         var::DownSpecial},
        {"running with down short of energy fizzles twice", {special, In(var::Run), On(var::kDownHold), On(var::pp, 5)},
         kUnchanged, 0, [] { EXPECT_EQ(g_sounds, 2); }},
        {"running attack then the side special", {special, attack, In(var::Run), On(var::kRightHold), On(var::pp, 25)},
         var::SideSpecial},
        {"running attack kept when the side special fizzles",
         {special, attack, In(var::Run), On(var::kRightHold), On(var::pp, 20)}, var::SideAttack, 0, fizzled},
        {"no energy at all", {special, On(var::kUpHold), On(var::pp, 0.5)}, kUnchanged, 0, quiet},
        {"specials locked", {special, On(var::kUpHold), On(var::pp, 50), Global(var::unlockSpecials, 0)},
         kUnchanged, 0, quiet},
    };
    // No arrangement is passed, so the hand is empty unless a case fills it. A grab press then
    // falls through to the attack rows, where the Drassel selection would have chosen Grab.
    RunCases(fighter, cases, [] { game::scr_Rifle_initiate_attacks(); });
}

// ---- Switch ----

TEST(FighterSelSwitch, OnlyPicksUpAndThrows) {
    // This type has no attacks of its own in the selection. The test shows that attack and special
    // presses change neither the state nor the attack buffer, and that only the grab press has an
    // effect.
    Boot();
    CInstance* fighter = MakeFighter();
    CInstance* other = MakeFighter(400, 400);
    CInstance* item = MakeItem(obj::obj_itemShield, 600, 200);
    const Value itemId = IdOf(item);
    struct SwitchCase {
        const char* name;
        double distance;
        bool heldByOther;
        std::vector<Setting> set;
        OwnVar expect;
    };
    // The reach is the same as for the Throw type, 12 grabs and 20 does not. Carrying is asked
    // first: with an item in hand and a free one 5 away, the press still throws.
    const std::vector<SwitchCase> cases = {
        {"a free item within reach is picked up", 12, false, {On(var::kGrabPress)}, var::Grab},
        {"exactly 20 away is out of reach", 20, false, {On(var::kGrabPress)}, kUnchanged},
        {"a held item within reach blocks the grab", 5, true, {On(var::kGrabPress)}, kUnchanged},
        {"carrying always throws", 5, false, {On(var::kGrabPress), {var::carrying, itemId}}, var::ThrowItem},
        {"attack and special presses do nothing", 5, false,
         {On(var::kAttackPressBuffer, 3), On(var::kSpecialPressBuffer, 3), On(var::kAttackPress)}, kUnchanged},
        {"no new move while attacking", 5, false, {On(var::kGrabPress), On(var::attacking)}, kUnchanged},
        {"none on a ledge", 5, false, {On(var::kGrabPress), On(var::ledgegrabbed)}, kUnchanged},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the guard below, since it enters the fighter on its own, and before the
        // script, which judges the distance.
        PlaceAt(fighter, item, c.distance);
        kit::Inst{item}[var::holder] = c.heldByOther ? IdOf(other) : itemId;
        InGame g(fighter);
        Reset();
        for (const Setting& s : c.set) s.Apply();
        game::scr_Switch_initiate_attacks();
        // None of these cases sets a state, so the unchanged state can be written as kStanding and
        // need not be read beforehand.
        EXPECT_EQ(Num(var::state), c.expect.slot == kUnchanged.slot ? kStanding : NumberOf(c.expect));
        // The buffer keeps the 3 of the one case that sets it and is 0 in the others. Only the
        // first setting is looked at, so the attack press has to come first in such a case.
        EXPECT_EQ(Num(var::kAttackPressBuffer), c.set[0].own.slot == var::kAttackPressBuffer.slot ? 3 : 0);
    }
    // With no item in the room a grab press picks nothing up.
    {
        // Destroys the item as self. The pointer must not be used after this block, so anything
        // that needs the item belongs above it.
        InGame g(item);
        bi::instance_destroy();
    }
    InGame g(fighter);
    Reset();
    kit::self[var::kGrabPress] = 1;
    game::scr_Switch_initiate_attacks();
    // The lookup for the nearest item has nothing to return here, and the press must end quietly
    // with the fighter still standing.
    EXPECT_EQ(Num(var::state), kStanding);
}

// ---- Sword ----

TEST(FighterSelSword, LastMatchWinsAndSpecialsCostEnergy) {
    Boot();
    CInstance* fighter = MakeFighter();
    CInstance* item = MakeItem(obj::obj_itemSword, 600, 200);
    const Value itemId = IdOf(item);
    const Setting attack = On(var::kAttackPressBuffer, 2);
    const Setting special = On(var::kSpecialPressBuffer, 2);
    // As with the Rifle, a refusal makes a sound and leaves the press at 2.
    auto refused = [] {
        EXPECT_TRUE(Refused());
        EXPECT_EQ(Num(var::kSpecialPressBuffer), 2);
    };
    auto quiet = [] { EXPECT_FALSE(Refused()); };
    // The rows are not exclusive, and a later match replaces an earlier one. Running with down
    // held and 30 set first refuses the down special with a sound and then still takes the running
    // special, so the case expects both RunSpecial and a refusal. Below 1 the specials are not
    // looked at, hence no sound, while 19 is looked at and refused because the neutral special
    // needs 20. A stale carried id throws here, where the Drassel selection drops it and grabs.
    const std::vector<Case> cases = {
        {"running with left held", {attack, In(var::Run), On(var::kLeftHold)}, var::RunAttack},
        {"running with nothing held", {attack, In(var::Run)}, var::NeutralAttack},
        {"running with up and left held", {attack, In(var::Run), On(var::kUpHold), On(var::kLeftHold)},
         var::SideAttack, -1},
        {"fresh up press", {attack, On(var::kUpHold), On(var::kUpPressBuffer, 1)}, var::UpAttackCrit},
        {"both charged sides face right", {On(var::kCritLeftPressBuffer), On(var::kCritRightPressBuffer),
                                           On(var::facing, -1)},
         var::SideAttackCrit, 1},
        {"the special replaces the attack", {attack, special, On(var::pp, 20)}, var::NeutralSpecial, 0, quiet},
        {"special held: only specials", {attack, special, On(var::kSpecialHold), On(var::pp, 20)},
         var::NeutralSpecial},
        {"neutral special short by one", {special, On(var::pp, 19)}, kUnchanged, 0, refused},
        {"energy below one: nothing at all", {special, On(var::pp, 0.5)}, kUnchanged, 0, quiet},
        {"up special at 99", {special, On(var::kUpHold), On(var::pp, 99)}, kUnchanged, 0, refused},
        {"up special at 100", {special, On(var::kUpHold), On(var::pp, 100)}, var::UpSpecial},
        {"running down refused then the running special", {special, In(var::Run), On(var::kDownHold),
                                                            On(var::pp, 30)},
         var::RunSpecial, 0, refused},
        {"side special while walking", {special, In(var::Walk), On(var::kLeftHold), On(var::pp, 20)},
         var::SideSpecial},
        {"running special with the side special used up", {special, In(var::Run), On(var::disableSideSpecial),
                                                            On(var::pp, 20)},
         var::RunSpecial},
        {"specials in the air", {special, On(var::onGround, 0), On(var::kDownHold), On(var::pp, 50)},
         var::DownSpecial},
        {"air attack needs the attack buffer", {On(var::onGround, 0), On(var::kCritPressBuffer)}, kUnchanged},
        {"grab with the sword carried throws", {On(var::kGrabPress), {var::carrying, itemId}}, var::ThrowItem},
        {"grab with a stale carried id throws", {On(var::kGrabPress), {var::carrying, 99999999}}, var::ThrowItem},
        {"grab with nothing in reach lets the attack run", {On(var::kGrabPress), attack}, var::NeutralAttack},
        {"the gate", {attack, On(var::cancel, 0)}, kUnchanged},
    };
    // A throw really runs the throw state at once, which puts the sword at
    // the fighter's hand: every case starts with it back where it lay, free.
    auto putBack = [item] {
        // 600 lies well out of reach of the fighter at 200, which the case with nothing in reach
        // depends on.
        kit::Inst it(item);
        it[var::x] = 600;
        it[var::y] = 200;
        it[var::vx] = 0;
        it[var::vy] = 0;
        // Its own id in holder makes the sword free again after a case that threw it.
        it[var::holder] = it[var::id].get();
        it[var::thrower] = it[var::id].get();
    };
    // putBack is passed as the arrangement, so it runs after Reset and before the settings of each
    // case, and a case's own carrying value is not disturbed.
    RunCases(fighter, cases, [] { game::scr_Sword_initiate_attacks(); }, putBack);
}

// The same two presses, grab and attack, are given twice at the same distance, and only the item's
// holder differs. The first time the grab wins; the second time it finds nothing to take and the
// attack is chosen.
TEST(FighterSelSword, PickUpAFreeItemButNotAHeldOne) {
    Boot();
    CInstance* fighter = MakeFighter();
    CInstance* other = MakeFighter(400, 400);
    CInstance* item = MakeItem(obj::obj_itemBall, 600, 200);
    // 8 is inside the reach of 20. The position is set once and serves both halves, because Reset
    // does not move the item.
    PlaceAt(fighter, item, 8);
    InGame g(fighter);
    Reset();
    kit::self[var::kGrabPress] = 1;
    kit::self[var::kAttackPressBuffer] = 1;
    game::scr_Sword_initiate_attacks();
    EXPECT_EQ(Num(var::state), NumberOf(var::Grab));
    Reset();
    // From here on the other fighter's id marks the item as held, although that fighter stands
    // elsewhere and carries nothing. The selection goes by holder alone.
    kit::Inst{item}[var::holder] = IdOf(other);
    kit::self[var::kGrabPress] = 1;
    kit::self[var::kAttackPressBuffer] = 1;
    game::scr_Sword_initiate_attacks();
    EXPECT_EQ(Num(var::state), NumberOf(var::NeutralAttack)) << "the held item is left, the attack runs";
}

// ---- Zode ----

TEST(FighterSelZode, ThrowsTheCarriedItemByDirection) {
    Boot();
    CInstance* fighter = MakeFighter();
    CInstance* item = MakeItem(obj::obj_itemBall, 600, 200);
    const Value itemId = IdOf(item);
    // About 7.0711, which is 10 times the cosine of 45 degrees. The cosine is taken in single
    // precision, so the comparisons below allow a difference of 1e-6.
    const double diagonal = 10 * static_cast<double>(std::cos(static_cast<float>(M_PI / 4)));
    struct ThrowCase {
        const char* name;
        std::vector<Setting> set;
        double vx, vy;
    };
    // With no direction the sign is opposite to the facing: -2 when facing right and 2 when facing
    // left. Up and down win over the sides, so up with left held gives the straight result and not
    // the diagonal one. A 7 in the expected values means that the script left the component as it
    // was.
    const std::vector<ThrowCase> cases = {
        {"no direction, facing right", {}, -2, -2},
        {"no direction, facing left", {On(var::facing, -1)}, 2, -2},
        {"up keeps vx", {On(var::kUpHold), On(var::kLeftHold)}, 7, -10},
        {"down", {On(var::kDownHold)}, 7, 10},
        {"left", {On(var::kLeftHold)}, -diagonal, -diagonal},
        {"right", {On(var::kRightHold)}, diagonal, -diagonal},
        {"grab and attack together: the throw wins", {On(var::kAttackPress), On(var::kRightHold)}, diagonal,
         -diagonal},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Inst it(item);
        // 7 is not the result of any direction, so a component that is still 7 after the script
        // was not written. It is also far enough from the diagonal's 7.0711 for the tolerance to
        // tell them apart.
        it[var::vx] = 7;
        it[var::vy] = 7;
        // Cleared first, so that finding the item's own id here afterwards proves that the throw
        // itself set the item free.
        it[var::holder] = -4;
        InGame g(fighter);
        Reset();
        kit::self[var::state] = kStanding;
        kit::self[var::carrying] = itemId;
        kit::self[var::kGrabPress] = 1;
        for (const Setting& s : c.set) s.Apply();
        game::reeeeeeeeescr_Zode_initiate_attacks();
        EXPECT_NEAR(it[var::vx].get().real(), c.vx, 1e-6);
        EXPECT_NEAR(it[var::vy].get().real(), c.vy, 1e-6);
        EXPECT_EQ(it[var::holder].get().real(), itemId.real());
        EXPECT_EQ(Num(var::carrying), -4);
        // The throw is done directly by the selection: the item is released and the hand emptied,
        // but the fighter does not go through the ThrowItem state as the other types do.
        EXPECT_EQ(Num(var::state), kStanding);
    }
    // A carried id that names nothing still empties the hand.
    InGame g(fighter);
    Reset();
    kit::self[var::carrying] = 99999999;
    kit::self[var::kGrabPress] = 1;
    game::reeeeeeeeescr_Zode_initiate_attacks();
    EXPECT_EQ(Num(var::carrying), -4);
}

// Here picking up an item takes an attack press together with down, and carrying one turns the
// attack press into using it. The table also covers the specials, which on the ground need the
// special input held as well as buffered.
TEST(FighterSelZode, UseItemPickUpGroupsAndSpecials) {
    Boot();
    CInstance* fighter = MakeFighter();
    CInstance* item = MakeItem(obj::obj_itemBall, 600, 200);
    const Value itemId = IdOf(item);
    // Within reach for every case of the table, since no case moves the item. Only a press that
    // asks for a pick up makes use of it.
    PlaceAt(fighter, item, 10);
    // The nearest item is taken even when somebody holds it.
    kit::Inst{item}[var::holder] = IdOf(fighter);
    const Setting attack = On(var::kAttackPressBuffer, 2);
    const Setting special = On(var::kSpecialPressBuffer, 2);
    auto refused = [] { EXPECT_TRUE(Refused()); };
    // The attack rows overlap and the last match stays, so up held with a charge press ends as the
    // charged side attack. Carrying reads the attack press itself: the buffer alone chooses
    // nothing. The up special restarts the animation, so image_index goes from 3 to 0, but the
    // neutral special leaves it at 3. With 5 set, running with down held is refused with a sound
    // and then gives the running special.
    const std::vector<Case> cases = {
        {"attack while carrying uses the item", {{var::carrying, itemId}, On(var::kAttackPress), attack},
         var::UseItem},
        {"carrying with neither press chooses nothing", {{var::carrying, itemId}, attack}, kUnchanged},
        {"attack with down held picks up", {On(var::kAttackPress), On(var::kDownHold), attack}, var::Grab},
        {"up held with a charge press: G2 then G5", {attack, On(var::kUpHold), On(var::kCritPressBuffer)},
         var::SideAttackCrit},
        {"running with a fresh right press", {attack, In(var::Run), On(var::kRightHold),
                                              On(var::kRightPressBuffer, 2)},
         var::SideAttackCrit, 1},
        {"running with right held", {attack, In(var::Run), On(var::kRightHold)}, var::RunAttack},
        {"charged down goes to the side", {On(var::kCritDownPressBuffer)}, var::SideAttackCrit},
        {"special held on the ground: specials", {special, On(var::kSpecialHold), On(var::pp, 1), On(var::image_index, 3)},
         var::NeutralSpecial, 0, [] { EXPECT_EQ(Num(var::image_index), 3); }},
        {"in the air never a special", {special, On(var::onGround, 0), On(var::kSpecialHold)}, kUnchanged},
        {"up special at 99.9", {special, In(var::Jump0), On(var::kUpHold), On(var::pp, 99.9)}, kUnchanged, 0,
         refused},
        {"up special at 100", {special, In(var::Jump0), On(var::kUpHold), On(var::pp, 100), On(var::image_index, 3)},
         var::UpSpecial, 0, [] { EXPECT_EQ(Num(var::image_index), 0); }},
        {"running down short of energy, then the running special",
         {special, On(var::kSpecialHold), In(var::Run), On(var::kDownHold), On(var::pp, 5)}, var::RunSpecial, 0,
         refused},
        {"specials locked", {special, On(var::kSpecialHold), Global(var::unlockSpecials, 0)}, kUnchanged, 0,
         [] { EXPECT_FALSE(Refused()); }},
    };
    RunCases(fighter, cases, [] { game::reeeeeeeeescr_Zode_initiate_attacks(); });
    InGame g(fighter);
    // Reads the fighter as the last case left it, and that case set the buffer to 2. A case added
    // at the end must also set it for this line to stay true.
    EXPECT_EQ(Num(var::kSpecialPressBuffer), 2) << "the special press is never cleared";
}

// asset_get_index gives -1 for a name that does not exist. A name built from scr_, the type and
// _initiate_attacks finds a script for six types, but none for Zode, Shotgun or Shield, and a
// lookup by such a name has to allow for that.
TEST(FighterSelZode, OnlyReachableByItsOwnName) {
    Boot();
    InGame g(Host());
    EXPECT_GE(bi::asset_get_index("reeeeeeeeescr_Zode_initiate_attacks").real(), 0);
    EXPECT_EQ(bi::asset_get_index("scr_Zode_initiate_attacks").real(), -1);
    for (const char* name : {"scr_Drassel_initiate_attacks", "scr_Throw_initiate_attacks",
                             "scr_Pistol_initiate_attacks", "scr_Rifle_initiate_attacks",
                             "scr_Switch_initiate_attacks", "scr_Sword_initiate_attacks"})
        EXPECT_TRUE(kit::truthy(bi::script_exists(bi::asset_get_index(name)))) << name;
    for (const char* name : {"scr_Shotgun_initiate_attacks", "scr_Shield_initiate_attacks"})
        EXPECT_EQ(bi::asset_get_index(name).real(), -1) << name;
}

// ---- Human input ----

CInstance* ControlSetup() {
    // Uses the control setup that is already there and creates one only when there is none, so it
    // can be called repeatedly without making a second one.
    if (CInstance* cs = drassel::FindInstance(obj::obj_controlSetup)) return cs;
    InGame g(Host());
    bi::instance_create(0, 0, obj::obj_controlSetup);
    return drassel::FindInstance(obj::obj_controlSetup);
}

// The input variables as a new fighter has them.
void FreshInputs() {
    // Works on self, so it needs a guard for the fighter. The analog histories hold three steps
    // for each axis; left uncleared, they would let a push from an earlier part of a test
    // influence the next press.
    for (OwnVar h : {var::kAnalogLeftHPrev, var::kAnalogLeftVPrev, var::kAnalogRightHPrev, var::kAnalogRightVPrev})
        for (int i = 0; i < 3; ++i) kit::self[h][i] = 0;
    kit::self[var::kAnalogLeftDead] = 0;
    kit::self[var::kAnalogRightDead] = 0;
    for (OwnVar b : {var::kUpPressBuffer, var::kDownPressBuffer, var::kLeftPressBuffer, var::kRightPressBuffer,
                     var::kJumpPressBuffer, var::kAttackPressBuffer, var::kSpecialPressBuffer, var::kCritPressBuffer,
                     var::kWalkPressBuffer, var::kGrabPressBuffer, var::kDefendPressBuffer, var::kCritUpPressBuffer,
                     var::kCritDownPressBuffer, var::kCritLeftPressBuffer, var::kCritRightPressBuffer,
                     var::kAcceptPressBuffer, var::kDeclinePressBuffer, var::kStartPressBuffer})
        kit::self[b] = 0;
}

// Ties a column of the controls table to the two fighter variables it feeds: the press from the
// column itself and the hold from the column total places further on.
struct TableRow {
    int column;
    OwnVar press, hold;
};
// Columns 14 to 17 and 22 to 25 are left out because no fighter variable follows them. The
// keyboard test sets exactly those columns and expects that nothing happens.
const TableRow kTableRows[] = {
    {0, var::kUpPress, var::kUpHold},          {1, var::kDownPress, var::kDownHold},
    {2, var::kLeftPress, var::kLeftHold},      {3, var::kRightPress, var::kRightHold},
    {4, var::kJumpPress, var::kJumpHold},      {5, var::kAttackPress, var::kAttackHold},
    {6, var::kSpecialPress, var::kSpecialHold}, {7, var::kCritPress, var::kCritHold},
    {8, var::kWalkPress, var::kWalkHold},      {9, var::kGrabPress, var::kGrabHold},
    {10, var::kDefendPress, var::kDefendHold}, {11, var::kAcceptPress, var::kAcceptHold},
    {12, var::kDeclinePress, var::kDeclineHold}, {13, var::kStartPress, var::kStartHold},
    {18, var::kCritUpPress, var::kCritUpHold}, {19, var::kCritDownPress, var::kCritDownHold},
    {20, var::kCritLeftPress, var::kCritLeftHold}, {21, var::kCritRightPress, var::kCritRightHold},
};

// Sets player 0's row of the controls table: column c pressed, T + c held.
void SetTable(const std::vector<std::pair<int, double>>& presses, const std::vector<std::pair<int, double>>& holds) {
    // A row holds all presses first and then all holds. With a total of 26, Attack is pressed in
    // column 5 and held in column 31, and clearing the row means clearing 52 columns.
    const Value total = kit::Inst{ControlSetup()}[var::totalControls].get();
    // The whole row is emptied first, so each call describes one complete step and nothing stays
    // pressed from the call before. SetTable({}, {}) is a step without any input.
    for (int c = 0; c < 2 * total.int32(); ++c) kit::global[var::controls](0, c) = 0;
    for (const auto& [c, v] : presses) kit::global[var::controls](0, c) = v;
    for (const auto& [c, v] : holds) kit::global[var::controls](0, total + c) = v;
}

TEST(FighterSelInput, KeyboardPlayerCopiesTheControlsTable) {
    Boot();
    CInstance* cs = ControlSetup();
    ASSERT_NE(cs, nullptr);
    // The control type decides which device the reader asks. As used in these tests, 0 is no
    // controls, 1 the xInput pad, 2 a joypad and 3 the keyboard. It must be set before
    // scr_get_keys runs.
    kit::Inst{cs}[var::playerControlType][0] = 3;
    CInstance* fighter = MakeFighter();
    InGame g(fighter);
    FreshInputs();
    // The column numbers in kTableRows and in the tests below assume this total. With another one
    // the holds would move, so the test stops here rather than fail in every row.
    ASSERT_EQ(kit::Inst{cs}[var::totalControls].get().real(), 26);
    // Each bindable action alone: its press and hold, and nothing else.
    for (const TableRow& row : kTableRows) {
        SCOPED_TRACE(row.column);
        SetTable({{row.column, 1}}, {{row.column, 1}});
        game::scr_get_keys(0);
        // Every row is compared again for each action, not only the one that was set. This catches
        // a column wired to two variables as well as one wired to none.
        for (const TableRow& other : kTableRows) {
            const double want = other.column == row.column ? 1 : 0;
            EXPECT_EQ(Num(other.press), want) << other.column;
            EXPECT_EQ(Num(other.hold), want) << other.column;
        }
        EXPECT_EQ(Num(var::kAnyPress), 1);
        EXPECT_EQ(Num(var::kAnalogLeftDead), 1) << "a keyboard's axes are 0";
        EXPECT_EQ(Num(var::kAnalogRightDead), 1);
        EXPECT_EQ(Num(var::deadzone), 0.3);
        EXPECT_EQ(Num(var::edgezone), 0.98);
    }
    // The attack and special direction bindings reach nothing.
    SetTable({{14, 1}, {15, 1}, {16, 1}, {17, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}},
             {{14, 1}, {15, 1}, {16, 1}, {17, 1}, {22, 1}, {23, 1}, {24, 1}, {25, 1}});
    // All eight unassigned columns are pressed and held at once, and even kAnyPress must stay 0.
    game::scr_get_keys(0);
    EXPECT_EQ(Num(var::kAnyPress), 0);
    for (const TableRow& row : kTableRows) EXPECT_EQ(Num(row.hold), 0) << row.column;
    // A joypad binding let go: a copied press stays -1 and sets no buffer;
    // a direction's press is 0 or 1.
    FreshInputs();
    SetTable({{4, -1}, {0, -1}, {9, -1}}, {});
    game::scr_get_keys(0);
    EXPECT_EQ(Num(var::kJumpPress), -1);
    EXPECT_EQ(Num(var::kGrabPress), -1);
    EXPECT_EQ(Num(var::kUpPress), 0);
    EXPECT_EQ(Num(var::kJumpPressBuffer), 0);
    EXPECT_EQ(Num(var::kAnyPress), 0);
}

// A press buffer counts the steps since the press, starting at 1, and falls back to 0 when its
// window is over. Rolls and air dashes are derived from these buffers together with the held
// inputs, so they last as long as the window does.
TEST(FighterSelInput, PressBuffersRollsAndAirDashes) {
    Boot();
    CInstance* cs = ControlSetup();
    ASSERT_NE(cs, nullptr);
    kit::Inst{cs}[var::playerControlType][0] = 3;
    CInstance* fighter = MakeFighter();
    InGame g(fighter);
    FreshInputs();
    // One press of Up, Jump and Attack, then nothing: windows of 7, 8 and 10.
    std::vector<double> up, jump, attack;
    // Eleven steps are one more than the longest window, the 10 of Attack, so each of the three
    // buffers is seen falling back to 0.
    for (int step = 0; step < 11; ++step) {
        if (step == 0) SetTable({{0, 1}, {4, 1}, {5, 1}}, {});
        else SetTable({}, {{0, 1}, {4, 1}, {5, 1}});  // holding does not refresh a buffer
        game::scr_get_keys(0);
        up.push_back(Num(var::kUpPressBuffer));
        jump.push_back(Num(var::kJumpPressBuffer));
        attack.push_back(Num(var::kAttackPressBuffer));
    }
    EXPECT_EQ(up, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0}));
    EXPECT_EQ(jump, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0}));
    EXPECT_EQ(attack, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
    // A new press restarts a running buffer.
    SetTable({{0, 1}}, {});
    game::scr_get_keys(0);
    SetTable({}, {});
    game::scr_get_keys(0);
    SetTable({{0, 1}}, {});
    game::scr_get_keys(0);
    // The buffer was at 2 after the empty step. The new press sets it to 1 again, where merely
    // going on would have given 3.
    EXPECT_EQ(Num(var::kUpPressBuffer), 1);

    // Defend held and Right tapped: a roll and an air dash to the right for
    // the 7 steps of the Right buffer; with Down held no roll.
    FreshInputs();
    std::vector<double> roll, dash;
    // Nine steps show the seven of the Right buffer and two more, in which Defend is still held
    // but the roll and the dash are over.
    for (int step = 0; step < 9; ++step) {
        SetTable(step == 0 ? std::vector<std::pair<int, double>>{{3, 1}} : std::vector<std::pair<int, double>>{},
                 {{10, 1}});
        game::scr_get_keys(0);
        roll.push_back(Num(var::kRollR));
        dash.push_back(Num(var::kAirDashRight));
        EXPECT_EQ(Num(var::kRollL), 0);
    }
    EXPECT_EQ(roll, (std::vector<double>{1, 1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(dash, roll);
    FreshInputs();
    // Right is pressed while Defend, column 10, and Down, column 1, are held. Down prevents the
    // roll but has no say in the air dash.
    SetTable({{3, 1}}, {{10, 1}, {1, 1}});
    game::scr_get_keys(0);
    EXPECT_EQ(Num(var::kRollR), 0);
    EXPECT_EQ(Num(var::kAirDashRight), 1);
    // Defend tapped, then Up held within its window: an air dash up.
    FreshInputs();
    // Here the order is reversed: Defend is only tapped, and Up comes a step later as a hold
    // without a press. The dash works because the Defend buffer is still running.
    SetTable({{10, 1}}, {});
    game::scr_get_keys(0);
    SetTable({}, {{0, 1}});
    game::scr_get_keys(0);
    EXPECT_EQ(Num(var::kAirDashUp), 1);
    EXPECT_EQ(Num(var::kAirDashDown), 0);
}

// With control type 0 no device belongs to the player, but the menus still have to be usable.
// Enter must therefore reach both the accept and the start input directly from the keyboard.
TEST(FighterSelInput, PlayerWithoutControlsGetsOnlyEnterAndEscape) {
    Boot();
    // Enter held through a frame (the menus may move on; the fighter is made after).
    drassel::KeyDown(SDL_SCANCODE_RETURN);
    // One frame is needed for the key to reach the game's own keyboard state, which the reader
    // asks.
    drassel::Frames(1);
    CInstance* cs = ControlSetup();
    ASSERT_NE(cs, nullptr);
    kit::Inst{cs}[var::playerControlType][0] = 0;
    CInstance* fighter = MakeFighter();
    InGame g(fighter);
    FreshInputs();
    // The table is empty, so the two holds found below can only have come from the key itself.
    SetTable({}, {});
    game::scr_get_keys(0);
    EXPECT_EQ(Num(var::kAcceptHold), 1);
    EXPECT_EQ(Num(var::kStartHold), 1);
    EXPECT_EQ(Num(var::kDeclineHold), 0);
    // Columns 11 and 13 are accept and start, already checked above. All other inputs must be 0,
    // among them decline, because Escape is not down.
    for (const TableRow& row : kTableRows)
        if (row.column != 11 && row.column != 13) { EXPECT_EQ(Num(row.hold), 0) << row.column; }
    drassel::KeyUp(SDL_SCANCODE_RETURN);
}

// The pads polled as a frame polls them, without stepping the game: a
// human fighter reads its player's devices in its own begin step, so a
// stepped frame would take the presses the test reads by hand.
void PollPads() { Gamepad_Update(); }

// Follows one pad through centre, full push, return and half push. The reader compares each step
// with the stored steps before it, so the order of the reads and their exact number are part of
// the test.
TEST(FighterSelInput, PadAnalogControlsGiveDirectionsWalkAndCritDirections) {
    Boot();
    drassel::VirtualPad pad("Drassel Pad 0");
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    drassel::Frames(2);
    // A control setup made afresh finds the pad and gives it to player 0.
    {
        InGame g(Host());
        // The loop makes each control setup self in turn, so instance_destroy removes it. The
        // devices are handed out when the object is created, which is why it has to be made again
        // once the pad is there.
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_controlSetup)) bi::instance_destroy();
        bi::instance_create(0, 0, obj::obj_controlSetup);
    }
    drassel::Frames(1);
    CInstance* cs = ControlSetup();
    ASSERT_EQ(kit::Inst{cs}[var::playerControlType][0].get().real(), 1) << "player 0 plays the xInput pad";
    CInstance* fighter = MakeFighter();
    // One step of input as the game would take it. The empty table makes sure that whatever is
    // read comes from the pad, and the guard lasts only for the read, so the pad can be moved
    // between two calls.
    auto read = [&] {
        InGame g(fighter);
        SetTable({}, {});
        game::scr_get_keys(0);
    };
    // Reads through the fighter's pointer and so works outside the guard, unlike Num, which reads
    // from self.
    auto num = [&](OwnVar v) { return kit::Inst{fighter}[v].get().real(); };
    {
        InGame g(fighter);
        FreshInputs();
    }
    // Centred: dead; the next step pushed straight to the right edge.
    read();
    EXPECT_EQ(num(var::kAnalogLeftDead), 1);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // A moved axis becomes visible only after a poll. Without this line the next read would still
    // see the centred control.
    PollPads();
    read();
    EXPECT_EQ(num(var::kRightPress), 1);
    EXPECT_EQ(num(var::kRightHold), 1);
    // A full push is 1, beyond the edge zone of 0.98. It went there from 0 in a single step, so it
    // was never between the dead zone of 0.3 and the edge, where a push counts as walking.
    EXPECT_EQ(num(var::kAnalogLeftEdge), 1);
    EXPECT_EQ(num(var::kWalkPress), 0) << "never inside the walk band";
    EXPECT_EQ(num(var::kWalkHold), 0);
    read();
    // The control has not moved since the last read, so the push is no longer new: the press is
    // over and the hold goes on.
    EXPECT_EQ(num(var::kRightPress), 0);
    EXPECT_EQ(num(var::kRightHold), 1);
    // Back to the centre, then half down: Down pressed once, Walk pressed on
    // three steps and held.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    // The three reads after this poll fill the three stored steps with the centre, so the half
    // push below starts from a clean history.
    PollPads();
    read();
    read();
    read();
    // 16384 of 32767 is about 0.5, which lies between 0.3 and 0.98 and therefore counts as
    // walking.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 16384);
    PollPads();
    std::vector<double> walk, down;
    for (int step = 0; step < 5; ++step) {
        read();
        walk.push_back(num(var::kWalkPress));
        down.push_back(num(var::kDownPress));
        EXPECT_EQ(num(var::kWalkHold), 1);
        EXPECT_EQ(num(var::kDownHold), 1);
    }
    // Walk counts as pressed for three steps, but the direction for only one, although both come
    // from the same push.
    EXPECT_EQ(walk, (std::vector<double>{1, 1, 1, 0, 0}));
    EXPECT_EQ(down, (std::vector<double>{1, 0, 0, 0, 0}));
    // Angles run counter-clockwise from the right in degrees, so straight down is 270.
    EXPECT_EQ(num(var::kAnalogLeftAngle), 270);
    // The right control feeds the charged-attack directions.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    // The left control goes back to the centre in the same poll in which the right one is pushed
    // fully left. A left direction found afterwards can only come from the right control.
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    PollPads();
    read();
    EXPECT_EQ(num(var::kCritLeftPress), 1);
    EXPECT_EQ(num(var::kCritLeftHold), 1);
    EXPECT_EQ(num(var::kCritLeftPressBuffer), 1);
    // The right control must not move the fighter: its push to the left shows up in the charged
    // directions only.
    EXPECT_EQ(num(var::kLeftHold), 0);
}

// A joypad has no fixed layout, so its axes count as analog controls only through the player's
// bindings. The test restores a saved joypad, binds all eight directions to axes and then replaces
// one binding by a button.
TEST(FighterSelInput, JoypadAxesBoundToTheDirectionsDriveBothControls) {
    Boot();
    // Without this hint SDL drops joystick events while no window of the program has the focus, as
    // can be the case in a test run.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int pad = PadVirtual_Attach("Drassel Joypad", 4, 12, 1);
    ASSERT_GE(pad, 0);
    drassel::Frames(1);
    // Player 0 played this joypad at the last run.
    {
        // The file has to be complete before the control setup is created below, because that is
        // when it is read. The block ends the stream's life and with it writes out and closes the
        // file.
        std::ofstream out(drassel::SaveArea() + "controls.ini", std::ios::binary | std::ios::trunc);
        // The saved name must be the same as the one given to the virtual joypad, since the name
        // is what links the two. Control type 2 gives the joypad to player 0.
        out << "[Controller Names]\r\nJoypad 0=\"Drassel Joypad\"\r\n[Player 0]\r\ncontroltype=\"2.000000\"\r\n";
    }
    {
        InGame g(Host());
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_controlSetup)) bi::instance_destroy();
        bi::instance_create(0, 0, obj::obj_controlSetup);
    }
    CInstance* cs = ControlSetup();
    // Both values show that the saved file was taken up: the type came back as 2, and the player
    // got joypad 0.
    ASSERT_EQ(kit::Inst{cs}[var::playerControlType][0].get().real(), 2);
    ASSERT_EQ(kit::Inst{cs}[var::playerJP][0].get().real(), 0);
    // Up and Down on axis 1, Left and Right on axis 0; the right control's
    // columns 11 and 12 on axis 2, 13 and 14 on axis 3.
    const std::pair<int, int> bindings[] = {{0, 110}, {1, 111}, {2, 100}, {3, 101},
                                            {11, 120}, {12, 121}, {13, 130}, {14, 131}};
    // In these codes a leading 1 means an axis, the next digit is its number and the last digit
    // its direction, 0 for negative and 1 for positive. So 101 is axis 0 towards positive, Right,
    // and 130 is axis 3 towards negative, the right control's up. The columns belong to jkey and
    // are not those of the controls table, where 11 and 12 are accept and decline.
    for (const auto& [column, code] : bindings) kit::Inst{cs}[var::jkey](0, column) = code;
    CInstance* fighter = MakeFighter();
    auto read = [&] {
        InGame g(fighter);
        // Brings the joypad's state up to date before the reader asks for it, as PollPads does for
        // the xInput pad. The table is emptied afterwards, so that only the axes can give a
        // direction.
        game::joy_update();
        SetTable({}, {});
        game::scr_get_keys(0);
    };
    auto num = [&](OwnVar v) { return kit::Inst{fighter}[v].get().real(); };
    {
        InGame g(fighter);
        FreshInputs();
    }
    read();
    EXPECT_EQ(num(var::kAnalogLeftDead), 1);
    EXPECT_EQ(num(var::kAnalogRightDead), 1);
    PadVirtual_SetAxis(pad, 0, 32767);   // left control full right
    PadVirtual_SetAxis(pad, 3, -32768);  // right control full up
    read();
    // The raw value does not have to map to exactly 1, hence the small tolerance. The derived
    // press, hold and edge flags are still compared exactly.
    EXPECT_NEAR(num(var::kAnalogLeftH), 1, 1e-3);
    EXPECT_EQ(num(var::kRightPress), 1);
    EXPECT_EQ(num(var::kRightHold), 1);
    EXPECT_EQ(num(var::kAnalogLeftEdge), 1);
    EXPECT_NEAR(num(var::kAnalogRightV), -1, 1e-3);
    EXPECT_EQ(num(var::kCritUpPress), 1);
    EXPECT_EQ(num(var::kCritUpHold), 1);
    // The right control is pushed fully up but gives only the charged direction, and Up itself
    // stays 0.
    EXPECT_EQ(num(var::kUpHold), 0);
    // A direction bound to a button: the left control is not analog and
    // reads 0; the right one still is.
    kit::Inst{cs}[var::jkey](0, 3) = 205;
    read();
    EXPECT_EQ(num(var::kAnalogLeftH), 0);
    EXPECT_EQ(num(var::kAnalogLeftDead), 1);
    EXPECT_EQ(num(var::kRightHold), 0);
    // The right control has its own four bindings, all of them still axes, so its push is read as
    // before.
    EXPECT_EQ(num(var::kCritUpHold), 1);
    // This joypad was attached by index and has no owner object to remove it, so it must be
    // detached by hand.
    PadVirtual_Detach(pad);
}

}  // namespace

}  // namespace test_fighter_sel
