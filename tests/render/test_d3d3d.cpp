// The 3D switch, the drawing depth, the projection setters, the clear and the
// fixed-function lights.
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>

#include "draw_test_fixture.h"
#include "platform/gfx/gfx_device.h"
#include "runtime/data/png_writer.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/lights.h"
#include "runtime/render/matrix.h"
#include "runtime/render/view.h"
#include "runtime/run/runner.h"

namespace test_d3d3d {

namespace {

class D3D3DTest : public DrawTest {
protected:
    void TearDown() override {
        // Both switches are global, so they are cleared here even if a failed assertion left a
        // test with one of them on.
        GR_3D_SetEnabled(false);
        ManualClears = false;
        DrawTest::TearDown();
    }
    // (x, y, z, 1) x world-view-projection, then divided by w.
    static void Project(float x, float y, float z, float* cx, float* cy) {
        // Points are row vectors, so column c of the result sums in[k] * m[k * 4 + c] and the
        // translation sits in elements 12 to 14. The point must not give w = 0, since nothing
        // guards the division.
        Matrix4x4 m;
        GR_D3D_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &m);
        const double in[4] = {x, y, z, 1.0};
        double out[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) out[c] += in[k] * m.m[k * 4 + c];
        *cx = static_cast<float>(out[0] / out[3]);
        *cy = static_cast<float>(out[1] / out[3]);
    }
};

TEST_F(D3D3DTest, ThreeDModeSwitchesPerspectiveAndHiddenSurfacesWithIt) {
    EXPECT_FALSE(Mode3DEnabled);
    EXPECT_TRUE(GR_3D_SetEnabled(true));
    EXPECT_TRUE(Mode3DEnabled);
    EXPECT_TRUE(PerspectiveFlag);
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_ZENABLE), 1u);
    // Hidden surfaces can be turned off while 3D stays on; starting 3D again must turn them back
    // on.
    GR_3D_SetHidden(false);
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_ZENABLE), 0u);
    EXPECT_TRUE(GR_3D_SetEnabled(false));
    EXPECT_FALSE(PerspectiveFlag);
    EXPECT_TRUE(GR_3D_SetEnabled(true));
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_ZENABLE), 1u);  // the switch set the hidden flag again
    // A second start changes nothing.
    GR_3D_SetPerspective(false);
    // The mode is already on here, so the call returns true without setting the perspective flag
    // that was just cleared by hand.
    EXPECT_TRUE(GR_3D_SetEnabled(true));
    EXPECT_FALSE(PerspectiveFlag);
}

TEST_F(D3D3DTest, DrawingDepthIsClampedIn3DAndZeroOutside) {
    // Outside 3D the value is dropped rather than clamped: 20000 gives 0 here and 16000 once the
    // mode is on.
    GR_3D_SetDepth(20000.0f);
    EXPECT_EQ(DrawState.depth, 0.0f);
    GR_3D_SetEnabled(true);
    GR_3D_SetDepth(20000.0f);
    EXPECT_EQ(DrawState.depth, 16000.0f);
    GR_3D_SetDepth(-20000.0f);
    EXPECT_EQ(DrawState.depth, -16000.0f);
    GR_3D_SetDepth(12.5f);
    EXPECT_EQ(DrawState.depth, 12.5f);
    GR_3D_SetEnabled(false);
    GR_3D_SetDepth(12.5f);
    EXPECT_EQ(DrawState.depth, 0.0f);
}

