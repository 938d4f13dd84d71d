/*
 * Calls the native JSON parse and stringify functions through Invoke and checks the values,
 * attributes, errors and text they give. Parsed objects are read back with Own and OwnObject,
 * parsed arrays through Element, which looks into the array's element store. Stringify output is
 * compared as text for simple values and parsed again with json-c for an object with several
 * members. The last test goes through the global JSON object instead, so the binding is checked
 * apart from the conversions.
 */
#include <json-c/json.h>

#include "scriptobj/setup_fixture.h"
#include "runtime/data/json.h"
#include "runtime/scriptobj/js_json.h"

namespace setuptest {
namespace test_json {
namespace {

using Json = StandardObjects;

// The element i of an Array object's store.
const RValue* Element(const RValue& array, int i) {
    // Takes two lookups, first the store object in its fixed slot of the array, then slot i of
    // that store. A missing store, a store slot that holds no object or a missing element gives
    // null, so callers check before reading.
    const RValue* store = TKObjectBase::FindSlot(array.obj, ELEMENT_STORE_SLOT);
    return store != nullptr && store->Kind() == KIND_OBJECT ? TKObjectBase::FindSlot(store->obj, i) : nullptr;
}

TEST_F(Json, ParseScalarsAndArrays) {
    const RValue one = Invoke(JSON_parse, nullptr, {Str("1.5")});
    EXPECT_EQ(one.Kind(), KIND_NUMBER);
    EXPECT_EQ(one.val, 1.5);
    // JSON null has no kind of its own here and arrives as undefined.
    EXPECT_EQ(Invoke(JSON_parse, nullptr, {Str("null")}).Kind(), KIND_UNDEFINED);
    const RValue text = Invoke(JSON_parse, nullptr, {Str("\"hi\"")});
    EXPECT_EQ(Text(text), "hi");

    const RValue array = Invoke(JSON_parse, nullptr, {Str("[1,true,null]")});
    ASSERT_EQ(array.Kind(), KIND_OBJECT);
    EXPECT_STREQ(array.obj->className, "Array");
    RValue length = Keep(Undef());
    JS_Get(array.obj, &length, "length");
    EXPECT_EQ(length.val, 3.0);
    // Both entries are 1 because the JSON true becomes the number 1 and not a KIND_BOOL value.
    const double values[] = {1, 1};
    for (int i = 0; i < 2; ++i) {
        const RValue* e = Element(array, i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Kind(), KIND_NUMBER) << i;
        EXPECT_EQ(e->val, values[i]) << i;
        // Parsed array elements lack the enumerable bit, whereas members of parsed objects get all
        // three attributes.
        EXPECT_EQ(e->flags & JS_ATTR_ALL, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    }
    // The null element still occupies its slot: the pointer exists and the value is undefined,
    // which differs from a hole.
    ASSERT_NE(Element(array, 2), nullptr);
    EXPECT_EQ(Element(array, 2)->Kind(), KIND_UNDEFINED);
    EXPECT_FALSE(JSExceptionPending);
}

TEST_F(Json, ParseObjectGivesPlainObjectWithFullAttributes) {
    const RValue object = Invoke(JSON_parse, nullptr, {Str("{\"a\": 1, \"b\": {\"c\": \"x\"}}")});
    ASSERT_EQ(object.Kind(), KIND_OBJECT);
    EXPECT_EQ(object.obj->prototype, JS_ObjectPrototype);
    const RValue a = Own(object.obj, "a");
    EXPECT_EQ(a.val, 1.0);
    EXPECT_EQ(a.flags & JS_ATTR_ALL, JS_ATTR_ALL);
    TKObjectBase* b = OwnObject(object.obj, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Text(Own(b, "c")), "x");
}

TEST_F(Json, ParseErrors) {
    struct Case {
        const char* text;
        const char* message;
    };
    // In "1 x" the value ends after index 0, index 1 is a blank and x stands at index 2, hence
    // "pos 2". Input that stops too early, the empty text included, gets the general message
    // without a position.
    const Case cases[] = {
        {"1 x", "JSON.parse - unexpected non-whitespace character at pos 2 of input"},
        {"[1, 2", "JSON.parse - error parsing input data"},
        {"", "JSON.parse - error parsing input data"},
    };
    for (const Case& c : cases) {
        // An exception left from the previous case would satisfy the checks below even if this
        // call threw nothing.
        ClearException();
        RValue result = Invoke(JSON_parse, nullptr, {Str(c.text)});
        EXPECT_TRUE(JSExceptionPending || JSExceptionInFlight) << c.text;
        EXPECT_TRUE(ThrownIs(JS_SyntaxErrorPrototype)) << c.text;
        EXPECT_EQ(ThrownMessage(), c.message) << c.text;
        EXPECT_EQ(result.Kind(), KIND_UNDEFINED) << c.text;
    }
}

TEST_F(Json, StringifyValues) {
    struct Case {
        RValue value;
        const char* text;
    };
    // Numbers are written with six decimals, even whole ones, so 2 becomes "2.000000".
    const Case cases[] = {
        {Undef(), "null"},
        {Num(2), "2.000000"},
        {Bool(1), "true"},
        {Str("x"), "\"x\""},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(Invoke(JSON_stringify, nullptr, {c.value})), c.text);
    EXPECT_EQ(Text(Invoke(JSON_stringify, nullptr, {})), "null");

    RValue object = Keep(Undef());
    JS_NewObject(&object);
    TKObjectBase::AddReal(object.obj, "a", 1, JS_ATTR_ALL);
    TKObjectBase::AddString(object.obj, "b", "x", JS_ATTR_ALL);
    // Writable but not enumerable, so stringify leaves it out and two members remain.
    TKObjectBase::AddReal(object.obj, "hidden", 3, JS_ATTR_WRITABLE);
    const std::string text = Text(Invoke(JSON_stringify, nullptr, {object}));
    // Parsing the text again checks the members without depending on the order in which they were
    // written.
    json_object* parsed = json_tokener_parse(text.c_str());
    ASSERT_NE(parsed, nullptr) << text;
    EXPECT_EQ(json_object_object_length(parsed), 2) << text;
    json_object* a = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(parsed, "a", &a));
    EXPECT_EQ(json_object_get_type(a), json_type_double);
    json_object* b = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(parsed, "b", &b));
    EXPECT_STREQ(json_object_get_string(b), "x");
    // Releases the whole tree. a and b are borrowed from it, so neither may be used after this
    // line or released separately.
    json_object_put(parsed);
    // The parsed type cannot show how many decimals were written, so this looks at the text
    // itself.
    EXPECT_NE(text.find("\"a\": 1.000000"), std::string::npos) << text;
}

TEST_F(Json, SelfContainingObjectEnds) {
    RValue object = Keep(Undef());
    JS_NewObject(&object);
    // The object is its own member; stringify writes null for the inner reference instead of
    // descending without end.
    TKObjectBase::AddObject(object.obj, "self", object.obj, JS_ATTR_ALL);
    EXPECT_EQ(Text(Invoke(JSON_stringify, nullptr, {object})), "{ \"self\": null }");
}

TEST_F(Json, JsonObjectIsBound) {
    TKObjectBase* json = OwnObject(GlobalObject, "JSON");
    ASSERT_NE(json, nullptr);
    EXPECT_STREQ(json->className, "Object");
    for (const char* name : {"parse", "stringify"}) {
        const RValue method = Own(json, name);
        ASSERT_EQ(method.Kind(), KIND_OBJECT) << name;
        EXPECT_EQ(method.flags & JS_ATTR_ALL, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    }
    const RValue parsed = Call(json, "parse", json, {Str("[]")});
    EXPECT_EQ(parsed.Kind(), KIND_OBJECT);
}

}  // namespace
}  // namespace test_json
}  // namespace setuptest
