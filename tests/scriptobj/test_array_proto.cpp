// Array.prototype: the generic methods through the property protocol, the
// store methods, callbacks and sorting.
#include "scriptobj/array_fixture.h"

namespace test_array_proto {

namespace {

// The callbacks are plain function pointers with no state of their own, so they report through
// this shared list. It is emptied before each test but not between calls, so entries of several
// calls in one test add up in order.
std::vector<std::string> Calls;  // what the callbacks saw

// An argument that was not passed shows as "-", which keeps a short call visible in the record and
// avoids reading past args.
std::string Arg(int argc, RValue* args, int i) { return i < argc ? ArrayTest::Describe(args[i]) : "-"; }

// Records (element, index) and answers element * 2.
void Double(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    Calls.push_back(Arg(argc, args, 0) + "@" + Arg(argc, args, 1));
    RValue_Free(&result);
    // The answer is written only after the old content of result has been released, since the
    // setter replaces the value in place.
    RValue_SetNumber(&result, args[0].val * 2);
}

// Truthy for odd numbers.
void IsOdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_Free(&result);
    // Testing the remainder against 0 and not against 1 also catches negative odd numbers, as -3 %
    // 2 is -1. The answer is a number, so the walks have to judge it by truthiness and not by a
    // boolean kind.
    RValue_SetNumber(&result, static_cast<int>(args[0].val) % 2 != 0 ? 1 : 0);
}

// accumulator - element; records whether the fourth argument is an object.
void Subtract(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    Calls.push_back(Arg(argc, args, 3));
    // Both operands are read before result is released and overwritten, so the difference stays
    // right even if result shares storage with an argument.
    const double d = args[0].val - args[1].val;
    RValue_Free(&result);
    RValue_SetNumber(&result, d);
}

void Sum(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double d = args[0].val + args[1].val;
    RValue_Free(&result);
    RValue_SetNumber(&result, d);
}

void LocaleText(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_AssignString(&result, "L");
}

void Throws(RValue&, CInstance*, CInstance*, int, RValue*) {
    // Recorded before the throw, so the number of entries equals the number of calls made.
    Calls.push_back("threw");
    JS_ThrowTypeError("from callback");
    JSExceptionPending = true;  // as when a handler further out was chosen
}

// Sort comparisons: numeric, a constant 0.5, and recording ones.
void Ascending(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_Free(&result);
    RValue_SetNumber(&result, args[0].val - args[1].val);
}

// Lies between "equal" and "greater": it shows whether the sort takes the sign of the answer or
// its whole part.
void Half(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_Free(&result);
    RValue_SetNumber(&result, 0.5);
}

// The pair is noted before the comparison runs, so Calls holds the operands in the order the sort
// passed them.
void RecordingAscending(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    Calls.push_back(Arg(argc, args, 0) + "," + Arg(argc, args, 1));
    Ascending(result, self, other, argc, args);
}

}  // namespace

// Adds to the array fixture an empty call record for each test, function objects wrapped around
// the native callbacks, and array-like plain objects for the generic methods.
class ArrayProtoTest : public ArrayTest {
protected:
    void SetUp() override {
        ArrayTest::SetUp();
        Calls.clear();
    }
    static RValue Fn(BuiltinFunction entry) {
        RValue v;
        RValue_SetUndefined(&v);
        JS_NewNativeFunction(&v, entry, 1);
        return v;
    }
    // A plain object with a "length" value (generic-method tests).
    static TKObjectBase* Generic(RValue length) {
        TKObjectBase* o = NewPlain();
        Put(o, "length", length, 7);
        return o;
    }
    // Gives the error text when a throw is in flight and the described value otherwise, so that a
    // single comparison tells a wrong value from an unexpected error.
    std::string Result(const RValue& r) { return JSExceptionInFlight ? Thrown() : Describe(r); }
};

