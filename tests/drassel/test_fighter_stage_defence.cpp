// Defence on the test stage, both fighters driven by keys (player 2 on keys of
// its own): shields, rolls, dodges, the grab and the throws, checked step by
// step against the numbers of the moves.
#include "tests/drassel/fighter_stage.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "game/resources.h"

namespace test_fighter_stage_defence {

namespace {

using namespace stage;
using kit::Value;
namespace var = kit::var;

// One fighter's keys, as scan codes of the US layout.
struct Keys {
    SDL_Scancode up, down, left, right, jump, attack, walk, grab, defend;
};
// Player 1 on the default keys.
constexpr Keys kKeysA{SDL_SCANCODE_W, SDL_SCANCODE_S,     SDL_SCANCODE_A,         SDL_SCANCODE_D,
                      SDL_SCANCODE_SPACE, SDL_SCANCODE_J, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_SEMICOLON,
                      SDL_SCANCODE_L};
// Player 2 on letters player 1 does not use.
constexpr Keys kKeysB{SDL_SCANCODE_U, SDL_SCANCODE_N, SDL_SCANCODE_B, SDL_SCANCODE_M, SDL_SCANCODE_Z,
                      SDL_SCANCODE_X, SDL_SCANCODE_Q, SDL_SCANCODE_E, SDL_SCANCODE_R};

// controls.ini: player 2 on the keyboard with its own keys (Windows virtual-key
// codes in action order: up, down, left, right, jump, attack, special, crit,
// walk, grab, defend); its other actions on a code no keyboard sends.
std::string TwoKeyboards() {
    const int own[] = {'U', 'N', 'B', 'M', 'Z', 'X', 'C', 'V', 'Q', 'E', 'R'};
    std::string ini = "[Player 1]\ncontroltype=3\n";
    for (int a = 0; a < 26; ++a)
        ini += "Key " + std::to_string(a) + "=" + std::to_string(a < 11 ? own[a] : 250) + "\n";
    return ini;
}

constexpr double kNoone = -4;

// The float value a single-precision lengthdir gives.
float LengthdirX(float length, float degrees) {
    return static_cast<float>(std::cos(static_cast<double>(degrees) * M_PI / 180.0)) * length;
}
float LengthdirY(float length, float degrees) {
    return -static_cast<float>(std::sin(static_cast<double>(degrees) * M_PI / 180.0)) * length;
}

// One step of the sub-pixel split: the speed joins the remainder, and the
// whole pixels (truncated towards 0) leave it.
double WholePixels(double& remainder, double speed) {
    remainder += speed;
    const double whole = remainder >= -1e-10 ? std::floor(remainder) : std::ceil(remainder);
    remainder -= whole;
    return whole;
}

class FighterStageDefence : public FighterStage {
protected:
    void SetUp() override {
        Start(TwoKeyboards());
        if (HasFatalFailure()) return;
        // Past the invulnerability a fighter appears with.
        ASSERT_TRUE(drassel::FramesUntil(300, [&] {
            return BoxField(a, var::hurtBox, var::active) == Value(1) &&
                   BoxField(b, var::hurtBox, var::active) == Value(1);
        })) << a.trace() << " / " << b.trace();
    }

    // The instance an id names (nullptr when none).
    static CInstance* ById(const Value& id) {
        kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
        for (CInstance* i : kit::with(id)) return i;
        return nullptr;
    }
    // A field of one of a fighter's boxes.
    static Value BoxField(const Fighter& f, kit::OwnVar box, kit::OwnVar field) {
        CInstance* i = ById(f.get(box));
        return i != nullptr ? kit::Inst(i)[field].get() : Value();
    }
    static Value BoxField(const Fighter& f, kit::OwnVar box, kit::BuiltinVar field) {
        CInstance* i = ById(f.get(box));
        return i != nullptr ? kit::Inst(i)[field].get() : Value();
    }
    static double Num(const Fighter& f, kit::OwnVar v) { return f.get(v).real(); }
    static double Frame(const Fighter& f) { return f.get(var::image_index).real(); }
    static double Id(const Fighter& f) { return f.get(var::id).real(); }

    // Puts a fighter on the floor at x, at rest, facing that way.
    static void Place(const Fighter& f, double x, int facing) {
        kit::Inst i(f.inst);
        i[var::x] = x;
        i[var::y] = 304;
        i[var::vx] = 0;
        i[var::vy] = 0;
        i[var::facing] = facing;
    }

    // Whether the attacker's hit box, as it stands, overlaps the defender's
    // hurt box (whether or not either is switched on).
    static bool BoxReachesBody(const Fighter& attacker, const Fighter& defender) {
        CInstance* box = ById(attacker.get(var::hitBox));
        if (box == nullptr) return false;
        kit::Enter enter(box, box);
        return truthy(bi::place_meeting(kit::Inst(box)[var::x].get(), kit::Inst(box)[var::y].get(),
                                        defender.get(var::hurtBox)));
    }

    static bool InsideSolid(const Fighter& f) {
        kit::Enter enter(f.inst, f.inst);
        return truthy(bi::place_meeting(f.x(), f.y(), obj::oParSolid));
    }

    // Steps until the fighter is in the state, at most limit steps.
    static bool Until(const Fighter& f, kit::OwnVar state, int limit) {
        return drassel::FramesUntil(limit, [&] { return f.in(state); });
    }

    // b, just right of a and facing it, grabs it: the reach opens on the
    // grab's frame 6, where the catch puts b in Hold and a in Held at once.
    // Returns false (with failures) when it did not.
    bool GrabFromTheRight() {
        Place(b, a.x() + 14, -1);
        Step();
        Press({kKeysB.grab});
        Step();
        Let({kKeysB.grab});
        for (int frame = 0; frame < 6; ++frame) {
            EXPECT_TRUE(b.in(var::Grab)) << "frame " << frame << ": " << b.trace();
            EXPECT_FALSE(a.in(var::Held)) << "frame " << frame;
            Step();
        }
        EXPECT_TRUE(b.in(var::Hold)) << b.trace();
        EXPECT_TRUE(a.in(var::Held)) << a.trace();
        return b.in(var::Hold) && a.in(var::Held);
    }
    // The held fighter pinned at the holder's front edge, facing it.
    void ExpectPinned(const std::string& when) {
        EXPECT_EQ(a.x(), b.x() + 7 * Num(b, var::facing)) << when;
        EXPECT_EQ(a.y(), b.y()) << when;
        EXPECT_EQ(Num(a, var::facing), -Num(b, var::facing)) << when;
        EXPECT_EQ(Num(a, var::vx), 0) << when;
    }