TEST_F(D3D3DTest, OrthographicProjectionPutsYDownAndSkipsSpriteCulling) {
    GR_3D_SetProjectionOrtho(0, 0, 640, 480, 0);
    EXPECT_TRUE(ProjectionIsOrtho);
    EXPECT_TRUE(SkipSpriteCulling);
    EXPECT_EQ(ProjectionNear, 1.0f);
    EXPECT_EQ(ProjectionFar, 32000.0f);
    // The projection carries the half-pixel shift of the 64 x 48 viewport.
    const float dx = 1.0f / kWidth, dy = 1.0f / kHeight;
    float x, y;
    // Clip space is 2 wide, so one of 64 pixels is 2/64 and half a pixel is 1/64. The left edge is
    // therefore expected at -1 - 1/64 = -1.015625, and the top edge at 1 + 1/48.
    Project(0, 0, 0, &x, &y);
    EXPECT_NEAR(x, -1.0f - dx, 1e-4);
    EXPECT_NEAR(y, 1.0f + dy, 1e-4);
    Project(640, 480, 0, &x, &y);
    EXPECT_NEAR(x, 1.0f - dx, 1e-4);
    EXPECT_NEAR(y, -1.0f + dy, 1e-4);
    // Rotated by 90 degrees: the view's top-left corner goes to the bottom-left.
    GR_3D_SetProjectionOrtho(0, 0, 100, 100, 90);
    Project(0, 0, 0, &x, &y);
    EXPECT_NEAR(x, -1.0f - dx, 1e-3);
    EXPECT_NEAR(y, -1.0f + dy, 1e-3);
}

TEST_F(D3D3DTest, PerspectiveProjectionFillsTheViewportAtDepthZeroWithYUp) {
    GR_3D_SetProjectionPerspective(0, 0, 640, 480, 0);
    EXPECT_FALSE(ProjectionIsOrtho);
    EXPECT_FALSE(SkipSpriteCulling);
    float x, y;
    // The far corner lands at y = +1, where the orthographic projection puts it at -1. The
    // half-pixel shift is divided by w, so at this viewing distance it disappears within the
    // tolerance.
    Project(640, 480, 0, &x, &y);
    EXPECT_NEAR(x, 1.0f, 2e-3);
    EXPECT_NEAR(y, 1.0f, 2e-3);
    Project(320, 240, 0, &x, &y);
    EXPECT_NEAR(x, 0.0f, 2e-3);
    EXPECT_NEAR(y, 0.0f, 2e-3);
}

TEST_F(D3D3DTest, ExtendedProjectionSetsItsPlanesAndAFieldOfView) {
    // The eye is at z = -10 looking at the origin with y up; the rest is a 90 degree field of
    // view, aspect 1, and planes at 2 and 500.
    GR_3D_SetProjectionExt(0, 0, -10, 0, 0, 0, 0, 1, 0, 90, 1, 2, 500);
    EXPECT_FALSE(ProjectionIsOrtho);
    EXPECT_EQ(ProjectionNear, 2.0f);
    EXPECT_EQ(ProjectionFar, 500.0f);
    Matrix4x4 p;
    GR_D3D_GetMatrix(MATRIX_PROJECTION, &p);
    EXPECT_NEAR(p.m[5], 1.0f, 1e-5);  // 1 / tan(45 degrees)
    // This element copies the view depth into w, so the later division makes distant points
    // smaller.
    EXPECT_EQ(p.m[11], 1.0f);
    // A point 10 in front on the axis lands in the middle.
    float x, y;
    Project(0, 0, 0, &x, &y);
    // The origin is 10 units from the eye, so w is 10 and the shift of 1/64 shrinks to 1/640.
    EXPECT_NEAR(x, -1.0f / kWidth / 10.0f, 1e-4);
}

TEST_F(D3D3DTest, ClearsWorkOnlyInsideAScene) {
    // The clear colour has red in its low byte, so 0xFF0000FF reads back as the ARGB word
    // 0xFFFF0000. Red surviving to the end shows that neither green clear took effect.
    GR_D3D_Clear(0xFF0000FFu, 1.0f, 0, CLEAR_TARGET);  // red
    GR_D3D_EndFrame(false);
    GR_D3D_Clear(0xFF00FF00u, 1.0f, 0, CLEAR_TARGET);  // outside: ignored
    GR_D3D_StartFrame();
    GR_D3D_Clear(0xFF00FF00u, 1.0f, 0, 0);  // no flags: ignored
    const std::vector<uint32_t> px = ReadBackBuffer();
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px[0], 0xFFFF0000u);
}

