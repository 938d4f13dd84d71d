// UTF-8 reading, UTF-16 strings, the shared UTF-8 writer and String.fromCharCode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/scriptobj/js_string.h"

namespace test_string_utf16 {

namespace {

// A null C string becomes an empty std::string, since building one from a null pointer is
// undefined. A result that holds no text then fails its comparison instead of stopping the run.
std::string TextOf(const RValue& v) {
    const char* s = RValue_GetCString(&v);
    return s != nullptr ? s : "";
}

std::vector<uint16_t> UnitsOf(const char* text) {
    // The units are copied out while the string is alive, because units points into it. For empty
    // text units is null and length 0, so the range is empty and the vector too.
    C_UTF16String s(text);
    return std::vector<uint16_t>(s.units, s.units + s.length);
}

std::string FromCharCode(const std::vector<double>& codes) {
    std::vector<RValue> args(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) RValue_SetNumber(&args[i], codes[i]);
    RValue result;
    RValue_SetUndefined(&result);
    JS_String_fromCharCode(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    // The text is copied before the result is freed, so the pointer into the value is never read
    // afterwards.
    std::string text = TextOf(result);
    RValue_Free(&result);
    return text;
}

}  // namespace

TEST(StringUtf8Reader, DecodesEachSequenceLengthAndStopsAtTheEnd) {
    // The ten bytes hold sequences of 1, 2, 3 and 4 bytes. The two extra zeros expected below show
    // that Next keeps answering 0 at the end, with current staying on the terminator.
    C_UTF8Reader reader("a\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(reader.byteLength, 10);
    const int32_t expected[] = {0x61, 0x416, 0x20AC, 0x1F600, 0, 0};
    for (int32_t cp : expected) EXPECT_EQ(reader.Next(), cp);
    EXPECT_EQ(reader.current, reader.start + 10);
}

TEST(StringUtf8Reader, MalformedInputNeverReadsPastTheTerminator) {
    // The lead byte announces four bytes, but the terminator follows the second. The reader has to
    // give something nonzero for the fragment and halt at offset 2.
    const char cutShort[] = "\xF0\x9F";
    C_UTF8Reader reader(cutShort);
    EXPECT_NE(reader.Next(), 0);
    EXPECT_EQ(reader.Next(), 0);
    EXPECT_EQ(reader.current, cutShort + 2);
    // 0x80 is a continuation byte with no lead. It may use up just itself, or the 'x' behind it
    // would be lost.
    C_UTF8Reader stray("\x80x");
    EXPECT_NE(stray.Next(), 0);
    EXPECT_EQ(stray.Next(), 'x');
}

TEST(StringUtf16, UnitsAndLengths) {
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00. The last literal is split because a hex escape would take the letter b
    // as another digit.
    struct Case {
        const char* text;
        std::vector<uint16_t> units;
    } cases[] = {
        {"", {}},
        {"ab", {0x61, 0x62}},
        {"\xD0\x96", {0x0416}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"a\xC3\xA9" "b", {0x61, 0xE9, 0x62}},
    };
    for (const Case& c : cases) EXPECT_EQ(UnitsOf(c.text), c.units) << c.text;
    C_UTF16String empty("");
    EXPECT_EQ(empty.units, nullptr);
}

TEST(StringUtf16, SubstringWritesUnitsBackAsUtf8) {
    C_UTF16String s("a\xF0\x9F\x98\x80" "b");
    // Start and count are in UTF-16 units, and the text has four: a, 0xD83D, 0xDE00, b. A range
    // that cuts the pair writes the lone half as three bytes.
    struct Case {
        int32_t start, count;
        const char* text;
    } cases[] = {
        {0, 4, "a\xF0\x9F\x98\x80" "b"},
        {1, 2, "\xF0\x9F\x98\x80"},
        {1, 1, "\xED\xA0\xBD"},  // the lone high surrogate
        {2, 1, "\xED\xB8\x80"},  // the lone low surrogate
        {3, 1, "b"},
        {2, 0, ""},
    };
    for (const Case& c : cases) {
        RValue out;
        RValue_SetUndefined(&out);
        s.SubstringToValue(&out, c.start, c.count);
        EXPECT_EQ(TextOf(out), c.text) << c.start << "," << c.count;
        RValue_Free(&out);
    }
}

TEST(StringUtf16, IndexOf) {
    C_UTF16String s("abcabc");
    // An empty needle is found at the start position, held to the length: start 10 in six units
    // gives 6. From 5 just "c" is left, so "bc" gives -1.
    struct Case {
        const char* needle;
        int32_t start, expected;
    } cases[] = {
        {"c", 0, 2}, {"c", 3, 5}, {"", 10, 6}, {"", 2, 2}, {"abcd", 0, -1}, {"bc", 5, -1}, {"a", 6, -1}, {"abc", 3, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(s.IndexOf(C_UTF16String(c.needle), c.start), c.expected) << c.needle << c.start;
}

TEST(StringUtf8Writer, ShortestForms) {
    // The values sit on both sides of each change in byte count. A lone surrogate still takes
    // three bytes, and 0x200000, which needs more than 21 bits, appends nothing.
    struct Case {
        int32_t cp;
        const char* bytes;
    } cases[] = {
        {0x7F, "\x7F"},          {0x80, "\xC2\x80"},         {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},   {0xE000, "\xEE\x80\x80"},
        {0xD800, "\xED\xA0\x80"}, {0x10400, "\xF0\x90\x90\x80"}, {0x200000, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        JS_UTF8_AppendCodePoint(out, c.cp);
        EXPECT_EQ(out, c.bytes) << std::hex << c.cp;
    }
}

TEST(StringFromCharCode, JoinsSurrogatesAndStopsAtZero) {
    // Codes are cut to whole numbers and to 16 bits: 65.9 gives 65, 65538 + 64 would give 66, and
    // -1 gives 0xFFFF. A high surrogate followed by something other than a low one is dropped, but
    // one at the very end is written. In the triple, 0xD801 replaces 0xD800 and joins 0xDC00 to
    // U+10400.
    struct Case {
        std::vector<double> codes;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{65, 0, 66}, "A"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0xD800, 65}, "A"},
        {{0xDC00}, "\xED\xB0\x80"},
        {{0xD800}, "\xED\xA0\x80"},
        {{0xD800, 0xD801, 0xDC00}, "\xF0\x90\x90\x80"},
        {{0x7F}, "\x7F"},
        {{0x80}, "\xC2\x80"},
        {{0x7FF}, "\xDF\xBF"},
        {{0x800}, "\xE0\xA0\x80"},
        {{0xFFFF}, "\xEF\xBF\xBF"},
        {{0xE000}, "\xEE\x80\x80"},
        {{-1}, "\xEF\xBF\xBF"},
        {{65.9}, "A"},
        {{65536 + 66}, "B"},
    };
    for (const Case& c : cases) EXPECT_EQ(FromCharCode(c.codes), c.text) << c.codes.size();
}

TEST(StringSplitMatch, MatchesBytesAtAPosition) {
    // The result is the position just after the match, or -1: "bc" at 1 in "abc" ends at 3. An
    // empty separator matches even at the end of the text.
    struct Case {
        const char* s;
        int32_t q;
        const char* r;
        int32_t expected;
    } cases[] = {
        {"a,b", 1, ",", 2}, {"a,b", 0, ",", -1}, {"abc", 1, "bc", 3}, {"abc", 2, "cd", -1},
        {"abc", 3, "", 3},  {"", 0, "", 0},      {"", 0, ",", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(JS_SplitMatch(c.s, c.q, c.r), c.expected) << c.s << " " << c.q << " " << c.r;
}

}  // namespace test_string_utf16