    // Keys go down together. The fighters read the controls table in their
    // begin step before the control set-up samples the keyboard into it, so
    // keys reach them one step later: that step runs here, and the next step
    // is the one in which the fighters see the press.
    static void Press(std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode k : keys) drassel::KeyDown(k);
        drassel::Frames(1);
    }
    // Keys go up (seen one step later, as presses are).
    static void Let(std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode k : keys) drassel::KeyUp(k);
    }
    static void Step() { drassel::Frames(1); }
};

// The shield takes a side attack in place of the body: the shield loses the
// attack's damage, the defender is pushed back along the attack's angle, is
// held in its shield for the stun, then lets it down and stands.
TEST_F(FighterStageDefence, ShieldTakesASideAttackForTheBody) {
    Place(b, a.x() + 36, -1);
    Step();

    Press({kKeysA.defend});
    for (int k = 1; k <= 10; ++k) {
        Step();
        ASSERT_TRUE(a.in(var::Defend)) << "step " << k << ": " << a.trace();
        EXPECT_EQ(Frame(a), 0);
        EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(1));
        EXPECT_EQ(BoxField(a, var::shieldBox, var::hp).real(), 100 - 0.5 * k) << "drains by half a point a step";
        // Full while the perfect window of the first steps is open.
        EXPECT_EQ(BoxField(a, var::shieldBox, var::image_index).real(), k <= 2 ? 10 : 9) << "step " << k;
    }

    // The side attack, walking so no dash or smash is read: damage 10,
    // launch base 3 at 30 degrees, stun power 1.
    Press({kKeysB.walk, kKeysB.left, kKeysB.attack});
    Step();
    ASSERT_TRUE(b.in(var::SideAttack)) << b.trace();
    Let({kKeysB.attack, kKeysB.left, kKeysB.walk});

    double hp = BoxField(a, var::shieldBox, var::hp).real();
    int contact = 0;
    for (int k = 1; k <= 16 && contact == 0; ++k) {
        Step();
        const double now = BoxField(a, var::shieldBox, var::hp).real();
        if (now < hp - 0.5) {
            contact = k;
        } else {
            EXPECT_EQ(now, hp - 0.5);
        }
        if (contact == 0) hp = now;
    }
    ASSERT_NE(contact, 0) << "the side attack reaches the shield: " << b.trace();
    const float bf = static_cast<float>(Num(b, var::facing));
    EXPECT_EQ(bf, -1);
    EXPECT_EQ(BoxField(a, var::shieldBox, var::hp).real(), hp - 0.5 - 10);
    EXPECT_EQ(Num(a, var::stunTimer), 10 * 1 * 1.5);
    EXPECT_FLOAT_EQ(static_cast<float>(Num(a, var::vx)), LengthdirX(3 * bf, 30 * bf));
    EXPECT_FLOAT_EQ(static_cast<float>(Num(a, var::vy)), LengthdirY(3, 30));
    EXPECT_EQ(Num(a, var::facing), 1) << "turned towards the attack";
    EXPECT_EQ(Num(a, var::shake), 1);
    EXPECT_EQ(Num(a, var::shakeTimer), 10);
    EXPECT_EQ(Num(a, var::dmg), 0) << "the body takes nothing";
    EXPECT_EQ(Num(a, var::hitlag), 0) << "no hit pause on a shield";
    EXPECT_TRUE(a.in(var::Defend));

    // The stun holds the shield up for 15 steps though the key is let go.
    Let({kKeysA.defend});
    const double startX = a.x();
    for (int k = 1; k <= 15; ++k) {
        Step();
        ASSERT_TRUE(a.in(var::Defend)) << "stun step " << k << ": " << a.trace();
        EXPECT_EQ(Frame(a), 0) << "stun step " << k;
        EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(1)) << "stun step " << k;
        // The bubble drawn shows what is left of it, in tenths.
        EXPECT_EQ(BoxField(a, var::shieldBox, var::image_index).real(),
                  std::floor(BoxField(a, var::shieldBox, var::hp).real() / 10))
            << "stun step " << k;
        EXPECT_EQ(Num(a, var::dmg), 0);
    }
    EXPECT_LT(a.x(), startX) << "pushed the way the attack faces";
    Step();
    EXPECT_TRUE(a.in(var::Defend));
    EXPECT_EQ(Frame(a), 1) << "released when the stun is over";
    EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(0));
    for (int k = 1; k <= 10; ++k) {
        Step();
        ASSERT_TRUE(a.in(var::Defend)) << "release step " << k << ": " << a.trace();
        EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(0));
    }
    Step();
    EXPECT_TRUE(a.in(var::Idle)) << "11 steps after the release: " << a.trace();
    EXPECT_EQ(a.y(), 304);
    EXPECT_EQ(Num(a, var::dmg), 0);
    // Let down, the shield grows back by half a point a step.
    const double left = BoxField(a, var::shieldBox, var::hp).real();
    ASSERT_LT(left, 90);
    for (int k = 1; k <= 4; ++k) {
        Step();
        EXPECT_EQ(BoxField(a, var::shieldBox, var::hp).real(), left + 0.5 * k);
    }
}

