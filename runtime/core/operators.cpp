/*
 * Implements arithmetic, stepping and three-way comparison for tagged values, with the left
 * operand's kind choosing how an operation is carried out. The compound assignments hold the
 * per-kind rules. The binary forms build their answer in a local value, often by running a
 * compound assignment on a copy of left, and move it into result as the last step, so an operand
 * that is also result is read before it is overwritten. Kinds that a compound assignment or a step
 * cannot handle go to ReportOperatorTypeError. CompareValues stands apart and picks its rule from
 * both kinds.
 */
#include "runtime/core/operators.h"

#include <cmath>
#include <cstring>

#include "runtime/core/error.h"
#include "runtime/core/strings.h"

double MathEpsilon = 1e-10;

namespace {

// Conversions may give an array operand its own copy of element [0, 0].
inline RValue* Mutable(const RValue* v) { return const_cast<RValue*>(v); }

// Reads val directly for a plain number; the other kinds, bool included, go through RValue_ToReal.
inline double RightReal(const RValue* right) {
    return right->Kind() == KIND_NUMBER ? right->val : RValue_ToReal(Mutable(right));
}

inline RValue Number(double d) {
    RValue n;
    RValue_SetNumber(&n, d);
    return n;
}

// The local is made undefined first so that RValue_Assign gets a destination with a defined kind.
inline RValue CopyOf(const RValue* v) {
    RValue t;
    RValue_SetUndefined(&t);
    RValue_Assign(&t, v);
    return t;
}

// Moves a local value into result, releasing what result held first.
void MoveInto(RValue* result, RValue& tmp) {
    // Releasing here is possible even when result was an operand, because tmp is already complete.
    // Nothing releases tmp afterwards: what it held now belongs to result.
    if (RValue_HoldsReference(result)) RValue::ReleasePayload(result);
    *result = tmp;
    // An array owned by the local would keep a pointer to a dead stack slot once the operator
    // returns, so ownership passes to result. An array without an owner is claimed as well; one
    // owned by another value keeps its owner.
    if (tmp.Kind() == KIND_ARRAY && tmp.arr != nullptr && (tmp.arr->owner == &tmp || tmp.arr->owner == nullptr))
        tmp.arr->owner = result;
}

// Signed overflow is undefined in C++, so these six helpers compute in unsigned and wrap:
// Add32(2147483647, 1) gives -2147483648.
inline int32_t Add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t Sub32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t Mul32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int64_t Add64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
inline int64_t Sub64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
inline int64_t Mul64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }

// Integer division by zero gives 0; the smallest integer divided by -1 gives itself.
inline int32_t Div32(int32_t a, int32_t b) {
    if (b == 0) return 0;
    // Must come before the division: -2147483648 / -1 does not fit in 32 bits and would be
    // undefined, while the wrapping subtraction returns -2147483648.
    if (b == -1) return Sub32(0, a);
    return a / b;
}
inline int64_t Div64(int64_t a, int64_t b) {
    if (b == 0) return 0;
    if (b == -1) return Sub64(0, a);
    return a / b;
}

