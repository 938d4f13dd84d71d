// [[DefaultValue]]: the order of toString and valueOf by hint and class, and ToUint16.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "convert_fixture.h"
#include "runtime/scriptobj/js_default_value.h"

namespace test_default_value {

namespace {

using namespace convtest;

// Drives the step that turns an object into a primitive by calling its toString and valueOf. The
// hint and the class name choose which method goes first, and the other is tried only if the first
// gives no primitive. The fixture methods write their names to CallLog, so the log shows the order
// even where the result is the same. Besides a value, a call can end as failed or as an exception,
// and both leave the result untouched.
class DefaultValue : public ScriptObjects {};

// toString returns an object here, so each row ends with 42 from valueOf and only the log tells
// the orders apart. Without a hint (KIND_UNDEFINED) an object or array starts with valueOf, but a
// Date starts with toString.
TEST_F(DefaultValue, OrderByHintAndClass) {
    const struct { const char* className; int hint; const char* calls; } cases[] = {
        {"Object", KIND_STRING, "toString;valueOf;"},  // the object from toString is dropped
        {"Object", KIND_NUMBER, "valueOf;"},
        {"Object", KIND_INT32, "valueOf;"},
        {"Object", KIND_INT64, "valueOf;"},
        {"Object", KIND_UNDEFINED, "valueOf;"},
        {"Array", KIND_UNDEFINED, "valueOf;"},
        {"Date", KIND_UNDEFINED, "toString;valueOf;"},
        {"Date", KIND_NUMBER, "valueOf;"},
        {"date", KIND_BOOL, "valueOf;"},
    };
    for (const auto& c : cases) {
        RValue o = Object({{"toString", ToStringObject}, {"valueOf", ValueOf42}});
        o.obj->className = c.className;
        // Starting from a string lets the kind check show that the old value was replaced.
        RValue r = Str("old");
        CallLog.clear();
        EXPECT_EQ(JS_Object_DefaultValue(o.obj, &r, c.hint), JS_COMPLETION_NORMAL);
        EXPECT_EQ(r.Kind(), KIND_NUMBER);
        EXPECT_EQ(r.val, 42.0);
        EXPECT_EQ(CallLog, c.calls) << c.className << " hint " << c.hint;
    }
}

// o has no methods of its own, and a plain fixture object would fail, so "7" can only come from
// the prototype.
TEST_F(DefaultValue, MethodsAreReadThroughThePrototypeChain) {
    RValue proto = Object({{"toString", ToStringSeven}}), o = Object(), r = Undef();
    o.obj->prototype = proto.obj;
    EXPECT_EQ(JS_Object_DefaultValue(o.obj, &r, KIND_STRING), JS_COMPLETION_NORMAL);
    EXPECT_STREQ(RValue_GetCString(&r), "7");
    RValue_Free(&r);
}

// A toString that is not a function is skipped as if it were absent, with no error and no log
// entry.
TEST_F(DefaultValue, NonCallableIsPassedOver) {
    RValue o = Object({{"valueOf", ValueOf5}}), text = Str("not a function"), r = Undef();
    TKObjectBase::AddValue(o.obj, "toString", &text, 6);
    CallLog.clear();
    EXPECT_EQ(JS_Object_DefaultValue(o.obj, &r, KIND_STRING), JS_COMPLETION_NORMAL);
    EXPECT_EQ(r.val, 5.0);
    EXPECT_EQ(CallLog, "valueOf;");
    EXPECT_EQ(Errors(), 0);
    RValue_Free(&text);
}

// A method that sets no result counts as returning undefined. That is a primitive, so the search
// ends and the "7" from toString is not used.
TEST_F(DefaultValue, MethodWithoutResultGivesUndefined) {
    RValue o = Object({{"valueOf", ValueOfNothing}, {"toString", ToStringSeven}}), r = Num(1);
    EXPECT_EQ(JS_Object_DefaultValue(o.obj, &r, KIND_NUMBER), JS_COMPLETION_NORMAL);
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
}

// After a throw the second method must not run, or it could hide the pending exception behind a
// normal result.
TEST_F(DefaultValue, ThrowStopsAtOnce) {
    RValue o = Object({{"toString", ToStringThrows}, {"valueOf", ValueOf42}}), r = Num(-1);
    CallLog.clear();
    EXPECT_EQ(JS_Object_DefaultValue(o.obj, &r, KIND_STRING), JS_COMPLETION_EXCEPTION);
    EXPECT_EQ(CallLog, "toString;");
    EXPECT_EQ(r.val, -1.0);
    EXPECT_TRUE(JSExceptionPending);
}

// Having two unusable methods and having none look the same to the caller: a failed status and no
// exception. Any error to be thrown is up to the caller.
TEST_F(DefaultValue, NoPrimitiveFails) {
    RValue both = Object({{"toString", ToStringObject}, {"valueOf", ValueOfObject}}), none = Object();
    for (RValue* o : {&both, &none}) {
        RValue r = Num(8);
        EXPECT_EQ(JS_Object_DefaultValue(o->obj, &r, KIND_NUMBER), JS_COMPLETION_FAILED);
        EXPECT_EQ(r.val, 8.0);
        EXPECT_FALSE(JSExceptionPending);
    }
    EXPECT_EQ(Errors(), 0);
}

// The fraction is dropped first, then the value wraps modulo 65536: 70000 - 65536 = 4464, and
// -65537.9 becomes -65537 + 131072 = 65535.
TEST(ToUint16, Values) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct { double in; double out; } cases[] = {
        {-1, 65535}, {65536, 0}, {70000, 4464}, {-65537.9, 65535}, {3.99, 3}, {NAN, 0}, {-0.0, 0}, {-inf, 0},
        {inf, 0}, {9223372036854777856.0, 0}, {65535, 65535}, {-9223372036854775808.0, 0},
    };
    for (const auto& c : cases) {
        RValue v, r;
        RValue_SetNumber(&v, c.in);
        RValue_SetUndefined(&r);
        F_JS_ToUint16(&r, &v);
        EXPECT_EQ(r.Kind(), KIND_NUMBER);
        EXPECT_EQ(r.val, c.out) << c.in;
        // Equality treats -0 and 0 as the same, so the sign bit is checked to prove that -0.0
        // comes out as plain 0.
        EXPECT_FALSE(std::signbit(r.val)) << c.in;
    }
}

}  // namespace

}  // namespace test_default_value
