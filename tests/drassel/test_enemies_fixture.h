// Enemies on the test stage (floor at y 304, walls left of x 16 and from
// x 624, a block from (256, 256) to (384, 272)), made directly and set up as
// a computer fighter's creation sets them up; their own events are run one at
// a time, without whole frames.
#pragma once

#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "object_stage.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/fighter/fighter.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"

namespace enemies_test {

using kit::Value;
namespace var = kit::var;
using namespace drassel::access;

constexpr int kNoone = -4;
constexpr int ev_create = 0, ev_step = 3, ev_other = 7, ev_draw = 8;
constexpr int ev_ai = 11, ev_weapon = 13, ev_gui = 64;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_enemies") {}
    kit::Enter enter;
    kit::Frame frame;
};

class EnemyStage : public drassel::ObjectStage {
protected:
    void SetUp() override {
        BootStage();
        if (HasFatalFailure()) return;
        InGame g(anchor_);
        kit::global[var::inEditor] = 0;
        kit::global[var::enemyAttacking] = 0;
        FindHumans(human_, other_);
        ASSERT_NE(human_, nullptr);
        ASSERT_NE(other_, nullptr);
        // The second human stands far off beside a computer fighter of its own.
        Place(other_, 560, 40);
        Set(other_, var::team, 1);
        decoy_ = Make(obj::obj_cpuPlayer, 560, 40);
        Place(human_, 200, 200);
        Set(human_, var::team, 0);
        Set(human_, var::state, Num(human_, var::Idle));
        Set(human_, var::attacking, 0);
    }
    void TearDown() override {
        {
            InGame g(anchor_);
            for (int object : {obj::obj_item, obj::obj_cpuPlayer})
                for ([[maybe_unused]] CInstance* i : kit::with(object)) bi::instance_destroy();
            for (int object : cut_)
                for ([[maybe_unused]] CInstance* i : kit::with(object)) bi::instance_destroy();
        }
        for (int object : cut_) ObjectMap_Find(object)->SetParent(obj::obj_cpuPlayer);
        EXPECT_EQ(drassel::LastError(), "");
    }
    // Made under this fixture's own call-stack frame.
    CInstance* Make(int object, double px, double py) {
        InGame g(anchor_);
        return Of(bi::instance_create(px, py, object));
    }
    // An enemy with what the computer fighter's creation gives it: the fighter
    // set-up, the state numbers, cleared inputs, no target, team 9, on the
    // ground and free to act.
    CInstance* Enemy(int object, double px, double py) {
        CInstance* e = Make(object, px, py);
        InGame g(e);
        kit::self[var::character] = "Drassel";
        kit::self[var::characterPrev] = "Drassel";
        kit::self[var::carrying] = kNoone;
        kit::self[var::player] = 4;
        game::scr_player_initialize_stats_and_variables();
        game::scr_player_states();
        game::scr_player_initialize_input_buffers();
        kit::self[var::target] = kNoone;
        kit::self[var::targetTimer] = 0;
        kit::self[var::aiTimer] = 0;
        kit::self[var::attackTimer] = 0;
        kit::self[var::defendTimer] = 0;
        kit::self[var::team] = 9;
        kit::self[var::cancel] = 1;
        kit::self[var::onGround] = 1;
        kit::self[var::state] = kit::self[var::Idle];
        kit::self[var::asStrong] = 10;
        kit::self[var::asFast] = 20;
        kit::self[var::asMarksman] = 30;
        return e;
    }
    // The object's own events only from here on: `event_inherited` finds
    // nothing, so a test sees the enemy's own lines without the default AI.
    void OwnEventsOnly(int object) {
        ObjectMap_Find(object)->SetParent(-1);
        cut_.push_back(object);
    }
    static void Place(CInstance* i, double px, double py) {
        Set(i, var::x, px);
        Set(i, var::y, py);
    }
    static void Perform(CInstance* i, int type, int number) {
        InGame g(i);
        bi::event_perform(type, number);
    }
    static void Ai(CInstance* e) { Perform(e, ev_other, ev_ai); }
    static double In(CInstance* i, kit::OwnVar v) { return Num(i, v); }
    static double In(CInstance* i, kit::BuiltinVar v) { return Num(i, v); }
    // The attack claim shared by the computer fighters.
    double Claim() {
        InGame g(anchor_);
        return kit::global[var::enemyAttacking].get().real();
    }
    void SetClaim(double v) {
        InGame g(anchor_);
        kit::global[var::enemyAttacking] = v;
    }
    // The target's hurt box is active (an opening).
    void OpenTarget(double active = 1) { Set(Of(Get(human_, var::hurtBox)), var::active, active); }

    CInstance* human_ = nullptr;
    CInstance* other_ = nullptr;
    CInstance* decoy_ = nullptr;
    std::vector<int> cut_;
};

}  // namespace enemies_test
