// Arithmetic and bitwise operator handlers, on the machine's typed entries
// (the engine's rules) or on values (the script-object rules).
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/vm/vm_exec.h"
#include "runtime/vm/vm_internal.h"
#include "runtime/vm/vm_services.h"

namespace vm {

// The sizes drive all stack arithmetic in the handlers: the entry below the top starts
// EntrySize(top) bytes above sp, and a result is placed relative to the end of both. A type that
// gets 0 here takes up no room, so the operand under it would be read from the same address.
int EntrySize(int type) {
    switch (type) {
        case VM_DOUBLE:
        case VM_INT64: return 8;
        case VM_VARIABLE: return 16;
        case VM_FLOAT:
        case VM_INT32:
        case VM_BOOL:
        case VM_STRING:
        case VM_DEBUG_STRING: return 4;
        default: return 0;
    }
}

}  // namespace vm

namespace {

// The type an operand takes part in the arithmetic as, once a variable has been resolved to the
// kind it holds. E_ERROR marks an operand with no usable value; Compute has no case for it.
enum Eff { E_DOUBLE, E_FLOAT, E_INT32, E_INT64, E_BOOL, E_STRING, E_ERROR };

// One operand taken off the stack. The eff field tells which of the others is filled: d, f, l or
// s, with i serving both E_INT32 and E_BOOL. The caller must set declared before ReadOperand,
// since it has no default and selects how the bytes are read.
struct Operand {
    int declared;
    Eff eff = E_ERROR;
    double d = 0;
    float f = 0;
    int32_t i = 0;
    int64_t l = 0;
    RefString* s = nullptr;
    // Decides who owns the string in s. When true, s is borrowed from value and is released with
    // it; when false, s was taken from the string table and is released by itself.
    bool fromValue = false;
    RValue value{};  // a variable operand, copied out
};

// The error texts of one operator, plus whether it accepts strings. The first index is the side, 0
// for the top entry (the right operand) and 1 for the one below. A null text belongs to a path the
// operator does not reach, such as divideByZero for an operator that does not divide.
struct OpMessages {
    const char* kind[2][4];  // [top, below][pointer, undefined, array, other]
    // Used when a variable holds a string; stringEntry is for an entry whose declared type is a
    // string. Both are read only when takesStrings is false, so mul and add leave them null.
    const char* stringValue[2];
    const char* stringEntry[2];
    const char* noCase;
    const char* divideByZero;
    bool takesStrings;
};

// The values index kMessages, so the order here and the order of the rows there must change
// together.
enum OpId { OP_MUL, OP_DIV, OP_REM, OP_MOD, OP_ADD, OP_SUB, OP_AND, OP_OR, OP_XOR, OP_SHL, OP_SHR };

#define STD_KINDS(OP)                                                                                             \
    {{OP " :1: illegal pointer use", OP " :1: undefined value", OP " :1: illegal array use", OP " :1: Malformed variable"}, \
     {OP " :2: illegal pointer use", OP " :2: undefined value", OP " :2: illegal array use", OP " :2: Malformed variable"}}
#define STR_ALL(T) {T, T}
#define ENGINE " Execution Engine - Cannot operate on string type"

// One row per OpId, in the same order. Within a kind row the four texts follow the order pointer,
// undefined, array, other, which ReadOperand picks by fixed index.
const OpMessages kMessages[] = {
    /* mul */ {{{"illegal pointer use", "undefined value", "illegal array use", "Variable is malformed"},
               {"illegal pointer use", "undefined value", "Variable is malformed", "Variable is malformed"}},
              {nullptr, nullptr}, {nullptr, nullptr}, "DoMul :: Execution Error", nullptr, true},
    /* div */ {STD_KINDS("DoDiv"), {"DoDiv :1:" ENGINE, "DoDiv ::" ENGINE}, STR_ALL("DoDiv ::" ENGINE),
               "DoDiv :: Execution Error", "DoDiv :: Divide by zero", false},
    /* rem */ {STD_KINDS("DoRem"), {"DoRem :1:" ENGINE, "DoRem ::" ENGINE}, STR_ALL("DoRem ::" ENGINE),
               "DoRem :: Execution Error", "DoRem :: Divide by zero", false},
    /* mod */ {STD_KINDS("DoMod"), {"DoMod :1:" ENGINE, "DoMod ::" ENGINE}, STR_ALL("DoMod ::" ENGINE),
               "DoMod :: Execution Error", "DoMod :: Divide by zero", false},
    /* add */ {STD_KINDS("DoAdd"), {nullptr, nullptr}, {nullptr, nullptr}, "DoAdd :: Execution Error", nullptr, true},
    /* sub */ {STD_KINDS("DoSub"), STR_ALL("DoSub ::" ENGINE), STR_ALL("DoSub ::" ENGINE), "DoSub:: Execution Error",
               nullptr, false},
    /* and */ {STD_KINDS("DoAnd"), {"DoAnd :1:" ENGINE, "DoAnd :2:" ENGINE}, STR_ALL("DoAnd ::" ENGINE),
               "DoAnd :: Execution Error", nullptr, false},
    /* or */ {STD_KINDS("DoOr"), {"DoOr :1:" ENGINE, "DoOr :2:" ENGINE}, {"DoOr ::" ENGINE, "DoOr :2:" ENGINE},
              "DoOr :: Execution Error", nullptr, false},
    /* xor */ {STD_KINDS("DoXor"), {"DoXor :1:" ENGINE, "DoXor :2:" ENGINE}, {"DoXor :1:" ENGINE, "DoXor :2:" ENGINE},
               "DoXor :: Execution Error", nullptr, false},
    /* shl */ {{{"DoShl :: illegal pointer use", "DoShl :: undefined value", "DoShl :: illegal array use", "DoShl :: Malformed variable"},
               {"DoShl :2: illegal pointer use", "DoShl :2: undefined value", "DoShl :2: illegal array use", "DoShl :2: Malformed variable"}},
              {"DoShl ::" ENGINE, "DoShl :2:" ENGINE}, {"DoShl ::" ENGINE, "DoShl :2:" ENGINE}, "DoShl :: Execution Error", nullptr, false},
    /* shr */ {STD_KINDS("DoShr"), {"DoShr :1:" ENGINE, "DoShr :2:" ENGINE}, {"DoShr :1:" ENGINE, "DoShr :2:" ENGINE},
               "DoShr :: Execution Error", nullptr, false},
};

// Reads an operand at p; side 0 is the top entry, 1 the one below.
void ReadOperand(Operand* o, uint8_t* p, int side, const OpMessages& m, VMExec* vm) {
    // Turns the declared type into an effective one and copies the payload out, so that the result
    // may later be written over the same stack bytes. Strings are refused here, before Compute,
    // unless the operator takes them.
    switch (o->declared) {
        case VM_DOUBLE: o->eff = E_DOUBLE; o->d = vm::ReadF64(p); return;
        case VM_FLOAT: o->eff = E_FLOAT; o->f = vm::ReadF32(p); return;
        case VM_INT32: o->eff = E_INT32; o->i = vm::ReadI32(p); return;
        case VM_INT64: o->eff = E_INT64; o->l = vm::ReadI64(p); return;
        // A declared bool is the one source of E_BOOL. It keeps the raw 32-bit integer, which the
        // logical cases test against zero.
        case VM_BOOL: o->eff = E_BOOL; o->i = vm::ReadI32(p); return;
        case VM_STRING:
            if (!m.takesStrings) {
                VM_Error(vm, "%s", m.stringEntry[side]);
                o->eff = E_ERROR;
                return;
            }
            o->eff = E_STRING;
            // Taking the handle frees its table slot and moves the reference to this operand, so
            // ReleaseOperand must run once the result is computed.
            o->s = vm::TakeString(p);
            return;
        case VM_VARIABLE: {
            // A plain byte copy, with no new reference counted: the reference held by the stack
            // entry passes to this copy, and ReleaseOperand frees it whatever kind it turned out
            // to be, including the kinds refused below.
            std::memcpy(&o->value, p, 16);
            o->fromValue = true;
            RValue* v = &o->value;
            switch (v->Kind()) {
                case KIND_NUMBER:
                // A bool inside a variable is stored as a double and joins the arithmetic as a
                // number, unlike a declared VM_BOOL entry. For example, a variable holding true
                // plus 2.0 gives 3.0.
                case KIND_BOOL: o->eff = E_DOUBLE; o->d = v->val; return;
                case KIND_INT32: o->eff = E_INT32; o->i = v->v32; return;
                case KIND_INT64: o->eff = E_INT64; o->l = v->v64; return;
                case KIND_STRING:
                    if (m.takesStrings) {
                        o->eff = E_STRING;
                        o->s = v->str;
                        return;
                    }
                    VM_Error(vm, "%s", m.stringValue[side]);
                    o->eff = E_ERROR;
                    return;
                case KIND_PTR: VM_Error(vm, "%s", m.kind[side][0]); break;
                case KIND_UNDEFINED: VM_Error(vm, "%s", m.kind[side][1]); break;
                case KIND_ARRAY: VM_Error(vm, "%s", m.kind[side][2]); break;
                default: VM_Error(vm, "%s", m.kind[side][3]); break;
            }
            o->eff = E_ERROR;
            return;
        }
        // Types without a case, such as VM_DEBUG_STRING, get no message here. The E_ERROR makes
        // Compute return false, and EngineBinary then reports the operator's noCase text.
        default: o->eff = E_ERROR; return;
    }
}

// E_FLOAT and E_BOOL are left out, so a pair with a declared float, or a bool beside an int32,
// gets past this test in no operator and ends in the noCase error.
bool IsNumeric(Eff e) { return e == E_DOUBLE || e == E_INT32 || e == E_INT64; }
// Meant for operands that passed IsNumeric. Anything that is neither a double nor an int32 is read
// from l, so another type would give the unset 0.
double AsDouble(const Operand& o) { return o.eff == E_DOUBLE ? o.d : o.eff == E_INT32 ? o.i : static_cast<double>(o.l); }
// The same precondition as AsDouble. A double loses its fraction here and an int32 is
// sign-extended, so -1 stays -1 in 64 bits.
int64_t AsInt64(const Operand& o) { return o.eff == E_DOUBLE ? Real_TruncToInt64(o.d) : o.eff == E_INT32 ? o.i : o.l; }

// What Compute hands back; type names the field to read, with i shared by int32 and bool. The zero
// defaults matter, because a division by zero sets only the type and lets the value stand as 0. A
// string in s is a new reference that passes to the stack entry.
struct Result {
    Eff type = E_ERROR;
    double d = 0;
    int32_t i = 0;
    int64_t l = 0;
    RefString* s = nullptr;
};

// Keeps the low 32 bits, going through unsigned so that out-of-range input wraps: 2147483648
// becomes -2147483648.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The numeric result type of a pair.
Eff NumericType(const Operand& a, const Operand& b) {
    // A double on either side wins, then an int64. The last return means both are int32, provided
    // the caller has checked IsNumeric first; later code relies on this when it reads L.i and R.i
    // directly.
    if (a.eff == E_DOUBLE || b.eff == E_DOUBLE) return E_DOUBLE;
    if (a.eff == E_INT64 || b.eff == E_INT64) return E_INT64;
    return E_INT32;
}

// Returns a new string and leaves both inputs to the caller. A null input counts as empty. Lengths
// come from strlen, so "ab" and "cd" make a string of length 4 with its terminator at index 4.
RefString* JoinStrings(RefString* left, RefString* right) {
    const char* a = left != nullptr ? left->text : "";
    const char* b = right != nullptr ? right->text : "";
    size_t la = std::strlen(a), lb = std::strlen(b);
    auto* s = new RefString(static_cast<int32_t>(la + lb));
    std::memcpy(s->text, a, la);
    std::memcpy(s->text + la, b, lb);
    s->text[la + lb] = '\0';
    return s;
}

// Returns a new string and does not release the input. "ab" with n = 3 makes 6 bytes, copied at
// offsets 0, 2 and 4.
RefString* RepeatString(RefString* text, int64_t n) {
    const char* t = text != nullptr ? text->text : "";
    size_t len = std::strlen(t);
    // A zero or negative count, or an empty or null text, still yields a real string object, so
    // the caller has a reference to push.
    if (n <= 0 || len == 0) return new RefString("");
    size_t total = len * static_cast<size_t>(n);
    auto* s = new RefString(static_cast<int32_t>(total));
    for (int64_t k = 0; k < n; ++k) std::memcpy(s->text + static_cast<size_t>(k) * len, t, len);
    s->text[total] = '\0';
    return s;
}

// The divisor must not be zero; callers test that first. Dividing the lowest int64 by -1
// overflows, which is undefined in C++ and traps on some processors, so -1 is handled as an
// unsigned negation that wraps back to the lowest value.
int64_t Div64(int64_t a, int64_t b) { return (b == -1) ? static_cast<int64_t>(0ull - static_cast<uint64_t>(a)) : a / b; }
// Needs the same detour for -1 as Div64, since the lowest value % -1 is undefined too; the
// remainder by -1 is 0 for every dividend.
int64_t Rem64(int64_t a, int64_t b) { return (b == -1) ? 0 : a % b; }
// Negates in 64 bits and wraps, so -2147483648 by -1 gives -2147483648.
int32_t Div32(int32_t a, int32_t b) { return (b == -1) ? Wrap32(-static_cast<int64_t>(a)) : a / b; }
int32_t Rem32(int32_t a, int32_t b) { return (b == -1) ? 0 : a % b; }

// Computes left op right; false when the operator has no case for the pair.
bool Compute(OpId op, const Operand& L, const Operand& R, uint32_t word, Result* out, VMExec* vm) {
    const OpMessages& m = kMessages[op];
    // Joining needs strings on both sides. A string beside a number falls through to the numeric
    // test, fails it and is reported as having no case.
    if (op == OP_ADD && L.eff == E_STRING && R.eff == E_STRING) {
        out->type = E_STRING;
        out->s = JoinStrings(L.s, R.s);
        return true;
    }
    // The count must be on the left and the string on the right: 3 * "ab" gives "ababab", while
    // "ab" * 3 has no case. A double count is truncated, so 2.9 repeats twice, and an int64 count
    // is not accepted.
    if (op == OP_MUL && R.eff == E_STRING && (L.eff == E_DOUBLE || L.eff == E_INT32)) {
        int64_t n = L.eff == E_DOUBLE ? Real_TruncToInt64(L.d) : L.i;
        out->type = E_STRING;
        out->s = RepeatString(R.s, n);
        return true;
    }
    // Bools are handled before the numeric test, which would refuse them. Two declared bools
    // combine logically and stay a bool, so any non-zero value counts as true.
    if (op == OP_AND || op == OP_OR || op == OP_XOR) {
        if (L.eff == E_BOOL && R.eff == E_BOOL) {
            bool a = L.i != 0, b = R.i != 0;
            out->type = E_BOOL;
            out->i = op == OP_AND ? (a && b) : op == OP_OR ? (a || b) : (a != b);
            return true;
        }
        // A double with a bool works bitwise on the truncated double, in either order, and gives a
        // double: 6.0 & true is 0.0 and 6.0 | true is 7.0. Xor has no such case, so that pair is
        // an error.
        if (op != OP_XOR && ((L.eff == E_DOUBLE && R.eff == E_BOOL) || (L.eff == E_BOOL && R.eff == E_DOUBLE))) {
            const Operand& dbl = L.eff == E_DOUBLE ? L : R;
            const Operand& bl = L.eff == E_BOOL ? L : R;
            int64_t a = Real_TruncToInt64(dbl.d);
            out->type = E_DOUBLE;
            out->d = op == OP_AND ? static_cast<double>(a & static_cast<int64_t>(bl.i))
                                  : static_cast<double>(a | (bl.i == 1 ? 1 : 0));
            return true;
        }
    }
    if (!IsNumeric(L.eff) || !IsNumeric(R.eff)) return false;
    const Eff t = NumericType(L, R);
    switch (op) {
        case OP_ADD:
        case OP_SUB:
        case OP_MUL: {
            out->type = t;
            if (t == E_DOUBLE) {
                double a = AsDouble(L), b = AsDouble(R);
                out->d = op == OP_ADD ? a + b : op == OP_SUB ? a - b : a * b;
            } else {
                // Integers are computed unsigned in 64 bits because unsigned overflow wraps where
                // signed overflow is undefined. The low 32 bits are also right for an int32 pair:
                // 2147483647 + 1 comes out as -2147483648.
                uint64_t a = static_cast<uint64_t>(AsInt64(L)), b = static_cast<uint64_t>(AsInt64(R));
                uint64_t r = op == OP_ADD ? a + b : op == OP_SUB ? a - b : a * b;
                if (t == E_INT64) out->l = static_cast<int64_t>(r);
                else out->i = static_cast<int32_t>(static_cast<uint32_t>(r));
            }
            return true;
        }
        case OP_DIV: {
            out->type = t;
            if (t == E_DOUBLE) {
                // Double division does not check for zero, so 7.0 / 0.0 follows the floating-point
                // rules and gives infinity. Only the integer branch below reports an error.
                out->d = AsDouble(L) / AsDouble(R);
                return true;
            }
            if (AsInt64(R) == 0) {
                // Returning true after the error keeps EngineBinary from adding the noCase error.
                // The result is then the default 0 in type t.
                VM_Error(vm, "%s", m.divideByZero);
                out->type = t;
                return true;
            }
            // Integer division drops the fraction toward zero: 7 / 2 is 3 and -7 / 2 is -3.
            if (t == E_INT64) out->l = Div64(AsInt64(L), AsInt64(R));
            else out->i = Div32(L.i, R.i);
            return true;
        }
        case OP_REM: {
            // A double divisor is tested after truncation, because the branches below divide by
            // its integer part. A divisor of 0.5 therefore counts as zero here.
            auto zero = [&](bool doubleDivisor) {
                return doubleDivisor ? Real_TruncToInt32(std::fabs(R.d)) == 0 : AsInt64(R) == 0;
            };
            if (zero(R.eff == E_DOUBLE)) {
                VM_Error(vm, "%s", m.divideByZero);
                // The type has to match what the successful branches would give, and a double by
                // an int64 is the one pair whose result is not t.
                out->type = (L.eff == E_DOUBLE && R.eff == E_INT64) ? E_INT64 : t;
                return true;
            }
            // This operator gives the whole-number quotient: both sides are truncated first, then
            // divided. 7.5 by 2.0 becomes 7 / 2 and gives 3.0. The branches differ in the width
            // used and in the result type.
            if (L.eff == E_DOUBLE && R.eff == E_DOUBLE) {
                out->type = E_DOUBLE;
                out->d = static_cast<double>(Div64(Real_TruncToInt64(L.d), Real_TruncToInt64(R.d)));
            } else if (L.eff == E_INT32 && R.eff == E_DOUBLE) {
                out->type = E_DOUBLE;
                // With an int32 on the left the divisor is cut to 32 bits and the division is done
                // in 32 bits, but the result is still a double.
                out->d = Div32(L.i, Real_TruncToInt32(R.d));
            } else if (L.eff == E_DOUBLE && R.eff == E_INT32) {
                out->type = E_DOUBLE;
                out->d = static_cast<double>(Div64(Real_TruncToInt64(L.d), R.i));
            } else if (L.eff == E_INT64 && R.eff == E_DOUBLE) {
                out->type = E_DOUBLE;
                out->d = static_cast<double>(Div64(L.l, Real_TruncToInt64(R.d)));
            } else if (L.eff == E_DOUBLE && R.eff == E_INT64) {
                // Here the divisor's type wins and the result is an int64, whereas an int64
                // divided by a double gives a double.
                out->type = E_INT64;
                out->l = Div64(Real_TruncToInt64(L.d), R.l);
            } else if (t == E_INT32) {
                out->type = E_INT32;
                out->i = Div32(L.i, R.i);
            } else {
                out->type = E_INT64;
                out->l = Div64(AsInt64(L), AsInt64(R));
            }
            return true;
        }
        case OP_MOD: {
            out->type = t;
            // A double divisor closer to zero than 1e-10 counts as zero, while fractions such as
            // 0.5 are allowed, unlike in OP_REM.
            bool zero = R.eff == E_DOUBLE ? std::fabs(R.d) < 1e-10 : AsInt64(R) == 0;
            if (zero) {
                VM_Error(vm, "%s", m.divideByZero);
                return true;
            }
            // The result takes the sign of the dividend in all three forms: -7 by 3 gives -1, and
            // 5.5 by 2.0 gives 1.5.
            if (t == E_DOUBLE) out->d = std::fmod(AsDouble(L), AsDouble(R));
            else if (t == E_INT64) out->l = Rem64(AsInt64(L), AsInt64(R));
            else out->i = Rem32(L.i, R.i);
            return true;
        }
        case OP_AND:
        case OP_OR:
        case OP_XOR: {
            out->type = t;
            // Doubles are truncated to 64-bit integers, combined and converted back, so 5.9 & 3.0
            // is 1.0. For an int32 pair both sides are sign-extended, so the combined value still
            // fits in 32 bits.
            int64_t a = AsInt64(L), b = AsInt64(R);
            int64_t r = op == OP_AND ? (a & b) : op == OP_OR ? (a | b) : (a ^ b);
            if (t == E_DOUBLE) out->d = static_cast<double>(r);
            else if (t == E_INT64) out->l = r;
            else out->i = static_cast<int32_t>(r);
            return true;
        }
        case OP_SHL:
        case OP_SHR: {
            const bool right = op == OP_SHR;
            // Bit 15 of the instruction word matters for right shifts only. It makes the code
            // clear the top bit of the already shifted result.
            const bool masked = right && (word & 0x8000u) != 0;
            const int64_t count = R.eff == E_DOUBLE ? Real_TruncToInt64(R.d) : AsInt64(R);
            // An int32 on the left shifts in 32 bits, with the count taken modulo 32, so a shift
            // by 33 moves one place. An int64 count does not come here; it goes to the 64-bit path
            // below and gives an int64.
            if (L.eff == E_INT32 && (R.eff == E_INT32 || R.eff == E_DOUBLE)) {
                const int c = static_cast<int>(count & 31);
                // The right shift keeps the sign: -8 >> 1 is -4. The left shift goes through
                // unsigned so that bits moved into or past the sign bit are simply kept or
                // dropped.
                int32_t r = right ? (L.i >> c) : static_cast<int32_t>(static_cast<uint32_t>(L.i) << c);
                if (masked) r &= 0x7FFFFFFF;
                if (R.eff == E_INT32) {
                    out->type = E_INT32;
                    out->i = r;
                } else {
                    out->type = E_DOUBLE;
                    // A double count makes the result a double, and a right shift then reads the
                    // 32 bits as unsigned: -8 shifted right by 1.0 gives 4294967292.0 when bit 15
                    // is clear.
                    out->d = right ? static_cast<double>(static_cast<uint32_t>(r)) : static_cast<double>(r);
                }
                return true;
            }
            // The low 8 bits of the count are used, so 256 shifts by 0 and -1 shifts by 255.
            // Counts from 64 up are resolved by hand below, because C++ leaves shifting a 64-bit
            // value that far undefined.
            const int c = static_cast<int>(count & 0xFF);
            const int64_t a = AsInt64(L);
            int64_t r;
            // A shift past the width leaves only copies of the sign: -1 for a negative value and 0
            // otherwise.
            if (right) r = c >= 64 ? (a < 0 ? -1 : 0) : (a >> c);
            else r = c >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(a) << c);
            if (masked) r &= 0x7FFFFFFFFFFFFFFFll;
            if (L.eff == E_DOUBLE || R.eff == E_DOUBLE) {
                out->type = E_DOUBLE;
                out->d = right ? static_cast<double>(static_cast<uint64_t>(r)) : static_cast<double>(r);
            } else {
                out->type = E_INT64;
                out->l = r;
            }
            return true;
        }
    }
    return false;
}

