// Repaints of a surface: a clear and draws that match the surface's last paint
// are not drawn again; anything that differs, or any other write in between,
// is drawn, and what is read always shows the paint.
#include <functional>
#include <string>
#include <vector>

#include "draw_test_fixture.h"
#include "runtime/render/batch.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/surface_paint.h"
#include "runtime/render/texture.h"

namespace test_surface_paint {

namespace {

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

class SurfacePaintTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        GR_Surface_FreeAll();
        SurfaceIdCounter = 0;
        surface = GR_Surface_Create(16, 16, -1);
    }

    // A paint: the surface cleared to transparent, a rectangle and a line.
    void Paint(uint32_t colour, float x = 2, float y = 3, bool line = false) {
        ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
        GR_Draw_ClearAlpha(0x000000, 0.0f);
        GR_Draw_SetAlpha(1.0f);
        GR_Draw_SetColour(colour);
        GR_Draw_Rectangle(x, y, x + 4, y + 6, false);
        if (line) GR_Draw_Line(0, 15, 15, 15);
        GR_Surface_ResetTarget();
    }
    // Draw calls the device got since the last call.
    uint64_t Draws() {
        const uint64_t n = GR_TotalDrawCalls - seen;
        seen = GR_TotalDrawCalls;
        return n;
    }
    // Pixels differing from the rectangle at (x, y) in the colour (ABGR in the
    // read words: 0xAARRGGBB) over transparent black.
    int Wrong(uint32_t argb, int x = 2, int y = 3) {
        return Mismatches(ReadSurface(surface), 16, 16, x, y, x + 5, y + 7, argb, 0x00000000u);
    }

public:
    int surface = -1;

protected:
    uint64_t seen = 0;
};

TEST_F(SurfacePaintTest, AMatchingRepaintIsNotDrawnAgain) {
    Paint(kRed);
    EXPECT_GT(Draws(), 0u);
    EXPECT_EQ(Wrong(0xFFFF0000u), 0);
    Draws();
    Paint(kRed);
    EXPECT_EQ(Draws(), 0u) << "the same paint again";
    EXPECT_FALSE(SurfacePaint_Held());
    EXPECT_EQ(Wrong(0xFFFF0000u), 0);
}

// Each change between two paints, or between them, makes the second drawn.
TEST_F(SurfacePaintTest, AnyDifferenceOrWriteInBetweenIsDrawn) {
    struct Case {
        std::string what;
        std::function<void(SurfacePaintTest&)> between;  // after the first paint
        uint32_t colour;
        float x;
        uint32_t expect;  // 0: pixels not checked
        int expectX;
    };
    const std::vector<Case> cases = {
        {"another colour", [](SurfacePaintTest&) {}, kGreen, 2, 0xFF00FF00u, 2},
        {"another place", [](SurfacePaintTest&) {}, kRed, 6, 0xFFFF0000u, 6},
        {"a draw into the surface",
         [](SurfacePaintTest& t) {
             ASSERT_TRUE(GR_Surface_SetTarget(0, t.surface));
             GR_Draw_SetColour(kBlue);
             GR_Draw_Rectangle(0, 0, 15, 15, false);
             GR_Surface_ResetTarget();
         },
         kRed, 2, 0xFFFF0000u, 2},
        {"a clear of the surface",
         [](SurfacePaintTest& t) {
             ASSERT_TRUE(GR_Surface_SetTarget(0, t.surface));
             GR_Draw_ClearAlpha(kBlue, 1.0f);
             GR_Batch_Flush();
             GR_Surface_ResetTarget();
         },
         kRed, 2, 0xFFFF0000u, 2},
        {"pixels written", [](SurfacePaintTest& t) {
             std::vector<uint32_t> blue(16 * 16, 0xFFFF0000u);
             GR_D3D_WriteSurfacePixels(blue.data(), GR_Texture_GetD3D(GR_Surface_GetTexture(t.surface)), 0, 0, 16, 16);
         },
         kRed, 2, 0xFFFF0000u, 2},
        {"another blend mode", [](SurfacePaintTest&) { GR_SetBlendMode(1); }, kRed, 2, 0, 2},
    };
    for (const Case& c : cases) {
        GR_SetBlendMode(0);
        Paint(kRed);
        c.between(*this);
        Draws();
        Paint(c.colour, c.x);
        EXPECT_GT(Draws(), 0u) << c.what;
        if (c.expect != 0) { EXPECT_EQ(Wrong(c.expect, c.expectX), 0) << c.what; }
        GR_SetBlendMode(0);
    }
}

