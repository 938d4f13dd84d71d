// Line splitting, wrapping, measuring and alignment of text, with a fixed-width
// sprite font (its glyphs drawn on the offscreen device and found again by
// their marker pixels), and the built-in default font.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/back_buffer.h"
#include "platform/gfx/gfx_device.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/view.h"
#include "text_test_support.h"

namespace test_text_layout {

using Lines_ = std::vector<std::string>;

TEST_F(TextTest, LineBreaksAndTheirPartners) {
    const struct {
        const char* text;
        Lines_ lines;
    } cases[] = {
        {"ab\r\ncd", {"ab", "cd"}},
        {"ab\n\rcd", {"ab", "cd"}},
        {"ab\ncd", {"ab", "cd"}},
        {"ab\rcd", {"ab", "cd"}},
        {"ab\n\ncd", {"ab", "", "cd"}},
        {"ab\r\n\r\ncd", {"ab", "", "cd"}},
        {"ab\n", {"ab"}},
        {"\nab", {"", "ab"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lines(c.text, -1), c.lines) << "no wrap: " << c.text;
        EXPECT_EQ(Lines(c.text, 1000), c.lines) << "wrap: " << c.text;
    }
    TStringList list;
    GR_Text_SplitLines(nullptr, -1, &list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(TextTest, WordWrapping) {
    const struct {
        const char* text;
        int width;
        Lines_ lines;
    } cases[] = {
        {"abcd efgh", 60, {"abcd", "efgh"}},          // room for six letters
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},   // one word wider than the line
        {"abc", 0, {}},                               // width 0: no lines
        {"   abc", 0, {}},
        {"abcd efgh", -1, {"abcd efgh"}},             // negative: never wraps
        {"ab   cd", 40, {"ab", "  cd"}},              // all spaces but the first begin the next line
        {"  ab cd", 40, {"  ab", "cd"}},              // leading spaces are kept, not measured
        {"ab cd\nef", 1000, {"ab cd", "ef"}},
        {"abcd efgh", 45, {"abcd", "efgh"}},          // a letter past the width is given back
        {"abcd efgh", 90, {"abcd efgh"}},             // exactly full: the ninth letter is kept
        {"ab ", 1000, {"ab"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " @" << c.width;
    // A character wider than the line ends the text there.
    EXPECT_EQ(Lines("abc", 5), Lines_{});
}

TEST_F(TextTest, HashIsALineBreakOnlyInTheOldLayout) {
    ArchiveHasLayers = false;
    EXPECT_EQ(Lines("a#b", -1), (Lines_{"a", "b"}));
    EXPECT_EQ(Lines("a\\#b", -1), (Lines_{"a#b"}));
    EXPECT_EQ(Lines("ab#cd ef", 40), (Lines_{"ab", "cd", "ef"}));
    ArchiveHasLayers = true;
    EXPECT_EQ(Lines("a#b", -1), (Lines_{"a#b"}));
}

TEST_F(TextTest, MeasuringWithSeparationAndWidth) {
    EXPECT_EQ(GR_Text_Width("abc", -1, -1), 30);
    EXPECT_EQ(GR_Text_Width("abc\nabcde\nab", -1, -1), 50);
    EXPECT_EQ(GR_Text_Width("", -1, -1), 0);
    EXPECT_EQ(GR_Text_Width(nullptr, -1, -1), 0);
    EXPECT_EQ(GR_Text_Height("abc", -1, -1), 12);
    EXPECT_EQ(GR_Text_Height("a\nb\nc", -1, -1), 36) << "-1 steps by the line height";
    EXPECT_EQ(GR_Text_Height("a\nb\nc", 20, -1), 12 + 2 * 20);
    EXPECT_EQ(GR_Text_Height("", 20, -1), 0);
    EXPECT_EQ(GR_Text_Width("abcd efgh", -1, 60), 40);
    EXPECT_EQ(GR_Text_Height("abcd efgh", -1, 60), 24);

    RValue text = Str("abcd efgh");
    EXPECT_EQ(NumberOf(Call("string_width", {text})), 90.0);
    EXPECT_EQ(NumberOf(Call("string_height", {text})), 12.0);
    EXPECT_EQ(NumberOf(Call("string_width_ext", {text, Num(-1), Num(60)})), 40.0);
    EXPECT_EQ(NumberOf(Call("string_height_ext", {text, Num(-1), Num(60)})), 24.0);
    EXPECT_EQ(NumberOf(Call("string_height_ext", {text, Num(30), Num(60)})), 42.0);
    EXPECT_EQ(NumberOf(Call("string_height_ext", {text, Num(-1), Num(-1)})), 12.0);
    RValue_Free(&text);
}

// The font's sprite drawn for real: each glyph leaves its marker pixel at the
// glyph's top-left corner (unscaled, one pixel per glyph).
class GlyphDrawTest : public TextTest {
protected:
    static constexpr int kCanvas = 192;
    static constexpr uint32_t kBlack = 0xFF000000u;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        TextTest::SetUp();
        ASSERT_TRUE(GR_D3D_InitHeadless(kCanvas, kCanvas, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
        GR_SetViewCullRect(0, 0, kCanvas, kCanvas, 0);
        GR_MarkViewDirty();
        SkipSpriteCulling = false;
        Mode3DEnabled = false;
        FontSprite_AddMarked(0, 10, 12, static_cast<int>(frameChars.size()));
        GR_Draw_SetColour(0xFFFFFF);  // white: the markers keep their colours
        Clear();
    }
    void TearDown() override {
        GR_D3D_EndFrame(false);
        Sprite_Reset();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        TextTest::TearDown();
    }

    void Clear() {
        GR_Batch_Flush();
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlack, 1.0f, 0);
    }
    std::vector<uint32_t> Read() { return ReadBackBufferPixels(); }

    // A drawn pixel: where, its colour, and the sprite and frame its marker names.
    struct Mark {
        int x, y;
        uint32_t colour;
        int sprite, frame;
    };
    // Every pixel that is not black, in reading order (top row first).
    std::vector<Mark> Marks() {
        const std::vector<uint32_t> px = Read();
        std::vector<Mark> out;
        for (int y = 0; y < kCanvas; ++y)
            for (int x = 0; x < kCanvas; ++x) {
                const uint32_t c = px[size_t(y) * kCanvas + x];
                if (c == kBlack) continue;
                out.push_back({x, y, c, static_cast<int>(c & 0xFF) - 1, static_cast<int>((c >> 8) & 0xFF) - 1});
            }
        return out;
    }
    // The text of the marks of sprite 0, in reading order.
    std::string DrawnText() {
        std::string s;
        for (const Mark& m : Marks()) {
            if (m.sprite != 0 || m.frame < 0 || m.frame >= static_cast<int>(frameChars.size())) return s + "?";
            char buf[4];
            char* p = buf;
            UTF8_EncodeAndAdvance(&p, frameChars[static_cast<size_t>(m.frame)]);
            s.append(buf, p);
        }
        return s;
    }
    // The marks of one frame of sprite 0.
    std::vector<std::pair<int, int>> PixelsOf(const std::vector<Mark>& marks, int frame) {
        std::vector<std::pair<int, int>> out;
        for (const Mark& m : marks)
            if (m.sprite == 0 && m.frame == frame) out.emplace_back(m.x, m.y);
        return out;
    }
    int FrameOf(char16_t c) const { return static_cast<int>(frameChars.find(c)); }
};

TEST_F(GlyphDrawTest, MultiByteAndMissingCharacters) {
    EXPECT_EQ(GR_Text_Width("\xC3\xA9\xE2\x82\xAC", -1, -1), 20) << "two multi-byte characters of the font";
    EXPECT_EQ(GR_Text_Width("a\xE2\x98\x83" "b", -1, -1), 20) << "a character the font lacks measures 0";
    EXPECT_EQ(Lines("\xE2\x82\xAC\xE2\x82\xAC \xC3\xA9\xC3\xA9", 30), (Lines_{"\xE2\x82\xAC\xE2\x82\xAC", "\xC3\xA9\xC3\xA9"}));
    // A font holding the box character shows it for every missing character.
    FontSprite_AddMarked(1, 7, 9, 2);
    const int boxed = Font_AddSpriteExt(1, "x\xE2\x96\xAF", false, 0);
    GR_Text_SetFont(boxed);
    EXPECT_EQ(GR_Text_Width("x\xE2\x98\x83y", -1, -1), 21);
    GR_Text_Draw(0, 0, "\xE2\x98\x83", -1, -1);
    const std::vector<Mark> marks = Marks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].sprite, 1);
    EXPECT_EQ(marks[0].frame, 1) << "the box's frame";
}

TEST_F(GlyphDrawTest, HorizontalAlignmentOffsetsEachLine) {
    const struct {
        int halign;
        int firstX, secondX;
    } cases[] = {{0, 100, 100}, {1, 100 - 20, 100 - 10}, {2, 100 - 40, 100 - 20}, {5, 100, 100}, {-1, 100, 100}};
    for (const auto& c : cases) {
        Clear();
        GR_Text_SetHAlign(c.halign);
        GR_Text_Draw(100, 50, "abcd\nef", -1, -1);
        const std::vector<Mark> m = Marks();
        ASSERT_EQ(m.size(), 6u);
        EXPECT_EQ(m[0].x, c.firstX) << c.halign;
        EXPECT_EQ(m[0].y, 50) << c.halign;
        EXPECT_EQ(m[1].x, c.firstX + 10) << c.halign;
        EXPECT_EQ(m[4].x, c.secondX) << c.halign;
        EXPECT_EQ(m[4].y, 62) << "the second line one line height lower";
        EXPECT_EQ(DrawnText(), "abcdef");
    }
}

TEST_F(GlyphDrawTest, VerticalAlignmentMovesTheFirstLine) {
    const struct {
        int valign;
        int top;
    } cases[] = {{0, 50}, {1, 50 - 22}, {2, 50 - 45}, {3, 50}};
    for (const auto& c : cases) {
        Clear();
        GR_Text_SetVAlign(c.valign);
        GR_Text_Draw(0, 50, "a\nb\nc", 15, -1);
        const std::vector<Mark> m = Marks();
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[0].y, c.top) << c.valign << ": 45 / 2 in integers";
        EXPECT_EQ(m[2].y, c.top + 30);
    }
}

TEST_F(GlyphDrawTest, SpacesAdvanceWithoutDrawing) {
    GR_Text_Draw(0, 0, "a b", -1, -1);
    const std::vector<Mark> m = Marks();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].x, 20);
    EXPECT_EQ(DrawnText(), "ab");
}

TEST_F(GlyphDrawTest, TransformedTextTurnsTheLineSteps) {
    GR_Text_DrawTransformed(100, 100, "ab\ncd", -1, -1, 2.0f, 1.0f, 90.0f);
    const std::vector<Mark> m = Marks();
    ASSERT_EQ(m.size(), 8u) << "four glyphs, their marker pixel 2 x 1 after the scale";
    // 90 degrees: the pen runs up the screen; lines step to the right. The
    // marker's two pixels run up from the glyph's corner (x scale 2, turned).
    using Px = std::vector<std::pair<int, int>>;
    EXPECT_EQ(PixelsOf(m, FrameOf(u'a')), (Px{{100, 98}, {100, 99}})) << "corner (100, 100)";
    EXPECT_EQ(PixelsOf(m, FrameOf(u'b')), (Px{{100, 78}, {100, 79}})) << "shift 10 x scale 2: corner (100, 80)";
    EXPECT_EQ(PixelsOf(m, FrameOf(u'c')), (Px{{112, 98}, {112, 99}})) << "one line height (12 x y scale 1)";
    EXPECT_EQ(PixelsOf(m, FrameOf(u'd')), (Px{{112, 78}, {112, 79}}));
}

TEST_F(GlyphDrawTest, DrawTextShowsTheValueAsText) {
    const struct {
        RValue value;
        const char* text;
    } cases[] = {{Num(3), "3"}, {Num(3.14159), "3.14"}, {Num(-0.5), "-0.50"}, {Num(12), "12"}};
    for (const auto& c : cases) {
        Clear();
        Call("draw_text", {Num(0), Num(0), c.value});
        EXPECT_EQ(DrawnText(), c.text);
    }
    RValue s = Str("ab\xC3\xA9");
    Clear();
    Call("draw_text_ext", {Num(0), Num(0), s, Num(-1), Num(-1)});
    EXPECT_EQ(DrawnText(), "ab\xC3\xA9");
    RValue_Free(&s);
}

TEST_F(GlyphDrawTest, ColourFormsLeaveTheDrawStateAlone) {
    GR_Draw_SetColour(0x123456);
    GR_Draw_SetAlpha(0.5f);
    // The marker (red 255) at the glyph's top-left takes colour 1 (red) at alpha 0.25.
    Call("draw_text_colour", {Num(0), Num(0), Num(7), Num(0xFF), Num(0xFF00), Num(0xFF0000), Num(0), Num(0.25)});
    std::vector<Mark> m = Marks();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].x, 0);
    EXPECT_EQ(m[0].y, 0);
    const int red = static_cast<int>((m[0].colour >> 16) & 0xFF);
    EXPECT_NEAR(red, 0.25 * 255 * 0.9, 12) << "the first glyph's top-left is colour 1, alpha 0.25";
    EXPECT_LT(static_cast<int>((m[0].colour >> 8) & 0xFF), 4);
    EXPECT_LT(static_cast<int>(m[0].colour & 0xFF), 4);
    // The plain form draws in the draw state's colour (red 0x56) and alpha 0.5.
    Clear();
    Call("draw_text", {Num(0), Num(0), Num(7)});
    m = Marks();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NEAR(static_cast<int>((m[0].colour >> 16) & 0xFF), 0x56 / 2, 2);
}

