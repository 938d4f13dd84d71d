// Combat boxes in the running game: the hit box record and the boxes' own
// events, the hurt and shield box resolutions with their numbers, the hit
// detection pass and the hit box's own clash event, and the effect scripts.
// Fighters here are real fighter instances with the boxes their creation
// made, then given the fields combat reads; a hit runs the target's own state
// machine step, so the results include that step.
#include <cmath>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"

namespace test_fighter_box {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;

// Runs game code from the test with the given instance as self.
struct InGame {
    // Both members get the same instance, so game code run while this object lives sees it as self
    // and as other. The scope ends with the object, which is why callers hold it in a named local
    // and not a temporary.
    explicit InGame(CInstance* self) : enter(self, self), frame("test_fighter_box") {}
    // Declared before frame, so it is built first and torn down last; swapping the two members
    // would swap that nesting.
    kit::Enter enter;
    kit::Frame frame;
};

using namespace drassel::access;

// A fighter with its three boxes, as its creation makes them.
struct Fighter {
    // These are plain pointers into the running game and own nothing. The fixture's made_ list
    // decides what gets destroyed, so a Fighter must not be used after Clear.
    CInstance* body = nullptr;
    CInstance* hit = nullptr;
    CInstance* hurt = nullptr;
    CInstance* shield = nullptr;
};

// Fixture for the combat cases. Make and OwnBox record ids in made_, game code that needs no
// particular self runs as anchor_, and Clear returns the room to a state where the next case can
// count and place instances afresh.
class FighterBox : public ::testing::Test {
protected:
    // Booting has to come first, because the setup object that serves as anchor_ is looked up in
    // the running game. The globals are written last, since writing them needs an InGame scope
    // built on that anchor.
    void SetUp() override {
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        anchor_ = drassel::FindInstance(obj::obj_setup);
        ASSERT_NE(anchor_, nullptr);
        InGame g(anchor_);
        kit::global[var::gameMode] = 1;  // no power-point hook in these cases
        kit::global[var::debug] = 0;
        kit::global[var::screenShake] = 0;
    }
    void TearDown() override { Clear(); }

    // Destroys what the test made and the effects it left.
    void Clear() {
        // Destroying runs as the anchor, which is not in made_, so the instance acting as self is
        // not one of those being removed.
        InGame g(anchor_);
        // An id here may already be gone, as when a case destroys a fighter itself. Looping over
        // the instances found for the id means the destroy call runs only for something that is
        // still there.
        for (const Value& id : made_)
            for ([[maybe_unused]] CInstance* i : kit::with(id)) bi::instance_destroy();
        // Effects are created by game code and never pass through Make, so made_ does not know
        // them. They are removed by object instead, which also takes any that an earlier case left
        // behind.
        for (int object : {obj::obj_fxHit, obj::obj_fxSprite, obj::obj_rageHit, obj::obj_fxParticle,
                           obj::obj_fxTrail, obj::obj_fxDustImpact})
            for ([[maybe_unused]] CInstance* i : kit::with(object)) bi::instance_destroy();
        // Several tests call Clear at the top of each loop round and TearDown calls it again, so
        // the list must not carry ids over from one round to the next.
        made_.clear();
    }

    // Creates through the game's own instance_create, so the object's creation code runs, and
    // records the id for Clear. Cases that set fields afterwards are overriding what creation
    // left.
    CInstance* Make(int object, double x, double y) {
        InGame g(anchor_);
        const Value id = bi::instance_create(x, y, object);
        made_.push_back(id);
        return Of(id);
    }

    // A fighter at (x, y) of a team, facing right, with the basic type's numbers.
    Fighter MakeFighter(int object, double x, double y, double team) {
        // Works in an order that matters: the body first, because its creation may make boxes;
        // then the boxes; then the links both ways; and last the combat fields, which overwrite
        // whatever creation put there. Cases change single fields after this returns.
        Fighter f;
        f.body = Make(object, x, y);
        // A fighter whose creation made its boxes keeps them; the others get
        // theirs here the same way.
        f.hurt = OwnBox(f.body, var::hurtBox, obj::obj_hurtBox, x, y - 13);
        f.shield = OwnBox(f.body, var::shieldBox, obj::obj_shieldBox, x, y - 13);
        f.hit = OwnBox(f.body, var::hitBox, obj::obj_hitBox, x, y);
        // Links run both ways: the boxes name their holder here, and the body gets the three box
        // ids below. A box newly made by OwnBox is otherwise unknown to the body, and the body
        // unknown to it.
        for (CInstance* box : {f.hurt, f.shield, f.hit}) Set(box, var::holder, Id(f.body));
        // Positions are written again because OwnBox uses its coordinates only for a box it has to
        // make; one that creation already made comes back wherever it was.
        Set(f.hurt, var::x, x);
        Set(f.hurt, var::y, y - 13);
        Set(f.shield, var::x, x);
        Set(f.shield, var::y, y - 13);
        Set(f.hit, var::x, x);
        Set(f.hit, var::y, y);
        // The offsets agree with the positions just written. For a body at y 100 the hurt box sits
        // at 87 with ypos -13, so position and offset describe the same spot.
        Set(f.hurt, var::xpos, 0);
        Set(f.hurt, var::ypos, -13);
        Set(f.shield, var::xpos, 0);
        Set(f.shield, var::ypos, -13);
        Set(f.hit, var::xpos, 0);
        Set(f.hit, var::ypos, 0);
        Set(f.hurt, var::active, 1);
        Set(f.shield, var::active, 0);  // raised only by the cases that shield
        Set(f.body, var::hitBox, Id(f.hit));
        Set(f.body, var::hurtBox, Id(f.hurt));
        Set(f.body, var::shieldBox, Id(f.shield));
        Set(f.body, var::team, team);
        Set(f.body, var::facing, 1);
        // A fighter that nobody has thrown is its own thrower. The hit detection pass takes sides
        // by the thrower, so this value makes the fighter fight for its own team.
        Set(f.body, var::thrower, Id(f.body));
        // The same -4 that a fresh box holds in its holder, target and thrower fields before an
        // instance is assigned.
        Set(f.body, var::attacker, -4);
        // Fighter damage counts upwards from 0: a hit of 10 on a fighter at 50 leaves 60. Blocks
        // and power-ups lose hp instead.
        Set(f.body, var::dmg, 0);
        Set(f.body, var::launchResist, 100);
        Set(f.body, var::dmgMultiplier, 1);
        Set(f.body, var::dmgBoost, 0);
        Set(f.body, var::canGetPowerups, 1);
        // State numbers are pinned here so that cases can compare the state field with plain
        // numbers: 340 for a stun, 342 for a tumble, and 230 for the shielding state in which a
        // shield does not regrow.
        Set(f.body, var::Stun, 340);
        Set(f.body, var::Tumble, 342);
        Set(f.body, var::Defend, 230);
        Set(f.body, var::state, Num(f.body, var::Idle));  // the fighter's own idle state
        // Timers, velocity and hit pause start at zero so that whatever a case reads afterwards
        // comes from the one hit it ran.
        Set(f.body, var::stunTimer, 0);
        Set(f.body, var::tumbleTimer, 0);
        Set(f.body, var::hitlag, 0);
        Set(f.body, var::vx, 0);
        Set(f.body, var::vy, 0);
        // Half the body's height as combat reads it: the top of the body is y - 2 * mh, so 100 -
        // 26 = 74 for a fighter standing at y 100. Spark and blood placement depend on it.
        Set(f.body, var::mh, 13);
        Set(f.body, var::shake, 0);
        Set(f.body, var::shakeTimer, 0);
        Set(f.body, var::hitConnected, 0);
        Set(f.body, var::hitTarget, -4);
        Set(f.body, var::comboHit, 0);
        Set(f.body, var::dazed, 0);
        Set(f.body, var::image_index, 0);
        // The hit box as an attack fills it.
        Set(f.hit, var::thrower, Id(f.body));
        // A fresh hit box has -4 as thrower and team. Without these values the resolutions could
        // not tell the attacker's own side from the other one.
        Set(f.hit, var::team, team);
        Set(f.hit, var::facing, 1);
        return f;
    }

    // The box a fighter's creation stored in its field, or a new one made for it.
    CInstance* OwnBox(CInstance* body, kit::OwnVar field, int object, double x, double y) {
        // The field may hold something other than a number, or an id with no instance behind it,
        // so both are checked before the box is taken over. A box taken over is added to made_
        // here; a new one is added by Make.
        const Value own = Get(body, field);
        if (own.is_number() && Of(own) != nullptr) {
            made_.push_back(own);
            return Of(own);
        }
        return Make(object, x, y);
    }

    // An attack of fighter a placed on fighter b's body.
    void Aim(const Fighter& a, const Fighter& b) {
        // Copies the position of the hurt box at the moment of the call, so a case that wants the
        // hit box somewhere else moves it after Aim, not before.
        Set(a.hit, var::x, Num(b.hurt, var::x));
        Set(a.hit, var::y, Num(b.hurt, var::y));
        Set(a.hit, var::active, 1);
    }