// A shield held without a hit drains for 200 steps and breaks on the 201st:
// the fighter pops up tumbling, lies on the floor, rises into the daze, staggers
// for 300 steps and recovers to stand.
TEST_F(FighterStageDefence, ShieldHeldTooLongBreaksIntoADaze) {
    Press({kKeysA.defend});
    for (int k = 1; k <= 200; ++k) {
        Step();
        ASSERT_TRUE(a.in(var::Defend)) << "step " << k << ": " << a.trace();
        ASSERT_EQ(BoxField(a, var::shieldBox, var::hp).real(), 100 - 0.5 * k) << "step " << k;
    }
    double cy = Num(a, var::cy);
    const double popped = a.y() + WholePixels(cy, -3);
    Step();
    ASSERT_TRUE(a.in(var::Tumble)) << "broken on the 201st step: " << a.trace();
    EXPECT_EQ(BoxField(a, var::shieldBox, var::hp).real(), 100) << "the shield comes back whole";
    EXPECT_EQ(Num(a, var::vy), -3);
    EXPECT_EQ(Num(a, var::vx), 0);
    EXPECT_EQ(Num(a, var::tumbleTimer), 999);
    EXPECT_EQ(Num(a, var::dazeTimer), 300);
    EXPECT_EQ(Num(a, var::dazed), 1);
    EXPECT_EQ(a.y(), popped) << "popped up by its speed in the same step";
    Let({kKeysA.defend});

    // Tumbling until it lands, then lying on the floor, then the daze.
    ASSERT_TRUE(Until(a, var::Floored, 60)) << a.trace();
    EXPECT_EQ(a.y(), 304);
    EXPECT_EQ(Num(a, var::dazeTimer), 300) << "nothing counts the daze down before it begins";
    ASSERT_TRUE(Until(a, var::Dazed, 120)) << a.trace();
    EXPECT_EQ(Num(a, var::dazeTimer), 299) << "the first run of the daze";
    EXPECT_EQ(Num(a, var::dazed), 0);
    const double x = a.x();
    int dazedSteps = 1;
    while (a.in(var::Dazed) && dazedSteps < 400) {
        Step();
        if (a.in(var::Dazed)) ++dazedSteps;
        EXPECT_EQ(a.x(), x);
    }
    EXPECT_EQ(dazedSteps, 309) << "300 runs of daze, then the recovery frames 8 to 13: " << a.trace();
    EXPECT_TRUE(a.in(var::Idle)) << a.trace();
    EXPECT_TRUE(StandsOnTerrain(a));
    EXPECT_EQ(Num(a, var::dmg), 0);
}

// A hit that leaves the shield without hit points breaks it on the next step,
// and the stun of that hit ends the run there: the fighter tumbles with the
// break's values.
TEST_F(FighterStageDefence, AHitThatEmptiesTheShieldBreaksIt) {
    Place(b, a.x() + 36, -1);
    Press({kKeysA.defend});
    for (int k = 1; k <= 190; ++k) Step();
    ASSERT_TRUE(a.in(var::Defend)) << a.trace();
    ASSERT_EQ(BoxField(a, var::shieldBox, var::hp).real(), 5);

    Press({kKeysB.walk, kKeysB.left, kKeysB.attack});
    Step();
    ASSERT_TRUE(b.in(var::SideAttack)) << b.trace();
    Let({kKeysB.attack, kKeysB.left, kKeysB.walk});
    ASSERT_TRUE(drassel::FramesUntil(16, [&] { return BoxField(a, var::shieldBox, var::hp) < Value(0); }))
        << a.trace();
    EXPECT_TRUE(a.in(var::Defend)) << "the hit itself does not break it";
    EXPECT_EQ(Num(a, var::stunTimer), 15);
    const double left = BoxField(a, var::shieldBox, var::hp).real();
    EXPECT_LT(left, -4);
    Step();
    EXPECT_TRUE(a.in(var::Tumble)) << a.trace();
    EXPECT_EQ(BoxField(a, var::shieldBox, var::hp).real(), 100);
    EXPECT_EQ(Num(a, var::vy), -3);
    EXPECT_EQ(Num(a, var::vx), 0);
    EXPECT_EQ(Num(a, var::tumbleTimer), 999);
    EXPECT_EQ(Num(a, var::dazeTimer), 300);
    EXPECT_EQ(Num(a, var::dazed), 1);
    Let({kKeysA.defend});
    EXPECT_EQ(Num(a, var::dmg), 0);
    ASSERT_TRUE(Until(a, var::Dazed, 200)) << a.trace();
}