// The kind stored when the result goes into a variable. Bool and error results fall to
// KIND_NUMBER, so EngineBinary must store them as a double or as zero bits, which read as 0.0.
uint32_t KindOf(Eff t) {
    switch (t) {
        case E_STRING: return KIND_STRING;
        case E_INT32: return KIND_INT32;
        case E_INT64: return KIND_INT64;
        default: return KIND_NUMBER;
    }
}

void ReleaseOperand(Operand* o) {
    // The order of these tests matters. A string read from a variable has fromValue set and
    // E_STRING as well; freeing the value already drops that reference, and releasing s too would
    // drop it twice.
    if (o->fromValue) RValue_Free(&o->value);
    else if (o->eff == E_STRING) RefString::Release(o->s);
}

// Runs one operator under the engine's rules. The stack grows down: the right operand is at sp and
// the left one above it. Both are read, computed and released, then the result is placed so that
// it ends where the left operand ended, and its address is the new stack pointer.
uint8_t* EngineBinary(OpId op, uint32_t word, uint8_t* sp, VMExec* vm) {
    const OpMessages& m = kMessages[op];
    Operand R, L;
    // Bits 16 to 19 of the word give the type of the top entry, and bits 20 to 23 the type of the
    // one below.
    R.declared = static_cast<int>((word >> 16) & 15);
    L.declared = static_cast<int>((word >> 20) & 15);
    const int sr = vm::EntrySize(R.declared);
    const int sl = vm::EntrySize(L.declared);
    ReadOperand(&R, sp, 0, m, vm);
    ReadOperand(&L, sp + sr, 1, m, vm);
    // The first byte past both operands. Two int32 entries put it at sp + 8, so an int32 result
    // goes to sp + 4; an int32 on top of a double puts it at sp + 12, so a double result also goes
    // to sp + 4.
    uint8_t* end = sp + sr + sl;
    const bool asValue = R.declared == VM_VARIABLE || L.declared == VM_VARIABLE;
    Result res;
    if (!Compute(op, L, R, word, &res, vm)) VM_Error(vm, "%s", m.noCase);
    // Must follow Compute, which reads the operand strings without taking references. Joined and
    // repeated results are new strings, so they outlive this release.
    ReleaseOperand(&L);
    ReleaseOperand(&R);
    // One variable among the operands is enough to make the result a 16-byte variable; otherwise
    // it is a bare typed entry as wide as its type.
    if (asValue) {
        uint8_t* place = end - 16;
        RValue* v = vm::AsValue(place);
        uint32_t flags = L.declared == VM_VARIABLE ? L.value.flags : v->flags;
        switch (res.type) {
            case E_DOUBLE: v->val = res.d; break;
            // The whole 64-bit slot is cleared first, so no bytes of the old contents remain
            // beside the 32-bit integer.
            case E_INT32: v->v64 = 0; v->v32 = res.i; break;
            case E_INT64: v->v64 = res.l; break;
            case E_STRING: v->str = res.s; break;
            case E_BOOL: v->val = res.i; break;
            default: v->v64 = 0; break;
        }
        v->flags = flags;
        v->kind = KindOf(res.type);
        return place;
    }
    switch (res.type) {
        case E_DOUBLE: end -= 8; vm::WriteF64(end, res.d); break;
        case E_INT64: end -= 8; vm::WriteI64(end, res.l); break;
        case E_INT32:
        case E_BOOL: end -= 4; vm::WriteI32(end, res.i); break;
        case E_STRING: end -= 4; vm::WriteString(end, res.s); break;
        // With no result, a 4-byte zero is left in place of the operands if VM_Error returns.
        default: end -= 4; vm::WriteI32(end, 0); break;
    }
    return end;
}

