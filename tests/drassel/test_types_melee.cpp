// The Sword, Shield, Zode and Switch types' own states and the move scripts
// found only by their names, stepped by hand on a stage fighter: the engine's
// animation advance, the fighter's user event 0 (its per-step flags, then the
// state machine, which looks the script up by the type word), the draw
// event's sprite choice and the end step's box rule. The game's own frames do
// not run, so nothing moves but what the scripts set.
#include "tests/drassel/fighter_stage.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <string>
#include <vector>

#include "game/resources.h"
#include "game/scripts/players/players.h"
#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/core/random.h"
#include "runtime/run/room_start.h"

namespace test_types_melee {

namespace {

using namespace stage;
using kit::Value;
namespace var = kit::var;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_types_melee") {}
    kit::Enter enter;
    kit::Frame frame;
};

CInstance* ById(const Value& id) {
    kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
    for (CInstance* i : kit::with(id)) return i;
    return nullptr;
}

// The newest instance of an object (the highest id).
CInstance* Newest(int object);

std::vector<CInstance*> All(int object) {
    std::vector<CInstance*> found;
    kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
    for (CInstance* i : kit::with(object)) found.push_back(i);
    return found;
}

CInstance* Newest(int object) {
    CInstance* newest = nullptr;
    auto id = [](CInstance* i) { return kit::Inst{i}[var::id].get().real(); };
    for (CInstance* i : All(object))
        if (newest == nullptr || id(i) > id(newest)) newest = i;
    return newest;
}

class MeleeTypes : public FighterStage {
protected:
    void SetUp() override {
        FighterStage::SetUp();
        if (HasFatalFailure()) return;
        me = a.inst;
        hit = ById(a.get(var::hitBox));
        hurt = ById(a.get(var::hurtBox));
        shield = ById(a.get(var::shieldBox));
        ASSERT_TRUE(hit && hurt && shield);
        for (kit::OwnVar v : {var::kUpHold, var::kDownHold, var::kLeftHold, var::kRightHold, var::kWalkHold,
                              var::kAttackHold, var::kSpecialHold, var::kDefendHold, var::kJumpPressBuffer,
                              var::kSpecialPressBuffer, var::kAttackPressBuffer, var::kLeftPressBuffer,
                              var::kRightPressBuffer, var::kWalkPressBuffer, var::kCritHold, var::vx, var::vy,
                              var::cLeft, var::cRight, var::hitlag, var::buttonPressed})
            Set(v, 0);
        Set(var::facing, 1);
        Set(var::onGround, 1);
        Set(var::pp, 100);
    }

    // The fighter's type with its stats.
    void Type(const char* type) {
        Set(var::character, type);
        InGame g(me);
        kit::script_call_name(Value("scr_") + type + "_stats", {});
    }

    void Set(kit::OwnVar v, const Value& value) { kit::Inst{me}[v] = value; }
    void Set(kit::BuiltinVar v, const Value& value) { kit::Inst{me}[v] = value; }
    double Num(kit::OwnVar v) const { return a.get(v).real(); }
    double Num(kit::BuiltinVar v) const { return a.get(v).real(); }
    std::string Text(kit::OwnVar v) const { return a.get(v).text(); }
    double Frame() const { return Num(var::image_index); }
    template <class V>
    double Box(V v) const {
        return kit::Inst{hit}[v].get().real();
    }
    bool In(kit::OwnVar s) const { return a.in(s); }

    // One step: the hit box takes its holder's facing, the animation moves
    // on (skipped on the step a state is entered), user event 0 runs, the
    // draw event picks the sprite and the end step copies the state.
    void Run(bool advance = true) {
        kit::Inst{hit}[var::facing] = a.get(var::facing);
        if (advance) Run_AnimateInstance(me);
        reached = Frame();
        InGame g(me);
        bi::event_user(0);
        EndOfStep();
    }
    // A script run by its name in place of the state machine.
    void RunByName(const char* name, bool advance = true) {
        kit::Inst{hit}[var::facing] = a.get(var::facing);
        if (advance) Run_AnimateInstance(me);
        reached = Frame();
        InGame g(me);
        const Value index = kit::asset(name);
        ASSERT_GE(index.real(), 0) << name;
        kit::script_execute_index(index, {});
        EndOfStep();
    }
    void EndOfStep() {
        using kit::self;
        if (!truthy(self[var::attacking])) kit::Inst{hit}[var::active] = 0;
        self[var::sprite_index] =
            game::players::SpriteByName(self[var::sprite], self[var::character], "sDrassel_Idle_");
        self[var::statePrev] = self[var::state].get();
    }
    // Enters a state the way the move selection does, and runs its first step.
    void Enter(kit::OwnVar s) {
        Set(var::state, a.get(s));
        Set(var::image_index, 0);
        Run(false);
    }

