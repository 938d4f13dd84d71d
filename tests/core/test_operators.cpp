// Value operators: kind rules per operator family, string joining, type
// errors, post-increment, integer division edges and CompareValues.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/core/operators.h"
#include "runtime/core/strings.h"
#include "values_test_util.h"

namespace test_operators {

using namespace valtest;

namespace {

// Feeds the two NaN rows of the CompareValues table, where the answer is 1 whichever side the NaN
// is on.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class Operators : public ErrorCapture {};

// Kind and payload of a numeric result.
::testing::AssertionResult Is(const RValue& v, uint32_t kind, double value) {
    // The kind is checked first because it decides which payload member the next line may read.
    if (v.Kind() != kind) return ::testing::AssertionFailure() << "kind " << v.Kind() << " (" << KindName(&v) << "), expected " << kind;
    // Bool has no branch of its own, so its payload is read from val like a number's. The cast of
    // an int64 to double is exact for the values used here, including INT64_MIN, which is a power
    // of two.
    double got = kind == KIND_INT32 ? v.v32 : kind == KIND_INT64 ? static_cast<double>(v.v64) : v.val;
    // The comparison is exact, with no tolerance. Infinity can be expected this way, but NaN
    // cannot, since it differs from itself.
    if (got != value) return ::testing::AssertionFailure() << "value " << got << ", expected " << value;
    return ::testing::AssertionSuccess();
}

using BinaryOp = void (*)(RValue*, const RValue*, const RValue*);

// One row of the arithmetic table. String operands are allocated while the table is built, so
// whoever walks the rows must also release them.
struct BinaryCase {
    const char* name;
    BinaryOp op;
    RValue left, right;
    uint32_t kind;
    double value;
};

// The result takes the left operand's kind. Add, subtract and divide first bring the right operand
// to that kind, so int32 5 - 2.7 is 5 - 2 = 3. Multiplication of mixed kinds works in double and
// truncates afterwards, so 5 * 2.5 is 12.5 and then 12, not 5 * 2 = 10.
TEST_F(Operators, ArithmeticKindRules) {
    // Same-kind integer products wrap: 65536 * 65536 is 2^32, whose low 32 bits are 0. A product
    // taken in double does not wrap; 3 * 1e10 is outside int32 and gives INT32_MIN. The int64 row
    // that expects 0 divides by 0.5, which truncates to a zero divisor.
    const BinaryCase cases[] = {
        {"int32 + int32 wraps", RValue_Add, I32(INT32_MAX), I32(1), KIND_INT32, INT32_MIN},
        {"int32 + 2.7 truncates the right", RValue_Add, I32(5), Num(2.7), KIND_INT32, 7},
        {"int64 + int64 wraps", RValue_Add, I64(INT64_MAX), I64(1), KIND_INT64, static_cast<double>(INT64_MIN)},
        {"number + int32", RValue_Add, Num(1.5), I32(2), KIND_NUMBER, 3.5},
        {"bool + number stays bool", RValue_Add, Bool(1), Num(2), KIND_BOOL, 3},
        {"number + string parses", RValue_Add, Num(1), Str("2.5"), KIND_NUMBER, 3.5},
        {"int32 - 2.7", RValue_Sub, I32(5), Num(2.7), KIND_INT32, 3},
        {"int32 - int32 wraps", RValue_Sub, I32(INT32_MIN), I32(1), KIND_INT32, INT32_MAX},
        {"int64 - number", RValue_Sub, I64(10), Num(2.5), KIND_INT64, 8},
        {"number - bool", RValue_Sub, Num(5), Bool(1), KIND_NUMBER, 4},
        {"int32 * 2.5 in double", RValue_Mul, I32(5), Num(2.5), KIND_INT32, 12},
        {"int32 * int32 wraps", RValue_Mul, I32(65536), I32(65536), KIND_INT32, 0},
        {"int32 * int64 in double", RValue_Mul, I32(3), I64(4), KIND_INT32, 12},
        {"int64 * int64 wraps", RValue_Mul, I64(INT64_C(1) << 62), I64(4), KIND_INT64, 0},
        {"int64 * 1.5", RValue_Mul, I64(3), Num(1.5), KIND_INT64, 4},
        {"int32 * 1e10 out of range", RValue_Mul, I32(3), Num(1e10), KIND_INT32, INT32_MIN},
        {"int32 / int32", RValue_Div, I32(7), I32(2), KIND_INT32, 3},
        {"number / int32", RValue_Div, Num(7), I32(2), KIND_NUMBER, 3.5},
        {"int32 / 2.5 truncates the right", RValue_Div, I32(7), Num(2.5), KIND_INT32, 3},
        {"int32 / -2 toward zero", RValue_Div, I32(-7), I32(2), KIND_INT32, -3},
        {"int32 / 0 gives 0", RValue_Div, I32(7), I32(0), KIND_INT32, 0},
        {"INT_MIN / -1 gives INT_MIN", RValue_Div, I32(INT32_MIN), I32(-1), KIND_INT32, INT32_MIN},
        {"int64 / 0 gives 0", RValue_Div, I64(7), Num(0.5), KIND_INT64, 0},
        {"INT64_MIN / -1", RValue_Div, I64(INT64_MIN), I64(-1), KIND_INT64, static_cast<double>(INT64_MIN)},
        {"number / 0 is infinite", RValue_Div, Num(1), Num(0), KIND_NUMBER, std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        // A fresh result per row keeps a value left by the previous operator from passing the
        // check.
        RValue r = Undef();
        c.op(&r, &c.left, &c.right);
        EXPECT_TRUE(Is(r, c.kind, c.value)) << c.name;
        RValue_Free(&r);
        // RValue_Free changes the value it is given and the table is const, so the operands are
        // released through local copies.
        RValue l = c.left, rr = c.right;
        RValue_Free(&l);
        RValue_Free(&rr);
    }
    // Counted once after the loop: neither the integer divisions by zero nor the wrapping rows may
    // raise an error.
    EXPECT_EQ(Errors(), 0);
}

// Covers the forms that take a plain C number on one side. With the value on the left its kind is
// kept; with the plain number on the left the result is a number, so Int_AddRValue of 5 and "3"
// gives the number 8.
TEST_F(Operators, PlainOperands) {
    RValue r = Undef();
    const RValue i = I32(INT32_MAX), n = Num(2.5), b = Bool(1), s = Str("3"), i64 = I64(10);
    // Each row runs its operator and then copies r through the comma expression. Braced
    // initializers are evaluated left to right, so r can be reused from row to row. That relies on
    // numeric results; a string result would need a reference of its own to outlive the next row.
    // MulInt shows the double path: INT32_MAX * 2 gives INT32_MIN, where wrapping would give -2.
    const struct { const char* name; RValue result; uint32_t kind; double value; } cases[] = {
        {"AddInt int32 wraps", (RValue_AddInt(&r, &i, 1), r), KIND_INT32, INT32_MIN},
        {"AddReal int32 truncates b", (RValue_AddReal(&r, &i, -2.5), r), KIND_INT32, INT32_MAX - 2},
        {"AddFloat number", (RValue_AddFloat(&r, &n, 0.5f), r), KIND_NUMBER, 3},
        {"AddReal int64", (RValue_AddReal(&r, &i64, 1.9), r), KIND_INT64, 11},
        {"AddInt bool", (RValue_AddInt(&r, &b, 2), r), KIND_BOOL, 3},
        {"Int_AddRValue string", (Int_AddRValue(&r, 5, &s), r), KIND_NUMBER, 8},
        {"Real_AddRValue int32", (Real_AddRValue(&r, 0.5, &i), r), KIND_NUMBER, 2147483647.5},
        {"SubInt int32", (RValue_SubInt(&r, &i, -1), r), KIND_INT32, INT32_MIN},
        {"SubReal number", (RValue_SubReal(&r, &n, 1), r), KIND_NUMBER, 1.5},
        {"Int_SubRValue", (Int_SubRValue(&r, 10, &s), r), KIND_NUMBER, 7},
        {"Real_SubRValue", (Real_SubRValue(&r, 1.0, &n), r), KIND_NUMBER, -1.5},
        {"Float_SubRValue int64", (Float_SubRValue(&r, 0.5f, &i64), r), KIND_NUMBER, -9.5},
        {"MulInt int32 in double", (RValue_MulInt(&r, &i, 2), r), KIND_INT32, INT32_MIN},
        {"MulReal int64", (RValue_MulReal(&r, &i64, 2.5), r), KIND_INT64, 25},
        {"Int_MulRValue", (Int_MulRValue(&r, 2, &n), r), KIND_NUMBER, 5},
        {"Real_MulRValue", (Real_MulRValue(&r, 2.0, &s), r), KIND_NUMBER, 6},
        {"Float_MulRValue", (Float_MulRValue(&r, 0.5f, &i64), r), KIND_NUMBER, 5},
        {"DivReal int32 by 0.5 truncates to 0", (RValue_DivReal(&r, &i, 0.5), r), KIND_INT32, 0},
        {"DivReal number", (RValue_DivReal(&r, &n, 2), r), KIND_NUMBER, 1.25},
        {"Real_DivRValue", (Real_DivRValue(&r, 1.0, &i64), r), KIND_NUMBER, 0.1},
    };
    for (const auto& c : cases) EXPECT_TRUE(Is(c.result, c.kind, c.value)) << c.name;
    EXPECT_EQ(Errors(), 0);
    RValue_Free(&r);
    // s is const, so its string is released through a copy, as in the arithmetic table.
    RValue tmp = s;
    RValue_Free(&tmp);
}

TEST_F(Operators, StringsJoinOnlyWithStrings) {
    RValue ab = Str("ab"), cd = Str("cd"), r = Undef();
    RValue_Add(&r, &ab, &cd);
    EXPECT_STREQ(RValue_GetCString(&r), "abcd");
    // The joined text lives in a new record that r alone holds.
    EXPECT_EQ(r.str->refCount, 1);
    EXPECT_EQ(ab.str->refCount, 1);  // the copy's reference was let go
    EXPECT_NE(r.str, ab.str);

    RValue one = Num(1);
    RValue_Add(&r, &ab, &one);  // no message, the string unchanged
    // Equal record pointers show that r shares the left string instead of holding a copy of its
    // text.
    EXPECT_EQ(r.str, ab.str);
    EXPECT_EQ(Errors(), 0);

    // += changes the left in place; NULL texts join as empty
    RValue left = Str("x");
    RValue_AddAssign(&left, &cd);
    EXPECT_STREQ(RValue_GetCString(&left), "xcd");
    RValue nul = Str(nullptr);
    RValue_AddAssign(&nul, &ab);
    EXPECT_STREQ(RValue_GetCString(&nul), "ab");
    RValue nul2 = Str(nullptr), nul3 = Str(nullptr);
    RValue_AddAssign(&nul2, &nul3);
    // RValue_GetCString also returns null for a value that is not a string, so the kind must be
    // settled before the null text below means anything.
    ASSERT_EQ(nul2.Kind(), KIND_STRING);
    // Two null texts join to a null text, not to an allocated "".
    EXPECT_EQ(RValue_GetCString(&nul2), nullptr);

    // the result may be one of the operands
    RValue_Add(&left, &cd, &left);
    // The right operand is also the destination, so its text must be read before the result is
    // stored. Here "cd" + "xcd" gives "cdxcd".
    EXPECT_STREQ(RValue_GetCString(&left), "cdxcd");

    // The plain-number form reports an error for a string on the left, while RValue_Add with a
    // number value stayed silent above. The result is the unchanged left string in both.
    RValue_AddInt(&r, &ab, 1);
    EXPECT_TRUE(RaisedOnce("unable to add a number to string"));
    EXPECT_STREQ(RValue_GetCString(&r), "ab");

    for (RValue* v : {&ab, &cd, &r, &left, &nul, &nul2, &nul3}) RValue_Free(v);
}

// A failed binary operator raises one error and leaves a copy of the left operand in the result.
// The message names the assigning form, such as "+=", even when the plain operator was called.
TEST_F(Operators, TypeErrors) {
    RValue arr = Undef();
    MakeRow(&arr, {1});
    RValue x = Str("x"), s = Str("s"), r = Undef(), und = Undef(), i = I32(4);
    // The captureless lambdas convert to one function pointer type. Rows point at shared operands,
    // which works because a failing operator leaves them as they were; s appears in two rows.
    const struct { const char* name; void (*run)(RValue*, RValue*, RValue*); RValue* a; RValue* b; const char* message; } cases[] = {
        {"array + string", [](RValue* r, RValue* a, RValue* b) { RValue_Add(r, a, b); }, &arr, &x,
         "invalid type for += lhs={ { 1 },  } (type=2), rhs=x (type=1)"},
        {"string - number", [](RValue* r, RValue* a, RValue* b) { RValue_Sub(r, a, b); }, &s, &i,
         "invalid type for -= lhs=s (type=1), rhs=4 (type=7)"},
        {"undefined * int32", [](RValue* r, RValue* a, RValue* b) { RValue_Mul(r, a, b); }, &und, &i,
         "invalid type for *= lhs=undefined (type=5), rhs=4 (type=7)"},
        {"string / string", [](RValue* r, RValue* a, RValue* b) { RValue_Div(r, a, b); }, &s, &x,
         "invalid type for /= lhs=s (type=1), rhs=x (type=1)"},
    };
    for (const auto& c : cases) {
        // Clears the previous row's error, as RaisedOnce expects a single one.
        Reset();
        c.run(&r, c.a, c.b);
        EXPECT_TRUE(RaisedOnce(c.message)) << c.name;
        EXPECT_EQ(r.Kind(), c.a->Kind()) << c.name;  // the left's copy, unchanged
    }
    // und and i hold no record, so they need no release.
    for (RValue* v : {&arr, &x, &s, &r}) RValue_Free(v);
}

// The result receives the value from before the step and the operand is changed in place. The kind
// stays the same, and int32 wraps at both ends.
TEST_F(Operators, PostIncrementAndDecrement) {
    const struct { RValue v; bool up; uint32_t kind; double before, after; } cases[] = {
        {Num(1.5), true, KIND_NUMBER, 1.5, 2.5},
        {Bool(0), true, KIND_BOOL, 0, 1},
        {I32(INT32_MAX), true, KIND_INT32, INT32_MAX, INT32_MIN},
        {I32(INT32_MIN), false, KIND_INT32, INT32_MIN, INT32_MAX},
        {I64(-1), true, KIND_INT64, -1, 0},
    };
    for (const auto& c : cases) {
        // The operator writes to its operand, so it works on a copy of the const row.
        RValue v = c.v, r = Undef();
        (c.up ? RValue_PostIncrement : RValue_PostDecrement)(&v, &r);
        EXPECT_TRUE(Is(r, c.kind, c.before));
        EXPECT_TRUE(Is(v, c.kind, c.after));
    }
    EXPECT_EQ(Errors(), 0);

    RValue x = Str("x"), r = Undef();
    RValue_PostIncrement(&x, &r);
    // There is no right operand to show, so the message prints the operand on both sides.
    EXPECT_TRUE(RaisedOnce("invalid type for ++ lhs=x (type=1), rhs=x (type=1)"));
    EXPECT_STREQ(RValue_GetCString(&r), "x");
    EXPECT_STREQ(RValue_GetCString(&x), "x");
    Reset();
    RValue u = Undef();
    // r still holds the string from the failed increment, so this call also writes over a result
    // that is in use.
    RValue_PostDecrement(&u, &r);
    EXPECT_TRUE(RaisedOnce("invalid type for -- lhs=undefined (type=5), rhs=undefined (type=5)"));
    RValue_Free(&x);
    RValue_Free(&r);
}

TEST_F(Operators, ErrorTextOfAnUnsetOperand) {
    StringBuilder sb;
    RValue n = Num(2.5);
    // Error texts use the same two-decimal form as ordinary text, so 2.5 appears as 2.50.
    RValue_PrintForError(&sb, &n);
    EXPECT_STREQ(sb.text, "2.50");
    sb.Free();
    RValue unset = Kind(KIND_UNSET), one = Num(1);
    RValue_AddAssign(&unset, &one);
    // the unset operand's own message comes first; the operator error follows
    EXPECT_EQ(Errors(), 2);
    // Two errors were counted, so RaisedOnce would not fit; the text is searched for instead.
    EXPECT_NE(LastError().find("STRING argument is unset"), std::string::npos);
}

// An expected value of 1 means either that the left is greater or that the pair is unequal without
// an order.
struct CompareCase {
    RValue left, right;
    int expected;
};

// The result has no dependable opposite when the operands are swapped: NaN against 1 gives 1 both
// ways, and so do arrays in different records. Code that sorts with it must allow for that.
TEST_F(Operators, CompareValuesByKindPair) {
    // a and b have equal contents in separate records, while sameA shares a's record. Arrays
    // compare by record, so a equals sameA but not b.
    RValue a = Undef(), b = Undef(), sameA = Undef();
    MakeRow(&a, {1});
    MakeRow(&b, {1});
    RValue_Assign(&sameA, &a);
    // An array value without a record is unequal even to itself.
    RValue noRecord = Kind(KIND_ARRAY);
    noRecord.arr = nullptr;
    RValue B = Str("B"), lowA = Str("a"), empty = Str(""), nullText = Str(nullptr), one = Str("1"), abc = Str("abc"),
           ab = Str("ab"), hi = Str("\xC3\xA9"), lo = Str("z");
    // These kinds have no comparison of their own, so a value of such a kind gives 1 against
    // itself.
    RValue o1 = Kind(KIND_OBJECT), n1 = Kind(KIND_NULL), v3 = Kind(KIND_VEC3);
    // 0.1 + 0.2 misses 0.3 by far less than the tolerance of 1e-10, so the pair is equal.
    // INT32_MIN - 1 wraps to INT32_MAX, which is positive, so INT32_MIN compares as greater than
    // 1. A number against an int64 is truncated first: -3.9 becomes -3, which is above -4. The
    // byte 0xC3 sorts after 'z' as unsigned; as a signed char it would be negative and sort before
    // it.
    const CompareCase cases[] = {
        {Num(0.1 + 0.2), Num(0.3), 0},
        {Num(1), Num(1.0000001), -1},
        {Num(2), Num(1), 1},
        {Num(kNaN), Num(1), 1},
        {Num(1), Num(kNaN), 1},
        {Bool(1), Num(1), 0},
        {Num(0.5), Bool(1), -1},
        {I32(3), Num(3.0000000001), 0},           // single precision
        {Num(16777217), I32(16777216), 0},        // rounds to the same float
        {Num(2.5), I32(2), 1},
        {I32(2), Num(2.5), -1},
        {Num(3.9), I64(3), 0},                    // the number truncated
        {Num(-3.9), I64(-4), 1},
        {I64(5), Num(5.7), 0},
        {Bool(1), I32(1), 0},
        {Bool(0), I32(1), -1},
        {I32(2), Bool(1), 1},
        {Bool(1), I64(2), -1},
        {I64(2), Bool(1), 1},
        {I32(INT32_MIN), I32(1), 1},              // the 32-bit difference wraps
        {I32(-1), I32(1), -1},
        {I32(7), I32(7), 0},
        {I32(-1), I64(1), -1},
        {I64(3), I32(3), 0},
        {I64(INT64_MIN), I64(1), 1},              // wraps
        {I64(9), I64(10), -1},
        {B, lowA, -1},
        {lowA, B, 1},
        {abc, abc, 0},
        {ab, abc, -1},
        {hi, lo, 1},                              // unsigned bytes
        {empty, nullText, 0},
        {nullText, nullText, 0},
        {nullText, one, 1},
        {NullStr(), empty, 1},
        {empty, NullStr(), 1},
        {a, sameA, 0},
        {a, b, 1},
        {noRecord, noRecord, 1},
        {Ptr(8), Ptr(8), 0},
        {Ptr(9), Ptr(8), 1},
        {Ptr(8), Ptr(9), -1},
        {Undef(), Undef(), 0},
        {Num(1), one, -1},
        {one, Num(1), 1},
        {Num(1), Undef(), -1},
        {Undef(), Num(1), 1},
        {o1, o1, 1},
        {n1, n1, 1},
        {v3, v3, 1},
        {I32(1), one, 1},
    };
    // Rows have no names, so the index is kept to identify a failing one.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const CompareCase& c = cases[i];
        EXPECT_EQ(CompareValues(&c.left, &c.right, MathEpsilon), c.expected)
            << "case " << i << ": " << KindName(&c.left) << " " << Text(c.left) << " vs " << KindName(&c.right) << " "
            << Text(c.right);
    }
    EXPECT_EQ(MathEpsilon, 1e-10);
    RValue x = Num(1), y = Num(1.05);
    // The values differ by 0.05, so they are equal under the tolerance passed in, although the
    // default of 1e-10 would tell them apart.
    EXPECT_EQ(CompareValues(&x, &y, 0.1), 0);
    EXPECT_EQ(Errors(), 0);
    // Released after the loop because the table refers to the same strings and arrays, some of
    // them in several rows.
    for (RValue* v : {&a, &b, &sameA, &B, &lowA, &empty, &nullText, &one, &abc, &ab, &hi, &lo}) RValue_Free(v);
}

}  // namespace

}  // namespace test_operators