// ---- Script-object rules ----

struct JsPair {
    RValue left;
    RValue right;
    uint8_t* sp;
};

JsPair TakePair(uint32_t word, uint8_t* sp) {
    JsPair p;
    RValue_SetUnset(&p.right);
    RValue_SetUnset(&p.left);
    // The right operand is on top, so it has to be popped first; the returned pointer then leads
    // to the left one.
    sp = VM_PopAsValue(static_cast<int>((word >> 16) & 15), sp, &p.right);
    sp = VM_PopAsValue(static_cast<int>((word >> 20) & 15), sp, &p.left);
    p.sp = sp;
    return p;
}

void FreePair(JsPair* p) {
    RValue_Free(&p->left);
    RValue_Free(&p->right);
}

// Script results are pushed as 16-byte values whatever types the operands were declared with, in
// contrast to the engine's typed results.
uint8_t* PushNumber(uint8_t* sp, double d) {
    sp -= 16;
    RValue_SetNumber(vm::AsValue(sp), d);
    return sp;
}

// Converts with a service; false (after throwing on failure 1) when the handler must stop.
bool Convert(int (*fn)(RValue*, const RValue*), RValue* out, const RValue* in, const char* message) {
    // 0 means success and 1 means a TypeError is thrown here with the given message. Other codes
    // stop the handler without a throw from this function.
    int r = fn(out, in);
    if (r == 0) return true;
    if (r == 1) JS_ThrowTypeError(message);
    return false;
}