    // An instance of the setup object that was already in the game. The fixture borrows it as a
    // neutral self and does not destroy it.
    CInstance* anchor_ = nullptr;
    // Ids rather than pointers, because an id can still be looked up after its instance has gone,
    // while a pointer could not be used for that.
    std::vector<Value> made_;
};

template <class F>
void As(CInstance* self, F&& body) {
    // The scope covers exactly the call to body, so results have to leave through captured
    // references or be checked inside the lambda.
    InGame g(self);
    body();
}

// The newest live instance of an object (nullptr when none).
CInstance* Newest(int object) {
    // Keeps overwriting found, so the last match in the chain wins; that is the newest one as long
    // as new instances are added at the end. Marked instances are skipped because cases destroy a
    // spark or trail and then look for the next one.
    CInstance* found = nullptr;
    for (CInstance* i = drassel::FindInstance(object); i != nullptr; i = i->next)
        if (i->object_index == object && !i->marked) found = i;
    return found;
}

// Performs one event on one instance, so a case can step a single box without the rest of the game
// moving. Fields that another instance's step would have changed must be set by hand.
void Event(CInstance* self, int type, int subtype) { As(self, [&] { bi::event_perform(type, subtype); }); }
constexpr int kCreate = 0, kStep = 3, kOther = 7;
constexpr int kBegin = 1, kEnd = 2;

// ---- the box record and the boxes' own events ----

TEST_F(FighterBox, FreshBoxesCarryTheirRecordDefaults) {
    // Made directly and not through MakeFighter, which would overwrite many of the fields under
    // test.
    CInstance* hit = Make(obj::obj_hitBox, 10, 10);
    CInstance* hurt = Make(obj::obj_hurtBox, 10, 10);
    CInstance* shield = Make(obj::obj_shieldBox, 10, 10);
    struct Field {
        CInstance* box;
        kit::OwnVar v;
        // A game value and not a double, because the table mixes numbers with text such as
        // "punch".
        Value expected;
    };
    // The hitList row is worth noting: an empty list is the number 0 and not an empty array. The
    // field turns into an array with the first entry, and other cases use is_array to tell whether
    // anything was recorded.
    const Field fields[] = {
        {hit, var::holder, -4},        {hit, var::facing, 1},         {hit, var::xpos, 0},
        {hit, var::ypos, 0},           {hit, var::showSprite, 0},     {hit, var::active, 0},
        {hit, var::activePrev, 0},     {hit, var::target, -4},        {hit, var::hitConnected, 0},
        {hit, var::hitSound, 28},      {hit, var::hitType, "punch"},  {hit, var::priority, 5},
        {hit, var::outPrioritized, 0}, {hit, var::omniLaunch, 0},     {hit, var::launchAngle, 15},
        {hit, var::launchPower, 3},    {hit, var::launchPowerBase, 1}, {hit, var::thrower, -4},
        {hit, var::team, -4},          {hit, var::trip, 0},           {hit, var::pull, 0},
        {hit, var::pushX, 0},          {hit, var::pushY, 0},          {hit, var::hitLagMod, 0},
        {hit, var::damage, 0},         {hit, var::stunPower, 1},      {hit, var::hitWait, 30},
        {hit, var::shieldCollide, 0},  {hit, var::hurtCollide, 0},    {hit, var::hitList, 0},
        {hurt, var::holder, -4},       {hurt, var::active, 0},        {hurt, var::attacker, -4},
        {hurt, var::sprite, "_HurtboxIdle"}, {hurt, var::invulnTimer, 0},
        {shield, var::hpMax, 100},     {shield, var::hp, 100},        {shield, var::hitReceived, 0},
        {shield, var::invulnTimer, 0}, {shield, var::perfect, 0},     {shield, var::active, 0},
    };
    for (const Field& f : fields) {
        const Value got = Get(f.box, f.v);
        EXPECT_TRUE(got == f.expected) << "slot " << f.v.slot << " holds " << got.real() << got.text();
    }
    EXPECT_EQ(Num(hit, var::visible), 0);
}

TEST_F(FighterBox, EndStepShowsABoxOnlyWhenDebugAndActiveAreOneOrMore) {
    struct Case {
        // hitVisible serves both the hit and the hurt box. The shield's answer follows active
        // alone: with debug 1 and active 0.9 the hit box stays hidden while the shield shows, and
        // with debug 0.5 and active 1 the result is the same.
        double debug, active;
        double hitVisible, shieldVisible;
    } cases[] = {
        {1, 1, 1, 1}, {0.5, 1, 0, 1}, {1, 0.9, 0, 1}, {2, 3, 1, 1}, {0, 0, 0, 0}, {1, 0, 0, 0},
    };
    CInstance* hit = Make(obj::obj_hitBox, 10, 10);
    CInstance* hurt = Make(obj::obj_hurtBox, 10, 10);
    CInstance* shield = Make(obj::obj_shieldBox, 10, 10);
    for (const Case& c : cases) {
        As(anchor_, [&] { kit::global[var::debug] = c.debug; });
        for (CInstance* box : {hit, hurt, shield}) {
            Set(box, var::active, c.active);
            // Visibility is decided in the end step, after active has been written, so the event
            // must run between setting the fields and reading visible.
            Event(box, kStep, kEnd);
        }
        EXPECT_EQ(Num(hit, var::visible), c.hitVisible) << c.debug << " " << c.active;
        EXPECT_EQ(Num(hurt, var::visible), c.hitVisible) << c.debug << " " << c.active;
        EXPECT_EQ(Num(shield, var::visible), c.shieldVisible) << c.debug << " " << c.active;
    }
}

TEST_F(FighterBox, AnInactiveHitBoxDropsItsListAtEndStepAndFollowsItsHolderFacing) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    // Writing an element turns the list from the number 0 into an array, which is what the checks
    // below look for.
    As(a.hit, [&] { kit::self[var::hitList][0] = Id(a.hurt); });
    Set(a.hit, var::active, 1);
    Event(a.hit, kStep, kEnd);
    EXPECT_TRUE(Get(a.hit, var::hitList).is_array()) << "an active box keeps its list";
    Set(a.hit, var::active, 0);
    Event(a.hit, kStep, kEnd);
    EXPECT_EQ(Num(a.hit, var::hitList), 0);

    // The list is filled again so that the script is tested by itself, with no end step in between
    // that could have emptied it.
    As(a.hit, [&] { kit::self[var::hitList][0] = 5; });
    As(a.hit, [] { game::scr_resetHitList(); });
    EXPECT_EQ(Num(a.hit, var::hitList), 0);

    Set(a.body, var::facing, -1);
    // An offset of 8 together with a holder facing -1 shows that the begin step copies the facing
    // but does not mirror the offset, which would have given -8.
    Set(a.hit, var::xpos, 8);
    Event(a.hit, kStep, kBegin);
    EXPECT_EQ(Num(a.hit, var::facing), -1);
    EXPECT_EQ(Num(a.hit, var::xpos), 8) << "only the holder or an attack moves the box";
}

TEST_F(FighterBox, InRunningFramesActiveBoxesShowInDebugViewAndTheShieldAlways) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    // The fighter is frozen in a hit pause in the middle of an attack, so its
    // own steps neither switch its hit box off nor lower its shield.
    Set(a.body, var::hitlag, 10);
    Set(a.body, var::attacking, 1);
    Set(a.hit, var::active, 1);
    Set(a.shield, var::active, 1);
    Set(a.shield, var::perfect, 2);
    // The shield is active here but the fighter's state is still idle, not 230. Regrowth goes by
    // the state, so 60 becomes 60.5 and then 61 even with the bubble up.
    Set(a.shield, var::hp, 60);
    As(anchor_, [] { kit::global[var::debug] = 1; });
    // Cleared first, so that an error found afterwards belongs to the frames this case runs.
    drassel::ClearLog();
    drassel::Frames(2);
    EXPECT_EQ(drassel::LastError(), "") << drassel::Log();
    EXPECT_EQ(Num(a.hit, var::visible), 1);
    EXPECT_EQ(Num(a.hurt, var::visible), 1);
    EXPECT_EQ(Num(a.shield, var::visible), 1);
    EXPECT_EQ(Num(a.shield, var::perfect), 0) << "two steps close a window of two";
    EXPECT_EQ(Num(a.shield, var::hp), 61) << "regrown by 0.5 twice";

    As(anchor_, [] { kit::global[var::debug] = 0; });
    drassel::Frames(1);
    EXPECT_EQ(Num(a.hit, var::visible), 0);
    EXPECT_EQ(Num(a.hurt, var::visible), 0);
    EXPECT_EQ(Num(a.shield, var::visible), 1) << "the bubble shows in normal play";
    EXPECT_EQ(drassel::LastError(), "") << drassel::Log();
}

