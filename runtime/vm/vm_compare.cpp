// The set instruction (comparisons), popz and the fast pop into a local.
#include <cmath>
#include <cstring>

#include "runtime/core/error.h"
#include "runtime/core/object_base.h"
#include "runtime/core/operators.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/vm/vm_exec.h"
#include "runtime/vm/vm_internal.h"
#include "runtime/vm/vm_services.h"

namespace {

enum CmpType { C_DOUBLE, C_FLOAT, C_INT32, C_INT64, C_BOOL, C_STRING, C_UNDEFINED, C_OTHER };

// One decoded operand. The field t tells which of the others holds the content: i serves int32,
// bool and undefined alike. When fromValue is set, s only borrows the string that value holds.
struct CmpOperand {
    CmpType t = C_OTHER;
    double d = 0;
    int32_t i = 0;
    int64_t l = 0;
    RefString* s = nullptr;
    bool ownsString = false;  // a string entry, released after the compare
    bool fromValue = false;
    RValue value{};
};

// Decodes the entry at p without moving the stack pointer; the caller works out the sizes. The
// side only picks the error text, 0 being the entry on top.
void ReadCmp(CmpOperand* o, int declared, uint8_t* p, int side, VMExec* vm) {
    switch (declared) {
        case VM_DOUBLE: o->t = C_DOUBLE; o->d = vm::ReadF64(p); return;
        case VM_FLOAT: o->t = C_FLOAT; o->d = vm::ReadF32(p); return;
        case VM_INT32: o->t = C_INT32; o->i = vm::ReadI32(p); return;
        case VM_INT64: o->t = C_INT64; o->l = vm::ReadI64(p); return;
        case VM_BOOL: o->t = C_BOOL; o->i = vm::ReadI32(p); return;
        case VM_STRING:
            o->t = C_STRING;
            o->s = vm::TakeString(p);
            o->ownsString = true;
            return;
        case VM_VARIABLE: {
            // A plain byte copy takes over the reference the stack entry held, without counting it
            // up. ReleaseCmp gives it back, so the stack slot must not be freed as well.
            std::memcpy(&o->value, p, 16);
            o->fromValue = true;
            const RValue* v = &o->value;
            switch (v->Kind()) {
                case KIND_NUMBER:
                // A bool inside a value is kept as a double and so compares like a number, while a
                // VM_BOOL entry becomes C_BOOL and takes the bool branches of Difference.
                case KIND_BOOL: o->t = C_DOUBLE; o->d = v->val; return;
                case KIND_STRING: o->t = C_STRING; o->s = v->str; return;
                case KIND_ARRAY:
                case KIND_PTR:
                case KIND_OBJECT:
                case KIND_INT32: o->t = C_INT32; o->i = v->v32; return;
                case KIND_INT64: o->t = C_INT64; o->l = v->v64; return;
                case KIND_UNDEFINED: o->t = C_UNDEFINED; o->i = v->v32; return;
                default:
                    VM_Error(vm, side == 0 ? "DoSet :1: Malformed variable" : "DoSet :2: Malformed variable");
                    o->t = C_OTHER;
                    return;
            }
        }
        default: o->t = C_OTHER; return;
    }
}

// Releases through exactly one owner. A string that came inside a value goes away with that value,
// and releasing s as well would drop the reference twice.
void ReleaseCmp(CmpOperand* o) {
    if (o->fromValue) RValue_Free(&o->value);
    else if (o->ownsString) RefString::Release(o->s);
}

bool IsNum(CmpType t) { return t == C_DOUBLE || t == C_INT32 || t == C_INT64; }
// An int64 beyond 2^53 may be rounded here, which is why pairs of integers have their own branch
// in Difference and don't come through this function.
double NumD(const CmpOperand& o) { return o.t == C_DOUBLE ? o.d : o.t == C_INT64 ? static_cast<double>(o.l) : o.i; }

// The difference of a pair; false when the pair has none.
bool Difference(const CmpOperand& L, const CmpOperand& R, double* d, bool* isString) {
    *isString = false;
    // One double is enough to compare both sides as doubles: 4.5 against int32 5 gives -0.5.
    if ((L.t == C_DOUBLE && IsNum(R.t)) || (R.t == C_DOUBLE && IsNum(L.t))) {
        *d = NumD(L) - NumD(R);
        return true;
    }
    // Both sides are widened to 64 bits. Subtracting as unsigned makes an overflow wrap, where
    // signed overflow would be undefined behaviour.
    if ((L.t == C_INT64 && (R.t == C_INT32 || R.t == C_INT64)) || (R.t == C_INT64 && L.t == C_INT32)) {
        int64_t a = L.t == C_INT64 ? L.l : L.i;
        int64_t b = R.t == C_INT64 ? R.l : R.i;
        *d = static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)));
        return true;
    }
    if ((L.t == C_INT32 || L.t == C_BOOL) && (R.t == C_INT32 || R.t == C_BOOL)) {
        *d = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(L.i) - static_cast<uint32_t>(R.i)));
        return true;
    }
    if ((L.t == C_DOUBLE && R.t == C_BOOL) || (L.t == C_BOOL && R.t == C_DOUBLE)) {
        double a = L.t == C_DOUBLE ? L.d : L.i;
        double b = R.t == C_DOUBLE ? R.d : R.i;
        *d = static_cast<double>(Real_TruncToInt32(a - b));
        return true;
    }
    // Strings are ordered by their bytes through strcmp, and the result is brought to -1, 0 or 1,
    // so EngineCompare can test it against zero without an epsilon.
    if (L.t == C_STRING && R.t == C_STRING) {
        const char* a = L.s != nullptr ? L.s->text : nullptr;
        const char* b = R.s != nullptr ? R.s->text : nullptr;
        *isString = true;
        // strcmp must not be given a null pointer, so a single missing text is settled here: it
        // equals an empty string.
        if ((a == nullptr) != (b == nullptr)) {
            const char* other = a != nullptr ? a : b;
            *d = other[0] == '\0' ? 0 : 1;
            return true;
        }
        int c = std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
        *d = c < 0 ? -1 : c > 0 ? 1 : 0;
        return true;
    }
    // The string's text isn't read here: it counts as 1 when there is a RefString and as 0 when
    // there is none.
    if ((L.t == C_BOOL && R.t == C_STRING) || (L.t == C_STRING && R.t == C_BOOL)) {
        int a = L.t == C_BOOL ? L.i : (L.s != nullptr ? 1 : 0);
        int b = R.t == C_BOOL ? R.i : (R.s != nullptr ? 1 : 0);
        *d = a - b;
        return true;
    }
    if (L.t == C_UNDEFINED && R.t == C_UNDEFINED) {
        *d = static_cast<double>(L.i - R.i);
        return true;
    }
    // Pairs without a rule, such as a string and a number, end here; EngineCompare then answers
    // true for "not equal" and false for the other kinds.
    return false;
}

