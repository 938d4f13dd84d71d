/*
 * Decides ===, == and < for two script values. Both equality entry points first turn the integer
 * kinds into numbers, so the comparison by kind needs no integer cases. Loose equality then works
 * by recursion: each step converts one operand and compares again, until the kinds match or no
 * rule applies. Ordering reduces both operands to primitives and compares two strings as text and
 * everything else as numbers. Converting an object can fail or throw, so the functions returning
 * int pass back a completion code and put the answer in result.
 */
#include "runtime/scriptobj/js_compare.h"

#include <bit>
#include <cstring>

#include "runtime/core/error.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_string.h"

bool JS_IsNonFinite(const double* d) {
    // The mask drops sign and mantissa, so both infinities and every NaN match, while the largest
    // finite double has exponent field 0x7FE and does not.
    return (std::bit_cast<uint64_t>(*d) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

namespace {

// The operand with an int32 or int64 taken as the number it holds (a plain
// copy: the payload is only read).
RValue AsNumberKind(const RValue* v) {
    // The copy owns nothing, so it must not be freed and is good only while the payload of v
    // lives.
    RValue copy = *v;
    if (v->Kind() == KIND_INT32) RValue_SetNumber(&copy, v->v32);
    else if (v->Kind() == KIND_INT64) RValue_SetNumber(&copy, static_cast<double>(v->v64));
    return copy;
}

const char* TextOf(const RValue* v) {
    const char* t = RValue_GetCString(v);
    return t != nullptr ? t : "";
}

// Looks at the kind of x alone, so callers must have checked that both kinds match.
bool SameTypeEquals(const RValue* x, const RValue* y) {
    switch (x->Kind()) {
    case KIND_UNDEFINED:
    case KIND_NULL:
        return true;
    case KIND_NUMBER:
    case KIND_BOOL:
        return x->val == y->val;  // NaN never, +0 equals -0
    case KIND_STRING:
        return strcmp(TextOf(x), TextOf(y)) == 0;
    case KIND_OBJECT:
        return x->obj == y->obj;
    default:
        return false;
    }
}

bool IsNumberOrString(const RValue* v) { return v->Kind() == KIND_NUMBER || v->Kind() == KIND_STRING; }

using Converter = int (*)(RValue* result, const RValue* value);
int ToPrimitiveNumber(RValue* result, const RValue* value) { return F_JS_ToPrimitive(result, value, JS_HINT_NUMBER); }

int EqualsNumbered(RValue* result, const RValue* x, const RValue* y);

// Converts one operand and compares again with it in place.
int ConvertAndCompare(RValue* result, const RValue* x, const RValue* y, bool convertLeft, Converter convert,
                      const char* failMessage) {
    RValue tmp;
    RValue_SetUnset(&tmp);
    int status = convert(&tmp, convertLeft ? x : y);
    if (status == JS_COMPLETION_NORMAL) {
        // n borrows the payload of tmp, which is why tmp is freed only after the nested comparison
        // has returned.
        RValue n = AsNumberKind(&tmp);
        status = convertLeft ? EqualsNumbered(result, &n, y) : EqualsNumbered(result, x, &n);
    } else if (status == JS_COMPLETION_FAILED) {
        // This branch covers a failure of the conversion itself. A nested comparison that failed
        // has already thrown its own TypeError and just passes its status up.
        JS_ThrowTypeError(failMessage);
    }
    RValue_Free(&tmp);
    return status;
}

// Example: true == "1" converts the left side to 1, then the right side to 1, and two numbers
// compare equal.
int EqualsNumbered(RValue* result, const RValue* x, const RValue* y) {
    uint32_t kx = x->Kind(), ky = y->Kind();
    if (kx == ky) {
        result->val = SameTypeEquals(x, y) ? 1.0 : 0.0;
        return JS_COMPLETION_NORMAL;
    }
    if ((kx == KIND_UNDEFINED && ky == KIND_NULL) || (kx == KIND_NULL && ky == KIND_UNDEFINED)) {
        result->val = 1.0;
        return JS_COMPLETION_NORMAL;
    }
    if (kx == KIND_NUMBER && ky == KIND_STRING)
        return ConvertAndCompare(result, x, y, false, F_JS_ToNumber,
                                 "Failed to convert right-hand-side of == to a number.");
    if (kx == KIND_STRING && ky == KIND_NUMBER)
        return ConvertAndCompare(result, x, y, true, F_JS_ToNumber,
                                 "Failed to convert left-hand-side of == to a number.");
    // Bools are converted before objects are looked at, so true against an object becomes 1
    // against that object, and only then is the object reduced to a primitive.
    if (kx == KIND_BOOL)
        return ConvertAndCompare(result, x, y, true, F_JS_ToNumber,
                                 "Failed to convert left-hand-side of == to a number.");
    if (ky == KIND_BOOL)
        return ConvertAndCompare(result, x, y, false, F_JS_ToNumber,
                                 "Failed to convert right-hand-side of == to a number.");
    if (IsNumberOrString(x) && ky == KIND_OBJECT)
        return ConvertAndCompare(result, x, y, false, ToPrimitiveNumber,
                                 "Failed to convert right-hand-side of == to a primitive.");
    if (kx == KIND_OBJECT && IsNumberOrString(y))
        return ConvertAndCompare(result, x, y, true, ToPrimitiveNumber,
                                 "Failed to convert left-hand-side of == to a primitive.");
    // Null or undefined against a number, string or object ends here, so null == 0 is false.
    result->val = 0.0;
    return JS_COMPLETION_NORMAL;
}

// px < py for two texts, compared by code point.
bool TextLess(const char* px, const char* py) {
    size_t lx = strlen(px), ly = strlen(py);
    if (ly <= lx && memcmp(px, py, ly) == 0) return false;  // py is a prefix of px
    if (lx < ly && memcmp(px, py, lx) == 0) return true;    // px is a prefix of py
    C_UTF8Reader rx(px), ry(py);
    // With equal texts and both prefix cases gone, well-formed texts differ before either ends:
    // "Z" (0x5A) against "a" (0x61) answers true.
    for (;;) {
        int32_t cx = rx.Next(), cy = ry.Next();
        if (cx == 0 || cy == 0) break;
        if (cx != cy) return cx < cy;
    }
    Error_Runtime("I don't think we should get here...");
    return true;
}

}  // namespace

bool JS_StrictEquals(const RValue* x, const RValue* y) {
    RValue nx = AsNumberKind(x), ny = AsNumberKind(y);
    // No conversion between kinds takes place: int32 1 equals 1.0, but 1 and "1" differ.
    return nx.Kind() == ny.Kind() && SameTypeEquals(&nx, &ny);
}

int JS_Equals(RValue* result, const RValue* x, const RValue* y) {
    RValue nx = AsNumberKind(x), ny = AsNumberKind(y);
    return EqualsNumbered(result, &nx, &ny);
}

int JS_RelationalCompare(RValue* result, const RValue* x, const RValue* y, bool leftFirst) {
    // Set before any conversion, so after a failure result is a number whose payload was not
    // written; callers must test the status first.
    result->kind = KIND_NUMBER;
    RValue px, py;
    RValue_SetUnset(&px);
    RValue_SetUnset(&py);
    // Converting an object can run script code, so the order is observable. px belongs to x and py
    // to y whichever goes first.
    int status = leftFirst ? F_JS_ToPrimitive(&px, x, JS_HINT_NUMBER) : F_JS_ToPrimitive(&py, y, JS_HINT_NUMBER);
    if (status == JS_COMPLETION_NORMAL)
        status = leftFirst ? F_JS_ToPrimitive(&py, y, JS_HINT_NUMBER) : F_JS_ToPrimitive(&px, x, JS_HINT_NUMBER);
    bool less = false;
    if (status == JS_COMPLETION_FAILED) {
        JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
    } else if (status == JS_COMPLETION_NORMAL) {
        if (px.Kind() == KIND_STRING && py.Kind() == KIND_STRING) {
            less = TextLess(TextOf(&px), TextOf(&py));
        } else {
            RValue nx, ny;
            RValue_SetUnset(&nx);
            RValue_SetUnset(&ny);
            F_JS_ToNumber(&nx, &px);
            F_JS_ToNumber(&ny, &py);
            // Only a NaN differs from itself. For undefined < 1 the left side becomes NaN and
            // result turns undefined, so callers must look at its kind before its payload.
            if (nx.val != nx.val || ny.val != ny.val) {
                result->kind = KIND_UNDEFINED;
                RValue_Free(&px);
                RValue_Free(&py);
                return JS_COMPLETION_NORMAL;
            }
            less = nx.val < ny.val;  // equal values (+0, -0) and the infinities order as IEEE does
        }
        result->val = less ? 1.0 : 0.0;
    }
    // Both start as unset, so an operand that was never converted can go through the same release.
    RValue_Free(&px);
    RValue_Free(&py);
    return status;
}