TEST_F(TextTest, StringWidthOfANumberIsATypeErrorAndZero) {
    const RValue r = Call("string_width", {Num(5)});
    EXPECT_EQ(NumberOf(r), 0.0);
    EXPECT_NE(Error_LastText(), nullptr) << "the string getter reports the kind";
}

TEST_F(TextTest, SettersAndTheDefaultFont) {
    Call("draw_set_halign", {Num(2)});
    EXPECT_EQ(TextHAlign, 2);
    Call("draw_set_halign", {Num(5)});
    EXPECT_EQ(TextHAlign, 0);
    Call("draw_set_valign", {Num(1)});
    EXPECT_EQ(TextVAlign, 1);
    draw_set_valign_typed(9);
    EXPECT_EQ(TextVAlign, 0);

    Call("draw_set_font", {Num(42)});
    EXPECT_EQ(TextCurrentFont, -1) << "no such font: none selected";
    CFontZD* builtin = Font_GetDefault();
    ASSERT_NE(builtin, nullptr) << "made at once";
    EXPECT_STREQ(builtin->GetName(), "debug");
    // Widths and the line height come from the overlay image's glyph records.
    const BuiltinGlyph* glyphs = GR_BuiltinFont_Glyphs();
    int tallest = 0;
    for (int i = 0; i < BUILTIN_FONT_GLYPHS; ++i) tallest = std::max(tallest, static_cast<int>(glyphs[i].height));
    EXPECT_EQ(GR_Text_Width("A", -1, -1), glyphs['A' - BUILTIN_FONT_FIRST_CHAR].width);
    EXPECT_EQ(GR_Text_Width("AW", -1, -1),
              glyphs['A' - BUILTIN_FONT_FIRST_CHAR].width + glyphs['W' - BUILTIN_FONT_FIRST_CHAR].width);
    EXPECT_EQ(GR_Text_Height("A", -1, -1), tallest);
    EXPECT_EQ(GR_Text_Height("A\nB", -1, -1), 2 * tallest);
    // The built-in font measures "A" as 11 pixels and has a line height of 15.
    RValue a = Str("A");
    EXPECT_EQ(NumberOf(Call("string_width", {a})), 11.0);
    EXPECT_EQ(NumberOf(Call("string_height", {a})), 15.0);
    RValue_Free(&a);
    EXPECT_EQ(GR_Text_Font(), builtin) << "made once";
    draw_set_font_typed(font);
    EXPECT_EQ(TextCurrentFont, font);
    EXPECT_EQ(GR_Text_Width("A", -1, -1), 10);

    GR_ResetDrawState();
    EXPECT_EQ(TextCurrentFont, -1);
    EXPECT_EQ(DrawState.colour, 0xFF000000u);
    EXPECT_EQ(DrawState.alpha, 255u);
    GR_Text_Shutdown();
    EXPECT_EQ(Font_GetDefault(), nullptr);
}

