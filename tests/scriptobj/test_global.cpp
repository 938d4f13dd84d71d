#include <bit>
#include <cmath>
#include <cstring>

#include "scriptobj/setup_fixture.h"
#include "runtime/core/constants.h"
#include "runtime/core/functions.h"

namespace setuptest {
namespace {

// Records how a built-in reached through "zd" was called.
CInstance* ProbeSelf = nullptr;
CInstance* ProbeOther = nullptr;
void Probe(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
    ProbeSelf = self;
    ProbeOther = other;
    RValue_SetNumber(&result, 11);
}

class GlobalSetUp : public StandardObjects {
protected:
    void BeforeSetUp() override {
        Function_Free();
        Function_Add("probe_any", Probe, -1);
        Function_Add("probe_two", Probe, 2);
        Code_Constant_AddReal("global", -5);
        Code_Constant_AddReal("c_probe", 42);
    }
    void TearDown() override {
        StandardObjects::TearDown();
        Function_Free();
        Code_Constant_Clear();
    }
};

TEST_F(GlobalSetUp, ValuesOfTheGlobalObject) {
    const RValue nan = Own(GlobalObject, "NaN");
    EXPECT_EQ(nan.Kind(), KIND_NUMBER);
    EXPECT_EQ(std::bit_cast<uint64_t>(nan.val), 0x7FFFFFFFFFFFFFFFull);
    const RValue inf = Own(GlobalObject, "Infinity");
    EXPECT_TRUE(std::isinf(inf.val) && inf.val > 0);
    const RValue undef = Own(GlobalObject, "undefined");
    EXPECT_EQ(undef.Kind(), KIND_UNDEFINED);
    for (const RValue& v : {nan, inf, undef}) EXPECT_EQ(v.flags & JS_ATTR_ALL, 0u);
}

TEST_F(GlobalSetUp, PropertiesAndTheirAttributes) {
    struct Row {
        const char* name;
        int attributes;  // -1: as the object's own set-up gives them
    };
    const Row rows[] = {
        {"isNaN", 6}, {"isFinite", 6}, {"parseInt", 6}, {"parseFloat", 6}, {"decodeURI", 6},
        {"decodeURIComponent", 6}, {"encodeURI", 6}, {"encodeURIComponent", 6}, {"zd", 1}, {"global", 1},
        {"Function", -1}, {"Object", -1}, {"Array", -1}, {"String", -1}, {"Math", -1}, {"Boolean", -1},
        {"Error", -1}, {"TypeError", -1}, {"Number", -1}, {"Date", -1}, {"RegExp", 0}, {"JSON", 0},
    };
    for (const Row& r : rows) {
        const RValue v = Own(GlobalObject, r.name);
        ASSERT_EQ(v.Kind(), KIND_OBJECT) << r.name;
        if (r.attributes >= 0) EXPECT_EQ(v.flags & JS_ATTR_ALL, static_cast<uint32_t>(r.attributes)) << r.name;
    }
    EXPECT_EQ(OwnObject(GlobalObject, "global"), GlobalObject);
    EXPECT_EQ(OwnObject(GlobalObject, "zd"), BuiltinsObject);
    EXPECT_EQ(GlobalScope, GlobalObject);
    EXPECT_EQ(GlobalScope->scopeLink, BuiltinsObject);
    EXPECT_EQ(BuiltinsObject->scopeLink, nullptr);
    EXPECT_EQ(GlobalObject->prototype, nullptr);
    EXPECT_EQ(BuiltinsObject->prototype, nullptr);
    EXPECT_STREQ(GlobalObject->className, "Object");
}

TEST_F(GlobalSetUp, BuiltinsObjectHoldsFunctionsAndConstants) {
    struct Row {
        const char* name;
        double length;
    };
    for (const Row& r : {Row{"probe_any", -1}, Row{"probe_two", 2}}) {
        TKObjectBase* fn = OwnObject(BuiltinsObject, r.name);
        ASSERT_NE(fn, nullptr) << r.name;
        EXPECT_EQ(Own(BuiltinsObject, r.name).flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE);
        EXPECT_EQ(Own(fn, "length").val, r.length) << r.name;
    }
    RValue thisObject = Keep(Undef());
    JS_NewObject(&thisObject);
    RValue result = Call(BuiltinsObject, "probe_two", thisObject.obj, {});
    EXPECT_EQ(result.val, 11.0);
    EXPECT_EQ(ProbeSelf, JS_AsInstance(thisObject.obj));
    EXPECT_EQ(ProbeOther, JS_AsInstance(thisObject.obj));

    EXPECT_EQ(Own(BuiltinsObject, "c_probe").val, 42.0);
    EXPECT_EQ(Own(BuiltinsObject, "global").Kind(), KIND_UNSET);
}

TEST_F(GlobalSetUp, UriFunctionsAreUnimplemented) {
    for (const char* name : {"decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent"}) {
        ClearException();
        Call(GlobalObject, name, GlobalObject, {Str("a")});
        EXPECT_TRUE(ThrownIs(JS_ReferenceErrorPrototype)) << name;
        EXPECT_EQ(ThrownMessage(), "unimplemented function") << name;
    }
}

TEST_F(GlobalSetUp, ResourceObjectIsBound) {
    JS_InitResourceObject();
    const RValue resource = Own(GlobalObject, "resource");
    ASSERT_EQ(resource.Kind(), KIND_OBJECT);
    EXPECT_EQ(resource.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE);
    EXPECT_EQ(resource.obj->prototype, JS_ObjectPrototype);
}

TEST(BuiltinVariableNames, GlobalOnesAreKnownExactly) {
    struct Row {
        const char* name;
        bool global;
    };
    const Row rows[] = {
        {"room", true}, {"argument0", true}, {"view_yview", true}, {"application_surface", true},
        {"undefined", true}, {"x", false}, {"image_index", false}, {"Room", false}, {"room ", false}, {"", false},
    };
    for (const Row& r : rows) EXPECT_EQ(Variable_BuiltIn_IsGlobal(r.name), r.global) << r.name;
}

}  // namespace
}  // namespace setuptest