// Kinds 1 to 6 are <, <=, ==, !=, >= and >. Numbers differ only when they are more than
// MathEpsilon apart: if that were 0.01, then 1.005 and 1 would be equal, < and > would be false,
// and <= and >= true.
bool EngineCompare(int kind, const CmpOperand& L, const CmpOperand& R) {
    double d;
    bool isString;
    if (!Difference(L, R, &d, &isString)) return kind == 4;
    // A NaN difference makes every kind false, "not equal" included, unlike a pair that has no
    // difference at all.
    if (std::isnan(d)) return false;
    const double e = isString ? 0.0 : MathEpsilon;
    switch (kind) {
        case 1: return isString ? d < 0 : d < -e;
        case 2: return isString ? d <= 0 : d <= e;
        case 3: return isString ? d == 0 : (d >= -e && d <= e);
        case 4: return isString ? d != 0 : (d < -e || d > e);
        case 5: return isString ? d >= 0 : d >= -e;
        case 6: return isString ? d > 0 : d > e;
        default: return false;
    }
}

// The stack grows downward, and a bool entry is a 4-byte integer holding 0 or 1.
uint8_t* PushBool(uint8_t* sp, bool b) {
    sp -= 4;
    vm::WriteI32(sp, b ? 1 : 0);
    return sp;
}

