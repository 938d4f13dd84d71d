// Line splitting, wrapping, measuring and alignment of text, with a fixed-width
// sprite font whose glyph draws are recorded, and the built-in default font.
#include "text_test_support.h"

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

TEST_F(TextTest, MultiByteAndMissingCharacters) {
    EXPECT_EQ(GR_Text_Width("\xC3\xA9\xE2\x82\xAC", -1, -1), 20) << "two multi-byte characters of the font";
    EXPECT_EQ(GR_Text_Width("a\xE2\x98\x83" "b", -1, -1), 20) << "a character the font lacks measures 0";
    EXPECT_EQ(Lines("\xE2\x82\xAC\xE2\x82\xAC \xC3\xA9\xC3\xA9", 30), (Lines_{"\xE2\x82\xAC\xE2\x82\xAC", "\xC3\xA9\xC3\xA9"}));
    // A font holding the box character shows it for every missing character.
    GDoubles().sprites[1] = SpriteDouble{7, 9, 2, {}};
    const int boxed = Font_AddSpriteExt(1, "x\xE2\x96\xAF", false, 0);
    GR_Text_SetFont(boxed);
    EXPECT_EQ(GR_Text_Width("x\xE2\x98\x83y", -1, -1), 21);
    GDoubles().drawn.clear();
    GR_Text_Draw(0, 0, "\xE2\x98\x83", -1, -1);
    ASSERT_EQ(GDoubles().drawn.size(), 1u);
    EXPECT_EQ(GDoubles().drawn[0].frame, 1) << "the box's frame";
}

TEST_F(TextTest, HorizontalAlignmentOffsetsEachLine) {
    const struct {
        int halign;
        float firstX, secondX;
    } cases[] = {{0, 100, 100}, {1, 100 - 20, 100 - 10}, {2, 100 - 40, 100 - 20}, {5, 100, 100}, {-1, 100, 100}};
    for (const auto& c : cases) {
        GDoubles().drawn.clear();
        GR_Text_SetHAlign(c.halign);
        GR_Text_Draw(100, 50, "abcd\nef", -1, -1);
        ASSERT_EQ(GDoubles().drawn.size(), 6u);
        EXPECT_EQ(GDoubles().drawn[0].x, c.firstX) << c.halign;
        EXPECT_EQ(GDoubles().drawn[1].x, c.firstX + 10) << c.halign;
        EXPECT_EQ(GDoubles().drawn[4].x, c.secondX) << c.halign;
        EXPECT_EQ(GDoubles().drawn[4].y, 62) << "the second line one line height lower";
    }
}

TEST_F(TextTest, VerticalAlignmentMovesTheFirstLine) {
    const struct {
        int valign;
        float top;
    } cases[] = {{0, 50}, {1, 50 - 22}, {2, 50 - 45}, {3, 50}};
    for (const auto& c : cases) {
        GDoubles().drawn.clear();
        GR_Text_SetVAlign(c.valign);
        GR_Text_Draw(0, 50, "a\nb\nc", 15, -1);
        ASSERT_EQ(GDoubles().drawn.size(), 3u);
        EXPECT_EQ(GDoubles().drawn[0].y, c.top) << c.valign << ": 45 / 2 in integers";
        EXPECT_EQ(GDoubles().drawn[2].y, c.top + 30);
    }
}

TEST_F(TextTest, SpacesAdvanceWithoutDrawing) {
    GR_Text_Draw(0, 0, "a b", -1, -1);
    ASSERT_EQ(GDoubles().drawn.size(), 2u);
    EXPECT_EQ(GDoubles().drawn[1].x, 20);
    EXPECT_EQ(DrawnText(), "ab");
}

TEST_F(TextTest, TransformedTextTurnsTheLineSteps) {
    GR_Text_DrawTransformed(100, 100, "ab\ncd", -1, -1, 2.0f, 1.0f, 90.0f);
    ASSERT_EQ(GDoubles().drawn.size(), 4u);
    // 90 degrees: the pen runs up the screen; lines step to the right.
    EXPECT_NEAR(GDoubles().drawn[0].x, 100, 1e-3);
    EXPECT_NEAR(GDoubles().drawn[0].y, 100, 1e-3);
    EXPECT_NEAR(GDoubles().drawn[1].x, 100, 1e-3);
    EXPECT_NEAR(GDoubles().drawn[1].y, 80, 1e-3) << "shift 10 x scale 2";
    EXPECT_NEAR(GDoubles().drawn[2].x, 112, 1e-3) << "one line height (12 x y scale 1)";
    EXPECT_NEAR(GDoubles().drawn[2].y, 100, 1e-3);
    EXPECT_EQ(GDoubles().drawn[0].angle, 90.0f);
    EXPECT_EQ(GDoubles().drawn[0].xscale, 2.0f);
}

TEST_F(TextTest, DrawTextShowsTheValueAsText) {
    const struct {
        RValue value;
        const char* text;
    } cases[] = {{Num(3), "3"}, {Num(3.14159), "3.14"}, {Num(-0.5), "-0.50"}, {Num(12), "12"}};
    for (const auto& c : cases) {
        GDoubles().drawn.clear();
        Call("draw_text", {Num(0), Num(0), c.value});
        EXPECT_EQ(DrawnText(), c.text);
    }
    RValue s = Str("ab\xC3\xA9");
    GDoubles().drawn.clear();
    Call("draw_text_ext", {Num(0), Num(0), s, Num(-1), Num(-1)});
    EXPECT_EQ(DrawnText(), "ab\xC3\xA9");
    RValue_Free(&s);
}

TEST_F(TextTest, ColourFormsLeaveTheDrawStateAlone) {
    GR_Draw_SetColour(0x123456);
    GR_Draw_SetAlpha(0.5f);
    Call("draw_text_colour", {Num(0), Num(0), Num(7), Num(0xFF), Num(0xFF00), Num(0xFF0000), Num(0), Num(0.25)});
    ASSERT_EQ(GDoubles().drawn.size(), 1u);
    EXPECT_TRUE(GDoubles().drawn[0].general);
    EXPECT_EQ(GDoubles().drawn[0].colour, 0xFFu) << "the first glyph's top-left is colour 1";
    EXPECT_FLOAT_EQ(GDoubles().drawn[0].alpha, 0.25f);
    GDoubles().drawn.clear();
    Call("draw_text", {Num(0), Num(0), Num(7)});
    ASSERT_EQ(GDoubles().drawn.size(), 1u);
    EXPECT_EQ(GDoubles().drawn[0].colour, 0x123456u);
    EXPECT_NEAR(GDoubles().drawn[0].alpha, 0.5f, 1.0f / 255);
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
    EXPECT_EQ(GR_Text_Width("A", -1, -1), 11);
    EXPECT_EQ(GR_Text_Height("A", -1, -1), 15);
    EXPECT_EQ(GR_Text_Height("A\nB", -1, -1), 30);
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
    GDoubles().sprites[2] = SpriteDouble{10, 8, 3, {{2, 6}, {0, 10}, {3, 5}}};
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
    GDoubles().sprites[3] = SpriteDouble{10, 8, 0, {}};
    const int frameless = Font_AddSpriteExt(3, "a b", true, 0);
    EXPECT_EQ(Font_Get(frameless)->glyphCount, 0) << "a sprite without frames gives no glyphs";
    EXPECT_EQ(Font_Get(frameless)->GetCharWidth('a'), 0);
    EXPECT_TRUE(Font_Delete(spaced));
    EXPECT_FALSE(Font_Exists(spaced));
    EXPECT_FALSE(Font_Delete(spaced));
}
