// Surfaces: ids, the application surface's kept size, the surface stack with
// its messages, drawing into and out of surfaces, and freeing.
#include <cstring>
#include <string>
#include <vector>

#include "draw_test_fixture.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "runtime/core/command_line_flags.h"

namespace test_surfaces {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

class SurfaceTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        GR_Surface_FreeAll();
        SurfaceIdCounter = 0;
        ApplicationSurfaceWidth = ApplicationSurfaceHeight = -1;
    }
    void TearDown() override {
        ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
        DrawTest::TearDown();
    }
    bool LastErrorHas(const char* text) {
        const char* last = Error_LastText();
        return last != nullptr && std::strstr(last, text) != nullptr;
    }
};

TEST_F(SurfaceTest, IdsCountUpAndAreNotReusedBelowTheCounter) {
    EXPECT_EQ(GR_Surface_Create(16, 16, -1), 0);
    EXPECT_EQ(GR_Surface_Create(16, 16, -1), 1);
    GR_Surface_Free(0, false);
    EXPECT_FALSE(GR_Surface_Exists(0));
    EXPECT_EQ(GR_Surface_Create(16, 16, -1), 2);
    EXPECT_TRUE(GR_Surface_Exists(1));
    EXPECT_TRUE(GR_Surface_Exists(2));
    // An explicit id needs a record.
    EXPECT_EQ(GR_Surface_Create(16, 16, 0), -1);
    EXPECT_EQ(GR_Surface_Create(16, 16, 9), -1);
}

TEST_F(SurfaceTest, ASurfaceTakesTheLowestFreeTextureRow) {
    const int a = GR_Surface_Create(8, 8, -1);
    const int b = GR_Surface_Create(8, 8, -1);
    const int textureA = GR_Surface_GetTexture(a);
    const int textureB = GR_Surface_GetTexture(b);
    ASSERT_GE(textureA, 0);
    ASSERT_GT(textureB, textureA);
    GR_Surface_Free(a, false);
    const int c = GR_Surface_Create(8, 8, -1);
    EXPECT_EQ(GR_Surface_GetTexture(c), textureA);
}

TEST_F(SurfaceTest, SizesTexturesAndUnknownIds) {
    const int id = GR_Surface_Create(40, 24, -1);
    EXPECT_EQ(GR_Surface_GetWidth(id), 40);
    EXPECT_EQ(GR_Surface_GetHeight(id), 24);
    const int texture = GR_Surface_GetTexture(id);
    ASSERT_TRUE(GR_Texture_Exists(texture));
    DeviceTexture* device = GR_Texture_GetD3D(texture);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->width, 40);  // render targets keep their exact size
    EXPECT_EQ(device->height, 24);
    EXPECT_EQ(GR_Surface_GetWidth(77), -1);
    EXPECT_EQ(GR_Surface_GetHeight(77), -1);
    EXPECT_EQ(GR_Surface_GetTexture(77), -1);
    GR_Surface_Free(id, false);
    EXPECT_FALSE(GR_Texture_Exists(texture));
}

TEST_F(SurfaceTest, ApplicationSurfaceKeepsItsSizeAndIsFreedOnlyWhenForced) {
    ApplicationSurfaceId = 5;
    ApplicationSurfaceWidth = 320;
    ApplicationSurfaceHeight = 200;
    EXPECT_EQ(GR_Surface_GetWidth(5), 320);  // no record yet
    EXPECT_EQ(GR_Surface_GetHeight(5), 200);

    const int id = GR_Surface_Create(64, 32, -1);
    ApplicationSurfaceId = id;
    GR_Surface_Free(id, false);
    EXPECT_TRUE(GR_Surface_Exists(id));
    EXPECT_TRUE(GR_Surface_Resize(id, 48, 16));
    EXPECT_EQ(ApplicationSurfaceWidth, 48);
    EXPECT_EQ(ApplicationSurfaceHeight, 16);
    EXPECT_EQ(GR_Surface_GetWidth(id), 48);
    GR_Surface_Free(id, true);
    EXPECT_FALSE(GR_Surface_Exists(id));
}