// Handles kinds 7 to 15, the comparisons under script rules. Both operands are popped first, the
// right one before the left because it lies on top. A branch that fails leaves out at the popped
// position, so no result is pushed.
uint8_t* ScriptCompare(int kind, uint32_t word, uint8_t* sp) {
    RValue right, left;
    RValue_SetUnset(&right);
    RValue_SetUnset(&left);
    sp = VM_PopAsValue(static_cast<int>((word >> 16) & 15), sp, &right);
    sp = VM_PopAsValue(static_cast<int>((word >> 20) & 15), sp, &left);
    const bool unsetL = left.Kind() == KIND_UNSET;
    const bool unsetR = right.Kind() == KIND_UNSET;
    uint8_t* out = sp;
    switch (kind) {
        case 7:
        case 8:
        case 9:
        case 10: {
            if (unsetL || unsetR) {
                JS_ThrowReferenceError("could not find lhs variable on assignment");
                break;
            }
            RValue r;
            RValue_SetUndefined(&r);
            // All four relations come from one "less than" test. For 3 and 5, kind 7 asks 3 < 5
            // and kind 8 asks 5 < 3; kind 9 negates 5 < 3 to get <=, and kind 10 negates 3 < 5 to
            // get >=. The last argument tells whether the left operand is passed first.
            const bool leftFirst = kind == 7 || kind == 10;
            int status = leftFirst ? JS_RelationalCompare(&r, &left, &right, true) : JS_RelationalCompare(&r, &right, &left, false);
            if (status != 0) break;
            bool result = false;
            // An undefined answer means the operands have no order, as with NaN. It has to be
            // caught before the negation, or kinds 9 and 10 would turn it into true.
            if (r.Kind() != KIND_UNDEFINED) {
                bool t = r.val != 0;
                result = (kind == 7 || kind == 8) ? t : !t;
            }
            out = PushBool(out, result);
            break;
        }
        case 11: {
            if (unsetL) {
                JS_ThrowReferenceError("could not find variable before 'in'");
                break;
            }
            if (unsetR) {
                JS_ThrowReferenceError("could not find variable after 'in'");
                break;
            }
            if (right.Kind() != KIND_OBJECT) {
                JS_ThrowTypeError("right-hand side of in operator must be an object");
                break;
            }
            RValue name;
            RValue_SetUndefined(&name);
            int status = F_JS_ToString(&name, &left);
            // Only status 1 raises the type error here; any other non-zero status just ends the
            // instruction without a result.
            if (status == 1) JS_ThrowTypeError("could not convert left-hand side of in operator to a string");
            if (status != 0) break;
            RValue found;
            // Starts as unset so the lookup can be judged by kind alone: a property found with the
            // value undefined still counts as present.
            RValue_SetUnset(&found);
            JS_GetProperty(right.obj, &found, RValue_GetCString(&name) != nullptr ? RValue_GetCString(&name) : "");
            out = PushBool(out, found.Kind() != KIND_UNSET);
            RValue_Free(&found);
            RValue_Free(&name);
            break;
        }
        case 12:
        case 13: {
            if (unsetL) {
                JS_ThrowReferenceError("could not find variable before comparison");
                break;
            }
            if (unsetR) {
                JS_ThrowReferenceError("could not find variable after comparison");
                break;
            }
            RValue r;
            RValue_SetUndefined(&r);
            if (JS_Equals(&r, &left, &right) != 0) break;
            // Kind 12 is == and kind 13 its negation, both read from the one JS_Equals result.
            out = PushBool(out, kind == 12 ? r.val != 0 : r.val == 0);
            break;
        }
        default: {
            if (unsetL) {
                JS_ThrowReferenceError("could not find variable before '==='/'!=='");
                break;
            }
            if (unsetR) {
                JS_ThrowReferenceError("could not find variable after '==='/'!=='");
                break;
            }
            bool eq = JS_StrictEquals(&left, &right);
            // Kind 14 is === and kind 15 is !==; the four-bit kind field allows nothing higher.
            out = PushBool(out, kind == 14 ? eq : !eq);
            break;
        }
    }
    // Each break above lands here, so both operands are freed once, whether or not the comparison
    // succeeded.
    RValue_Free(&left);
    RValue_Free(&right);
    return out;
}

}  // namespace