// Passing undefined as separator is not the same as leaving it out: it is turned into the text
// "undefined". Undefined and null elements add no text but keep their separators, so four elements
// joined by "-" give 1---3, while a hole loses its separator too and 1,_,3 gives 1,3.
TEST_F(ArrayProtoTest, Join) {
    struct Case {
        const char* what;
        std::initializer_list<RValue> elements;
        std::vector<RValue> args;
        std::string expected;
    };
    const Case cases[] = {
        {"default separator", {Num(1), Num(2), Num(3)}, {}, "'1,2,3'"},
        {"undefined separator is the word", {Num(1), Num(2)}, {Undef()}, "'1undefined2'"},
        {"a hole drops its separator", {Num(1), Hole(), Num(3)}, {}, "'1,3'"},
        {"undefined and null add nothing", {Num(1), Undef(), Null(), Num(3)}, {Str("-")}, "'1---3'"},
        {"empty array", {}, {}, "''"},
        {"strings", {Str("a"), Str("b")}, {Str("")}, "'ab'"},
    };
    for (const Case& c : cases) {
        TKObjectBase* a = Arr(c.elements);
        EXPECT_EQ(Result(Call(JS_Array_prototype_join, a, c.args)), c.expected) << c.what;
    }
    TKObjectBase* a = Arr({Num(1), Num(2)});
    EXPECT_EQ(Result(Call(JS_Array_prototype_toString, a)), "'1,2'");
}

// Four elements give only two commas. The undefined element adds empty text and keeps its
// separator, whereas the hole is skipped together with its separator, as in join.
TEST_F(ArrayProtoTest, ToLocaleStringCallsEachElementsMethod) {
    TKObjectBase* element = NewPlain();
    Put(element, "toLocaleString", Fn(LocaleText), 6);
    TKObjectBase* a = Arr({Obj(element), Undef(), Hole(), Obj(element)});
    EXPECT_EQ(Result(Call(JS_Array_prototype_toLocaleString, a)), "'L,,L'");
}

TEST_F(ArrayProtoTest, PopPushShift) {
    TKObjectBase* a = Arr({Num(1), Num(2), Num(3)});
    EXPECT_EQ(Result(Call(JS_Array_prototype_pop, a)), "3");
    EXPECT_EQ(Elements(a), "1,2");
    EXPECT_EQ(Result(Call(JS_Array_prototype_push, a, {Num(7), Str("x")})), "4");
    EXPECT_EQ(Elements(a), "1,2,7,'x'");
    EXPECT_EQ(Result(Call(JS_Array_prototype_shift, a)), "1");
    EXPECT_EQ(Elements(a), "2,7,'x'");
    EXPECT_EQ(Result(Call(JS_Array_prototype_pop, NewArray(0))), "u");

    // Generic objects: the length is read and written back through "length".
    TKObjectBase* g = Generic(Str("2"));
    // Pushing nothing still writes the length back, and as a number: the text "2" went in and 2
    // without quotes comes out.
    EXPECT_EQ(Result(Call(JS_Array_prototype_push, g)), "2");
    EXPECT_EQ(Describe(Own(g, "length")), "2");
    TKObjectBase* empty = Generic(Str("0"));
    // Shift on an empty array-like object answers undefined and likewise turns its length "0" into
    // the number 0.
    EXPECT_EQ(Result(Call(JS_Array_prototype_shift, empty)), "u");
    EXPECT_EQ(Describe(Own(empty, "length")), "0");
    TKObjectBase* g2 = Generic(Num(1));
    // With a length of 1 the new value goes under key "1", and the length then becomes 2.
    Call(JS_Array_prototype_push, g2, {Str("v")});
    EXPECT_EQ(Describe(Own(g2, "1")), "'v'");
    EXPECT_EQ(Describe(Own(g2, "length")), "2");
}