TEST_F(TextTest, SpriteFontsSpaceAndProportions) {
    // Frames 0..2 with boxes 2..6, 0..10, 3..5 on a 10-wide sprite; separation 1.
    FontSprite_AddCropped(2, 10, 8, {{2, 6}, {0, 10}, {3, 5}});
    const int proportional = Font_AddSpriteExt(2, "ijk", true, 1);
    CFontZD* f = Font_Get(proportional);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetCharWidth('i'), 5);
    EXPECT_EQ(f->GetCharWidth('j'), 11);
    EXPECT_EQ(f->GetCharWidth('k'), 3);
    EXPECT_EQ(f->GetCharWidth(' '), 11) << "an appended space is as wide as the widest character";
    EXPECT_EQ(f->lineHeight, 8);
    // More characters than frames: only the first frame-count ones.
    const int cut = Font_AddSpriteExt(2, "pqrst", false, 0);
    EXPECT_EQ(Font_Get(cut)->GetCharWidth('r'), 10);
    EXPECT_EQ(Font_Get(cut)->GetCharWidth('s'), 0);
    // A space of its own follows the proportional rule.
    const int spaced = Font_AddSpriteExt(2, "i k", true, 0);
    EXPECT_EQ(Font_Get(spaced)->GetCharWidth(' '), 10);
    // Through the code table of the archive (none loaded here: codes give "?").
    const int coded = Font_AddSprite(2, 65, false, 0);
    EXPECT_EQ(Font_Get(coded)->GetCharWidth('?'), 10);
    EXPECT_TRUE(Font_ReplaceSprite(coded, 2, 65, false, 0));
    EXPECT_EQ(Font_Get(coded)->GetCharWidth('A'), 10);
    EXPECT_EQ(Font_Get(coded)->GetCharWidth('C'), 10);
    EXPECT_STREQ(Font_Name(coded), "__newfont4") << "a replaced font keeps its name";
    EXPECT_FALSE(Font_ReplaceSprite(99, 2, 65, false, 0));
    EXPECT_EQ(Font_AddSpriteExt(77, "a", false, 0), -1) << "no such sprite";
    FontSprite_AddPlain(3, 10, 8, 0);
    const int frameless = Font_AddSpriteExt(3, "a b", true, 0);
    EXPECT_EQ(Font_Get(frameless)->glyphCount, 0) << "a sprite without frames gives no glyphs";
    EXPECT_EQ(Font_Get(frameless)->GetCharWidth('a'), 0);
    EXPECT_TRUE(Font_Delete(spaced));
    EXPECT_FALSE(Font_Exists(spaced));
    EXPECT_FALSE(Font_Delete(spaced));
}

}  // namespace test_text_layout
