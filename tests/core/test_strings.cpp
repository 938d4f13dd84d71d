/*
 * Checks string helpers, a hash and two growing text buffers against exact literal results. Each
 * test makes its own inputs and shares no state with the others. Text returned by the copy, join
 * and narrowing helpers is released with MEM_FREE, while the buffers release theirs through Free.
 * Some buffer tests pin capacities too, so a changed growth rule fails here even when the text is
 * still right.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"

namespace test_strings {

TEST(Strings, CopyAndConcat) {
    EXPECT_EQ(String_Copy(nullptr), nullptr);
    EXPECT_EQ(String_Concat(nullptr, nullptr), nullptr);

    const char* a = "alpha";
    char* copy = String_Copy(a);
    EXPECT_NE(copy, a);
    EXPECT_STREQ(copy, "alpha");
    char* onlyA = String_Concat(a, nullptr);
    char* onlyB = String_Concat(nullptr, "beta");
    char* both = String_Concat(a, "beta");
    char* empty = String_Concat("", "");
    // A single non-null side is still copied, so freeing onlyA below does not touch the literal
    // behind a.
    EXPECT_NE(onlyA, a);
    EXPECT_STREQ(onlyA, "alpha");
    EXPECT_STREQ(onlyB, "beta");
    EXPECT_STREQ(both, "alphabeta");
    EXPECT_STREQ(empty, "");
    for (char* p : {copy, onlyA, onlyB, both, empty}) MEM_FREE(p);

    // Long texts come from the heap side of the manager.
    const std::string longText(1000, 'w');
    char* big = String_Concat(longText.c_str(), longText.c_str());
    EXPECT_EQ(std::string(big), longText + longText);
    MEM_FREE(big);
}

TEST(Strings, MemStrLen) {
    // No NUL ends these bytes, so the length argument is what must stop the count: 4 gives 4
    // although a fifth byte follows.
    const char bytes[] = {'a', 'b', 'c', 'd', 'e'};
    EXPECT_EQ(MemStrLen(bytes, 4), 4);
    EXPECT_EQ(MemStrLen("ab\0cd", 5), 2);
    EXPECT_EQ(MemStrLen("", 3), 0);
    EXPECT_EQ(MemStrLen(bytes, 0), 0);
}

TEST(Strings, WideToNarrowKeepsTheLowByte) {
    const wchar_t wide[] = {L'H', L'i', 0x00E9, 0x0141, 0x1F600, 0};
    char* narrow = Common_WideToNarrow(wide);
    ASSERT_NE(narrow, nullptr);
    // 0x0141 keeps 0x41 and 0x1F600 keeps 0x00, which puts a NUL inside the text. Comparing the
    // six bytes with memcmp looks past it, where a string compare would stop.
    const unsigned char expected[] = {'H', 'i', 0xE9, 0x41, 0x00, 0};
    EXPECT_EQ(std::memcmp(narrow, expected, sizeof(expected)), 0);
    MEM_FREE(narrow);
    char* none = Common_WideToNarrow(L"");
    EXPECT_STREQ(none, "");
    MEM_FREE(none);
}

// Published MurmurHash3 x86_32 vectors.
TEST(Strings, MurmurHashMatchesTheReference) {
    const struct {
        const char* text;
        // Given explicitly because strlen would measure the four zero bytes as 0. The lengths also
        // cover each possible tail after the 4-byte blocks: 43 is ten blocks and 3 bytes, 13 is
        // three blocks and 1.
        uint32_t length;
        uint32_t seed;
        uint32_t hash;
    } cases[] = {
        {"", 0, 0, 0},
        {"", 0, 1, 0x514E28B7},
        {"", 0, 0xFFFFFFFF, 0x81F16F39},
        {"\0\0\0\0", 4, 0, 0x2362F9DE},
        {"aaaa", 4, 0x9747B28C, 0x5A97808A},
        {"aaa", 3, 0x9747B28C, 0x283E0130},
        {"aa", 2, 0x9747B28C, 0x5D211726},
        {"a", 1, 0x9747B28C, 0x7FA09EA6},
        {"abcd", 4, 0x9747B28C, 0xF0478627},
        {"abc", 3, 0x9747B28C, 0xC84A62DD},
        {"ab", 2, 0x9747B28C, 0x74875592},
        {"Hello, world!", 13, 0x9747B28C, 0x24884CBA},
        {"The quick brown fox jumps over the lazy dog", 43, 0x9747B28C, 0x2FA826CD},
    };
    for (const auto& c : cases) EXPECT_EQ(MurmurHash3_x86_32(c.text, c.length, c.seed), c.hash) << c.text << " seed " << c.seed;
    EXPECT_EQ(HashString(""), 0u);
    EXPECT_EQ(HashString("abc"), MurmurHash3_x86_32("abc", 3, 0));
}

TEST(StringBuilder, GrowthRule) {
    const struct {
        int capacity, length, reserve, grown;
    } cases[] = {
        {10, 8, 5, 15},   // 3/2 of the capacity holds length + n
        {10, 8, 20, 42},  // else 3/2 of length + n
        {10, 8, 1, 10},   // fits: no growth
        {0, 0, 4, 6},     // empty: 3/2 of n
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reserve);
        StringBuilder sb;
        if (c.capacity > 0) {
            sb.text = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(c.capacity)));
            // Eight bytes and no NUL: length alone bounds the text that Reserve has to carry over.
            std::memcpy(sb.text, "12345678", 8);
            sb.capacity = c.capacity;
            sb.length = c.length;
        }
        char* at = sb.Reserve(c.reserve);
        EXPECT_EQ(sb.capacity, c.grown);
        EXPECT_EQ(at, sb.text + sb.length);
        if (c.length == 8) {
            EXPECT_EQ(std::memcmp(sb.text, "12345678", 8), 0) << "the old text is kept";
        }
        sb.Free();
        EXPECT_EQ(sb.text, nullptr);
        EXPECT_EQ(sb.capacity, 0);
        EXPECT_EQ(sb.length, 0);
    }
}

TEST(StringBuilder, AppendsTextAndNumbers) {
    StringBuilder sb;
    sb.Append("x = ");
    sb.AppendInt(-42);
    sb.Append(nullptr);
    sb.Append(", min ");
    // INT_MIN has no positive counterpart in int, so a conversion that simply negates would
    // overflow here.
    sb.AppendInt(INT_MIN);
    EXPECT_STREQ(sb.text, "x = -42, min -2147483648");
    EXPECT_EQ(sb.length, static_cast<int>(std::strlen(sb.text)));
    std::string expected = sb.text;
    // Adds 10 + 180 + 1,200 = 1,390 digits to the 24 characters already there, so the text has to
    // survive repeated growth.
    for (int i = 0; i < 500; ++i) {
        sb.AppendInt(i);
        expected += std::to_string(i);
    }
    EXPECT_EQ(std::string(sb.text), expected);
    EXPECT_LT(sb.length, sb.capacity);
    sb.Free();
}

TEST(FormatBuffer, PrintfGrowsToFitEveryText) {
    FormatBuffer fb;
    EXPECT_EQ(fb.Printf("%d-%s", 7, "seven"), 7);
    EXPECT_STREQ(fb.text, "7-seven");
    const std::string wide(5000, 'w');
    std::string expected = "7-seven";
    for (int i = 0; i < 20; ++i) {
        // The return value is the whole length so far, not that of the new piece: for i = 0 the
        // piece has 5,004 characters and n is 7 + 5,004 = 5,011.
        const int n = fb.Printf("[%s:%d]", (i % 3 == 0) ? wide.c_str() : "short", i);
        expected += "[" + std::string((i % 3 == 0) ? wide : "short") + ":" + std::to_string(i) + "]";
        ASSERT_EQ(n, static_cast<int>(expected.size()));
    }
    EXPECT_EQ(std::string(fb.text), expected);
    EXPECT_EQ(fb.length, static_cast<int>(expected.size()));
    fb.Free();
    EXPECT_EQ(fb.text, nullptr);
    EXPECT_EQ(fb.capacity, 0);
}

TEST(FormatBuffer, ReservesWhenTheFormatMayNotFit) {
    FormatBuffer fb;
    fb.Reserve(16);  // empty: 16 * 3/2
    ASSERT_EQ(fb.capacity, 24);
    fb.Printf("%s", "0123456789012345678901");  // 22 characters and the NUL fit 24
    EXPECT_EQ(fb.capacity, 24);
    // One byte left is less than 16: reserve 16 first, 24 * 3/2 is short of 38, so 38 * 3/2.
    fb.Printf("%s", "x");
    // The x and its NUL would just have fitted (22 + 1 + 1 = 24), so this growth comes from the
    // reserve made before formatting and not from the size of the text.
    EXPECT_EQ(fb.capacity, 57);
    EXPECT_STREQ(fb.text, "0123456789012345678901x");
    fb.Free();
}

}  // namespace test_strings
