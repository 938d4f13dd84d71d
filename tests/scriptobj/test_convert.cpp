// typeof, isNaN, isFinite, the code-unit read, ToObject and the conversions of objects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "convert_fixture.h"
#include "runtime/scriptobj/js_convert.h"

namespace test_convert {

namespace {

using namespace convtest;

// Exercises the conversions both as builtins, called with an argument count and array, and as
// internal functions that return a completion status. Primitives are run through tables, and
// objects through fixture methods that log their calls. A recurring check is that a conversion
// which fails leaves the caller's result as it was, which is why results are often preset to a
// known number. Errors raised in the runtime and exceptions pending in the script are separate
// channels, and the tests look at each.
const double kInf = std::numeric_limits<double>::infinity();

class Convert : public ScriptObjects {};

// Copies the text into a std::string before freeing r, since the character pointer must not be
// used after that.
std::string TypeOf(RValue v) {
    RValue r = Undef();
    JS_typeof(r, nullptr, nullptr, 1, &v);
    std::string s = RValue_GetCString(&r);
    RValue_Free(&r);
    return s;
}

// Only an object that can itself be called is a "function"; null is an "object". Arrays and
// vectors get "[[unknown]]" without raising an error.
TEST_F(Convert, Typeof) {
    RValue text = Str("x"), plain = Object(), function = Undef(), inherits = Object();
    JS_NewNativeFunction(&function, ValueOf42, 0);
    inherits.obj->prototype = function.obj;  // a call property of its prototype does not count
    const struct { RValue v; const char* type; } cases[] = {
        {Kind(KIND_UNSET), "undefined"}, {Undef(), "undefined"}, {Num(1), "number"}, {I32(1), "number"},
        {I64(1), "number"}, {text, "string"}, {Bool(0), "boolean"}, {Kind(KIND_NULL), "object"},
        {plain, "object"}, {function, "function"}, {inherits, "object"}, {Kind(KIND_ARRAY), "[[unknown]]"},
        {Kind(KIND_VEC3), "[[unknown]]"},
    };
    for (const auto& c : cases) EXPECT_EQ(TypeOf(c.v), c.type) << KindName(&c.v);
    RValue_Free(&text);
    EXPECT_EQ(Errors(), 0);
}

// Both functions convert their argument to a number first: "12" is finite, "abc" and undefined
// become NaN, and null becomes 0. An infinity is neither NaN nor finite, so the two answers are
// not simply opposites.
TEST_F(Convert, IsNaNAndIsFinite) {
    RValue abc = Str("abc"), twelve = Str("12");
    const struct { RValue v; bool nan; bool finite; } cases[] = {
        {abc, true, false}, {twelve, false, true}, {Num(kInf), false, false}, {Num(-kInf), false, false},
        {Num(NAN), true, false}, {Undef(), true, false}, {Kind(KIND_NULL), false, true}, {I32(3), false, true},
    };
    for (const auto& c : cases) {
        // The row is const, so a copy serves as the one-element argument array.
        RValue arg = c.v, r = Undef();
        JS_Global_isNaN(r, nullptr, nullptr, 1, &arg);
        EXPECT_EQ(r.Kind(), KIND_BOOL);
        EXPECT_EQ(r.val, c.nan ? 1.0 : 0.0) << Text(c.v);
        JS_Global_isFinite(r, nullptr, nullptr, 1, &arg);
        EXPECT_EQ(r.Kind(), KIND_BOOL);
        EXPECT_EQ(r.val, c.finite ? 1.0 : 0.0) << Text(c.v);
    }
    RValue_Free(&abc);
    RValue_Free(&twelve);
}

// The index counts UTF-16 units although the text is stored as UTF-8. U+1F600 takes four bytes but
// two units: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
// The last letter is therefore unit 3. An index outside the string gives 0.
TEST_F(Convert, StringCodeUnitAt) {
    RValue s = Str("a\xF0\x9F\x98\x80" "\xC3\xA9");  // a, U+1F600, U+00E9
    const struct { int index; int unit; } cases[] = {
        {0, 0x61}, {1, 0xD83D}, {2, 0xDE00}, {3, 0xE9}, {4, 0}, {-1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(JS_StringCodeUnitAt(&s, c.index), c.unit) << c.index;
    RValue empty = NullStr();
    EXPECT_EQ(JS_StringCodeUnitAt(&empty, 0), 0);
    RValue_Free(&s);
}

// Checks the kind before following obj, so a failed conversion shows up as a text mismatch instead
// of a bad pointer read.
std::string ClassOf(const RValue& v) { return v.Kind() == KIND_OBJECT ? v.obj->className : "<not an object>"; }

// All three number kinds wrap to the one class "Number". The original value must be readable back
// from the wrapper's [[PrimitiveValue]] property.
TEST_F(Convert, ToObjectWrapsPrimitives) {
    RValue text = Str("hi");
    const struct { RValue v; const char* className; } cases[] = {
        {Num(2), "Number"}, {I32(2), "Number"}, {I64(2), "Number"}, {text, "String"}, {Bool(1), "Boolean"},
    };
    for (const auto& c : cases) {
        RValue r = Undef();
        EXPECT_EQ(F_JS_ToObject(&r, &c.v), JS_COMPLETION_NORMAL);
        EXPECT_EQ(ClassOf(r), c.className);
        RValue prim = Undef();
        JS_Get(r.obj, &prim, "[[PrimitiveValue]]");
        EXPECT_EQ(Text(prim), Text(c.v));
        // The value read may be a string, so it is freed like any other.
        RValue_Free(&prim);
    }
    // a new String object each time
    RValue a = Undef(), b = Undef();
    F_JS_ToObject(&a, &text);
    F_JS_ToObject(&b, &text);
    EXPECT_NE(a.obj, b.obj);
    // an object is itself
    RValue o = Object(), same = Undef();
    EXPECT_EQ(F_JS_ToObject(&same, &o), JS_COMPLETION_NORMAL);
    EXPECT_EQ(same.obj, o.obj);
    RValue_Free(&text);
    EXPECT_EQ(Errors(), 0);
}

// Undefined and null fail quietly in all three functions: no error, no exception and the result
// untouched. Throwing is left to the caller.
TEST_F(Convert, ToObjectFailures) {
    for (RValue v : {Undef(), Kind(KIND_NULL)}) {
        RValue keep = Num(4);
        EXPECT_EQ(F_JS_ToObject(&keep, &v), JS_COMPLETION_FAILED);
        EXPECT_EQ(JS_ToObjectNoWrap(&keep, &v), JS_COMPLETION_FAILED);
        EXPECT_EQ(JS_ToObjectArgument(keep, nullptr, nullptr, 1, &v), JS_COMPLETION_FAILED);
        EXPECT_EQ(keep.val, 4.0);
    }
    EXPECT_EQ(Errors(), 0);
    EXPECT_FALSE(JSExceptionPending);

    RValue vec = Kind(KIND_VEC3), keep = Num(4);
    keep.flags = 0;
    EXPECT_EQ(F_JS_ToObject(&keep, &vec), JS_COMPLETION_FAILED);
    EXPECT_TRUE(RaisedOnce("unhandled type (4) for F_JS_ToObject"));
    // Clears the error just recorded, so that the next check counts only the one from
    // JS_ToObjectArgument.
    Reset();
    // For the same vector this function reports an error of its own but still returns a normal
    // completion. The status alone therefore does not prove that the result was set; keep still
    // holds 4.
    EXPECT_EQ(JS_ToObjectArgument(keep, nullptr, nullptr, 1, &vec), JS_COMPLETION_NORMAL);
    EXPECT_TRUE(RaisedOnce("Calling ToObject on an unhandled type 4"));
    EXPECT_EQ(keep.val, 4.0);
}

// Passes an object through as itself and makes no wrapper for a primitive. Numbers and strings
// fail silently, while a bool fails and also raises an error.
TEST_F(Convert, ToObjectNoWrap) {
    RValue text = Str("s"), o = Object(), r = Undef();
    EXPECT_EQ(JS_ToObjectNoWrap(&r, &o), JS_COMPLETION_NORMAL);
    EXPECT_EQ(r.obj, o.obj);
    for (RValue v : {Num(1), I32(1), text}) EXPECT_EQ(JS_ToObjectNoWrap(&r, &v), JS_COMPLETION_FAILED);
    EXPECT_EQ(Errors(), 0);
    RValue b = Bool(1);
    EXPECT_EQ(JS_ToObjectNoWrap(&r, &b), JS_COMPLETION_FAILED);
    EXPECT_TRUE(RaisedOnce("unhandled type for F_JS_ToObject"));
    RValue_Free(&text);
}

TEST_F(Convert, ToObjectArgumentPassesEveryArgument) {
    RValue args[2] = {Str("abc"), Num(9)};
    RValue r = Undef();
    EXPECT_EQ(JS_ToObjectArgument(r, nullptr, nullptr, 2, args), JS_COMPLETION_NORMAL);
    // The result comes from the first argument, "abc"; the 9 after it has no effect on the class.
    EXPECT_EQ(ClassOf(r), "String");
    RValue_Free(&args[0]);
}

// Numeric conversions ask valueOf and the string conversion asks toString. The log proves that
// each of the four conversions makes exactly one call, and that the second method is not tried
// once the first gives a primitive.
TEST_F(Convert, ObjectsConvertThroughTheirMethods) {
    RValue o = Object({{"valueOf", ValueOf42}, {"toString", ToStringAbc}});
    RValue r = Num(0);
    CallLog.clear();
    EXPECT_EQ(F_JS_ToNumber(&r, &o), JS_COMPLETION_NORMAL);
    EXPECT_EQ(r.val, 42.0);
    EXPECT_EQ(F_JS_ToInt32(&r, &o), JS_COMPLETION_NORMAL);
    EXPECT_EQ(r.val, 42.0);
    EXPECT_EQ(F_JS_ToInteger(&o), 42.0);
    EXPECT_EQ(F_JS_ToString(&r, &o), JS_COMPLETION_NORMAL);
    EXPECT_STREQ(RValue_GetCString(&r), "abc");
    RValue_Free(&r);
    EXPECT_EQ(CallLog, "valueOf;valueOf;valueOf;toString;");

    // no method gives a primitive: failure handed on, result untouched
    RValue bad = Object({{"valueOf", ValueOfObject}, {"toString", ToStringObject}}), keep = Num(5);
    EXPECT_EQ(F_JS_ToInt32(&keep, &bad), JS_COMPLETION_FAILED);
    EXPECT_EQ(F_JS_ToNumber(&keep, &bad), JS_COMPLETION_FAILED);
    EXPECT_EQ(keep.val, 5.0);
    EXPECT_EQ(F_JS_ToString(&keep, &bad), JS_COMPLETION_FAILED);
    // Failing to find a primitive is reported by the status alone; nothing has been thrown at this
    // point.
    EXPECT_FALSE(JSExceptionPending);

    // a throwing method: status 2
    RValue throws = Object({{"valueOf", ValueOfThrows}});
    RValue out = Num(1);
    EXPECT_EQ(F_JS_ToNumber(&out, &throws), JS_COMPLETION_EXCEPTION);
    EXPECT_EQ(out.val, 1.0);
    EXPECT_EQ(Errors(), 0);
}

}  // namespace

}  // namespace test_convert
