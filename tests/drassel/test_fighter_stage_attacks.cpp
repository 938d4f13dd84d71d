// The first fighter hits the second with each of its basic attacks, driven by
// keys on the test stage; the second takes exactly the damage, hit pause,
// knock-back, launch and stun its hit box gives, and recovers on the stage.
#include "tests/drassel/fighter_stage.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/resources.h"

namespace test_fighter_stage_attacks {

namespace {

using namespace stage;
using kit::Value;
namespace var = kit::var;

// The stage's jump-through platform: top y 240, x 464 to 560.
constexpr double kPlatformTop = 240;
constexpr double kFloor = 304;

// One hit box row of an attack: what it deals.
struct Row {
    double damage, power, base, angle;
    bool trip = false;
    bool pull = false;
};

// lengthdir_x / lengthdir_y as the game computes them: single precision,
// pi in single precision, results within 0.0001 of a whole number cut to it.
double Lengthdir(double length, double direction, bool horizontal) {
    const float radians = static_cast<float>(direction) * static_cast<float>(M_PI) / 180.0f;
    const float unit = horizontal ? std::cos(radians) : -std::sin(radians);
    float v = unit * static_cast<float>(length);
    if (std::fabs(v - std::trunc(v)) < 0.0001f) v = std::trunc(v);
    return v;
}

double Num(const Fighter& f, kit::OwnVar v) { return f.get(v).real(); }
void Set(const Fighter& f, kit::OwnVar v, double value) { kit::Inst(f.inst)[v] = Value(value); }
void Set(const Fighter& f, kit::BuiltinVar v, double value) { kit::Inst(f.inst)[v] = Value(value); }

bool HurtBoxActive(const Fighter& f) { return truthy(kit::of(f.get(var::hurtBox))[var::active].get()); }

// What the target and the attacker held on the step before the hit.
struct Before {
    double dmg, vx, vy, facing, launchResist, attackerFacing, multiplier, screenShake;
    static Before Of(const Fighter& a, const Fighter& b) {
        return {Num(b, var::dmg),          Num(b, var::vx),     Num(b, var::vy),
                Num(b, var::facing),       Num(b, var::launchResist), Num(a, var::facing),
                Num(a, var::dmgMultiplier), kit::global[var::screenShake].get().real()};
    }
};

// The hit sparks in the room, oldest first.
std::vector<CInstance*> Sparks() {
    std::vector<CInstance*> all;
    kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
    for (CInstance* i : kit::with(obj::obj_fxHit)) all.push_back(i);
    std::sort(all.begin(), all.end(), [](CInstance* p, CInstance* q) {
        return kit::Inst(p)[var::id].get().real() < kit::Inst(q)[var::id].get().real();
    });
    return all;
}

class FighterStageAttacks : public FighterStage {
public:
    Fighter& A() { return a; }
    Fighter& B() { return b; }

    // Puts a fighter at (x, y) at rest, facing the given way.
    void Place(const Fighter& f, double x, double y, double facing) {
        Set(f, var::x, x);
        Set(f, var::y, y);
        Set(f, var::vx, 0);
        Set(f, var::vy, 0);
        Set(f, var::facing, facing);
    }
    // Both stand still.
    void Settle() {
        ASSERT_TRUE(drassel::FramesUntil(60, [&] {
            return a.in(var::Idle) && b.in(var::Idle) && truthy(a.get(var::onGround)) && truthy(b.get(var::onGround));
        })) << a.trace() << " / " << b.trace();
        ASSERT_TRUE(HurtBoxActive(b));
    }

    // Both on the floor, the second fighter `gap` pixels ahead of the first.
    void OnFloorAt(double gap) {
        Place(a, 300, kFloor, 1);
        Place(b, 300 + gap, kFloor, -1);
        Settle();
    }

    void SetUp() override {
        FighterStage::SetUp();
        if (HasFatalFailure()) return;
        // The second fighter can be hit once its appearing invulnerability is over.
        ASSERT_TRUE(drassel::FramesUntil(200, [&] { return HurtBoxActive(b); }));
    }

    // The second fighter's damage, held (a raised damage starts the recharge wait).
    void Damage(double dmg) {
        Set(b, var::dmg, dmg);
        drassel::Frames(1);
        ASSERT_EQ(Num(b, var::dmg), dmg);
    }