TEST_F(SurfaceTest, ResizeKeepsTheIdAndRefusesUnknownIds) {
    EXPECT_FALSE(GR_Surface_Resize(3, 10, 10));
    const int id = GR_Surface_Create(16, 16, -1);
    EXPECT_TRUE(GR_Surface_Resize(id, 20, 12));
    EXPECT_EQ(GR_Surface_GetWidth(id), 20);
    EXPECT_EQ(GR_Surface_GetHeight(id), 12);
    DeviceTexture* device = GR_Texture_GetD3D(GR_Surface_GetTexture(id));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->width, 20);
    EXPECT_EQ(GR_Surface_Create(8, 8, -1), id + 1);
}

TEST_F(SurfaceTest, FreeAllForgetsEveryIdAndTheApplicationSurface) {
    const int a = GR_Surface_Create(8, 8, -1);
    const int b = GR_Surface_Create(8, 8, -1);
    ApplicationSurfaceId = b;
    ASSERT_TRUE(GR_Surface_SetTarget(0, a));
    GR_Surface_FreeAll();
    EXPECT_FALSE(GR_Surface_Exists(a));
    EXPECT_FALSE(GR_Surface_Exists(b));
    EXPECT_EQ(ApplicationSurfaceId, APPLICATION_SURFACE_NONE);
    EXPECT_EQ(SurfaceStackTop, 0);  // the target was reset first
    EXPECT_EQ(SurfaceTargetIds[0], -1);
}

