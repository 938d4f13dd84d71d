// Number objects and formatting: the constructor, the radix text, the fixed,
// exponent and precision forms, their range errors, parseInt and parseFloat.
#include "mathnum_fixture.h"

namespace mathnum {
namespace test_number {
namespace {

using NumberTest = MathNumTest;

// Flags are sums of attribute bits: 1 enumerable, 2 configurable, 4 writable. So 6 marks a
// property that is hidden from enumeration but can still be changed, and 0 one that is fixed. Slot
// 0 of a constructor holds its prototype object, which is why it is read by index and not by name.
TEST_F(NumberTest, ConstructorAndPrototypeLayout) {
    TKObjectBase* number = Global("Number");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(Own(GlobalObject, "Number").flags, 0u);
    EXPECT_EQ(TKObjectBase::GetSlot(number, 0)->obj, JS_NumberPrototype);
    EXPECT_EQ(TKObjectBase::GetSlot(number, 0)->flags, 6u);
    EXPECT_EQ(Own(number, "MAX_VALUE").val, std::numeric_limits<double>::max());
    EXPECT_EQ(Own(number, "MIN_VALUE").val, std::numeric_limits<double>::denorm_min());
    // NaN is unequal to itself, so EXPECT_EQ on the double would fail even for the right value.
    // Comparing the bits avoids that and pins the exact payload as well.
    EXPECT_EQ(std::bit_cast<uint64_t>(Own(number, "NaN").val), 0x7FFFFFFFFFFFFFFFull);
    EXPECT_EQ(Own(number, "NEGATIVE_INFINITY").val, -kInf);
    EXPECT_EQ(Own(number, "POSITIVE_INFINITY").val, kInf);
    EXPECT_EQ(Own(number, "POSITIVE_INFINITY").flags, 0u);

    EXPECT_STREQ(JS_NumberPrototype->className, "Number");
    const struct {
        const char* name;
        double length;
    } methods[] = {{"toString", 0},  {"toLocaleString", 0}, {"valueOf", 0},
                   {"toFixed", 1},   {"toExponential", 1},  {"toPrecision", 1}};
    for (const auto& m : methods) {
        RValue fn = Own(JS_NumberPrototype, m.name);
        ASSERT_EQ(fn.Kind(), KIND_OBJECT) << m.name;
        EXPECT_EQ(fn.flags, 6u) << m.name;
        EXPECT_EQ(Own(fn.obj, "length").val, m.length) << m.name;
    }
    // The link has to run both ways: slot 0 of the constructor leads to the prototype, and
    // "constructor" on the prototype leads back to the same object.
    EXPECT_EQ(OwnObject(JS_NumberPrototype, "constructor"), number);
    EXPECT_EQ(Own(JS_NumberPrototype, "[[PrimitiveValue]]").val, 0.0);
}

TEST_F(NumberTest, CallConstructAndValueOf) {
    TKObjectBase* number = Global("Number");
    RValue result = Undef();
    JS_CallFunctionObject(nullptr, &result, number, 0, nullptr);
    EXPECT_TRUE(SameNumber(result.val, 0.0));
    RValue text = Str("12");
    JS_CallFunctionObject(nullptr, &result, number, 1, &text);
    RValue_Free(&text);
    EXPECT_EQ(result.Kind(), KIND_NUMBER);
    EXPECT_EQ(result.val, 12);

    // Construct enters the native directly, while the plain calls above go through the function
    // object and yield a bare number. The wrapper keeps its number in [[PrimitiveValue]] with
    // flags 0, and valueOf reads it back from there.
    TKObjectBase* five = Construct(JS_Number_Construct, {Num(5)});
    ASSERT_NE(five, nullptr);
    EXPECT_STREQ(five->className, "Number");
    EXPECT_EQ(five->prototype, JS_NumberPrototype);
    EXPECT_EQ(Own(five, "[[PrimitiveValue]]").flags, 0u);
    EXPECT_EQ(Call(JS_NumberPrototype, "valueOf", five, {}).val, 5);
    // The prototype carries a [[PrimitiveValue]] of 0 itself, so valueOf accepts it as a receiver
    // like an ordinary Number object.
    EXPECT_EQ(Call(JS_NumberPrototype, "valueOf", JS_NumberPrototype, {}).val, 0);
    EXPECT_EQ(Text(Call(JS_NumberPrototype, "toLocaleString", five, {})), "5");
    EXPECT_TRUE(SameNumber(Own(Construct(JS_Number_Construct, {}), "[[PrimitiveValue]]").val, 0.0));
}

// Each row converts its argument in its own way before storing it: Number turns "7" into 7,
// Boolean turns 2 into true, stored as 1, and Date keeps 1234 as its time value.
TEST_F(NumberTest, NewReachesTheConstructEntries) {
    const struct {
        const char* constructor;
        RValue arg;
        const char* className;
        TKObjectBase** prototype;
        double primitive;
    } cases[] = {
        {"Number", Str("7"), "Number", &JS_NumberPrototype, 7},
        {"Boolean", Num(2), "Boolean", &JS_BooleanPrototype, 1},
        {"Date", Num(1234), "Date", &JS_DatePrototype, 1234},
    };
    for (const auto& c : cases) {
        // JS_New takes the constructor as the first argument and the script's arguments after it,
        // so the count of 2 stands for one real argument.
        RValue args[2] = {Obj(Global(c.constructor)), c.arg};
        RValue made = Undef();
        JS_New(made, nullptr, nullptr, 2, args);
        ASSERT_EQ(made.Kind(), KIND_OBJECT) << c.constructor;
        EXPECT_STREQ(made.obj->className, c.className);
        EXPECT_EQ(made.obj->prototype, *c.prototype);
        EXPECT_EQ(Own(made.obj, "[[PrimitiveValue]]").val, c.primitive) << c.constructor;
        RValue_Free(&args[1]);
    }
    EXPECT_FALSE(JSExceptionInFlight);
}

// The arguments are a vector because their number matters: an empty list and a list holding
// undefined are separate cases, and toString is also tried with two.
struct FormatCase {
    const char* method;
    double value;
    std::vector<RValue> args;
    const char* expected;
};

TEST_F(NumberTest, FormatsTexts) {
    // Radix digits come from repeated multiplication of the fraction: 35.5 in base 36 is z for 35,
    // then 0.5 * 36 = 18, which is i. With a second argument the radix is not applied, so 255
    // stays "255". toFixed sends exact halves to the even digit, 12.5 to "12" and 1.25 to "1.2",
    // and from 1e21 on gives the ordinary number text. Exponents are padded to three digits.
    // toPrecision changes to exponent form when the digits do not reach the units: 123456 with 2
    // digits is "1.2e+005".
    const FormatCase cases[] = {
        {"toString", 255, {Num(16)}, "ff"},
        {"toString", -255, {Num(2)}, "-11111111"},
        {"toString", 0.5, {Num(2)}, "0.1"},
        {"toString", -0.5, {Num(2)}, "-0.1"},
        {"toString", -2.5, {Num(2)}, "-10.1"},
        {"toString", -0.0, {Num(2)}, "0"},
        {"toString", 0.75, {Num(16)}, "0.c"},
        {"toString", 35.5, {Num(36)}, "z.i"},
        {"toString", kNaN, {Num(2)}, "NaN"},
        {"toString", kInf, {Num(36)}, "Infinity"},
        {"toString", -kInf, {Num(2)}, "-Infinity"},
        {"toString", 255, {Num(16), Num(0)}, "255"},
        {"toString", 255, {Undef()}, "255"},
        {"toString", 1.5, {}, "1.5"},
        {"toString", 255, {Str("16")}, "ff"},
        {"toFixed", 1.005, {Num(0)}, "1"},
        {"toFixed", 12.5, {}, "12"},
        {"toFixed", 1.25, {Num(1)}, "1.2"},
        {"toFixed", 3.14159, {Num(2)}, "3.14"},
        {"toFixed", -3.14159, {Num(3)}, "-3.142"},
        {"toFixed", 1e21, {Num(2)}, "1e+21"},
        {"toFixed", -1e21, {Num(2)}, "-1e+21"},
        {"toFixed", kNaN, {Num(2)}, "NaN"},
        {"toFixed", 0.1, {Num(20)}, "0.10000000000000000555"},
        {"toExponential", 123.456, {}, "1.23456e+002"},
        {"toExponential", 123.456, {Undef()}, "1.23456e+002"},
        {"toExponential", 123.456, {Num(0)}, "1e+002"},
        {"toExponential", 0.00015, {Num(1)}, "1.5e-004"},
        {"toExponential", 1e300, {Num(1)}, "1.0e+300"},
        {"toExponential", kInf, {Num(2)}, "Infinity"},
        {"toExponential", kNaN, {Num(2)}, "NaN"},
        {"toPrecision", 123, {Num(5)}, "123.00"},
        {"toPrecision", -1, {Num(3)}, "-1.00"},
        {"toPrecision", 0.5, {Num(3)}, "0.5"},
        {"toPrecision", 123456, {Num(2)}, "1.2e+005"},
        {"toPrecision", 1e21, {Num(7)}, "1000000000000000000000.0"},
        {"toPrecision", 1.5, {}, "1.5"},
        {"toPrecision", 1.5, {Undef()}, "1.5"},
        {"toPrecision", -kInf, {Num(3)}, "-Infinity"},
        {"toPrecision", kNaN, {Num(3)}, "NaN"},
        {"toPrecision", 7, {Num(1)}, "7"},
    };
    for (const FormatCase& c : cases) {
        TKObjectBase* object = Construct(JS_Number_Construct, {Num(c.value)});
        // The table is const and the call wants a mutable array, so each row works on a copy,
        // which is freed at the end of the pass.
        std::vector<RValue> args = c.args;
        RValue result = Undef();
        JS_CallFunctionObject(object, &result, OwnObject(JS_NumberPrototype, c.method), static_cast<int>(args.size()),
                              args.data());
        EXPECT_EQ(Text(result), c.expected) << c.method << " of " << c.value;
        // An exception left pending here would also disturb the rows after it, so the flag is
        // checked for each one.
        EXPECT_FALSE(JSExceptionInFlight) << c.method << " of " << c.value;
        RValue_Free(&result);
        for (RValue& a : args) RValue_Free(&a);
    }
}

// One half has no finite form in base 3: 0.5 * 3 = 1.5 gives the digit 1 and leaves 0.5 again. The
// conversion therefore needs a digit limit of its own, and the text must stay below 1280
// characters.
TEST_F(NumberTest, RadixFractionStaysWithinItsText) {
    TKObjectBase* object = Construct(JS_Number_Construct, {Num(0.5)});
    const std::string text = Text(Call(JS_NumberPrototype, "toString", object, {Num(3)}));
    ASSERT_GT(text.size(), 2u);
    EXPECT_LT(text.size(), 1280u);
    EXPECT_EQ(text.substr(0, 6), "0.1111");
    TKObjectBase* big = Construct(JS_Number_Construct, {Num(std::numeric_limits<double>::max())});
    // The largest double is (2^53 - 1) * 2^971, which in binary is 53 ones followed by 971 zeros.
    // That makes 1024 digits, with the first zero at index 53.
    const std::string binary = Text(Call(JS_NumberPrototype, "toString", big, {Num(2)}));
    EXPECT_EQ(binary.size(), 1024u);
    EXPECT_EQ(binary.find_first_not_of('1'), 53u);
}

// The bad arguments sit just outside what is accepted: FormatsTexts passes toFixed with 0 and with
// 20, so -1 and 21 must fail, and toString takes 2 and 36 but neither 1 nor 37. Messages are
// compared whole, so rewording one breaks a row.
TEST_F(NumberTest, RangeAndClassErrors) {
    const struct {
        const char* method;
        RValue arg;
        const char* message;
    } cases[] = {
        {"toString", Num(1), "Number.prototype.toString radix must be between 2 and 36 inclusive."},
        {"toString", Num(37), "Number.prototype.toString radix must be between 2 and 36 inclusive."},
        {"toString", Num(kInf), "Number.prototype.toString radix must be between 2 and 36 inclusive."},
        {"toFixed", Num(21), "Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
        {"toFixed", Num(-1), "Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
        {"toExponential", Num(21), "Number.prototype.toExponential fraction digits should be >= 1 and <= 20"},
        {"toExponential", Num(-1), "Number.prototype.toExponential fraction digits should be >= 1 and <= 20"},
        {"toPrecision", Num(21), "Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
        {"toPrecision", Num(0), "Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
    };
    TKObjectBase* object = Construct(JS_Number_Construct, {Num(1)});
    for (const auto& c : cases) {
        // Without this, the exception of the previous row could satisfy the checks of a call that
        // threw nothing.
        ClearException();
        Call(JS_NumberPrototype, c.method, object, {c.arg});
        EXPECT_TRUE(ThrownIs(JS_RangeErrorPrototype)) << c.method;
        EXPECT_EQ(ThrownMessage(), c.message) << c.method;
    }

    RValue text = Undef();
    JS_NewObject(&text);
    // Changing the class name of a plain object is enough to make a String receiver. Its primitive
    // "5" would convert to a number, so the TypeError has to come from the class test and not from
    // the value.
    text.obj->className = "String";
    TKObjectBase::AddString(text.obj, "[[PrimitiveValue]]", "5", 0);
    const struct {
        const char* method;
        const char* message;
    } classCases[] = {
        {"toString", "Cannot use Number.prototype.toString on an object which is not of type Number."},
        {"toLocaleString", "NoMessage"},
        {"valueOf", "NoMessage"},
    };
    for (const auto& c : classCases) {
        ClearException();
        Call(JS_NumberPrototype, c.method, text.obj, {});
        EXPECT_TRUE(ThrownIs(JS_TypeErrorPrototype)) << c.method;
        EXPECT_EQ(ThrownMessage(), c.message) << c.method;
    }
}

// Unlike toString and valueOf, these three methods do not test the class; they convert whatever
// primitive the receiver wraps. True becomes 1 and prints as "1.00", and a date of 1500 ms prints
// as "1.5e+003". JS_ObjectPrototype wraps no primitive and gets a TypeError.
TEST_F(NumberTest, FormattingReadsAnyPrimitiveValue) {
    TKObjectBase* yes = Construct(JS_Boolean_Construct, {Bool(true)});
    EXPECT_EQ(Text(Call(JS_NumberPrototype, "toFixed", yes, {Num(2)})), "1.00");
    RValue date = Undef();
    JS_NewDateObject(&date, 1500);
    EXPECT_EQ(Text(Call(JS_NumberPrototype, "toPrecision", date.obj, {Num(2)})), "1.5e+003");
    ClearException();
    Call(JS_NumberPrototype, "toExponential", JS_ObjectPrototype, {Num(2)});
    EXPECT_TRUE(ThrownIs(JS_TypeErrorPrototype));
    EXPECT_EQ(ThrownMessage(), "NoMessage");
}

struct ParseCase {
    std::vector<RValue> args;
    double expected;
};

TEST_F(NumberTest, ParseIntReadsItsPrefix) {
    // Reading stops at the first character that is no digit of the radix: "0x10" in radix 10 gives
    // 0, and "12" in radix 2 gives 1. "Zz" in radix 36 is 35 * 36 + 35 = 1295. Results are signed
    // 32-bit values, so 4294967297, which is 2^32 + 1, comes back as 1. The tab, line feed, form
    // feed and carriage return are skipped in front, the vertical tab is not.
    const ParseCase cases[] = {
        {{}, kNaN},
        {{Str("  -0x1F")}, -31},
        {{Str("0x")}, kNaN},
        {{Str("12"), Num(37)}, kNaN},
        {{Str("12"), Num(1)}, kNaN},
        {{Str("4294967297")}, 1},
        {{Str("\v12")}, kNaN},
        {{Str("\t\n\f\r 12")}, 12},
        {{Str("+42abc")}, 42},
        {{Str("ff"), Num(16)}, 255},
        {{Str("0xff"), Num(16)}, 255},
        {{Str("0x10"), Num(10)}, 0},
        {{Str("Zz"), Num(36)}, 35 * 36 + 35},
        {{Str("101"), Num(2)}, 5},
        {{Str("12"), Num(2)}, 1},
        {{Str("")}, kNaN},
        {{Str("-")}, kNaN},
        {{Num(15.9)}, 15},
        {{Str("2147483648")}, -2147483648.0},
        {{Str("12"), Num(10.9)}, 12},
    };
    for (const ParseCase& c : cases) {
        std::vector<RValue> args = c.args;
        RValue result = Undef();
        JS_Global_parseInt(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        // Several rows expect NaN, which EXPECT_EQ could never match, hence SameNumber. The
        // failure text must not touch args[0] in the row without arguments.
        EXPECT_TRUE(SameNumber(result.val, c.expected))
            << (args.empty() ? "" : Text(args[0])) << " gives " << result.val;
        for (RValue& a : args) RValue_Free(&a);
    }
}

TEST_F(NumberTest, ParseFloatReadsADecimalPrefix) {
    // The longest valid decimal prefix counts, so an exponent without digits is dropped: "1e+"
    // reads as 1. A hexadecimal prefix has no meaning here, and "0x10" stops after the 0. "1e-400"
    // is too small for a double and becomes 0.
    const ParseCase cases[] = {
        {{}, kNaN},
        {{Str("3.5e2xyz")}, 350},
        {{Str(".5")}, 0.5},
        {{Str("-.5")}, -0.5},
        {{Str("1e999")}, kNaN},
        {{Str("Infinity")}, kNaN},
        {{Str("nan")}, kNaN},
        {{Str("0x10")}, 0},
        {{Str("  12.5.3")}, 12.5},
        {{Str("1e")}, 1},
        {{Str("1e+")}, 1},
        {{Str("-0")}, -0.0},
        {{Str(".")}, kNaN},
        {{Str("1e-400")}, 0},
        {{Str("\v1")}, kNaN},
        {{Num(2.25)}, 2.25},
    };
    for (const ParseCase& c : cases) {
        std::vector<RValue> args = c.args;
        RValue result = Undef();
        JS_Global_parseFloat(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        EXPECT_TRUE(SameNumber(result.val, c.expected))
            << (args.empty() ? "" : Text(args[0])) << " gives " << result.val;
        for (RValue& a : args) RValue_Free(&a);
    }
}

}  // namespace
}  // namespace test_number
}  // namespace mathnum