TEST_F(FighterBox, HurtBoxInvulnerabilityStopsDuringAFightersHitPause) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    Set(a.hurt, var::invulnTimer, 5);
    // A pause of 1 still freezes the timer. Of the five steps only the two at 0 count, so 5 ends
    // at 3.
    const double hitlags[] = {3, 2, 1, 0, 0};  // frozen for three of the five steps
    for (double h : hitlags) {
        // Only the hurt box's step event runs, so the body's pause does not count down by itself
        // and is fed in by hand.
        Set(a.body, var::hitlag, h);
        Event(a.hurt, kStep, 0);
    }
    EXPECT_EQ(Num(a.hurt, var::invulnTimer), 3);

    // A terrain box held by a block, which is not a fighter, counts down in each step: 2, 1, 0,
    // and then stays at 0 in the third step.
    CInstance* block = Make(obj::obj_blockGlass, 200, 200);
    CInstance* terrain = Make(obj::obj_hurtBoxTerrain, 200, 200);
    Set(terrain, var::holder, Id(block));
    Set(terrain, var::invulnTimer, 2);
    for (int i = 0; i < 3; ++i) Event(terrain, kStep, 0);
    EXPECT_EQ(Num(terrain, var::invulnTimer), 0);

    // The countdown takes a whole 1 from any positive value and does not clamp, so 0.5 ends at
    // -0.5. Code reading the timer must therefore not expect exactly 0.
    Set(terrain, var::invulnTimer, 0.5);
    Event(terrain, kStep, 0);
    EXPECT_EQ(Num(terrain, var::invulnTimer), -0.5);
}

TEST_F(FighterBox, ShieldRegrowsOutsideShieldingAndDazeAndCountsItsPerfectWindowDown) {
    struct Regrow {
        // Regrowth adds 0.5 and stops at hpMax: 99.8 gives 100 and not 100.3. State 230 or a daze
        // leaves 50 at 50, while state 0 merely serves as one that is not 230.
        double hp, state, dazed, expected;
    } regrow[] = {{99.8, 0, 0, 100}, {50, 0, 0, 50.5}, {50, 230, 0, 50}, {50, 0, 1, 50}, {100, 0, 0, 100}};
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    for (const Regrow& r : regrow) {
        Set(a.shield, var::hp, r.hp);
        Set(a.body, var::state, r.state);
        Set(a.body, var::dazed, r.dazed);
        // Regrowth belongs to the begin step, whereas the perfect window below is counted in the
        // normal step; running the wrong one would change nothing a row looks at.
        Event(a.shield, kStep, kBegin);
        EXPECT_DOUBLE_EQ(Num(a.shield, var::hp), r.expected) << r.hp << " " << r.state << " " << r.dazed;
    }

    struct Window {
        int object;
        // Values after four successive steps from a window of 3. Human and computer players count
        // 2, 1, 0 and stay there; the enemy object loses the window in its first step.
        std::vector<double> after;
    } windows[] = {
        {obj::obj_hmnPlayer, {2, 1, 0, 0}},
        {obj::obj_cpuPlayer, {2, 1, 0, 0}},
        {obj::obj_enePunch0, {0, 0, 0, 0}},
    };
    for (const Window& w : windows) {
        Fighter f = MakeFighter(w.object, 300, 100, 2);
        Set(f.shield, var::perfect, 3);
        for (double expected : w.after) {
            Event(f.shield, kStep, 0);
            EXPECT_EQ(Num(f.shield, var::perfect), expected) << "object " << w.object;
        }
    }
}

TEST_F(FighterBox, TheShieldBubbleShowsItsStrengthOrTheFullFrameInAPerfectWindow) {
    struct Case {
        // The frame is a tenth of the hit points rounded down: 55 gives 5 and 99.9 gives 9, so
        // only a full shield reaches 10. A window of 1 forces frame 10 even at 20 hit points,
        // while 0.5 does not count as open.
        double hp, perfect, frame;
    } cases[] = {{55, 0, 5}, {0, 0, 0}, {100, 0, 10}, {99.9, 0, 9}, {20, 1, 10}, {20, 0.5, 2}};
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    Set(a.shield, var::active, 1);
    for (const Case& c : cases) {
        Set(a.shield, var::hp, c.hp);
        Set(a.shield, var::perfect, c.perfect);
        // image_index is written by this event, so the frame is read only after performing it.
        Event(a.shield, 8, 0);
        EXPECT_EQ(Num(a.shield, var::image_index), c.frame) << c.hp << " " << c.perfect;
    }
}

// ---- hurt box resolution ----

struct LaunchCase {
    const char* name;
    // Inputs. The facing is that of the hit box, and the next two belong to the target; dmgBoost
    // is the attacker's.
    double facing, targetDmg, launchResist, dmgBoost, launchPower, launchPowerBase;
    // Expected results. The velocity, facing, damage and stun are the target's; hitlag is shared
    // by both fighters, and shake is the global screen shake.
    double vx, vy, targetFacing, dmgAfter, stunTimer, hitlag, shake;
    bool launched;  // stunned fast enough for the stun step to hand over to Launch
};

TEST_F(FighterBox, AFighterHitDealsDamageLaunchStunAndHitPauseByTheNumbers) {
    // The worked launch has a speed of 6.75: times cos 30 it gives 5.8457 across, times sin 30 it
    // gives 3.375, negative for up. The sum 9.22 passes 7, so it reaches Launch. The light fighter
    // gets 2.858 + 1.65 = 4.51 and stays stunned. The boost turns 10 damage into 40, hence 50 + 40
    // = 90 and a stun of 40.
    const LaunchCase cases[] = {
        // damage 10, launchAngle 30, stunPower 1
        // The stunned target runs its state machine step within the hit: at a
        // speed of |vx| + |vy| of 7 or more its stun hands over to Launch, and
        // only a launched fighter keeps its launcher as thrower.
        {"worked launch", 1, 50, 100, 0, 5, 3, 5.8457, -3.375, -1, 60, 10, 6, 2, true},
        {"facing left", -1, 50, 100, 0, 5, 3, -5.8457, -3.375, 1, 60, 10, 6, 2, true},
        {"fresh light fighter", 1, 0, 25, 0, 5, 3, 2.85788, -1.65, -1, 10, 10, 6, 2, false},
        {"boosted owner", 1, 50, 100, 1, 5, 3, 9.09327, -5.25, -1, 90, 40, 16, 10, true},
        {"no launch at all", 1, 50, 100, 0, 0, 0, 1.5, 0, 1, 60, 10, 6, 0, false},
    };
    for (const LaunchCase& c : cases) {
        // Cleared at the top of the round, so fighters and sparks of the previous row cannot be
        // struck or counted; TearDown takes care of the last row.
        Clear();
        Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
        Fighter b = MakeFighter(obj::obj_hmnPlayer, 120, 100, 2);
        Set(b.body, var::dmg, c.targetDmg);
        Set(b.body, var::launchResist, c.launchResist);
        // A starting speed that a launch replaces. In the row without launch power it must survive
        // unchanged, as must the facing.
        Set(b.body, var::vx, 1.5);
        Set(a.body, var::dmgBoost, c.dmgBoost);
        Set(a.hit, var::damage, 10);
        Set(a.hit, var::launchPower, c.launchPower);
        Set(a.hit, var::launchPowerBase, c.launchPowerBase);
        Set(a.hit, var::launchAngle, 30);
        Set(a.hit, var::facing, c.facing);
        Aim(a, b);
        // Counts are compared as differences, so instances that exist before the hit do not
        // matter.
        const int rages = drassel::InstanceCount(obj::obj_rageHit);
        const int sparks = drassel::InstanceCount(obj::obj_fxHit);
        // Reset for each row, because the last row expects 0 and would otherwise read the 10 left
        // by the boosted row.
        As(anchor_, [] { kit::global[var::screenShake] = 0; });
        // The resolution runs with the hit box as self, not the fighter: damage, launch and the
        // list are read from the box, and the attacker is reached through it.
        As(a.hit, [] { game::scr_hitHurtbox(); });

        EXPECT_NEAR(Num(b.body, var::vx), c.vx, 1e-4) << c.name;
        EXPECT_NEAR(Num(b.body, var::vy), c.vy, 1e-5) << c.name;
        EXPECT_EQ(Num(b.body, var::facing), c.targetFacing) << c.name;
        EXPECT_DOUBLE_EQ(Num(b.body, var::dmg), c.dmgAfter) << c.name;
        // 341 is Launch, reached from the stun state 340 within the same hit.
        EXPECT_EQ(Num(b.body, var::state), c.launched ? 341 : 340) << c.name;
        EXPECT_EQ(Num(b.body, var::stunTimer), c.stunTimer) << c.name;
        EXPECT_EQ(Num(b.body, var::hitlag), c.hitlag) << c.name;
        EXPECT_EQ(Num(a.body, var::hitlag), c.hitlag) << c.name;
        EXPECT_EQ(Num(b.body, var::shake), 1) << c.name;
        // The body shakes for as long as the stun lasts, which at a stunPower of 1 equals the
        // damage dealt.
        EXPECT_EQ(Num(b.body, var::shakeTimer), c.stunTimer) << c.name;
        EXPECT_EQ(Num(b.body, var::thrower), c.launched ? Id(a.body) : Id(b.body)) << c.name;
        EXPECT_EQ(Num(b.body, var::attacker), Id(a.body)) << c.name;
        EXPECT_EQ(Num(a.body, var::hitConnected), 1) << c.name;
        EXPECT_EQ(Num(a.body, var::hitTarget), Id(b.body)) << c.name;
        EXPECT_EQ(Num(a.body, var::comboHit), 1) << c.name;
        EXPECT_EQ(Num(a.body, var::image_index), 1) << c.name;
        EXPECT_EQ(Num(a.hit, var::hurtCollide), 1) << c.name;
        EXPECT_EQ(Num(a.hit, var::target), Id(b.body)) << c.name;
        As(anchor_, [&] { EXPECT_EQ(kit::global[var::screenShake].get().real(), c.shake) << c.name; });
        const Value list = Get(a.hit, var::hitList);
        // Asserted, because the elements are read next. The hurt box hit comes first and the same
        // body's shield second, so neither box of this target can be struck again by this attack.
        ASSERT_TRUE(list.is_array()) << c.name;
        EXPECT_EQ(bi::array_length_1d(list).real(), 2) << c.name;
        EXPECT_EQ(list[0].real(), Id(b.hurt)) << c.name;
        EXPECT_EQ(list[1].real(), Id(b.shield)) << c.name;
        // The extra instance appears only when the attacker has a damage boost.
        EXPECT_EQ(drassel::InstanceCount(obj::obj_rageHit) - rages, c.dmgBoost > 0 ? 1 : 0) << c.name;
        EXPECT_EQ(drassel::InstanceCount(obj::obj_fxHit) - sparks, 1) << c.name << ": the punch spark";

        // The same attack never reaches the same body twice.
        As(a.hit, [] { game::scr_hitHurtbox(); });
        EXPECT_DOUBLE_EQ(Num(b.body, var::dmg), c.dmgAfter) << c.name;
    }
}