TEST_F(D3D3DTest, ManualClearsDrawTheColourAndRestoreEverything) {
    Matrix4x4 before[3];
    for (int k = 0; k < 3; ++k) GR_D3D_GetMatrix(k, &before[k]);
    // Any state the clear changes must come back, so a blend mode other than the one restored at
    // the end is set first.
    GR_SetBlendMode(1);
    // This keeps the destination blend state, which is compared again after the clear.
    const uint32_t srcBlend = g_GPUState.GetRenderState(GPU_RS_DESTBLEND);
    ManualClears = true;
    // The colour must arrive unblended, alpha included: 0x80FF0000 reads back as 0x800000FF in
    // every pixel.
    GR_D3D_Clear(0x80FF0000u, 1.0f, 0, CLEAR_TARGET | CLEAR_ZBUFFER);  // blue, half alpha
    ManualClears = false;
    const std::vector<uint32_t> px = ReadBackBuffer();
    ASSERT_FALSE(px.empty());
    int bad = 0;
    for (uint32_t p : px)
        if (p != 0x800000FFu) ++bad;
    EXPECT_EQ(bad, 0) << std::hex << px[0];
    for (int k = 0; k < 3; ++k) {
        Matrix4x4 after;
        GR_D3D_GetMatrix(k, &after);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(after.m[i], before[k].m[i]) << k << "," << i;
    }
    EXPECT_EQ(PixelOffsetEnabled, 1);
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_DESTBLEND), srcBlend);
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_ZFUNC), 4u);
    // A depth of 0 means that each state saved during the clear was also popped.
    EXPECT_EQ(g_GPUState.StackDepth(), 0);
    GR_SetBlendMode(0);
}

TEST_F(D3D3DTest, ManualClearOfTheColourOnlyLeavesTheDepthAlone) {
    ManualClears = true;
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, CLEAR_TARGET);
    ManualClears = false;
    const std::vector<uint32_t> px = ReadBackBuffer();
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px[5], 0xFF000000u);
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_COLORWRITEENABLE), 15u);
}

TEST_F(D3D3DTest, FogCapsFollowTheDeviceRasterCaps) {
    // The caps are global, so they are saved here and put back at the end. Table fog wins when
    // both bits are set, giving 1; vertex fog alone gives 2.
    const uint32_t saved = DeviceCaps.RasterCaps;
    DeviceCaps.RasterCaps = GFX_PRASTERCAPS_FOGTABLE | GFX_PRASTERCAPS_FOGVERTEX;
    EXPECT_EQ(GR_D3D_GetFogCaps(), 1);
    DeviceCaps.RasterCaps = GFX_PRASTERCAPS_FOGVERTEX;
    EXPECT_EQ(GR_D3D_GetFogCaps(), 2);
    DeviceCaps.RasterCaps = 0;
    EXPECT_EQ(GR_D3D_GetFogCaps(), 0);
    DeviceCaps.RasterCaps = saved;
}

TEST_F(D3D3DTest, FrameTimerCountsFramesAndTicks) {
    EXPECT_EQ(FrameStats.frequency, 1000000);
    // Counts are compared with this starting value, so frames counted earlier do not matter.
    const int before = FrameStats.framesThisSecond;
    GR_D3D_UpdateFrameTimer();
    GR_D3D_UpdateFrameTimer();
    EXPECT_EQ(FrameStats.framesThisSecond, before + 2);
    EXPECT_GE(FrameStats.frameTicks, 0);
    // The closing frame is counted before the second ends: two updates above and this one make
    // before + 3, and the running count returns to 0.
    FrameStats.ticksThisSecond = FrameStats.frequency + 1;  // past the second: the next frame closes it
    GR_D3D_UpdateFrameTimer();
    EXPECT_EQ(FrameStats.framesLastSecond, before + 3);
    EXPECT_EQ(FrameStats.framesThisSecond, 0);
}

