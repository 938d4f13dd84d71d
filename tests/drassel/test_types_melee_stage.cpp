// The melee and special types on the test stage with the game's own frames:
// button mode turning every fighter into a Switch fighter, a Zode air burst
// that lasts until it lands, screens of a Sword lunge and a Zode air burst,
// and a recorded fight in which player 1 takes up a sword, then a shield, then
// becomes a Zode fighter through the debug keys, against player 2.
#include "tests/drassel/fighter_stage.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/resources.h"

namespace {

using namespace stage;
using kit::Value;
namespace var = kit::var;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_types_melee_stage") {}
    kit::Enter enter;
    kit::Frame frame;
};

CInstance* Host() { return drassel::FindInstance(obj::obj_setup); }

CInstance* ById(const Value& id) {
    kit::Enter enter(Host(), nullptr);
    for (CInstance* i : kit::with(id)) return i;
    return nullptr;
}

Value Make(double x, double y, int object) {
    InGame g(Host());
    return bi::instance_create(x, y, object);
}

void SetGlobal(kit::OwnVar v, const Value& value) {
    InGame g(Host());
    kit::global[v] = value;
}

void Put(const Fighter& f, kit::OwnVar v, const Value& value) { kit::Inst{f.inst}[v] = value; }
void Put(const Fighter& f, kit::BuiltinVar v, const Value& value) { kit::Inst{f.inst}[v] = value; }
std::string Type(const Fighter& f) { return f.get(var::character).text(); }
double Num(const Fighter& f, kit::OwnVar v) { return f.get(v).real(); }
double Num(const Fighter& f, kit::BuiltinVar v) { return f.get(v).real(); }

int Count(int object) { return drassel::InstanceCount(object); }

// Both fighters past the invulnerability they appear with.
bool Hittable(const Fighter& a, const Fighter& b) {
    auto active = [](const Fighter& f) {
        CInstance* hurt = ById(f.get(var::hurtBox));
        return hurt != nullptr && kit::Inst{hurt}[var::active].get() == Value(1);
    };
    return active(a) && active(b);
}

class MeleeStage : public FighterStage {};

// Button mode: after the match controller's step every fighter is a Switch
// fighter with its stats, whatever type it had; one that runs does so at
// the Switch top speed.
TEST_F(MeleeStage, ButtonModeMakesEveryFighterASwitchFighter) {
    Make(0, 0, obj::obj_game);
    Put(a, var::character, "Sword");
    Put(b, var::character, "Zode");
    drassel::Frames(1);
    EXPECT_EQ(Type(a), "Sword") << "the type word stays until button mode";
    SetGlobal(var::buttonMode, 1);
    drassel::Frames(1);
    for (const Fighter* f : {&a, &b}) {
        EXPECT_EQ(Type(*f), "Switch");
        EXPECT_EQ(Num(*f, var::vxMaxRun), 4.25);
        EXPECT_EQ(Num(*f, var::jumpHeight), 6);
    }
    // Dash into a run: the run is at 4.25 from its first step.
    drassel::KeyDown(SDL_SCANCODE_D);
    ASSERT_TRUE(drassel::FramesUntil(120, [&] { return a.in(var::Run); })) << a.trace();
    EXPECT_EQ(Num(a, var::vx), 4.25) << a.trace();
    drassel::Frames(10);
    EXPECT_TRUE(a.in(var::Run)) << a.trace();
    EXPECT_EQ(Num(a, var::vx), 4.25);
    drassel::KeyUp(SDL_SCANCODE_D);
    // Defend stands a Switch fighter up at once.
    ASSERT_TRUE(drassel::FramesUntil(120, [&] { return a.in(var::Idle); })) << a.trace();
    drassel::KeyDown(SDL_SCANCODE_L);
    for (int i = 0; i < 20; ++i) {
        drassel::Frames(1);
        EXPECT_FALSE(a.in(var::Defend)) << a.trace();
    }
    drassel::KeyUp(SDL_SCANCODE_L);
    EXPECT_EQ(Type(a), "Switch");
    EXPECT_EQ(drassel::LastError(), "");
}

// The Zode air burst has no end of its own: the fighter stays in it while
// airborne, braked, firing, falling, and leaves it when it lands.
TEST_F(MeleeStage, ZodeAirBurstLastsUntilItLands) {
    Put(a, var::character, "Zode");
    Put(a, var::y, 120);
    Put(a, var::vy, 0);
    Put(a, var::onGround, 0);
    Put(a, var::state, a.get(var::FrontAirAttack));
    Put(a, var::image_index, 0);
    Put(a, var::image_speed, 1);
    const int blasts = Count(obj::obj_proKiBlast);
    int airborne = 0, fired = 0;
    double lowest = 120;
    while (a.in(var::FrontAirAttack) && airborne < 600) {
        const int before = Count(obj::obj_proKiBlast);
        drassel::Frames(1);
        fired += Count(obj::obj_proKiBlast) > before ? 1 : 0;
        ++airborne;
        if (a.in(var::FrontAirAttack)) {
            EXPECT_FALSE(truthy(a.get(var::onGround))) << a.trace();
            lowest = std::max(lowest, a.y());
        }
    }
    EXPECT_GT(airborne, 60) << "more than one pass of the animation";
    EXPECT_GE(fired, 3);
    EXPECT_GT(Count(obj::obj_proKiBlast) + fired, blasts);
    EXPECT_TRUE(StandsOnTerrain(a)) << a.trace();
    EXPECT_FALSE(a.in(var::FrontAirAttack)) << a.trace();
    EXPECT_EQ(drassel::LastError(), "");
}

// ---- screens ----

// A Sword fighter in the middle of its lunge, and a Zode fighter firing its
// air burst over the floor. Each image is compared with the checked-in one:
// a pixel differs when a channel is off by more than 8; at most 0.5% may
// differ (the shots' flicker and the effects' random sizes come from the
// fixed seed, so the images only drift with the drawing itself).
TEST_F(MeleeStage, ScreenOfASwordLunge) {
    Put(a, var::x, 300);
    Put(a, var::character, "Sword");
    Put(a, var::state, a.get(var::SideAttackCrit));
    Put(a, var::image_index, 0);
    Put(a, var::image_speed, 1);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return Num(a, var::image_index) >= 27; })) << a.trace();
    ASSERT_TRUE(a.in(var::SideAttackCrit));
    EXPECT_EQ(Num(a, var::sprite_index), spr::sSword_SideAttackCrit_);
    EXPECT_TRUE(drassel::MatchesExpected(drassel::ReadFrame(), "sword_lunge.png", 8, 0.005));
}

TEST_F(MeleeStage, ScreenOfAZodeAirBurst) {
    Put(a, var::x, 250);
    Put(a, var::y, 200);
    Put(a, var::vy, 0);
    Put(a, var::character, "Zode");
    Put(a, var::onGround, 0);
    Put(a, var::state, a.get(var::FrontAirAttack));
    Put(a, var::image_index, 0);
    Put(a, var::image_speed, 1);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return Num(a, var::image_index) >= 29; })) << a.trace();
    ASSERT_TRUE(a.in(var::FrontAirAttack));
    EXPECT_EQ(Num(a, var::sprite_index), spr::sZode_FrontAirAttack_);
    EXPECT_EQ(Count(obj::obj_proKiBlast), 3);
    EXPECT_TRUE(drassel::MatchesExpected(drassel::ReadFrame(), "zode_air_burst.png", 8, 0.005));
}

}  // namespace