TEST_F(FighterBox, PullPushTripAndStunPowerChooseWhatAHitDoes) {
    struct Case {
        const char* name;
        // pushX, pushY and pull need to reach 1 to count: 0.9 and -1 behave like an ordinary
        // launch.
        double pull, pushX, pushY, trip, stunPower;
        // Matching takes 0.8 of the holder's vx and its full vy: (10, -4) gives 8 across and -4
        // up. Across alone sums to 8, enough for Launch; up alone sums to 4 and stays at 340. Stun
        // power of 0.75 still gives the full 10 of stun, 2 gives 20, and 0.5 gives none yet shakes
        // the screen.
        double vx, vy, facing, state, tumbleTimer, stunTimer, shake;
    } cases[] = {
        // holder moving at (10, -4); target idle in the air; damage 10, launch 5 + 3
        // at 30 degrees. The target then runs its state machine step: a stun at a
        // speed of |vx| + |vy| of 7 or more hands over to Launch (341), a tumble
        // counts its 60 down once, and an unstunned idle fighter in the air turns
        // to Air (223) and loses its air friction of 0.01 from vx.
        {"pushX 0.9 launches", 0, 0.9, 0, 0, 1, 5.8457, -3.375, -1, 341, 0, 10, 2},
        {"pushX -1 launches", 0, -1, 0, 0, 1, 5.8457, -3.375, -1, 341, 0, 10, 2},
        {"pushX 1 matches across", 0, 1, 0, 0, 1, 8, 0, -1, 341, 0, 10, 2},
        {"pushY 1 matches up", 0, 0, 1, 0, 1, 0, -4, -1, 340, 0, 10, 2},
        {"pull matches both", 2, 0, 0, 0, 1, 8, -4, -1, 341, 0, 10, 2},
        {"trip tumbles", 0, 0, 0, 3, 1, 5.8457, -3.375, -1, 342, 59, 10, 2},
        {"no stun power", 0, 0, 0, 0, 0, 5.8357, -3.375, -1, 223, 0, 0, 0},
        {"weak stun power", 0, 0, 0, 0, 0.5, 5.8357, -3.375, -1, 223, 0, 0, 2},
        {"stun power below one", 0, 0, 0, 0, 0.75, 5.8457, -3.375, -1, 341, 0, 10, 2},
        {"stun power two", 0, 0, 0, 0, 2, 5.8457, -3.375, -1, 341, 0, 20, 2},
    };
    for (const Case& c : cases) {
        Clear();
        Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
        Fighter b = MakeFighter(obj::obj_hmnPlayer, 120, 100, 2);
        Set(b.body, var::dmg, 50);
        // The holder's speed shows up only in the rows that match it. In the launch rows the
        // target's velocity is the same as if the attacker stood still.
        Set(a.body, var::vx, 10);
        Set(a.body, var::vy, -4);
        Set(a.hit, var::damage, 10);
        Set(a.hit, var::launchPower, 5);
        Set(a.hit, var::launchPowerBase, 3);
        Set(a.hit, var::launchAngle, 30);
        Set(a.hit, var::pull, c.pull);
        Set(a.hit, var::pushX, c.pushX);
        Set(a.hit, var::pushY, c.pushY);
        Set(a.hit, var::trip, c.trip);
        Set(a.hit, var::stunPower, c.stunPower);
        Aim(a, b);
        As(anchor_, [] { kit::global[var::screenShake] = 0; });
        As(a.hit, [] { game::scr_hitHurtbox(); });
        EXPECT_NEAR(Num(b.body, var::vx), c.vx, 1e-4) << c.name;
        EXPECT_NEAR(Num(b.body, var::vy), c.vy, 1e-5) << c.name;
        EXPECT_EQ(Num(b.body, var::facing), c.facing) << c.name;
        EXPECT_EQ(Num(b.body, var::state), c.state) << c.name;
        EXPECT_EQ(Num(b.body, var::tumbleTimer), c.tumbleTimer) << c.name;
        EXPECT_EQ(Num(b.body, var::stunTimer), c.stunTimer) << c.name;
        // Damage is the same 50 + 10 in every row; pull, push, trip and stun power change only the
        // movement and the state.
        EXPECT_EQ(Num(b.body, var::dmg), 60) << c.name;
        As(anchor_, [&] { EXPECT_EQ(kit::global[var::screenShake].get().real(), c.shake) << c.name; });
    }
}

TEST_F(FighterBox, OmniLaunchAimsAtTheTargetAndKeepsTheAngle) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    Fighter b = MakeFighter(obj::obj_hmnPlayer, 120, 100, 2);
    Set(a.hit, var::omniLaunch, 1);
    Set(a.hit, var::facing, -1);
    Set(a.hit, var::launchPower, 0);
    // With launchPower 0 the speed is just the base of 4, so the target's damage plays no part in
    // the expected number.
    Set(a.hit, var::launchPowerBase, 4);
    Set(a.hit, var::damage, 1);
    Aim(a, b);
    Set(a.hit, var::x, Num(b.body, var::x) + 10);  // straight right of the target's origin
    // Box and target origin are now level, 10 pixels apart, so the direction from the box to the
    // target is exactly 180 degrees. The speed across is 4 * cos 180 = -4, and the box's facing of
    // -1 turns it into +4. The computed angle stays in launchAngle afterwards.
    Set(a.hit, var::y, Num(b.body, var::y));
    Set(b.hurt, var::y, Num(b.body, var::y));
    As(a.hit, [] { game::scr_hitHurtbox(); });
    EXPECT_NEAR(Num(a.hit, var::launchAngle), 180, 1e-4);
    EXPECT_NEAR(Num(b.body, var::vx), 4, 1e-4) << "mirrored by the box's facing";
}