// From the raised shield a direction press rolls: still on frames 0 to 2,
// 10 pixels a step with the body intangible on frames 3 to 8, slowing by a
// third of the roll speed (and the ground friction) on frames 9 to 11, then the
// shield's release frames without a shield, and Idle. A forward roll turns the
// fighter round; a backward one does not.
TEST_F(FighterStageDefence, RollsForwardAndBackOutOfTheShield) {
    // Clear of the hill and of the floating block's underside.
    Place(a, 420, 1);
    Place(b, 600, -1);
    Step();
    const struct {
        bool forward;
    } cases[] = {{true}, {false}, {true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forward ? "forward roll" : "backward roll");
        ASSERT_TRUE(Until(a, var::Idle, 60)) << a.trace();
        const double facing = Num(a, var::facing);
        const int dir = c.forward ? static_cast<int>(facing) : -static_cast<int>(facing);
        const SDL_Scancode key = dir > 0 ? kKeysA.right : kKeysA.left;

        Press({kKeysA.defend});
        Step();
        Step();
        ASSERT_TRUE(a.in(var::Defend)) << a.trace();
        Press({key});
        Step();
        Let({key});
        Let({kKeysA.defend});
        ASSERT_TRUE(a.in(var::Roll)) << a.trace();
        EXPECT_EQ(a.get(var::sprite), Value(c.forward ? "_FrontDefend_" : "_BackDefend_"));
        EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(0));

        // Frame by frame: the speed the roll gives, and the whole pixels it
        // moves with the sub-pixel remainder carried (truncated towards 0).
        double x = a.x(), cx = Num(a, var::cx), vx = 0;
        for (int frame = 1; frame <= 11; ++frame) {
            Step();
            ASSERT_TRUE(a.in(var::Roll) || frame == 11) << "frame " << frame << ": " << a.trace();
            if (frame <= 2) {
                vx = 0;
            } else if (frame <= 8) {
                vx = 10 * dir;
            } else {
                vx = vx - 0.2 * dir;  // ground friction first
                vx = dir > 0 ? std::max(0.0, vx - 10.0 / 3) : std::min(0.0, vx + 10.0 / 3);
            }
            EXPECT_NEAR(Num(a, var::vx), vx, 1e-9) << "frame " << frame;
            x += WholePixels(cx, vx);
            EXPECT_EQ(a.x(), x) << "frame " << frame;
            EXPECT_EQ(a.y(), 304) << "frame " << frame;
            if (frame >= 3 && frame <= 8) {
                EXPECT_EQ(BoxField(a, var::hurtBox, var::active), Value(0)) << "intangible, frame " << frame;
            } else if (frame < 11) {
                EXPECT_EQ(BoxField(a, var::hurtBox, var::active), Value(1)) << "tangible, frame " << frame;
            }
        }
        // The last frame hands over to the shield's release frames.
        EXPECT_TRUE(a.in(var::Defend)) << a.trace();
        EXPECT_EQ(Frame(a), 1);
        EXPECT_EQ(Num(a, var::vx), 0);
        EXPECT_EQ(Num(a, var::facing), c.forward ? -facing : facing);
        for (int k = 1; k <= 9; ++k) {
            Step();
            ASSERT_TRUE(a.in(var::Defend)) << "release step " << k << ": " << a.trace();
            EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(0)) << "no shield after a roll";
        }
        Step();
        EXPECT_TRUE(a.in(var::Idle)) << a.trace();
    }
}

// An attack that sweeps the rolling fighter on its intangible frames does not
// hit it.
TEST_F(FighterStageDefence, AJabPassesThroughARoll) {
    Place(a, 420, 1);
    Place(b, 340, 1);
    Step();
    // a rolls back towards b as b jabs towards it.
    Press({kKeysA.defend, kKeysA.left, kKeysB.attack});
    Step();
    Let({kKeysA.defend, kKeysA.left, kKeysB.attack});
    ASSERT_TRUE(a.in(var::Roll)) << a.trace();
    ASSERT_TRUE(b.in(var::NeutralAttack)) << b.trace();
    int sweptWhileIntangible = 0;
    for (int frame = 1; frame <= 11; ++frame) {
        Step();
        const bool boxOn = BoxField(b, var::hitBox, var::active) == Value(1);
        const bool bodyOn = BoxField(a, var::hurtBox, var::active) == Value(1);
        if (boxOn && BoxReachesBody(b, a)) {
            EXPECT_FALSE(bodyOn) << "frame " << frame << ": the jab would hit a tangible body";
            ++sweptWhileIntangible;
        }
        EXPECT_EQ(Num(a, var::dmg), 0) << "frame " << frame;
        EXPECT_FALSE(a.in(var::Stun)) << "frame " << frame;
    }
    EXPECT_GT(sweptWhileIntangible, 0) << "the jab's box did cross the rolling body";
    ASSERT_TRUE(Until(a, var::Idle, 30)) << a.trace();
    EXPECT_EQ(Num(a, var::dmg), 0);
}

// Down and defend together dodge in place: no motion for the 20 frames, the
// body untouchable for the first 10 steps, so a jab in that time misses.
TEST_F(FighterStageDefence, SpotDodgesAJabInPlace) {
    Place(b, a.x() + 16, -1);
    Step();
    const double x = a.x();
    Press({kKeysA.down, kKeysA.defend, kKeysB.attack});
    Step();
    Let({kKeysA.down, kKeysA.defend, kKeysB.attack});
    ASSERT_TRUE(a.in(var::SpotDodge)) << a.trace();
    ASSERT_TRUE(b.in(var::NeutralAttack)) << b.trace();
    int swept = 0;
    for (int frame = 1; frame <= 19; ++frame) {
        const bool boxOn = BoxField(b, var::hitBox, var::active) == Value(1);
        if (boxOn && BoxReachesBody(b, a)) ++swept;
        EXPECT_TRUE(a.in(var::SpotDodge)) << "frame " << frame - 1 << ": " << a.trace();
        EXPECT_EQ(a.x(), x);
        EXPECT_EQ(a.y(), 304);
        EXPECT_EQ(Num(a, var::vx), 0);
        EXPECT_EQ(Num(a, var::vy), 0);
        EXPECT_EQ(BoxField(a, var::hurtBox, var::active), Value(frame - 1 <= 9 ? 0 : 1)) << "frame " << frame - 1;
        EXPECT_EQ(Num(a, var::dmg), 0) << "frame " << frame - 1;
        Step();
    }
    EXPECT_GT(swept, 0) << "the jab's box did cross the dodging body";
    EXPECT_TRUE(a.in(var::Idle)) << "20 steps: " << a.trace();
    EXPECT_EQ(BoxField(a, var::hurtBox, var::active), Value(1));
    EXPECT_EQ(Num(a, var::dmg), 0);
    EXPECT_EQ(a.x(), x);
}

