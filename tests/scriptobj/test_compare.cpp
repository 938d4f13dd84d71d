// Strict equality, abstract equality and the relational comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "convert_fixture.h"
#include "runtime/scriptobj/js_compare.h"

namespace test_compare {

namespace {

using namespace convtest;

// Runs the three comparison entry points over tables of operand pairs. Strict equality hands back
// a plain bool, while the other two return a completion status and write their answer into a
// result value, so their tests check both. Objects take part through logging methods supplied by
// the fixture, which lets a test see which conversions ran and in what order. The error paths
// separate a conversion that yields no primitive, which ends as failed, from a method that throws,
// which ends as an exception. Strings are freed by hand once the rows that use them are done.
const double kInf = std::numeric_limits<double>::infinity();

class Compare : public ScriptObjects {};

// Numbers compare by value across the double, 32-bit and 64-bit kinds, but a bool never equals a
// number, even with the same payload 1. Strings compare by content and objects by identity. An
// array or an unset value is not even equal to itself, and a null string equals an empty one.
TEST_F(Compare, StrictEquals) {
    RValue a1 = Str("abc"), a2 = Str("abc"), b = Str("abd"), o1 = Object(), o2 = Object();
    RValue arr = Kind(KIND_ARRAY), unset = Kind(KIND_UNSET), empty = Str("");
    const struct { RValue x, y; bool equal; } cases[] = {
        {Num(NAN), Num(NAN), false}, {Num(0.0), Num(-0.0), true}, {I32(1), Num(1), true}, {I32(7), I32(7), true},
        {I64(7), I32(7), true}, {o1, o2, false}, {o1, o1, true}, {a1, a2, true}, {a1, b, false},
        {Undef(), Kind(KIND_NULL), false}, {Undef(), Undef(), true}, {Kind(KIND_NULL), Kind(KIND_NULL), true},
        {arr, arr, false}, {unset, unset, false}, {Bool(1), Bool(1), true}, {Bool(1), Num(1), false},
        {NullStr(), empty, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JS_StrictEquals(&c.x, &c.y), c.equal) << Text(c.x) << " === " << Text(c.y);
    // The strings are freed only after the loop, because the rows and the failure text still read
    // them there.
    RValue_Free(&a1);
    RValue_Free(&a2);
    RValue_Free(&b);
    RValue_Free(&empty);
}

// Presets the result to undefined with payload -1, a value no comparison produces. Callers can
// then tell a written answer (0 or 1) from an untouched one, and see that the kind was left alone.
int Equals(const RValue& x, const RValue& y, RValue* r) {
    RValue_SetUndefined(r);
    r->val = -1;
    return JS_Equals(r, &x, &y);
}

// Null and undefined equal each other but neither 0 nor false. A string facing a number is
// converted, so " 12 " equals 12, while "x" becomes NaN and equals nothing. An object is first
// reduced to a primitive: valueOf giving 3 matches both the number 3 and the string "3".
TEST_F(Compare, AbstractEquals) {
    RValue one = Str("1"), spaced = Str(" 12 "), three = Str("3"), nan = Str("x");
    RValue valueOf3 = Object({{"valueOf", ValueOf3}});
    RValue date = Object({{"valueOf", ValueOf5}, {"toString", ToStringSeven}}), seven = Str("7");
    // The class name can change which method is tried first. Here the Date object still compares
    // through valueOf, so it equals 5 and not the "7" its toString would give.
    date.obj->className = "Date";
    const struct { RValue x, y; bool equal; } cases[] = {
        {Kind(KIND_NULL), Undef(), true}, {Undef(), Kind(KIND_NULL), true}, {Kind(KIND_NULL), Num(0), false},
        {Undef(), Bool(0), false}, {one, Num(1), true}, {Num(1), one, true}, {spaced, I32(12), true},
        {Bool(1), Num(1), true}, {Bool(1), Num(2), false}, {Num(1), Bool(1), true}, {valueOf3, Num(3), true},
        {Num(3), valueOf3, true}, {valueOf3, three, true}, {valueOf3, Kind(KIND_NULL), false},
        {Num(NAN), Num(NAN), false}, {nan, Num(NAN), false}, {date, Num(5), true}, {date, seven, false},
        {I64(4), Num(4), true}, {Kind(KIND_ARRAY), Num(0), false},
    };
    for (const auto& c : cases) {
        RValue r;
        EXPECT_EQ(Equals(c.x, c.y, &r), JS_COMPLETION_NORMAL) << Text(c.x) << " == " << Text(c.y);
        EXPECT_EQ(r.Kind(), KIND_UNDEFINED);  // only the payload is written
        EXPECT_EQ(r.val, c.equal ? 1.0 : 0.0) << Text(c.x) << " == " << Text(c.y);
    }
    // Pairs with no conversion between them, such as an array and 0, must come out unequal without
    // raising an error.
    EXPECT_EQ(Errors(), 0);
    for (RValue* s : {&one, &spaced, &three, &nan, &seven}) RValue_Free(s);
}

TEST_F(Compare, AbstractEqualsFailures) {
    // Both methods return objects, so no primitive can be had and the conversion fails without a
    // throw of its own. The comparison then throws, naming the side that failed.
    RValue bad = Object({{"valueOf", ValueOfObject}, {"toString", ToStringObject}});
    const struct { bool badLeft; const char* message; } cases[] = {
        {true, "Failed to convert left-hand-side of == to a primitive."},
        {false, "Failed to convert right-hand-side of == to a primitive."},
    };
    for (const auto& c : cases) {
        Reset();
        RValue n = Num(1), r;
        EXPECT_EQ(c.badLeft ? Equals(bad, n, &r) : Equals(n, bad, &r), JS_COMPLETION_FAILED);
        EXPECT_EQ(r.val, -1.0);
        EXPECT_EQ(ThrownMessage(), c.message);
        ClearException();
    }
    RValue throws = Object({{"valueOf", ValueOfThrows}}), n = Num(1), r;
    // An exception from valueOf is passed through: the thrown 99 stays pending and is not replaced
    // by a conversion message.
    EXPECT_EQ(Equals(throws, n, &r), JS_COMPLETION_EXCEPTION);
    EXPECT_EQ(r.val, -1.0);
    EXPECT_TRUE(JSExceptionPending);
    EXPECT_EQ(JSThrownValue.val, 99.0);
}

// x < y as 1, 0, or -1 for undefined.
int Less(const RValue& x, const RValue& y, bool leftFirst = true) {
    // Starting as undefined means that a comparison which leaves r alone also reads as -1.
    RValue r = Undef();
    EXPECT_EQ(JS_RelationalCompare(&r, &x, &y, leftFirst), JS_COMPLETION_NORMAL);
    if (r.Kind() == KIND_UNDEFINED) return -1;
    EXPECT_EQ(r.Kind(), KIND_NUMBER);
    return r.val != 0.0 ? 1 : 0;
}

// Two strings compare as text, so "10" is less than "9", but "10" against the number 9 compares as
// numbers and is not. A prefix sorts before the longer string. U+FFFD sorts before U+1F600, which
// is code point order; by UTF-16 units the surrogate 0xD83D would come first and reverse it.
TEST_F(Compare, Relational) {
    RValue a = Str("a"), b = Str("b"), ab = Str("ab"), empty = Str(""), ten = Str("10"), nine = Str("9");
    RValue fffd = Str("\xEF\xBF\xBD"), grin = Str("\xF0\x9F\x98\x80"), valueOf3 = Object({{"valueOf", ValueOf3}});
    const struct { RValue x, y; int less; } cases[] = {
        {Num(1), Num(2), 1}, {a, b, 1}, {ab, a, 0}, {a, ab, 1}, {empty, a, 1}, {a, empty, 0}, {a, a, 0},
        {ten, nine, 1}, {ten, Num(9), 0}, {Num(NAN), Num(1), -1}, {Num(1), Num(NAN), -1}, {Undef(), Num(1), -1},
        {Num(-kInf), Num(-1e308), 1}, {Num(0.0), Num(-0.0), 0}, {Num(kInf), Num(kInf), 0}, {Num(1e308), Num(kInf), 1},
        {fffd, grin, 1}, {grin, fffd, 0}, {I32(-5), Bool(0), 1}, {Kind(KIND_NULL), Num(1), 1},
        {valueOf3, Num(4), 1}, {Num(4), valueOf3, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Less(c.x, c.y), c.less) << Text(c.x) << " < " << Text(c.y);
    EXPECT_EQ(Errors(), 0);
    for (RValue* s : {&a, &b, &ab, &empty, &ten, &nine, &fffd, &grin}) RValue_Free(s);
}

TEST_F(Compare, RelationalConversionOrder) {
    // both operands fail; only the one converted first runs its methods
    RValue logged = Object({{"valueOf", ValueOfObject}, {"toString", ToStringObject}}), silent = Object();
    // Converting the left operand first runs both logged methods before failing. Converting the
    // right one first fails on the object without methods, so the log stays empty.
    const struct { bool leftFirst; const char* calls; } cases[] = {{true, "valueOf;toString;"}, {false, ""}};
    for (const auto& c : cases) {
        CallLog.clear();
        RValue r = Undef();
        EXPECT_EQ(JS_RelationalCompare(&r, &logged, &silent, c.leftFirst), JS_COMPLETION_FAILED);
        EXPECT_EQ(CallLog, c.calls) << c.leftFirst;
        // The text is the same for both orders, so it does not tell which operand failed.
        EXPECT_EQ(ThrownMessage(), "Comparison failed to convert left argument to primitive value.");
        ClearException();
    }
    // left-first order decides whose methods run first
    RValue x = Object({{"valueOf", ValueOf3}}), y = Object({{"valueOf", ValueOfThrows}}), r = Undef();
    CallLog.clear();
    EXPECT_EQ(JS_RelationalCompare(&r, &x, &y, false), JS_COMPLETION_EXCEPTION);
    // The right operand throws before the left is converted, hence a single entry in the log.
    EXPECT_EQ(CallLog, "valueOf;");
    // r was undefined before the call, so its number kind shows that it is written even when the
    // comparison ends in an exception. Only the status tells whether r holds an answer.
    EXPECT_EQ(r.Kind(), KIND_NUMBER);
    ClearException();
    CallLog.clear();
    EXPECT_EQ(JS_RelationalCompare(&r, &x, &y, true), JS_COMPLETION_EXCEPTION);
    EXPECT_EQ(CallLog, "valueOf;valueOf;");

    // a kind ToPrimitive does not take: its fatal error, then the TypeError
    ClearException();
    Reset();
    RValue p = Ptr(8), n = Num(1);
    EXPECT_EQ(JS_RelationalCompare(&r, &p, &n, true), JS_COMPLETION_FAILED);
    EXPECT_EQ(LastError().find("unhandled type for F_JS_ToPrimitive") != std::string::npos, true);
}

// NaN and the infinities have every exponent bit set. The largest double and the smallest denormal
// sit at the two ends of the finite range and must not be caught.
TEST(NonFinite, ExponentBits) {
    const struct { double d; bool nonFinite; } cases[] = {
        {NAN, true}, {kInf, true}, {-kInf, true}, {1.0, false}, {std::numeric_limits<double>::max(), false},
        {std::numeric_limits<double>::denorm_min(), false}, {-0.0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(JS_IsNonFinite(&c.d), c.nonFinite) << c.d;
}

}  // namespace

}  // namespace test_compare