struct JsNames {
    const char* unsetLeft;
    const char* unsetRight;
    const char* failLeft;
    const char* failRight;
};

// Both operands converted by fn; the handler's numbers go to a and b.
bool JsOperands(JsPair* p, int (*fnLeft)(RValue*, const RValue*), int (*fnRight)(RValue*, const RValue*),
                const JsNames& n, double* a, double* b) {
    // Both unset checks come before the first conversion, so a missing right operand is reported
    // before the left one is converted.
    if (p->left.Kind() == KIND_UNSET) {
        JS_ThrowReferenceError(n.unsetLeft);
        return false;
    }
    if (p->right.Kind() == KIND_UNSET) {
        JS_ThrowReferenceError(n.unsetRight);
        return false;
    }
    RValue x, y;
    RValue_SetUndefined(&x);
    RValue_SetUndefined(&y);
    if (!Convert(fnLeft, &x, &p->left, n.failLeft)) return false;
    // The left side is already converted at this point and x may own something, so it is freed
    // before leaving.
    if (!Convert(fnRight, &y, &p->right, n.failRight)) {
        RValue_Free(&x);
        return false;
    }
    *a = x.val;
    *b = y.val;
    RValue_Free(&x);
    RValue_Free(&y);
    return true;
}

// The remainder by the script rules. An infinite dividend or a zero divisor gives NaN. A zero
// dividend, or an infinite divisor, returns the dividend itself, so 5 by infinity is 5 and -0
// keeps its sign. Otherwise the sign follows the dividend: -5 by 3 is -2.
double JsRemainder(double a, double b) {
    if (std::isnan(a) || std::isnan(b) || std::isinf(a) || b == 0.0) return std::nan("");
    if (std::isinf(b) || a == 0.0) return a;
    return std::fmod(a, b);
}