TEST_F(FighterBox, NonFighterTargetsLoseHitPointsPowerUpsNeedThePermission) {
    struct Case {
        const char* name;
        int object;
        double canGetPowerups;
        // Starting from 50 hit points, 40 means the 10 damage landed and 50 means it did not. A
        // refused hit also leaves the attacker without a hit pause.
        double hpAfter, shakeTimer, hitlag;
        bool attackerIsBox;
    } cases[] = {
        {"power-up, not allowed", obj::obj_hpUp2, 0, 50, 0, 0, false},
        {"power-up, allowed", obj::obj_hpUp2, 1, 40, 10, 6, false},
        {"glass block", obj::obj_blockGlass, 0, 40, 10, 6, true},
    };
    for (const Case& c : cases) {
        Clear();
        Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
        Set(a.body, var::canGetPowerups, c.canGetPowerups);
        CInstance* thing = Make(c.object, 400, 100);
        // A target makes its own hurt box; the block gets one here.
        CInstance* hurt = Get(thing, var::hurtBox).is_number() ? Instance_Find(Get(thing, var::hurtBox).int32())
                                                               : nullptr;
        // Used when the target has no hurt box that can be found. Either way the box is linked and
        // switched on below, because the resolution finds its target through the box's holder.
        if (hurt == nullptr) hurt = Make(obj::obj_hurtBox, 400, 100);
        Set(hurt, var::holder, Id(thing));
        Set(hurt, var::active, 1);
        Set(thing, var::hp, 50);
        // A team other than the attacker's 1, so the target is not passed over as one of its own
        // side.
        Set(thing, var::team, 0);
        Set(thing, var::shake, 0);
        Set(thing, var::shakeTimer, 0);
        Set(a.hit, var::damage, 10);
        Set(a.hit, var::launchPower, 5);
        Set(a.hit, var::launchPowerBase, 3);
        Set(a.hit, var::x, 400);
        Set(a.hit, var::y, 100);
        Set(a.hit, var::active, 1);
        As(a.hit, [] { game::scr_hitHurtbox(); });
        EXPECT_EQ(Num(thing, var::hp), c.hpAfter) << c.name;
        EXPECT_EQ(Num(thing, var::shakeTimer), c.shakeTimer) << c.name;
        EXPECT_EQ(Num(a.body, var::hitlag), c.hitlag) << c.name;
        ASSERT_TRUE(Get(a.hit, var::hitList).is_array()) << c.name;
        // The box is listed in the refused case too, so the same attack does not ask again for a
        // power-up it may not take.
        EXPECT_EQ(Get(a.hit, var::hitList)[0].real(), Id(hurt)) << c.name;
        // Only a hit that landed names an attacker. A power-up records the fighter, whereas the
        // glass block records the hit box itself.
        if (c.hitlag > 0) {
            EXPECT_EQ(Num(thing, var::attacker), c.attackerIsBox ? Id(a.hit) : Id(a.body)) << c.name;
        }
    }
}

TEST_F(FighterBox, HitFeedbackSpraysBloodByDamageAndPlacesTheSparkOnTheBody) {
    struct Case {
        const char* name;
        double damage;
        const char* hitType;
        double boxAbove;  // pixels the box sits above the body's top
        // The bounds allow 2 to 2.5 particles per point of damage, in whole numbers: 3 damage
        // gives 6 to 7, since 7.5 is cut, and 50 gives 100 to 125.
        int bloodLow, bloodHigh;
        // The scale follows 0.1 + 0.02 * damage with a ceiling of 1: 10 gives 0.3, while 50 would
        // give 1.1 and is held at 1.
        double sparkScale;
        // A hit marker makes no spark instance and writes two rows into the controller's effect
        // list instead, so the two counts are kept apart.
        int sparks, markerRows;
    } cases[] = {
        {"no damage", 0, "punch", 0, 0, 0, 0.1, 1, 0},
        {"light", 3, "punch", 0, 6, 7, 0.16, 1, 0},
        {"ten", 10, "punch", 0, 20, 25, 0.3, 1, 0},
        {"capped spark, high box", 50, "punch", 5, 100, 125, 1, 1, 0},
        {"hit marker", 10, "hitmarker", 0, 20, 25, 0.3, 0, 2},
    };
    for (const Case& c : cases) {
        Clear();
        // Blood and hit markers are rows in this controller's effect array and not instances, so a
        // controller must exist before the hit.
        CInstance* controller = Make(obj::obj_game, 0, 0);
        Set(controller, var::effectCount, 500);
        As(controller, [] {
            // Column 0 tells whether a row is in use. Zeroing it in the 500 rows makes sure that
            // the scan below counts only what this hit added.
            for (int row = 0; row < 500; ++row) kit::self[var::effect](row, 0) = 0;
        });
        Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
        Fighter b = MakeFighter(obj::obj_hmnPlayer, 120, 100, 2);
        Set(a.hit, var::damage, c.damage);
        Set(a.hit, var::launchPower, 0);  // the target stays at rest
        Set(a.hit, var::launchPowerBase, 0);
        Set(a.hit, var::hitType, c.hitType);
        Aim(a, b);
        // Read from the body and not written as a constant, so the expectation follows the
        // fighter's real position and its mh.
        const double top = Num(b.body, var::y) - 2 * Num(b.body, var::mh);
        if (c.boxAbove > 0) {
            Set(b.hurt, var::y, top);
            // Lifts the hit box 5 pixels above the body's top. The spark and the blood must still
            // appear at the top, which shows that their height is limited to the body.
            Set(a.hit, var::y, top - c.boxAbove);
        }
        const int sparksBefore = drassel::InstanceCount(obj::obj_fxHit);
        As(a.hit, [] { game::scr_hitHurtbox(); });

        EXPECT_EQ(Num(b.body, var::shake), 1) << c.name;
        EXPECT_EQ(Num(b.body, var::shakeTimer), c.damage) << c.name;
        int blood = 0, markers = 0;
        As(controller, [&] {
            for (int row = 0; row < 500; ++row) {
                // Rows not in use may hold old values in their other columns, so they are skipped
                // before the sprite is read.
                if (!kit::truthy(kit::self[var::effect](row, 0).get())) continue;
                const double sprite = kit::self[var::effect](row, 4).get().real();
                if (sprite == spr::spr_bloodParticle) {
                    ++blood;
                    // Columns 10 and 11 stay 0 because the target was left at rest by the hit.
                    EXPECT_EQ(kit::self[var::effect](row, 10).get().real(), 0) << c.name;
                    EXPECT_EQ(kit::self[var::effect](row, 11).get().real(), 0) << c.name;
                    EXPECT_EQ(kit::self[var::effect](row, 2).get().real(), Num(b.hurt, var::x)) << c.name;
                    EXPECT_EQ(kit::self[var::effect](row, 3).get().real(),
                              c.boxAbove > 0 ? top : Num(a.hit, var::y)) << c.name;
                } else if (sprite == spr::spr_hitmarkerHit || sprite == spr::spr_fxHitShockwave1) {
                    ++markers;
                }
            }
        });
        EXPECT_GE(blood, c.bloodLow) << c.name;
        EXPECT_LE(blood, c.bloodHigh) << c.name;
        EXPECT_EQ(markers, c.markerRows) << c.name;
        // Asserted before Newest is used, so that the spark read below is known to exist.
        ASSERT_EQ(drassel::InstanceCount(obj::obj_fxHit) - sparksBefore, c.sparks) << c.name;
        if (c.sparks > 0) {
            CInstance* spark = Newest(obj::obj_fxHit);
            EXPECT_NEAR(Num(spark, var::image_xscale), c.sparkScale, 1e-6) << c.name;
            EXPECT_EQ(Num(spark, var::y), c.boxAbove > 0 ? top : Num(a.hit, var::y)) << c.name;
        }
    }
}

// ---- shield box resolution ----

TEST_F(FighterBox, ABlockedAttackPushesStunsAndDrainsTheShield) {
    struct Case {
        const char* name;
        double launchPower, launchPowerBase, facing, pull, damage;
        // A push uses the base alone: 3 * cos 30 = 2.598 across and 3 * sin 30 = 1.5 up, with
        // launchPower 5 not entering. A pull of 2 passes on part of the attacker's (5, -5) as
        // (1.5, -0.75). With both powers at 0 the defender keeps its own (0.5, 0.25) and its
        // facing.
        double vx, vy, defenderFacing, shieldHp, stunTimer;
    } cases[] = {
        {"push-back", 5, 3, -1, 0, 10, -2.598076, -1.5, 1, 90, 15},
        {"push-back right", 5, 3, 1, 0, 10, 2.598076, -1.5, -1, 90, 15},
        {"no push", 0, 0, 1, 0, 10, 0.5, 0.25, 1, 90, 15},
        {"pull along", 5, 3, 1, 2, 10, 1.5, -0.75, -1, 90, 15},
        {"no damage", 5, 3, 1, 0, 0, 2.598076, -1.5, -1, 100, 0},
        {"half push is no pull", 5, 3, -1, 0.5, 10, -2.598076, -1.5, 1, 90, 15},
    };
    for (const Case& c : cases) {
        Clear();
        Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
        Fighter b = MakeFighter(obj::obj_hmnPlayer, 120, 100, 2);
        Set(a.body, var::vx, 5);
        Set(a.body, var::vy, -5);
        // The defender starts with a small speed of its own, so that a row without push differs
        // from a row that sets the speed to zero.
        Set(b.body, var::vx, 0.5);
        Set(b.body, var::vy, 0.25);
        // MakeFighter leaves shields off, and a shield that is off would be passed over.
        Set(b.shield, var::active, 1);
        Set(a.hit, var::launchPower, c.launchPower);
        Set(a.hit, var::launchPowerBase, c.launchPowerBase);
        Set(a.hit, var::launchAngle, 30);
        Set(a.hit, var::facing, c.facing);
        Set(a.hit, var::pull, c.pull);
        Set(a.hit, var::damage, c.damage);
        Aim(a, b);
        // The shield spark is an obj_fxSprite and not the obj_fxHit that a body hit makes, hence
        // the different object counted here.
        const int sparks = drassel::InstanceCount(obj::obj_fxSprite);
        As(a.hit, [] { game::scr_hitShieldbox(); });
        EXPECT_NEAR(Num(b.body, var::vx), c.vx, 1e-5) << c.name;
        EXPECT_NEAR(Num(b.body, var::vy), c.vy, 1e-5) << c.name;
        EXPECT_EQ(Num(b.body, var::facing), c.defenderFacing) << c.name;
        EXPECT_EQ(Num(b.shield, var::hp), c.shieldHp) << c.name;
        EXPECT_EQ(Num(b.body, var::stunTimer), c.stunTimer) << c.name;
        EXPECT_EQ(Num(b.body, var::shake), 1) << c.name;
        // The shake timer follows the damage, not the stun: 10 here beside a stun of 15.
        EXPECT_EQ(Num(b.body, var::shakeTimer), c.damage) << c.name;
        EXPECT_EQ(Num(b.shield, var::hitReceived), 1) << c.name;
        EXPECT_EQ(Num(a.hit, var::shieldCollide), 1) << c.name;
        EXPECT_EQ(Num(a.body, var::hitConnected), 1) << c.name;
        EXPECT_EQ(Num(a.body, var::hitTarget), Id(b.body)) << c.name;
        EXPECT_EQ(Num(a.body, var::comboHit), 1) << c.name;
        const Value list = Get(a.hit, var::hitList);
        ASSERT_TRUE(list.is_array()) << c.name;
        // The order is the reverse of a body hit: the shield that was struck first, then the hurt
        // box behind it.
        EXPECT_EQ(list[0].real(), Id(b.shield)) << c.name;
        EXPECT_EQ(list[1].real(), Id(b.hurt)) << c.name;
        ASSERT_EQ(drassel::InstanceCount(obj::obj_fxSprite) - sparks, 1) << c.name;

        // The body behind the shield is spared by the hurt box resolution.
        As(a.hit, [] { game::scr_hitHurtbox(); });
        EXPECT_EQ(Num(b.body, var::dmg), 0) << c.name;
    }
}

