// A test on the stage archive that makes objects directly, with its setup
// instance as the anchor that game code runs under.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"

namespace drassel {

class ObjectStage : public ::testing::Test {
protected:
    // Boots the stage and finds the anchor. A failure is fatal: the caller's
    // SetUp returns when HasFatalFailure().
    void BootStage() {
        ASSERT_TRUE(drassel::Boot({.archive = drassel::StageArchive()})) << drassel::BootFailure();
        anchor_ = drassel::FindInstance(obj::obj_setup);
        ASSERT_NE(anchor_, nullptr);
    }
    CInstance* Make(int object, double x, double y) {
        InGame g(anchor_);
        return access::Of(bi::instance_create(x, y, object));
    }
    // Whether the instance of that id is there and not marked for removal.
    static bool Alive(double id) {
        CInstance* i = Instance_Find(static_cast<int>(id));
        return i != nullptr && !i->marked;
    }
    // The stage's humans: player 0's in `first`, the other in `second`. Runs
    // under game code (an InGame).
    static void FindHumans(CInstance*& first, CInstance*& second) {
        for (CInstance* i : kit::with(obj::obj_hmnPlayer)) (access::Num(i, kit::var::player) == 0 ? first : second) = i;
    }
    // Frames (240 at the most) until both fighters stand idle; whether they do.
    static bool BothStand(CInstance* a, CInstance* b) {
        return drassel::FramesUntil(240, [&] {
            return access::Num(a, kit::var::state) == access::Num(a, kit::var::Idle) &&
                   access::Num(b, kit::var::state) == access::Num(b, kit::var::Idle);
        });
    }
    // Boots the stage for play (out of the editor, game mode 0, and what `before` sets under
    // game code) and finds its two humans once both stand. A failure is fatal.
    void BootToStandingHumans(CInstance*& a, CInstance*& b, const std::function<void()>& before = nullptr) {
        BootStage();
        if (HasFatalFailure()) return;
        {
            InGame g(anchor_);
            kit::global[kit::var::inEditor] = 0;
            kit::global[kit::var::gameMode] = 0;
            if (before) before();
            FindHumans(a, b);
        }
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(BothStand(a, b));
    }
    // The power-ups, heal tokens and effects gone, and the bare bodies a test made.
    void ClearPickupsAndEffects() {
        InGame g(anchor_);
        for (int object : {obj::obj_parentPowerup, obj::obj_guiCollect0, obj::obj_parentEffect})
            for ([[maybe_unused]] CInstance* i : kit::with(object)) bi::instance_destroy();
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentCharacter))
            if (kit::self[kit::var::object_index] == obj::obj_parentCharacter) bi::instance_destroy();
    }
    CInstance* anchor_ = nullptr;
};

}  // namespace drassel