// Runs one operator under the script rules. Both operands are popped first, and out moves down
// only when a result is pushed. After a failed conversion or an unset operand the returned pointer
// therefore lies past both operands, with no result on the stack.
uint8_t* JsBinary(OpId op, int mode, uint32_t word, uint8_t* sp) {
    JsPair p = TakePair(word, sp);
    double a = 0, b = 0;
    uint8_t* out = p.sp;
    switch (op) {
        case OP_ADD:
            // Mode 1 is the addition that may join strings; mode 2 goes straight to numbers. With
            // "1" and 2, mode 1 gives "12" and mode 2 gives 3.
            if (mode == 1) {
                if (p.left.Kind() == KIND_UNSET) {
                    JS_ThrowReferenceError("could not find variable before '+' operator");
                    break;
                }
                if (p.right.Kind() == KIND_UNSET) {
                    JS_ThrowReferenceError("could not find variable after '+' operator");
                    break;
                }
                RValue x, y;
                RValue_SetUndefined(&x);
                RValue_SetUndefined(&y);
                // Objects are reduced to primitives before the string test, left before right,
                // because only the primitive shows whether the operands are to be joined or added.
                int r = F_JS_ToPrimitive(&x, &p.left, JS_HINT_NUMBER);
                if (r != 0) {
                    if (r == 1) JS_ThrowTypeError("Could not convert left-hand-side of add operator to a primitive");
                    break;
                }
                r = F_JS_ToPrimitive(&y, &p.right, JS_HINT_NUMBER);
                if (r != 0) {
                    if (r == 1) JS_ThrowTypeError("Could not convert right-hand-side of add operator to a primitive");
                    // This break skips the shared release of x and y below, so x is freed here.
                    RValue_Free(&x);
                    break;
                }
                // One string is enough to turn the addition into a join; the other side is then
                // converted to text.
                if (x.Kind() == KIND_STRING || y.Kind() == KIND_STRING) {
                    RValue sx, sy;
                    RValue_SetUndefined(&sx);
                    RValue_SetUndefined(&sy);
                    if (F_JS_ToString(&sx, &x) == 0 && F_JS_ToString(&sy, &y) == 0) {
                        out -= 16;
                        RValue* v = vm::AsValue(out);
                        // JoinStrings makes a new string that the pushed value owns, so sx and sy
                        // are freed separately afterwards.
                        v->str = JoinStrings(sx.str, sy.str);
                        v->flags = 0;
                        v->kind = KIND_STRING;
                    }
                    RValue_Free(&sx);
                    RValue_Free(&sy);
                } else {
                    RValue nx, ny;
                    RValue_SetUndefined(&nx);
                    RValue_SetUndefined(&ny);
                    // The && stops at the first failure, so the right side is not converted and no
                    // second error is thrown when the left one fails.
                    if (Convert(F_JS_ToNumber, &nx, &x, "Could not convert left-hand-side of add operator to a number") &&
                        Convert(F_JS_ToNumber, &ny, &y, "Could not convert right-hand-side of add operator to a number"))
                        out = PushNumber(out, nx.val + ny.val);
                    RValue_Free(&nx);
                    RValue_Free(&ny);
                }
                RValue_Free(&x);
                RValue_Free(&y);
            } else if (JsOperands(&p, F_JS_ToNumber, F_JS_ToNumber,
                                  {"could not find variable before '+'", "could not find variable after '+'",
                                   "Could not convert left-hand-side of add operator to a number # 2",
                                   "Could not convert right-hand-side of add operator to a number # 2"},
                                  &a, &b)) {
                out = PushNumber(out, a + b);
            }
            break;
        case OP_SUB:
            if (JsOperands(&p, F_JS_ToNumber, F_JS_ToNumber,
                           {"could not find variable before '-'", "could not find variable after '-'",
                            "Could not convert left-hand-side of subtraction operator to a number",
                            "Could not convert right-hand-side of subtraction operator to a number"},
                           &a, &b))
                out = PushNumber(out, a - b);
            break;
        case OP_MUL:
        case OP_DIV:
            if (JsOperands(&p, F_JS_ToNumber, F_JS_ToNumber,
                           {op == OP_MUL ? "could not find lhs variable on multiply" : "could not find lhs variable on div",
                            op == OP_MUL ? "could not find lhs variable on multiply" : "could not find lhs variable on div",
                            "Could not convert left-hand-side of '*' operator to a number",
                            "Could not convert right-hand-side of '*' operator to a number"},
                           &a, &b))
                out = PushNumber(out, op == OP_MUL ? a * b : a / b);
            break;
        case OP_MOD:
            if (JsOperands(&p, F_JS_ToNumber, F_JS_ToNumber,
                           {"could not find lhs variable on mod", "could not find lhs variable on mod",
                            "Could not convert left-hand-side of '%' operator to a number",
                            "Could not convert right-hand-side of '%' operator to a number"},
                           &a, &b))
                out = PushNumber(out, JsRemainder(a, b));
            break;
        case OP_AND:
            // The converters narrow both sides to the int32 range but deliver them as doubles, so
            // the casts back to int32 lose nothing.
            if (JsOperands(&p, F_JS_ToInt32, F_JS_ToInt32,
                           {"could not find variable before '&'", "could not find variable after '&'",
                            "DoAdd - could not convert lhs expr to a number", "DoAdd - could not convert rhs expr to a number"},
                           &a, &b))
                out = PushNumber(out, static_cast<double>(static_cast<int32_t>(a) & static_cast<int32_t>(b)));
            break;
        case OP_OR:
            if (JsOperands(&p, F_JS_ToInt32, F_JS_ToInt32,
                           {"could not find variable before '|'", "could not find variable after '|'",
                            "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"},
                           &a, &b))
                out = PushNumber(out, static_cast<double>(static_cast<int32_t>(a) | static_cast<int32_t>(b)));
            break;
        case OP_XOR:
            if (JsOperands(&p, F_JS_ToInt32, F_JS_ToInt32,
                           {"could not find variable before '^'", "could not find variable after '^'",
                            "DoXor - could not convert lhs expr to a number", "DoXor - could not convert rhs expr to a number"},
                           &a, &b))
                out = PushNumber(out, static_cast<double>(static_cast<int32_t>(a) ^ static_cast<int32_t>(b)));
            break;
        case OP_SHL:
            // The count is masked to 0 to 31, so 1 << 33 gives 2 and a count of -1 shifts by 31.
            // The left value is shifted as unsigned and read back as signed, so 1 << 31 gives
            // -2147483648.
            if (JsOperands(&p, F_JS_ToInt32, F_JS_ToInt32,
                           {"could not find variable before '<<'", "could not find variable after '<<'",
                            "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"},
                           &a, &b))
                out = PushNumber(out, static_cast<double>(static_cast<int32_t>(
                                          static_cast<uint32_t>(static_cast<int32_t>(a)) << (static_cast<uint32_t>(static_cast<int64_t>(b)) & 31))));
            break;
        case OP_SHR:
            // Bit 15 selects the unsigned shift: the left side is converted to uint32, so -1
            // shifted by 0 gives 4294967295. Such values exceed the int32 range, which is why the
            // casts pass through int64.
            if ((word & 0x8000u) != 0) {
                if (JsOperands(&p, F_JS_ToUint32, F_JS_ToUint32,
                               {"could not find variable before '>>'", "could not find variable after '>>'",
                                "DoOr - could not convert lhs expr to a number #1", "DoOr - could not convert rhs expr to a number #1"},
                               &a, &b))
                    out = PushNumber(out, static_cast<double>(static_cast<uint32_t>(static_cast<int64_t>(a)) >>
                                                              (static_cast<uint32_t>(static_cast<int64_t>(b)) & 31)));
            } else if (JsOperands(&p, F_JS_ToInt32, F_JS_ToUint32,
                                  {"could not find variable before '>>'", "could not find variable after '>>'",
                                   "DoOr - could not convert lhs expr to a number #2", "DoOr - could not convert rhs expr to a number #2"},
                                  &a, &b)) {
                // The signed shift copies the sign bit, so -8 >> 1 gives -4; only the count is
                // converted as unsigned.
                out = PushNumber(out, static_cast<double>(static_cast<int32_t>(a) >> (static_cast<uint32_t>(static_cast<int64_t>(b)) & 31)));
            }
            break;
        default: break;
    }
    // Reached by the failing paths as well, since they leave the switch with break rather than
    // return; a direct return would leak both operands.
    FreePair(&p);
    return out;
}