TEST_F(D3D3DTest, DeviceStartUpLoadsFontPngFromTheWorkingFolder) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/zindral-font-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The prefix sends the relative name font.png into the temporary folder. It ends in a slash
    // because it is put directly before the name, and it is cleared after the write.
    Runner_SetSavePrePend((std::string(folder) + "/").c_str());
    const uint8_t pixels[2 * 2 * 4] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    ASSERT_TRUE(write_png_file("font.png", pixels, 2, 2));
    Runner_SetSavePrePend(nullptr);
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    GR_D3D_InitFrameTimer();
    // The old folder is restored before the temporary one is removed and before the texture
    // checks, so a failure there cannot leave the process in a deleted folder.
    ASSERT_EQ(chdir(previous), 0);
    std::filesystem::remove_all(folder);
    ASSERT_NE(StatsFontTexture, nullptr);
    EXPECT_EQ(StatsFontTexture->width, 2);
    EXPECT_EQ(StatsFontTexture->height, 2);
    EXPECT_EQ(SceneDepth, 0);
    SceneDepth = 1;  // the fixture's frame is still open
}

// --- Lights ---

TEST_F(D3D3DTest, AmbientColourReachesTheDeviceAsARGB) {
    // Red moves from the low byte to bits 16 to 23, and the alpha byte stays 0.
    GR_Light_DefineAmbient(0x0000FF);
    uint32_t ambient = 0;
    ASSERT_EQ(D3DDevice->GetRenderState(GFX_RS_AMBIENT, &ambient), GFX_OK);
    EXPECT_EQ(ambient, 0xFF0000u);
    GfxMaterial m{};
    ASSERT_EQ(D3DDevice->GetMaterial(&m), GFX_OK);
    EXPECT_EQ(m.Diffuse.r, 1.0f);
    EXPECT_EQ(m.Emissive.a, 0.0f);
    EXPECT_EQ(m.Power, 1.0f);
}

TEST_F(D3D3DTest, LightsAreIndexedAndSevenAndHaveNoDiffuseAlpha) {
    // The light index is masked with 7, so 9 selects slot 1. A range of 0 must give a linear
    // attenuation of 0 rather than divide by zero.
    GR_Light_DefinePoint(9, 10, 20, 30, 0, 0xFF00FF00u);
    GfxLight light{};
    ASSERT_EQ(D3DDevice->GetLight(1, &light), GFX_OK);
    EXPECT_EQ(light.Type, static_cast<uint32_t>(GFX_LIGHT_POINT));
    EXPECT_EQ(light.Position.z, 30.0f);
    EXPECT_EQ(light.Attenuation0, 1.0f);
    EXPECT_EQ(light.Attenuation1, 0.0f);  // range 0
    EXPECT_EQ(light.Attenuation2, 0.0f);
    EXPECT_EQ(light.Diffuse.g, 1.0f);
    EXPECT_EQ(light.Diffuse.a, 0.0f);

    GR_Light_DefinePoint(2, 0, 0, 0, 50, 0xFFFFFF);
    ASSERT_EQ(D3DDevice->GetLight(2, &light), GFX_OK);
    // The linear attenuation is the reciprocal of the range: 1/50 = 0.02.
    EXPECT_FLOAT_EQ(light.Attenuation1, 1.0f / 50.0f);
    EXPECT_EQ(light.Range, 50.0f);

    GR_Light_DefineDirection(3, 0, 0, 2, 0x0000FF);
    ASSERT_EQ(D3DDevice->GetLight(3, &light), GFX_OK);
    EXPECT_EQ(light.Type, static_cast<uint32_t>(GFX_LIGHT_DIRECTIONAL));
    // The direction is passed on without being normalised, so z stays 2.
    EXPECT_EQ(light.Direction.z, 2.0f);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Diffuse.a, 0.0f);
    EXPECT_EQ(light.Range, 0.0f);

    // 11 & 7 is 3, so this switches on the directional light defined above, and index 3 switches
    // the same one off.
    GR_Light_Enable(11, true);
    bool on = false;
    ASSERT_EQ(D3DDevice->GetLightEnable(3, &on), GFX_OK);
    EXPECT_TRUE(on);
    GR_Light_Enable(3, false);
    ASSERT_EQ(D3DDevice->GetLightEnable(3, &on), GFX_OK);
    EXPECT_FALSE(on);
}

}  // namespace

}  // namespace test_d3d3d
