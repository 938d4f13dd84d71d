/*
 * Builds plain objects from alternating key and value arguments and from json-c trees, then checks
 * where each property lands and with which attributes. Literal wraps JS_NewObjectLiteral, and the
 * results are read back with Own, Names or FindSlot. The fixture registers two instance-variable
 * names, so those keys go to numbered slots while other keys go to the property table. JS_delete
 * is checked here as well, for what it returns and what it leaves in its operand.
 */
#include <json-c/json.h>

#include <algorithm>

#include "objs_fixture.h"
#include "runtime/core/variable_list.h"
#include "runtime/scriptobj/js_literal.h"

namespace test_literal {

namespace {

using Strings = std::vector<std::string>;

class LiteralTest : public ObjectModelTest {
protected:
    std::vector<const char*> InstanceNames() const override { return {"x", "y"}; }

    // Takes the list by value because the callee wants a mutable array. The kind is checked with
    // EXPECT, since a fatal googletest assertion is only possible in a function returning void.
    TKObjectBase* Literal(std::vector<RValue> args) {
        RValue result = Undef();
        JS_NewObjectLiteral(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        EXPECT_EQ(result.Kind(), KIND_OBJECT);
        return result.obj;
    }
};

TEST_F(LiteralTest, EmptyLiteralHoldsOnlyTheInternalEntries) {
    TKObjectBase* obj = Literal({});
    EXPECT_EQ(obj->prototype, JS_ObjectPrototype);
    EXPECT_STREQ(obj->className, "Object");
    // The two entries are the internal ones listed below, so an empty literal adds nothing of its
    // own.
    EXPECT_EQ(obj->properties->count, 2);
    Strings internal = Names(obj, JS_ITER_ALL, true);
    std::sort(internal.begin(), internal.end());
    EXPECT_EQ(internal, (Strings{"[[DefineOwnProperty]]", "[[Delete]]"}));
}

TEST_F(LiteralTest, LaterPairsWinAndEveryPropertyHasAllAttributes) {
    // The third pair overwrites the first, leaving a = 3 and b = 2, and "a" must still be listed
    // only once.
    TKObjectBase* obj = Literal({Str("a"), Num(1), Str("b"), Num(2), Str("a"), Num(3)});
    struct Expect {
        const char* name;
        double value;
    } expected[] = {{"a", 3}, {"b", 2}};
    for (const Expect& e : expected) {
        RValue v = Own(obj, e.name);
        EXPECT_EQ(v.val, e.value) << e.name;
        EXPECT_EQ(v.flags, 7u) << e.name;
    }
    Strings names = Names(obj, JS_ITER_ENUMERABLE);
    EXPECT_EQ(std::count(names.begin(), names.end(), "a"), 1);
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(LiteralTest, InstanceVariableNamesGoToTheirSlot) {
    TKObjectBase* obj = Literal({Str("y"), Str("text")});
    // "y" is second in InstanceNames and so has slot 1. The table must not hold it too, or the
    // name would have two values.
    const RValue* slot = TKObjectBase::FindSlot(obj, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Text(*slot), "text");
    EXPECT_EQ(slot->flags, 7u);
    EXPECT_EQ(obj->properties->FindByName("y"), nullptr);
}

TEST_F(LiteralTest, OddCountAndNonStringKeysAddNothing) {
    // Read in pairs, (4, 1) is dropped because its key is a number, ("kept", 2) is stored, and
    // "lost" has no partner and is ignored.
    TKObjectBase* obj = Literal({Num(4), Num(1), Str("kept"), Num(2), Str("lost")});
    EXPECT_EQ(Names(obj, JS_ITER_ALL), (Strings{"kept"}));
}

TEST_F(LiteralTest, DeleteReleasesItsOperandAndAnswersUndefined) {
    TKObjectBase* obj = NewPlain();
    RValue operands[] = {Str("s"), Num(5), Obj(obj)};
    for (RValue operand : operands) {
        // The loop variable shares its string with the array entry, so without the extra count the
        // release would use up the array's reference.
        if (operand.Kind() == KIND_STRING) ++operand.str->refCount;  // the operand's own reference
        RValue result = Num(1);
        JS_delete(result, nullptr, nullptr, 1, &operand);
        EXPECT_EQ(result.Kind(), KIND_UNDEFINED);
        EXPECT_EQ(operand.Kind(), KIND_UNDEFINED);
        // The payload must be cleared along with the kind, so that no stale pointer stays in the
        // operand.
        EXPECT_EQ(operand.v64, 0u);
    }
}

TEST_F(LiteralTest, JsonObjectsBecomeNestedPlainObjects) {
    json_object* json = json_tokener_parse(R"({"a": 1, "inner": {"b": "two"}})");
    ASSERT_NE(json, nullptr);
    RValue out = Undef();
    JS_ObjectFromJson(&out, json);
    // The tree is released before anything is read, so the checks below also need the object to
    // hold its own copy of "two".
    json_object_put(json);
    ASSERT_EQ(out.Kind(), KIND_OBJECT);
    RValue a = Own(out.obj, "a");
    EXPECT_EQ(a.val, 1);
    EXPECT_EQ(a.flags, 7u);
    RValue inner = Own(out.obj, "inner");
    ASSERT_EQ(inner.Kind(), KIND_OBJECT);
    EXPECT_EQ(inner.obj->prototype, JS_ObjectPrototype);
    EXPECT_EQ(Text(Own(inner.obj, "b")), "two");

    // An array at the top level gives a plain object without properties, not an Array.
    json_object* array = json_tokener_parse("[1]");
    JS_ObjectFromJson(&out, array);
    json_object_put(array);
    EXPECT_TRUE(Names(out.obj, JS_ITER_ALL).empty());
}

}  // namespace

}  // namespace test_literal
