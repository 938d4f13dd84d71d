// Every test of this executable runs on SDL's offscreen driver (GL on llvmpipe, no display).
#include "common/offscreen_video.h"

namespace {

const ::testing::Environment* const kOffscreen = ::testing::AddGlobalTestEnvironment(new OffscreenVideo);

}  // namespace