TEST_F(FighterBox, ShieldSparkScalesWithDamageAndSitsOnTheBody) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    Fighter b = MakeFighter(obj::obj_hmnPlayer, 120, 100, 2);
    Set(b.shield, var::active, 1);
    Set(a.hit, var::damage, 10);
    Aim(a, b);
    // Moved after Aim, which would otherwise put it back. The shield is at 87, so the box lands at
    // 70, four pixels above the head, and the spark is expected back at 74.
    Set(a.hit, var::y, Num(b.shield, var::y) - 17);  // above the head (100 - 26 = 74)
    As(a.hit, [] { game::scr_hitShieldbox(); });
    CInstance* spark = Newest(obj::obj_fxSprite);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(Num(spark, var::sprite_index), spr::spr_shieldHit);
    EXPECT_EQ(Num(spark, var::x), Num(b.hurt, var::x));
    EXPECT_EQ(Num(spark, var::y), 74);
    EXPECT_NEAR(Num(spark, var::image_xscale), 1, 1e-6);
    EXPECT_NEAR(Num(spark, var::image_yscale), 0.7, 1e-6);  // scales are single precision
}

TEST_F(FighterBox, APerfectShieldCostsNothingAndReflectsProjectiles) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    Fighter b = MakeFighter(obj::obj_hmnPlayer, 120, 100, 2);
    Set(b.shield, var::active, 1);
    // No step event runs in this test, so the window does not count down and is still open for the
    // second attack below.
    Set(b.shield, var::perfect, 3);
    Set(a.hit, var::damage, 10);
    Aim(a, b);
    As(a.hit, [] { game::scr_hitShieldbox(); });
    EXPECT_EQ(Num(b.shield, var::hp), 100);
    EXPECT_EQ(Num(b.body, var::stunTimer), 0);
    EXPECT_EQ(Num(b.body, var::vx), 0);
    // A perfect block does not count as a connected hit for the attacker, unlike the ordinary
    // block, which sets both this field and shieldCollide.
    EXPECT_EQ(Num(a.body, var::hitConnected), 0);
    EXPECT_EQ(Num(a.hit, var::shieldCollide), 0);
    ASSERT_TRUE(Get(a.hit, var::hitList).is_array());
    // The hurt box is listed even so, which keeps the attack from going on to strike the body
    // behind the shield.
    EXPECT_EQ(Get(a.hit, var::hitList)[1].real(), Id(b.hurt));

    // A projectile's box against the same perfect shield.
    CInstance* blast = Make(obj::obj_proKiBlast, 300, 300);
    CInstance* box = Make(obj::obj_hitBoxProjectile, 300, 300);
    // The box and the projectile point at one another, because a reflection has to change both:
    // the projectile for its flight and the box for whom it may hit next.
    Set(box, var::holder, Id(blast));
    Set(blast, var::hitBox, Id(box));
    Set(blast, var::thrower, Id(a.body));
    Set(blast, var::team, 1);
    Set(blast, var::vx, 6);
    Set(blast, var::vy, 1);
    Set(box, var::thrower, Id(a.body));
    Set(box, var::team, 1);
    Set(box, var::x, Num(b.hurt, var::x));
    Set(box, var::y, Num(b.hurt, var::y));
    Set(box, var::active, 1);
    drassel::ClearLog();
    As(box, [] { game::scr_hitShieldbox(); });
    // Only the horizontal speed turns round; vy keeps its 1. Thrower and team pass to the
    // defender, so the projectile now counts as team 2.
    EXPECT_EQ(Num(blast, var::vx), -6);
    EXPECT_EQ(Num(blast, var::vy), 1);
    EXPECT_EQ(Num(blast, var::thrower), Id(b.body));
    EXPECT_EQ(Num(blast, var::team), 2);
    EXPECT_EQ(Num(box, var::thrower), Id(b.body));
    EXPECT_EQ(Num(box, var::team), 2);
    EXPECT_NE(drassel::Log().find("reflect obj_proKiBlast"), std::string::npos) << drassel::Log();
}

TEST_F(FighterBox, ShieldsOfTheSameSideTheThrowerOrSwitchedOffArePassedOver) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    Fighter mate = MakeFighter(obj::obj_hmnPlayer, 120, 100, 1);
    Fighter off = MakeFighter(obj::obj_hmnPlayer, 120, 100, 2);
    Set(mate.shield, var::active, 1);
    Set(a.shield, var::active, 1);
    // Brings the attacker's own shield to the same spot, so the hit box has three shields within
    // reach: a team mate's, its own, and an enemy's that is switched off.
    Set(a.shield, var::x, Num(mate.hurt, var::x));
    Set(a.shield, var::y, Num(mate.hurt, var::y));
    Set(a.hit, var::damage, 10);
    Aim(a, mate);
    As(a.hit, [] { game::scr_hitShieldbox(); });
    // Still the number 0 and not an array: shields that are passed over are not recorded either.
    EXPECT_EQ(Num(a.hit, var::hitList), 0);
    for (CInstance* s : {a.shield, mate.shield, off.shield}) {
        EXPECT_EQ(Num(s, var::hp), 100);
        // GameMaker does not count a deactivated instance as existing, so a shield that the
        // resolution set aside and did not bring back would fail here.
        As(anchor_, [&] { EXPECT_TRUE(kit::truthy(bi::instance_exists(Id(s)))) << "active again"; });
    }
}

// ---- the hit detection pass and the hit box's own event ----

TEST_F(FighterBox, ClashesSwitchOffTheLoserAndStunOnlyInTheWinnersPass) {
    struct Case {
        const char* name;
        double mine, theirs;
        // Seen from the fighter whose pass runs. A tie switches both boxes off and stuns the
        // opponent; the weaker box goes off without any stun; the stronger one stays on and stuns
        // the opponent for 10. The fighter running the pass is not stunned in any row.
        double myActive, theirActive, myOut, theirOut, theirStun;
    } cases[] = {
        {"tie", 5, 5, 0, 0, 1, 1, 10},
        {"lower meets it first", 5, 7, 0, 1, 1, 0, 0},
        {"higher meets it first", 7, 5, 1, 0, 0, 1, 10},
    };
    for (const Case& c : cases) {
        Clear();
        Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
        Fighter b = MakeFighter(obj::obj_hmnPlayer, 500, 100, 2);  // bodies far apart
        // Both hit boxes meet at (300, 300), far from the bodies at 100 and 500, so the pass finds
        // a clash and no body to strike.
        Set(a.hit, var::x, 300);
        Set(a.hit, var::y, 300);
        Set(b.hit, var::x, 300);
        Set(b.hit, var::y, 300);
        Set(a.hit, var::active, 1);
        Set(b.hit, var::active, 1);
        Set(a.hit, var::priority, c.mine);
        Set(b.hit, var::priority, c.theirs);
        // The pass runs with the fighter as self, unlike the resolution scripts above, which run
        // as the hit box.
        As(a.body, [] { game::hitbox_collisions(); });
        EXPECT_EQ(Num(a.hit, var::active), c.myActive) << c.name;
        EXPECT_EQ(Num(b.hit, var::active), c.theirActive) << c.name;
        EXPECT_EQ(Num(a.hit, var::outPrioritized), c.myOut) << c.name;
        EXPECT_EQ(Num(b.hit, var::outPrioritized), c.theirOut) << c.name;
        EXPECT_EQ(Num(b.body, var::stunTimer), c.theirStun) << c.name;
        EXPECT_EQ(Num(a.body, var::stunTimer), 0) << c.name;
        EXPECT_EQ(Num(a.body, var::hitConnected), 1) << c.name;
        EXPECT_EQ(Num(b.body, var::hitConnected), 1) << c.name;
        EXPECT_EQ(Num(a.hit, var::target), Id(b.body)) << c.name;
        // Both boxes are found again afterwards.
        As(anchor_, [&] { EXPECT_TRUE(kit::truthy(bi::instance_exists(Id(b.hit)))) << c.name; });
        // Switched off and parked at different places, so the two boxes no longer overlap.
        Set(a.hit, var::active, 0);
        Set(b.hit, var::active, 0);
        Set(b.hit, var::x, -1000);
        Set(a.hit, var::x, -2000);
    }
}

