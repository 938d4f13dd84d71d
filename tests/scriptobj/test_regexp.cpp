/*
 * Checks the RegExp constructor and prototype that set-up leaves in the global object: the two are
 * linked to each other, while calling, constructing and the prototype methods toString, exec and
 * test throw. The fixture helpers look up own properties, make the calls and read the pending
 * error.
 */
#include "scriptobj/setup_fixture.h"
#include "runtime/scriptobj/js_regexp.h"

namespace setuptest {
namespace test_regexp {
namespace {

using RegExp = StandardObjects;

TEST_F(RegExp, PrototypeShape) {
    ASSERT_NE(JS_RegExpPrototype, nullptr);
    EXPECT_STREQ(JS_RegExpPrototype->className, "Object");
    EXPECT_EQ(JS_RegExpPrototype->prototype, JS_ObjectPrototype);
    EXPECT_EQ(Text(Own(JS_RegExpPrototype, "[[Class]]")), "RegExp");
    EXPECT_EQ(OwnObject(JS_RegExpPrototype, "[[Prototype]]"), JS_ObjectPrototype);
    EXPECT_EQ(Own(JS_RegExpPrototype, "[[Extensible]]").Kind(), KIND_BOOL);
    TKObjectBase* constructor = OwnObject(GlobalObject, "RegExp");
    ASSERT_NE(constructor, nullptr);
    EXPECT_EQ(OwnObject(JS_RegExpPrototype, "constructor"), constructor);
    // The constructor reaches its prototype through slot 0, the reverse of the "constructor"
    // property checked above.
    const RValue* slot = TKObjectBase::FindSlot(constructor, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->obj, JS_RegExpPrototype);
}

TEST_F(RegExp, EveryOperationIsUnimplemented) {
    TKObjectBase* constructor = OwnObject(GlobalObject, "RegExp");
    ASSERT_NE(constructor, nullptr);
    // Called as a function, constructed, and the three prototype methods.
    Call(GlobalObject, "RegExp", GlobalObject, {Str("a")});
    EXPECT_EQ(ThrownMessage(), "unimplemented function");
    EXPECT_TRUE(ThrownIs(JS_ReferenceErrorPrototype));
    ClearException();
    RValue made = Keep(Undef());
    // JS_New takes the constructor itself as its first argument, so one argument here means a
    // construction without parameters.
    RValue ctor = Keep(Undef());
    ctor.obj = constructor;
    ctor.kind = KIND_OBJECT;
    JS_New(made, nullptr, nullptr, 1, &ctor);
    EXPECT_EQ(ThrownMessage(), "unimplemented function");
    for (const char* name : {"toString", "exec", "test"}) {
        // Drops the previous error first; otherwise its identical message would satisfy the check
        // even if this call threw nothing.
        ClearException();
        Call(JS_RegExpPrototype, name, GlobalObject, {Str("a")});
        EXPECT_EQ(ThrownMessage(), "unimplemented function") << name;
    }
}

}  // namespace
}  // namespace test_regexp
}  // namespace setuptest
