// Runs every test of a program on SDL's offscreen driver (GL on llvmpipe, no display), with the
// driver's work on the calling thread: no driver thread is left running while the leak checker
// stops the process at exit. Set before the window layer starts the driver.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

class OffscreenVideo : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("mesa_glthread", "false", 1);
        setenv("LP_NUM_THREADS", "0", 1);
    }
};