// Decides by operator and mode which set of rules applies. OP_REM has no script form and lands in
// the default, so it runs under the engine's rules in every mode.
bool UsesScriptRules(OpId op, int mode) {
    switch (op) {
        case OP_ADD: return mode == 1 || mode == 2;
        case OP_SUB:
        case OP_MUL:
        case OP_DIV:
        case OP_MOD: return mode == 1;
        case OP_AND:
        case OP_OR:
        case OP_XOR:
        case OP_SHL:
        case OP_SHR: return mode != 0;
        default: return false;
    }
}

uint8_t* Binary(OpId op, uint32_t word, uint8_t* sp, VMExec* vm) {
    // Bits 8 to 11 of the instruction word hold the mode, which is separate from the operand types
    // in bits 16 to 23.
    const int mode = static_cast<int>((word >> 8) & 15);
    if (UsesScriptRules(op, mode)) return JsBinary(op, mode, word, sp);
    return EngineBinary(op, word, sp, vm);
}

}  // namespace

// These entry points share one signature and differ only in the OpId. Each takes the instruction
// word and the stack pointer and returns the new stack pointer, which the caller must use from
// then on.
uint8_t* DoMul(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_MUL, w, sp, vm); }
uint8_t* DoDiv(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_DIV, w, sp, vm); }
uint8_t* DoRem(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_REM, w, sp, vm); }
uint8_t* DoMod(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_MOD, w, sp, vm); }
uint8_t* DoAdd(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_ADD, w, sp, vm); }
uint8_t* DoSub(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_SUB, w, sp, vm); }
uint8_t* DoAnd(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_AND, w, sp, vm); }
uint8_t* DoOr(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_OR, w, sp, vm); }
uint8_t* DoXor(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_XOR, w, sp, vm); }
uint8_t* DoShl(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_SHL, w, sp, vm); }
uint8_t* DoShr(uint32_t w, uint8_t* sp, uint32_t*, VMExec* vm) { return Binary(OP_SHR, w, sp, vm); }

