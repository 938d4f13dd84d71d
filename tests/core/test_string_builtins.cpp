// String and conversion built-ins and the UTF-8 text helpers: 1-based character
// positions over multi-byte text, clamping, replacement and case mapping.
#include <cstring>
#include <string>
#include <vector>

#include "math_builtins_fixture.h"
#include "runtime/core/memory_manager.h"

namespace test_string_builtins {

namespace {

using namespace mathtest;

using StringBuiltins = MathBuiltinsTest;

// An argument: a text, or a number when text is NULL.
struct Arg {
    const char* text;
    double number;
    // Both constructors are implicit so that a brace list can mix texts and numbers. Zero has to
    // be spelled 0.0: a literal 0 converts equally well to a null pointer and to double, which
    // would be ambiguous.
    Arg(const char* t) : text(t), number(0) {}
    Arg(double d) : text(nullptr), number(d) {}
    // A null text selects the number, so a string value without text cannot be expressed as an
    // Arg. Tests that need one use OfKind(KIND_STRING) instead.
    RValue Value() const { return text != nullptr ? Str(text) : Num(number); }
};

std::vector<RValue> Values(const std::vector<Arg>& args) {
    std::vector<RValue> v;
    for (const Arg& a : args) v.push_back(a.Value());
    return v;
}

struct TextCase {
    const char* name;
    std::vector<Arg> args;
    std::string expected;
};

// Out-of-range positions are treated differently by each built-in. string_copy and string_char_at
// raise a position below 1 to 1, and string_insert clamps to both ends, so 99 appends to "abc".
// string_delete does not clamp: positions 0 and 4 leave "abc" unchanged.
TEST_F(StringBuiltins, TextResults) {
    // Replaced text is not searched again, so "aaa" with "a" to "aa" gives six letters and ends.
    // string_hash_to_newline leaves an escaped \# alone, backslash included. string prints whole
    // numbers such as 1e18 without decimals, but 1e20 is past that range and gets two decimals
    // like 2.5.
    const TextCase cases[] = {
        {"string_copy", {"abcdef", 0.0, 3.0}, "abc"},
        {"string_copy", {"abcdef", 5.0, 10.0}, "ef"},
        {"string_copy", {"abc", 9.0, 2.0}, ""},
        {"string_copy", {"abc", 2.0, -1.0}, ""},
        {"string_copy", {"h\xC3\xA9llo", 2.0, 3.0}, "\xC3\xA9ll"},
        {"string_char_at", {"abc", 0.0}, "a"},
        {"string_char_at", {"abc", -5.0}, "a"},
        {"string_char_at", {"abc", 4.0}, ""},
        {"string_char_at", {"a\xC3\xA9\xE2\x82\xAC", 3.0}, "\xE2\x82\xAC"},
        {"string_char_at", {"a\xC3", 2.0}, ""},  // a NUL inside a character ends the text
        {"string_delete", {"abcdef", 3.0, 2.0}, "abef"},
        {"string_delete", {"abcdef", 3.0, 99.0}, "ab"},
        {"string_delete", {"abcdef", 3.0, 0.0}, "abcdef"},
        {"string_delete", {"abc", 0.0, 1.0}, "abc"},
        {"string_delete", {"abc", 4.0, 1.0}, "abc"},
        {"string_delete", {"h\xC3\xA9llo\xE2\x82\xAC!", 2.0, 3.0}, "ho\xE2\x82\xAC!"},
        {"string_insert", {"XY", "abc", 0.0}, "XYabc"},
        {"string_insert", {"XY", "abc", 2.0}, "aXYbc"},
        {"string_insert", {"XY", "abc", 99.0}, "abcXY"},
        {"string_insert", {"\xC3\xA9", "a\xE2\x82\xAC", 2.0}, "a\xC3\xA9\xE2\x82\xAC"},
        {"string_insert", {"XY", "", 1.0}, "XY"},
        {"string_repeat", {"ab", 3.0}, "ababab"},
        {"string_repeat", {"ab", 0.0}, ""},
        {"string_repeat", {"ab", -2.0}, ""},
        {"string_replace", {"a-b-c", "-", "+"}, "a+b-c"},
        {"string_replace_all", {"a-b-c", "-", "+"}, "a+b+c"},
        {"string_replace_all", {"aaa", "a", "aa"}, "aaaaaa"},
        {"string_replace", {"abc", "", "x"}, "abc"},
        {"string_replace_all", {"", "a", "x"}, ""},
        {"string_replace_all", {"x\xC3\xA9y\xC3\xA9", "\xC3\xA9", "e"}, "xeye"},
        {"string_replace_all", {"abcabc", "bc", ""}, "aa"},
        {"string_letters", {"a1-B2 \xC3\xA9z"}, "aBz"},
        {"string_digits", {"a1-B2 \xC3\xA9z9"}, "129"},
        {"string_lettersdigits", {"a1-B2 _z"}, "a1B2z"},
        {"string_hash_to_newline", {"a#b"}, "a\r\nb"},
        {"string_hash_to_newline", {"#a\\#b#"}, "\r\na\\#b\r\n"},
        {"string_hash_to_newline", {12.0}, "12"},
        {"string_lower", {"ABC xyz \xC3\x80\xC3\x89\xC3\x9E \xC5\xB8 \xCE\xA3 \xD0\x96 1"},
         "abc xyz \xC3\xA0\xC3\xA9\xC3\xBE \xC3\xBF \xCF\x83 \xD0\xB6 1"},
        {"string_upper", {"abc XYZ \xC3\xA0\xC3\xA9\xC3\xBE \xC3\xBF \xCF\x83 \xD0\xB6 \xC3\x9F \xC3\x97\xC3\xB7"},
         "ABC XYZ \xC3\x80\xC3\x89\xC3\x9E \xC5\xB8 \xCE\xA3 \xD0\x96 \xC3\x9F \xC3\x97\xC3\xB7"},
        {"string_upper", {"\xC4\xB1"}, "I"},  // dotless i shrinks to one byte
        {"chr", {65.0}, "A"},
        {"chr", {233.0}, "\xC3\xA9"},
        {"chr", {-1.0}, "\x7F"},
        {"chr", {0.0}, ""},
        {"chr", {0x20AC}, "\xE2\x82\xAC"},
        {"chr", {0x10041}, "\xE0\x81\x81"},  // low 16 bits, always three bytes
        {"ansi_char", {0xE9}, "\xE9"},
        {"ansi_char", {0x141}, "A"},
        {"ansi_char", {0.0}, ""},
        {"string", {3.0}, "3"},
        {"string", {2.5}, "2.50"},
        {"string", {-0.25}, "-0.25"},
        {"string", {1e20}, "100000000000000000000.00"},
        {"string", {1e18}, "1000000000000000000"},
        {"string", {0.1}, "0.10"},
        {"string", {-0.0}, "0"},
        {"string", {"text"}, "text"},
        {"string_format", {"abc", 5.0, 2.0}, "abc"},
        {"string_format", {3.14159, 4.0, 2.0}, "  3.14"},
        {"string_format", {12345.678, 1.0, 1.0}, "12345.7"},
        {"string_format", {3.5, -8.0, 2.0}, "3.50  "},           // negative width left-aligns
        {"string_format", {1.5, 12.0, -2.0}, "  1.500000"},      // negative precision: printf's default
    };
    for (const TextCase& c : cases) {
        // Each row has at least one argument, so args[0] can be read for the failure message; a
        // number shows as "#".
        EXPECT_EQ(Text(c.name, Values(c.args)), c.expected) << c.name << "(" << (c.args[0].text ? c.args[0].text : "#") << ")";
    }
    // Checked once after all rows: clamping and empty results must not report an error.
    EXPECT_EQ(LastError(), "");
    EXPECT_FALSE(Fatal());
}

// string_byte_at returns signed bytes and clamps its index: 0xC3 is 195 - 256 = -61, and index 5
// in a two-byte text reads the last byte, 0xA9, as -87. string_count counts overlapping matches,
// so "aa" occurs 3 times in "aaaa", and an empty search text gives the number of characters.
TEST_F(StringBuiltins, NumberResults) {
    const struct {
        const char* name;
        std::vector<Arg> args;
        // Exact comparison of doubles works here because the expected results are whole numbers or
        // 12.5, which a double holds exactly.
        double expected;
    } cases[] = {
        {"string_length", {"h\xC3\xA9llo"}, 5},
        {"string_byte_length", {"h\xC3\xA9llo"}, 6},
        {"string_length", {""}, 0},
        {"string_length", {"\xF0\x9F\x98\x80"}, 1},  // four bytes: a 3-byte character, then a cut-short one
        {"string_length", {"a\xE2\x82"}, 1},
        {"string_pos", {"", "abc"}, 0},
        {"string_pos", {"c", "abc"}, 3},
        {"string_pos", {"\xC3\xA9", "a\xC3\xA9"}, 2},
        {"string_pos", {"b\xE2\x82\xAC", "\xE2\x82\xAC" "ab\xE2\x82\xAC"}, 3},
        {"string_pos", {"abc", ""}, 0},
        {"string_pos", {"abcd", "abc"}, 0},
        {"string_ord_at", {"a\xC3\xA9", 2.0}, 233},
        {"string_ord_at", {"a", 2.0}, -1},
        {"string_ord_at", {"", 1.0}, -1},
        {"string_ord_at", {"abc", -3.0}, 'a'},
        {"ord", {""}, 0},
        {"ord", {"\xE2\x82\xAC"}, 0x20AC},
        {"string_byte_at", {"\xC3\xA9", 1.0}, -61},
        {"string_byte_at", {"\xC3\xA9", 5.0}, -87},
        {"string_byte_at", {"abc", 0.0}, 'a'},
        {"string_byte_at", {"", 1.0}, 0},
        {"string_count", {"aa", "aaaa"}, 3},
        {"string_count", {"x", ""}, 0},
        {"string_count", {"", "a\xC3\xA9" "c"}, 3},
        {"string_count", {"\xC3\xA9", "\xC3\xA9x\xC3\xA9"}, 2},
        {"real", {"12.5"}, 12.5},
        {"real", {7.0}, 7.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Number(c.name, Values(c.args)), c.expected) << c.name << "(" << (c.args[0].text ? c.args[0].text : "#") << ")";
    }
    EXPECT_EQ(LastError(), "");
}

TEST_F(StringBuiltins, FormatNeverCutsTheText) {
    // Every digit of the double's exact value, far past 256 bytes.
    const std::string big = Text("string_format", {Num(1e300), Num(0), Num(0)});
    // 10^300 has 301 digits. The nearest double lies slightly above it, so the digits after the
    // seventeenth are not zero; seeing 525 there shows the exact value was printed and not a
    // rounded one padded with zeros.
    EXPECT_EQ(big.size(), 301u);
    EXPECT_EQ(big.substr(0, 20), "10000000000000000525");
    EXPECT_EQ(Text("string_format", {Num(1), Num(600), Num(0)}), std::string(599, ' ') + "1");
    EXPECT_EQ(Text("string_format", {Num(2), Num(2147483647), Num(2)}).size(), 4096u);  // width is bounded
}

TEST_F(StringBuiltins, SetByteAt) {
    // 0x158 & 0xFF is 0x58, the letter X.
    EXPECT_EQ(Text("string_set_byte_at", {Str("abc"), Num(2), Num(0x158)}), "aXc");  // value & 0xFF
    EXPECT_EQ(Text("string_set_byte_at", {Str("abc"), Num(2), Num(0)}), "a");        // a 0 byte ends the text
    EXPECT_EQ(LastError(), "");
    // Writing does not clamp as string_byte_at does: an index of 0, below 0 or past the last byte
    // leaves the text alone and reports an error that is not fatal.
    for (double index : {0.0, 4.0, -1.0}) {
        // Errors are cleared on every pass, so the report for one index cannot satisfy the check
        // for the next.
        ResetErrors();
        EXPECT_EQ(Text("string_set_byte_at", {Str("abc"), Num(index), Num(65)}), "abc");
        EXPECT_TRUE(Reported("string_set_byte_at : index beyond end of string")) << LastError();
        EXPECT_FALSE(Fatal());
    }
}

TEST_F(StringBuiltins, NonStringArgumentsAreReportedAndReadAsEmpty) {
    // A wrong argument type sets the fatal flag, yet the built-in still returns a result here, the
    // same one it gives for an empty text.
    EXPECT_EQ(Number("string_length", {Num(5)}), 0.0);
    EXPECT_NE(LastError().find("string_length argument 1 incorrect type (number) expecting a String (TKGS)"),
              std::string::npos);
    EXPECT_TRUE(Fatal());
    ResetErrors();
    EXPECT_EQ(Text("string_copy", {Undef(), Num(1), Num(2)}), "");
    EXPECT_NE(LastError().find("string_copy argument 1 incorrect type (undefined)"), std::string::npos);
    ResetErrors();
    // A string value without text is the empty text, silently.
    RValue empty = OfKind(KIND_STRING);
    EXPECT_EQ(Text("string_upper", {empty}), "");
    EXPECT_EQ(Number("string_pos", {Str("a"), OfKind(KIND_STRING)}), 0.0);
    EXPECT_EQ(LastError(), "");
}

TEST_F(StringBuiltins, ConversionKinds) {
    // int64 reads its text as decimal, while ptr reads it as hexadecimal without a prefix, so "ff"
    // gives 255.
    RValue r = Call("int64", {Str("-42")});
    EXPECT_EQ(r.Kind(), KIND_INT64);
    EXPECT_EQ(r.v64, -42);
    r = Call("ptr", {Str("ff")});
    EXPECT_EQ(r.Kind(), KIND_PTR);
    EXPECT_EQ(reinterpret_cast<intptr_t>(r.ptr), 255);
    // A bool is converted to the number kind and not handed through with its own kind.
    r = Call("real", {OfKind(KIND_BOOL, 0)});
    EXPECT_EQ(r.Kind(), KIND_NUMBER);
    // string_format hands back the string itself.
    r = Call("string_format", {Str("x"), Num(9), Num(9)});
    EXPECT_EQ(TextOf(r), "x");
    // Unlike the earlier results, r now holds a string, so it has to be released.
    RValue_Free(&r);
}

TEST(Utf8Text, HelperRules) {
    EXPECT_EQ(UTF8_StrCmp("Abc", "aBc"), 0);
    // Case is folded only to decide whether two characters match. The result is the difference of
    // the original ones: 99 - 68 = 31 here, not the -1 that folded letters would give.
    EXPECT_EQ(UTF8_StrCmp("abc", "ABD"), 'c' - 'D');  // difference of the unmapped characters
    // The end of the shorter text counts as character 0, so the result is 0 - 99.
    EXPECT_EQ(UTF8_StrCmp("ab", "abc"), -'c');
    EXPECT_EQ(UTF8_StrCmp("\xC3\xA9", "\xC3\x89"), 0xE9 - 0xC9);  // only A-Z fold
    EXPECT_EQ(UTF8_StrNCmp("abX", "abY", 2), 0);
    EXPECT_EQ(UTF8_StrNCmp("abX", "abY", 3), 'X' - 'Y');
    EXPECT_EQ(UTF8_StrNCmp("ab", "abc", 3), -'c');
    EXPECT_EQ(UTF8_StrNCmp("a", "b", 0), 0);
    const char* text = "x\xC3\xA9y";
    // UTF8_StrStr returns a pointer, so the offset is in bytes: one for x and two for the accented
    // letter. UTF8_IndexOf below counts characters from 0 and gives 2 for the same match.
    EXPECT_EQ(UTF8_StrStr(text, "y"), text + 3);
    EXPECT_EQ(UTF8_StrStr(text, ""), text);
    // An empty search text matches at the start, but not when the searched text is empty too.
    // UTF8_IndexOf reports -1 for an empty search text in either role of "not found", so the two
    // functions are not interchangeable there.
    EXPECT_EQ(UTF8_StrStr("", ""), nullptr);
    EXPECT_EQ(UTF8_StrStr(text, "z"), nullptr);
    EXPECT_EQ(UTF8_IndexOf("y", text), 2);
    EXPECT_EQ(UTF8_IndexOf("", text), -1);
    EXPECT_EQ(UTF8_IndexOf("y", nullptr), -1);
    const char* path = "a/b\\c/d\xC3\xA9";
    // The last separator of either kind wins: the backslash is at byte 3 and the second slash at
    // byte 5.
    EXPECT_EQ(UTF8_FindLastOf2(path, '\\', '/'), path + 5);
    EXPECT_EQ(UTF8_FindLastOf2("abc", '\\', '/'), nullptr);

    // out must start as null, because UTF8_Substring releases whatever it already points to.
    char* out = nullptr;
    // The start index is 0-based here, unlike the 1-based string_copy: index 1 is the accented
    // letter.
    UTF8_Substring(&out, "h\xC3\xA9llo", 1, 2);
    EXPECT_STREQ(out, "\xC3\xA9l");
    UTF8_Substring(&out, "abc", 5, 2);  // frees the previous text
    EXPECT_STREQ(out, "");
    String_AppendTo(&out, "xy");
    // Appending null leaves the text as it was.
    String_AppendTo(&out, nullptr);
    EXPECT_STREQ(out, "xy");
    // The position is 1-based again: deleting one character at 1 from "xy" removes the x.
    UTF8_DeleteChars(&out, 1, 1);
    EXPECT_STREQ(out, "y");
    MemoryManager::Free(out);

    // The text was just freed, so the pointer is cleared before it is handed to a function that
    // may release the old text.
    out = nullptr;
    String_ReplaceText(&out, nullptr, "a", "b", true);
    EXPECT_EQ(out, nullptr);
    String_ReplaceText(&out, "banana", "an", "AN", true);
    // With the last argument true both matches are replaced: b, AN, AN and the remaining a.
    EXPECT_STREQ(out, "bANANa");
    MemoryManager::Free(out);

    EXPECT_EQ(ord_typed(nullptr), 0);
    EXPECT_EQ(ord_typed("\xC3\xA9"), 0xE9);
}

TEST(Utf8Text, CaseMappingAgreesOnAsciiAndLatin1) {
    for (int c = 0; c < 0x100; ++c) {
        // Upper and lower case letters lie 32 apart in both ranges. 0xD7 and 0xF7 are the
        // multiplication and division signs, which sit among the letters but have no case.
        const bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        const bool lower = (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7);
        if (upper) {
            // Each upper-case letter also checks its partner, so 0xE0 to 0xFE are covered from
            // here, apart from 0xF7. The lower-case codes 0xDF and 0xFF have no partner 32 below
            // and are checked after the loop.
            EXPECT_EQ(Math_CharToLower(c), c + 32) << c;
            EXPECT_EQ(Math_CharToUpper(c + 32), c) << c;
        } else if (!lower) {
            EXPECT_EQ(Math_CharToLower(c), c) << c;
            // 0xB5 is the micro sign, which Unicode maps to a Greek capital outside this range, so
            // it is not expected to stay unchanged.
            if (c != 0xB5) {
                EXPECT_EQ(Math_CharToUpper(c), c) << c;
            }
        }
    }
    EXPECT_EQ(Math_CharToUpper(0xDF), 0xDF);   // sharp s has no single upper case
    // The upper-case partner lies outside Latin-1, so adding or subtracting 32 cannot reach it;
    // the next line checks the way back.
    EXPECT_EQ(Math_CharToUpper(0xFF), 0x178);  // y with diaeresis
    EXPECT_EQ(Math_CharToLower(0x178), 0xFF);
}

}  // namespace

}  // namespace test_string_builtins
