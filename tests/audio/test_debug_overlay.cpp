// The audio debug overlay: audio_debug's overlay bit makes the end of the
// frame's scene draw one line per playing source.
#include <AL/al.h>

#include <cstdlib>

#include "audio_fixture.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/run/command_line.h"

namespace test_debug_overlay {

namespace {

class AudioOverlay : public AudioTest {
protected:
    static constexpr int kWidth = 480, kHeight = 160;

    void SetUp() override {
        AudioTest::SetUp();
        BankSound a;
        a.name = "snd_a";
        a.image = Tone(22050);
        Load({a});
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        VertexBufferMethod = 0;
        ASSERT_TRUE(GR_D3D_InitHeadless(kWidth, kHeight, 0));
    }
    void TearDown() override {
        DebugOverlayMask = 0;
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        AudioTest::TearDown();
    }
    // One frame with nothing but the overlay, which the end of the scene
    // draws: the frame's draw calls.
    static int DrawFrame() {
        EXPECT_TRUE(GR_D3D_StartFrame());
        EXPECT_TRUE(GR_D3D_EndFrame(false));
        return GR_FrameDrawCalls;
    }
};

}  // namespace

TEST_F(AudioOverlay, AudioDebugDrawsThePlayingSourcesAtTheEndOfTheScene) {
    Audio_SetDebug(true);  // audio_debug(1)
    ASSERT_EQ(DebugOverlayMask, 16);
    EXPECT_EQ(DrawFrame(), 0) << "no source plays: nothing to draw";
    const int voice = Audio_PlaySimpleSound(0, 1, 1);
    ASSERT_GT(voice, 0);
    ASSERT_EQ(State(SourceOf(voice)), AL_PLAYING);
    EXPECT_GT(DrawFrame(), 0) << "the playing source's line is drawn";
    Audio_SetDebug(false);
    EXPECT_EQ(DrawFrame(), 0) << "the overlay is off";
}

}  // namespace test_debug_overlay
