// Wrapping: a table of short texts split into lines with a fixed-width, a
// proportional and a backward-stepping sprite font, and texts of a megabyte
// (one word, spaces before it) split in proportion to their length.
#include <string>
#include <vector>

#include "text_test_support.h"

namespace test_text_wrap {

using Lines_ = std::vector<std::string>;

// Names the font a table row is split with, so that the static table needs no font index, which is
// known only once SetUp has run.
enum FontKind { Fixed, Proportional, Backward };

// Adds two fonts to the fixed-width one of TextTest. Both are cut from the same sprite and differ
// only in their separation, so one advances by positive widths and the other steps back on narrow
// letters. The table test picks a font through FontOf; the megabyte tests build their input with
// Word, split it with Split and check it with CutEveryFour.
class TextWrapTest : public TextTest {
protected:
    void SetUp() override {
        // The base must run first: the sprite and fonts below are added to the tables it prepares.
        TextTest::SetUp();
        // i, m, w and space: boxes 2, 6, 10 and 3 pixels wide on a 12-wide sprite.
        FontSprite_AddCropped(2, 12, 8, {{5, 7}, {2, 8}, {0, 10}, {4, 7}});
        // A character advances by its box width plus the separation: i is 2 + 1 = 3, w is 10 + 1 =
        // 11.
        proportional = Font_AddSpriteExt(2, "imw ", true, 1);
        // With separation -5 the same boxes give i 2 - 5 = -3 and space 3 - 5 = -2, so a line can
        // get narrower as letters are added.
        backward = Font_AddSpriteExt(2, "imw ", true, -5);
    }
    int FontOf(FontKind kind) const { return kind == Fixed ? font : kind == Proportional ? proportional : backward; }

    // A word of the letters a to z over and over.
    static std::string Word(size_t length) {
        std::string word(length, 'a');
        for (size_t i = 0; i < length; ++i) word[i] = static_cast<char>('a' + i % 26);
        return word;
    }
    // Whether the lines from the given one on are the word cut every four letters.
    static ::testing::AssertionResult CutEveryFour(const TStringList& list, int first, const std::string& word) {
        // Rounds up, so a remainder of one to three letters counts as a line: 10 letters give 13 /
        // 4 = 3 lines.
        const int expected = static_cast<int>((word.size() + 3) / 4);
        // Comparing the count first keeps the loop below from asking for a line past the end of
        // the list.
        if (list.Count() - first != expected)
            return ::testing::AssertionFailure() << list.Count() - first << " lines, not " << expected;
        for (int k = 0; k < expected; ++k) {
            const std::string line = Narrow(list.Line(first + k));
            // substr shortens the last piece by itself when fewer than four letters are left. The
            // first mismatch returns, so a wrong split prints one message and not thousands.
            if (line != word.substr(static_cast<size_t>(k) * 4, 4))
                return ::testing::AssertionFailure() << "line " << k << " is \"" << line << "\"";
        }
        return ::testing::AssertionSuccess();
    }
    void Split(const std::string& text, int width, TStringList* list) {
        // The splitter measures with the font set here, so it is set before the call and taken
        // away after it, leaving no font behind for the next split.
        GR_Text_SetSplittingFont(GR_Text_Font());
        GR_Text_SplitLines(text.c_str(), width, list);
        GR_Text_SetSplittingFont(nullptr);
    }

