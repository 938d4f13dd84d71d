// A test that runs game code as the setup instance, out of the editor, with
// the main menu gone (its particle haze would cost most of each frame) and
// the carousel and the info bar that read it gone too; no debug drawing, no
// screen shake.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"

namespace drassel {

class QuietSetup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        scope_ = std::make_unique<InGame>(drassel::FindInstance(obj::obj_setup));
        for ([[maybe_unused]] CInstance* menu : kit::with(obj::obj_mainmenu)) bi::instance_destroy();
        for ([[maybe_unused]] CInstance* c : kit::with(obj::obj_cartMenu)) bi::instance_destroy();
        for ([[maybe_unused]] CInstance* b : kit::with(obj::obj_infobar)) bi::instance_destroy();
        kit::global[kit::var::inEditor] = false;
        kit::global[kit::var::debug] = 0;
        kit::global[kit::var::screenShake] = 0;
    }
    void TearDown() override { scope_.reset(); }

private:
    std::unique_ptr<InGame> scope_;
};

}  // namespace drassel
