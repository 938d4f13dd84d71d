// draw_highscore on the offscreen device: ten rows a tenth of the height apart,
// names at the left edge and scores ending at the right edge.
#include <array>
#include <cstdlib>
#include <vector>

#include "runtime/io/highscore.h"
#include "runtime/render/batch.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "text_test_support.h"

namespace test_highscore_draw {

namespace {

// Draws the highscore table onto a transparent surface and measures where the text landed. The
// fixture brings up a headless device and swaps the built-in font's image for solid white, Draw
// returns the surface's pixels, and Ink reduces a range of columns to a bounding box. The test
// compares those boxes with the rectangle it passed in.
constexpr int kW = 128;
constexpr int kH = 112;

class HighscoreDrawTest : public TextTest {
protected:
    void SetUp() override {
        // SDL reads this variable when its video starts, so it must be set before the device is
        // made.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        TextTest::SetUp();
        ASSERT_TRUE(GR_D3D_InitHeadless(kW, kH, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
        int id = -1;
        if (!Function_Find("draw_highscore", &id)) InitHighscoreFunctions();
        Highscore_Init();
        // The built-in font, drawn from a plain white overlay image.
        overlay = DeviceTexture_Create(256, 128, 0, 0, TEXFMT_A8R8G8B8);
        // With every texel opaque white, a glyph draws as a filled block, so its inked height
        // follows from the glyph's size and not from its shape.
        std::vector<uint32_t> white(256 * 128, 0xFFFFFFFFu);
        ASSERT_TRUE(DeviceTexture_CreateFromPixels(overlay, 0, 256, 128, white.data()));
        saved = StatsFontTexture;
        StatsFontTexture = overlay;
        GR_Text_SetFont(-1);
    }
    // Runs even when an ASSERT in SetUp stopped early, hence the null check. The font texture is
    // restored before the overlay is freed, so the global never points at a freed texture, and the
    // device goes only after the textures.
    void TearDown() override {
        GR_Text_Shutdown();
        StatsFontTexture = saved;
        if (overlay != nullptr) GR_D3D_FreeTexture(overlay);
        while (SurfaceStackTop > 0) GR_Surface_ResetTarget();
        GR_D3D_EndFrame(false);
        Font_Shutdown();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        Highscore_Init();
        TextTest::TearDown();
    }
    std::vector<uint32_t> Draw(double x1, double y1, double x2, double y2) {
        const int id = GR_Surface_Create(kW, kH, -1);
        EXPECT_GE(id, 0);
        EXPECT_TRUE(GR_Surface_SetTarget(0, id));
        // Clearing to alpha 0 is what lets Ink tell text from background by alpha alone.
        GR_Draw_ClearAlpha(0, 0.0f);
        RValue r = Call("draw_highscore", {Num(x1), Num(y1), Num(x2), Num(y2)});
        RValue_Free(&r);
        // Batched glyphs have to be drawn while the surface is still the target, so the flush
        // comes before the reset.
        GR_Batch_Flush();
        GR_Surface_ResetTarget();
        SurfaceRecord* record = GR_Surface_Get(id);
        uint32_t* block = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(record->texture), 0, 0, kW, kH);
        EXPECT_NE(block, nullptr);
        std::vector<uint32_t> px;
        if (block != nullptr) px.assign(block, block + static_cast<size_t>(kW) * kH);
        MEM_FREE(block);
        return px;
    }
    // {left, top, right, bottom} of the inked pixels with x in [from, to), or all -1.
    static std::array<int, 4> Ink(const std::vector<uint32_t>& px, int from, int to) {
        std::array<int, 4> box{-1, -1, -1, -1};
        for (int y = 0; y < kH; ++y)
            for (int x = from; x < to; ++x) {
                // Pixels below half alpha don't count as ink. Rows are scanned downwards, so the
                // first hit fixes the top and the latest one the bottom, while left and right need
                // comparing.
                if ((px[static_cast<size_t>(y) * kW + x] >> 24) < 0x80) continue;
                if (box[0] < 0 || x < box[0]) box[0] = x;
                if (box[1] < 0) box[1] = y;
                box[2] = std::max(box[2], x);
                box[3] = y;
            }
        return box;
    }
    DeviceTexture* overlay = nullptr;
    DeviceTexture* saved = nullptr;
};

}  // namespace

TEST_F(HighscoreDrawTest, RowsStepByATenthAndScoresEndAtTheRight) {
    // Every name empty except the best one's.
    std::vector<RValue> texts = {Str("Top"), Str(""), Str("esc")};
    RValue r = Call("highscore_set_strings", texts);
    RValue_Free(&r);
    for (RValue& t : texts) RValue_Free(&t);
    // Clearing comes before adding, or it would take the 7 away again.
    Highscore_ClearAll();
    Highscore_Add("A", 7);
    const BuiltinGlyph a = GR_BuiltinFont_Glyphs()['A' - BUILTIN_FONT_FIRST_CHAR];
    const std::vector<uint32_t> px = Draw(4, 2, 124, 105);  // rows 10 apart (103 / 10)
    // Names are sought left of x = 40 and scores from x = 80, so neither box picks up the other
    // column. Ten rows step by 10, which puts the last one 9 x 10 = 90 below the first.
    const std::array<int, 4> names = Ink(px, 0, 40);
    EXPECT_NEAR(names[0], 4, 1);
    EXPECT_NEAR(names[1], 2, 1);
    EXPECT_NEAR(names[3], 2 + a.height, 1) << "one name, in the first row";
    const std::array<int, 4> scores = Ink(px, 80, kW);
    EXPECT_NEAR(scores[2], 124, 2) << "scores end at x2";
    EXPECT_NEAR(scores[1], 2, 1);
    EXPECT_NEAR(scores[3] - scores[1], 90 + a.height, 2) << "ten rows, the last 90 below the first";
}

}  // namespace test_highscore_draw