// The grab catches the fighter in front, holds it pinned, pummels it on an
// attack press (4 damage, no stun, a hit pause for both), and lets go when
// the hold counter reaches 60 plus the caught fighter's damage: both stunned
// for 20 steps and pushed apart at 2 pixels a step.
TEST_F(FighterStageDefence, GrabsPummelsAndLetsGoInTime) {
    ASSERT_TRUE(GrabFromTheRight());
    EXPECT_EQ(a.get(var::holder), Value(Id(b)));
    EXPECT_EQ(b.get(var::carrying), Value(Id(a)));
    EXPECT_EQ(Num(b, var::critCharge), 1) << "the run in the step of the catch counts";
    ExpectPinned("caught");

    for (int k = 2; k <= 10; ++k) {
        Step();
        ASSERT_TRUE(b.in(var::Hold) && a.in(var::Held)) << a.trace() << " / " << b.trace();
        EXPECT_EQ(Num(b, var::critCharge), k);
        ExpectPinned("held " + std::to_string(k));
    }

    // Pummel: the box is on at the hold's frames 4 to 6.
    const double damage = 4 * Num(b, var::dmgMultiplier);
    Press({kKeysB.attack});
    Step();
    Let({kKeysB.attack});
    bool hit = false;
    for (int k = 0; k < 8 && !hit; ++k) {
        Step();
        hit = Num(a, var::dmg) > 0;
    }
    ASSERT_TRUE(hit) << a.trace();
    EXPECT_EQ(Num(a, var::dmg), damage);
    EXPECT_EQ(Num(a, var::hitlag), std::floor(3 + damage / 3));
    EXPECT_EQ(Num(b, var::hitlag), std::floor(3 + damage / 3));
    EXPECT_TRUE(a.in(var::Held)) << "a pummel does not stun";
    EXPECT_EQ(Num(a, var::vx), 0);
    EXPECT_EQ(Num(a, var::vy), 0);

    // The hold runs out at 60 plus the damage taken.
    const double limit = std::max(60 + Num(a, var::dmg), 60.0);
    double charge = Num(b, var::critCharge);
    while (b.in(var::Hold) && charge < limit + 5) {
        ExpectPinned("charge " + std::to_string(charge));
        EXPECT_EQ(Num(a, var::dmg), damage) << "one pummel, one hit";
        Step();
        charge = Num(b, var::critCharge);
    }
    EXPECT_EQ(charge, limit) << "let go as the counter reaches the limit";
    EXPECT_TRUE(b.in(var::Stun)) << b.trace();
    EXPECT_TRUE(a.in(var::Stun)) << a.trace();
    EXPECT_EQ(Num(a, var::stunTimer), 20);
    EXPECT_EQ(Num(b, var::stunTimer), 19) << "set by its hold, counted once in the same step";
    EXPECT_EQ(Num(a, var::vx), 2 * Num(b, var::facing)) << "pushed the way the holder faces";
    EXPECT_EQ(Num(b, var::vx), -2 * Num(b, var::facing)) << "the holder recoils";
    EXPECT_EQ(a.get(var::holder), Value(Id(a)));
    EXPECT_EQ(b.get(var::carrying), Value(kNoone));
    const double ax = a.x(), bx = b.x();
    Step();
    EXPECT_LT(a.x(), ax);
    EXPECT_GT(b.x(), bx);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return a.in(var::Idle) && b.in(var::Idle); }))
        << a.trace() << " / " << b.trace();
    EXPECT_EQ(Num(a, var::dmg), damage);
}

// Each throw from the hold: the victim stays pinned until the throw's release
// frame, then leaves in Launch with the throw's speed (the vertical throws
// stronger by a hundredth of its damage), thrown by the holder and held by
// nobody; the throw itself does no damage. The thrower stands again after 22
// frames; the victim flies, tumbles and ends on its feet.
TEST_F(FighterStageDefence, ThrowsEachWay) {
    struct Case {
        const char* name;
        SDL_Scancode key;  // for b, facing left
        kit::OwnVar state;
        int release;
        double vx;        // times the thrower's facing
        double vy;        // the vertical throws: sign of 10 + damage / 100
        bool vertical;
        bool stuns;       // only the forward throw sets the victim's stun
        bool intoFloor;   // the down throw strikes the floor at once
    };
    const Case cases[] = {
        {"down", kKeysB.down, var::DownThrow, 10, 0, 1, true, false, true},
        {"forward", kKeysB.left, var::FrontThrow, 6, 7, -3, false, true, false},
        {"back", kKeysB.right, var::BackThrow, 10, -7, -3, false, false, false},
        {"up", kKeysB.up, var::UpThrow, 10, 0, -1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " throw");
        ASSERT_TRUE(drassel::FramesUntil(400, [&] { return a.in(var::Idle) && b.in(var::Idle); }))
            << a.trace() << " / " << b.trace();
        Place(a, 200, 1);
        Step();
        ASSERT_TRUE(GrabFromTheRight());
        Step();
        const double facing = Num(b, var::facing);
        Press({c.key});
        Step();
        Let({c.key});
        ASSERT_TRUE(b.in(c.state)) << b.trace();
        for (int frame = 0; frame < c.release; ++frame) {
            EXPECT_TRUE(a.in(var::Held)) << "frame " << frame << ": " << a.trace();
            ExpectPinned("frame " + std::to_string(frame));
            EXPECT_TRUE(b.in(c.state)) << "frame " << frame;
            Step();
        }
        const double dmg = Num(a, var::dmg);
        ASSERT_TRUE(a.in(var::Launch)) << "released on frame " << c.release << ": " << a.trace();
        const double vy = c.vertical ? c.vy * (10 + std::max(0.0, dmg * 0.01)) : c.vy;
        EXPECT_NEAR(Num(a, var::vx), c.vx * facing, 1e-12);
        EXPECT_NEAR(Num(a, var::vy), vy, 1e-12);
        EXPECT_EQ(a.get(var::thrower), Value(Id(b)));
        EXPECT_EQ(a.get(var::holder), Value(Id(a)));
        EXPECT_EQ(b.get(var::carrying), Value(kNoone));
        EXPECT_EQ(a.x(), b.x() + 7 * facing) << "released where it was pinned";
        EXPECT_EQ(Num(a, var::facing), -facing) << "the release does not turn it";
        if (c.stuns) {
            EXPECT_EQ(Num(a, var::stunTimer), 15);
        }

        // The thrower: the throw state to frame 21, then Idle.
        const double releaseX = a.x();
        bool tumbled = false;
        for (int frame = c.release + 1; frame <= 21; ++frame) {
            const double before = Num(a, var::dmg), vyBefore = Num(a, var::vy);
            Step();
            EXPECT_EQ(b.in(var::Idle), frame == 21) << "frame " << frame << ": " << b.trace();
            EXPECT_FALSE(InsideSolid(a)) << a.trace();
            tumbled = tumbled || a.in(var::Tumble);
            if (frame == c.release + 1 && c.intoFloor) {
                // Straight into the floor: the fall speed first eases towards
                // its cap by the gravity; the impact costs a quarter of the
                // whole speed at which it struck, and it bounces up.
                const double eased = std::max(Num(a, var::vyMax), vyBefore - Num(a, var::gravNorm));
                const double struck = std::floor(eased);
                EXPECT_EQ(Num(a, var::dmg), before + std::floor(struck * 0.25)) << a.trace();
                EXPECT_LT(Num(a, var::vy), 0) << "bounced: " << a.trace();
            }
        }
        EXPECT_TRUE(b.in(var::Idle));
        // The victim comes down on its feet on the side it was thrown to.
        ASSERT_TRUE(drassel::FramesUntil(400, [&] {
            EXPECT_FALSE(InsideSolid(a)) << a.trace();
            tumbled = tumbled || a.in(var::Tumble);
            if (c.vx == 0) {
                EXPECT_EQ(a.x(), releaseX) << "thrown straight: " << a.trace();
            }
            return a.in(var::Idle) && StandsOnTerrain(a);
        })) << a.trace();
        // Slowed from the flight into a tumble (which the floor ends at once
        // after the down throw's bounce).
        if (!c.intoFloor) {
            EXPECT_TRUE(tumbled) << "slowed from the flight into a tumble";
        }
        if (c.vx * facing < 0) {
            EXPECT_LT(a.x(), releaseX);
        } else if (c.vx * facing > 0) {
            EXPECT_GT(a.x(), releaseX);
        }
    }
}