    CInstance* me = nullptr;
    CInstance* hit = nullptr;
    CInstance* hurt = nullptr;
    CInstance* shield = nullptr;
    // The frame the last step ran at, before its script moved it.
    double reached = 0;
};

// ---- Sword ----

// The dash slash: the charge counts the steps special is held from frame 6;
// the dash and the damage grow with it. A release jumps to frame 25, so the
// dash and the box start together at frame 26; held through, the box is live
// one step before the dash.
TEST_F(MeleeTypes, SwordSideSpecialChargesTheDashAndTheDamage) {
    const struct Case {
        const char* name;
        bool left;
        int release;  // -1: held to the end
        double charge, dash, damage, power;
    } cases[] = {
        {"released at frame 6", false, 6, 1, 31, 21, 11},
        {"released at frame 15", false, 15, 10, 40, 30, 20},
        {"held through frame 24", false, -1, 19, 49, 39, 29},
        {"facing left, released at frame 6", true, 6, 1, -31, 21, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type("Sword");
        Set(var::facing, 1);
        Set(var::kLeftHold, c.left ? 1 : 0);
        Set(var::kSpecialHold, 1);
        Enter(var::SideSpecial);
        Set(var::kLeftHold, 0);
        EXPECT_EQ(Num(var::facing), c.left ? -1 : 1);
        EXPECT_EQ(Text(var::sprite), "_SideAttackCrit_");
        int steps = 1;
        bool dashed = false;
        while (In(var::SideSpecial) && steps < 80) {
            if (Frame() + 1 == c.release) Set(var::kSpecialHold, 0);
            Run();
            ++steps;
            if (reached == 25) {
                EXPECT_EQ(c.release, -1) << "frame 25 runs only when held through";
                EXPECT_EQ(Box(var::active), 1);
                EXPECT_EQ(Box(var::damage), c.damage);
                EXPECT_EQ(Num(var::vx), 0) << "no dash yet";
            }
            if (reached == 26) {
                dashed = true;
                EXPECT_EQ(Num(var::specialCharge), c.charge);
                EXPECT_EQ(Num(var::vx), c.dash);
                EXPECT_EQ(Box(var::active), 1);
                EXPECT_EQ(Box(var::damage), c.damage);
                EXPECT_EQ(Box(var::launchPower), c.power);
                EXPECT_EQ(Box(var::launchPowerBase), 4);
                EXPECT_EQ(Box(var::priority), 9);
                EXPECT_EQ(Box(var::hitSound), snd::snd_slashHit0);
                EXPECT_EQ(Box(var::xpos), 8 * Num(var::facing));
            }
            if (reached == 27 || reached == 28) { EXPECT_EQ(Num(var::vx), c.dash) << "the dash is set once"; }
            if (reached == 29) {
                EXPECT_EQ(Num(var::vx), 0);
                EXPECT_EQ(Box(var::active), 0);
                EXPECT_EQ(Num(var::specialCharge), 0);
            }
        }
        EXPECT_TRUE(dashed);
        // One step a frame from 0 to 56; a release skips to 26.
        EXPECT_EQ(steps, c.release < 0 ? 57 : c.release + 32);
        // The last frame sets Idle; its script runs from the next step.
        EXPECT_TRUE(In(var::Idle));
        EXPECT_EQ(Frame(), 0);
        EXPECT_EQ(Text(var::sprite), "_SideAttackCrit_");
    }
}

// The wind-up keeps a rise but cuts a fall; the charge eases vy to 0.
TEST_F(MeleeTypes, SwordSideSpecialKeepsARiseAndEasesTheFall) {
    Type("Sword");
    const double gravity = Num(var::gravNorm);
    Set(var::kSpecialHold, 1);
    Set(var::vy, -3);
    Enter(var::SideSpecial);
    EXPECT_EQ(Num(var::vy), -3);
    Set(var::vy, 2);
    Run();
    EXPECT_EQ(Num(var::vy), 0);
    Set(var::vy, -3);
    while (Frame() < 5) Run();
    EXPECT_EQ(Num(var::vy), -3);
    Run();
    ASSERT_EQ(reached, 6);
    EXPECT_DOUBLE_EQ(Num(var::vy), -3 + 0.75 * gravity);
    EXPECT_EQ(Num(var::vx), 0);
}

// The lunge: the charge level is the frame reached over 5; the lunge and the
// damage grow with it. The last frame runs Idle in the same step.
TEST_F(MeleeTypes, SwordSideCritLungesByItsChargeLevel) {
    const struct Case {
        int release;  // -1: held
        double level, lunge, damage, power;
    } cases[] = {
        {6, 1, 20, 31, 11}, {12, 2, 25, 32, 12}, {20, 4, 35, 34, 14}, {-1, 4, 35, 34, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        Type("Sword");
        Set(var::kAttackHold, 1);
        Enter(var::SideAttackCrit);
        EXPECT_EQ(Num(var::stopMovementX), 1);
        EXPECT_EQ(Num(var::noDI), 1);
        bool lunged = false;
        int steps = 1;
        while (In(var::SideAttackCrit) && steps < 80) {
            if (Frame() + 1 == c.release) Set(var::kAttackHold, 0);
            Run();
            ++steps;
            if (reached >= 6 && reached <= 24) { EXPECT_EQ(Num(var::auraSize), 3); }
            if (reached == 26) {
                lunged = true;
                EXPECT_EQ(Num(var::critCharge), c.level);
                EXPECT_EQ(Num(var::vx), c.lunge);
                EXPECT_EQ(Box(var::damage), c.damage);
                EXPECT_EQ(Box(var::launchPower), c.power);
                EXPECT_EQ(Box(var::hitSound), snd::snd_strongPunch0);
            }
        }
        EXPECT_TRUE(lunged);
        EXPECT_TRUE(In(var::Idle));
        EXPECT_EQ(Text(var::sprite), "_Idle_") << "Idle ran in the last step";
        EXPECT_EQ(Box(var::active), 0);
        EXPECT_EQ(Num(var::vx), 0);
    }
}

// The rising slash: turns only at frames 0 and 9, light hits through frame
// 28, the finisher through 32, then still with the finisher's box live.
TEST_F(MeleeTypes, SwordUpSpecialRisesHitsAndTurnsOnlyAtItsTwoFrames) {
    Type("Sword");
    Enter(var::UpSpecial);
    EXPECT_EQ(Text(var::sprite), "sSword_UpSpecial_");
    EXPECT_EQ(Num(var::trail), 1);
    EXPECT_EQ(Num(var::defending), 1);
    EXPECT_EQ(Num(var::disableUpSpecial), 1);
    Set(var::kLeftHold, 1);
    int steps = 1;
    while (In(var::UpSpecial) && steps < 60) {
        Run();
        ++steps;
        const double f = reached;
        if (f < 9) {
            EXPECT_EQ(Num(var::facing), 1) << "frame " << f;
            EXPECT_EQ(Num(var::vx), 0);
            EXPECT_EQ(Num(var::vy), 0);
        } else if (f <= 28) {
            EXPECT_EQ(Num(var::facing), -1) << "frame " << f;
            EXPECT_EQ(Num(var::vy), -4);
            EXPECT_EQ(Num(var::vx), -2);
            EXPECT_EQ(Box(var::active), 1);
            EXPECT_EQ(Box(var::damage), 1);
            EXPECT_EQ(Box(var::launchAngle), 80);
            EXPECT_EQ(Box(var::hitWait), 3);
            EXPECT_EQ(Box(var::image_xscale), 3);
            EXPECT_EQ(Box(var::ypos), -2 * Num(var::mh));
            // At frame 9 the box still faces the way it copied before the turn.
            EXPECT_EQ(Box(var::xpos), Num(var::mw) * (f == 9 ? 1 : -1)) << "frame " << f;
        } else if (f <= 32) {
            EXPECT_EQ(Num(var::vy), -5);
            EXPECT_EQ(Num(var::vx), -2);
            EXPECT_EQ(Box(var::damage), 10);
            EXPECT_EQ(Box(var::launchAngle), 45);
            EXPECT_EQ(Box(var::hitWait), 30);
            EXPECT_EQ(Box(var::priority), 7);
            EXPECT_EQ(Box(var::image_xscale), 4);
            EXPECT_EQ(Box(var::hitSound), snd::snd_strongPunch0);
            EXPECT_EQ(kit::Inst{hit}[var::hitType].get().text(), "hitmarker");
        } else if (In(var::UpSpecial)) {
            EXPECT_EQ(Num(var::vx), 0) << "frame " << f;
            EXPECT_EQ(Num(var::vy), 0);
            EXPECT_EQ(Box(var::active), 1) << "the finisher's box stays live";
            EXPECT_EQ(Box(var::damage), 10);
        }
    }
    EXPECT_EQ(steps, 39);
    EXPECT_TRUE(In(var::Idle));
    EXPECT_EQ(Text(var::sprite), "sSword_UpSpecial_") << "Idle runs from the next step";
}

// ---- Shield ----

// Released at frame 0 the inherited 6-frame animation plays at 0.05 x (hp + 1)
// frames a step; held, it plays at 1. The shield box is never raised.
TEST_F(MeleeTypes, ShieldDefenceRecoversByShieldHitPoints) {
    const struct Case {
        const char* name;
        bool held;
        double hp, speed;
        int minSteps, maxSteps;
    } cases[] = {
        {"held", true, 100, 1, 6, 6},
        {"released, full shield", false, 100, 5.05, 2, 2},
        {"released, shield at 19", false, 19, 1, 6, 6},
        {"released, shield at 50", false, 50, 2.55, 3, 3},
        {"released, empty shield", false, 0, 0.05, 100, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type("Shield");
        Set(var::state, a.get(var::Idle));
        Set(var::sprite, "_Idle_");
        Set(var::sprite_index, spr::sDrassel_Idle_);
        kit::Inst{shield}[var::hp] = c.hp;
        Set(var::kDefendHold, c.held ? 1 : 0);
        Enter(var::Defend);
        EXPECT_EQ(Text(var::sprite), "_Idle_") << "no sprite of its own";
        EXPECT_NEAR(Num(var::image_speed), c.speed, 1e-6);
        EXPECT_EQ(kit::Inst{shield}[var::active].get().real(), 0);
        EXPECT_EQ(Num(var::stopMovementX), 1);
        int steps = 1;
        if (!c.held) {
            Run();
            ++steps;
            EXPECT_NEAR(reached, c.speed, 1e-6) << "one step from frame 0";
        }
        while (In(var::Defend) && steps < 300) {
            EXPECT_EQ(kit::Inst{shield}[var::active].get().real(), 0);
            Run();
            ++steps;
        }
        EXPECT_GE(steps, c.minSteps);
        EXPECT_LE(steps, c.maxSteps);
        EXPECT_TRUE(In(var::Idle));
    }
}

// By the frame clock a shield sliding for 60 steps starts its slide sound
// (and draws a random number) as often whether the steps come at once or a
// slow machine's 20 ms apart: every 27 steps, the sound's 0.45 s at 60 frames
// a second, however long its voice sounded.
TEST_F(MeleeTypes, ByTheFrameClockAShieldSlideStartsItsSoundAsOftenAtAnySpeed) {
    Type("Shield");
    Set(var::kDefendHold, 1);
    Audio_SetFrameClock(true);
    const auto starts = [&](int msApart) {
        {
            InGame g(me);
            bi::audio_stop_sound(snd::snd_slide);
        }
        for (int i = 0; i < 3; ++i) Audio_Tick();
        Random_SetSeed(7);
        Enter(var::Defend);
        int started = 0, last = 0;
        for (int step = 0; step < 60; ++step) {
            // Held in its defence, still moving.
            Set(var::vx, 3);
            Set(var::onGround, 1);
            Set(var::image_index, 0);
            Run();
            for (const CAudioVoice* v : AudioVoices)
                if (v->active && v->soundId == snd::snd_slide && v->instanceId > last) {
                    last = v->instanceId;
                    ++started;
                }
            Audio_Tick();
            if (msApart > 0) std::this_thread::sleep_for(std::chrono::milliseconds(msApart));
        }
        EXPECT_TRUE(In(var::Defend));
        // The next number of the stream: as many draws were made.
        return std::make_pair(started, Random_Next());
    };
    starts(0);  // the effects the first slide leaves
    const auto atOnce = starts(0);
    const auto slow = starts(20);
    Audio_SetFrameClock(false);
    EXPECT_EQ(atOnce.first, 3);
    EXPECT_EQ(slow, atOnce);
}

// Sliding plays the slide sound whenever it is not playing, and puffs dust;
// coming to rest keeps the sound; a step in the air stops it without braking.
TEST_F(MeleeTypes, ShieldSlideSoundAndJumpOuts) {
    Type("Shield");
    Set(var::kDefendHold, 1);
    auto playing = [&] {
        InGame g(me);
        return truthy(bi::audio_is_playing(snd::snd_slide));
    };
    auto dustRows = [] {
        CInstance* game = drassel::FindInstance(obj::obj_game);
        if (game == nullptr) return -1;
        int used = 0;
        InGame g(game);
        for (int row = 0; Value(row) < kit::self[var::effectCount].get(); ++row)
            if (truthy(kit::self[var::effect](row, 0).get())) ++used;
        return used;
    };
    {
        InGame g(me);
        bi::audio_stop_sound(snd::snd_slide);
    }
    Set(var::vx, 3);
    Set(var::vy, 2);
    const int before = dustRows();
    Enter(var::Defend);
    EXPECT_TRUE(playing());
    EXPECT_EQ(Num(var::vy), 0);
    EXPECT_EQ(Num(var::stopMovementX), 1);
    if (before >= 0) { EXPECT_EQ(dustRows(), before + 4) << "four puffs"; }
    Set(var::vx, 0);
    Run();
    EXPECT_TRUE(playing()) << "coming to rest keeps the sound";
    Set(var::onGround, 0);
    Set(var::vy, 2);
    Run();
    // The runtime fades a stopped voice out over its next ticks.
    for (int i = 0; i < 3; ++i) Audio_Tick();
    EXPECT_FALSE(playing()) << "a step in the air stops it";
    EXPECT_TRUE(In(var::Defend)) << "the defence goes on in the air";
    EXPECT_EQ(Num(var::vy), 2) << "no braking in the air";
    EXPECT_EQ(Num(var::stopMovementX), 0);

    // Jump-outs: the ground jump on the ground, the air jump in the air,
    // whatever the jumps left.
    const struct {
        bool ground;
        kit::OwnVar to;
    } jumps[] = {{true, var::Jump0}, {false, var::Jump2}};
    for (const auto& j : jumps) {
        Set(var::onGround, j.ground ? 1 : 0);
        Set(var::jumpCount, 99);
        Set(var::kJumpPressBuffer, 0);
        Enter(var::Defend);
        Set(var::kJumpPressBuffer, 1);
        Run();
        EXPECT_TRUE(In(j.to)) << a.trace();
    }

    // The air dodge used up: back to Air with the body hittable.
    Set(var::kJumpPressBuffer, 0);
    Set(var::onGround, 0);
    Set(var::disableAirDefend, 1);
    kit::Inst{hurt}[var::active] = 0;
    Set(var::state, a.get(var::Defend));
    Set(var::image_index, 0);
    Run(false);
    EXPECT_TRUE(In(var::Air)) << a.trace();
    EXPECT_EQ(kit::Inst{hurt}[var::active].get().real(), 1);
}

// ---- Zode ----

// The close blast: charged from frame 30, released it blasts at frame 48 in
// the same step; the damage is 20 + the level, the launch 10 + the level.
TEST_F(MeleeTypes, ZodeSideCritBlastsByItsChargeLevel) {
    const struct Case {
        int release;  // -1: held
        double level, damage, power;
    } cases[] = {{30, 6, 26, 16}, {35, 7, 27, 17}, {-1, 9, 29, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        Type("Zode");
        Set(var::kAttackHold, 1);
        Set(var::auraSize, 0);
        Enter(var::SideAttackCrit);
        EXPECT_EQ(Text(var::sprite), "_SideAttackCrit_");
        int steps = 1;
        bool blasted = false;
        while (In(var::SideAttackCrit) && steps < 80) {
            if (Frame() + 1 == c.release) Set(var::kAttackHold, 0);
            Run();
            ++steps;
            if (reached < 30) { EXPECT_EQ(Num(var::auraSize), 0) << "no charge before frame 30"; }
            if (!blasted && Frame() == 48) {
                blasted = true;
                EXPECT_EQ(reached, c.release < 0 ? 48 : c.release) << "the release blasts in its own step";
                EXPECT_EQ(Num(var::critCharge), c.level);
                EXPECT_EQ(Box(var::active), 1);
                EXPECT_EQ(Box(var::damage), c.damage);
                EXPECT_EQ(Box(var::launchPower), c.power);
                EXPECT_EQ(Box(var::xpos), 48);
                EXPECT_EQ(Box(var::hitSound), snd::snd_hitmarkerHit0);
                EXPECT_EQ(Num(var::vx), -1) << "recoil";
            }
            if (reached == 55) {
                EXPECT_EQ(Num(var::vx), 0);
                EXPECT_EQ(Box(var::active), 0);
            }
        }
        EXPECT_TRUE(blasted);
        EXPECT_TRUE(In(var::Idle));
        EXPECT_EQ(steps, c.release < 0 ? 61 : 61 - (48 - c.release));
    }
}

// Shots of the two specials: the neutral special on frames 5, 11, ..., 35
// for 1 pp each; the side special walking away from the facing plays
// backwards and shoots at frames 0, 30, 24, 18, 12, 6.
TEST_F(MeleeTypes, ZodeSpecialsShootOnTheirFrames) {
    Type("Zode");
    auto shoot = [&](kit::OwnVar s, int stepsToRun, std::vector<double>& frames, std::vector<int>& at) {
        size_t known = All(obj::obj_proBullet0).size();
        Set(var::state, a.get(s));
        Set(var::image_index, 0);
        for (int step = 0; step < stepsToRun; ++step) {
            Run(step > 0);
            const size_t now = All(obj::obj_proBullet0).size();
            if (now != known) {
                EXPECT_EQ(now, known + 1);
                frames.push_back(reached);
                at.push_back(step);
                known = now;
            }
        }
    };
    Set(var::kSpecialHold, 1);
    std::vector<double> frames;
    std::vector<int> at;
    shoot(var::NeutralSpecial, 41, frames, at);
    EXPECT_EQ(frames, (std::vector<double>{5, 11, 17, 23, 29, 35, 5}));
    EXPECT_EQ(at, (std::vector<int>{5, 11, 17, 23, 29, 35, 40})) << "35 steps a loop";
    EXPECT_EQ(Num(var::pp), 100 - 7);
    EXPECT_EQ(Text(var::sprite), "_NeutralSpecial_");
    CInstance* last = Newest(obj::obj_proBullet0);
    EXPECT_EQ(kit::Inst{last}[var::vx].get().real(), 5);
    EXPECT_EQ(kit::Inst{last}[var::thrower].get(), a.get(var::id));
    EXPECT_EQ(kit::Inst{last}[var::alarm][0].get().real(), 20);
    EXPECT_EQ(kit::Inst(ById(kit::Inst{last}[var::hitBox].get()))[var::launchPowerBase].get().real(), 1);
    EXPECT_EQ(kit::Inst(ById(kit::Inst{last}[var::hitBox].get()))[var::damage].get().real(), 0.5);

    // Walking backwards: facing right, left held.
    Set(var::kLeftHold, 1);
    frames.clear();
    at.clear();
    shoot(var::SideSpecial, 42, frames, at);
    EXPECT_EQ(frames, (std::vector<double>{0, 30, 24, 18, 12, 6, 0, 30}));
    EXPECT_EQ(at, (std::vector<int>{0, 5, 11, 17, 23, 29, 35, 40}));
    EXPECT_EQ(Num(var::image_speed), -1);
    EXPECT_EQ(Num(var::vx), -Num(var::vxMax));
    EXPECT_EQ(Num(var::pp), 100 - 7) << "the side special spends no energy";
    last = Newest(obj::obj_proBullet0);
    EXPECT_EQ(kit::Inst{last}[var::vx].get().real(), 5) << "shot the way it faces";
    EXPECT_EQ(kit::Inst{last}[var::alarm][0].get().real(), 10);

    // Forwards: 36 steps a loop, a shot every 6.
    Set(var::kLeftHold, 0);
    Set(var::kRightHold, 1);
    frames.clear();
    at.clear();
    shoot(var::SideSpecial, 43, frames, at);
    EXPECT_EQ(at, (std::vector<int>{0, 6, 12, 18, 24, 30, 36, 42}));

    // Handing over: a direction keeps the frame; let go of the direction, the
    // neutral special goes on at the frame less 36.
    Set(var::state, a.get(var::NeutralSpecial));
    Set(var::image_index, 17);
    Run(false);
    EXPECT_TRUE(In(var::SideSpecial));
    EXPECT_EQ(Frame(), 17);
    Set(var::kRightHold, 0);
    Set(var::image_index, 40);
    Run(false);
    EXPECT_TRUE(In(var::NeutralSpecial));
    EXPECT_EQ(Frame(), 4);
    // Special let go with a direction: Walk or Run, the frame kept.
    const struct {
        bool walk;
        kit::OwnVar to;
    } exits[] = {{true, var::Walk}, {false, var::Run}};
    for (const auto& e : exits) {
        Set(var::kSpecialHold, 1);
        Set(var::kRightHold, 1);
        Set(var::state, a.get(var::SideSpecial));
        Set(var::image_index, 12);
        Run(false);
        Set(var::kSpecialHold, 0);
        Set(var::kWalkHold, e.walk ? 1 : 0);
        Run(false);
        EXPECT_TRUE(In(e.to)) << a.trace();
    }
    Set(var::kWalkHold, 0);
    // Defend: a roll with a direction, else the defence.
    Set(var::kSpecialHold, 1);
    Set(var::kDefendHold, 1);
    Set(var::state, a.get(var::SideSpecial));
    Run(false);
    EXPECT_TRUE(In(var::Roll)) << a.trace();
}

// The air burst: braked for frames 0 to 29 unless down is held, three energy
// blasts at 15, 21 and 27, free from 30, and no end of its own.
TEST_F(MeleeTypes, ZodeFrontAirAttackFiresThreeBlastsAndNeverEnds) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "down held" : "braked");
        Type("Zode");
        Set(var::onGround, 0);
        Set(var::kDownHold, down ? 1 : 0);
        const size_t before = All(obj::obj_proKiBlast).size();
        Enter(var::FrontAirAttack);
        auto braked = [&] {
            return Num(var::stopMovement) == 1 && Num(var::stopMovementX) == 1 && Num(var::stopMovementY) == 1;
        };
        EXPECT_EQ(braked(), !down);
        std::vector<double> shots;
        size_t known = before;
        for (int step = 1; step < 130; ++step) {
            Run();
            EXPECT_EQ(braked(), !down && reached < 30) << "frame " << reached;
            const size_t now = All(obj::obj_proKiBlast).size();
            if (now != known) shots.push_back(reached);
            known = now;
        }
        EXPECT_EQ(shots, (std::vector<double>{15, 21, 27, 15, 21, 27}));
        EXPECT_TRUE(In(var::FrontAirAttack));
        EXPECT_EQ(Num(var::attacking), 1);
        CInstance* blast = Newest(obj::obj_proKiBlast);
        EXPECT_EQ(kit::Inst{blast}[var::vx].get().real(), 5);
        EXPECT_EQ(kit::Inst{blast}[var::thrower].get(), a.get(var::id));
        EXPECT_EQ(kit::Inst{blast}[var::team].get(), a.get(var::team));
        CInstance* box = ById(kit::Inst{blast}[var::hitBox].get());
        EXPECT_EQ(kit::Inst{box}[var::damage].get().real(), 3);
        EXPECT_EQ(kit::Inst{box}[var::launchAngle].get().real(), 45);
        EXPECT_EQ(kit::Inst{box}[var::priority].get().real(), 5);
    }
}

// The wall jump: away from the wall on the first step, the jump on the
// second (at frame 2), a drift to the air speed on the last two frames.
TEST_F(MeleeTypes, ZodeWallJumpLeavesTheWallAndDrifts) {
    const struct Case {
        const char* name;
        double left, right, facing;
    } cases[] = {{"left wall", 1, 0, 1}, {"right wall", 0, 1, -1}, {"both walls", 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type("Zode");
        Set(var::onGround, 0);
        Set(var::uWallSlide, 1);
        Set(var::facing, 1);
        Set(var::cLeft, c.left);
        Set(var::cRight, c.right);
        Enter(var::WallJump);
        EXPECT_EQ(Num(var::facing), c.facing);
        EXPECT_EQ(Frame(), 1);
        Set(var::cLeft, 0);
        Set(var::cRight, 0);
        Run();
        ASSERT_EQ(reached, 2);
        EXPECT_EQ(Num(var::vy), -Num(var::jumpHeight));
        EXPECT_EQ(Num(var::vx), 0.75 * Num(var::jumpHeight) * c.facing);
        int steps = 2;
        while (In(var::WallJump) && steps < 40) {
            Run();
            ++steps;
        }
        EXPECT_EQ(steps, 23) << "frames 1 to 23";
        EXPECT_TRUE(In(var::Idle));
        EXPECT_EQ(Num(var::vx), 3.5 * c.facing) << "from 4.5, two drift steps of 0.5 toward the air speed";
    }
    // A wall met again from frame 3: back to Wall with 3 steps of hit lag.
    Set(var::cLeft, 1);
    Enter(var::WallJump);
    Set(var::cLeft, 0);
    Run();
    Set(var::cRight, 1);
    Run();
    ASSERT_EQ(reached, 3);
    EXPECT_TRUE(In(var::Wall));
    EXPECT_EQ(Num(var::hitlag), 3);
}

// ---- Switch ----

// The run: at top speed the way it faces from the first step; with the
// button pressed 6 and a trail, easing down from faster; reversal pivots,
// letting go brakes or stands.
TEST_F(MeleeTypes, SwitchRunsAtTopSpeedPivotsAndBrakes) {
    Type("Switch");
    Set(var::kRightHold, 1);
    Set(var::vx, 1);
    Enter(var::Run);
    EXPECT_EQ(Num(var::vx), 4.25);
    EXPECT_EQ(Text(var::sprite), "_Run_");
    EXPECT_EQ(Num(var::trail), 0);
    Set(var::vx, 5);
    Run();
    EXPECT_DOUBLE_EQ(Num(var::vx), 4.9);
    EXPECT_DOUBLE_EQ(Num(var::image_speed), 1.25) << "from the speed it came with";

    Set(var::buttonPressed, 1);
    Set(var::vx, 2);
    Run();
    EXPECT_EQ(Num(var::vx), 6);
    EXPECT_EQ(Num(var::trail), 1);
    Set(var::vx, 8);
    Run();
    EXPECT_DOUBLE_EQ(Num(var::vx), 7.9);
    Set(var::buttonPressed, 0);

    // A buffered walk press alone keeps it running; nothing held brakes.
    Set(var::kRightHold, 0);
    Set(var::kWalkPressBuffer, 3);
    Run();
    EXPECT_TRUE(In(var::Run));
    Set(var::kWalkPressBuffer, 0);
    Run();
    EXPECT_TRUE(In(var::Brake)) << a.trace();

    const struct Case {
        const char* name;
        double facing, left, right, top;
        kit::OwnVar to;
        double facingAfter;
    } cases[] = {
        {"right, left held", 1, 1, 0, 4.25, var::Pivot, -1},
        {"left, right held", -1, 0, 1, 4.25, var::Pivot, 1},
        // Facing 0 it runs at 0, so the pivot hands over to a dash at once.
        {"facing 0, right held", 0, 0, 1, 4.25, var::Dash, 1},
        {"nothing held, fast", 1, 0, 0, 4.25, var::Brake, 1},
        {"nothing held, slow", 1, 0, 0, 1.5, var::Idle, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type("Switch");
        Set(var::vxMaxRun, c.top);
        Set(var::facing, c.facing);
        Set(var::vx, 0);
        Set(var::kLeftHold, c.left);
        Set(var::kRightHold, c.right);
        Set(var::state, a.get(var::Run));
        Set(var::image_index, 3);
        Run(false);
        EXPECT_TRUE(In(c.to)) << a.trace();
        EXPECT_EQ(Num(var::facing), c.facingAfter);
    }
}

// Defend stands at once; the wall jump leaves either wall, 0 between two,
// comes back to Wall from frame 3 and ends in Air with the animation.
TEST_F(MeleeTypes, SwitchDefendStandsAndWallJumpsFromBothWalls) {
    Type("Switch");
    Enter(var::Defend);
    EXPECT_TRUE(In(var::Idle));
    EXPECT_EQ(Text(var::sprite), "_Idle_") << "Idle ran in the same step";
    Set(var::onGround, 0);

    const struct Case {
        const char* name;
        double left, right, facing, vx;
    } cases[] = {{"left wall", 1, 0, 1, 3}, {"right wall", 0, 1, -1, -3}, {"both walls", 1, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(var::uWallSlide, 1);
        Set(var::facing, 1);
        Set(var::vx, 2);
        Set(var::cLeft, c.left);
        Set(var::cRight, c.right);
        Enter(var::WallJump);
        EXPECT_EQ(Num(var::facing), c.facing);
        EXPECT_EQ(Num(var::vx), 0);
        EXPECT_EQ(Frame(), 1);
        Set(var::cLeft, 0);
        Set(var::cRight, 0);
        Run();
        ASSERT_EQ(reached, 2);
        EXPECT_EQ(Num(var::vy), -4.5);
        EXPECT_EQ(Num(var::vx), c.vx);
        int steps = 2;
        while (In(var::WallJump) && steps < 40) {
            Run();
            ++steps;
        }
        EXPECT_TRUE(In(var::Air)) << "the animation's end";
        EXPECT_EQ(steps, 24) << "frames 1 to 23, then the wrap";
    }
    // From frame 3 a wall returns to Wall, only with the wall slide allowed.
    for (double slide : {0.0, 1.0}) {
        Set(var::uWallSlide, slide);
        Set(var::cLeft, 1);
        Enter(var::WallJump);
        Run();
        Run();
        ASSERT_EQ(reached, 3);
        EXPECT_EQ(In(var::Wall), slide == 1) << a.trace();
        EXPECT_EQ(Num(var::hitlag), slide == 1 ? 3 : 0);
        Set(var::hitlag, 0);
        Set(var::cLeft, 0);
    }
}

// ---- Move scripts found only by their names ----

TEST_F(MeleeTypes, AlternateScriptsExistOnlyByTheirOwnNames) {
    for (const char* name : {"____scr_Pistol_NeutralAttack", "scr_Pistol_DownAirAttack_",
                             "scr_Drassel_FrontAirAttack_rapid_kick_", "scr_Drassel_FrontAirAttack_powerKick"})
        EXPECT_GE(kit::asset(name).real(), 0) << name;
    // The state machine never picks them: a Pistol fighter's neutral attack
    // is the basic one, which fires nothing.
    Type("Pistol");
    const size_t bullets = All(obj::obj_proBullet0).size();
    Set(var::kAttackPressBuffer, 1);
    Enter(var::NeutralAttack);
    for (int i = 0; i < 13; ++i) Run();
    EXPECT_EQ(All(obj::obj_proBullet0).size(), bullets);
}

// The Pistol gunfire attack: a shot at frame 0 and every 12 frames while an
// attack press is buffered, 1 ammunition each; frame 48 starts over.
TEST_F(MeleeTypes, PistolGunfireAttackRunByName) {
    Type("Pistol");
    Value gun;
    {
        InGame g(me);
        gun = bi::instance_create(a.x(), a.y() - 32, obj::obj_itemPistol);
    }
    CInstance* item = ById(gun);
    ASSERT_NE(item, nullptr);
    Set(var::carrying, gun);
    kit::Inst{item}[var::holder] = a.get(var::id);
    Set(var::kAttackPressBuffer, 1);
    Set(var::state, a.get(var::NeutralAttack));
    Set(var::image_index, 0);
    const size_t before = All(obj::obj_proBullet0).size();
    std::vector<int> at;
    size_t known = before;
    for (int step = 0; step < 50; ++step) {
        RunByName("____scr_Pistol_NeutralAttack", step > 0);
        if (All(obj::obj_proBullet0).size() != known) at.push_back(step);
        known = All(obj::obj_proBullet0).size();
    }
    EXPECT_EQ(at, (std::vector<int>{0, 12, 24, 36, 48}));
    EXPECT_EQ(kit::Inst{item}[var::ammo].get().real(), 25);
    EXPECT_EQ(Num(var::pp), 100) << "no energy";
    EXPECT_TRUE(In(var::NeutralAttack));
    EXPECT_EQ(Text(var::sprite), "_NeutralAttack_");
    CInstance* bullet = Newest(obj::obj_proBullet0);
    EXPECT_EQ(kit::Inst{bullet}[var::vx].get().real(), 6);
    EXPECT_EQ(kit::Inst{bullet}[var::vy].get().real(), 0);
    EXPECT_EQ(kit::Inst{bullet}[var::alarm][0].get().real(), 20);
    EXPECT_EQ(kit::Inst{bullet}[var::thrower].get(), a.get(var::id));
    CInstance* box = ById(kit::Inst{bullet}[var::hitBox].get());
    EXPECT_EQ(kit::Inst{box}[var::damage].get().real(), 10);
    EXPECT_EQ(kit::Inst{box}[var::launchPowerBase].get().real(), 2);
    EXPECT_EQ(kit::Inst{box}[var::stunPower].get().real(), 1);

    // A direction at a firing frame: the side attack, the frame kept.
    while (Frame() != 11) RunByName("____scr_Pistol_NeutralAttack");
    Set(var::kRightHold, 1);
    RunByName("____scr_Pistol_NeutralAttack");
    EXPECT_TRUE(In(var::SideAttack)) << a.trace();
    EXPECT_EQ(reached, 12);
    Set(var::kRightHold, 0);

    // No press buffered at a firing frame: Idle from frame 0.
    Set(var::state, a.get(var::NeutralAttack));
    Set(var::image_index, 23);
    Set(var::image_speed, 1);
    Set(var::sprite_index, spr::sDrassel_NeutralAttack_);
    Set(var::kAttackPressBuffer, 0);
    RunByName("____scr_Pistol_NeutralAttack");
    EXPECT_TRUE(In(var::Idle));
    EXPECT_EQ(Frame(), 0);

    // Empty gun: no shot, the state stays.
    kit::Inst{item}[var::ammo] = 0;
    Set(var::kAttackPressBuffer, 1);
    Set(var::state, a.get(var::NeutralAttack));
    Set(var::image_index, 0);
    known = All(obj::obj_proBullet0).size();
    RunByName("____scr_Pistol_NeutralAttack", false);
    EXPECT_EQ(All(obj::obj_proBullet0).size(), known);
    EXPECT_TRUE(In(var::NeutralAttack));

    // Nothing carried: said once in the log, no dialog, and the fighter
    // stands.
    drassel::ClearLog();
    Set(var::carrying, -4);
    Set(var::image_index, 5);
    RunByName("____scr_Pistol_NeutralAttack", false);
    EXPECT_TRUE(In(var::Idle));
    EXPECT_EQ(Frame(), 0);
    for (int i = 0; i < 5; ++i) Run();
    const std::string log = drassel::Log();
    size_t count = 0;
    for (size_t at2 = log.find("neutral attack not carrying"); at2 != std::string::npos;
         at2 = log.find("neutral attack not carrying", at2 + 1))
        ++count;
    EXPECT_EQ(count, 1u) << log;
    EXPECT_EQ(drassel::LastError(), "");
}

// The kicks run by name: when their boxes are live and where they end.
TEST_F(MeleeTypes, KickScriptsRunByName) {
    const struct Case {
        const char* name;
        std::vector<double> live;
    } cases[] = {
        {"scr_Drassel_FrontAirAttack_rapid_kick_", {0, 1, 4, 5, 8, 9, 12, 13, 16, 17}},
        {"scr_Drassel_FrontAirAttack_powerKick", {16, 17}},
    };
    // Kicks shoot nothing and spend nothing.
    const size_t shots = All(obj::obj_proBullet0).size() + All(obj::obj_proKiBlast).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(var::onGround, 0);
        Set(var::state, a.get(var::FrontAirAttack));
        Set(var::image_index, 0);
        std::vector<double> live;
        int steps = 0;
        while (In(var::FrontAirAttack) && steps < 100) {
            RunByName(c.name, steps > 0);
            if (Box(var::active) == 1) live.push_back(reached);
            if (reached == 16) {
                EXPECT_EQ(Box(var::damage), 10);
                EXPECT_EQ(Box(var::hitWait), 20);
                EXPECT_EQ(Box(var::xpos), 8);
                EXPECT_EQ(Box(var::image_angle), 320);
            }
            ++steps;
        }
        EXPECT_EQ(live, c.live);
        EXPECT_TRUE(In(var::Idle));
        EXPECT_EQ(Frame(), 0);
        EXPECT_EQ(steps, kit::Inst{me}[var::image_number].get().real());
    }
    // The rapid kick's light hits pull; the power kick's first frame holds
    // the target longest.
    Set(var::state, a.get(var::FrontAirAttack));
    Set(var::image_index, 4);
    RunByName("scr_Drassel_FrontAirAttack_rapid_kick_", false);
    EXPECT_EQ(Box(var::pull), 1);
    EXPECT_EQ(Box(var::damage), 1);
    EXPECT_EQ(Box(var::xpos), 16);
    EXPECT_EQ(Box(var::ypos), -7);
    Set(var::image_index, 16);
    RunByName("scr_Drassel_FrontAirAttack_powerKick", false);
    EXPECT_EQ(Box(var::hitLagMod), 30);
    EXPECT_EQ(Box(var::launchAngle), 15);
    EXPECT_EQ(Box(var::image_xscale), 1);
    Set(var::image_index, 17);
    RunByName("scr_Drassel_FrontAirAttack_powerKick", false);
    EXPECT_EQ(Box(var::hitLagMod), 0);
    EXPECT_EQ(Box(var::launchAngle), 45);
    EXPECT_EQ(Box(var::image_xscale), 3);

    // The down kick at half speed: live from frame 6 to the end.
    kit::Inst{hit}[var::active] = 0;
    Set(var::state, a.get(var::DownAirAttack));
    Set(var::image_index, 0);
    int steps = 0;
    double firstLive = -1;
    while (In(var::DownAirAttack) && steps < 100) {
        RunByName("scr_Pistol_DownAirAttack_", steps > 0);
        ++steps;
        if (firstLive < 0 && Box(var::active) == 1) {
            firstLive = reached;
            EXPECT_EQ(Box(var::damage), 15);
            EXPECT_EQ(Box(var::launchAngle), 270);
            EXPECT_EQ(Box(var::hitSound), snd::snd_strongPunch0);
        }
        if (firstLive >= 0 && In(var::DownAirAttack)) { EXPECT_EQ(Box(var::active), 1) << "frame " << reached; }
        if (reached == 7) { EXPECT_EQ(Box(var::damage), 7); }
    }
    EXPECT_EQ(firstLive, 6);
    EXPECT_EQ(All(obj::obj_proBullet0).size() + All(obj::obj_proKiBlast).size(), shots);
    EXPECT_EQ(Num(var::pp), 100);
    EXPECT_EQ(Num(var::image_speed), 0.5);
    EXPECT_EQ(steps, 2 * kit::Inst{me}[var::image_number].get().real() - 1);
    EXPECT_TRUE(In(var::Idle));
    EXPECT_EQ(Frame(), 0);
}

}  // namespace

}  // namespace test_types_melee
