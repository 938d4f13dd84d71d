// Script-object conversions: the ToNumber string grammar, white space,
// ToInt32/ToUint32, ToBoolean, ToString with its number text, ToPrimitive.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/scriptobj/js_compare.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_dtoa.h"
#include "values_test_util.h"

namespace test_js_convert {

using namespace valtest;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The base class supplies Errors() and RaisedOnce(), through which the tests check which errors a
// conversion reported.
class JSConvert : public ErrorCapture {};

// Same double, bit for bit for zeros; any NaN for NaN.
::testing::AssertionResult SameNumber(double expected, double actual) {
    // Comparing with == would accept 0.0 for -0.0 and reject NaN against NaN. Bits tell the zeros
    // apart, and isnan accepts any NaN payload.
    if (std::isnan(expected) ? std::isnan(actual) : std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

TEST_F(JSConvert, StringGrammar) {
    // Hex text is read as a signed 32-bit value: 0xFFFFFFFF gives -1, and 0x100000001 keeps only
    // its low 32 bits, giving 1. A sign before 0x makes the text NaN. Literals such as "\xC2\xA0"
    // "1" are split because a hex escape would otherwise swallow the digit after it.
    const struct { const char* text; double expected; } cases[] = {
        {"", 0.0},
        {" \t\r\n", 0.0},
        {"  12  ", 12.0},
        {"12px", kNaN},
        {"0x1A", 26.0},
        {"0X1a", 26.0},
        {"0x", kNaN},
        {"0xg", kNaN},
        {"0xFFFFFFFF", -1.0},
        {"0x80000000", -2147483648.0},
        {"0x100000001", 1.0},
        {"-0x10", kNaN},
        {"0x10 ", 16.0},
        {"0x1.5", kNaN},
        {"1e3", 1000.0},
        {"1d3", 1000.0},
        {"1D+2", 100.0},
        {"2E-1", 0.2},
        {"1e", kNaN},
        {"1e+", kNaN},
        {".5", 0.5},
        {"5.", 5.0},
        {".", kNaN},
        {"-", kNaN},
        {"+", kNaN},
        {"-a", kNaN},
        {"- 1", kNaN},
        {"-0", -0.0},
        {"+7.25", 7.25},
        {"007", 7.0},
        {"Infinity", kInf},
        {"+Infinity", kInf},
        {"  -Infinity ", -kInf},
        {"Infinityx", kNaN},
        {"infinity", kNaN},
        {"-inf", kNaN},
        {"nan", kNaN},
        {"NaN", kNaN},
        {"Inf", kNaN},
        {"1e999", kInf},
        {"-1e999", -kInf},
        {"1e-999", 0.0},
        {"4.9e-324", 4.9e-324},
        {"\xC2\xA0" "1", 1.0},                       // U+00A0
        {"\xE3\x80\x80" "3\xE2\x80\xA9", 3.0},       // U+3000 before, U+2029 after
        {"\xEF\xBB\xBF" "8", 8.0},                   // U+FEFF (Cf)
        {"\xC2\x85" "1", kNaN},                      // U+0085 is not white space
        {"1 2", kNaN},
        {"١", kNaN},                                 // other digits are not decimal digits
    };
    for (const auto& c : cases) {
        RValue s = Str(c.text);
        // The result starts as -99, which no row expects, so a conversion that wrote nothing would
        // be noticed.
        RValue r = Num(-99);
        r.flags = 0x40;
        EXPECT_EQ(F_JS_ToNumber(&r, &s), JS_COMPLETION_NORMAL);
        EXPECT_EQ(r.Kind(), KIND_NUMBER);
        EXPECT_EQ(r.flags, 0x40u);  // the flags word is not touched
        EXPECT_TRUE(SameNumber(c.expected, r.val)) << "'" << c.text << "'";
        RValue_Free(&s);
    }
    // A null pointer and a string value without text both convert like the empty string, to 0.
    EXPECT_TRUE(SameNumber(0.0, JS_StringToNumber(nullptr)));
    RValue nullText = NullStr(), r = Num(5);
    F_JS_ToNumber(&r, &nullText);
    EXPECT_TRUE(SameNumber(0.0, r.val));
    // SameNumber accepts any NaN, so the exact bit pattern is checked separately here.
    EXPECT_EQ(std::bit_cast<uint64_t>(JS_StringToNumber("x")), JS_NAN_BITS);
}

TEST_F(JSConvert, ToNumberOfEachKind) {
    // 2^53 + 1 has no exact double; it lies halfway between two and rounds to the even one,
    // 9007199254740992.
    const struct { RValue v; double expected; } cases[] = {
        {Num(2.5), 2.5}, {Bool(1), 1.0}, {I32(-7), -7.0}, {I64((INT64_C(1) << 53) + 1), 9007199254740992.0},
        {Kind(KIND_NULL), 0.0}, {Undef(), kNaN},
    };
    for (const auto& c : cases) {
        RValue r = Num(-1);
        EXPECT_EQ(F_JS_ToNumber(&r, &c.v), JS_COMPLETION_NORMAL);
        EXPECT_EQ(r.Kind(), KIND_NUMBER);
        EXPECT_TRUE(SameNumber(c.expected, r.val)) << KindName(&c.v);
    }
    // undefined copies the whole NaN value
    RValue u = Undef(), r = Num(0);
    // Set so that the copy shows: converting undefined overwrites the flags with 0, whereas
    // converting a string leaves them alone.
    r.flags = 0x40;
    F_JS_ToNumber(&r, &u);
    EXPECT_EQ(std::bit_cast<uint64_t>(r.val), JS_NAN_BITS);
    EXPECT_EQ(r.flags, 0u);
    // kinds it does not take leave the result as it was
    for (uint32_t kind : {uint32_t(KIND_PTR), uint32_t(KIND_VEC3), uint32_t(KIND_UNSET), uint32_t(KIND_ITERATOR)}) {
        // For these kinds the call still completes normally, so the completion code does not tell
        // a caller that nothing was written; the preset 123 does.
        RValue v = Kind(kind), keep = Num(123);
        EXPECT_EQ(F_JS_ToNumber(&keep, &v), JS_COMPLETION_NORMAL);
        EXPECT_EQ(keep.val, 123.0);
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(JSConvert, WhiteSpace) {
    // The accepted set is wider than blanks and line ends: it also takes a spacing mark (U+0903),
    // a surrogate, a private-use character and the zero-width space.
    for (int c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0, 0x1680, 0x2000, 0x2028, 0x2029, 0x3000, 0xFEFF, 0x0903,
                  0xD800, 0xE000, 0x200B})
        EXPECT_TRUE(JS_IsWhiteSpace(c)) << std::hex << c;
    // U+0085 is refused although U+00A0 is accepted, and so is the non-spacing mark U+0300, unlike
    // the spacing mark above.
    for (int c : {0x00, 0x08, 0x1F, 0x41, 0x85, 0x9F, 0x300, 0x4E00, 0x0661})
        EXPECT_FALSE(JS_IsWhiteSpace(c)) << std::hex << c;
}

TEST_F(JSConvert, ToInt32AndToUint32) {
    // Fractions are cut towards zero, then the value wraps modulo 2^32: 1e18 leaves 2808348672,
    // which as a signed number is 2808348672 - 4294967296 = -1486618624. Likewise -1.9 becomes -1,
    // or 4294967295 unsigned. The -0.0 row expects a positive zero, which SameNumber can tell
    // apart.
    const struct { double in; double i32; double u32; } cases[] = {
        {2147483648.0, -2147483648.0, 2147483648.0},
        {4294967295.0, -1.0, 4294967295.0},
        {-1.9, -1.0, 4294967295.0},
        {-1.0, -1.0, 4294967295.0},
        {1e18, -1486618624.0, 2808348672.0},
        {1e20, 0.0, 0.0},
        {9223372036854775808.0, 0.0, 0.0},
        {4294967296.5, 0.0, 0.0},
        {kNaN, 0.0, 0.0},
        {-kInf, 0.0, 0.0},
        {kInf, 0.0, 0.0},
        {-0.0, 0.0, 0.0},
        {7.9, 7.0, 7.0},
    };
    for (const auto& c : cases) {
        RValue v = Num(c.in), r = Num(99);
        EXPECT_EQ(F_JS_ToInt32(&r, &v), JS_COMPLETION_NORMAL);
        EXPECT_TRUE(SameNumber(c.i32, r.val)) << c.in;
        EXPECT_EQ(F_JS_ToUint32(&r, &v), JS_COMPLETION_NORMAL);
        EXPECT_TRUE(SameNumber(c.u32, r.val)) << c.in;
    }
    RValue s = Str("0xFFFFFFFF"), r = Num(0);
    F_JS_ToUint32(&r, &s);
    EXPECT_EQ(r.val, 4294967295.0);  // the grammar gives -1 first
    RValue_Free(&s);
}

TEST_F(JSConvert, ToIntegerAndNonFinite) {
    // Unlike the 32-bit conversions, this one keeps infinities and the sign of zero; only NaN
    // turns into 0.
    const struct { double in; double out; } cases[] = {
        {-3.7, -3.0}, {-0.0, -0.0}, {kNaN, 0.0}, {-kInf, -kInf}, {2.5, 2.0},
    };
    for (const auto& c : cases) {
        RValue v = Num(c.in);
        EXPECT_TRUE(SameNumber(c.out, F_JS_ToInteger(&v))) << c.in;
    }
    // The largest finite double is included because it lies right next to infinity and must still
    // count as finite.
    double values[] = {kNaN, kInf, -kInf, 1.0, std::numeric_limits<double>::max()};
    bool nonFinite[] = {true, true, true, false, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(JS_IsNonFinite(&values[i]), nonFinite[i]);
}

TEST_F(JSConvert, ToBoolean) {
    RValue emptyText = Str(""), zeroText = Str("0");
    // Text is true when it is not empty, so "0" is true. NaN is false as a number but true as a
    // boolean value. INT64_MIN has 32 zero low bits, so a test that cut it to 32 bits would
    // wrongly give false.
    const struct { RValue v; bool expected; } cases[] = {
        {zeroText, true}, {emptyText, false}, {NullStr(), false}, {Num(kNaN), false}, {Num(-0.0), false},
        {Num(0.5), true}, {I32(0), false}, {I32(-3), true}, {I64(0), false}, {I64(INT64_MIN), true},
        {Undef(), false}, {Kind(KIND_NULL), false}, {Kind(KIND_OBJECT), true}, {Bool(0), false}, {Bool(kNaN), true},
    };
    for (const auto& c : cases) EXPECT_EQ(JS_ToBoolean(&c.v), c.expected) << KindName(&c.v) << " " << Text(c.v);
    // Checked before the array case, so that the single error expected below can only come from
    // that case.
    EXPECT_EQ(Errors(), 0);
    RValue arr = Kind(KIND_ARRAY);
    arr.arr = nullptr;
    EXPECT_FALSE(JS_ToBoolean(&arr));
    EXPECT_TRUE(RaisedOnce("unhandled type (2) for JS_ToBoolean"));
    RValue_Free(&emptyText);
    RValue_Free(&zeroText);
}

std::string StringOf(const RValue& v) {
    RValue r = Num(0);
    EXPECT_EQ(F_JS_ToString(&r, &v), JS_COMPLETION_NORMAL);
    EXPECT_EQ(r.Kind(), KIND_STRING);
    // The text is copied out before RValue_Free, since the pointer belongs to the string that r
    // holds.
    std::string s = RValue_GetCString(&r) != nullptr ? RValue_GetCString(&r) : "<null>";
    RValue_Free(&r);
    return s;
}

TEST_F(JSConvert, ToString) {
    // Negative zero loses its sign here, though dtoa itself writes "-0" in the NumberText test.
    // The 64-bit integer passes through a double, so 2^53 + 1 prints as 9007199254740992.
    const struct { RValue v; const char* text; } cases[] = {
        {Num(-0.0), "0"}, {Num(kNaN), "NaN"}, {Num(kInf), "Infinity"}, {Num(-kInf), "-Infinity"},
        {I32(5), "5"}, {I64((INT64_C(1) << 53) + 1), "9007199254740992"}, {Num(1e21), "1e+21"},
        {Num(0.1), "0.1"}, {Undef(), "undefined"}, {Kind(KIND_NULL), "null"}, {Bool(0), "false"},
        {Bool(2), "true"}, {Kind(KIND_VEC4), "[[unknown]]"}, {Kind(KIND_UNSET), "[[unknown]]"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringOf(c.v), c.text) << KindName(&c.v);

    // a string is shared, not copied
    RValue s = Str("shared"), r = Num(0);
    EXPECT_EQ(F_JS_ToString(&r, &s), JS_COMPLETION_NORMAL);
    EXPECT_EQ(r.str, s.str);
    // Two holders, s and r, so each is freed once below.
    EXPECT_EQ(s.str->refCount, 2);
    RValue_Free(&r);
    RValue_Free(&s);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(JSConvert, NumberText) {
    // On these rows the switch to exponent form for large numbers follows the zeros to be
    // appended, not the size: 1e20 and 1.5e21 need twenty and stay plain, while 1e21 and 1.2345e25
    // would need twenty-one and switch. On the small side 0.000001 stays plain and 1e-7 does not.
    const struct { double d; const char* text; } cases[] = {
        {123.456, "123.456"}, {0.1, "0.1"}, {100, "100"}, {1.0 / 3.0, "0.3333333333333333"}, {-2.5, "-2.5"},
        {1e20, "100000000000000000000"}, {1e21, "1e+21"}, {1.5e21, "1500000000000000000000"},
        {1.2345678901234569e23, "123456789012345690000000"}, {1.2345e25, "1.2345e+25"}, {0.000001, "0.000001"},
        {1e-7, "1e-7"}, {1.5e-7, "1.5e-7"}, {0.00001234, "0.00001234"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"}, {-0.0, "-0"}, {kNaN, "NaN"}, {-kInf, "-Infinity"},
    };
    char buf[256];
    for (const auto& c : cases) {
        // On success the return value points at the terminating null, so a caller can go on
        // appending there.
        char* end = dtoa(buf, &c.d, 0, sizeof buf);
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(*end, '\0');
    }
    double d = 1.2345e25;
    EXPECT_EQ(dtoa(buf, &d, 0, 9), nullptr);         // below ndigits + 10
    EXPECT_EQ(dtoa(buf, &d, 0, 10), nullptr);        // the exponent does not fit
    // "1.2345e+25" has ten characters, so eleven bytes are the least that also hold the
    // terminator.
    EXPECT_NE(dtoa(buf, &d, 0, 11), nullptr);
    double third = 1.0 / 3.0;
    ASSERT_NE(dtoa(buf, &third, 3, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "0.333");

    EXPECT_EQ(JS_DigitValue('F', 16), 15);
    // A digit must be below the radix: F is worth 15, so radix 16 takes it and radix 15 does not.
    // Radix 0 therefore has no digits.
    EXPECT_EQ(JS_DigitValue('F', 15), -1);
    EXPECT_EQ(JS_DigitValue('z', 36), 35);
    EXPECT_EQ(JS_DigitValue('0', 0), -1);
    EXPECT_TRUE(JS_IsDigitInRadix('7', 8));
    EXPECT_FALSE(JS_IsDigitInRadix('8', 8));
}

TEST_F(JSConvert, ToPrimitive) {
    RValue s = Str("p"), r = Num(1);
    EXPECT_EQ(F_JS_ToPrimitive(&r, &s, JS_HINT_NUMBER), JS_COMPLETION_NORMAL);
    EXPECT_EQ(r.str, s.str);
    EXPECT_EQ(s.str->refCount, 2);
    RValue n = I64(4);
    // The result still holds the string from the first call. Overwriting it must drop that
    // reference, which brings the count from 2 back to 1; otherwise the string would leak.
    EXPECT_EQ(F_JS_ToPrimitive(&r, &n, JS_HINT_STRING), JS_COMPLETION_NORMAL);  // releases the string
    EXPECT_EQ(r.Kind(), KIND_INT64);
    EXPECT_EQ(s.str->refCount, 1);
    EXPECT_EQ(Errors(), 0);

    // An unsupported kind fails outright here, with an error and an untouched result, whereas
    // F_JS_ToNumber completes normally for a pointer.
    RValue p = Ptr(8), keep = Num(3);
    EXPECT_EQ(F_JS_ToPrimitive(&keep, &p, JS_HINT_NUMBER), JS_COMPLETION_FAILED);
    EXPECT_EQ(keep.val, 3.0);
    EXPECT_TRUE(RaisedOnce("unhandled type for F_JS_ToPrimitive"));
    RValue_Free(&s);
}

}  // namespace

}  // namespace test_js_convert