template <typename T>
inline int Sign(T d) {
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Compound assignments

RValue* RValue_AddAssign(RValue* left, const RValue* right) {
    switch (left->Kind()) {
    case KIND_NUMBER:
    case KIND_BOOL:
        // Only val changes, not the kind, so a bool holding 1 plus 1 stays a bool and holds 2.
        left->val += RightReal(right);
        break;
    case KIND_INT32:
        // The right operand is converted to int32 before the addition, so the result stays an
        // int32 whatever the right kind is.
        left->v32 = Add32(left->v32, RValue_ToInt32(Mutable(right)));
        break;
    case KIND_INT64:
        left->v64 = Add64(left->v64, RValue_ToInt64(Mutable(right)));
        break;
    case KIND_STRING:
        // a string joins only with a string; anything else leaves it unchanged
        if (right->Kind() == KIND_STRING) {
            // The joined text is built before left's string is released, since it reads that
            // string; this order also covers left and right being the same value.
            char* joined = String_Concat(RValue_GetCString(left), RValue_GetCString(right));
            RefString::Release(left->str);
            RValue_SetOwnedText(left, joined);
        }
        break;
    default:
        ReportOperatorTypeError("+=", left, right);
        break;
    }
    return left;
}

RValue* RValue_SubAssign(RValue* left, const RValue* right) {
    // Strings have no case here, nor in *= and /=, so they end in the type report.
    switch (left->Kind()) {
    case KIND_NUMBER:
    case KIND_BOOL:
        left->val -= RightReal(right);
        break;
    case KIND_INT32:
        left->v32 = Sub32(left->v32, RValue_ToInt32(Mutable(right)));
        break;
    case KIND_INT64:
        left->v64 = Sub64(left->v64, RValue_ToInt64(Mutable(right)));
        break;
    default:
        ReportOperatorTypeError("-=", left, right);
        break;
    }
    return left;
}

RValue* RValue_MulAssign(RValue* left, const RValue* right) {
    switch (left->Kind()) {
    case KIND_NUMBER:
    case KIND_BOOL:
        left->val *= RightReal(right);
        break;
    case KIND_INT32:
        // Two int32 values multiply with wrap-around. Any other right operand is multiplied as a
        // double and truncated afterwards, so its fraction counts: 5 times 0.5 is 2.5 and stores
        // 2.
        if (right->Kind() == KIND_INT32) left->v32 = Mul32(left->v32, right->v32);
        else left->v32 = Real_TruncToInt32(static_cast<double>(left->v32) * RValue_ToReal(Mutable(right)));
        break;
    case KIND_INT64:
        // The mixed case passes through a double, which holds integers exactly only up to 2^53;
        // the int64 pair avoids that loss.
        if (right->Kind() == KIND_INT64) left->v64 = Mul64(left->v64, right->v64);
        else left->v64 = Real_TruncToInt64(static_cast<double>(left->v64) * RValue_ToReal(Mutable(right)));
        break;
    default:
        ReportOperatorTypeError("*=", left, right);
        break;
    }
    return left;
}

RValue* RValue_DivAssign(RValue* left, const RValue* right) {
    switch (left->Kind()) {
    case KIND_NUMBER:
    case KIND_BOOL:
        // A zero divisor is not tested for reals: IEEE division gives an infinity or NaN, whereas
        // the integer cases below give 0.
        left->val /= RightReal(right);
        break;
    case KIND_INT32:
        // Unlike *=, the divisor is converted to int32 before the operation, so a divisor that
        // converts to 0 gives 0.
        left->v32 = Div32(left->v32, RValue_ToInt32(Mutable(right)));
        break;
    case KIND_INT64:
        left->v64 = Div64(left->v64, RValue_ToInt64(Mutable(right)));
        break;
    default:
        ReportOperatorTypeError("/=", left, right);
        break;
    }
    return left;
}

// ---------------------------------------------------------------------------
// Binary operators

void RValue_Add(RValue* result, const RValue* left, const RValue* right) {
    RValue t = CopyOf(left);
    RValue_AddAssign(&t, right);
    MoveInto(result, t);
}

// A plain number added to a copy of left by left's kind.
static void AddPlain(RValue* result, const RValue* left, double b, int32_t b32, int64_t b64) {
    // The caller passes the same addend in three forms, and the kind of the copy selects which one
    // is used.
    RValue t = CopyOf(left);
    switch (t.Kind()) {
    case KIND_INT32:
        t.v32 = Add32(t.v32, b32);
        break;
    case KIND_INT64:
        t.v64 = Add64(t.v64, b64);
        break;
    case KIND_NUMBER:
    case KIND_BOOL:
        t.val += b;
        break;
    case KIND_STRING:
        // If the report returns, result still receives the unchanged copy of the string.
        Error_Runtime("unable to add a number to string");
        break;
    default:
        break;
    }
    MoveInto(result, t);
}

void RValue_AddInt(RValue* result, const RValue* left, int right) { AddPlain(result, left, right, right, right); }

void RValue_AddReal(RValue* result, const RValue* left, double right) {
    // The addend is truncated before an integer addition: int32 5 plus 2.7 adds 2 and gives 7,
    // while a real 5 gives 7.7.
    AddPlain(result, left, right, Real_TruncToInt32(right), Real_TruncToInt64(right));
}

void RValue_AddFloat(RValue* result, const RValue* left, float right) { RValue_AddReal(result, left, static_cast<double>(right)); }

// The left integer becomes a real, so the answer is a real even when right is an int32; a double
// holds every 32-bit integer exactly.
void Int_AddRValue(RValue* result, int left, const RValue* right) { Real_AddRValue(result, static_cast<double>(left), right); }

void Real_AddRValue(RValue* result, double left, const RValue* right) {
    // With a number on the left, a string on the right is converted by RValue_ToReal instead of
    // being joined.
    RValue t = Number(left);
    RValue_AddAssign(&t, right);
    MoveInto(result, t);
}

void RValue_Sub(RValue* result, const RValue* left, const RValue* right) {
    RValue t = CopyOf(left);
    RValue_SubAssign(&t, right);
    MoveInto(result, t);
}

void RValue_SubInt(RValue* result, const RValue* left, int right) { RValue_SubReal(result, left, static_cast<double>(right)); }

void RValue_SubReal(RValue* result, const RValue* left, double right) {
    // Wrapping the plain double as a value lets the compound assignment apply its usual kind
    // rules. It holds no reference, so it needs no release.
    RValue n = Number(right);
    RValue t = CopyOf(left);
    RValue_SubAssign(&t, &n);
    MoveInto(result, t);
}

void Int_SubRValue(RValue* result, int left, const RValue* right) { Real_SubRValue(result, static_cast<double>(left), right); }

void Real_SubRValue(RValue* result, double left, const RValue* right) {
    // Computed directly in doubles, with right read before result is touched; an integer on the
    // right does not make the answer an integer.
    RValue t = Number(left - RightReal(right));
    MoveInto(result, t);
}

void Float_SubRValue(RValue* result, float left, const RValue* right) { Real_SubRValue(result, static_cast<double>(left), right); }

void RValue_Mul(RValue* result, const RValue* left, const RValue* right) {
    RValue t = CopyOf(left);
    RValue_MulAssign(&t, right);
    MoveInto(result, t);
}

// Because the factor arrives as a real, an int32 left takes the double product and
// Real_TruncToInt32, not the wrapping Mul32.
void RValue_MulInt(RValue* result, const RValue* left, int right) { RValue_MulReal(result, left, static_cast<double>(right)); }

void RValue_MulReal(RValue* result, const RValue* left, double right) {
    RValue n = Number(right);
    RValue t = CopyOf(left);
    RValue_MulAssign(&t, &n);
    MoveInto(result, t);
}

void Int_MulRValue(RValue* result, int left, const RValue* right) { Real_MulRValue(result, static_cast<double>(left), right); }

void Real_MulRValue(RValue* result, double left, const RValue* right) {
    RValue t = Number(left);
    RValue_MulAssign(&t, right);
    MoveInto(result, t);
}

void Float_MulRValue(RValue* result, float left, const RValue* right) { Real_MulRValue(result, static_cast<double>(left), right); }

void RValue_Div(RValue* result, const RValue* left, const RValue* right) {
    RValue t = CopyOf(left);
    RValue_DivAssign(&t, right);
    MoveInto(result, t);
}

void RValue_DivReal(RValue* result, const RValue* left, double right) {
    // An integer left still divides as an integer, since RValue_DivAssign converts this number to
    // left's kind: int32 7 divided by 2.0 gives 3.
    RValue n = Number(right);
    RValue t = CopyOf(left);
    RValue_DivAssign(&t, &n);
    MoveInto(result, t);
}

void Real_DivRValue(RValue* result, double left, const RValue* right) {
    // This is a real division even for an integer right: 7.0 over int32 2 gives 3.5.
    RValue t = Number(left / RightReal(right));
    MoveInto(result, t);
}

// ---------------------------------------------------------------------------
// Post-increment and post-decrement

static void PostStep(RValue* value, RValue* result, int step, const char* op) {
    // The copy is taken before the step and stored after it: a value of 5 becomes 6 and result
    // gets 5. If both pointers name the same value, the old value is what remains.
    RValue before = CopyOf(value);
    switch (value->Kind()) {
    case KIND_NUMBER:
    case KIND_BOOL:
        value->val += step;
        break;
    case KIND_INT32:
        value->v32 = Add32(value->v32, step);
        break;
    case KIND_INT64:
        value->v64 = Add64(value->v64, step);
        break;
    default:
        ReportOperatorTypeError(op, value, value);
        break;
    }
    MoveInto(result, before);
}

void RValue_PostIncrement(RValue* value, RValue* result) { PostStep(value, result, 1, "++"); }
void RValue_PostDecrement(RValue* value, RValue* result) { PostStep(value, result, -1, "--"); }

// ---------------------------------------------------------------------------
// Errors

void RValue_PrintForError(StringBuilder* sb, const RValue* v) {
    TextBuffer tb;
    TextBuffer_Init(&tb, 256);
    RValue_ToText(&tb, const_cast<RValue*>(v));
    // Append has to run before the buffer that owns tb.start is freed.
    sb->Append(tb.start);
    TextBuffer_Free(&tb);
}

void ReportOperatorTypeError(const char* op, const RValue* left, const RValue* right) {
    StringBuilder lhs;
    StringBuilder rhs;
    RValue_PrintForError(&lhs, left);
    RValue_PrintForError(&rhs, right);
    // A builder's text can be null, and a null argument for %s is undefined, so an empty string
    // takes its place.
    Error_Runtime("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, lhs.text != nullptr ? lhs.text : "",
                  static_cast<int>(left->Kind()), rhs.text != nullptr ? rhs.text : "", static_cast<int>(right->Kind()));
    lhs.Free();
    rhs.Free();
}

// ---------------------------------------------------------------------------
// Comparison

namespace {

inline int CompareDoubles(double l, double r, double epsilon) {
    double d = l - r;
    // The bound is inclusive: with epsilon 1e-10, 0.1 + 0.2 and 0.3 differ by about 5.6e-17 and
    // compare equal.
    if (std::fabs(d) <= epsilon) return 0;
    return d < 0 ? -1 : 1;  // a NaN difference gives 1
}

inline int CompareSingles(double l, double r, double epsilon) {
    // Both sides are narrowed to float before subtracting, so differences below single precision
    // vanish: 16777217 and 16777216 compare equal.
    float d = static_cast<float>(l) - static_cast<float>(r);
    if (std::fabs(static_cast<double>(d)) <= epsilon) return 0;
    return d < 0 ? -1 : 1;
}

inline int CompareInt64(int64_t l, int64_t r) { return Sign(Sub64(l, r)); }
inline int CompareInt32(int32_t l, int32_t r) { return Sign(Sub32(l, r)); }

int CompareStrings(const RValue* left, const RValue* right) {
    if (left->str == nullptr || right->str == nullptr) return 1;
    const char* l = left->str->text;
    const char* r = right->str->text;
    if (l == nullptr || r == nullptr) {
        // A null text counts as empty: it equals "" or another null text, and gives 1 against a
        // non-empty text on either side.
        const char* other = l == nullptr ? r : l;
        return (other == nullptr || other[0] == '\0') ? 0 : 1;
    }
    // strcmp promises only a sign, so the result is folded to -1, 0 or 1.
    return Sign(strcmp(l, r));
}

}  // namespace

int CompareValues(const RValue* left, const RValue* right, double epsilon) {
    const uint32_t lk = left->Kind();
    const uint32_t rk = right->Kind();
    const bool lReal = lk == KIND_NUMBER || lk == KIND_BOOL;
    const bool rReal = rk == KIND_NUMBER || rk == KIND_BOOL;
    if (lReal && rReal) return CompareDoubles(left->val, right->val, epsilon);
    if (lk == KIND_NUMBER && rk == KIND_INT32) return CompareSingles(left->val, right->v32, epsilon);
    if (lk == KIND_INT32 && rk == KIND_NUMBER) return CompareSingles(left->v32, right->val, epsilon);
    // Against an int64 the real is truncated and epsilon plays no part: 2.5 equals int64 2,
    // although it differs from int32 2 under the rule above.
    if (lReal && rk == KIND_INT64) return CompareInt64(Real_TruncToInt64(left->val), right->v64);
    if (lk == KIND_INT64 && rReal) return CompareInt64(left->v64, Real_TruncToInt64(right->val));
    if (lk == KIND_BOOL && rk == KIND_INT32) return CompareInt32(Real_TruncToInt32(left->val), right->v32);
    if (lk == KIND_INT32 && rk == KIND_BOOL) return CompareInt32(left->v32, Real_TruncToInt32(right->val));
    if (lk == KIND_INT32 && rk == KIND_INT32) return CompareInt32(left->v32, right->v32);
    if (lk == KIND_INT32 && rk == KIND_INT64) return CompareInt64(left->v32, right->v64);
    if (lk == KIND_INT64 && rk == KIND_INT32) return CompareInt64(left->v64, right->v32);
    if (lk == KIND_INT64 && rk == KIND_INT64) return CompareInt64(left->v64, right->v64);
    if (lk == KIND_STRING && rk == KIND_STRING) return CompareStrings(left, right);
    // Arrays compare by identity, not by content; 1 means different and implies no order, and two
    // null arrays also give 1.
    if (lk == KIND_ARRAY && rk == KIND_ARRAY) return (left->arr != nullptr && left->arr == right->arr) ? 0 : 1;
    if (lk == KIND_PTR && rk == KIND_PTR) {
        uintptr_t l = reinterpret_cast<uintptr_t>(left->ptr);
        uintptr_t r = reinterpret_cast<uintptr_t>(right->ptr);
        return l == r ? 0 : (l > r ? 1 : -1);
    }
    if (lk == KIND_UNDEFINED && rk == KIND_UNDEFINED) return 0;
    // For the remaining pairs the result only says unequal. A number on the left gives -1, any
    // other kind gives 1, so swapping the operands need not flip the sign.
    return lk == KIND_NUMBER ? -1 : 1;
}