    int proportional = -1;
    int backward = -1;
};

// The widths are asserted before the table runs because its expected lines are worked out from
// them; with other widths the rows would fail without showing the cause.
TEST_F(TextWrapTest, ShortTextsWrapIntoTheseLines) {
    GR_Text_SetFont(proportional);
    ASSERT_EQ(GR_Text_Width("i", -1, -1), 3);
    ASSERT_EQ(GR_Text_Width("m", -1, -1), 7);
    ASSERT_EQ(GR_Text_Width("w", -1, -1), 11);
    ASSERT_EQ(GR_Text_Width(" ", -1, -1), 4);
    GR_Text_SetFont(backward);
    CFontZD* b = GR_Text_Font();
    ASSERT_EQ(b->GetCharWidth('i'), -3);
    ASSERT_EQ(b->GetCharWidth('m'), 1);
    ASSERT_EQ(b->GetCharWidth('w'), 5);
    ASSERT_EQ(b->GetCharWidth(' '), -2);

    const struct {
        FontKind font;
        bool hashBreaks;
        const char* text;
        // The limit in pixels, inclusive. In the proportional font "imw" is 3 + 7 + 11 = 21 and
        // fits 21, while "imwi" puts its last i on a new line.
        int width;
        // One space is dropped at a break and the others open the next line unmeasured: "abcd
        // efgh ij" at 50 gives "  efgh", whose letters take 40. In the backward font "iiiww" is -9
        // + 10 = 1 wide, one more w would make 6, over the limit of 4, and a w alone (5) is too
        // wide as well, so the text ends there.
        Lines_ lines;
    } cases[] = {
        // Nothing to wrap, and widths below one glyph.
        {Fixed, false, "", 40, {}},
        {Fixed, false, "abcdef", 5, {}},
        {Fixed, false, "  abcdef", 5, {}},
        {Fixed, false, "\nab", 0, {""}},
        // Exact fits, words, runs of spaces at the break, before a long word and at the end.
        {Fixed, false, "abcd", 40, {"abcd"}},
        {Fixed, false, "abcde", 40, {"abcd", "e"}},
        {Fixed, false, "abcd efgh", 40, {"abcd", "efgh"}},
        {Fixed, false, "abcd  efgh", 40, {"abcd", " efgh"}},
        {Fixed, false, "abcd   efgh ij", 50, {"abcd", "  efgh", "ij"}},
        {Fixed, false, "ab cdefghijkl", 40, {"ab", "cdef", "ghij", "kl"}},
        {Fixed, false, "   abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {Fixed, false, "a    abcdefghij", 40, {"a", "abcd", "efgh", "ij"}},
        {Fixed, false, "ab    cd", 40, {"ab", "   cd"}},
        {Fixed, false, "abcdefghij klm", 45, {"abcd", "efgh", "ij", "klm"}},
        {Fixed, false, "abcdefghij", 10, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
        {Fixed, false, "ab cd", 50, {"ab cd"}},
        {Fixed, false, "ab cd", 49, {"ab", "cd"}},
        {Fixed, false, "ab cd ef", 50, {"ab cd", "ef"}},
        {Fixed, false, "abcd ", 40, {"abcd"}},
        {Fixed, false, "abcd     ", 40, {"abcd"}},
        {Fixed, false, "    ", 40, {}},
        {Fixed, false, "ab cd   ", -1, {"ab cd   "}},
        // Line breaks, partners and the old layout's hash.
        {Fixed, false, "abc\ndefghijk\r\nlm", 30, {"abc", "def", "ghi", "jk", "lm"}},
        {Fixed, false, "abcdefgh\n\nij\n\r", 30, {"abc", "def", "gh", "", "ij"}},
        {Fixed, false, "ab\r\n\r\n", 1000, {"ab", ""}},
        {Fixed, false, "ab#cd ef", 40, {"ab#c", "d ef"}},
        {Fixed, true, "ab#cd\\#ef ghij#", 40, {"ab", "cd#e", "f", "ghij"}},
        {Fixed, true, "#\\\\#abcdefg", 30, {"", "\\#a", "bcd", "efg"}},
        {Fixed, true, "abcdefgh#ij", 30, {"abc", "def", "gh", "ij"}},
        // UTF-8 as decoded, and characters the font lacks (no width).
        {Fixed, false, "\xC3\xA9\xC3\xA9\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 30, {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC"}},
        {Fixed, false, "ab!!!!!!!!cd ef", 30, {"ab!!!!!!!!c", "d", "ef"}},
        {Fixed, false, "!!!!!! !!! ab", 10, {"!!!!!!", "!!!", "a", "b"}},
        {Fixed, false, "ab\xC3" "cdefg", 30, {"ab\xC3\xA3" "d", "efg"}},
        {Fixed, false, "ab\xFF" "cdef", 30, {"ab\xEF\xA3\xA4" "e", "f"}},
        {Fixed, false, "a\xF0\x9F\x98\x80" "bcd", 30, {"a\xDF\x98\"cd"}},
        {Fixed, false, "abcdefgh\xE2\x82", 30, {"abc", "def", "gh"}},
        {Fixed, false, "ab\xC0\x80" "cdef gh", 40, {"ab", "ef", "gh"}},
        // Proportional widths: i 3, m 7, w 11, space 4.
        {Proportional, false, "imw imw wwww iiii mmmm", 20, {"im", "w", "im", "w", "w", "w", "w", "w", "iiii", "mm", "mm"}},
        {Proportional, false, "wwwwwwww", 20, {"w", "w", "w", "w", "w", "w", "w", "w"}},
        {Proportional, false, "i m w i m w", 11, {"i", "m", "w", "i", "m", "w"}},
        {Proportional, false, "imw", 21, {"imw"}},
        {Proportional, false, "imwi", 21, {"imw", "i"}},
        {Proportional, false, "mmm mm", 14, {"mm", "m", "mm"}},
        {Proportional, false, "w", 10, {}},
        {Proportional, false, "iw", 10, {"i"}},
        {Proportional, false, "iiiiiiiiii mi", 12, {"iiii", "iiii", "ii", "mi"}},
        {Proportional, false, "   wwwww", 22, {"ww", "ww", "w"}},
        {Proportional, false, "imw i", 25, {"imw", "i"}},
        {Proportional, false, "imw i", 24, {"imw", "i"}},
        // Widths below zero: i -3, m 1, w 5, space -2.
        {Backward, false, "wiwiwwww mm", 5, {"w", "iwiw", "w", "w", "w", "mm"}},
        {Backward, false, "iiiwwwwww  mmmmmm", 4, {"iiiww"}},
        {Backward, false, "w m w m ww", 6, {"w m", "w m", "w", "w"}},
        {Backward, false, "  wwww", 4, {}},
    };
    for (const auto& c : cases) {
        // '#' breaks lines only when the archive has no layers, hence the negation. Flag and font
        // are set for each row, so rows can be reordered freely.
        ArchiveHasLayers = !c.hashBreaks;
        GR_Text_SetFont(FontOf(c.font));
        EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.font << " \"" << c.text << "\" @" << c.width;
    }
}

TEST_F(TextWrapTest, AMegabyteWordIsCutAtTheWidth) {
    const std::string word = Word(1 << 20);
    TStringList list;
    Split(word, 40, &list);
    EXPECT_TRUE(CutEveryFour(list, 0, word));
    RValue text = Str(word.c_str());
    // The widest line holds four letters of 10 pixels.
    EXPECT_EQ(NumberOf(Call("string_width_ext", {text, Num(-1), Num(40)})), 40.0);
    // 2^20 letters cut by four make 2^18 lines: the first is 12 high and each further one adds the
    // line height of 12.
    EXPECT_EQ(NumberOf(Call("string_height_ext", {text, Num(-1), Num(40)})), 12.0 + 12.0 * ((1 << 18) - 1));
    RValue_Free(&text);
}

TEST_F(TextWrapTest, SpacesBeforeAMegabyteWordGiveNoLines) {
    const std::string word = Word(1 << 19);
    TStringList list;
    // The word is too long for the line, so the spaces before it are dropped whole instead of
    // opening a line, as in the short row "   abcdefghij".
    Split(std::string(1 << 19, ' ') + word, 40, &list);
    EXPECT_TRUE(CutEveryFour(list, 0, word));
    Split("ab" + std::string(1 << 19, ' ') + word, 40, &list);
    ASSERT_GT(list.Count(), 0);
    EXPECT_EQ(Narrow(list.Line(0)), "ab");
    EXPECT_TRUE(CutEveryFour(list, 1, word));
}

}  // namespace test_text_wrap
