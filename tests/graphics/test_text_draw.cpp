// Text drawn on the offscreen GL device: FreeType file fonts with their glyph
// cache, the built-in font on the overlay image, reading pixels back, clears.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/run/runner.h"
#include "runtime/render/batch.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "text_test_support.h"

namespace test_text_draw {

namespace {

// Fixture for text tests on a 64 x 48 offscreen device. Most tests draw through DrawInSurface and
// then judge the result with InkBox, or by reading single pixels. Drawing goes to a cleared
// transparent surface so that alpha alone tells ink from background. Font, colour, alignment and
// the overlay texture are global state, so a test that swaps in its own overlay puts the saved one
// back itself.
class TextDrawTest : public TextTest {
protected:
    void SetUp() override {
        // SDL looks at this variable when its video starts, so it has to be set before the device
        // is created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        TextTest::SetUp();
        ASSERT_TRUE(GR_D3D_InitHeadless(64, 48, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
        // The fonts are read from the Debian package's folder as the game folder.
        Runner_SetGameDirectory(kDejaVuFolder);
    }
    // Runs even when an ASSERT in SetUp or in the test failed, so it first pops surface targets
    // that may still be on the stack. The text renderer and the fonts go before the textures, and
    // the textures before the device. FontDynamicTextureSize is set back because some tests shrink
    // it, and a later test would otherwise get the small cache.
    void TearDown() override {
        while (SurfaceStackTop > 0) GR_Surface_ResetTarget();
        GR_D3D_EndFrame(false);
        GR_Text_Shutdown();
        Font_Shutdown();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        FontDynamicTextureSize = 1024;
        TextTest::TearDown();
    }

    // Draws into a new transparent surface and reads it back (0xAARRGGBB).
    template <typename Draw>
    std::vector<uint32_t> DrawInSurface(int w, int h, Draw draw) {
        // The checks in here are EXPECT because gtest's ASSERT returns without a value and so
        // cannot be used in a function that returns one.
        const int id = GR_Surface_Create(w, h, -1);
        EXPECT_GE(id, 0);
        EXPECT_TRUE(GR_Surface_SetTarget(0, id));
        // Pixels the draw does not touch keep alpha 0, which InkBox counts as no ink.
        GR_Draw_ClearAlpha(0, 0.0f);
        draw();
        // Text may still be waiting as vertices in the batch. It is flushed while the surface is
        // the target, so that it lands there and is present when the pixels are read.
        GR_Batch_Flush();
        GR_Surface_ResetTarget();
        SurfaceRecord* record = GR_Surface_Get(id);
        uint32_t* block = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(record->texture), 0, 0, w, h);
        EXPECT_NE(block, nullptr);
        // Stays empty if the read failed, and InkBox then returns all -1. The pixel block belongs
        // to this function, so it is copied before being freed.
        std::vector<uint32_t> px;
        if (block != nullptr) px.assign(block, block + static_cast<size_t>(w) * h);
        MEM_FREE(block);
        return px;
    }

    // The box of pixels whose alpha is above the threshold: {left, top, right, bottom} (inclusive), or all -1.
    static std::array<int, 4> InkBox(const std::vector<uint32_t>& px, int w, uint32_t threshold = 0x80) {
        // -1 means not set yet. For left and top it must be tested for, since no x or y is smaller
        // than it; for right and bottom the first pixel found is larger anyway.
        std::array<int, 4> box{-1, -1, -1, -1};
        for (size_t i = 0; i < px.size(); ++i) {
            // The default drops antialiased edge pixels less than about half covered, one reason
            // the tests allow a pixel of difference.
            if ((px[i] >> 24) < threshold) continue;
            // Rows are packed without padding: with w = 64, index 130 is x = 2, y = 2.
            const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
            if (box[0] < 0 || x < box[0]) box[0] = x;
            if (box[1] < 0 || y < box[1]) box[1] = y;
            if (x > box[2]) box[2] = x;
            if (y > box[3]) box[3] = y;
        }
        return box;
    }
};

}  // namespace

TEST_F(TextDrawTest, AFileFontDrawsItsGlyphsWhereTheRecordsSay) {
    const int f = Font_Add("DejaVuSansMono.ttf", 12, false, false, 32, 127);
    ASSERT_GE(f, 0);
    CFontZD* font = Font_Get(f);
    // 32 to 127 inclusive is 96 characters, so the font must hold at least one record for each.
    ASSERT_GT(font->glyphCount, 95);
    EXPECT_EQ(font->GetFirst(), 32);
    EXPECT_EQ(font->GetLast(), 127);
    EXPECT_EQ(font->antialias, 3);
    EXPECT_GT(font->lineHeight, 12);
    GR_Text_SetFont(f);
    GR_Draw_SetColour(0xFFFFFF);
    GR_Draw_SetAlpha(1.0f);
    const std::vector<uint32_t> px = DrawInSurface(64, 48, [] { GR_Text_Draw(10, 4, "H", -1, -1); });
    GlyphRecord* h = font->GetGlyph('H');
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h->x, GLYPH_NOT_CACHED) << "drawing made the glyph resident";
    const std::array<int, 4> box = InkBox(px, 64);
    ASSERT_GE(box[0], 0) << "glyph pixels were drawn";
    // The H's stems span its record's width from pen + offset; its foot is the record's height below the line's top.
    EXPECT_NEAR(box[0], 10 + h->offset, 1);
    // The box is inclusive, hence the -1: with an offset of 1 and a width of 5, the ink runs from
    // column 11 to column 15.
    EXPECT_NEAR(box[2], 10 + h->offset + h->width - 1, 1);
    EXPECT_NEAR(box[3], 4 + h->height - 1, 1);
    EXPECT_GT(box[1], 4) << "the glyph carries its space above the letter";
    // White ink: a fully covered pixel is white.
    int solid = 0;
    for (uint32_t p : px)
        if ((p >> 24) == 0xFF) {
            EXPECT_EQ(p, 0xFFFFFFFFu);
            ++solid;
        }
    EXPECT_GT(solid, 6) << "the stems are fully covered";
    // A line width that matches the sum of the shifts.
    EXPECT_EQ(GR_Text_Width("HH", -1, -1), 2 * h->shift);
}

TEST_F(TextDrawTest, FileFontRangeCacheSizeAndMissingFiles) {
    // Must be set before Font_Add, which makes the font's cache texture at this width.
    FontDynamicTextureSize = 512;
    // The range reaches past both ends on purpose: -5 is raised to 0 and 300 lowered to 255.
    const int f = Font_Add("DejaVuSansMono.ttf", 10, true, false, -5, 300);
    CFontZD* font = Font_Get(f);
    EXPECT_EQ(font->GetFirst(), 0);
    EXPECT_EQ(font->GetLast(), 255);
    EXPECT_TRUE(font->GetBold());
    ASSERT_NE(GR_Texture_Get(font->texture), nullptr);
    EXPECT_EQ(GR_Texture_Get(font->texture)->width, 512);
    EXPECT_GT(font->GetCharWidth('W'), 0);
    // 0x2603 is above the last character, 255, so its width has to come from the fallback.
    EXPECT_EQ(font->GetCharWidth(0x2603), font->GetCharWidth(GLYPH_MISSING_BOX)) << "missing: the box character, if any";

    // Emptied so that the search below can only match what this Font_Add logs.
    s_console.clear();
    const int missing = Font_Add("nothere.ttf", 12, false, false, 32, 127);
    ASSERT_GE(missing, 0) << "the font still takes its slot";
    EXPECT_NE(s_console.find("FreeType :: unable to find font file nothere.ttf"), std::string::npos);
    GR_Text_SetFont(missing);
    EXPECT_EQ(GR_Text_Width("abc", -1, -1), 0);
    // There is nothing to compare here: the test passes if drawing with a font that has no glyphs
    // returns normally.
    GR_Text_Draw(0, 0, "abc", -1, -1);
}

TEST_F(TextDrawTest, ManyGlyphsCycleThroughASmallCache) {
    FontDynamicTextureSize = 64;  // a handful of cells
    const int f = Font_Add("DejaVuSansMono.ttf", 12, false, false, 32, 127);
    CFontZD* font = Font_Get(f);
    ASSERT_GT(font->cache.cellCount, 0);
    // With fewer cells than the 26 letters drawn, later letters must take over the cells of
    // earlier ones; a larger cache would never have to reuse a cell.
    ASSERT_LT(font->cache.cellCount, 26);
    GR_Text_SetFont(f);
    GR_Draw_SetColour(0xFFFFFF);
    const std::vector<uint32_t> px =
        DrawInSurface(64, 48, [] { GR_Text_Draw(0, 0, "abcdefghijklmnopqrstuvwxyz", -1, -1); });
    // Looked up without GetGlyph, which would make them resident again.
    int resident = 0, lettersDrawn = 0;
    for (int g = 0; g < font->glyphCount; ++g) {
        const GlyphRecord* r = font->glyphs[g];
        // Only the letters drawn are counted, so the match with cellCount below also shows that no
        // other glyph holds a cell.
        if (r->ch < 'a' || r->ch > 'z') continue;
        ++lettersDrawn;
        if (r->x != GLYPH_NOT_CACHED) ++resident;
    }
    EXPECT_EQ(lettersDrawn, 26);
    EXPECT_EQ(resident, font->cache.cellCount) << "every cell holds one of the last letters drawn";
    const GlyphRecord* z = nullptr;
    for (int g = 0; g < font->glyphCount; ++g)
        if (font->glyphs[g]->ch == 'z') z = font->glyphs[g];
    ASSERT_NE(z, nullptr);
    EXPECT_NE(z->x, GLYPH_NOT_CACHED) << "the last letter drawn is resident";
    EXPECT_GE(InkBox(px, 64)[0], 0);
}

TEST_F(TextDrawTest, TheBuiltInFontDrawsFromTheOverlayImage) {
    DeviceTexture* overlay = DeviceTexture_Create(256, 128, 0, 0, TEXFMT_A8R8G8B8);
    // With every texel opaque white, a glyph comes out as a solid rectangle the size of its
    // record, so its box and its centre pixel can be predicted without knowing the letter's shape.
    std::vector<uint32_t> white(256 * 128, 0xFFFFFFFFu);
    ASSERT_TRUE(DeviceTexture_CreateFromPixels(overlay, 0, 256, 128, white.data()));
    // The renderer's pointer is kept and put back before the test's overlay is freed, or the
    // global would be left pointing at a dead texture.
    DeviceTexture* saved = StatsFontTexture;
    StatsFontTexture = overlay;
    // -1 selects the built-in font.
    GR_Text_SetFont(-1);
    // Draw colours are 0xBBGGRR but pixels read back are 0xAARRGGBB, so this red is expected below
    // as 0xFFFF0000.
    GR_Draw_SetColour(0x0000FF);
    const std::vector<uint32_t> px = DrawInSurface(64, 48, [] { GR_Text_Draw(4, 4, "A", -1, -1); });
    const std::array<int, 4> box = InkBox(px, 64);
    // The glyph record of "A" on the image, widened by the half-pixel bias.
    const BuiltinGlyph a = GR_BuiltinFont_Glyphs()['A' - BUILTIN_FONT_FIRST_CHAR];
    EXPECT_NEAR(box[0], 4, 1);
    EXPECT_NEAR(box[1], 4, 1);
    EXPECT_NEAR(box[2], 4 + a.width, 1);
    EXPECT_NEAR(box[3], 4 + a.height, 1);
    EXPECT_EQ(px[(4 + a.height / 2) * 64 + 4 + a.width / 2], 0xFFFF0000u) << "red ink";
    // Called here to check what it does to the overlay. TearDown calls it again, so a repeated
    // shutdown has to work.
    GR_Text_Shutdown();
    EXPECT_EQ(StatsFontTexture, overlay) << "the overlay image stays the renderer's";
    StatsFontTexture = saved;
    GR_D3D_FreeTexture(overlay);
}

TEST_F(TextDrawTest, ColourGradientsAndTurnedText) {
    DeviceTexture* overlay = DeviceTexture_Create(256, 128, 0, 0, TEXFMT_A8R8G8B8);
    std::vector<uint32_t> white(256 * 128, 0xFFFFFFFFu);
    ASSERT_TRUE(DeviceTexture_CreateFromPixels(overlay, 0, 256, 128, white.data()));
    DeviceTexture* saved = StatsFontTexture;
    StatsFontTexture = overlay;
    GR_Text_SetFont(-1);
    // Blue on the left edge, red on the right, across the whole line of four glyphs.
    const BuiltinGlyph a = GR_BuiltinFont_Glyphs()['A' - BUILTIN_FONT_FIRST_CHAR];
    // The four colours go round the corners of the line: the first and fourth belong to the left
    // edge, the second and third to the right. In 0xBBGGRR, 0xFF0000 is blue and 0x0000FF is red.
    std::vector<uint32_t> px = DrawInSurface(64, 48, [] {
        GR_Text_DrawColour(2, 2, "AAAA", -1, -1, 0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000, 1.0f);
    });
    const int midRow = 2 + a.height / 2;
    // Samples lie just inside each end, where the other colour has already mixed in a little, so
    // the checks use limits, not exact values. For a glyph 8 wide, the right sample is at x = 2 +
    // 32 - 1 = 33.
    const uint32_t left = px[midRow * 64 + 3], right = px[midRow * 64 + 2 + 4 * a.width - 1];
    EXPECT_GT(left & 0xFF, 0xC0u) << std::hex << left;
    EXPECT_LT((left >> 16) & 0xFF, 0x40u) << std::hex << left;
    EXPECT_GT((right >> 16) & 0xFF, 0xC0u) << std::hex << right;
    EXPECT_LT(right & 0xFF, 0x40u) << std::hex << right;
    // A quarter turn: the line runs up the screen from its start.
    GR_Draw_SetColour(0xFFFFFF);
    px = DrawInSurface(64, 48, [] { GR_Text_DrawTransformed(10, 46, "AAA", -1, -1, 1.0f, 1.0f, 90.0f); });
    const std::array<int, 4> box = InkBox(px, 64);
    EXPECT_NEAR(box[3], 46, 1);
    // The line's length now counts upwards from y = 46 and its height to the right from x = 10:
    // three glyphs 8 wide would reach up to y = 22.
    EXPECT_NEAR(box[1], 46 - 3 * a.width, 1) << "three glyphs";
    EXPECT_NEAR(box[0], 10, 1);
    EXPECT_NEAR(box[2], 10 + a.height, 1);
    GR_Text_Shutdown();
    StatsFontTexture = saved;
    GR_D3D_FreeTexture(overlay);
}

TEST_F(TextDrawTest, ClearsAndReadingPixelsBack) {
    Call("draw_clear", {Num(0x0000FF)});
    EXPECT_EQ(NumberOf(Call("draw_getpixel", {Num(3), Num(3)})), 255.0);
    // The same red with alpha 255 in the top byte: 255 * 16777216 + 255 = 4278190335.
    EXPECT_EQ(NumberOf(Call("draw_getpixel_ext", {Num(3), Num(3)})), 4278190335.0);
    const std::vector<uint32_t> px = DrawInSurface(8, 8, [&] { Call("draw_clear_alpha", {Num(0xFF00), Num(0)}); });
    EXPECT_EQ(px[0] >> 24, 0u) << "alpha 0 clears to transparent";
    Call("draw_set_alpha_test", {Num(1)});
    EXPECT_EQ(NumberOf(Call("draw_get_alpha_test", {})), 1.0);
    Call("draw_set_alpha_test_ref_value", {Num(40)});
    EXPECT_EQ(NumberOf(Call("draw_get_alpha_test_ref_value", {})), 40.0);
    Call("draw_set_alpha_test", {Num(0)});
    EXPECT_EQ(NumberOf(Call("draw_get_alpha_test", {})), 0.0);
}

TEST_F(TextDrawTest, ALayoutDrawsWhatTheTextDrawDrawsInsideItsClip) {
    const int f = Font_Add("DejaVuSansMono.ttf", 10, false, false, 32, 127);
    ASSERT_GE(f, 0);
    GR_Text_SetFont(f);
    GR_Draw_SetColour(0xFFFFFF);
    constexpr int kW = 100, kH = 60;
    // The letters g, y and p hang below the baseline, so a line dropped too early at the top edge
    // would leave visible pixels missing.
    std::string words;
    for (int i = 0; i < 60; ++i) words += "gyp" + std::to_string(i) + " ";
    std::string line;
    for (int i = 0; i < 200; ++i) line += "long ";
    struct Case {
        const char* what;
        std::string text;
        float x, y;
        int separation, width, halign, valign;
        TextClip clip;
        int runsAtMost;  // -1: as many as the split's lines
    };
    std::vector<Case> cases = {
        {"all inside", "Quick brown fox jumps", 2, 2, -1, 60, 0, 0, {0, 0, kW, kH}, -1},
        {"centred, growing up", "Quick brown fox jumps over", 50, 58, 14, 60, 1, 2, {0, 0, kW, kH}, -1},
        {"right, middle", "Quick\nbrown fox", 98, 30, -1, -1, 2, 1, {0, 0, kW, kH}, -1},
        {"one line running off the right", line, 10, 10, -1, -1, 0, 0, {0, 0, kW, kH}, 1},
        {"a clip inside the surface", words, 2, -20, 12, 60, 0, 0, {20, 10, 80, 40}, 5},
    };
    // Lines cut by the top and the bottom edge at every height of a line.
    for (int shift = 0; shift < 12; ++shift)
        cases.push_back({"lines above and below", words, 2, -200.0f - shift, 12, 40, 0, 0, {0, 0, kW, kH}, 8});
    for (const auto& c : cases) {
        GR_Text_SetHAlign(c.halign);
        GR_Text_SetVAlign(c.valign);
        // The plain draw of the whole text is the reference; the layout gets the same position,
        // separation, width and alignment, plus the clip.
        const std::vector<uint32_t> drawn = DrawInSurface(
            kW, kH, [&] { GR_Text_Draw(c.x, c.y, c.text.c_str(), c.separation, c.width); });
        TextLayout layout;
        const std::vector<uint32_t> laid = DrawInSurface(kW, kH, [&] {
            layout.Build(c.x, c.y, c.text.c_str(), c.separation, c.width, c.clip);
            layout.Draw();
        });
        ASSERT_EQ(drawn.size(), laid.size());
        int differing = 0;
        // Only pixels inside the clip are compared, since the layout may leave out anything beyond
        // it. Right and bottom are exclusive.
        for (int y = static_cast<int>(c.clip.top); y < static_cast<int>(c.clip.bottom); ++y)
            for (int x = static_cast<int>(c.clip.left); x < static_cast<int>(c.clip.right); ++x)
                if (drawn[size_t(y) * kW + x] != laid[size_t(y) * kW + x]) ++differing;
        EXPECT_EQ(differing, 0) << c.what << " at " << c.y;
        // Two blank images would also be equal, so some ink is required.
        EXPECT_GE(InkBox(laid, kW)[0], 0) << c.what << ": something shows";
        TStringList list;
        // The splitter works with its own global font, set just for this call and cleared after
        // it.
        GR_Text_SetSplittingFont(Font_Get(f));
        GR_Text_SplitLines(c.text.c_str(), c.width, &list);
        GR_Text_SetSplittingFont(nullptr);
        // Lines counts every line of the split, even those outside the clip; Runs counts only what
        // was kept for drawing.
        EXPECT_EQ(layout.Lines(), list.Count()) << c.what;
        if (c.runsAtMost < 0) {
            EXPECT_EQ(layout.Runs(), list.Count()) << c.what;
        } else {
            EXPECT_LE(layout.Runs(), c.runsAtMost) << c.what;
            size_t kept = 0;
            for (int r = 0; r < layout.Runs(); ++r)
                for (const uint16_t* ch = layout.RunText(r); *ch != 0; ++ch) ++kept;
            // For the single long line this means at most 30 of its 1000 characters may be kept.
            EXPECT_LE(kept, 30u * static_cast<size_t>(c.runsAtMost)) << c.what << ": glyphs past the clip are left out";
        }
    }
}

TEST_F(TextDrawTest, ASpriteFontLayoutKeepsEveryLine) {
    TextLayout layout;
    // Starts at y = 1000, far below the clip's bottom of 10, and still expects its text to be
    // kept: here the clip must not remove lines.
    layout.Build(0, 1000, "ab\ncd\n\nef", -1, -1, {0, 0, 10, 10});
    ASSERT_EQ(layout.Lines(), 4);
    ASSERT_EQ(layout.Runs(), 3) << "all but the empty line";
    // Runs are numbered without the empty line, so run 2 is the fourth line of the text.
    EXPECT_EQ(Narrow(layout.RunText(2)), "ef");
}

}  // namespace test_text_draw
