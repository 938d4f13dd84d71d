// Computer fighters on the test stage: the stage's human fighters are taken
// away (one may be kept as an opponent) and computer fighters are made
// directly; events are run on them one by one or whole frames are stepped.
#pragma once

#include <string>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/ai/ai.h"

namespace cpu {

using kit::Inst;
using kit::Value;
namespace var = kit::var;
using namespace drassel::access;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_cpu") {}
    kit::Enter enter;
    kit::Frame frame;
};

class CpuStage : public ::testing::Test {
protected:
    // Boots the stage; keepHuman keeps player 2's fighter (team 1) as an
    // opponent that nobody steers.
    void Start(bool keepHuman = false) {
        ASSERT_TRUE(drassel::Boot({.saveFiles = {{"controls.ini", Controls()}}, .archive = drassel::StageArchive()}))
            << drassel::BootFailure();
        anchor_ = drassel::FindInstance(obj::obj_setup);
        ASSERT_NE(anchor_, nullptr);
        drassel::Frames(2);
        InGame g(anchor_);
        for (CInstance* h : kit::with(obj::obj_hmnPlayer)) {
            if (keepHuman && kit::self[var::player] == 1)
                human_ = h;
            else
                bi::instance_destroy();
        }
        kit::global[var::inEditor] = 0;
        kit::global[var::gameMode] = 0;
        kit::global[var::deathMode] = 0;
        kit::global[var::debug] = 0;
        kit::global[var::enemyAttacking] = 0;
        kit::global[var::unlockSpecials] = 0;
    }
    static std::string Controls() {
        std::string ini = "[Player 1]\ncontroltype=0\n";
        for (int a = 0; a < 26; ++a) ini += "Key " + std::to_string(a) + "=250\n";
        return ini;
    }
    CInstance* Make(int object, double x, double y) {
        InGame g(anchor_);
        return Of(bi::instance_create(x, y, object));
    }
    // Runs user event n of the instance as the engine would.
    static void User(CInstance* i, int n) {
        InGame g(i);
        bi::event_user(n);
    }
    CInstance* anchor_ = nullptr;
    CInstance* human_ = nullptr;
};

}  // namespace cpu