TEST_F(SurfaceTest, SetTargetSetsTheViewToTheSurfaceAndResetRestoresTheWindowsView) {
    const ViewportRectRec before = ViewportRect;
    const ViewRectRec viewBefore = ViewRect;
    const int id = GR_Surface_Create(20, 10, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    EXPECT_EQ(SurfaceTargetIds[0], id);
    EXPECT_EQ(ViewportRect.width, 20);
    EXPECT_EQ(ViewportRect.height, 10);
    EXPECT_EQ(ViewRect.width, 20.0f);
    EXPECT_EQ(ViewRect.height, 10.0f);
    EXPECT_EQ(SurfaceStackTop, SURFACE_STACK_PUSH_WORDS);
    SkipSpriteCulling = true;
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(SurfaceTargetIds[0], -1);
    EXPECT_FALSE(SkipSpriteCulling);
    EXPECT_EQ(ViewportRect.x, before.x);
    EXPECT_EQ(ViewportRect.width, before.width);
    EXPECT_EQ(ViewportRect.height, before.height);
    EXPECT_EQ(ViewRect.width, viewBefore.width);
    EXPECT_EQ(ViewRect.height, viewBefore.height);
    EXPECT_EQ(SurfaceStackTop, 0);
}

TEST_F(SurfaceTest, ResetWithNothingSetFails) {
    EXPECT_FALSE(GR_Surface_ResetTarget());
    EXPECT_EQ(SurfaceTargetIds[0], -1);
}

TEST_F(SurfaceTest, SetTargetRefusesUnknownIdsAndStages) {
    const int id = GR_Surface_Create(8, 8, -1);
    EXPECT_FALSE(GR_Surface_SetTarget(0, id + 1));
    EXPECT_FALSE(GR_Surface_SetTarget(4, id));
    EXPECT_FALSE(GR_Surface_SetTarget(-1, id));
    EXPECT_EQ(SurfaceStackTop, 0);
}

TEST_F(SurfaceTest, NinthNestedTargetIsRefusedWithTheFullMessageAndTheEightResetInOrder) {
    int ids[9];
    for (int i = 0; i < 9; ++i) ids[i] = GR_Surface_Create(8 + i, 8, -1);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(GR_Surface_SetTarget(0, ids[i])) << i;
    EXPECT_EQ(Error_LastText(), nullptr);
    EXPECT_FALSE(GR_Surface_SetTarget(0, ids[8]));
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_STREQ(Error_LastText(),
                 "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_FALSE(FatalErrorShown);
    EXPECT_EQ(SurfaceStackTop, 8 * SURFACE_STACK_PUSH_WORDS);
    EXPECT_EQ(SurfaceTargetIds[0], ids[7]);
    for (int i = 7; i >= 0; --i) {
        EXPECT_EQ(SurfaceTargetIds[0], ids[i]);
        EXPECT_EQ(ViewportRect.width, 8 + i);
        ASSERT_TRUE(GR_Surface_ResetTarget()) << i;
    }
    EXPECT_EQ(SurfaceTargetIds[0], -1);
    EXPECT_EQ(ViewportRect.width, kWidth);
    EXPECT_FALSE(GR_Surface_ResetTarget());
}

TEST_F(SurfaceTest, AnUnresetTargetLeavesTheStackUnbalancedWithItsMessage) {
    EXPECT_TRUE(GR_Surface_CheckStackBalanced());
    EXPECT_EQ(Error_LastText(), nullptr);
    const int id = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    EXPECT_FALSE(GR_Surface_CheckStackBalanced());
    EXPECT_STREQ(Error_LastText(), "Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
    EXPECT_FALSE(FatalErrorShown);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_TRUE(GR_Surface_CheckStackBalanced());
}

TEST_F(SurfaceTest, FreeingACurrentTargetResetsItFirst) {
    const int id = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    GR_Surface_Free(id, false);
    EXPECT_FALSE(GR_Surface_Exists(id));
    EXPECT_EQ(SurfaceStackTop, 0);
    EXPECT_EQ(SurfaceTargetIds[0], -1);
    EXPECT_EQ(ViewportRect.width, kWidth);
}

TEST_F(SurfaceTest, WhatIsDrawnIntoASurfaceIsDrawnOutOfIt) {
    const int id = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    GR_Draw_ClearAlpha(0x000000, 1.0f);
    GR_Draw_SetAlpha(1.0f);
    GR_Draw_SetColour(0xFFFFFF);
    GR_Draw_Rectangle(0, 0, 3, 3, false);
    ASSERT_TRUE(GR_Surface_ResetTarget());

    GR_Draw_ClearAlpha(0x0000FF, 1.0f);  // the window: red
    GR_Surface_Draw(id, 10, 20);
    GR_Surface_DrawStretched(id, 30, 0, 16, 16, 0xFFFFFF, 1.0f);
    GR_Batch_Flush();
    const std::vector<uint32_t> px = ReadBackBuffer();
    ASSERT_EQ(px.size(), static_cast<size_t>(kWidth * kHeight));
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * kWidth + x]; };
    EXPECT_EQ(at(10, 20), kOpaqueWhite);
    EXPECT_EQ(at(13, 23), kOpaqueWhite);
    EXPECT_EQ(at(14, 20), kOpaqueBlack);
    EXPECT_EQ(at(17, 27), kOpaqueBlack);
    EXPECT_EQ(at(18, 20), 0xFFFF0000u);
    EXPECT_EQ(at(9, 20), 0xFFFF0000u);
    // Stretched twice: the 4x4 white corner becomes 8x8.
    EXPECT_EQ(at(30, 0), kOpaqueWhite);
    EXPECT_EQ(at(37, 7), kOpaqueWhite);
    EXPECT_EQ(at(38, 0), kOpaqueBlack);
    EXPECT_EQ(at(46, 0), 0xFFFF0000u);
}

// A create event run by a room change draws between frames: setting a surface as the target
// opens the next frame's scene, so the clear and the drawing arrive; that frame then begins,
// draws and ends as usual.
TEST_F(SurfaceTest, DrawingIntoASurfaceBetweenFramesArrives) {
    const int id = GR_Surface_Create(8, 8, -1);
    GR_D3D_EndFrame(false);
    ASSERT_EQ(SceneDepth, 0);
    EXPECT_FALSE(GR_Surface_SetTarget(0, id + 1));  // unknown: no scene is opened for it
    EXPECT_EQ(SceneDepth, 0);

    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    EXPECT_EQ(SceneDepth, 1);
    GR_Draw_ClearAlpha(0x0000FF, 1.0f);
    GR_Draw_SetAlpha(1.0f);
    GR_Draw_SetColour(0xFFFFFF);
    GR_Draw_Rectangle(0, 0, 3, 3, false);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    std::vector<uint32_t> px = ReadSurface(id);
    ASSERT_EQ(px.size(), 64u);
    EXPECT_EQ(Mismatches(px, 8, 8, 0, 0, 4, 4, kOpaqueWhite, 0xFFFF0000u), 0);

    ASSERT_TRUE(GR_D3D_StartFrame());
    EXPECT_EQ(SceneDepth, 1);
    GR_Draw_ClearAlpha(0x000000, 1.0f);
    GR_Surface_Draw(id, 10, 20);
    GR_Batch_Flush();
    px = ReadBackBuffer();
    ASSERT_EQ(px.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_EQ(px[static_cast<size_t>(21) * kWidth + 11], kOpaqueWhite);
    EXPECT_EQ(px[static_cast<size_t>(26) * kWidth + 16], 0xFFFF0000u);
    EXPECT_TRUE(GR_D3D_EndFrame(false));
    EXPECT_EQ(SceneDepth, 0);
    ASSERT_TRUE(GR_D3D_StartFrame());
}

TEST_F(SurfaceTest, DrawingPartOfAnUnknownSurfaceIsANonFatalError) {
    EXPECT_FALSE(GR_Surface_DrawPart(42, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1.0f));
    EXPECT_TRUE(LastErrorHas("Trying to use non-existing surface."));
    EXPECT_FALSE(FatalErrorShown);
    Error_ResetState();
    // The other drawing back ends do nothing.
    GR_Surface_Draw(42, 0, 0);
    GR_Surface_DrawExt(42, 0, 0, 1, 1, 0, 0xFFFFFF, 1.0f);
    GR_Surface_DrawStretched(42, 0, 0, 4, 4, 0xFFFFFF, 1.0f);
    GR_Surface_DrawTiled(42, 0, 0, 1, 1, true, true, 0, 0, 10, 10, 0xFFFFFF, 1.0f);
    GR_Surface_DrawGeneral(42, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1.0f);
    EXPECT_EQ(Error_LastText(), nullptr);
}

TEST_F(SurfaceTest, SecondStageTargetsPushNothing) {
    const int a = GR_Surface_Create(8, 8, -1);
    const int b = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, a));
    if (RenderTargetCount > 1) {
        EXPECT_TRUE(GR_Surface_SetTarget(1, b));
        EXPECT_EQ(SurfaceTargetIds[1], b);
    } else {
        EXPECT_FALSE(GR_Surface_SetTarget(1, b));
    }
    EXPECT_EQ(SurfaceStackTop, SURFACE_STACK_PUSH_WORDS);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(SurfaceTargetIds[1], -1);
}