// Several batches (a rectangle and a line) are held together and matched.
TEST_F(SurfacePaintTest, APaintOfSeveralBatchesIsMatchedWhole) {
    Paint(kRed, 2, 3, true);
    Draws();
    Paint(kRed, 2, 3, true);
    EXPECT_EQ(Draws(), 0u);
    Paint(kRed, 2, 3, false);
    EXPECT_GT(Draws(), 0u) << "the line left out";
    const std::vector<uint32_t> px = ReadSurface(surface);
    EXPECT_EQ(px[15 * 16 + 8], 0x00000000u) << "no line";
}

// What reaches the device in the middle of a paint (a state change, a read of
// the target) draws the held part first, in order.
TEST_F(SurfacePaintTest, WorkInTheMiddleOfAPaintSeesItsStart) {
    Paint(kRed);
    ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
    GR_Draw_ClearAlpha(0x000000, 0.0f);
    GR_Draw_SetAlpha(1.0f);
    GR_Draw_SetColour(kGreen);
    GR_Draw_Rectangle(2, 3, 6, 9, false);
    GR_Draw_SetColour(kBlue);
    GR_Draw_Rectangle(8, 3, 12, 9, false);
    const std::vector<uint32_t> mid = ReadSurface(surface);
    EXPECT_FALSE(SurfacePaint_Held());
    GR_Surface_ResetTarget();
    ASSERT_EQ(mid.size(), 256u);
    EXPECT_EQ(mid[4 * 16 + 3], 0xFF00FF00u);
    EXPECT_EQ(mid[4 * 16 + 9], 0xFF0000FFu);
    EXPECT_EQ(mid[0], 0x00000000u);

    // A render state changed between two draws of a paint.
    ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
    GR_Draw_ClearAlpha(0x000000, 0.0f);
    GR_Draw_SetColour(kRed);
    GR_Draw_Rectangle(2, 3, 6, 9, false);
    g_GPUState.SetRenderState(GPU_RS_COLORWRITEENABLE, 0);
    GR_Draw_Rectangle(8, 3, 12, 9, false);
    g_GPUState.SetRenderState(GPU_RS_COLORWRITEENABLE, 15);
    GR_Surface_ResetTarget();
    const std::vector<uint32_t> px = ReadSurface(surface);
    EXPECT_EQ(px[4 * 16 + 3], 0xFFFF0000u);
    EXPECT_EQ(px[4 * 16 + 9], 0x00000000u) << "drawn without colour writes";
}

// A skipped repaint leaves the sampled copy of the surface alone when it
// already holds the paint, and asks for it when it does not.
TEST_F(SurfacePaintTest, TheSampledCopyIsMadeOnlyWhenItLacksThePaint) {
    DeviceTexture* t = GR_Texture_GetD3D(GR_Surface_GetTexture(surface));
    ASSERT_NE(t, nullptr);
    Paint(kRed);
    Paint(kRed);
    EXPECT_NE(t->flags & DEVTEX_NEEDS_UPLOAD, 0u) << "never copied since the paint";
    GR_D3D_SetTexture(0, t);
    EXPECT_EQ(t->flags & DEVTEX_NEEDS_UPLOAD, 0u);
    Draws();
    Paint(kRed);
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(t->flags & DEVTEX_NEEDS_UPLOAD, 0u) << "the copy holds the paint";
    Paint(kGreen);
    EXPECT_NE(t->flags & DEVTEX_NEEDS_UPLOAD, 0u) << "a new paint";
    const int other = GR_Surface_Create(16, 16, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, other));
    GR_Draw_ClearAlpha(0x000000, 0.0f);
    GR_Surface_Draw(surface, 0, 0);
    GR_Surface_ResetTarget();
    const std::vector<uint32_t> px = ReadSurface(other);
    ASSERT_EQ(px.size(), 256u);
    EXPECT_EQ(px[4 * 16 + 3], 0xFF00FF00u) << "the green paint is sampled";
}

// A freed surface forgets its paint: one made in its place is drawn.
TEST_F(SurfacePaintTest, ASurfaceMadeAgainIsDrawn) {
    Paint(kRed);
    GR_Surface_Free(surface, false);
    surface = GR_Surface_Create(16, 16, -1);
    Draws();
    Paint(kRed);
    EXPECT_GT(Draws(), 0u);
    EXPECT_EQ(Wrong(0xFFFF0000u), 0);
}

}  // namespace

}  // namespace test_surface_paint
