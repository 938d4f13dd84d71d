/*
 * Checks what set-up places on the global object, on the object reached as "zd" and on instances.
 * GlobalSetUp fills the function, constant and variable tables with probes before the objects are
 * built; the tests then read properties back and compare kind, value and attribute flags. Calls
 * and reads go through the probes, which return fixed numbers or record their arguments. The
 * resource object is built later from the path table, and the last test asks for variable names
 * without using any of these objects.
 */
#include <bit>
#include <cmath>
#include <cstring>

#include "scriptobj/setup_fixture.h"
#include "runtime/core/constants.h"
#include "runtime/core/functions.h"
#include "runtime/instance/path_table.h"

namespace setuptest {
namespace test_global {
namespace {

// Records how a built-in reached through "zd" was called.
CInstance* ProbeSelf = nullptr;
// Kept apart from ProbeSelf because a built-in gets both instances, and the test expects the same
// object in each.
CInstance* ProbeOther = nullptr;
void Probe(RValue& result, CInstance* self, CInstance* other, int, RValue*) {
    ProbeSelf = self;
    ProbeOther = other;
    RValue_SetNumber(&result, 11);
}

// Serves both test variables, so a 7 proves that a getter ran, not which variable it was for.
bool ReadSeven(CInstance*, int, RValue* out) {
    RValue_SetNumber(out, 7);
    return true;
}

class GlobalSetUp : public StandardObjects {
protected:
    // The tables have to be filled before the objects are built from them, or the probes would not
    // appear as properties.
    void BeforeSetUp() override {
        Function_Free();
        Function_Add("probe_any", Probe, -1);
        Function_Add("probe_two", Probe, 2);
        // Shares its name with a property of the global object. Set-up is expected to leave this
        // constant out, while c_probe gets through.
        Code_Constant_AddReal("global", -5);
        Code_Constant_AddReal("c_probe", 42);
        Variable_BuiltIn_Clear();
        Variable_BuiltIn_Add("room", ReadSeven, nullptr);
        Variable_BuiltIn_Add("x", ReadSeven, nullptr);
    }
    // The objects go first and the tables they were built from afterwards.
    void TearDown() override {
        StandardObjects::TearDown();
        Function_Free();
        Code_Constant_Clear();
        Variable_BuiltIn_Free();
    }
};

TEST_F(GlobalSetUp, ValuesOfTheGlobalObject) {
    const RValue nan = Own(GlobalObject, "NaN");
    EXPECT_EQ(nan.Kind(), KIND_NUMBER);
    // Compared as bits because NaN equals nothing, itself included, and because this also fixes
    // the sign and payload.
    EXPECT_EQ(std::bit_cast<uint64_t>(nan.val), 0x7FFFFFFFFFFFFFFFull);
    const RValue inf = Own(GlobalObject, "Infinity");
    EXPECT_TRUE(std::isinf(inf.val) && inf.val > 0);
    const RValue undef = Own(GlobalObject, "undefined");
    EXPECT_EQ(undef.Kind(), KIND_UNDEFINED);
    // None of the three carries an attribute, so scripts cannot change them.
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
        // Rows with -1 only require that the property is an object.
        if (r.attributes >= 0) {
            EXPECT_EQ(v.flags & JS_ATTR_ALL, static_cast<uint32_t>(r.attributes)) << r.name;
        }
    }
    EXPECT_EQ(OwnObject(GlobalObject, "global"), GlobalObject);
    EXPECT_EQ(OwnObject(GlobalObject, "zd"), BuiltinsObject);
    EXPECT_EQ(GlobalScope, GlobalObject);
    // The scope chain is two objects long: the global object, then the built-ins, then nothing.
    // Neither has a prototype, so a name not found on them is not inherited from Object.prototype.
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
    // The declared argument count is taken over as length unchanged, including the -1 given for
    // probe_any.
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
    // The constant of this name was registered with -5 and must not show up here.
    EXPECT_EQ(Own(BuiltinsObject, "global").Kind(), KIND_UNSET);
}

TEST_F(GlobalSetUp, BuiltinVariablesBecomeAccessorsWhereTheyBelong) {
    RValue instance = Keep(Undef());
    JS_NewObject(&instance);
    // Instance variables are added to an object on request, so the test does it before looking for
    // "x".
    CInstance_AddBuiltinAccessors(JS_AsInstance(instance.obj));
    struct Row {
        TKObjectBase* holder;
        const char* name;
        bool present;
    };
    const Row rows[] = {
        {BuiltinsObject, "room", true}, {BuiltinsObject, "x", false},
        {instance.obj, "x", true}, {instance.obj, "room", false},
    };
    for (const Row& r : rows) {
        const RValue v = Own(r.holder, r.name);
        // The kind is tested first, since an absent property comes back as an unset value and not
        // as an object.
        EXPECT_EQ(v.Kind() == KIND_OBJECT && JS_IsAccessor(&v), r.present) << r.name;
        if (r.present) {
            EXPECT_EQ(v.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE) << r.name;
            RValue read = Keep(Undef());
            JS_Get(r.holder, &read, r.name);
            EXPECT_EQ(read.val, 7.0) << r.name;
        }
    }
}

// The four names exist and can be called, but calling throws a ReferenceError.
TEST_F(GlobalSetUp, UriFunctionsAreUnimplemented) {
    for (const char* name : {"decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent"}) {
        // Without this the exception of the previous name could satisfy the checks for the next
        // one.
        ClearException();
        Call(GlobalObject, name, GlobalObject, {Str("a")});
        EXPECT_TRUE(ThrownIs(JS_ReferenceErrorPrototype)) << name;
        EXPECT_EQ(ThrownMessage(), "unimplemented function") << name;
    }
}

// Three paths are made and the middle one deleted. The others keep their numbers, so "__newpath2"
// is 2 and not 1, and the deleted name gets no property.
TEST_F(GlobalSetUp, ResourceObjectListsExistingResourcesOnly) {
    Path_Reset();
    for (int i = 0; i < 3; ++i) Path_Add();
    ASSERT_TRUE(Path_Delete(1));
    // Called again by hand, because the paths were added after the set-up had run.
    JS_InitResourceObject();
    const RValue resource = Own(GlobalObject, "resource");
    ASSERT_EQ(resource.Kind(), KIND_OBJECT);
    EXPECT_EQ(resource.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE);
    EXPECT_EQ(resource.obj->prototype, JS_ObjectPrototype);
    const RValue first = Own(resource.obj, "__newpath0");
    const RValue third = Own(resource.obj, "__newpath2");
    // The kind matters here: a value of 0 alone could also come from a property that is not there.
    EXPECT_EQ(first.Kind(), KIND_NUMBER);
    EXPECT_EQ(first.val, 0.0);
    EXPECT_EQ(third.val, 2.0);
    EXPECT_EQ(third.flags & JS_ATTR_ALL, JS_ATTR_ENUMERABLE);
    EXPECT_EQ(Own(resource.obj, "__newpath1").Kind(), KIND_UNSET);
    Path_Reset();
}

TEST(BuiltinVariableNames, GlobalOnesAreKnownExactly) {
    struct Row {
        const char* name;
        bool global;
    };
    // The match is exact: a capital letter, a trailing space or an empty name is not accepted.
    // Instance variables such as "x" are answered with false, just like unknown names.
    const Row rows[] = {
        {"room", true}, {"argument0", true}, {"view_yview", true}, {"application_surface", true},
        {"undefined", true}, {"x", false}, {"image_index", false}, {"Room", false}, {"room ", false}, {"", false},
    };
    for (const Row& r : rows) EXPECT_EQ(Variable_BuiltIn_IsGlobal(r.name), r.global) << r.name;
}

}  // namespace
}  // namespace test_global
}  // namespace setuptest
