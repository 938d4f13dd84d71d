#include <gtest/gtest.h>

#include <vector>

#include "draw_test_fixture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/splash_draw.h"

namespace test_splash_draw {

namespace {

using SplashDrawTest = DrawTest;

TEST_F(SplashDrawTest, WindowSizeIsTheClientSize) {
    int w = 0, h = 0;
    GR_Window_GetSize(&w, &h);
    EXPECT_EQ(w, ClientWidth);
    EXPECT_EQ(h, ClientHeight);
}

TEST_F(SplashDrawTest, QuadFillsItsRectangleOfTheWindow) {
    GR_Draw_ClearAlpha(0x000000, 1.0f);
    std::vector<uint32_t> green(4 * 4, 0xFF00FF00u);
    const int texture = GR_Texture_CreateFromPixels(4, 4, green.data(), 64);
    GR_Draw_SplashQuad(texture, kWidth, kHeight, 16, 8, 48, 40);
    EXPECT_EQ(Mismatches(ReadBackBuffer(), kWidth, kHeight, 16, 8, 48, 40, 0xFF00FF00u, 0xFF000000u), 0);
}

TEST_F(SplashDrawTest, BuiltinSplashImageDraws) {
    GR_Draw_ClearAlpha(0x000000, 1.0f);
    GR_BuiltinImages_Init(GR_BuiltinImages_Table());
    const uint8_t* table = GR_BuiltinImages_Table();
    const uint32_t size = table[4 + 8 * 16] | table[5 + 8 * 16] << 8 | table[6 + 8 * 16] << 16 | uint32_t(table[7 + 8 * 16]) << 24;
    const uint32_t offset = table[8 + 8 * 16] | table[9 + 8 * 16] << 8 | table[10 + 8 * 16] << 16 | uint32_t(table[11 + 8 * 16]) << 24;
    const int texture = GR_Texture_CreateFromImageFile(table + offset, static_cast<int>(size), 0, 0);
    ASSERT_NE(GR_Texture_GetD3D(texture), nullptr);
    GR_Draw_SplashQuad(texture, kWidth, kHeight, 0, 0, kWidth, kHeight);
    int lit = 0;
    for (const uint32_t px : ReadBackBuffer()) lit += (px & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, kWidth * kHeight) << "the splash's background covers the whole quad";
}

}  // namespace

}  // namespace test_splash_draw