// Bits 8 to 11 hold the comparison kind, bits 16 to 19 the right operand's type and bits 20 to 23
// the left one's. Kinds from 7 up go to ScriptCompare; kind 0 pushes false.
uint8_t* DoSet(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    const int kind = static_cast<int>((word >> 8) & 15);
    if (kind >= 7) return ScriptCompare(kind, word, sp);
    const int tr = static_cast<int>((word >> 16) & 15);
    const int tl = static_cast<int>((word >> 20) & 15);
    CmpOperand R, L;
    ReadCmp(&R, tr, sp, 0, vm);
    // The right operand is on top, so the left one starts after it. With an int32 right and a
    // double left, the left is read at sp + 4, both end at sp + 12 and the result lands at sp + 8.
    ReadCmp(&L, tl, sp + vm::EntrySize(tr), 1, vm);
    uint8_t* end = sp + vm::EntrySize(tr) + vm::EntrySize(tl);
    const bool result = kind != 0 && EngineCompare(kind, L, R);
    ReleaseCmp(&L);
    ReleaseCmp(&R);
    return PushBool(end, result);
}

uint8_t* DoPopNull(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    // A top byte of 0xFF marks a break instruction, which is passed on with its arguments
    // unchanged.
    if ((word >> 24) == 0xFF) return Break(word, sp, operand, vm);
    // Plain numbers only need the pointer moved; strings and values hold references that must be
    // released as they leave the stack.
    switch ((word >> 16) & 15) {
        case VM_DOUBLE:
        case VM_INT64: return sp + 8;
        case VM_FLOAT:
        case VM_INT32:
        case VM_BOOL: return sp + 4;
        case VM_STRING: RefString::Release(vm::TakeString(sp)); return sp + 4;
        case VM_VARIABLE: {
            // Stack entries are 4-byte aligned: release an aligned copy.
            RValue v;
            std::memcpy(static_cast<void*>(&v), sp, sizeof(RValue));
            if (v.Kind() == KIND_UNSET) JS_ThrowReferenceError("DoPopNull : Could not find variable");
            RValue_Free(&v);
            return sp + 16;
        }
        default: return sp;
    }
}

// Stores the top value in a local variable. The operand's low 28 bits are the variable id; bit 31
// clear means an int32 array index lies on top, and bit 29 clear means another 4-byte entry
// follows it. With both clear 24 bytes are popped, with both set only the 16 of the value.
uint8_t* DoPopLocal(uint32_t, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    const uint32_t ref = *operand;
    int32_t index = ARRAY_INDEX_NONE;
    if ((ref & (1u << 31)) == 0) {
        index = vm::ReadI32(sp);
        sp += 4;
    }
    if ((ref & (1u << 29)) == 0) sp += 4;
    RValue* value = vm::AsValue(sp);
    const int id = static_cast<int>(ref & 0x0FFFFFFF);
    TKObjectBase* locals = vm->locals;
    if (locals != nullptr) {
        // Locals without a slot array but with a property list are written by the full id;
        // otherwise the id is first made relative to VARIABLE_ID_USER_BASE to find the slot.
        if (locals->slots == nullptr && locals->properties != nullptr) {
            locals->properties->SetValue(id, index, value);
        } else {
            RValue* slot = TKObjectBase::GetSlot(locals, id - VARIABLE_ID_USER_BASE);
            if (slot != nullptr) RValue_SetElement(slot, value, index);
        }
    }
    // The popped entry's reference is given up on every path, even when there are no locals and
    // nothing was stored.
    RValue_Free(value);
    return sp + 16;
}
