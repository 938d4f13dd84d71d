// Two human fighters on the test stage, driven by keys as a player presses
// them (player 1 on the default keys, player 2 bound to keys nobody presses).
#pragma once

#include "tests/drassel/drassel_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/resources.h"

namespace stage {

using kit::Value;
namespace var = kit::var;

// Player 2's keys are codes no keyboard sends, so only player 1 moves.
inline std::string Controls() {
    std::string ini = "[Player 1]\ncontroltype=0\n";
    for (int a = 0; a < 26; ++a) ini += "Key " + std::to_string(a) + "=250\n";
    return ini;
}

struct Fighter {
    CInstance* inst = nullptr;
    Value get(kit::OwnVar v) const { return kit::Inst(inst)[v].get(); }
    Value get(kit::BuiltinVar v) const { return kit::Inst(inst)[v].get(); }
    double x() const { return get(var::x).real(); }
    double y() const { return get(var::y).real(); }
    bool in(kit::OwnVar stateVar) const { return get(var::state) == get(stateVar); }
    std::string trace() const {
        char line[200];
        std::snprintf(line, sizeof line, "x=%g y=%g state=%g sprite=%s vx=%g vy=%g", x(), y(),
                      get(var::state).real(), get(var::sprite).text().c_str(), get(var::vx).real(),
                      get(var::vy).real());
        return line;
    }
};

class FighterStage : public ::testing::Test {
protected:
    void SetUp() override { Start(Controls()); }
    // Boots the stage with the controls file given, finds the fighters (a is
    // player 0's, b player 1's) and waits until both appear and stand.
    void Start(const std::string& controls) {
        ASSERT_TRUE(drassel::Boot({.saveFiles = {{"controls.ini", controls}}, .archive = drassel::StageArchive()}))
            << drassel::BootFailure();
        {
            kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
            for (CInstance* i : kit::with(obj::obj_hmnPlayer)) {
                Fighter f{i};
                (f.get(var::player) == 0 ? a : b) = f;
            }
        }
        ASSERT_NE(a.inst, nullptr);
        ASSERT_NE(b.inst, nullptr);
        ASSERT_TRUE(drassel::FramesUntil(240, [&] { return a.in(var::Idle) && b.in(var::Idle); }))
            << a.trace() << " / " << b.trace();
    }
    // Holds key for n frames and checks each frame.
    template <class F>
    void Hold(SDL_Scancode key, int frames, F&& each) {
        drassel::KeyDown(key);
        for (int i = 0; i < frames; ++i) {
            drassel::Frames(1);
            each(i);
        }
        drassel::KeyUp(key);
    }
    Fighter a, b;
};

// On the ground and not inside terrain: standing exactly on it.
inline bool StandsOnTerrain(const Fighter& f) {
    kit::Enter enter(f.inst, f.inst);
    return !truthy(bi::place_meeting(f.x(), f.y(), obj::oParSolid)) &&
           truthy(bi::place_meeting(f.x(), f.y() + 1, obj::obj_parentTerrain));
}

}  // namespace stage
