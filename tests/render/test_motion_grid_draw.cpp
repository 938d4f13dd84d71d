// mp_grid_draw: forbidden cells red, the others green, drawn into a surface.
#include "draw_test_fixture.h"
#include "runtime/instance/motion_planning.h"
#include "runtime/render/draw_state.h"

namespace test_motion_grid_draw {

TEST_F(DrawTest, GridDrawShowsForbiddenCellsRedAndFreeCellsGreen) {
    const int id = GR_Surface_Create(16, 16, -1);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(GR_Surface_SetTarget(0, id));
    GR_Draw_ClearAlpha(0x000000, 1.0f);
    GR_Draw_SetAlpha(1.0f);
    // The grid starts at (2, 2) with 2 by 2 cells of 4 pixels, so it covers 2 to 10 on both axes.
    // Cell (1, 0) spans x from 6 to 10 and y from 2 to 6, which is where the red pixel (8, 3)
    // lies.
    const int grid = MotionGrid_Create(2, 2, 2, 2, 4, 4);
    MotionGrid_Get(grid)->AddCell(1, 0);
    MotionGrid_Get(grid)->Draw();
    // The cells may still be waiting in the batch, so it is flushed before the surface is read.
    GR_Batch_Flush();
    const std::vector<uint32_t> px = ReadSurface(id);
    ASSERT_EQ(px.size(), 256u);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 16 + x]; };
    constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF008000u, kBlack = 0xFF000000u;
    EXPECT_EQ(at(3, 3), kGreen);   // cell (0, 0)
    EXPECT_EQ(at(8, 3), kRed);     // cell (1, 0)
    EXPECT_EQ(at(3, 8), kGreen);   // cell (0, 1)
    EXPECT_EQ(at(8, 8), kGreen);   // cell (1, 1)
    EXPECT_EQ(at(1, 1), kBlack);   // left of and above the grid
    EXPECT_EQ(at(12, 12), kBlack);
    // The surface is taken off as the target before it is freed.
    GR_Surface_ResetTarget();
    GR_Surface_Free(id, false);
    MotionGrid_FreeAll();
}

}  // namespace test_motion_grid_draw