namespace {

// The script rules for the one-operand handlers. The operand is popped as a value and, as in
// JsBinary, nothing is pushed when it is unset or cannot be converted.
uint8_t* JsUnary(bool negate, int mode, uint32_t word, uint8_t* sp) {
    RValue v;
    RValue_SetUnset(&v);
    sp = VM_PopAsValue(static_cast<int>((word >> 16) & 15), sp, &v);
    RValue n;
    RValue_SetUndefined(&n);
    if (negate) {
        if (v.Kind() == KIND_UNSET) {
            JS_ThrowReferenceError(mode == 1 ? "could not find lhs variable in unary-" : "could not find lhs variable in unary - #2");
        } else if (Convert(F_JS_ToNumber, &n, &v, "Unary - could not convert expr to a number")) {
            // Mode 1 negates, turning 0 into -0 and passing NaN through unchanged. Mode 2 only
            // converts to a number, so "5" becomes 5.
            sp = PushNumber(sp, mode == 1 ? (std::isnan(n.val) ? n.val : -n.val) : n.val);
        }
    } else if (mode == 1) {
        if (v.Kind() == KIND_UNSET) {
            JS_ThrowReferenceError("could not find lhs variable in logical not");
        } else {
            // Logical not pushes a 4-byte 0 or 1, unlike the other results here, which are 16-byte
            // values. The instruction that follows must expect that width.
            sp -= 4;
            vm::WriteI32(sp, JS_ToBoolean(&v) ? 0 : 1);
        }
    } else {
        if (v.Kind() == KIND_UNSET) {
            JS_ThrowReferenceError("could not find lhs variable in binary not");
        } else if (Convert(F_JS_ToInt32, &n, &v, "Unary ~ could not convert expr to a number")) {
            // Bitwise not works on the int32 form: 5.7 becomes 5 and gives -6.
            sp = PushNumber(sp, static_cast<double>(~static_cast<int32_t>(n.val)));
        }
    }
    RValue_Free(&n);
    RValue_Free(&v);
    return sp;
}

}  // namespace

