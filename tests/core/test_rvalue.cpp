// Values: release and assignment, strings, copy-on-write arrays, element
// access, conversions, the text form and the hash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/core/crc32.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/utf8.h"
#include "values_test_util.h"

namespace test_rvalue {

using namespace valtest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

class Values : public ErrorCapture {};

TEST_F(Values, KindNames) {
    // The name is looked up from the masked kind, so extra bits in the high byte do not change it.
    // Kinds without a name, such as 15, give "unknown" and not a null pointer.
    const struct { uint32_t kind; const char* name; } cases[] = {
        {KIND_NUMBER, "number"}, {KIND_STRING, "string"}, {KIND_ARRAY, "array"}, {KIND_PTR, "ptr"},
        {KIND_VEC3, "vec3"}, {KIND_UNDEFINED, "undefined"}, {KIND_OBJECT, "object"}, {KIND_INT32, "int32"},
        {KIND_VEC4, "vec4"}, {KIND_VEC44, "vec44"}, {KIND_INT64, "int64"}, {KIND_ACCESSOR, "accessor"},
        {KIND_NULL, "null"}, {KIND_BOOL, "bool"}, {KIND_ITERATOR, "iterator"}, {15, "unknown"},
        {KIND_UNSET, "unknown"}, {0x05000000u | KIND_INT32, "int32"},  // high byte masked off
    };
    for (const auto& c : cases) {
        RValue v = Kind(c.kind);
        EXPECT_STREQ(KindName(&v), c.name) << c.kind;
    }
}

// Follows one string record through assignment, self-assignment and release, checking the count
// after the steps that may change it.
TEST_F(Values, StringsAreSharedAndReleasedByCount) {
    RValue a = Str("hello");
    ASSERT_NE(a.str, nullptr);
    EXPECT_EQ(a.str->refCount, 1);
    EXPECT_EQ(a.str->length, 5);

    RValue b = Undef();
    RValue_Assign(&b, &a);
    EXPECT_EQ(b.str, a.str);
    EXPECT_EQ(a.str->refCount, 2);
    // Releasing the old value before taking the new one could lose the record here, as both are
    // the same.
    RValue_Assign(&b, &b);  // self-assignment changes nothing
    EXPECT_EQ(a.str->refCount, 2);

    // assigning a string's own text to it makes a new record before the release
    RValue_AssignString(&b, RValue_GetCString(&b));
    EXPECT_NE(b.str, a.str);
    EXPECT_STREQ(RValue_GetCString(&b), "hello");
    // b has moved to a record of its own, so a is the sole holder again.
    EXPECT_EQ(a.str->refCount, 1);

    // Takes the record itself and not its text, so b joins a's record and the count rises. The
    // flags of b end up as 0.
    RValue_ShareRefString(&b, a.str);
    EXPECT_EQ(b.str, a.str);
    EXPECT_EQ(a.str->refCount, 2);
    EXPECT_EQ(b.flags, 0u);

    RValue n = Str(nullptr);
    // A null text still gets a record, with null text and length 0. Code must therefore check the
    // text as well as the record.
    ASSERT_NE(n.str, nullptr);
    EXPECT_EQ(n.str->text, nullptr);
    EXPECT_EQ(n.str->length, 0);
    EXPECT_EQ(RValue_GetCString(&n), nullptr);
    RValue num = Num(1);
    // Asking a number for its string gives null and raises no error, as the final error count
    // confirms.
    EXPECT_EQ(RValue_GetCString(&num), nullptr);

    RValue_Free(&n);
    RValue_Free(&b);
    EXPECT_EQ(a.str->refCount, 1);
    RValue_Free(&a);
    // A released value is left as undefined, so it no longer refers to the record.
    EXPECT_EQ(a.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Values, SetNewStringKeepsFlagsAssignStringClearsThem) {
    RValue v = Num(1);
    // The bits stand for nothing here; they only show which of the two setters keeps them.
    v.flags = 0x30;
    RValue_SetNewString(&v, "x");
    EXPECT_EQ(v.flags, 0x30u);
    RValue_AssignString(&v, "y");
    EXPECT_EQ(v.flags, 0u);
    RValue_Free(&v);
}

// Counts its destructor runs through an outside int, because the object itself is gone when the
// test checks.
struct OwnedProbe : IOwnedObject {
    explicit OwnedProbe(int* d) : deleted(d) {}
    ~OwnedProbe() override { ++*deleted; }
    // Points at a local of the test, which must outlive the probe.
    int* deleted;
};

TEST_F(Values, OwnedPointerIsDeletedOnceByItsOwner) {
    int deleted = 0;
    RValue p = Ptr(reinterpret_cast<uintptr_t>(new OwnedProbe(&deleted)));
    // Ownership is a flag on the value. Assignment must drop it from the copy, or both releases
    // would delete the same object.
    p.flags = RVALUE_FLAG_OWNS_PTR | 0x2;
    RValue copy = Undef();
    RValue_Assign(&copy, &p);
    EXPECT_EQ(copy.flags, 0x2u);  // other bits carried, ownership not
    RValue_Free(&copy);
    EXPECT_EQ(deleted, 0);
    RValue_Free(&p);
    EXPECT_EQ(deleted, 1);
}

// Whether a write copies depends on the array's owner, not on its reference count. The owner
// writes in place even while others share the array, and they see the change; a value that is not
// the owner first gets its own copy.
TEST_F(Values, NonOwnerWriteCopiesOwnerWriteIsShared) {
    RValue a = Undef(), b = Undef();
    MakeRow(&a, {1, 2});
    RValue_Assign(&b, &a);
    EXPECT_EQ(a.arr, b.arr);
    // The owner is recorded as the address of the value, so ownership belongs to a place in memory
    // as well as to its contents.
    EXPECT_EQ(a.arr->owner, &a);
    EXPECT_EQ(a.arr->refCount, 2);

    RValue five = Num(5), nine = Num(9);
    RValue_SetElement(&b, &five, 0);  // b is not the owner: its own copy
    EXPECT_NE(a.arr, b.arr);
    // b gave up its share when it copied, so the count of a's array falls from 2 to 1.
    EXPECT_EQ(a.arr->refCount, 1);
    EXPECT_EQ(b.arr->owner, &b);
    EXPECT_EQ(At(&a, 0), 1);
    EXPECT_EQ(At(&b, 0), 5);
    EXPECT_EQ(At(&b, 1), 2);

    RValue_SetElement(&a, &nine, 0);
    EXPECT_EQ(At(&a, 0), 9);
    EXPECT_EQ(At(&b, 0), 5);

    // the owner writes in place while others share the array
    RValue c = Undef();
    RValue_Assign(&c, &a);
    RValue* e = RValue_GetArrayElementForWrite(&a, 1);
    ASSERT_NE(e, nullptr);
    // The returned pointer leads straight into the array's storage, so this write changes what c
    // reads as well.
    e->val = 7;
    EXPECT_EQ(a.arr, c.arr);
    EXPECT_EQ(At(&c, 1), 7);

    // a non-owner's write through the element-for-write path copies too
    RValue_GetArrayElementForWrite(&c, 0)->val = 3;
    EXPECT_NE(a.arr, c.arr);
    EXPECT_EQ(At(&a, 0), 9);

    RValue_Free(&a);
    RValue_Free(&b);
    RValue_Free(&c);
}

TEST_F(Values, ReleasingTheOwnerClearsOwnershipAndTheNextHolderTakesIt) {
    RValue a = Undef(), b = Undef();
    MakeRow(&a, {1});
    RValue_Assign(&b, &a);
    // The array survives because b holds it, but its owner field must not keep the address of a
    // released value.
    RValue_Free(&a);
    EXPECT_EQ(b.arr->owner, nullptr);
    EXPECT_EQ(b.arr->refCount, 1);
    RValue out = Undef();
    EXPECT_TRUE(RefArray_GetElement(&out, &b, ARRAY_INDEX_NONE));  // an indexed read adopts it
    EXPECT_EQ(b.arr->owner, &b);
    // out shares the array it was given, while b is the one recorded as owner.
    EXPECT_EQ(out.arr, b.arr);
    RValue_Free(&out);
    RValue_Free(&b);
}

// A write past the end enlarges the array just far enough. Row 2, column 5 gives 3 rows, with 6
// items in the last; the skipped items become the number 0 and the skipped rows stay empty.
TEST_F(Values, WriteGrowsRowsAndItems) {
    RValue a = Undef();
    RValue x = Num(42);
    RValue_SetElement(&a, &x, Index(2, 5));
    ASSERT_EQ(a.Kind(), KIND_ARRAY);
    ASSERT_EQ(a.arr->rowCount, 3);
    EXPECT_EQ(a.arr->rows[0].length, 0);
    EXPECT_EQ(a.arr->rows[1].length, 0);
    ASSERT_EQ(a.arr->rows[2].length, 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a.arr->rows[2].items[i].Kind(), KIND_NUMBER);
        EXPECT_EQ(a.arr->rows[2].items[i].val, 0.0);
    }
    EXPECT_EQ(a.arr->rows[2].items[5].val, 42.0);

    // a non-array becomes an array; a negative index stores nothing and records the error
    RValue s = Str("text");
    // The record is global, so it is cleared first; otherwise an earlier failure could satisfy the
    // check of set.
    ArrayIndexError = {};
    // A plain index addresses row 0, so -1 is read as row 0, column -1. The string is already
    // replaced by an empty array when the store is refused.
    RValue_SetElement(&s, &x, -1);
    EXPECT_EQ(s.Kind(), KIND_ARRAY);
    EXPECT_TRUE(ArrayIndexError.set);
    EXPECT_EQ(ArrayIndexError.row, 0);
    EXPECT_EQ(ArrayIndexError.column, -1);
    EXPECT_EQ(ArrayIndexError.rowCount, 0);
    // A row length of -1 means that the row itself does not exist.
    EXPECT_EQ(ArrayIndexError.rowLength, -1);
    // The write path answers a negative row with null and no message, so its callers have to test
    // the pointer before writing.
    EXPECT_EQ(RValue_GetArrayElementForWrite(&s, Index(-1, 0)), nullptr);
    EXPECT_EQ(Errors(), 0);
    RValue_Free(&s);
    RValue_Free(&a);
}

TEST_F(Values, SourceInsideTheDestinationSurvivesTheStore) {
    // the element is read from the row that the store moves
    RValue a = Undef();
    RValue s = Str("kept");
    RValue_SetElement(&a, &s, 0);
    // The element in a is now the sole holder of "kept", so losing it during the next store would
    // free the text.
    RValue_Free(&s);
    // Growing row 0 to 3001 items may move the block that the source pointer leads into. The value
    // has to be secured before the growth, and afterwards items 0 and 3000 share one record.
    RValue_SetElement(&a, RValue_ArrayElementAt(&a, 0), 3000);
    EXPECT_STREQ(RValue_GetCString(RValue_ArrayElementAt(&a, 3000)), "kept");
    EXPECT_EQ(RValue_ArrayElementAt(&a, 0)->str->refCount, 2);

    // a string value written into itself as an array
    RValue t = Str("self");
    // t is both source and destination, so its string must be held before t is turned into an
    // array.
    RValue_SetElement(&t, &t, 1);
    ASSERT_EQ(t.Kind(), KIND_ARRAY);
    EXPECT_STREQ(RValue_GetCString(RValue_ArrayElementAt(&t, 1)), "self");

    // a whole array replaced by one of its own elements
    RValue inner = Undef();
    MakeRow(&inner, {4, 5});
    RValue outer = Undef();
    RValue_SetElement(&outer, &inner, 0);
    RValue_Free(&inner);
    // ARRAY_INDEX_NONE replaces the whole value. The inner array is held just by the element of
    // outer, so releasing the outer array before taking a reference would destroy the source.
    RValue_SetElement(&outer, RValue_ArrayElementAt(&outer, 0), ARRAY_INDEX_NONE);
    EXPECT_EQ(At(&outer, 1), 5);
    EXPECT_EQ(outer.arr->owner, &outer);

    RValue_Free(&outer);
    RValue_Free(&t);
    RValue_Free(&a);
}

TEST_F(Values, NestedArrayOwnerFollowsItsElementWhenTheRowMoves) {
    RValue a = Undef(), inner = Undef();
    MakeRow(&inner, {1});
    RValue_SetElement(&a, &inner, 0);
    // inner was the owner, so its release leaves the nested array without one while the element
    // keeps it alive.
    RValue_Free(&inner);
    RValue* first = RValue_ArrayElementAt(&a, 0);
    RValue_ArrayRead(first, 0);  // the element adopts the array nobody owns
    ASSERT_EQ(first->arr->owner, first);
    RValue z = Num(0);
    RValue_SetElement(&a, &z, 1000);  // the items block moves
    // The earlier pointer may lead into the old block, so the element is looked up again.
    first = RValue_ArrayElementAt(&a, 0);
    // The owner is an address, so it has to be updated when the element moves. A stale one would
    // make the element look like a sharer and copy on its next write.
    EXPECT_EQ(first->arr->owner, first);
    RValue_Free(&a);
}

TEST_F(Values, DeepCopySharesNestedValues) {
    RValue a = Undef(), b = Undef(), inner = Undef();
    MakeRow(&inner, {1});
    RValue s = Str("s");
    RValue_SetElement(&a, &inner, 0);
    RValue_SetElement(&a, &s, Index(1, 0));
    RValue_Assign(&b, &a);
    RValue one = Num(1);
    // b is not the owner, so this write copies the rows and items. Nested strings and arrays are
    // not duplicated; their counts rise.
    RValue_SetElement(&b, &one, 1);  // copies the outer array only
    ASSERT_NE(a.arr, b.arr);
    EXPECT_EQ(b.arr->rowCount, 2);
    EXPECT_EQ(RValue_ArrayElementAt(&b, 0)->arr, inner.arr);
    // The three holders are inner, the element in a and the element in b's copy.
    EXPECT_EQ(inner.arr->refCount, 3);
    EXPECT_EQ(s.str->refCount, 3);
    RValue_Free(&a);
    RValue_Free(&b);
    EXPECT_EQ(inner.arr->refCount, 1);
    EXPECT_EQ(s.str->refCount, 1);
    RValue_Free(&inner);
    RValue_Free(&s);
}

TEST_F(Values, ArrayReadReportsIndexErrors) {
    RValue a = Undef();
    MakeRow(&a, {1, 2, 3});
    EXPECT_EQ(RValue_ArrayRead(&a, 2)->val, 3);
    EXPECT_EQ(Errors(), 0);

    // The row is tested before the column, and the message names the index that failed. A plain -1
    // is reported as 0,-1.
    const struct { int32_t index; const char* message; } cases[] = {
        {Index(0, 3), "second index out of bounds request 0,3 maximum size is 3"},
        {Index(5, 0), "first index out of bounds request 5 maximum size is 1"},
        {-1, "second index out of bounds request 0,-1 maximum size is 3"},
        {Index(-1, 0), "first index out of bounds request -1 maximum size is 1"},
    };
    for (const auto& c : cases) {
        Reset();
        EXPECT_EQ(RValue_ArrayRead(&a, c.index), nullptr);
        EXPECT_TRUE(RaisedOnce(c.message));
    }
    Reset();
    RValue n = Num(3);
    // Indexing a value that is not an array raises the error but returns the value itself, not
    // null.
    EXPECT_EQ(RValue_ArrayRead(&n, 0), &n);
    EXPECT_TRUE(RaisedOnce("trying to index variable that is not an array"));
    RValue_Free(&a);
}

TEST_F(Values, IndexedReadFillsTheErrorRecordWithoutAMessage) {
    // Starts with a string to show that a failed read replaces the old content with the number 0.
    RValue a = Undef(), out = Str("old");
    MakeRow(&a, {1, 2});
    ArrayIndexError = {};
    EXPECT_FALSE(RefArray_GetElement(&out, &a, Index(0, 2)));
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(out.Kind(), KIND_NUMBER);
    EXPECT_EQ(out.val, 0.0);
    EXPECT_TRUE(ArrayIndexError.set);
    EXPECT_EQ(ArrayIndexError.row, 0);
    EXPECT_EQ(ArrayIndexError.column, 2);
    EXPECT_EQ(ArrayIndexError.rowCount, 1);
    EXPECT_EQ(ArrayIndexError.rowLength, 2);

    EXPECT_FALSE(RefArray_GetElement(&out, &a, Index(3, 0)));
    // Row 3 does not exist, so there is no length to report and -1 stands in its place.
    EXPECT_EQ(ArrayIndexError.rowLength, -1);

    EXPECT_TRUE(RefArray_GetElement(&out, &a, 1));
    EXPECT_EQ(out.val, 2.0);

    // an array value without a record has no rows
    RValue empty = Kind(KIND_ARRAY);
    empty.arr = nullptr;
    EXPECT_FALSE(RefArray_GetElement(&out, &empty, 0));
    EXPECT_EQ(ArrayIndexError.rowCount, 0);
    // Reading the whole value needs no element, so it succeeds even without a record.
    EXPECT_TRUE(RefArray_GetElement(&out, &empty, ARRAY_INDEX_NONE));
    EXPECT_EQ(out.Kind(), KIND_ARRAY);

    RValue n = Num(8);
    EXPECT_TRUE(RefArray_GetElement(&out, &n, ARRAY_INDEX_NONE));
    EXPECT_EQ(Errors(), 0);
    // The read counts as successful despite the error, and out receives the number itself, so the
    // return value alone does not reveal the misuse.
    EXPECT_TRUE(RefArray_GetElement(&out, &n, 0));
    EXPECT_TRUE(RaisedOnce("trying to index a variable which is not an array"));
    EXPECT_EQ(out.val, 8.0);

    Reset();
    RValue unset = Kind(KIND_UNSET);
    EXPECT_EQ(RValue_ArrayElementAt(&unset, 0), nullptr);
    EXPECT_TRUE(RaisedOnce("ARRAY argument is unset"));
    RValue_Free(&a);
}

// The four conversions read the same text differently. "12abc" is 12 as a real and as an integer,
// but 0x12abc as a pointer, because pointer text is read as hexadecimal.
TEST_F(Values, ConversionsOfNumbersAndStrings) {
    // Overflow depends on the source kind. The number 3e9 gives INT32_MIN as an int32, the text
    // "99999999999" stops at INT32_MAX, and an int64 keeps its low 32 bits, so 0x123456789A
    // becomes 0x3456789A. In "-1.5e2x" the real conversion reads the exponent and gives -150,
    // while the integer ones stop at the point and give -1.
    const struct { RValue v; double real; int32_t i32; int64_t i64; intptr_t ptr; } cases[] = {
        {Num(2.9), 2.9, 2, 2, 2},
        {Num(-2.9), -2.9, -2, -2, -2},
        {Num(3e9), 3e9, INT32_MIN, 3000000000LL, 3000000000LL},
        {Num(1e300), 1e300, INT32_MIN, INT64_MIN, static_cast<intptr_t>(INT64_MIN)},
        {Bool(1), 1, 1, 1, 1},
        {I32(-7), -7, -7, -7, -7},
        {I64(0x123456789ALL), static_cast<double>(0x123456789ALL), 0x3456789A, 0x123456789ALL, 0x123456789AL},
        {Undef(), 0, 0, 0, 0},
        {Str("12abc"), 12, 12, 12, 0x12abc},
        {Str("abc"), 0, 0, 0, 0xabc},
        {Str("  -1.5e2x"), -150, -1, -1, -0x1},
        {Str("ff"), 0, 0, 0, 255},
        {Str("0x1F"), 0, 0, 0, 31},  // decimal only: stops at the x
        {Str("99999999999"), 99999999999.0, INT32_MAX, 99999999999LL, 0x99999999999LL},
        {Str("-99999999999999999999"), -1e20, INT32_MIN, INT64_MIN, INT64_MIN},
        {Str("\t+42z"), 42, 42, 42, 0x42},
        {Str(""), 0, 0, 0, 0},
        {Str(nullptr), 0, 0, 0, 0},
        {NullStr(), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        RValue v = c.v;
        SCOPED_TRACE(Text(v) + " " + KindName(&v));
        EXPECT_DOUBLE_EQ(RValue_ToReal(&v), c.real);
        EXPECT_EQ(RValue_ToInt32(&v), c.i32);
        EXPECT_EQ(RValue_ToInt64(&v), c.i64);
        EXPECT_EQ(RValue_ToPtr(&v), c.ptr);
        RValue_Free(&v);
    }
    RValue inf = Str("  -Infinity");
    EXPECT_EQ(RValue_ToReal(&inf), 0.0);  // no digits
    RValue big = Str("1e999"), tiny = Str("-1e-999"), sub = Str("4.9e-324z");
    EXPECT_EQ(RValue_ToReal(&big), std::numeric_limits<double>::infinity());
    // Negative zero equals zero in this comparison, so the sign of the underflowed result is left
    // open.
    EXPECT_EQ(RValue_ToReal(&tiny), 0.0);
    EXPECT_EQ(RValue_ToReal(&sub), std::numeric_limits<double>::denorm_min());
    RValue_Free(&big);
    RValue_Free(&tiny);
    RValue_Free(&sub);
    RValue nan = Num(kNaN);
    // NaN gives the same int32 as a number that is out of range.
    EXPECT_EQ(RValue_ToInt32(&nan), INT32_MIN);
    RValue p = Ptr(0x1234);
    EXPECT_EQ(RValue_ToInt32(&p), 0x1234);
    EXPECT_EQ(RValue_ToInt64(&p), 0x1234);
    EXPECT_EQ(RValue_ToPtr(&p), 0x1234);
    EXPECT_EQ(Errors(), 0);
    RValue_Free(&inf);
}

TEST_F(Values, ToBoolIsInt32AboveZero) {
    // The value is truncated before the test, so 0.7 and "0.9" become 0 and are false. Negative
    // numbers are false as well, unlike in C.
    const struct { RValue v; bool expected; } cases[] = {
        {Num(0.7), false}, {Num(1.2), true}, {Num(-3), false}, {Str("2"), true}, {Str("0.9"), false}, {I64(1), true},
    };
    for (const auto& c : cases) {
        RValue v = c.v;
        EXPECT_EQ(RValue_ToBool(&v), c.expected) << Text(v);
        RValue_Free(&v);
    }
}

TEST_F(Values, ConversionErrors) {
    using Conv = double (*)(RValue*);
    // The wrappers give the four conversions one signature so that a single table can hold them.
    const Conv real = [](RValue* v) { return RValue_ToReal(v); };
    const Conv i32 = [](RValue* v) { return static_cast<double>(RValue_ToInt32(v)); };
    const Conv i64 = [](RValue* v) { return static_cast<double>(RValue_ToInt64(v)); };
    const Conv ptr = [](RValue* v) { return static_cast<double>(RValue_ToPtr(v)); };
    // The number in a message is the value's kind. A pointer is refused as a real, although the
    // integer conversions accept it.
    const struct { Conv conv; RValue v; const char* message; } cases[] = {
        {real, Ptr(16), "REAL argument incorrect type 3"},
        {real, Kind(KIND_OBJECT), "REAL argument incorrect type 6"},
        {real, Kind(KIND_UNSET), "REAL argument is unset"},
        {i32, Kind(KIND_OBJECT), "I32 argument incorrect type 6"},
        {i32, Kind(KIND_NULL), "I32 argument incorrect type 12"},
        {i32, Kind(KIND_UNSET), "I32 argument is unset"},
        {i64, Kind(KIND_VEC3), "I64 argument incorrect type 4"},
        {i64, Kind(KIND_UNSET), "I64 argument is unset"},
        {ptr, Kind(KIND_ITERATOR), "PTR argument incorrect type 14"},
        {ptr, Kind(KIND_UNSET), "PTR argument is unset"},
    };
    for (const auto& c : cases) {
        Reset();
        RValue v = c.v;
        // A failed conversion still returns 0, so the caller can go on with a defined value.
        EXPECT_EQ(c.conv(&v), 0.0) << c.message;
        EXPECT_TRUE(RaisedOnce(c.message));
    }
}

TEST_F(Values, ConversionOfAnArrayUsesItsFirstElement) {
    RValue a = Undef();
    MakeRow(&a, {});
    // Converting an empty array changes it, so even this apparent read needs a value that may be
    // modified.
    EXPECT_EQ(RValue_ToReal(&a), 0.0);  // the empty array gains [0, 0] = 0
    ASSERT_EQ(a.arr->rowCount, 1);
    ASSERT_EQ(a.arr->rows[0].length, 1);
    EXPECT_EQ(a.arr->rows[0].items[0].Kind(), KIND_NUMBER);

    // nested arrays convert down to their first element; a sharer gets its own copy
    RValue outer = Undef(), sharer = Undef(), inner = Undef();
    MakeRow(&inner, {6.5, 1});
    RValue_SetElement(&outer, &inner, 0);
    RValue_Assign(&sharer, &outer);
    // The path to the first element is a write path. sharer is not the owner, so it ends up with
    // its own outer array, and 6.5 is then truncated to 6.
    EXPECT_EQ(RValue_ToInt32(&sharer), 6);
    EXPECT_NE(sharer.arr, outer.arr);
    EXPECT_EQ(Errors(), 0);
    RValue_Free(&a);
    RValue_Free(&outer);
    RValue_Free(&sharer);
    RValue_Free(&inner);
}

TEST_F(Values, TextOfScalars) {
    // Whole numbers within int64 print without decimals and others with two. That is why -2^63,
    // which fits, has no ".00" while +2^63 has. An object prints "null", but KIND_NULL itself
    // prints nothing.
    const struct { RValue v; const char* text; } cases[] = {
        {Num(3.0), "3"},
        {Num(2.5), "2.50"},
        {Num(-0.25), "-0.25"},
        {Num(1e20), "100000000000000000000.00"},
        {Num(9223372036854775808.0), "9223372036854775808.00"},  // 2^63: beyond int64
        {Num(-9223372036854775808.0), "-9223372036854775808"},
        {Num(-0.0), "0"},
        {Num(kNaN), "NaN"},
        {Num(0.125), "0.12"},  // round half to even on the exact binary value
        {Num(0.375), "0.38"},
        {Bool(1), "1"},
        {Bool(0), "0"},
        {I32(-5), "-5"},
        {I64(INT64_MIN), "-9223372036854775808"},
        {Undef(), "undefined"},
        {Kind(KIND_OBJECT), "null"},
        {Str("as is"), "as is"},
        {Str(nullptr), ""},
        {NullStr(), ""},
        {Kind(KIND_VEC3), ""},
        {Kind(KIND_NULL), ""},
        {Kind(KIND_ACCESSOR), ""},
        {Ptr(0xBEEF), "000000000000BEEF"},
    };
    for (const auto& c : cases) {
        RValue v = c.v;
        EXPECT_EQ(Text(v), c.text);
        RValue_Free(&v);
    }
    EXPECT_EQ(Errors(), 0);
    RValue unset = Kind(KIND_UNSET);
    // An unset value prints as empty text and raises an error, unlike the undefined value in the
    // table.
    EXPECT_EQ(Text(unset), "");
    EXPECT_TRUE(RaisedOnce("STRING argument is unset"));
}

TEST_F(Values, TextOfArraysAndTheCycleGuard) {
    RValue a = Undef(), b = Undef();
    RValue one = Num(1), two = Num(2), three = Num(3);
    RValue_SetElement(&a, &one, Index(0, 0));
    RValue_SetElement(&a, &two, Index(0, 1));
    RValue_SetElement(&a, &three, Index(1, 0));
    EXPECT_EQ(Text(a), "{ { 1,2 }, { 3 },  }");
    // The guard against cycles must not leave marks behind, or the second print would come out
    // empty.
    EXPECT_EQ(Text(a), "{ { 1,2 }, { 3 },  }");  // a later print prints it again

    MakeRow(&b, {});
    EXPECT_EQ(Text(b), "{  }");
    RValue none = Kind(KIND_ARRAY);
    none.arr = nullptr;
    EXPECT_EQ(Text(none), "{  }");

    // an array inside itself prints empty, even after a ","
    RValue self = Undef();
    MakeRow(&self, {1});
    // self owns its array, so the store happens in place and the array really contains itself.
    RValue_SetElement(&self, &self, 1);
    EXPECT_EQ(Text(self), "{ { 1,{  } },  }");
    RValue_SetElement(&self, &self, 0);
    EXPECT_EQ(Text(self), "{ { {  },{  } },  }");

    // a repeated array prints in full after a "," and empty before one
    RValue inner = Undef(), twice = Undef(), rows = Undef();
    MakeRow(&inner, {7});
    RValue_SetElement(&twice, &inner, 0);
    RValue_SetElement(&twice, &inner, 1);
    // The second use of inner follows a "," within the same row. In rows below it opens a new row
    // instead, which is why it prints empty there.
    EXPECT_EQ(Text(twice), "{ { { { 7 },  },{ { 7 },  } },  }");
    RValue_SetElement(&rows, &inner, Index(0, 0));
    RValue_SetElement(&rows, &inner, Index(1, 0));
    EXPECT_EQ(Text(rows), "{ { { { 7 },  } }, { {  } },  }");

    // arrays inside themselves keep their count: break the cycles before the release
    RValue zero = Num(0);
    // Each overwrite drops one of the references the array holds to itself, so that the release of
    // self can bring the count to zero.
    RValue_SetElement(&self, &zero, 0);
    RValue_SetElement(&self, &zero, 1);
    for (RValue* v : {&a, &b, &self, &inner, &twice, &rows}) RValue_Free(v);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(Values, TextAppendGrowth) {
    TextBuffer tb;
    // Four bytes hold "abc" and its terminator exactly, so the first append must not grow the
    // buffer.
    TextBuffer_Init(&tb, 4);
    TextAppend(&tb, "abc");
    EXPECT_EQ(tb.capacity, 4u);
    TextAppend(&tb, "defghij");  // needs 10 + 1: max(8, 11)
    EXPECT_EQ(tb.capacity, 11u);
    TextAppend(&tb, "k");  // 11 + 1 > 11: twice the capacity
    EXPECT_EQ(tb.capacity, 22u);
    // Appending null is accepted and leaves the text as it was.
    TextAppend(&tb, nullptr);
    EXPECT_STREQ(tb.start, "abcdefghijk");
    EXPECT_EQ(TextBuffer_Length(&tb), 11u);
    TextBuffer_Free(&tb);
}

// The checksum is CRC-32 without the final inversion, so empty and null text give the starting
// value 0xFFFFFFFF.
TEST_F(Values, Hash) {
    EXPECT_EQ(CRC32_String("abc"), 0xCADBBE3Du);
    EXPECT_EQ(CRC32_String(""), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_String(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_Buffer("abc", 3), 0xCADBBE3Du);
    EXPECT_EQ(CRC32_Update("abc", 0, 7u), 7u);
    // The check value of "123456789" (0xCBF43926) before its final inversion, whole and in two parts.
    EXPECT_EQ(CRC32_String("123456789"), ~0xCBF43926u);
    // The first result is passed on as the running value. This works without adjustment because no
    // inversion is applied at the end of a part.
    EXPECT_EQ(CRC32_Update("6789", 4, CRC32_Buffer("12345", 5)), ~0xCBF43926u);

    // Numbers are truncated and an int64 contributes its low 32 bits. A null text hashes to
    // 0xFFFFFFFF, which is -1 as an int32.
    const struct { RValue v; int32_t hash; } cases[] = {
        {Num(3.7), 3}, {Num(-3.7), -3}, {Str("abc"), static_cast<int32_t>(0xCADBBE3Du)},
        {Str(nullptr), -1}, {NullStr(), 0}, {Undef(), 0}, {I32(-5), -5},
        {I64(0x1234567800000009LL), 9}, {Ptr(0x11223344), 0x11223344},
    };
    for (const auto& c : cases) {
        RValue v = c.v;
        EXPECT_EQ(RValue_Hash(&v), c.hash) << Text(v);
        RValue_Free(&v);
    }
    RValue a = Undef();
    MakeRow(&a, {1});
    // Arrays hash by the address of their rows block, not by content. Two arrays with equal
    // elements can hash differently, and the hash does not hold once that block moves.
    EXPECT_EQ(RValue_Hash(&a), static_cast<int32_t>(reinterpret_cast<uintptr_t>(a.arr->rows)));
    RValue_Free(&a);
    EXPECT_EQ(Errors(), 0);

    RValue unset = Kind(KIND_UNSET);
    unset.v64 = 77;
    // The error does not force the result to 0; the payload is still returned.
    EXPECT_EQ(RValue_Hash(&unset), 77);
    EXPECT_TRUE(RaisedOnce("HASH argument is unset"));
}

TEST(Utf8, DecodeEncodeAndLength) {
    const char* text = "a\xC3\xA9\xE2\x82\xAC";  // a, U+00E9, U+20AC
    const char* p = text;
    EXPECT_EQ(UTF8_DecodeAndAdvance(&p), 'a');
    EXPECT_EQ(UTF8_DecodeAndAdvance(&p), 0xE9);
    EXPECT_EQ(UTF8_DecodeAndAdvance(&p), 0x20AC);
    // The three characters take 1, 2 and 3 bytes, so the pointer has moved by 6.
    EXPECT_EQ(p, text + 6);
    EXPECT_EQ(UTF8_DecodeAndAdvance(&p), 0);  // the NUL is passed over
    EXPECT_EQ(p, text + 7);
    EXPECT_EQ(UTF8_Length(text), 3);
    EXPECT_EQ(UTF8_Length(""), 0);
    EXPECT_EQ(UTF8_Length(nullptr), 0);

    // a four-byte character reads as three bytes and a stray one
    const char* four = "\xF0\x9F\x98\x80";
    p = four;
    // The decoded value is ignored; what counts is that 3 bytes are consumed, leaving 0x80 to be
    // read next.
    UTF8_DecodeAndAdvance(&p);
    EXPECT_EQ(p, four + 3);

    // a sequence cut short by the NUL stops at it
    const char cut[] = "\xE2\x82";
    p = cut;
    UTF8_DecodeAndAdvance(&p);
    // The pointer rests on the NUL and not past it, so a caller's loop still finds the end of the
    // text.
    EXPECT_EQ(p, cut + 2);
    // The incomplete character is not counted.
    EXPECT_EQ(UTF8_Length(cut), 0);

    char buf[8];
    const int points[] = {0x41, 0x7FF, 0x20AC, 0x1F600};
    // 0x1F600 is written in three bytes, which carry 16 bits.
    const int sizes[] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        char* w = buf;
        UTF8_EncodeAndAdvance(&w, points[i]);
        EXPECT_EQ(w - buf, sizes[i]);
        EXPECT_EQ(UTF8_EncodedSize(points[i]), sizes[i]);
        // buf has no terminator, so the decoder must stop after the length given by the first
        // byte. 0x1F600 comes back as 0xF600.
        EXPECT_EQ(UTF8_Decode(buf), points[i] & 0xFFFF);
    }
}

}  // namespace

}  // namespace test_rvalue
