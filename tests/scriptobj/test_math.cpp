// Math and Boolean: the objects' layout, the functions' results at their edges,
// the order of conversions, the C-library generator and Boolean objects.
#include "mathnum_fixture.h"

namespace mathnum {
namespace test_math {
namespace {

using MathTest = MathNumTest;

TEST_F(MathTest, LayoutConstantsAndFunctionsAreFixed) {
    TKObjectBase* math = Global("Math");
    ASSERT_NE(math, nullptr);
    EXPECT_STREQ(math->className, "Math");
    EXPECT_EQ(math->prototype, JS_ObjectPrototype);
    // Flags of 0 mean not enumerable, not configurable and not writable.
    EXPECT_EQ(Own(GlobalObject, "Math").flags, 0u);

    const struct {
        const char* name;
        double value;
    } constants[] = {{"E", M_E},          {"LN10", M_LN10},      {"LN2", M_LN2},         {"LOG2E", M_LOG2E},
                     {"LOG10E", M_LOG10E}, {"PI", M_PI},          {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2}};
    // Compared exactly, without tolerance, since the stored constants should be the very same
    // doubles.
    for (const auto& c : constants) {
        RValue v = Own(math, c.name);
        EXPECT_EQ(v.Kind(), KIND_NUMBER) << c.name;
        EXPECT_EQ(v.val, c.value) << c.name;
        EXPECT_EQ(v.flags, 0u) << c.name;
    }
    for (const char* name : {"abs", "acos", "asin", "atan", "atan2", "ceil", "cos", "exp", "floor", "log", "max", "min",
                             "pow", "random", "round", "sin", "sqrt", "tan"}) {
        RValue fn = Own(math, name);
        ASSERT_EQ(fn.Kind(), KIND_OBJECT) << name;
        EXPECT_EQ(fn.flags, 0u) << name;
        RValue length = Own(fn.obj, "length");
        // The length is 0 for every function in the list, even for pow and atan2, which take two
        // arguments.
        EXPECT_EQ(length.val, 0.0) << name;
        EXPECT_EQ(length.flags, 0u) << name;
    }

    // Without the writable bit both writes must leave the old value in place; PI would otherwise
    // read 3 and abs would stop being an object.
    RValue three = Num(3);
    JS_Put(math, &three, "PI", false);
    JS_Put(math, &three, "abs", false);
    EXPECT_EQ(Own(math, "PI").val, M_PI);
    EXPECT_EQ(Own(math, "abs").Kind(), KIND_OBJECT);
}

// One call and its result. The size of args is passed on as the argument count, so a short list
// tests missing arguments: pow with only a base gives NaN, and max with nothing gives minus
// infinity.
struct MathCase {
    const char* fn;
    std::vector<double> args;
    double expected;
};

TEST_F(MathTest, FunctionsGiveTheirResultsAtTheEdges) {
    // Result of round for NaN, infinity and numbers beyond the int32 range, such as 3000000000.
    // Within the range, halves go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -2.5
    // gives -2.
    const double int32Min = -2147483648.0;
    // Some rows differ from what the C library gives. C's pow returns 1 for a base of 1 with an
    // infinite exponent, but here the result is NaN. A negative base with exponent 4294967296 also
    // gives NaN, although that exponent is a whole number. With zeros of both signs, max and min
    // keep whichever came first, because the two compare equal: max of 0 and -0.0 is 0, and in the
    // other order it is -0.0.
    const MathCase cases[] = {
        {"abs", {}, kNaN},
        {"abs", {-kInf}, kInf},
        {"abs", {-0.0}, 0.0},
        {"exp", {kInf}, kInf},
        {"sqrt", {-1}, kNaN},
        {"sqrt", {16}, 4},
        {"ceil", {-0.5}, -0.0},
        {"floor", {-0.5}, -1},
        {"log", {0}, -kInf},
        {"cos", {0}, 1},
        {"round", {2.5}, 2},
        {"round", {3.5}, 4},
        {"round", {-2.5}, -2},
        {"round", {-2.6}, -3},
        {"round", {3000000000.0}, int32Min},
        {"round", {kNaN}, int32Min},
        {"round", {kInf}, int32Min},
        {"atan2", {1}, kNaN},
        {"atan2", {1, 1}, M_PI / 4},
        {"atan2", {0, -1}, M_PI},
        {"max", {}, -kInf},
        {"min", {}, kInf},
        {"max", {1, kNaN, 3}, kNaN},
        {"min", {kNaN, 1}, kNaN},
        {"max", {0, -0.0}, 0.0},
        {"max", {-0.0, 0}, -0.0},
        {"min", {0, -0.0}, 0.0},
        {"max", {1, 5, 3}, 5},
        {"min", {4, -2, 3}, -2},
        {"pow", {2}, kNaN},
        {"pow", {kNaN, 0}, 1},
        {"pow", {kNaN, -0.0}, 1},
        {"pow", {2, kNaN}, kNaN},
        {"pow", {kNaN, 1}, kNaN},
        {"pow", {1, kInf}, kNaN},
        {"pow", {-1, -kInf}, kNaN},
        {"pow", {2, kInf}, kInf},
        {"pow", {2, -kInf}, 0},
        {"pow", {0.5, kInf}, 0},
        {"pow", {0.5, -kInf}, kInf},
        {"pow", {kInf, 2}, kInf},
        {"pow", {kInf, -2}, 0},
        {"pow", {-kInf, 3}, -kInf},
        {"pow", {-kInf, 2}, kInf},
        {"pow", {-kInf, -3}, -0.0},
        {"pow", {-kInf, -2}, 0},
        {"pow", {0, 3}, 0},
        {"pow", {0, -3}, kInf},
        {"pow", {-0.0, 3}, -0.0},
        {"pow", {-0.0, 2}, 0},
        {"pow", {-0.0, -3}, -kInf},
        {"pow", {-0.0, -2}, kInf},
        {"pow", {-8, 1.0 / 3}, kNaN},
        {"pow", {-2, 3}, -8},
        {"pow", {-2, 4294967296.0}, kNaN},
        {"pow", {2, 10}, 1024},
    };
    TKObjectBase* math = Global("Math");
    for (const MathCase& c : cases) {
        std::vector<RValue> args;
        for (double d : c.args) args.push_back(Num(d));
        RValue result = Undef();
        JS_CallFunctionObject(math, &result, OwnObject(math, c.fn), static_cast<int>(args.size()), args.data());
        EXPECT_EQ(result.Kind(), KIND_NUMBER) << c.fn;
        // Plain equality would not do: NaN never equals itself, and 0.0 equals -0.0 although the
        // table expects a particular one.
        EXPECT_TRUE(SameNumber(result.val, c.expected)) << c.fn << " of " << c.args.size() << " args gives "
                                                        << result.val << ", expected " << c.expected;
        EXPECT_FALSE(JSExceptionPending) << c.fn;
    }
}

TEST_F(MathTest, NumberTextsAreConverted) {
    TKObjectBase* math = Global("Math");
    // Blanks around the digits are ignored, while text that is no number becomes NaN and passes
    // through floor as NaN.
    EXPECT_EQ(Call(math, "abs", math, {Str(" -7 ")}).val, 7);
    EXPECT_EQ(Call(math, "max", math, {Str("4"), Num(2)}).val, 4);
    EXPECT_TRUE(std::isnan(Call(math, "floor", math, {Str("x")}).val));
}

// valueOf of a test object: records which object was read and answers its number.
std::string g_order;
// The tag holds a character code as a number, and casting it back appends one letter per
// conversion to g_order. Object a answers 2 and b answers 3, so pow(a, b) is 8, while swapped
// operands would give 9.
void RecordingValueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TKObjectBase* object = JS_SelfObject(self);
    RValue tag = Own(object, "tag");
    g_order += static_cast<char>(tag.val);
    RValue_SetNumber(&result, tag.val == 'a' ? 2 : 3);
}

TEST_F(MathTest, PowConvertsTheExponentBeforeTheBase) {
    RValue a = Undef(), b = Undef();
    JS_NewObject(&a);
    JS_NewObject(&b);
    for (auto [object, tag] : {std::pair{a.obj, 'a'}, std::pair{b.obj, 'b'}}) {
        TKObjectBase::AddReal(object, "tag", tag, 0);
        JS_AddMethod(object, "valueOf", RecordingValueOf, 0);
    }
    // g_order is shared by all calls of RecordingValueOf, so it is emptied before each measured
    // call.
    g_order.clear();
    RValue result = Call(Global("Math"), "pow", nullptr, {a, b});
    // The exponent b is converted first, yet the result of 8 shows that the operands keep their
    // roles. max below converts from left to right.
    EXPECT_EQ(g_order, "ba");
    EXPECT_EQ(result.val, 8);
    g_order.clear();
    Call(Global("Math"), "max", nullptr, {a, b});
    EXPECT_EQ(g_order, "ab");
}

TEST_F(MathTest, TheCLibraryGeneratorRepeatsAfterSeeding) {
    CRandom_Seed(1);
    // Tests the generator directly, so a change in its arithmetic shows up here, apart from the
    // scaling done by random.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(CRandom_Next(), e);

    TKObjectBase* math = Global("Math");
    std::vector<double> first, second;
    for (auto* run : {&first, &second}) {
        // Seeding again at the start of each run is what makes the two lists of 200 numbers equal.
        CRandom_Seed(2101988);
        for (int i = 0; i < 200; ++i) run->push_back(Call(math, "random", math, {}).val);
    }
    EXPECT_EQ(first, second);
    for (double d : first) {
        EXPECT_GE(d, 0.0);
        // The upper bound is included, because a draw is divided by 32767 and a draw of 32767
        // gives exactly 1.
        EXPECT_LE(d, 1.0);
    }
    CRandom_Seed(1);
    // After seed 1 the first draw is 41, as in the list above, which ties random to this generator
    // and fixes its divisor.
    EXPECT_EQ(Call(math, "random", math, {}).val, 41 / 32767.0);
}

TEST_F(MathTest, BooleanCalledAsAFunction) {
    TKObjectBase* boolean = Global("Boolean");
    ASSERT_NE(boolean, nullptr);
    // Text counts by length and not by meaning, so "false" is true and only the empty string is
    // false. Among the numbers 0 and NaN are false, and an object is true.
    const struct {
        std::vector<RValue> args;
        bool expected;
    } cases[] = {
        {{}, false},        {{Str("")}, false}, {{Str("false")}, true}, {{Num(0)}, false},
        {{Num(kNaN)}, false}, {{Num(-3)}, true}, {{Obj(JS_ObjectPrototype)}, true},
    };
    for (const auto& c : cases) {
        // The case is const and the call takes a mutable array, so it works on a copy.
        std::vector<RValue> args = c.args;
        RValue result = Undef();
        JS_CallFunctionObject(nullptr, &result, boolean, static_cast<int>(args.size()), args.data());
        EXPECT_EQ(result.Kind(), KIND_BOOL);
        EXPECT_EQ(result.val, c.expected ? 1.0 : 0.0);
        for (RValue& a : args) RValue_Free(&a);
    }
}

TEST_F(MathTest, BooleanObjectsAndPrototype) {
    TKObjectBase* boolean = Global("Boolean");
    EXPECT_EQ(Own(GlobalObject, "Boolean").flags, 0u);
    // Slot 0 of the constructor leads to the prototype, whose "constructor" leads back. Flags of 6
    // make the link configurable and writable but not enumerable.
    EXPECT_EQ(TKObjectBase::GetSlot(boolean, 0)->obj, JS_BooleanPrototype);
    EXPECT_EQ(TKObjectBase::GetSlot(boolean, 0)->flags, 6u);
    EXPECT_EQ(OwnObject(JS_BooleanPrototype, "constructor"), boolean);
    EXPECT_STREQ(JS_BooleanPrototype->className, "Boolean");

    // The non-empty text "false" makes a Boolean object holding true, hence the primitive value of
    // 1 below.
    TKObjectBase* made = Construct(JS_Boolean_Construct, {Str("false")});
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className, "Boolean");
    EXPECT_EQ(made->prototype, JS_BooleanPrototype);
    RValue primitive = Own(made, "[[PrimitiveValue]]");
    EXPECT_EQ(primitive.Kind(), KIND_BOOL);
    EXPECT_EQ(primitive.val, 1.0);
    EXPECT_EQ(primitive.flags, 0u);
    // Each constructed object gets a link object of its own in slot 0, whose "constructor" is the
    // new object and not the Boolean function.
    RValue link = *TKObjectBase::GetSlot(made, 0);
    ASSERT_EQ(link.Kind(), KIND_OBJECT);
    EXPECT_EQ(link.flags, 6u);
    EXPECT_EQ(link.obj->prototype, JS_ObjectPrototype);
    EXPECT_EQ(OwnObject(link.obj, "constructor"), made);