uint8_t* DoNeg(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    const int mode = static_cast<int>((word >> 8) & 15);
    if (mode == 1 || mode == 2) return JsUnary(true, mode, word, sp);
    // The engine's negation rewrites the entry in place, so its type, its size and the stack
    // pointer stay the same. If VM_Error returns, a refused operand is left as it was.
    switch ((word >> 16) & 15) {
        case VM_DOUBLE: vm::WriteF64(sp, -vm::ReadF64(sp)); break;
        case VM_FLOAT: vm::WriteF32(sp, -vm::ReadF32(sp)); break;
        case VM_INT32:
        // Negating in 64 bits avoids signed overflow: -2147483648 wraps back to itself. A bool is
        // negated as an integer, so true becomes -1.
        case VM_BOOL: vm::WriteI32(sp, Wrap32(-static_cast<int64_t>(vm::ReadI32(sp)))); break;
        // Subtracting from an unsigned zero wraps, so the lowest int64 also stays as it is.
        case VM_INT64: vm::WriteI64(sp, static_cast<int64_t>(0ull - static_cast<uint64_t>(vm::ReadI64(sp)))); break;
        case VM_STRING: VM_Error(vm, "DoNeg ::" ENGINE); break;
        case VM_VARIABLE: {
            RValue* v = vm::AsValue(sp);
            switch (v->Kind()) {
                case KIND_NUMBER:
                // A bool in a variable holds its value as a double, so it is negated like a number
                // and keeps its kind.
                case KIND_BOOL: v->val = -v->val; break;
                case KIND_INT32: v->v32 = Wrap32(-static_cast<int64_t>(v->v32)); break;
                case KIND_INT64: v->v64 = static_cast<int64_t>(0ull - static_cast<uint64_t>(v->v64)); break;
                case KIND_STRING: VM_Error(vm, "DoNeg :1:" ENGINE); break;
                case KIND_PTR: VM_Error(vm, "DoNeg :1: illegal pointer use"); break;
                case KIND_UNDEFINED: VM_Error(vm, "DoNeg :1: undefined value"); break;
                case KIND_ARRAY: VM_Error(vm, "DoNeg :1: illegal array use"); break;
                default: VM_Error(vm, "DoNeg :1: Malformed variable"); break;
            }
            break;
        }
        default: break;
    }
    return sp;
}

uint8_t* DoNot(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    const int mode = static_cast<int>((word >> 8) & 15);
    // Modes 1 and 2 mean different operations here: logical not for 1 and bitwise not for 2. Other
    // modes use the engine's rules below, in place as in DoNeg.
    if (mode == 1 || mode == 2) return JsUnary(false, mode, word, sp);
    switch ((word >> 16) & 15) {
        // A double is truncated to int64, inverted and stored back as a double: 5.7 gives -6.0. A
        // float goes through int32 instead.
        case VM_DOUBLE: vm::WriteF64(sp, static_cast<double>(~Real_TruncToInt64(vm::ReadF64(sp)))); break;
        case VM_FLOAT: vm::WriteF32(sp, static_cast<float>(~Real_TruncToInt32(vm::ReadF32(sp)))); break;
        case VM_INT32: vm::WriteI32(sp, ~vm::ReadI32(sp)); break;
        case VM_INT64: vm::WriteI64(sp, ~vm::ReadI64(sp)); break;
        // A declared bool is inverted logically, so any non-zero value becomes 0.
        case VM_BOOL: vm::WriteI32(sp, vm::ReadI32(sp) == 0 ? 1 : 0); break;
        case VM_STRING: VM_Error(vm, "DoNot ::" ENGINE); break;
        case VM_VARIABLE: {
            RValue* v = vm::AsValue(sp);
            switch (v->Kind()) {
                case KIND_NUMBER:
                // A bool held in a variable is inverted bitwise like a number, so true (1.0)
                // becomes -2.0, whereas a declared bool entry would become 0.
                case KIND_BOOL: v->val = static_cast<double>(~Real_TruncToInt64(v->val)); break;
                case KIND_INT32: v->v32 = ~v->v32; break;
                case KIND_INT64: v->v64 = ~v->v64; break;
                case KIND_STRING: VM_Error(vm, "DoNot ::" ENGINE); break;
                case KIND_ARRAY: VM_Error(vm, "DoNot :: illegal array use"); break;
                // Pointers and undefined values share this message, where DoNeg has a separate
                // text for each.
                default: VM_Error(vm, "DoNot :: Malformed variable"); break;
            }
            break;
        }
        default: break;
    }
    return sp;
}