// A shield raised just before the attack lands is perfect: the shield loses
// nothing, the defender is neither pushed nor stunned, the attacker's hit does
// not connect (its lunge goes on), and the body is out of that attack's reach.
TEST_F(FighterStageDefence, AShieldRaisedJustInTimeIsPerfect) {
    Place(b, a.x() + 36, -1);
    Step();
    Press({kKeysB.walk, kKeysB.left, kKeysB.attack});
    Step();
    ASSERT_TRUE(b.in(var::SideAttack)) << b.trace();
    Let({kKeysB.attack, kKeysB.left, kKeysB.walk});
    // The box comes on at the attack's frame 3, its sixth step; the shield
    // goes up one step before.
    drassel::Frames(3);
    Press({kKeysA.defend});
    Step();
    ASSERT_TRUE(a.in(var::Defend)) << a.trace();
    Step();
    ASSERT_EQ(BoxField(b, var::hitBox, var::target), Value(Id(a))) << "the attack met the shield: " << b.trace();
    EXPECT_EQ(BoxField(a, var::shieldBox, var::hp).real(), 99) << "two steps of drain, nothing else";
    EXPECT_EQ(Num(a, var::stunTimer), 0);
    EXPECT_EQ(Num(a, var::vx), 0);
    EXPECT_EQ(Num(a, var::dmg), 0);
    Step();
    EXPECT_EQ(Num(b, var::vx), 10 * Num(b, var::facing)) << "no connection stops the lunge";
    for (int k = 0; k < 30; ++k) {
        Step();
        EXPECT_EQ(Num(a, var::dmg), 0) << "the attack passes the body by";
        EXPECT_TRUE(a.in(var::Defend));
    }
    Let({kKeysA.defend});
}

// The grab reaches a fighter whose shield is up, and one that reaches nobody
// plays its 21 frames out and stands.
TEST_F(FighterStageDefence, GrabsThroughAShieldAndWhiffsInTheOpen) {
    Press({kKeysA.defend});
    Step();
    ASSERT_TRUE(a.in(var::Defend)) << a.trace();
    ASSERT_TRUE(GrabFromTheRight());
    EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(0)) << "the shield is down once held";
    Let({kKeysA.defend});
    ASSERT_TRUE(drassel::FramesUntil(200, [&] { return a.in(var::Idle) && b.in(var::Idle); }))
        << a.trace() << " / " << b.trace();

    Place(b, a.x() + 60, -1);
    Step();
    Press({kKeysB.grab});
    Step();
    Let({kKeysB.grab});
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_TRUE(b.in(var::Grab)) << "frame " << frame << ": " << b.trace();
        EXPECT_TRUE(a.in(var::Idle)) << "frame " << frame;
        Step();
    }
    EXPECT_TRUE(b.in(var::Idle)) << "21 steps: " << b.trace();
    EXPECT_EQ(b.get(var::carrying), Value(kNoone));
}

// A held fighter that presses a button on every step adds a step to the hold
// counter each time and shakes: it is let go in half the time.
TEST_F(FighterStageDefence, StrugglingHalvesTheHold) {
    ASSERT_TRUE(GrabFromTheRight());
    // Two of the held fighter's keys in turn, so each step brings a press;
    // the first reaches it a step late.
    const SDL_Scancode keys[] = {kKeysA.attack, kKeysA.jump};
    int runs = 1;
    for (int k = 1; k < 100; ++k) {
        drassel::KeyUp(keys[(k + 1) % 2]);
        drassel::KeyDown(keys[k % 2]);
        const double before = Num(b, var::critCharge);
        Step();
        ++runs;
        if (!b.in(var::Hold)) break;
        EXPECT_EQ(Num(b, var::critCharge), before + (k == 1 ? 1 : 2)) << "step " << k;
        if (k > 1) {
            EXPECT_EQ(Num(a, var::shake), 3) << "step " << k;
            EXPECT_EQ(Num(a, var::shakeTimer), 9) << "renewed to 10, one played at the step's end: step " << k;
        }
        ExpectPinned("struggling " + std::to_string(k));
    }
    drassel::KeyUp(keys[0]);
    drassel::KeyUp(keys[1]);
    EXPECT_TRUE(a.in(var::Stun)) << a.trace();
    EXPECT_TRUE(b.in(var::Stun)) << b.trace();
    EXPECT_EQ(Num(b, var::critCharge), 60);
    EXPECT_EQ(runs, 31) << "the catch and one more at one a step, then 29 at two a step";
}