// Two hundred thousand surfaces, as many fighters keep, made without device
// objects: ids count up, each takes the next texture row, every id is
// answered, and the rows freed with half of them are taken again lowest first.
TEST(SurfaceCost, TwoHundredThousandSurfacesMadeAskedFreedAndMadeAgain) {
    constexpr int kSurfaces = 200000;
    const bool onDemand = CreateTexturesOnDemand;
    CreateTexturesOnDemand = true;
    GR_Surface_FreeAll();
    SurfaceIdCounter = 0;
    std::vector<int> rows(kSurfaces);
    for (int i = 0; i < kSurfaces; ++i) {
        ASSERT_EQ(GR_Surface_Create(2, 3, -1), i);
        rows[static_cast<size_t>(i)] = GR_Surface_GetTexture(i);
        if (i > 0) {
            ASSERT_GT(rows[static_cast<size_t>(i)], rows[static_cast<size_t>(i) - 1]);
        }
    }
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < kSurfaces; ++i) ASSERT_TRUE(GR_Surface_Exists(i));
    EXPECT_FALSE(GR_Surface_Exists(kSurfaces));
    EXPECT_FALSE(GR_Surface_Exists(-1));
    for (int i = kSurfaces - 1; i >= 0; i -= 2) GR_Surface_Free(i, false);
    for (int i = 0; i < kSurfaces; ++i) ASSERT_EQ(GR_Surface_Exists(i), i % 2 == 0) << i;
    for (int i = 0; i < kSurfaces / 2; ++i) {
        ASSERT_EQ(GR_Surface_Create(2, 3, -1), kSurfaces + i);
        ASSERT_EQ(GR_Surface_GetTexture(kSurfaces + i), rows[static_cast<size_t>(2 * i + 1)]);
        ASSERT_EQ(GR_Surface_GetWidth(kSurfaces + i), 2);
    }
    GR_Surface_FreeAll();
    SurfaceIdCounter = 0;
    CreateTexturesOnDemand = onDemand;
}

}  // namespace

}  // namespace test_surfaces
