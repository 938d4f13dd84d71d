// The colour fill of a room layer's background element without a sprite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "runtime/graphics/layer_draw.h"
#include "runtime/render/batch.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/matrix.h"
#include "runtime/render/view.h"
#include "views_world.h"

namespace test_layer_fill {

namespace {

// Draws Layer_FillViewport into the window of ViewsWorldTest and checks the pixels read back
// through Window. The tests cover the blend, the edges of the viewport, and the matrices and draw
// state left after the call.
class LayerFill : public ViewsWorldTest {
protected:
    // Compares blue, green and red, ignores alpha, and allows a difference of 2 per channel for
    // rounding in the blend.
    static bool Near(uint32_t pixel, uint32_t argb) {
        for (int shift = 0; shift <= 16; shift += 8)
            if (std::abs(int((pixel >> shift) & 0xFF) - int((argb >> shift) & 0xFF)) > 2) return false;
        return true;
    }
};

TEST_F(LayerFill, HalfARedTintsTheWholeViewportAndLeavesTheMatricesAsTheyWere) {
    GR_Draw_Clear(0);
    FillRect(0, 0, kWidth, kHeight / 2, kGreen);
    GR_Batch_Flush();
    Matrix4x4 before[3];
    for (int k = 0; k < 3; ++k) GR_D3D_GetMatrix(k, &before[k]);
    const float offsetX = DrawState.offsetX;

    Layer_FillViewport(kRed, 0.5f);
    const std::vector<uint32_t> px = Window();
    // Half red over green above, over black below; every pixel, edges included.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Half of 255 is about 0x80, so red over green gives 0x808000 and red over black
            // 0x800000.
            const uint32_t expected = y < kHeight / 2 ? 0x808000u : 0x800000u;
            ASSERT_TRUE(Near(At(px, x, y), expected)) << x << "," << y << ": " << std::hex << At(px, x, y);
        }
    for (int k = 0; k < 3; ++k) {
        Matrix4x4 after;
        GR_D3D_GetMatrix(k, &after);
        EXPECT_EQ(std::memcmp(after.m, before[k].m, sizeof(after.m)), 0) << "matrix " << k;
    }
    EXPECT_EQ(PixelOffsetEnabled, 1);
    EXPECT_EQ(DrawState.offsetX, offsetX);
}

TEST_F(LayerFill, OnlyTheViewportIsFilled) {
    GR_Draw_Clear(0);
    // The viewport covers columns 16 to 47 and rows 8 to 31, so column 48 and row 32 are the first
    // ones outside.
    GR_D3D_SetViewport(16, 8, 32, 24);
    Layer_FillViewport(kBlue, 1.0f);
    GR_D3D_SetViewport(0, 0, kWidth, kHeight);
    const std::vector<uint32_t> px = Window();
    EXPECT_TRUE(Near(At(px, 16, 8), 0x0000FF));
    EXPECT_TRUE(Near(At(px, 47, 31), 0x0000FF));
    EXPECT_TRUE(Near(At(px, 15, 8), 0));
    EXPECT_TRUE(Near(At(px, 48, 31), 0));
    EXPECT_TRUE(Near(At(px, 20, 32), 0));
}

}  // namespace

}  // namespace test_layer_fill
