// A combat scene in the running game: instances made as the setup object,
// in a battle without debug drawing or screen shake, and destroyed after
// each test with the effects their hits made.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "instance_access.h"

namespace drassel {

class CombatScene : public ::testing::Test {
protected:
    struct AsSetup {
        explicit AsSetup(CInstance* self) : enter(self, self), frame("combat_scene") {}
        kit::Enter enter;
        kit::Frame frame;
    };

    void SetUp() override {
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        anchor_ = drassel::FindInstance(obj::obj_setup);
        ASSERT_NE(anchor_, nullptr);
        AsSetup g(anchor_);
        kit::global[kit::var::gameMode] = 1;
        kit::global[kit::var::debug] = 0;
        kit::global[kit::var::screenShake] = 0;
    }
    void TearDown() override {
        // A runtime error inside an event ends the game: every later creation
        // in this process would then run no Create event.
        const std::string& log = drassel::Log();
        EXPECT_TRUE(drassel::Running()) << log.substr(log.size() > 800 ? log.size() - 800 : 0);
        Clear();
    }

    void Clear() {
        AsSetup g(anchor_);
        bi::instance_activate_all();
        for (const kit::Value& id : made_)
            for ([[maybe_unused]] CInstance* i : kit::with(id)) bi::instance_destroy();
        for (int object : {obj::obj_fxHit, obj::obj_fxSprite, obj::obj_fxParticle})
            for ([[maybe_unused]] CInstance* i : kit::with(object)) bi::instance_destroy();
        made_.clear();
    }

    CInstance* Make(int object, double x, double y) {
        AsSetup g(anchor_);
        const kit::Value id = bi::instance_create(x, y, object);
        made_.push_back(id);
        return drassel::access::Of(id);
    }

    CInstance* anchor_ = nullptr;
    std::vector<kit::Value> made_;
};

}  // namespace drassel
