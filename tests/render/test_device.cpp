/*
 * Drives the device layer through frames, resets and render targets, and checks the result by
 * reading pixels back. Tests on the render fixture start with a frame already open. Most resets
 * run between GR_D3D_EndFrame and GR_D3D_StartFrame; one runs inside the open frame on purpose.
 * Engine draw calls take colours with red in the lowest byte, while the device's own Clear and the
 * pixels read back have red in the third byte, so 0xFF0000 drawn is 0xFF0000FF read. The
 * DeviceModes tests check sizing and mode choice by plain calls and need no frame.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/main_window.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/core/debug_markers.h"
#include "runtime/run/error_report.h"

#include <string>

namespace test_device {

namespace {

using DeviceTest = RenderTest;

// Asks the device itself, not the engine's own state, so it shows what a flush or reset really
// sent.
uint32_t DeviceSampler(uint32_t stage, uint32_t type) {
    uint32_t v = 0;
    D3DDevice->GetSamplerState(stage, type, &v);
    return v;
}

TEST_F(DeviceTest, StartUpState) {
    EXPECT_EQ(ManagedPoolMode, 1);
    EXPECT_EQ(BackBufferWidth, kSize);
    EXPECT_EQ(ScreenWidth, kSize);
    EXPECT_EQ(ViewportRect.width, kSize);
    EXPECT_EQ(ViewRect.width, float(kSize));
    EXPECT_TRUE(GR_Texture_Exists(WhiteTextureId));
    EXPECT_EQ(SceneDepth, 1);
    // The projection set by the start-up rewrote the fog range; it reaches the device at a flush.
    GR_Batch_Flush();
    EXPECT_TRUE(g_GPUState.IsClean());
    EXPECT_GE(RenderTargetCount, 1);
    EXPECT_LE(RenderTargetCount, 4);
}

// SceneDepth works as an open flag here, not a nesting count: a second begin leaves it at 1. The
// statistics counter moves only when an open scene is really closed.
TEST_F(DeviceTest, FrameBeginsAndEndsOnce) {
    const int stats = DebugStatsFrameCount;
    GR_D3D_BeginScene();  // already open: ignored
    EXPECT_EQ(SceneDepth, 1);
    EXPECT_TRUE(GR_D3D_EndFrame(true));
    EXPECT_EQ(SceneDepth, 0);
    EXPECT_EQ(DebugStatsFrameCount, stats + 1);
    GR_D3D_EndScene();  // already closed: ignored
    EXPECT_EQ(DebugStatsFrameCount, stats + 1);
    EXPECT_TRUE(GR_D3D_StartFrame());
}

TEST_F(DeviceTest, BackBufferSurvivesPresent) {
    GR_Texture_DrawExt(WhiteTextureId, 0, 0, 4, 4, 4, 4, 0, 0x00FF00, 1.0f);
    GR_D3D_EndFrame(true);
    ASSERT_TRUE(GR_D3D_StartFrame());
    EXPECT_EQ(At(ReadBackBuffer(), 5, 5), 0xFF00FF00u);
}

// A reset loses surfaces and device state, but managed textures survive. Stage 1 is set to linear
// first and flushed, so that its loss can be told from a setting that never reached the device.
TEST_F(DeviceTest, ResetKeepsTexturesAndStageZeroState) {
    const int id = MakePage();
    GR_SetTextureRepeat(true);
    GR_SetTextureInterpolationExt(1, true);
    GR_Batch_Flush();
    ASSERT_EQ(DeviceSampler(1, GFX_SAMP_MAGFILTER), uint32_t(GFX_TEXF_LINEAR));
    GR_D3D_EndFrame(false);

    const int surface = GR_Surface_Create(16, 16, -1);
    ASSERT_TRUE(GR_Surface_Exists(surface));
    ASSERT_TRUE(GR_D3D_ResetAndRestore());
    EXPECT_FALSE(GR_Surface_Exists(surface));  // surfaces do not survive a reset
    ASSERT_TRUE(GR_D3D_StartFrame());
    // The managed texture survived.
    ASSERT_TRUE(GR_Texture_Exists(id));
    TexturePageEntry e{};
    e.width = e.height = e.cropWidth = e.cropHeight = e.boundWidth = e.boundHeight = 4;
    e.texture = static_cast<int16_t>(id);
    // Clears to black so that the pixel checked next can only come from drawing the page. The page
    // lies at (8, 8), which puts its pixel (1, 2) at (9, 10).
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(GR_TPE_Draw(&e, 8, 8));
    const auto px = ReadBackBuffer();
    EXPECT_EQ(At(px, 9, 10), PagePixel(1, 2));
    // Stage 0's filtering and addressing were rewritten; stage 1's setting was not.
    EXPECT_EQ(DeviceSampler(0, GFX_SAMP_ADDRESSU), uint32_t(GFX_TADDRESS_WRAP));
    EXPECT_EQ(DeviceSampler(0, GFX_SAMP_MAGFILTER), uint32_t(GFX_TEXF_POINT));
    EXPECT_NE(DeviceSampler(1, GFX_SAMP_MAGFILTER), uint32_t(GFX_TEXF_LINEAR));
    GR_SetTextureRepeat(false);
}

// A pending size waits until the next reset, which applies it and sets it back to -1, meaning
// none. Window, view and present parameters must all follow, or drawing would be scaled or cut
// off.
TEST_F(DeviceTest, PendingSizeIsAppliedAtTheReset) {
    GR_D3D_EndFrame(false);
    PendingWidth = 48;
    PendingHeight = 40;
    ASSERT_TRUE(GR_D3D_ResetAndRestore());
    EXPECT_EQ(PendingWidth, -1);
    EXPECT_EQ(BackBufferWidth, 48);
    EXPECT_EQ(BackBufferHeight, 40);
    EXPECT_EQ(WindowedWidth, 48);
    EXPECT_EQ(ScreenWidth, 48);
    EXPECT_EQ(ViewportRect.width, 48);
    EXPECT_EQ(ViewRect.height, 40.0f);
    GfxPresentParameters pp;
    D3DDevice->GetPresentParameters(&pp);
    EXPECT_EQ(pp.BackBufferWidth, 48u);
    ASSERT_TRUE(GR_D3D_StartFrame());
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    width = 48;
    // The quad covers x 44 to 47 and y 36 to 39, the far corner of the 48 by 40 screen. It appears
    // whole only if viewport and projection both took the new size.
    GR_Texture_DrawExt(WhiteTextureId, 0, 0, 44, 36, 4, 4, 0, 0xFFFFFF, 1.0f);
    EXPECT_EQ(RectMismatches(ReadBackBuffer(), 44, 36, 48, 40, 0xFFFFFFFFu, 0xFF000000u), 0);
}

// The start-up frame is still open when the first frame's deferred reset runs (display_reset
// in a create event), as is the frame of a display_set_size call in an event: what the rest of
// that frame draws, into a surface or onto the screen, arrives.
TEST_F(DeviceTest, ResetInsideAnOpenFrameKeepsItsDrawing) {
    ASSERT_EQ(SceneDepth, 1);
    ASSERT_TRUE(GR_D3D_ResetAndRestore());
    // The reset hands back an open scene, so the frame under way can go on without a new start.
    EXPECT_EQ(SceneDepth, 1);

    const int surface = GR_Surface_Create(16, 16, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
    GR_D3D_Clear(0xFF0000FFu, 1.0f, 0, CLEAR_TARGET);
    GR_Texture_DrawExt(WhiteTextureId, 0, 0, 4, 4, 8, 8, 0, 0x00FF00, 1.0f);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    // The pixels come as a plain array with 16 to a row, so (6, 6) is index 6 * 16 + 6. The caller
    // owns the array and must free it.
    uint32_t* px = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(GR_Surface_GetTexture(surface)), 0, 0, 16, 16);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[1 * 16 + 1], 0xFFFF0000u);  // the clear
    EXPECT_EQ(px[6 * 16 + 6], 0xFF00FF00u);  // the quad
    MEM_FREE(px);

    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // Drawn at (20, 20), the surface's pixels (1, 1) and (6, 6) land on (21, 21) and (26, 26), the
    // two read below.
    GR_Surface_Draw(surface, 20, 20);
    EXPECT_EQ(At(ReadBackBuffer(), 21, 21), 0xFFFF0000u);
    EXPECT_EQ(At(ReadBackBuffer(), 26, 26), 0xFF00FF00u);
    GR_Surface_Free(surface, false);

    // The frame ends and the next one begins as usual.
    EXPECT_TRUE(GR_D3D_EndFrame(false));
    EXPECT_EQ(SceneDepth, 0);
    ASSERT_TRUE(GR_D3D_StartFrame());
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    GR_Texture_DrawExt(WhiteTextureId, 0, 0, 2, 2, 4, 4, 0, 0xFF0000, 1.0f);
    EXPECT_EQ(At(ReadBackBuffer(), 3, 3), 0xFF0000FFu);
}

TEST_F(DeviceTest, RenderTargetStack) {
    DeviceTexture* rt = DeviceTexture_Create(16, 16, 0, DEVTEX_CREATE_RENDERTARGET, TEXFMT_A8R8G8B8);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width, 16);
    // Nothing is saved yet, so a pop is refused. The stack takes eight sets and refuses the ninth.
    // Seven pops leave one saved set, and the end of the test needs it to get back to the screen.
    EXPECT_FALSE(GR_D3D_PopRenderTarget());
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(GR_D3D_PushRenderTarget()) << i;
    EXPECT_FALSE(GR_D3D_PushRenderTarget());
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(GR_D3D_PopRenderTarget());
    EXPECT_EQ(GR_D3D_RenderTargetDepth(), 1);

    // Draw into the target, sample it back on the back buffer.
    ASSERT_TRUE(GR_D3D_SetRenderTarget(0, rt));
    D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF123456u, 1.0f, 0);
    // A saved set holds the target now: freeing it is refused (reported, not fatal).
    ASSERT_TRUE(GR_D3D_PushRenderTarget());
    GR_D3D_FreeTexture(rt);
    EXPECT_TRUE(DeviceTexture_IsLive(rt));
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_NE(std::string(Error_LastText()).find("Cannot free this surface - call surface_reset_target before calling "
                                                 "surface_free"),
              std::string::npos);
    Error_ResetState();
    ASSERT_TRUE(GR_D3D_PopRenderTarget());
    // The first pop only brings back the set that holds the texture. This one restores the set
    // saved at the start, where a null target means the back buffer.
    ASSERT_TRUE(GR_D3D_PopRenderTarget());
    EXPECT_EQ(GR_D3D_GetRenderTarget(0), nullptr);
    // Registering hands the texture to the id, so freeing the id destroys it. That works now
    // because no saved set refers to it any more.
    const int id = GR_Texture_Register(rt, 16, 16);
    ASSERT_TRUE(GR_Texture_Draw(id, 0, 0));
    EXPECT_EQ(At(ReadBackBuffer(), 3, 3), 0xFF123456u);
    GR_Texture_Free(id);
    EXPECT_FALSE(DeviceTexture_IsLive(rt));
}

TEST(DeviceModes, FitSizeToScreen) {
    // 2000 x 1200 on 1920 x 1080 with a frame reserve of 30.
    int w = 2000, h = 1200;
    // The width is cut to 1920 first, which makes the height 1200 * 1920 / 2000 = 1152. That still
    // exceeds 1080 - 30 = 1050, so the width shrinks again by 1050 / 1152, to about 1750. The
    // expected value repeats the float arithmetic so both sides truncate alike.
    Window_FitSize(1920, 1080, DISPLAY_KEEP_ASPECT, 30, &w, &h);
    EXPECT_EQ(w, static_cast<int>(1050.0f / 1152.0f * 1920.0f));
    EXPECT_EQ(h, 1050);
    w = 2000;
    h = 1200;
    // Without the aspect flag each side is cut on its own, to 1920 and 1050. A borderless window
    // below has no frame, so the reserve is not taken off and 1100 is cut only to 1080.
    Window_FitSize(1920, 1080, 0, 30, &w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1050);
    w = 800;
    h = 1100;
    Window_FitSize(1920, 1080, DISPLAY_BORDERLESS, 30, &w, &h);
    EXPECT_EQ(h, 1080);
}

TEST(DeviceModes, ChooseDisplayMode) {
    DisplayModeList list{};
    DisplayMode modes[] = {{800, 600, 32, 60, 0, 0}, {1024, 768, 32, 60, 1, 0}, {640, 480, 32, 60, 2, 0},
                           {3000, 2000, 16, 60, 3, 0}, {3000, 2000, 32, 75, 4, 0}, {3000, 2000, 32, 59, 5, 0}};
    list.modes = modes;
    list.modeCount = 6;
    DisplayModeList* savedLists = DisplayModeLists;
    const int savedCount = DisplayModeListCount;
    // The global list points at local arrays, so it must be put back before the test returns. The
    // checks use EXPECT, which goes on after a failure and so still reaches the restore.
    DisplayModeLists = &list;
    DisplayModeListCount = 1;
    EXPECT_EQ(GR_D3D_ChooseDisplayMode(800, 600), &modes[0]);
    // 640 by 480 is too small, so the smallest mode that holds 700 by 500 is taken.
    EXPECT_EQ(GR_D3D_ChooseDisplayMode(700, 500), &modes[0]);
    // Nothing big enough: the nearest area, 32-bit, refresh nearest 60.
    EXPECT_EQ(GR_D3D_ChooseDisplayMode(3100, 2100), &modes[5]);
    DisplayModeLists = savedLists;
    DisplayModeListCount = savedCount;
}

TEST(DeviceModes, MultisampleChoice) {
    // Three samples are not accepted and fall back to none. The swap effect follows the sample
    // count: 1 while multisampling is on, 3 when it is off.
    GR_D3D_SetMultisample(3);
    EXPECT_EQ(MultisampleType, 0);
    EXPECT_EQ(SwapEffectChoice, 3);
    GR_D3D_SetMultisample(4);
    EXPECT_EQ(MultisampleType, 4);
    EXPECT_EQ(SwapEffectChoice, 1);
    GR_D3D_SetMultisample(0);
    EXPECT_EQ(SwapEffectChoice, 3);
}

}  // namespace

}  // namespace test_device
