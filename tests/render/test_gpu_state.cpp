/*
 * Checks the cache of render and sampler states that sits between the drawing calls and the
 * device. Setters change only the cache, and a flush carries the differences over, so the tests
 * that read the device back call GR_Batch_Flush first. The first two tests work on a GPUState of
 * their own without a device, while the others go through the shared g_GPUState. Push and Pop save
 * and restore the cached values, and what a Pop changes reaches the device at the next flush.
 */
#include <gtest/gtest.h>

#include <string>

#include "render_fixture.h"
#include "runtime/core/console.h"

namespace test_gpu_state {

namespace {

std::string g_captured;
void Capture(const TConsole*, const char* text, void*) { g_captured += text; }

// Asks the device and not the cache, which is how a test can see whether a flush has already
// happened.
uint32_t DeviceState(uint32_t state) {
    uint32_t v = 0;
    D3DDevice->GetRenderState(state, &v);
    return v;
}

uint32_t DeviceSampler(uint32_t stage, uint32_t type) {
    uint32_t v = 0;
    D3DDevice->GetSamplerState(stage, type, &v);
    return v;
}

TEST(GPUStateCache, DefaultsAndDirtyRule) {
    GPUState s;
    // A new cache counts as dirty although nothing was set, because its defaults have not been
    // written to a device yet.
    EXPECT_FALSE(s.IsClean());
    EXPECT_EQ(s.GetRenderState(GPU_RS_SRCBLEND), 5u);
    EXPECT_EQ(s.GetRenderState(GPU_RS_DESTBLEND), 6u);
    EXPECT_EQ(s.GetRenderState(GPU_RS_STENCILMASK), 0xFFFFFFFFu);
    // Float states are held as their bit patterns: 0x3F800000 is 1.0, and 0x41800000 below is
    // 16.0.
    EXPECT_EQ(s.GetRenderState(GPU_RS_FOGEND), 0x3F800000u);
    EXPECT_EQ(s.GetRenderState(36), 0u);
    EXPECT_EQ(s.GetSamplerState(3, GPU_SS_MAXMIP), 0x41800000u);
    // Stages run from 0 to 7, so stage 8 has no entry and reads as 0.
    EXPECT_EQ(s.GetSamplerState(8, 0), 0u);
    EXPECT_EQ(s.GetSamplerState(0, 10), 0u);
    s.Flush();  // no device: the values are recorded all the same
    EXPECT_TRUE(s.IsClean());
    s.SetRenderState(GPU_RS_SRCBLEND, 2);
    EXPECT_FALSE(s.IsClean());
    s.SetRenderState(GPU_RS_SRCBLEND, 5);  // back to what the device has: nothing to write
    EXPECT_TRUE(s.IsClean());
    s.SetSamplerState(7, GPU_SS_MAGFILTER, 0);
    EXPECT_NE(s.SamplerDirtyMask(1), 0u);
    s.Flush();
    EXPECT_EQ(s.DeviceSamplerValue(7, GPU_SS_MAGFILTER), 0u);
}

TEST(GPUStateCache, StackOverflowAndUnderflow) {
    GPUState s;
    s.Flush();
    g_captured.clear();
    TConsole_SetCapture(Capture, nullptr);
    // 32 pushes fit, saving the values 0 to 31. The 33rd reports the full stack and saves nothing,
    // so the first Pop below gives 31 and not 99.
    for (int i = 0; i < 32; ++i) {
        s.SetRenderState(GPU_RS_ALPHAREF, static_cast<uint32_t>(i));
        s.Push();
    }
    EXPECT_EQ(g_captured, "");
    s.SetRenderState(GPU_RS_ALPHAREF, 99);
    s.Push();
    EXPECT_EQ(g_captured, "GPU state stack has run out of space\n");
    for (int i = 31; i >= 0; --i) {
        s.Pop();
        EXPECT_EQ(s.GetRenderState(GPU_RS_ALPHAREF), static_cast<uint32_t>(i));
    }
    g_captured.clear();
    s.SetRenderState(GPU_RS_ALPHAREF, 77);
    // A Pop on the empty stack reports the error but still loads the lowest entry: the 77 is lost,
    // the 0 saved by the first Push returns, and the depth stays 0 instead of going negative.
    s.Pop();
    EXPECT_EQ(g_captured, "Attempting to drop below bottom of GPU state stack\n");
    EXPECT_EQ(s.GetRenderState(GPU_RS_ALPHAREF), 0u);  // the bottom entry again
    EXPECT_EQ(s.StackDepth(), 0);
    // The capture is taken off again, or console text of later tests would go on collecting in
    // g_captured.
    TConsole_SetCapture(nullptr, nullptr);
}

using GPUStateTest = RenderTest;

TEST_F(GPUStateTest, StatesReachTheDeviceOnlyAtTheFlush) {
    GR_Batch_Flush();
    GR_SetBlendMode(1);
    // Mode 1 is set but not flushed, so the device still has the destination factor of the normal
    // mode.
    EXPECT_EQ(DeviceState(GFX_RS_DESTBLEND), uint32_t(GFX_BLEND_INVSRCALPHA));
    GR_Batch_Flush();
    EXPECT_EQ(DeviceState(GFX_RS_SRCBLEND), uint32_t(GFX_BLEND_SRCALPHA));
    EXPECT_EQ(DeviceState(GFX_RS_DESTBLEND), uint32_t(GFX_BLEND_ONE));
    // The two factors are handled separately: 40 becomes the zero factor, while the valid 3 goes
    // through unchanged.
    GR_SetBlendModeExt(40, 3);  // out of range: zero
    GR_Batch_Flush();
    EXPECT_EQ(DeviceState(GFX_RS_SRCBLEND), uint32_t(GFX_BLEND_ZERO));
    EXPECT_EQ(DeviceState(GFX_RS_DESTBLEND), 3u);
    GR_SetBlendMode(0);
    // Red and blue are on, with the bits 1 and 4, which makes the 5 expected from the device.
    GR_SetColourWriteEnable(true, false, true, false);
    // The cache has its own numbering, which is translated on the way to the device. The 0 for the
    // depth test arrives as "always", 2 as counter-clockwise culling, and the 9 for the fill mode
    // as solid.
    g_GPUState.SetRenderState(GPU_RS_ZFUNC, 0);
    g_GPUState.SetRenderState(GPU_RS_CULLMODE, 2);
    g_GPUState.SetRenderState(GPU_RS_FILLMODE, 9);
    GR_Batch_Flush();
    EXPECT_EQ(DeviceState(GFX_RS_COLORWRITEENABLE), 5u);
    EXPECT_EQ(DeviceState(GFX_RS_ZFUNC), uint32_t(GFX_CMP_ALWAYS));
    EXPECT_EQ(DeviceState(GFX_RS_CULLMODE), uint32_t(GFX_CULL_CCW));
    EXPECT_EQ(DeviceState(GFX_RS_FILLMODE), uint32_t(GFX_FILL_SOLID));
}

TEST_F(GPUStateTest, PushPopRestoresThroughTheDevice) {
    GR_SetBlendMode(1);
    g_GPUState.Push();
    GR_SetBlendMode(3);
    GR_SetTextureRepeat(true);
    GR_Batch_Flush();
    EXPECT_EQ(DeviceState(GFX_RS_SRCBLEND), uint32_t(GFX_BLEND_ZERO));
    EXPECT_EQ(DeviceSampler(4, GFX_SAMP_ADDRESSU), uint32_t(GFX_TADDRESS_WRAP));
    g_GPUState.Pop();
    // Mode 3 was flushed after the Push, so the restored values differ from what the device holds,
    // and the cache is dirty until the next flush writes them.
    EXPECT_FALSE(g_GPUState.IsClean());
    GR_Batch_Flush();
    EXPECT_EQ(DeviceState(GFX_RS_SRCBLEND), uint32_t(GFX_BLEND_SRCALPHA));
    EXPECT_EQ(DeviceState(GFX_RS_DESTBLEND), uint32_t(GFX_BLEND_ONE));
    EXPECT_EQ(DeviceSampler(4, GFX_SAMP_ADDRESSU), uint32_t(GFX_TADDRESS_CLAMP));
    GR_SetBlendMode(0);
}

TEST_F(GPUStateTest, BlendModeChangesThePixels) {
    GR_Texture_DrawExt(WhiteTextureId, 0, 0, 0, 0, 8, 8, 0, 0x000080, 1.0f);
    GR_SetBlendMode(1);  // add
    GR_Texture_DrawExt(WhiteTextureId, 0, 0, 0, 0, 8, 8, 0, 0x000040, 1.0f);
    GR_SetBlendMode(0);
    // Draw colours have red in the low byte, pixels read back have it above green and blue. Adding
    // the two reds gives 0x80 + 0x40 = 0xC0, hence 0xFFC00000.
    EXPECT_EQ(At(ReadBackBuffer(), 3, 3), 0xFFC00000u);
}

TEST_F(GPUStateTest, InterpolationAndStage7) {
    GR_SetTextureInterpolationExt(7, true);
    GR_Batch_Flush();
    EXPECT_EQ(DeviceSampler(7, GFX_SAMP_MAGFILTER), uint32_t(GFX_TEXF_LINEAR));
    EXPECT_EQ(DeviceSampler(0, GFX_SAMP_MAGFILTER), uint32_t(GFX_TEXF_POINT));
    EXPECT_TRUE(StageInterpolation[7]);
    // The query without a stage still answers false, although stage 7 is now interpolated.
    EXPECT_FALSE(GR_GetTextureInterpolation());
    GR_SetTextureInterpolationExt(9, true);  // outside 0..7: nothing
}

TEST_F(GPUStateTest, HiddenSurfaceNeedsThe3DMode) {
    GR_3D_SetHidden(true);
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_ZENABLE), 0u);
    Mode3DEnabled = true;
    GR_3D_SetHidden(true);
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_ZENABLE), 1u);
    Mode3DEnabled = false;
    // Asking for hidden surface removal outside the 3D mode is not just ignored: it turns the
    // depth test off, as the change from 1 to 0 shows.
    GR_3D_SetHidden(true);
    EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_ZENABLE), 0u);
}

TEST_F(GPUStateTest, FogRangeFollowsTheProjection) {
    FogStart = 100.0f;
    FogEnd = 200.0f;
    ProjectionIsOrtho = false;
    GR_3D_UpdateFogRange();
    uint32_t bits = g_GPUState.GetRenderState(GPU_RS_FOGSTART);
    float v;
    // The state holds the float's bits, so they are copied into a float, not converted from an
    // integer.
    std::memcpy(&v, &bits, 4);
    EXPECT_EQ(v, 100.0f);
    // In an orthographic projection the range is rescaled to the depth between the near and far
    // planes: (200 - 1) / (32000 - 1) = 199 / 31999, about 0.0062. In perspective the distances
    // are used as they are.
    ProjectionIsOrtho = true;
    ProjectionNear = 1.0f;
    ProjectionFar = 32000.0f;
    GR_3D_UpdateFogRange();
    bits = g_GPUState.GetRenderState(GPU_RS_FOGEND);
    std::memcpy(&v, &bits, 4);
    EXPECT_FLOAT_EQ(v, 199.0f / 31999.0f);
}

}  // namespace

}  // namespace test_gpu_state