// In the air, defend with a direction dashes that way at the dodge speed 7,
// easing by 0.6 a step and held level for the dodge's 9 frames; then the
// fighter falls on, with no second air defence until it lands.
TEST_F(FighterStageDefence, AirDodgesOncePerJump) {
    // In the open between the floating block and the platform.
    Place(a, 420, 1);
    Step();
    Press({kKeysA.jump});
    ASSERT_TRUE(Until(a, var::Jump1, 10)) << a.trace();
    Let({kKeysA.jump});
    drassel::Frames(3);
    ASSERT_FALSE(truthy(a.get(var::onGround))) << a.trace();

    Press({kKeysA.defend, kKeysA.right});
    Step();
    ASSERT_TRUE(a.in(var::Slide)) << a.trace();
    EXPECT_EQ(a.get(var::sprite), Value("_FrontAirDefend_"));
    EXPECT_EQ(Num(a, var::disableAirDefend), 1);
    double vx = 7, x = a.x(), cx = Num(a, var::cx);
    const double y = a.y();
    EXPECT_EQ(Num(a, var::vx), vx);
    EXPECT_EQ(Num(a, var::vy), 0);
    for (int frame = 1; frame <= 8; ++frame) {
        Step();
        vx -= 0.6;
        x += WholePixels(cx, vx);
        EXPECT_EQ(a.in(var::Slide), frame < 8) << "frame " << frame << ": " << a.trace();
        EXPECT_NEAR(Num(a, var::vx), vx, 1e-9) << "frame " << frame;
        EXPECT_EQ(Num(a, var::vy), 0) << "held level, frame " << frame;
        EXPECT_EQ(a.x(), x) << "frame " << frame;
        EXPECT_EQ(a.y(), y) << "frame " << frame;
    }
    EXPECT_TRUE(a.in(var::Air)) << "the ninth frame ends it: " << a.trace();
    Let({kKeysA.right});

    // A second dodge, or a shield, in the same jump: nothing.
    Step();
    Let({kKeysA.defend});
    Press({kKeysA.defend, kKeysA.left});
    for (int k = 0; k < 3; ++k) {
        Step();
        EXPECT_TRUE(a.in(var::Air)) << a.trace();
        EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(0));
    }
    Let({kKeysA.defend, kKeysA.left});
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return truthy(a.get(var::onGround)); })) << a.trace();
    EXPECT_EQ(a.y(), 304);
    EXPECT_EQ(Num(a, var::disableAirDefend), 0) << "the landing gives it back";
}

// A dodge down and forward out of the jump squat meets the ground at once and
// becomes a landing that keeps its speed, capped at the run speed (3.75).
TEST_F(FighterStageDefence, WaveDashesFromTheJumpSquat) {
    Place(a, 420, 1);
    Step();
    // The squat allows no cancel after its first step, so the dodge comes in
    // the step of the jump press, from the squat the jump has just begun.
    const double x = a.x();
    Press({kKeysA.jump, kKeysA.down, kKeysA.right, kKeysA.defend});
    Step();
    EXPECT_TRUE(a.in(var::Land)) << a.trace();
    EXPECT_EQ(Num(a, var::vx), 3.75) << "capped from 7 cos 45";
    EXPECT_EQ(Num(a, var::vy), 0);
    EXPECT_EQ(a.y(), 304);
    EXPECT_EQ(Num(a, var::disableAirDefend), 0) << "the landing, run at once, gives it back";
    Let({kKeysA.jump, kKeysA.down, kKeysA.right, kKeysA.defend});
    ASSERT_TRUE(Until(a, var::Idle, 60)) << a.trace();
    EXPECT_GT(a.x(), x + 10) << "slid along the floor";
    EXPECT_EQ(a.y(), 304);
}

// The shield raised in the air shows its air form; a direction tapped while
// it is up dodges out of it, and the dodge uses the air defence up.
TEST_F(FighterStageDefence, AirShieldDodgesOut) {
    Place(a, 420, 1);
    Step();
    Press({kKeysA.jump});
    ASSERT_TRUE(Until(a, var::Jump1, 10)) << a.trace();
    Let({kKeysA.jump});
    drassel::Frames(2);
    Press({kKeysA.defend});
    Step();
    ASSERT_TRUE(a.in(var::Defend)) << a.trace();
    EXPECT_EQ(a.get(var::sprite), Value("_NeutralAirDefend_"));
    EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(1));
    EXPECT_FALSE(truthy(a.get(var::onGround)));
    Press({kKeysA.left});
    ASSERT_TRUE(a.in(var::Defend)) << a.trace();
    Step();
    EXPECT_TRUE(a.in(var::Slide)) << a.trace();
    EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(0));
    EXPECT_EQ(Num(a, var::vx), -7);
    EXPECT_EQ(a.get(var::sprite), Value("_BackAirDefend_")) << "facing right, dashing left";
    EXPECT_EQ(Num(a, var::disableAirDefend), 1);
    Let({kKeysA.left, kKeysA.defend});
    ASSERT_TRUE(drassel::FramesUntil(90, [&] { return a.in(var::Idle) && StandsOnTerrain(a); })) << a.trace();
}

