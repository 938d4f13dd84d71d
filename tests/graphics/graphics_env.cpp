// Every test of this executable runs on SDL's offscreen driver (GL on llvmpipe, no display).
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class OffscreenVideo : public ::testing::Environment {
public:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

const ::testing::Environment* const kOffscreen = ::testing::AddGlobalTestEnvironment(new OffscreenVideo);

}  // namespace
