// Array objects: the element store, index keys, element writes, the length
// accessor, the Array constructor, Array.isArray and the literal built-ins.
#include "scriptobj/array_fixture.h"

namespace test_array {

namespace {

// The wide payload is cleared before the 32-bit member is written, so no indeterminate bytes stay
// beside the value when something compares or copies all of it.
RValue Int32(int32_t i) {
    RValue v;
    v.v64 = 0;
    v.v32 = i;
    v.flags = 0;
    v.kind = KIND_INT32;
    return v;
}

RValue Int64(int64_t i) {
    RValue v;
    v.v64 = i;
    v.flags = 0;
    v.kind = KIND_INT64;
    return v;
}

}  // namespace

// One numeric argument is a count and has to be a whole number in range, while one argument of
// another kind, or two and more, become the elements themselves. So Num(3) gives three holes,
// Str("3") gives one element, and 3.5 throws instead of being rounded.
TEST_F(ArrayTest, ConstructorByArguments) {
    struct Case {
        const char* what;
        std::vector<RValue> args;
        std::string elements;  // or the error thrown
    };
    const double inf = 1.0 / 0.0;
    const Case cases[] = {
        {"one number: that many holes", {Num(3)}, "_,_,_"},
        {"fractional count", {Num(3.5)}, "RangeError: NoMessage"},
        {"negative count", {Num(-1)}, "RangeError: NoMessage"},
        {"count above 2^32-1", {Num(4294967296.0)}, "RangeError: NoMessage"},
        {"count no store can hold", {Num(268435456.0)}, "RangeError: Unable to resize array"},
        {"NaN reads as 0", {Num(JS_NaN())}, ""},
        {"Infinity reads as 0", {Num(inf)}, ""},
        {"int32 count", {Int32(2)}, "_,_"},
        {"negative int64", {Int64(-1)}, "RangeError: NoMessage"},
        {"a string is an element", {Str("3")}, "'3'"},
        {"a boolean is an element", {Bool(true)}, "t"},
        {"two numbers are elements", {Num(1), Num(2)}, "1,2"},
        {"no arguments", {}, ""},
    };
    for (const Case& c : cases) {
        RValue r = Call(JS_Array_Construct, nullptr, c.args);
        // An error in flight is read first, so one expected string per row covers both outcomes
        // and Elements is not asked to describe the result of a failed call.
        const std::string got = JSExceptionInFlight ? Thrown() : Elements(r);
        EXPECT_EQ(got, c.elements) << c.what;
        // Without this, the error of one row would still be in flight and the next row would
        // report it as its own.
        ClearThrown();
    }
}

// Two instance-variable names: the iterator has its element phase.
class ArrayEnumerationTest : public ArrayTest {
protected:
    std::vector<const char*> InstanceNames() const override { return {"first", "second"}; }
};

// The two ways to make an array differ in the attribute word of their elements: 6 from the
// constructor, 7 from the literal. The enumerable iterator lists only those with 7, so it finds
// nothing in the first array and "0" and "1" in the second.
TEST_F(ArrayEnumerationTest, ConstructorElementsAreNotEnumerableLiteralElementsAre) {
    RValue made = Call(JS_Array_Construct, nullptr, {Num(1), Num(2)});
    RValue literal = Call(JS_Builtin_NewArray, nullptr, {Num(1), Num(2)});
    EXPECT_EQ(StoreOf(made.obj)->slots[0].flags, 6u);
    EXPECT_EQ(StoreOf(literal.obj)->slots[0].flags, 7u);
    EXPECT_EQ(Names(made.obj, JS_ITER_ENUMERABLE), std::vector<std::string>{});
    EXPECT_EQ(Names(literal.obj, JS_ITER_ENUMERABLE), (std::vector<std::string>{"0", "1"}));
}

// A hole has no own value, so reading index 0 goes on to the prototype and finds "proto". Index 10
// lies past the three elements and answers undefined at once, even though the prototype holds a
// "10" too.
TEST_F(ArrayTest, HolesReadThroughToThePrototypeAndPastTheEndIsUndefined) {
    TKObjectBase* a = Arr({Hole(), Num(1), Num(2)});
    Put(JS_ArrayPrototype, "0", Str("proto"), 7);
    Put(JS_ArrayPrototype, "10", Str("proto"), 7);
    EXPECT_EQ(Own(a, "0").Kind(), KIND_UNSET);
    EXPECT_EQ(Text(Get(a, "0")), "proto");
    EXPECT_EQ(Get(a, "10").Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Describe(Get(a, "2")), "2");
}

TEST_F(ArrayTest, IndexKeys) {
    TKObjectBase* a = NewArray(0);
    RValue x = Str("x");
    JS_Put(a, &x, "", false);
    EXPECT_EQ(Elements(a), "'x'");
    RValue seven = Num(7);
    JS_Put(a, &seven, "7", false);
    // Leading zeros do not matter to an index key: "007" reaches the element written as "7".
    EXPECT_EQ(Describe(Get(a, "007")), "7");
    JS_Put(a, &seven, "7a", false);
    // A key with a trailing letter is an ordinary property. The store keeps its eight slots, 0 to
    // 7, and "7a" is found as a named own property instead.
    EXPECT_EQ(StoreOf(a)->slotCount, 8);
    EXPECT_EQ(Describe(Own(a, "7a")), "7");
}

// Writing index 5 into an empty array creates slots 0 to 4 as real undefined values, shown as u,
// and not as holes, shown as _. The length becomes 5 + 1 = 6.
TEST_F(ArrayTest, WritePastTheEndFillsTheGapWithUndefined) {
    TKObjectBase* a = NewArray(0);
    RValue x = Num(9);
    JS_Put(a, &x, "5", false);
    EXPECT_EQ(Elements(a), "u,u,u,u,u,9");
    EXPECT_EQ(Describe(Get(a, "length")), "6");
}

// 2147483648 is one more than the largest int32. The write throws and leaves both count and
// capacity at 0, so a refused index does not leave a half-grown store behind.
TEST_F(ArrayTest, AnIndexBeyondInt32SaturatesAndCannotBeStored) {
    TKObjectBase* a = NewArray(0);
    RValue x = Num(1);
    JS_Put(a, &x, "2147483648", false);
    EXPECT_EQ(Thrown(), "RangeError: Unable to resize array");
    EXPECT_EQ(StoreOf(a)->slotCount, 0);
    EXPECT_EQ(StoreOf(a)->slotCapacity, 0);
}

TEST_F(ArrayTest, TooLargeACountOrLengthIsRefused) {
    TKObjectBase* a = NewArray(268435456u);
    EXPECT_EQ(Thrown(), "RangeError: Unable to resize array");
    EXPECT_EQ(StoreOf(a)->slotCount, 0);
    // The second half expects the same message, so the first error must be gone or it could pass
    // for the second one.
    ClearThrown();
    TKObjectBase* b = Arr({Num(1)});
    RValue huge = Num(268435456.0);
    JS_Put(b, &huge, "length", false);
    EXPECT_EQ(Thrown(), "RangeError: Unable to resize array");
    // The refused length leaves the old store in place, with its single slot.
    EXPECT_EQ(StoreOf(b)->slotCapacity, 1);
}

// Appending to a full store of 4 reserves 4 + 4 / 2 = 6 slots, not just the 5 needed, which spares
// a reallocation on the next append.
TEST_F(ArrayTest, CapacityGrowsByHalf) {
    RValue a = Call(JS_Array_Construct, nullptr, {Num(1), Num(2), Num(3), Num(4)});
    EXPECT_EQ(StoreOf(a.obj)->slotCapacity, 4);
    RValue five = Num(5);
    JS_Put(a.obj, &five, "4", false);
    EXPECT_EQ(StoreOf(a.obj)->slotCapacity, 6);
    EXPECT_EQ(Elements(a), "1,2,3,4,5");
}

// Raising the length only reserves room: 10 gives a capacity of 10, while the length still reads
// 3. Lowering it to 1 removes elements 1 and 2 and gives up their references.
TEST_F(ArrayTest, LengthSetterReservesButShrinksAndReleases) {
    RValue s = Str("kept");
    TKObjectBase* a = Arr({Num(1), s, Num(3)});
    // One reference belongs to s and one to the array; the count returns to 1 below once the array
    // drops its element.
    EXPECT_EQ(s.str->refCount, 2);
    RValue ten = Num(10);
    JS_Put(a, &ten, "length", false);
    EXPECT_EQ(Describe(Get(a, "length")), "3");
    EXPECT_EQ(StoreOf(a)->slotCapacity, 10);
    RValue one = Num(1);
    JS_Put(a, &one, "length", false);
    EXPECT_EQ(Elements(a), "1");
    EXPECT_EQ(s.str->refCount, 1);
}

// The accessor functions accept a receiver that is no array: the getter answers 0 and the setter
// returns without throwing.
TEST_F(ArrayTest, LengthAccessorOnOtherObjects) {
    TKObjectBase* plain = NewPlain();
    RValue r = Call(JS_Array_GetLength, plain);
    EXPECT_EQ(Describe(r), "0");
    Call(JS_Array_SetLength, plain, {Num(4)});
    EXPECT_FALSE(JSExceptionInFlight);
    EXPECT_EQ(Own(JS_ArrayPrototype, "length").Kind(), KIND_UNSET);
}

// The answer depends on the object itself and not on its prototype chain, so an object inheriting
// from an array is refused. Array.prototype is refused as well, although its class name is
// "[[Array]]", so that name alone does not decide it.
TEST_F(ArrayTest, IsArray) {
    TKObjectBase* a = NewArray(1);
    TKObjectBase* derived = NewPlain();
    derived->prototype = a;
    struct Case {
        const char* what;
        std::vector<RValue> args;
        bool expected;
    };
    const Case cases[] = {
        {"an array", {Obj(a)}, true},
        {"Array.prototype", {Obj(JS_ArrayPrototype)}, false},
        {"an object inheriting from an array", {Obj(derived)}, false},
        {"a plain object", {Obj(NewPlain())}, false},
        {"a number", {Num(1)}, false},
        {"no argument", {}, false},
    };
    for (const Case& c : cases) {
        RValue r = Call(JS_Array_isArray, nullptr, c.args);
        EXPECT_EQ(r.Kind(), KIND_BOOL) << c.what;
        EXPECT_EQ(r.val != 0, c.expected) << c.what;
    }
}

// An index key ignores the attributes passed in: 1 goes in and 6 is stored. A named key keeps its
// own word, here 7. Defining index 1 on an empty array also fills slot 0 with undefined.
TEST_F(ArrayTest, DefineOwnPropertyStoresElementsWithWordSix) {
    TKObjectBase* a = NewArray(0);
    RValue v = Num(4);
    v.flags = 1;
    EXPECT_EQ(JS_DefineOwnProperty(a, "1", &v, true), 1);
    EXPECT_EQ(Elements(a), "u,4");
    EXPECT_EQ(StoreOf(a)->slots[1].flags, 6u);
    v.flags = 7;
    EXPECT_EQ(JS_DefineOwnProperty(a, "name", &v, false), 1);
    EXPECT_EQ(Own(a, "name").flags, 7u);
}

TEST_F(ArrayTest, LiteralBuiltins) {
    RValue empty = Call(JS_Builtin_NewArray, nullptr);
    EXPECT_EQ(Elements(empty), "");
    RValue isArray = Call(JS_Array_isArray, nullptr, {empty});
    EXPECT_NE(isArray.val, 0);

    RValue engine = Call(JS_Builtin_NewZDLArray, nullptr, {Num(1), Str("s")});
    // These checks stop the test on failure, because the lines after them follow arr and rows[0].
    ASSERT_EQ(engine.Kind(), KIND_ARRAY);
    ASSERT_EQ(engine.arr->rowCount, 1);
    ASSERT_EQ(engine.arr->rows[0].length, 2);
    EXPECT_EQ(Describe(engine.arr->rows[0].items[0]), "1");
    EXPECT_EQ(Describe(engine.arr->rows[0].items[1]), "'s'");
    // Without arguments the engine array has no row at all, rather than one empty row.
    RValue none = Call(JS_Builtin_NewZDLArray, nullptr);
    ASSERT_EQ(none.Kind(), KIND_ARRAY);
    EXPECT_EQ(none.arr->rowCount, 0);
}

TEST_F(ArrayTest, SetUpInstallsTheConstructorAndMethods) {
    RValue ctor = Undef();
    JS_GetProperty(GlobalObject, &ctor, "Array");
    ASSERT_EQ(ctor.Kind(), KIND_OBJECT);
    EXPECT_EQ(ctor.flags, 0u);
    EXPECT_EQ(Own(JS_ArrayPrototype, "constructor").obj, ctor.obj);
    // The constructor keeps its prototype object in slot 0; looking up the name "prototype" as an
    // own property finds nothing, as checked below.
    EXPECT_EQ(TKObjectBase::FindSlot(ctor.obj, 0)->obj, JS_ArrayPrototype);
    EXPECT_EQ(Own(ctor.obj, "isArray").flags, 0u);
    EXPECT_EQ(Own(ctor.obj, "prototype").Kind(), KIND_UNSET);
    EXPECT_STREQ(JS_ArrayPrototype->className, "[[Array]]");
    const struct {
        const char* name;
        int length;
    } lengths[] = {{"join", 0}, {"push", 1}, {"slice", 2}, {"splice", 2}, {"reduceRight", 1}, {"toString", 0}};
    for (const auto& m : lengths) {
        RValue method = Own(JS_ArrayPrototype, m.name);
        ASSERT_EQ(method.Kind(), KIND_OBJECT) << m.name;
        EXPECT_EQ(method.flags, 6u) << m.name;
        EXPECT_EQ(Describe(Own(method.obj, "length")), std::to_string(m.length)) << m.name;
    }
    // Construction goes through the same entry as the call.
    RValue construct = Own(ctor.obj, "[[Construct]]");
    EXPECT_EQ(construct.ptr, reinterpret_cast<void*>(&JS_Array_Construct));
}

// Each new array also carries an object in slot 0, which inherits from the object prototype and
// whose "constructor" points back to the array. Its own "length" has word 6, so it stays out of
// enumeration.
TEST_F(ArrayTest, NewArrayShape) {
    TKObjectBase* a = NewArray(2);
    EXPECT_EQ(a->prototype, JS_ArrayPrototype);
    EXPECT_EQ(a->getOwnPropertyHook, &JS_Array_GetOwnProperty);
    EXPECT_EQ(Own(a, "length").flags, 6u);
    TKObjectBase* slot0 = TKObjectBase::FindSlot(a, 0)->obj;
    EXPECT_EQ(slot0->prototype, JS_ObjectPrototype);
    EXPECT_EQ(Own(slot0, "constructor").obj, a);
    EXPECT_EQ(StoreOf(a)->slotCount, 2);
    EXPECT_EQ(StoreOf(a)->slotCapacity, 2);
}

}  // namespace test_array