// A grab that catches a fighter while the grabber is in the air lets go in
// the step of the catch: the caught fighter is stunned for 30 steps and held
// by nobody, the grabber falls on.
TEST_F(FighterStageDefence, AGrabInTheAirLetsGoAtOnce) {
    // a on the floating block at its right end, b on the floor beside it.
    Place(a, 378, 1);
    kit::Inst(a.inst)[var::y] = 256;
    Place(b, 392, -1);
    ASSERT_TRUE(drassel::FramesUntil(30, [&] { return a.in(var::Idle) && StandsOnTerrain(a); })) << a.trace();
    ASSERT_EQ(a.y(), 256);
    // b jumps high and grabs on the way up, level with a.
    Press({kKeysB.jump});
    ASSERT_TRUE(Until(b, var::Jump1, 10)) << b.trace();
    drassel::Frames(8);
    Let({kKeysB.jump});
    Press({kKeysB.grab});
    Step();
    Let({kKeysB.grab});
    ASSERT_TRUE(b.in(var::Grab)) << b.trace();
    drassel::Frames(5);
    ASSERT_TRUE(b.in(var::Grab)) << b.trace();
    ASSERT_FALSE(truthy(b.get(var::onGround)));
    ASSERT_GE(a.y() - 13, b.y() - 26) << "a within the reach: " << b.trace();
    ASSERT_LE(a.y() - 13, b.y());
    Step();
    EXPECT_TRUE(a.in(var::Stun)) << "caught and let go in one step: " << a.trace();
    EXPECT_EQ(Num(a, var::stunTimer), 30);
    EXPECT_EQ(a.get(var::holder), Value(kNoone));
    EXPECT_TRUE(b.in(var::Idle) || b.in(var::Air)) << "let go, falling on: " << b.trace();
    EXPECT_EQ(b.get(var::carrying), Value(kNoone));
    EXPECT_EQ(a.x(), b.x() - 7) << "pinned once before the release";
    for (int k = 1; k <= 30; ++k) {
        Step();
        EXPECT_TRUE(a.in(var::Stun)) << "stun step " << k << ": " << a.trace();
    }
    Step();
    EXPECT_FALSE(a.in(var::Stun)) << "31 steps: " << a.trace();
    EXPECT_TRUE(StandsOnTerrain(a)) << "back on the block: " << a.trace();
    EXPECT_EQ(a.y(), 256);
}

// A fighter that pressed defend just before the down throw puts it into the
// floor recovers there: no impact damage, a landing with all motion stopped.
TEST_F(FighterStageDefence, ADownThrowIsTechedOnTheFloor) {
    ASSERT_TRUE(GrabFromTheRight());
    Press({kKeysB.down});
    Let({kKeysB.down});
    Step();
    ASSERT_TRUE(b.in(var::DownThrow)) << b.trace();
    drassel::Frames(5);
    Press({kKeysA.defend});  // buffered for 10 steps
    Let({kKeysA.defend});
    ASSERT_TRUE(Until(a, var::Launch, 6)) << a.trace();
    EXPECT_EQ(Num(a, var::vy), 10);
    Step();
    EXPECT_TRUE(a.in(var::Land)) << "teched: " << a.trace();
    EXPECT_EQ(Num(a, var::dmg), 0);
    EXPECT_EQ(Num(a, var::vy), 0);
    EXPECT_EQ(Num(a, var::vx), 0);
    EXPECT_EQ(a.y(), 304);
}

// A jump cuts a raised shield short, but not while the shield is stunned.
TEST_F(FighterStageDefence, JumpsOutOfTheShieldButNotOutOfItsStun) {
    Place(b, a.x() + 36, -1);
    Press({kKeysA.defend});
    drassel::Frames(10);
    ASSERT_TRUE(a.in(var::Defend)) << a.trace();
    Press({kKeysB.walk, kKeysB.left, kKeysB.attack});
    Let({kKeysB.attack, kKeysB.left, kKeysB.walk});
    ASSERT_TRUE(drassel::FramesUntil(16, [&] { return Num(a, var::stunTimer) > 0; })) << b.trace();
    // Jump pressed in the stun (its buffer runs out before the stun does).
    Press({kKeysA.jump});
    Let({kKeysA.jump});
    for (int k = 0; k < 12; ++k) {
        Step();
        ASSERT_TRUE(a.in(var::Defend)) << "step " << k << ": " << a.trace();
        EXPECT_EQ(Frame(a), 0);
    }
    ASSERT_TRUE(drassel::FramesUntil(10, [&] { return Num(a, var::stunTimer) <= 0; })) << a.trace();
    Step();
    ASSERT_TRUE(a.in(var::Defend)) << "still held up: " << a.trace();
    EXPECT_EQ(Frame(a), 0);
    Press({kKeysA.jump});
    Step();
    EXPECT_TRUE(a.in(var::Jump0)) << "the jump cancels the shield: " << a.trace();
    EXPECT_EQ(BoxField(a, var::shieldBox, var::active), Value(0));
    Let({kKeysA.jump, kKeysA.defend});
}

// Player 1's grab is the ";" key (virtual key 186): it catches the fighter in
// front and throws it forward with a press towards it.
TEST_F(FighterStageDefence, GrabsWithTheSemicolonKeyAndThrowsForward) {
    Place(a, 200, 1);
    Place(b, 214, -1);
    Step();
    Press({kKeysA.grab});
    Step();
    Let({kKeysA.grab});
    ASSERT_TRUE(a.in(var::Grab)) << a.trace();
    ASSERT_TRUE(Until(a, var::Hold, 7)) << a.trace();
    EXPECT_TRUE(b.in(var::Held)) << b.trace();
    EXPECT_EQ(b.get(var::holder), Value(Id(a)));
    Press({kKeysA.right});
    Step();
    Let({kKeysA.right});
    ASSERT_TRUE(a.in(var::FrontThrow)) << a.trace();
    ASSERT_TRUE(Until(b, var::Launch, 7)) << b.trace();
    EXPECT_EQ(Frame(a), 6);
    EXPECT_EQ(b.get(var::thrower), Value(Id(a)));
    EXPECT_EQ(a.get(var::carrying), Value(kNoone));
    // b's own step follows its release in the same frame: one step of the
    // flight's friction (0.1) and gravity (0.3) on the throw's 7 and -3.
    EXPECT_NEAR(Num(b, var::vx), 7 - 0.1, 1e-9);
    EXPECT_NEAR(Num(b, var::vy), -3 + 0.3, 1e-9);
    EXPECT_EQ(Num(b, var::dmg), 0) << "a throw does no damage";
}

}  // namespace

}  // namespace test_fighter_stage_defence
