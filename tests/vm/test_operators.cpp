/*
 * Runs the VM's arithmetic, comparison, pop and conversion handlers one at a time on a small stack
 * and checks the entry left on top, often with its width and kind. Binary operators get the left
 * operand pushed first and the right one on top; the instruction word names the type of the top
 * entry in its low type nibble and the other in the next. Comparison kinds and script modes travel
 * in the same word from bit 8 up. With the mode bits clear the engine rules apply, where some
 * operands raise an error that the script rules turn into a value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/instance_double.h"
#include "runtime/core/operators.h"
#include "vm/vm_asm.h"

namespace test_operators {

namespace {

using namespace vmtest;
using vardouble::ErrorCapture;

constexpr uint32_t ADD = 0x0C, SUB = 0x0D, MUL = 0x08, DIV = 0x09, REM = 0x0A, MOD = 0x0B, SHL = 0x13, SHR = 0x14;

// The table is indexed by the low five bits alone, so flag bits above them do not change the
// handler.
VMHandler HandlerOf(uint32_t opcode) { return VM_OpcodeTable[opcode & 31]; }

struct IntCase {
    uint32_t op;
    int32_t left, right, result;
};

TEST(VmOperators, Int32PairsGiveInt32Entries) {
    // Results wrap at 32 bits: 65536 * 65536 is 2^32 and becomes 0. REM yields the truncated
    // quotient, so -7 and 2 give -3, while MOD yields the remainder with the sign of the left
    // side, -1. A shift count of 33 acts as 1. In the last row the quotient 2147483648 does not
    // fit and comes back as the minimum.
    const IntCase cases[] = {
        {ADD, 2147483647, 1, -2147483647 - 1}, {SUB, -2147483647 - 1, 1, 2147483647}, {MUL, 65536, 65536, 0},
        {DIV, 7, 2, 3},   {DIV, -7, 2, -3},   {REM, -7, 2, -3},  {MOD, -7, 2, -1}, {MOD, 7, -2, 1},
        {SHL, 1, 33, 2},  {SHR, -8, 1, -4},   {0x0E, 12, 10, 8}, {0x0F, 12, 10, 14}, {0x10, 12, 10, 6},
        {DIV, -2147483647 - 1, -1, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        Stack s;
        s.PushI32(c.left);
        s.PushI32(c.right);
        s.Run(HandlerOf(c.op), Word(c.op, VM_INT32, VM_INT32, 0));
        EXPECT_EQ(s.Depth(), 4u) << c.op;
        EXPECT_EQ(s.TopI32(), c.result) << std::hex << c.op << " " << std::dec << c.left << "," << c.right;
    }
}

TEST(VmOperators, MixedPairsTakeTheWiderTypeAndPlace) {
    {
        Stack s;  // double 0.5 (left) + int32 1 (right) -> double entry
        s.PushF64(0.5);
        s.PushI32(1);
        // The type arguments run opposite to the push order: right type first, then left. Swapped,
        // they would describe an 8-byte entry on top where a 4-byte one lies.
        s.Run(DoAdd, Word(ADD, VM_INT32, VM_DOUBLE, 0));
        EXPECT_EQ(s.Depth(), 8u);
        EXPECT_EQ(s.TopF64(), 1.5);
    }
    {
        Stack s;  // int32 left with int64 right -> int64 entry
        s.PushI32(-1);
        s.PushI64(int64_t{1} << 40);
        s.Run(DoAdd, Word(ADD, VM_INT64, VM_INT32, 0));
        EXPECT_EQ(s.Depth(), 8u);
        EXPECT_EQ(s.TopI64(), (int64_t{1} << 40) - 1);
    }
    {
        Stack s;  // a variable operand makes the result a value of the result's kind
        s.PushI32(3);
        s.PushValue(Kinded(KIND_INT32, 4));
        // Both sides are int32, so the product 3 * 4 stays an int32 in v32; only the entry grows
        // to the 16 bytes of a value.
        s.Run(DoMul, Word(MUL, VM_VARIABLE, VM_INT32, 0));
        EXPECT_EQ(s.Depth(), 16u);
        EXPECT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_INT32));
        EXPECT_EQ(s.TopValue()->v32, 12);
    }
    {
        Stack s;
        s.PushF64(1.0);
        s.PushF64(0.0);
        // A zero divisor between doubles gives infinity, whereas the int32 pair with a zero
        // divisor raises an error.
        s.Run(DoDiv, Word(DIV, VM_DOUBLE, VM_DOUBLE, 0));
        EXPECT_TRUE(std::isinf(s.TopF64()));
    }
}

// The left type sets the shift width. An int32 uses 32 bits and wraps the count, so 33 shifts by
// 1. A double is shifted as 64 bits: 70 pushes the bit out, while 256 leaves the 1 in place, as a
// count cut to its low eight bits would. Right shifts return their bits as unsigned: -8 >> 1 is
// -4, read as 2^32 - 4 for int32; the 64-bit form, 2^64 - 4, rounds to 2^64 as a double.
TEST(VmOperators, ShiftsFollowTheirWidthRules) {
    struct Case {
        uint32_t op;
        int lt, rt;
        double l, r;
        double expected;
    } cases[] = {
        {SHL, VM_DOUBLE, VM_DOUBLE, 1, 70, 0},
        {SHL, VM_DOUBLE, VM_DOUBLE, 1, 256, 1},
        {SHR, VM_INT32, VM_DOUBLE, -8, 1, 4294967292.0},
        {SHR, VM_DOUBLE, VM_DOUBLE, -8, 1, 18446744073709551612.0},
        {SHL, VM_INT32, VM_DOUBLE, 1, 33, 2},
    };
    for (const auto& c : cases) {
        Stack s;
        if (c.lt == VM_INT32) s.PushI32(static_cast<int32_t>(c.l));
        else s.PushF64(c.l);
        s.PushF64(c.r);
        s.Run(HandlerOf(c.op), Word(c.op, c.rt, c.lt, 0));
        EXPECT_EQ(s.TopF64(), c.expected) << c.l << " op " << c.r;
    }
}

TEST(VmOperators, StringsJoinAndRepeat) {
    {
        Stack s;  // value "ab" (left) + entry "cd" (right)
        s.PushValue(Str("ab"));
        s.PushString("cd");
        s.Run(DoAdd, Word(ADD, VM_STRING, VM_VARIABLE, 0));
        ASSERT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_STRING));
        EXPECT_STREQ(s.TopValue()->str->text, "abcd");
        // The joined text is held by the value left on the stack, so it is released only after the
        // comparison.
        RValue_Free(s.TopValue());
    }
    const struct {
        double n;
        const char* expected;
    } repeats[] = {{3.7, "ababab"}, {-1, ""}, {0, ""}, {1, "ab"}};
    // The repeat count is truncated, not rounded: 3.7 gives three copies.
    for (const auto& r : repeats) {
        Stack s;
        s.PushF64(r.n);
        s.PushString("ab");
        s.Run(DoMul, Word(MUL, VM_STRING, VM_DOUBLE, 0));
        EXPECT_EQ(s.TakeTopString(), r.expected) << r.n;
    }
}

TEST(VmOperators, RuntimeErrorsNameTheOperatorAndSide) {
    ErrorCapture errors;
    // The zero test depends on the operator: REM with an int32 left side truncates 0.5 to 0 and
    // reports it, and MOD on doubles treats 1e-11 as zero although it is not exactly 0.
    const struct {
        uint32_t op;
        int lt, rt;
        double l, r;
        const char* message;
    } cases[] = {
        {REM, VM_INT32, VM_DOUBLE, 7, 0.5, "DoRem :: Divide by zero"},
        {MOD, VM_DOUBLE, VM_DOUBLE, 5, 1e-11, "DoMod :: Divide by zero"},
        {MOD, VM_INT32, VM_INT32, 5, 0, "DoMod :: Divide by zero"},
        {DIV, VM_INT32, VM_INT32, 5, 0, "DoDiv :: Divide by zero"},
    };
    for (const auto& c : cases) {
        errors.Reset();
        Stack s;
        if (c.lt == VM_INT32) s.PushI32(static_cast<int32_t>(c.l));
        else s.PushF64(c.l);
        if (c.rt == VM_INT32) s.PushI32(static_cast<int32_t>(c.r));
        else s.PushF64(c.r);
        s.Run(HandlerOf(c.op), Word(c.op, c.rt, c.lt, 0));
        EXPECT_NE(errors.LastError().find(c.message), std::string::npos) << c.message << " got " << errors.LastError();
    }
    const struct {
        uint32_t op;
        RValue top;
        const char* message;
    } kinds[] = {
        {SUB, Kinded(KIND_UNDEFINED), "DoSub :1: undefined value"},
        {SUB, Kinded(KIND_PTR, 8), "DoSub :1: illegal pointer use"},
        {DIV, Str("x"), "DoDiv :1: Execution Engine - Cannot operate on string type"},
        {SHL, Kinded(KIND_UNDEFINED), "DoShl :: undefined value"},
        {MUL, Kinded(KIND_UNDEFINED), "undefined value"},
    };
    for (const auto& k : kinds) {
        errors.Reset();
        Stack s;
        s.PushF64(1);
        s.PushValue(k.top);
        s.Run(HandlerOf(k.op), Word(k.op, VM_VARIABLE, VM_DOUBLE, 0));
        // the no-case report follows; the kind message came first
        EXPECT_GE(errors.Exits(), 1) << k.message;
        RValue_Free(s.TopValue());
    }
    // Subtraction has no case for two string entries, so the handler has to end in an error exit.
    errors.Reset();
    Stack s;
    s.PushString("a");
    s.PushString("b");
    s.Run(DoSub, Word(SUB, VM_STRING, VM_STRING, 0));
    EXPECT_GE(errors.Exits(), 1);
}

// A bool entry is a 4-byte integer, so negating 1 leaves -1. Not depends on the form of the
// operand: a bool entry is inverted logically, 0 to 1, while a bool held in a value is
// complemented as an integer, ~1 = -2, and keeps its kind.
TEST(VmOperators, NegAndNotWorkInPlace) {
    {
        Stack s;
        s.PushBool(1);
        s.Run(DoNeg, Word(0x11, VM_BOOL, 0, 0));
        EXPECT_EQ(s.TopI32(), -1);
    }
    {
        Stack s;
        s.PushValue(Kinded(KIND_BOOL, 0));
        // The number of a bool value is read from the double field, so the 1 is stored there.
        s.TopValue()->val = 1.0;
        s.Run(DoNot, Word(0x12, VM_VARIABLE, 0, 0));
        EXPECT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_BOOL));
        EXPECT_EQ(s.TopValue()->val, -2.0);
    }
    {
        Stack s;
        s.PushBool(0);
        s.Run(DoNot, Word(0x12, VM_BOOL, 0, 0));
        EXPECT_EQ(s.TopI32(), 1);
    }
    {
        Stack s;
        s.PushF32(1.5f);
        s.Run(DoNeg, Word(0x11, VM_FLOAT, 0, 0));
        EXPECT_EQ(s.TopF32(), -1.5f);
    }
}

// ---- set ----

double Computed(double a, double b) { return a + b; }

// Kind 1 is less, 3 equal, 4 not equal and 6 greater. 0.1 + 0.2 is not exactly 0.3 in binary, yet
// the tolerance makes them equal. A number and a string differ even when the text spells the
// number, arrays compare by identity and not by content, and NaN against 1 gives false even for
// not equal.
TEST(VmCompare, EngineKindsUseTheToleranceAndTypes) {
    struct Case {
        int kind;
        RValue left, right;
        bool expected;
    };
    const RValue one = Number(1);
    RValue arrayA = Kinded(KIND_UNDEFINED);
    RValue_SetElement(&arrayA, &one, 0);
    RValue arrayB = Kinded(KIND_UNDEFINED);
    RValue_SetElement(&arrayB, &one, 0);
    // This value borrows the array of arrayA without counting a reference, so it is not freed on
    // its own.
    RValue sameRef = Kinded(KIND_ARRAY);
    sameRef.arr = arrayA.arr;
    const Case cases[] = {
        {3, Number(Computed(0.1, 0.2)), Number(0.3), true},
        {4, Number(Computed(0.1, 0.2)), Number(0.3), false},
        {3, Number(1), Str("1"), false},
        {4, Number(1), Str("1"), true},
        {3, Kinded(KIND_UNDEFINED), Kinded(KIND_UNDEFINED), true},
        {3, Kinded(KIND_UNDEFINED), Number(0), false},
        {3, Str(nullptr), Str(""), true},
        {1, Str("abc"), Str("abd"), true},
        {6, Str("b"), Str("abc"), true},
        {3, arrayA, sameRef, true},
        {3, arrayA, arrayB, false},
        {1, Number(std::nan("")), Number(1), false},
        {4, Number(std::nan("")), Number(1), false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        Stack s;
        // The handler consumes both operands, so the pushed copies carry references of their own:
        // strings are cloned and array counts raised. The table's rows thus stay valid for the
        // cleanup after the loop.
        RValue l = c.left, r = c.right;
        if (l.Kind() == KIND_STRING && l.str != nullptr) l.str = new RefString(l.str->text);
        if (r.Kind() == KIND_STRING && r.str != nullptr) r.str = new RefString(r.str->text);
        if (l.Kind() == KIND_ARRAY) l.flags = 0, l.arr->refCount++;
        if (r.Kind() == KIND_ARRAY) r.flags = 0, r.arr->refCount++;
        s.PushValue(l);
        s.PushValue(r);
        s.Run(DoSet, Word(0x15, VM_VARIABLE, VM_VARIABLE, c.kind << 8));
        EXPECT_EQ(s.Depth(), 4u);
        EXPECT_EQ(s.TopI32(), c.expected ? 1 : 0) << "case " << i;
    }
    // Only strings are released per row; rows share the arrays, whose original references are
    // given back once through arrayA and arrayB.
    for (const Case& c : cases) {
        RValue l = c.left, r = c.right;
        if (l.Kind() == KIND_STRING) RefString::Release(l.str);
        if (r.Kind() == KIND_STRING) RefString::Release(r.str);
    }
    RValue_Free(&arrayA);
    RValue_Free(&arrayB);
}

// Less is read from the sign of the wrapped 32-bit difference: 1 - 2 is -1 and counts as less, but
// the minimum minus 1 wraps to 2147483647, so the minimum is not less than 1.
TEST(VmCompare, Int32DifferenceWraps) {
    const struct {
        int32_t l, r;
        bool less;
    } cases[] = {{1, 2, true}, {-2147483647 - 1, 1, false}, {2, 2, false}};
    for (const auto& c : cases) {
        Stack s;
        s.PushI32(c.l);
        s.PushI32(c.r);
        s.Run(DoSet, Word(0x15, VM_INT32, VM_INT32, 1 << 8));
        EXPECT_EQ(s.TopI32(), c.less ? 1 : 0) << c.l << " < " << c.r;
    }
    Stack s;  // double with int32 compares in double precision
    s.PushF64(0.5);
    s.PushI32(0);
    // 0.5 > 0 holds only when the int32 is widened; truncating the double to 0 would give false.
    s.Run(DoSet, Word(0x15, VM_INT32, VM_DOUBLE, 6 << 8));
    EXPECT_EQ(s.TopI32(), 1);
}

TEST(VmCompare, PopzReleasesTheLastReference) {
    RefString* text = new RefString("keep");
    // The second reference keeps the object alive after the pop, so its count can still be read: 2
    // drops to 1.
    text->refCount = 2;  // one for the test, one for the value
    RValue v = Kinded(KIND_STRING);
    v.str = text;
    Stack s;
    s.PushI32(99);
    s.PushValue(v);
    s.Run(DoPopNull, Word(0x9E, VM_VARIABLE, 0, 0));
    // The int32 pushed first must survive: 16 of the 20 bytes go and 4 remain.
    EXPECT_EQ(s.Depth(), 4u);
    EXPECT_EQ(text->refCount, 1);
    RefString::Release(text);
    s.PushF64(2.0);
    s.Run(DoPopNull, Word(0x9E, VM_DOUBLE, 0, 0));
    EXPECT_EQ(s.Depth(), 4u);
}

// ---- conv ----

TEST(VmConv, EngineConversionsByTable) {
    // The source type goes in the low nibble, the target in the next. For bool, a double must
    // exceed 0.5 and an int32 must be positive, so 0.5, NaN and -1 give 0. Doubles truncate toward
    // zero, -2.7 to -2. Int64 to int32 keeps the low 32 bits: 4294967297 is 2^32 + 1 and becomes
    // 1.
    struct Case {
        int from, to;
        double in;
        double out;
    } numeric[] = {
        {VM_DOUBLE, VM_BOOL, 0.5, 0},     {VM_DOUBLE, VM_BOOL, 0.50001, 1}, {VM_DOUBLE, VM_BOOL, std::nan(""), 0},
        {VM_INT32, VM_BOOL, -1, 0},       {VM_INT32, VM_BOOL, 3, 1},        {VM_DOUBLE, VM_INT32, -2.7, -2},
        {VM_DOUBLE, VM_INT64, -2.7, -2},  {VM_FLOAT, VM_DOUBLE, 1.5, 1.5},  {VM_BOOL, VM_DOUBLE, 1, 1.0},
        {VM_INT64, VM_INT32, 4294967297.0, 1},
    };
    for (const auto& c : numeric) {
        Stack s;
        switch (c.from) {
            case VM_DOUBLE: s.PushF64(c.in); break;
            case VM_FLOAT: s.PushF32(static_cast<float>(c.in)); break;
            case VM_INT64: s.PushI64(static_cast<int64_t>(c.in)); break;
            default: s.PushI32(static_cast<int32_t>(c.in)); break;
        }
        s.Run(DoConv, Word(0x07, c.from, c.to, 0));
        // The result has to be read at the width of the target type; bool and int32 share the
        // 4-byte read.
        double got = c.to == VM_DOUBLE ? s.TopF64() : c.to == VM_INT64 ? static_cast<double>(s.TopI64()) : s.TopI32();
        EXPECT_EQ(got, c.out) << c.from << "->" << c.to << " of " << c.in;
        EXPECT_EQ(s.Depth(), static_cast<size_t>(VM_TypeSize(c.to)));
    }
    // Bool needs the exact lower-case word: neither TRUE nor 1 passes. Numbers parse a leading
    // decimal part, so 12abc gives 12 and 0x10 stops at the x with 0. A number beyond the int32
    // range is held at the maximum, and null text gives 0.
    const struct {
        const char* text;
        int to;
        double out;
    } strings[] = {{"true", VM_BOOL, 1}, {"TRUE", VM_BOOL, 0}, {"1", VM_BOOL, 0}, {"12abc", VM_INT32, 12},
                   {"0x10", VM_INT32, 0},  {"1e3", VM_DOUBLE, 1000}, {nullptr, VM_DOUBLE, 0},
                   {"99999999999", VM_INT32, 2147483647}};
    for (const auto& c : strings) {
        Stack s;
        s.PushString(c.text);
        s.Run(DoConv, Word(0x07, VM_STRING, c.to, 0));
        double got = c.to == VM_DOUBLE ? s.TopF64() : s.TopI32();
        EXPECT_EQ(got, c.out) << (c.text != nullptr ? c.text : "NULL");
    }
    const struct {
        int from;
        double in;
        const char* out;
    } texts[] = {{VM_DOUBLE, 0.1, "0.1"}, {VM_DOUBLE, 1e20, "1e+20"}, {VM_INT64, -5, "-5"}, {VM_BOOL, 1, "true"}};
    for (const auto& c : texts) {
        Stack s;
        if (c.from == VM_DOUBLE) s.PushF64(c.in);
        else if (c.from == VM_INT64) s.PushI64(static_cast<int64_t>(c.in));
        else s.PushI32(static_cast<int32_t>(c.in));
        s.Run(DoConv, Word(0x07, c.from, VM_STRING, 0));
        EXPECT_EQ(s.TakeTopString(), c.out);
    }
}

TEST(VmConv, ValuesConvertByTheirKind) {
    {
        Stack s;
        s.PushValue(Kinded(KIND_UNDEFINED));
        s.Run(DoConv, Word(0x07, VM_VARIABLE, VM_DOUBLE, 0));
        EXPECT_EQ(s.TopF64(), 0.0);
    }
    {
        Stack s;
        s.PushValue(Kinded(KIND_UNDEFINED));
        // Converting a value to a value normalises its kind: undefined becomes a bool holding 0,
        // and an int32 becomes a number with the same amount in val.
        s.Run(DoConv, Word(0x07, VM_VARIABLE, VM_VARIABLE, 0));
        EXPECT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_BOOL));
        EXPECT_EQ(s.TopValue()->val, 0.0);
    }
    {
        Stack s;
        s.PushValue(Kinded(KIND_INT32, 7));
        s.Run(DoConv, Word(0x07, VM_VARIABLE, VM_VARIABLE, 0));
        EXPECT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_NUMBER));
        EXPECT_EQ(s.TopValue()->val, 7.0);
    }
    {
        Stack s;
        s.PushF32(1.5f);
        s.Run(DoConv, Word(0x07, VM_FLOAT, VM_VARIABLE, 0));
        EXPECT_EQ(s.Depth(), 16u);
        EXPECT_EQ(s.TopValue()->val, 1.5);
    }
    {
        Stack s;  // the fast path gives the same value as the table
        s.PushI32(-4);
        // This handler is called directly instead of through DoConv, so both routes have to agree
        // on kind, number and entry size.
        s.Run(DoConvInt32ToVariable, Word(0x07, VM_INT32, VM_VARIABLE, 0));
        EXPECT_EQ(s.Depth(), 16u);
        EXPECT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_NUMBER));
        EXPECT_EQ(s.TopValue()->val, -4.0);
    }
    ErrorCapture errors;
    Stack s;
    s.PushValue(Kinded(KIND_PTR, 16));
    s.Run(DoConv, Word(0x07, VM_VARIABLE, VM_DOUBLE, 0));
    EXPECT_NE(errors.LastError().find("DoConv :1: illegal pointer use"), std::string::npos);
}

}  // namespace

namespace {

using namespace vmtest;

// The mode in bits 8 and 9 decides what a string operand means: mode 1 turns the number into text
// and joins, giving 12, while mode 2 parses the text and adds, giving 3.
TEST(VmScriptRules, AddModAndConvFollowTheScriptConversions) {
    {
        Stack s;  // mode 1: a string operand makes the add a join
        s.PushValue(Number(1));
        s.PushValue(Str("2"));
        s.Run(DoAdd, Word(0x0C, VM_VARIABLE, VM_VARIABLE, 1 << 8));
        ASSERT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_STRING));
        EXPECT_STREQ(s.TopValue()->str->text, "12");
        RValue_Free(s.TopValue());
    }
    {
        Stack s;  // mode 2: numbers only
        s.PushValue(Number(1));
        s.PushValue(Str("2"));
        s.Run(DoAdd, Word(0x0C, VM_VARIABLE, VM_VARIABLE, 2 << 8));
        EXPECT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_NUMBER));
        EXPECT_EQ(s.TopValue()->val, 3.0);
    }
    // Under the script rules a zero divisor or an infinite left side gives NaN, and an infinite
    // divisor returns the left side unchanged. The engine rules report the zero divisor as an
    // error instead.
    const struct {
        double l, r;
        double expected;
    } mods[] = {{5, 0, NAN}, {5, INFINITY, 5}, {-7, 2, -1}, {INFINITY, 2, NAN}};
    for (const auto& m : mods) {
        Stack s;
        s.PushF64(m.l);
        s.PushF64(m.r);
        s.Run(DoMod, Word(0x0B, VM_DOUBLE, VM_DOUBLE, 1 << 8));
        // Two double operands still leave a 16-byte value here, so the depth is asserted before
        // the top is read as one.
        ASSERT_EQ(s.Depth(), 16u);
        // NaN compares unequal to itself and needs its own check.
        if (std::isnan(m.expected)) EXPECT_TRUE(std::isnan(s.TopValue()->val)) << m.l << " % " << m.r;
        else EXPECT_EQ(s.TopValue()->val, m.expected) << m.l << " % " << m.r;
    }
    {
        Stack s;  // conv with mode bit 9: to a number value
        s.PushValue(Str(" 12 "));
        // Spaces around the digits are ignored. The target type says double, yet this mode pushes
        // a whole value rather than an 8-byte entry.
        s.Run(DoConv, Word(0x07, VM_VARIABLE, VM_DOUBLE, 2 << 8));
        ASSERT_EQ(s.Depth(), 16u);
        EXPECT_EQ(s.TopValue()->val, 12.0);
    }
    {
        Stack s;  // conv with mode bit 8: to a bool entry
        s.PushValue(Str(""));
        s.Run(DoConv, Word(0x07, VM_VARIABLE, VM_BOOL, 1 << 8));
        ASSERT_EQ(s.Depth(), 4u);
        EXPECT_EQ(s.TopI32(), 0);
    }
    {
        Stack s;  // logical not of mode 1 pushes a 4-byte bool
        s.PushF64(0.0);
        s.Run(DoNot, Word(0x12, VM_DOUBLE, 0, 1 << 8));
        ASSERT_EQ(s.Depth(), 4u);
        EXPECT_EQ(s.TopI32(), 1);
    }
    {
        Stack s;  // unsigned shift right under the script rules
        s.PushF64(-8);
        s.PushF64(1);
        // The left side is taken as 32 bits, unlike the 64-bit engine shift of two doubles: -8
        // becomes 4294967288, and shifting by 1 gives 2147483644. Bit 15 is set beside the mode
        // for the unsigned form.
        s.Run(DoShr, Word(0x14, VM_DOUBLE, VM_DOUBLE, (1 << 8) | 0x8000));
        EXPECT_EQ(s.TopValue()->val, 2147483644.0);
    }
}

}  // namespace

}  // namespace test_operators