// Elements are exchanged from both ends towards the middle: with four, 0 and 3 change places, then
// 1 and 2. With an odd count the middle one stays where it is.
TEST_F(ArrayProtoTest, Reverse) {
    struct Case {
        std::initializer_list<RValue> elements;
        std::string expected;
    };
    const Case cases[] = {
        {{Num(1), Num(2), Num(3)}, "3,2,1"},
        {{Num(1), Num(2), Num(3), Num(4)}, "4,3,2,1"},
        // A deleted element of an array becomes undefined, not a hole.
        {{Num(1), Num(2), Hole()}, "u,2,1"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        TKObjectBase* a = Arr(c.elements);
        RValue r = Call(JS_Array_prototype_reverse, a);
        // The call answers the receiver itself, not a reversed copy.
        EXPECT_EQ(r.obj, a);
        EXPECT_EQ(Elements(a), c.expected);
    }
}

TEST_F(ArrayProtoTest, ReverseKeepsStringsAlive) {
    // Strings of the test's own, not the fixture's: their only references end up in the array.
    RValue s, t;
    RValue_SetUndefined(&s);
    RValue_SetUndefined(&t);
    RValue_AssignString(&s, "left");
    RValue_AssignString(&t, "right");
    TKObjectBase* a = Arr({s, t});
    RValue_Free(&s);  // the array holds the only references now
    RValue_Free(&t);
    // Each string now has a single reference, so a swap that gave up a slot before its value was
    // held elsewhere would free the text that is read back below.
    Call(JS_Array_prototype_reverse, a);
    EXPECT_EQ(Elements(a), "'right','left'");
}

// Existing elements move up together, so the hole at index 1 is still a hole at index 2 and does
// not turn into undefined.
TEST_F(ArrayProtoTest, UnshiftMovesTheBlock) {
    TKObjectBase* a = Arr({Num(1), Hole(), Num(2)});
    EXPECT_EQ(Result(Call(JS_Array_prototype_unshift, a, {Num(0)})), "4");
    EXPECT_EQ(Elements(a), "0,1,_,2");
    TKObjectBase* b = Arr({Num(1), Num(2)});
    EXPECT_EQ(Result(Call(JS_Array_prototype_unshift, b, {Num(0)})), "3");
    EXPECT_EQ(Elements(b), "0,1,2");
    EXPECT_EQ(StoreOf(b)->slotCapacity, 3);
    // With nothing to insert the call just answers the current length.
    EXPECT_EQ(Result(Call(JS_Array_prototype_unshift, b)), "3");
}

// Holes are left out and later elements close up, so 1,_,3 adds only two elements. The argument
// array is spread into its elements, and the plain number 5 arrives as the text '5', so the result
// has four elements, each following the last without a gap.
TEST_F(ArrayProtoTest, Concat) {
    TKObjectBase* a = Arr({Num(1), Hole(), Num(3)});
    RValue r = Call(JS_Array_prototype_concat, a, {Obj(Arr({Num(4)})), Num(5)});
    EXPECT_EQ(Elements(r), "1,3,4,'5'");
    EXPECT_EQ(StoreOf(r.obj)->slots[3].flags, 6u);
}

// Negative positions count from the end: slice from -2 of three elements starts at index 1, and
// splice from -1 starts at index 2. Counts and ends beyond the array are cut to what is there, so
// deleting 10 from index 1 removes two. In a slice an inner hole becomes undefined, while a
// trailing one is dropped and shortens the result.
TEST_F(ArrayProtoTest, SliceAndSplice) {
    struct Case {
        const char* what;
        BuiltinFunction entry;
        std::initializer_list<RValue> elements;
        std::vector<RValue> args;
        std::string result;
        // The receiver after the call. Slice rows repeat their elements here, holes included,
        // because slice must leave its source unchanged.
        std::string after;
    };
    const Case cases[] = {
        {"slice middle", JS_Array_prototype_slice, {Num(1), Num(2), Num(3)}, {Num(1), Num(2)}, "2", "1,2,3"},
        {"slice negative start", JS_Array_prototype_slice, {Num(1), Num(2), Num(3)}, {Num(-2)}, "2,3", "1,2,3"},
        {"slice end past length", JS_Array_prototype_slice, {Num(1), Num(2)}, {Num(0), Num(9)}, "1,2", "1,2"},
        {"slice start past end", JS_Array_prototype_slice, {Num(1), Num(2)}, {Num(2), Num(1)}, "", "1,2"},
        {"slice inner hole", JS_Array_prototype_slice, {Num(1), Hole(), Num(3)}, {}, "1,u,3", "1,_,3"},
        {"slice trailing hole", JS_Array_prototype_slice, {Num(1), Num(2), Hole()}, {}, "1,2", "1,2,_"},
        {"splice delete", JS_Array_prototype_splice, {Num(1), Num(2), Num(3), Num(4), Num(5)}, {Num(1), Num(2)},
         "2,3", "1,4,5"},
        {"splice insert", JS_Array_prototype_splice, {Num(1), Num(2), Num(3)}, {Num(1), Num(0), Str("a"), Str("b")},
         "", "1,'a','b',2,3"},
        {"splice replace from end", JS_Array_prototype_splice, {Num(1), Num(2), Num(3)},
         {Num(-1), Num(1), Str("x"), Str("y")}, "3", "1,2,'x','y'"},
        {"splice count beyond", JS_Array_prototype_splice, {Num(1), Num(2), Num(3)}, {Num(1), Num(10)}, "2,3", "1"},
        {"splice no arguments", JS_Array_prototype_splice, {Num(1), Num(2)}, {}, "", "1,2"},
    };
    for (const Case& c : cases) {
        TKObjectBase* a = Arr(c.elements);
        RValue r = Call(c.entry, a, c.args);
        EXPECT_EQ(Elements(r), c.result) << c.what;
        EXPECT_EQ(Elements(a), c.after) << c.what;
    }
}

// Matching respects the kind: the number 2 is found at 1 and 3, the text "2" only at 4. A call
// without arguments looks for undefined, and the hole at index 2 does not count as one.
TEST_F(ArrayProtoTest, IndexOfAndLastIndexOf) {
    TKObjectBase* a = Arr({Num(1), Num(2), Hole(), Num(2), Str("2")});
    struct Case {
        BuiltinFunction entry;
        std::vector<RValue> args;
        const char* expected;
    };
    // For indexOf a start of -1 means 5 - 1 = 4, where only the text "2" is left, hence -1. For
    // lastIndexOf a start of 10 is cut to the last element, a start of 2 searches down to index 1,
    // and a start of -1 finds nothing.
    const Case cases[] = {
        {JS_Array_prototype_indexOf, {Num(2)}, "1"},
        {JS_Array_prototype_indexOf, {Num(2), Num(2)}, "3"},
        {JS_Array_prototype_indexOf, {Num(2), Num(-1)}, "-1"},
        {JS_Array_prototype_indexOf, {Str("2")}, "4"},
        {JS_Array_prototype_indexOf, {}, "-1"},
        {JS_Array_prototype_lastIndexOf, {Num(2)}, "3"},
        {JS_Array_prototype_lastIndexOf, {Num(2), Num(10)}, "3"},
        {JS_Array_prototype_lastIndexOf, {Num(2), Num(2)}, "1"},
        {JS_Array_prototype_lastIndexOf, {Num(2), Num(-1)}, "-1"},
        {JS_Array_prototype_lastIndexOf, {Num(5)}, "-1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Result(Call(c.entry, a, c.args)), c.expected);
    EXPECT_EQ(Result(Call(JS_Array_prototype_indexOf, NewArray(0), {Undef()})), "-1");
}

// Without a function the elements are compared as text, which puts 10 before 9 because "1" sorts
// before "9". Undefined goes last whatever the others are. An answer of 0.5 counts as equal, so
// 2,1 keeps its order although the value is positive.
TEST_F(ArrayProtoTest, Sort) {
    struct Case {
        const char* what;
        std::initializer_list<RValue> elements;
        std::vector<RValue> args;
        std::string expected;
    };
    const Case cases[] = {
        {"by text", {Num(10), Num(9), Num(1)}, {}, "1,10,9"},
        {"undefined last", {Undef(), Num(3), Num(1)}, {}, "1,3,u"},
        {"with a function", {Num(10), Num(9), Num(1)}, {Fn(Ascending)}, "1,9,10"},
        {"a half counts as equal", {Num(2), Num(1)}, {Fn(Half)}, "2,1"},
        {"strings", {Str("b"), Str("a"), Str("c")}, {}, "'a','b','c'"},
    };
    for (const Case& c : cases) {
        TKObjectBase* a = Arr(c.elements);
        RValue r = Call(JS_Array_prototype_sort, a, c.args);
        EXPECT_EQ(r.obj, a) << c.what;
        EXPECT_EQ(Elements(a), c.expected) << c.what;
    }
    TKObjectBase* a = Arr({Num(2), Num(1)});
    // An undefined argument is not treated like a missing one: it is taken as a comparison
    // function that cannot be called. The error comes before anything has moved.
    Call(JS_Array_prototype_sort, a, {Undef()});
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.sort");
    EXPECT_EQ(Elements(a), "2,1");
}

// Script comparison functions can observe the order of calls, so it is fixed here. The middle
// element 1 is the first pivot; 3 and then 2 are compared with it and both are larger. The
// remaining range 3,2 needs one more comparison, 2 against 3.
TEST_F(ArrayProtoTest, SortComparesInQuicksortOrder) {
    TKObjectBase* a = Arr({Num(3), Num(1), Num(2)});
    Call(JS_Array_prototype_sort, a, {Fn(RecordingAscending)});
    EXPECT_EQ(Elements(a), "1,2,3");
    EXPECT_EQ(Calls, (std::vector<std::string>{"3,1", "2,1", "2,3"}));
}

TEST_F(ArrayProtoTest, SortOfManyEqualValues) {
    // Every element lands right of its pivot: one range per element.
    constexpr int kCount = 6000;
    std::vector<RValue> values(kCount, Num(1));
    int compares = 0;
    // The sort only hands the context on to its comparison, so a native function can count through
    // a pointer and no script function is needed.
    struct Counter {
        static int Compare(RValue* context, RValue*, RValue*) {
            ++*static_cast<int*>(context->ptr);
            return 0;
        }
    };
    RValue context;
    context.ptr = &compares;
    // The upper bound is the index of the last element, not the count.
    EXPECT_EQ(JS_QuickSort(values.data(), 0, kCount - 1, &context, Counter::Compare), 0);
    // Each range is one shorter than the one before: 5999 + 5998 + ... + 1 = 17,997,000, which
    // still fits in an int.
    EXPECT_EQ(compares, kCount * (kCount - 1) / 2);
}

// On an empty array every answers true and some answers false, without a call. Holes are not
// visited: forEach sees indices 0 and 2, map keeps the hole in its result, and filter closes up
// the elements it keeps.
TEST_F(ArrayProtoTest, CallbackWalks) {
    EXPECT_EQ(Result(Call(JS_Array_prototype_every, NewArray(0), {Fn(IsOdd)})), "t");
    EXPECT_EQ(Result(Call(JS_Array_prototype_some, NewArray(0), {Fn(IsOdd)})), "f");
    EXPECT_EQ(Result(Call(JS_Array_prototype_every, Arr({Num(1), Num(2)}), {Fn(IsOdd)})), "f");
    EXPECT_EQ(Result(Call(JS_Array_prototype_some, Arr({Num(2), Num(3)}), {Fn(IsOdd)})), "t");

    EXPECT_EQ(Result(Call(JS_Array_prototype_forEach, Arr({Num(1), Hole(), Num(3)}), {Fn(Double)})), "u");
    // Checked before map runs, because Double records there as well and would add to the list.
    EXPECT_EQ(Calls, (std::vector<std::string>{"1@0", "3@2"}));

    EXPECT_EQ(Elements(Call(JS_Array_prototype_map, Arr({Num(1), Hole(), Num(3)}), {Fn(Double)})), "2,_,6");
    EXPECT_EQ(Elements(Call(JS_Array_prototype_filter, Arr({Num(1), Hole(), Num(2), Num(3)}), {Fn(IsOdd)})), "1,3");
}

// Without a start value the first element visited takes its place: from the left (1 - 2) - 3 = -4,
// from the right (3 - 2) - 1 = 0. Starting from 10, both directions take away all three and give
// 4. A single element is returned as it is.
TEST_F(ArrayProtoTest, Reduce) {
    TKObjectBase* a = Arr({Num(1), Num(2), Num(3)});
    EXPECT_EQ(Result(Call(JS_Array_prototype_reduce, a, {Fn(Sum)})), "6");
    EXPECT_EQ(Result(Call(JS_Array_prototype_reduce, a, {Fn(Subtract)})), "-4");
    // Two entries for three elements, because the first one is the accumulator and not a step.
    // Each shows that the fourth argument was an object.
    EXPECT_EQ(Calls, (std::vector<std::string>{"o", "o"}));
    EXPECT_EQ(Result(Call(JS_Array_prototype_reduceRight, a, {Fn(Subtract)})), "0");
    EXPECT_EQ(Result(Call(JS_Array_prototype_reduce, a, {Fn(Subtract), Num(10)})), "4");
    EXPECT_EQ(Result(Call(JS_Array_prototype_reduceRight, a, {Fn(Subtract), Num(10)})), "4");
    EXPECT_EQ(Result(Call(JS_Array_prototype_reduce, Arr({Num(5)}), {Fn(Sum)})), "5");
}

// Runs each method with no argument and with one that cannot be called; both throw the same error.
// The result still holds a value, and for every and some it is the opposite of their answer for an
// empty array.
TEST_F(ArrayProtoTest, MissingCallbacks) {
    const struct {
        BuiltinFunction entry;
        const char* name;
        const char* result;
    } methods[] = {
        {JS_Array_prototype_every, "every", "f"},
        {JS_Array_prototype_some, "some", "t"},
        {JS_Array_prototype_forEach, "forEach", "u"},
        {JS_Array_prototype_map, "map", "u"},
        {JS_Array_prototype_filter, "filter", "u"},
        {JS_Array_prototype_reduce, "reduce", "u"},
        {JS_Array_prototype_reduceRight, "reduceRight", "u"},
    };
    for (const auto& m : methods) {
        for (std::vector<RValue> args : {std::vector<RValue>{}, std::vector<RValue>{Num(1)}}) {
            RValue r = Call(m.entry, Arr({Num(1)}), args);
            EXPECT_EQ(Thrown(), std::string("TypeError: Could not call comparison function from Array.prototype.") + m.name);
            ClearThrown();
            EXPECT_EQ(Describe(r), m.result) << m.name;
        }
    }
}

// The array has two elements but only one call is recorded: the walk stops as soon as the callback
// has thrown and does not visit the second.
TEST_F(ArrayProtoTest, AnExceptionInACallbackEndsTheWalk) {
    Call(JS_Array_prototype_forEach, Arr({Num(1), Num(2)}), {Fn(Throws)});
    EXPECT_TRUE(JSExceptionPending);
    EXPECT_EQ(Thrown(), "TypeError: from callback");
    EXPECT_EQ(Calls, (std::vector<std::string>{"threw"}));
}

// Unlike push and shift, which work on any object with a length, indexOf needs a real element
// store and throws a TypeError on a plain object.
TEST_F(ArrayProtoTest, StoreMethodsOnAnObjectWithoutStore) {
    Call(JS_Array_prototype_indexOf, NewPlain(), {Num(1)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

}  // namespace test_array_proto