    // Steps frame by frame until the second fighter's damage rises; the
    // state of both on the step before is kept in `before`. The keys are
    // let go after `holdSteps` steps, or at the hit.
    bool StepUntilHit(int limit, Before& before, const std::vector<SDL_Scancode>& held = {}, int holdSteps = 1) {
        bool hit = false;
        for (int i = 0; i < limit && !hit; ++i) {
            before = Before::Of(a, b);
            drassel::Frames(1);
            hit = Num(b, var::dmg) != before.dmg;
            if (i == holdSteps - 1 || (hit && i < holdSteps))
                for (SDL_Scancode k : held) drassel::KeyUp(k);
        }
        return hit;
    }

    // The hit just landed: the second fighter's damage, hit pause, velocity,
    // facing, state and stun are those of the row.
    void ExpectHit(const Row& row, const Before& before, const std::string& what) {
        SCOPED_TRACE(what + ": " + b.trace());
        const double d = row.damage * before.multiplier;
        const double l = row.power * before.multiplier;
        const double f = before.attackerFacing;
        EXPECT_EQ(Num(b, var::dmg), before.dmg + d) << "damage";
        const double pause = std::floor(3 + d / 3);
        EXPECT_EQ(Num(b, var::hitlag), pause) << "target's hit pause";
        EXPECT_EQ(Num(a, var::hitlag), pause) << "attacker's hit pause";

        double vx = before.vx, vy = before.vy, facing = before.facing;
        if (row.pull) {
            // Matched to the attacker's velocity on the step of the hit, when
            // the two lie within one step of each other.
            const double step = std::fabs(l) + std::fabs(row.base);
            // (A standing body's vy moves by less than 0.5 within a step.)
            ASSERT_LE(std::fabs(Num(a, var::vx) - before.vx) + 0.5, step);
            ASSERT_LE(std::fabs(Num(a, var::vy) - before.vy) + 0.5, step);
            vx = Num(a, var::vx);
            vy = Num(a, var::vy);
            facing = -f;
        } else if (std::fabs(l) + std::fabs(row.base) != 0) {
            const double p = l * 1.5 * std::max(before.dmg * 0.01, 0.01) / (before.launchResist * 0.01);
            vx = Lengthdir(p * f + row.base * f, row.angle * f, true);
            vy = Lengthdir(p + row.base, row.angle, false);
            const double h = Lengthdir(f, row.angle * f, true);
            if (h > 0) facing = -1;
            if (h < 0) facing = 1;
        }
        EXPECT_EQ(Num(b, var::facing), facing) << "turned toward the attack";

        // Stun, then at once Launch when fast, Tumble when the flight is slow
        // already; a trip tumbles whatever the speed; a tumble on the ground
        // lies down (and lying stops the body).
        kit::OwnVar state = var::Stun;
        if (!row.trip && std::fabs(vx) + std::fabs(vy) >= 7) {
            state = var::Launch;
            if (std::sqrt(vx * vx + vy * vy) <= 6) state = var::Tumble;
        }
        if (row.trip) state = var::Tumble;
        if (state.slot == var::Tumble.slot && truthy(b.get(var::onGround))) {
            state = var::Floored;
            vx = vy = 0;
        }
        EXPECT_TRUE(b.in(state)) << "state " << Num(b, var::state) << ", expected " << Num(b, state);
        if (state.slot == var::Floored.slot) {
            EXPECT_EQ(Num(b, var::vx), 0);
            EXPECT_EQ(Num(b, var::vy), 0);
        } else {
            EXPECT_FLOAT_EQ(Num(b, var::vx), vx) << "knock-back vx";
            EXPECT_FLOAT_EQ(Num(b, var::vy), vy) << "knock-back vy";
            if (!row.pull) {
                EXPECT_EQ(static_cast<double>(static_cast<float>(Num(b, var::vx))), Num(b, var::vx)) << "single precision";
                EXPECT_EQ(static_cast<double>(static_cast<float>(Num(b, var::vy))), Num(b, var::vy)) << "single precision";
            }
        }
        EXPECT_EQ(Num(b, var::stunTimer), d) << "stun steps";

        // The screen shakes by a quarter of the damage, the body by the damage,
        // and a spark sized by the damage shows at the body.
        const double signL = l > 0 ? 1 : (l < 0 ? -1 : 0);
        EXPECT_EQ(kit::global[var::screenShake].get().real() - before.screenShake, std::floor(d * 0.25 * signL));
        EXPECT_EQ(Num(b, var::shake), 1);
        EXPECT_EQ(Num(b, var::shakeTimer), d);
        const std::vector<CInstance*> sparks = Sparks();
        ASSERT_FALSE(sparks.empty());
        const kit::Inst spark(sparks.back());
        EXPECT_FLOAT_EQ(spark[var::image_xscale].get().real(), std::min(1.0, 0.1 + 0.02 * d));
        EXPECT_EQ(spark[var::x].get().real(), kit::of(b.get(var::hurtBox))[var::x].get().real());
    }