TEST_F(FighterBox, AFlyingFighterFightsForItsThrowerAndALostThrowerIsRepaired) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    Fighter b = MakeFighter(obj::obj_hmnPlayer, 500, 100, 2);
    Fighter c = MakeFighter(obj::obj_hmnPlayer, 900, 100, 2);
    for (CInstance* box : {a.hit, b.hit}) {
        Set(box, var::x, 300);
        Set(box, var::y, 300);
        Set(box, var::active, 1);
    }
    // The thrower's team counts for a fighter in flight: a is on team 1 but now fights for team 2,
    // the side b is on.
    Set(a.body, var::thrower, Id(c.body));  // thrown by a fighter of b's team
    As(a.body, [] { game::hitbox_collisions(); });
    EXPECT_EQ(Num(a.hit, var::active), 1) << "a box of the thrower's side is passed over";
    EXPECT_EQ(Num(b.hit, var::active), 1);
    EXPECT_EQ(Num(a.body, var::hitConnected), 0);
    EXPECT_EQ(Num(a.body, var::thrower), Id(c.body));

    // The field still holds the id of a fighter that is gone. The next pass notices this, makes a
    // its own thrower again and, being back on team 1, goes on to clash with b in the same pass.
    As(c.body, [] { bi::instance_destroy(); });
    As(a.body, [] { game::hitbox_collisions(); });
    EXPECT_EQ(Num(a.body, var::thrower), Id(a.body)) << "its own thrower again";
    EXPECT_EQ(Num(a.hit, var::active), 0) << "and now it clashes";
    // Both boxes have the default priority of 5, so this is a tie, and b receives the stun of 10.
    EXPECT_EQ(Num(b.body, var::stunTimer), 10);
}

TEST_F(FighterBox, ItemsChangeSidesAndLoseHitPointsInAClash) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    CInstance* item = Make(obj::obj_itemBall, 600, 100);
    CInstance* itemBox = Make(obj::obj_hitBoxItem, 600, 100);
    Set(itemBox, var::holder, Id(item));
    Set(item, var::hitBox, Id(itemBox));
    Set(item, var::hp, 100);
    Set(item, var::team, 2);
    // The item starts as its own thrower, so the pass judges it by its own team 2 and treats the
    // fighter of team 1 as an opponent.
    Set(item, var::thrower, Id(item));
    Set(itemBox, var::active, 1);
    Set(itemBox, var::damage, 10);
    Set(itemBox, var::priority, 5);
    Set(a.hit, var::x, 600);
    Set(a.hit, var::y, 100);
    Set(a.hit, var::active, 1);
    Set(a.hit, var::priority, 9);
    Set(a.hit, var::damage, 25);
    // Run as the item, so this is the loser's pass: priority 5 meets 9. It loses the other box's
    // damage, 100 - 25 = 75, and goes over to the team of the fighter that struck it.
    As(item, [] { game::hitbox_collisions(); });
    EXPECT_EQ(Num(item, var::hp), 75);
    EXPECT_EQ(Num(item, var::team), 1);
    EXPECT_EQ(Num(a.hit, var::active), 1) << "the fighter's winning box stays on";
    EXPECT_EQ(Num(itemBox, var::outPrioritized), 1);
    Set(a.hit, var::x, -3000);
}

TEST_F(FighterBox, NoPassInHitPauseAndTheListLosesBoxesThatAreGone) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    Fighter b = MakeFighter(obj::obj_hmnPlayer, 130, 100, 2);
    Aim(a, b);
    Set(a.hit, var::damage, 10);
    // A pause of 1 stops the pass completely, so even a box lying on its target does nothing. The
    // 0.5 set further down no longer counts as a pause.
    Set(a.body, var::hitlag, 1);
    As(a.body, [] { game::hitbox_collisions(); });
    EXPECT_EQ(Num(b.body, var::dmg), 0) << "frozen fighters run no pass";

    Set(a.body, var::hitlag, 0.5);
    CInstance* gone = Make(obj::obj_hurtBox, 900, 900);
    // The id is read before the instance is destroyed, since it cannot be taken from the pointer
    // afterwards.
    const double goneId = Id(gone);
    As(gone, [] { bi::instance_destroy(); });
    As(a.hit, [&] {
        kit::self[var::hitList][0] = goneId;
        // The lost box comes first in the list on purpose. After the pass the list must have
        // shrunk from two entries to one, with b's hurt box moved up to index 0.
        kit::self[var::hitList][1] = Id(b.hurt);
    });
    As(a.body, [] { game::hitbox_collisions(); });
    EXPECT_EQ(Num(b.body, var::dmg), 0) << "a listed body is not hit again";
    const Value list = Get(a.hit, var::hitList);
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(bi::array_length_1d(list).real(), 1);
    EXPECT_EQ(list[0].real(), Id(b.hurt));

    // Writing 0 is the same empty form a fresh box has. With it the attack counts as new, and the
    // body takes its 10.
    As(a.hit, [] { kit::self[var::hitList] = 0; });
    As(a.body, [] { game::hitbox_collisions(); });
    EXPECT_EQ(Num(b.body, var::dmg), 10) << "after the list is dropped the body is hit";
    As(anchor_, [&] { EXPECT_TRUE(kit::truthy(bi::instance_exists(Id(a.hurt)))) << "own boxes back"; });
}

TEST_F(FighterBox, TheHitBoxEventLosesAClashAgainstAStrongerBox) {
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    Fighter b = MakeFighter(obj::obj_hmnPlayer, 700, 100, 2);
    for (CInstance* box : {a.hit, b.hit}) {
        // The boxes meet at (650, 300), away from both bodies, so that only the clash can change
        // the fighters.
        Set(box, var::x, 650);
        Set(box, var::y, 300);
        Set(box, var::active, 1);
    }
    Set(a.hit, var::priority, 5);
    Set(b.hit, var::priority, 9);
    Set(b.hit, var::launchPowerBase, 2);
    Set(b.hit, var::facing, -1);
    // The user event runs with the hit box as self and settles the clash for that side alone.
    As(a.hit, [] { bi::event_user(0); });
    // The weaker side pays: its fighter is stunned for 10 and invulnerable for 10, and pushed
    // along the stronger box's facing, here to -1. The fighter with the stronger box keeps its
    // idle state and its active box.
    EXPECT_EQ(Num(a.body, var::state), 340);
    EXPECT_EQ(Num(a.body, var::stunTimer), 10);
    EXPECT_EQ(Num(a.hurt, var::invulnTimer), 10);
    EXPECT_EQ(Num(a.body, var::vx), -1);
    EXPECT_EQ(Num(a.hit, var::active), 0);
    EXPECT_EQ(Num(a.hit, var::outPrioritized), 1);
    EXPECT_EQ(Num(b.hit, var::active), 1);
    EXPECT_EQ(Num(b.hit, var::outPrioritized), 0);
    EXPECT_EQ(Num(b.body, var::state), Num(b.body, var::Idle));
    Set(a.hit, var::x, -4000);
    Set(b.hit, var::x, -4000);
}

// ---- effects ----