    // Without an argument the object holds false.
    TKObjectBase* no = Construct(JS_Boolean_Construct, {});
    EXPECT_EQ(Text(Call(JS_BooleanPrototype, "toString", no, {})), "false");
    EXPECT_EQ(Text(Call(JS_BooleanPrototype, "toString", made, {})), "true");
    // The prototype has the class name "Boolean" itself, so the method accepts it and answers
    // "false".
    EXPECT_EQ(Text(Call(JS_BooleanPrototype, "toString", JS_BooleanPrototype, {})), "false");
    RValue v = Call(JS_BooleanPrototype, "valueOf", made, {});
    EXPECT_EQ(v.Kind(), KIND_BOOL);
    EXPECT_EQ(v.val, 1.0);
    EXPECT_FALSE(JSExceptionPending || JSExceptionInFlight);
}

TEST_F(MathTest, BooleanMethodsRefuseOtherClasses) {
    // A Number object is refused although it wraps a primitive too, and the message names the
    // method that was called.
    TKObjectBase* number = Construct(JS_Number_Construct, {Num(1)});
    Call(JS_BooleanPrototype, "valueOf", number, {});
    EXPECT_TRUE(ThrownIs(JS_TypeErrorPrototype));
    EXPECT_EQ(ThrownMessage(), "Boolean.valueOf : object is not a Boolean");
    // Needed so that the checks after the second call see its exception and not the one from
    // valueOf.
    ClearException();
    Call(JS_BooleanPrototype, "toString", JS_ObjectPrototype, {});
    EXPECT_TRUE(ThrownIs(JS_TypeErrorPrototype));
    EXPECT_EQ(ThrownMessage(), "Boolean.toString : object is not a Boolean");
}

}  // namespace
}  // namespace test_math
}  // namespace mathnum