    // After the hit: both stay frozen for the hit pause; a stunned fighter
    // stays stunned for its stun steps and stands up; any other gets up from
    // its flight or fall; it never leaves the stage.
    void ExpectRecovery() {
        const double pause = Num(b, var::hitlag);
        const double x0 = b.x(), y0 = b.y(), ax0 = a.x(), ay0 = a.y();
        const bool stunned = b.in(var::Stun);
        const double stun = Num(b, var::stunTimer);
        const double dmg = Num(b, var::dmg);
        for (int k = 1; k < pause; ++k) {
            drassel::Frames(1);
            EXPECT_EQ(Num(b, var::hitlag), pause - k);
            EXPECT_EQ(b.x(), x0) << "frozen in the hit pause";
            EXPECT_EQ(b.y(), y0) << "frozen in the hit pause";
            EXPECT_EQ(a.x(), ax0) << "attacker frozen in the hit pause";
            EXPECT_EQ(a.y(), ay0) << "attacker frozen in the hit pause";
        }
        // The attacker out of reach of the rest of its attack: the hit stands alone.
        Set(a, var::x, b.x() < 320 ? 560 : 180);
        if (stunned) {
            // Stunned on the step of the hit, the pause and stun more steps.
            for (int k = static_cast<int>(pause); k < pause + stun; ++k) {
                drassel::Frames(1);
                EXPECT_TRUE(b.in(var::Stun)) << "step " << k << " after the hit: " << b.trace();
            }
            drassel::Frames(1);
            // Idle hands a fighter that slid off its ground on to Air at once.
            EXPECT_TRUE(b.in(var::Idle) || (b.in(var::Air) && !truthy(b.get(var::onGround))))
                << "the stun is over: " << b.trace();
        }
        std::vector<double> states{Num(b, var::state)};
        bool inside = true;
        const bool up = drassel::FramesUntil(900, [&] {
            if (states.back() != Num(b, var::state)) {
                // A flight slowed into a tumble: ten tumble steps, one run already.
                if (states.back() == Num(b, var::Launch) && b.in(var::Tumble)) {
                    EXPECT_EQ(Num(b, var::tumbleTimer), 9) << b.trace();
                }
                states.push_back(Num(b, var::state));
            }
            inside = inside && b.x() > 16 && b.x() < 624 && b.y() <= kFloor && b.y() > 0;
            return b.in(var::Idle) && StandsOnTerrain(b);
        });
        EXPECT_TRUE(up) << b.trace();
        EXPECT_TRUE(inside) << "left the stage: " << b.trace();
        EXPECT_GE(Num(b, var::dmg), dmg) << "no damage is taken back";
        // The way back, state by state: a flight slows into a tumble, a
        // tumble lies down on the ground or ends in the air, a fall lands.
        const std::vector<std::pair<kit::OwnVar, std::vector<kit::OwnVar>>> next{
            {var::Stun, {var::Launch, var::Tumble, var::Floored, var::Idle, var::Air}},
            {var::Launch, {var::Tumble, var::Floored}},
            {var::Tumble, {var::Floored, var::Idle, var::Air}},
            {var::Floored, {var::Idle}},
            {var::Idle, {var::Air}},
            {var::Air, {var::Land, var::Idle}},
            {var::Land, {var::Idle}}};
        for (size_t k = 1; k < states.size(); ++k) {
            bool allowed = false;
            for (const auto& [from, to] : next)
                if (Num(b, from) == states[k - 1])
                    for (kit::OwnVar s : to) allowed = allowed || Num(b, s) == states[k];
            EXPECT_TRUE(allowed) << "from state " << states[k - 1] << " to " << states[k];
        }
    }
};

// ---- One attack, one hit ----

using Keys = std::vector<SDL_Scancode>;

// Starting an attack: places both fighters and presses its keys; returns the
// keys still down, let go after the next step.
using Start = Keys (*)(FighterStageAttacks&);

struct Case {
    const char* name;
    double targetDamage;
    Start start;
    kit::OwnVar attack;
    Row row;
    // Steps the keys stay down after the start (a charge is held this long).
    int holdSteps = 1;
};

void OnFloor(FighterStageAttacks& t, double gap) { t.OnFloorAt(gap); }

void UnderPlatform(FighterStageAttacks& t, double gap) {
    t.Place(t.A(), 500, kFloor, 1);
    t.Place(t.B(), 500 + gap, kPlatformTop, -1);
    t.Settle();
    EXPECT_EQ(t.B().y(), kPlatformTop);
}

Keys Down(std::initializer_list<SDL_Scancode> keys) {
    for (SDL_Scancode k : keys) drassel::KeyDown(k);
    return keys;
}

// Holds a direction until its press has run out, then attacks with it held.
Keys Tilt(SDL_Scancode dir) {
    drassel::KeyDown(dir);
    drassel::Frames(10);
    return Down({SDL_SCANCODE_J, dir});
}

// A full jump from the floor beneath the platform; the attack is pressed with
// `dir` held once the rise is slow enough for the attack's first active step,
// `lead` steps after the press, to come near the top of the jump.
Keys AirAttack(FighterStageAttacks& t, double gap, SDL_Scancode dir, int lead) {
    UnderPlatform(t, gap);
    drassel::KeyDown(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(drassel::FramesUntil(30, [&] { return !truthy(t.A().get(var::onGround)) && t.A().get(var::vy) < 0; }))
        << t.A().trace();
    EXPECT_TRUE(drassel::FramesUntil(30, [&] { return Num(t.A(), var::vy) >= -0.3 * lead; })) << t.A().trace();
    if (dir == SDL_SCANCODE_UNKNOWN) return Down({SDL_SCANCODE_J, SDL_SCANCODE_SPACE});
    return Down({SDL_SCANCODE_J, dir, SDL_SCANCODE_SPACE});
}

// Running at the other fighter from 50 pixels away, then attacking.
Keys RunAt(FighterStageAttacks& t) {
    t.Place(t.A(), 200, kFloor, 1);
    t.Place(t.B(), 440, kFloor, -1);
    t.Settle();
    drassel::KeyDown(SDL_SCANCODE_D);
    EXPECT_TRUE(drassel::FramesUntil(60, [&] { return t.A().in(var::Run); })) << t.A().trace();
    Set(t.A(), var::x, t.B().x() - 50);
    return Down({SDL_SCANCODE_J, SDL_SCANCODE_D});
}

const Case kCases[] = {
    {"Jab", 0, [](FighterStageAttacks& t) { OnFloor(t, 16); return Down({SDL_SCANCODE_J}); }, var::NeutralAttack,
     {2, 1, 0, 30}},
    {"SideTilt", 0,
     [](FighterStageAttacks& t) {
         OnFloor(t, 30);
         // Walking, so the held direction makes the plain side attack.
         drassel::KeyDown(SDL_SCANCODE_LSHIFT);
         drassel::KeyDown(SDL_SCANCODE_D);
         drassel::Frames(10);
         Set(t.A(), var::x, t.B().x() - 30);
         return Down({SDL_SCANCODE_J, SDL_SCANCODE_D, SDL_SCANCODE_LSHIFT});
     },
     var::SideAttack, {10, 5, 3, 30}},
    {"UpTilt", 0, [](FighterStageAttacks& t) { OnFloor(t, 16); return Tilt(SDL_SCANCODE_W); }, var::UpAttack,
     {5, 2, 7, 80}},
    {"UpTiltAt90", 90, [](FighterStageAttacks& t) { OnFloor(t, 16); return Tilt(SDL_SCANCODE_W); }, var::UpAttack,
     {5, 2, 7, 80}},
    {"DownTilt", 0, [](FighterStageAttacks& t) { OnFloor(t, 16); return Tilt(SDL_SCANCODE_S); }, var::DownAttack,
     {3, 1, 5, 90, true}},
    {"RunAttack", 50, RunAt, var::RunAttack, {10, 10, 5, 45}},
    {"RunAttackAt0", 0, RunAt, var::RunAttack, {10, 10, 5, 45}},
    {"NeutralAir", 0, [](FighterStageAttacks& t) { return AirAttack(t, 16, SDL_SCANCODE_UNKNOWN, 6); },
     var::NeutralAirAttack, {6, 10, 2, 45}},
    // Behind the fighter only the spin's back hits reach: they pull.
    {"NeutralAirBehind", 0, [](FighterStageAttacks& t) { return AirAttack(t, -16, SDL_SCANCODE_UNKNOWN, 12); },
     var::NeutralAirAttack, {6, 10, 2, 135, false, true}},
    {"UpAir", 0, [](FighterStageAttacks& t) { return AirAttack(t, 8, SDL_SCANCODE_W, 6); }, var::UpAirAttack,
     {5, 0, 1, 75}},
    {"FrontAir", 0, [](FighterStageAttacks& t) { return AirAttack(t, 8, SDL_SCANCODE_D, 16); }, var::FrontAirAttack,
     {30, 20, 2, 15}},
    // Just beyond the one-step sweet spot (the tap of the direction drifts
    // the fighter a little) only the lingering hit reaches.
    {"FrontAirLate", 0, [](FighterStageAttacks& t) { return AirAttack(t, 32, SDL_SCANCODE_D, 16); },
     var::FrontAirAttack, {15, 10, 2, 45}},
    {"BackAir", 0, [](FighterStageAttacks& t) { return AirAttack(t, -16, SDL_SCANCODE_A, 9); }, var::BackAirAttack,
     {14, 15, 2, 135}},
    {"BackAirLate", 0, [](FighterStageAttacks& t) { return AirAttack(t, -40, SDL_SCANCODE_A, 9); },
     var::BackAirAttack, {7, 5, 2, 135}},
    {"DownAir", 0, [](FighterStageAttacks& t) { return AirAttack(t, 8, SDL_SCANCODE_S, 0); }, var::DownAirAttack,
     {3, 1, 5, 45, false, true}},
    // Charged attacks let go at once: charge level 1 (the up attack's 2).
    {"SideSmash", 0, [](FighterStageAttacks& t) { OnFloor(t, 30); return Down({SDL_SCANCODE_H}); },
     var::SideAttackCrit, {21 + 1, 10 + 1, 4, 45}},
    {"UpSmash", 0, [](FighterStageAttacks& t) { OnFloor(t, 10); return Down({SDL_SCANCODE_UP}); }, var::UpAttackCrit,
     {21 + 2, 10 + 2, 5, 80}},
    {"DownSmashBehind", 0, [](FighterStageAttacks& t) { OnFloor(t, -16); return Down({SDL_SCANCODE_DOWN}); },
     var::DownAttackCrit, {20 + 1, 10 + 1, 5, 135}},
    {"SideSmashAt70", 70, [](FighterStageAttacks& t) { OnFloor(t, 30); return Down({SDL_SCANCODE_H}); },
     var::SideAttackCrit, {21 + 1, 10 + 1, 4, 45}},
    // Held through the charge window: level 4 (side), 5 (up, down).
    {"SideSmashCharged", 0, [](FighterStageAttacks& t) { OnFloor(t, 30); return Down({SDL_SCANCODE_H}); },
     var::SideAttackCrit, {21 + 4, 10 + 4, 4, 45}, 40},
    {"UpSmashCharged", 0, [](FighterStageAttacks& t) { OnFloor(t, 10); return Down({SDL_SCANCODE_UP}); },
     var::UpAttackCrit, {21 + 5, 10 + 5, 5, 80}, 40},
    {"DownSmashChargedAhead", 0, [](FighterStageAttacks& t) { OnFloor(t, 16); return Down({SDL_SCANCODE_DOWN}); },
     var::DownAttackCrit, {10 + 5, 10 + 5, 5, 45}, 80},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class FighterStageAttacksTable : public FighterStageAttacks, public ::testing::WithParamInterface<Case> {};

TEST_P(FighterStageAttacksTable, HitsWithTheBoxValues) {
    const Case& c = GetParam();
    if (c.targetDamage != 0) Damage(c.targetDamage);
    Keys held;
    ASSERT_NO_FATAL_FAILURE(held = c.start(*this));
    ASSERT_FALSE(HasFailure());
    Before before{};
    ASSERT_TRUE(StepUntilHit(120, before, held, c.holdSteps)) << a.trace() << " / " << b.trace();
    EXPECT_TRUE(a.in(c.attack)) << "hit by another move: " << a.trace();
    ExpectHit(c.row, before, c.name);
    ExpectRecovery();
}

INSTANTIATE_TEST_SUITE_P(Attacks, FighterStageAttacksTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// ---- Several hits ----

// The neutral attack as a combo: attack pressed again and again, the two jabs,
// the six flurry punches and the finisher each land once, each with its row.
TEST_F(FighterStageAttacks, NeutralComboLandsEveryHit) {
    const Row jab{2, 1, 0, 30}, flurry{1, 1, 0.25, 45}, finisher{20, 10, 5, 45};
    const std::vector<std::pair<const char*, Row>> expected{
        {"first jab", jab},    {"second jab", jab},   {"flurry 1", flurry}, {"flurry 2", flurry}, {"flurry 3", flurry},
        {"flurry 4", flurry}, {"flurry 5", flurry}, {"flurry 6", flurry}, {"finisher", finisher}};
    Damage(60);
    OnFloorAt(16);
    size_t hits = 0;
    for (int i = 0; i < 120 && hits < expected.size(); ++i) {
        if (i % 4 == 0) drassel::KeyDown(SDL_SCANCODE_J);
        if (i % 4 == 1) drassel::KeyUp(SDL_SCANCODE_J);
        const Before before = Before::Of(a, b);
        drassel::Frames(1);
        if (Num(b, var::dmg) == before.dmg) continue;
        ASSERT_TRUE(a.in(var::NeutralAttack)) << a.trace();
        ExpectHit(expected[hits].second, before, expected[hits].first);
        ++hits;
    }
    drassel::KeyUp(SDL_SCANCODE_J);
    ASSERT_EQ(hits, expected.size());
    ExpectRecovery();
}

// No move selection chooses the wall attack; with the state set on a fighter
// in the air it hangs, dives straight down and hits what stands below, with
// the dive's box in the air or the wider impact's box once it has landed.
void WallAttack(FighterStageAttacks& t, double gap, const Row& row, bool inAir) {
    Fighter& a = t.A();
    Fighter& b = t.B();
    t.OnFloorAt(16);
    t.Place(b, 420 + gap, kFloor, -1);
    // Off the ground first: started on the ground it plays its ground version.
    t.Place(a, 420, 200, 1);
    drassel::Frames(1);
    ASSERT_FALSE(truthy(a.get(var::onGround)));
    t.Place(a, 420, 200, 1);
    Set(a, var::state, Num(a, var::WallAttack));
    Set(a, var::image_index, 0);
    const double top = a.y();
    Before before{};
    int steps = 0;
    bool hit = false;
    while (!hit && steps < 60) {
        before = Before::Of(a, b);
        drassel::Frames(1);
        ++steps;
        hit = Num(b, var::dmg) != before.dmg;
        // Hanging still until frame 9 (18 steps at half speed), then diving.
        if (a.get(var::image_index) < 9) { EXPECT_EQ(a.y(), top) << "step " << steps << ": " << a.trace(); }
        if (!hit && !truthy(a.get(var::onGround)) && a.get(var::image_index) > 9.5) {
            EXPECT_EQ(Num(a, var::vy), 10) << a.trace();
        }
    }
    ASSERT_TRUE(hit) << a.trace() << " / " << b.trace();
    EXPECT_TRUE(a.in(var::WallAttack)) << a.trace();
    EXPECT_EQ(truthy(a.get(var::onGround)), !inAir) << a.trace();
    t.ExpectHit(row, before, inAir ? "dive" : "impact");
    t.ExpectRecovery();
}

TEST_F(FighterStageAttacks, WallAttackDivesOntoTheOther) { WallAttack(*this, 8, {12, 15, 4, 45}, true); }

TEST_F(FighterStageAttacks, WallAttackImpactReachesFarther) { WallAttack(*this, 34, {12, 20, 4, 45}, false); }

}  // namespace

}  // namespace test_fighter_stage_attacks