TEST_F(FighterBox, HitSparksPickTheirFormFromTheSprite) {
    struct Case {
        // The sprite argument selects one of three ways: the hit marker sprite makes no spark
        // instance, -1 falls back to spr_fxHit, and another sprite is used as given.
        double sprite;
        bool makesSpark;
        double expectedSprite;
    } cases[] = {
        {static_cast<double>(spr::spr_hitmarkerHit), false, 0},
        {-1, true, static_cast<double>(spr::spr_fxHit)},
        {static_cast<double>(spr::spr_shieldHit), true, static_cast<double>(spr::spr_shieldHit)},
    };
    for (const Case& c : cases) {
        const int before = drassel::InstanceCount(obj::obj_fxHit);
        As(anchor_, [&] { game::scr_fxHit(50, 60, 0.5, 0.25, 100, c.sprite); });
        ASSERT_EQ(drassel::InstanceCount(obj::obj_fxHit) - before, c.makesSpark ? 1 : 0) << c.sprite;
        if (!c.makesSpark) continue;
        CInstance* spark = Newest(obj::obj_fxHit);
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(Num(spark, var::sprite_index), c.expectedSprite);
        // 0.5 and 0.25 are exact in single precision, so these scales can be compared without a
        // tolerance.
        EXPECT_EQ(Num(spark, var::image_xscale), 0.5);
        EXPECT_EQ(Num(spark, var::image_yscale), 0.25);
        // The angle is drawn at random, 30 to 60 above the 100 passed in, so only its range can be
        // checked.
        EXPECT_GE(Num(spark, var::image_angle), 130);
        EXPECT_LE(Num(spark, var::image_angle), 160);
        As(spark, [] { bi::instance_destroy(); });
    }
}

TEST_F(FighterBox, OneShotSpritesTakeOnlyTheFieldsTheyAreGiven) {
    As(anchor_, [] { game::scr_fxSprite(spr::spr_shieldHit, 10, 20); });
    CInstance* plain = Newest(obj::obj_fxSprite);
    ASSERT_NE(plain, nullptr);
    // Arguments left out leave the instance at its normal 1 for scale, alpha and speed.
    EXPECT_EQ(Num(plain, var::image_xscale), 1);
    EXPECT_EQ(Num(plain, var::image_alpha), 1);
    EXPECT_EQ(Num(plain, var::image_speed), 1);
    As(plain, [] { bi::instance_destroy(); });

    As(anchor_, [] { game::scr_fxSprite(spr::spr_shieldHit, 10, 20, -2, 3, 45, 0.25, 0.5); });
    CInstance* full = Newest(obj::obj_fxSprite);
    ASSERT_NE(full, nullptr);
    const double expected[] = {-2, 3, 45, 0.25, 0.5};
    const kit::BuiltinVar fields[] = {var::image_xscale, var::image_yscale, var::image_angle, var::image_alpha,
                                      var::image_speed};
    // Both arrays follow the order of the optional arguments, so index k pairs an argument with
    // the field it should reach.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Num(full, fields[k]), expected[k]) << k;

    struct Count {
        double count;
        // A fractional count makes one particle for each whole step begun: 2.5 gives three. Zero
        // and negative counts make none.
        int made;
    } counts[] = {{0, 0}, {-1, 0}, {2.5, 3}};
    for (const Count& c : counts) {
        const int before = drassel::InstanceCount(obj::obj_fxParticle);
        As(anchor_, [&] { game::scr_hitParticle(5, 5, 2, -2, spr::spr_bloodParticle, c.count); });
        EXPECT_EQ(drassel::InstanceCount(obj::obj_fxParticle) - before, c.made) << c.count;
    }
}

TEST_F(FighterBox, DustRowsGoToTheControllersList) {
    CInstance* controller = Make(obj::obj_game, 0, 0);
    Set(controller, var::effectCount, 500);
    // The pool emptied: every row free, the first of them row 0.
    auto clear = [&] {
        As(controller, [] {
            for (int row = 0; row < 500; ++row) kit::self[var::effect](row, 0) = 0;
            // The free-row bookkeeping must be reset together with the flags; otherwise new rows
            // would not start at row 0, where the checks below look for them.
            kit::self[var::effectFirstFree] = 0;
            kit::self[var::effectFree] = 500;
        });
    };
    auto active = [&] {
        int n = 0;
        As(controller, [&] {
            for (int row = 0; row < 500; ++row) n += kit::truthy(kit::self[var::effect](row, 0).get()) ? 1 : 0;
        });
        return n;
    };
    // The number of rows is random from call to call. Forty rounds make it likely that a count
    // outside 2 to 7 would be noticed.
    for (int round = 0; round < 40; ++round) {
        clear();
        As(anchor_, [] { game::scr_dust2(10, 10, 2, 170); });
        const int rows = active();
        EXPECT_GE(rows, 2);
        EXPECT_LE(rows, 7);
    }

    clear();
    // The script takes its position from self, so an instance at (77, 40) is all it needs; its own
    // object plays no part in the checks.
    CInstance* pixel = Make(obj::obj_hurtBoxTerrain, 77, 40);
    As(pixel, [] { game::scr_dust0(); });
    ASSERT_EQ(active(), 4);
    As(controller, [&] {
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(kit::self[var::effect](row, 2).get().real(), 77) << "x";
            EXPECT_EQ(kit::self[var::effect](row, 3).get().real(), 40) << "y";
            EXPECT_EQ(kit::self[var::effect](row, 4).get().real(), spr::spr_dust2);
        }
    });

    clear();
    CInstance* dasher = Make(obj::obj_hurtBox, 30, 31);
    // With direction -1 the scale of 0.5 is stored as -0.5, while the speed in column 10 is +1:
    // the dust slides away opposite to the dash.
    As(dasher, [] { game::scr_fxDustDash(0.5, -1); });
    As(controller, [&] {
        EXPECT_EQ(kit::self[var::effect](0, 5).get().real(), -0.5) << "mirrored";
        EXPECT_EQ(kit::self[var::effect](0, 10).get().real(), 1) << "slides right";
        EXPECT_EQ(kit::self[var::effect](0, 9).get().real(), 1) << "moves";
    });
}

TEST_F(FighterBox, ShakesCountDownToTheirFractionThenStop) {
    struct Case {
        double timer;
        int calls;
        // The timer counts only while it is at least 1; below that it is left alone and the shake
        // is cleared. So 3 reaches 0 in three calls with the shake still on, and a fourth call
        // ends it. From 2.5 it goes 1.5, 0.5, and the third call stops the shake with 0.5
        // remaining.
        double timerAfter, shakeAfter;
    } cases[] = {
        {0, 1, 0, 0},   {-2, 1, -2, 0}, {0.5, 1, 0.5, 0}, {3, 1, 2, 1},
        {3, 3, 0, 1},   {3, 4, 0, 0},   {2.5, 3, 0.5, 0},
    };
    CInstance* body = Make(obj::obj_hurtBox, 0, 0);
    for (const Case& c : cases) {
        Set(body, var::shake, 1);
        Set(body, var::shakeTimer, c.timer);
        for (int k = 0; k < c.calls; ++k) As(body, [] { game::scr_shake(); });
        EXPECT_DOUBLE_EQ(Num(body, var::shakeTimer), c.timerAfter) << c.timer << " x" << c.calls;
        EXPECT_EQ(Num(body, var::shake), c.shakeAfter) << c.timer << " x" << c.calls;
    }

    As(anchor_, [] {
        // Starts above the new strength, which shows that the call replaces the value and does not
        // keep the larger one: 9 becomes 2.
        kit::global[var::screenShake] = 9;
        game::scr_screen_shake(100, 2);
        EXPECT_EQ(kit::global[var::screenShake].get().real(), 2);
    });
}

TEST_F(FighterBox, AfterImagesCopyTheFighterAndOnlyVaporStretches) {
    struct Case {
        // Held as a game value so that a number can be passed where the script expects a name; 3
        // then behaves like a plain trail.
        Value type;
        double facing;
        // Bounds of the horizontal scale. Plain trails take exactly the facing, while "vapor"
        // varies between 0.66 and 1.2 times it, so facing left swaps the bounds to -1.2 and -0.66.
        // The name is case sensitive: "Vapor" gives a plain trail.
        double low, high;
    } cases[] = {
        {Value("normal"), -1, -1, -1}, {Value("Vapor"), 1, 1, 1}, {Value(3), -1, -1, -1},
        {Value("vapor"), 1, 0.66, 1.2}, {Value("vapor"), -1, -1.2, -0.66},
    };
    Fighter a = MakeFighter(obj::obj_hmnPlayer, 100, 100, 1);
    // The player, sprite and frame get distinctive values, so that a trail left at its own
    // defaults could not pass for a copy of the fighter.
    Set(a.body, var::player, 2);
    Set(a.body, var::sprite_index, spr::sDrassel_BackAirAttack_);
    Set(a.body, var::image_index, 4);
    for (const Case& c : cases) {
        Set(a.body, var::facing, c.facing);
        As(a.body, [&] { game::scr_trail(40, 50, spr::sDrassel_BackAirAttack_, c.type); });
        CInstance* trail = Newest(obj::obj_fxTrail);
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(Num(trail, var::player), 2);
        EXPECT_EQ(Num(trail, var::image_alpha), 0.5);
        EXPECT_EQ(Num(trail, var::sprite_index), spr::sDrassel_BackAirAttack_);
        EXPECT_EQ(Num(trail, var::image_index), 4);
        EXPECT_GE(Num(trail, var::image_xscale), c.low);
        EXPECT_LE(Num(trail, var::image_xscale), c.high);
        As(trail, [] { bi::instance_destroy(); });
    }
}

}  // namespace

}  // namespace test_fighter_box
