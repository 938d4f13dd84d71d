// The renderer reports device start and scene ends to the frame timing table.
#include <gtest/gtest.h>

#include "runtime/render/d3d3d.h"
#include "runtime/render/device.h"
#include "runtime/render/frame_timing.h"
#include "runtime/render/texture.h"

namespace test_frame_timing {

namespace {

int Starts = 0;
int SceneEnds = 0;

// Lambdas without captures can count only in variables of static storage, which is why the two
// counters stand at file scope and are zeroed at the start of the test.
const FrameTimingHooks Counting = {
    [] { ++Starts; },
    [] { ++SceneEnds; },
};

TEST(FrameTiming, DeviceStartAndEachSceneEndReachTheTable) {
    Starts = SceneEnds = 0;
    // Installed before the device is created, since the start is reported during that call. The
    // table that was in use comes back and is kept for the end.
    const FrameTimingHooks* previous = FrameTimingHooks_Install(&Counting);
    ASSERT_TRUE(GR_D3D_InitHeadless(16, 16, 0));
    EXPECT_EQ(Starts, 1);
    EXPECT_EQ(SceneEnds, 0);
    for (int frame = 1; frame <= 2; ++frame) {
        ASSERT_TRUE(GR_D3D_StartFrame());
        EXPECT_TRUE(GR_D3D_EndFrame(false));
        EXPECT_EQ(SceneEnds, frame);
    }
    GR_D3D_EndScene();  // no scene open: nothing to report
    EXPECT_EQ(SceneEnds, 2);
    GR_Texture_FreeAll();
    GR_D3D_Shutdown();
    // Each install returns the table it replaces, so these two calls check the restoring as they
    // do it.
    EXPECT_EQ(FrameTimingHooks_Install(previous), &Counting);
    EXPECT_EQ(FrameTimingHooks_Install(nullptr), previous) << "NULL restores the overlay's table";
    EXPECT_EQ(FrameTiming, previous);
}

}  // namespace

}  // namespace test_frame_timing
