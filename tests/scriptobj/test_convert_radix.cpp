// Digits of a number in a radix and the digit generator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/scriptobj/js_dtoa.h"

namespace test_convert_radix {

namespace {

// Checks the digit strings from which a number's text is put together. Whole part and fraction are
// converted by separate functions that write terminated text into the caller's buffer, so each
// test provides room for the longest case. The digit generator instead returns the end of its
// digits and stores the position of the decimal point separately.
TEST(ConvertRadix, IntegerDigits) {
    const struct { double value; int radix; const char* text; } cases[] = {
        {255, 16, "ff"}, {0, 10, "0"}, {8, 2, "1000"}, {35, 36, "z"}, {36, 36, "10"},
        {9007199254740993.0, 10, "9007199254740992"}, {4294967295.0, 16, "ffffffff"}, {1e21, 10, "1000000000000000000000"},
    };
    char out[1100];
    for (const auto& c : cases) {
        JS_IntegerToRadix(c.value, c.radix, out);
        EXPECT_STREQ(out, c.text) << c.value << " radix " << c.radix;
    }
    // the largest double has 1,024 binary digits
    JS_IntegerToRadix(std::numeric_limits<double>::max(), 2, out);
    // The largest double is (2^53 - 1) * 2^971: 53 ones followed by 971 zeros.
    EXPECT_EQ(std::string(out), std::string(1024, '1').replace(53, 971, std::string(971, '0')));
}

// The text holds only the digits after the point, without "0.". For 0.75 in radix 16, 0.75 * 16 =
// 12 gives "c" and nothing remains. Zero and negative input give an empty string.
TEST(ConvertRadix, FractionDigits) {
    const struct { double value; int radix; const char* text; } cases[] = {
        {0.5, 2, "1"}, {0.75, 16, "c"}, {0, 10, ""}, {-0.5, 2, ""}, {0.125, 8, "1"}, {0.1, 2,
         "0001100110011001100110011001100110011001100110011001101"},
    };
    char out[JS_FRACTION_DIGITS_MAX + 1];
    for (const auto& c : cases) {
        JS_FractionToRadix(c.value, c.radix, out);
        EXPECT_STREQ(out, c.text) << c.value << " radix " << c.radix;
    }
    // a fraction that never ends stops at the bound with its leading digits
    JS_FractionToRadix(0.5, 3, out);
    // 0.5 * 3 = 1.5 yields the digit 1 and leaves 0.5 again, so each digit is 1 until the bound is
    // reached.
    EXPECT_EQ(std::string(out), std::string(JS_FRACTION_DIGITS_MAX, '1'));
    // the smallest denormal needs 1,074 binary digits, all of them kept
    JS_FractionToRadix(std::numeric_limits<double>::denorm_min(), 2, out);
    EXPECT_EQ(std::string(out), std::string(1073, '0') + "1");
}

// The input is significand * 2^exponent, and n says how many digits stand before the decimal
// point: "25" with n = 1 is 2.5, "5" with n = -323 is 5e-324. An ndigits of 0 asks for as many
// digits as the value needs, while 3 rounds 2^100 from 12676... to "127".
TEST(ConvertRadix, DigitGenerator) {
    const struct { uint64_t significand; int exponent; int ndigits; const char* digits; int n; } cases[] = {
        {1, 0, 0, "1", 1},                                        // 1
        {5, -1, 0, "25", 1},                                      // 2.5
        {0x10000000000000ull | 0x999999999999Aull, -56, 0, "1", 0},  // 0.1
        {1, -1074, 0, "5", -323},                                 // smallest denormal
        {3, 0, 0, "3", 1},
        {1, 100, 0, "12676506002282294", 31},                     // 2^100
        {1, 100, 3, "127", 31},
    };
    for (const auto& c : cases) {
        char digits[DTOA_DIGITS_SIZE];
        int n = 0;
        char* end = dtoa_Digits(digits, c.significand, c.exponent, 0, c.ndigits, &n);
        // The string is built from the returned end pointer, so the check does not depend on a
        // terminator.
        EXPECT_EQ(std::string(digits, end), c.digits) << c.significand << "p" << c.exponent;
        EXPECT_EQ(n, c.n) << c.significand << "p" << c.exponent;
    }
}

}  // namespace

}  // namespace test_convert_radix
