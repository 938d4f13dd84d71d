/*
 * Joins Value to the runtime's own value functions for copying, text, array access, arithmetic and
 * truth tests. Operators build their result in a fresh Value through Filled, with a short path
 * where both sides are KIND_NUMBER. Array reads and writes first turn their indexes into one
 * packed number through ArrayIndex, where -1 stands for no element. mod, div and bxor share the
 * operand check in Numbers.
 */
#include "game/kit/value.h"

#include <cmath>

#include "runtime/core/operators.h"
#include "runtime/core/text_parse.h"

namespace kit {

Value::Value(const char* text) {
    // Gives v_ a known kind before the runtime assigns over it.
    RValue_SetUndefined(&v_);
    RValue_AssignString(&v_, text);
}

Value::Value(const std::string& text) : Value(text.c_str()) {}

Value::Value(const RValue& v) {
    RValue_SetUndefined(&v_);
    RValue_Assign(&v_, &v);
}

Value& Value::operator=(const Value& o) {
    if (this != &o) RValue_Assign(&v_, &o.v_);
    return *this;
}

double text_real(std::string_view text) {
    // With no 0 byte, find gives npos and the whole text stays; "12", a 0 byte and "34" reads as
    // 12.
    text = text.substr(0, text.find('\0'));
    char small[64];
    // Up to 63 characters fit beside the terminator without an allocation; longer texts go through
    // a std::string.
    if (text.size() < sizeof small) {
        text.copy(small, text.size());
        small[text.size()] = '\0';
        return Text_ParseReal(small);
    }
    return Text_ParseReal(std::string(text).c_str());
}

std::string Value::text() const {
    if (v_.Kind() != KIND_STRING) return {};
    const char* s = RValue_GetCString(&v_);
    return s != nullptr ? std::string(s) : std::string();
}

std::string_view Value::text_view() const {
    if (v_.Kind() != KIND_STRING) return {};
    const char* s = RValue_GetCString(&v_);
    // The view points into the string's own characters, so nothing is copied.
    return s != nullptr ? std::string_view(s) : std::string_view();
}

namespace {
// An index no array holds: its column is negative, so a read finds nothing
// and a write stores nothing (and grows no array).
constexpr int32_t kNoElement = -1;

// Whole numbers cut toward zero, as the runtime cuts an index; NaN and
// anything outside the int range are none.
bool IndexPart(const Value& v, int64_t* out) {
    const double d = v.is_number() ? std::trunc(v.real()) : static_cast<double>(v.int64());
    // Written as a negated range test so that NaN fails it too. Cutting comes first: 2147483647.9
    // passes as 2147483647, and -0.5 becomes index 0.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return false;
    *out = static_cast<int64_t>(d);
    return true;
}
}  // namespace

int32_t ArrayIndex(const Value& column) {
    int64_t c = 0;
    if (!IndexPart(column, &c) || c < 0) return kNoElement;
    return static_cast<int32_t>(c);
}

int32_t ArrayIndex(const Value& row, const Value& column) {
    int64_t r = 0, c = 0;
    if (!IndexPart(row, &r) || !IndexPart(column, &c)) return kNoElement;
    // A column as large as the stride would land in the next row: row 1, column ARRAY_INDEX_STRIDE
    // would pack to the same number as row 2, column 0.
    if (r < 0 || c < 0 || c >= ARRAY_INDEX_STRIDE) return kNoElement;
    const int64_t packed = r * ARRAY_INDEX_STRIDE + c;
    // The product is worked out in 64 bits, so a row too large for the packed index is caught here
    // before the cast.
    if (packed > INT32_MAX) return kNoElement;
    return static_cast<int32_t>(packed);
}

Value Value::operator[](const Value& i) const {
    return Filled([&](RValue* out) { RefArray_GetElement(out, ptr(), ArrayIndex(i)); });
}

Value Value::at(const Value& row, const Value& column) const {
    return Filled([&](RValue* out) { RefArray_GetElement(out, ptr(), ArrayIndex(row, column)); });
}

void Value::set(const Value& i, const Value& value) { RValue_SetElement(&v_, &value.v_, ArrayIndex(i)); }

void Value::set(const Value& row, const Value& column, const Value& value) {
    RValue_SetElement(&v_, &value.v_, ArrayIndex(row, column));
}

// The sum is finished in a temporary before it is moved in, so a += a reads its operand intact.
Value& Value::operator+=(const Value& o) { return *this = *this + o; }
Value& Value::operator-=(const Value& o) { return *this = *this - o; }
Value& Value::operator*=(const Value& o) { return *this = *this * o; }
Value& Value::operator/=(const Value& o) { return *this = *this / o; }

namespace {
template <void (*Op)(RValue*, const RValue*, const RValue*)>
Value Binary(const Value& a, const Value& b) {
    return Value::Filled([&](RValue* r) { Op(r, &a.raw(), &b.raw()); });
}

// Two plain numbers: what the runtime's operator makes of them, a copy of a
// whose number is the plain double result, without its general path.
template <void (*Op)(RValue*, const RValue*, const RValue*), class Plain>
Value Arithmetic(const Value& a, const Value& b, Plain plain) {
    // Bools and integer kinds take the general path, even though is_number() accepts them.
    if (a.raw().Kind() == KIND_NUMBER && b.raw().Kind() == KIND_NUMBER)
        return Value::Filled([&](RValue* r) {
            *r = a.raw();
            r->val = plain(a.raw().val, b.raw().val);
        });
    return Binary<Op>(a, b);
}

// Both operands as numbers, or the runtime's operator type error.
bool Numbers(const char* op, const Value& a, const Value& b) {
    if (a.is_number() && b.is_number()) return true;
    const uint32_t ka = a.raw().Kind(), kb = b.raw().Kind();
    const bool na = ka == KIND_NUMBER || ka == KIND_BOOL || ka == KIND_INT32 || ka == KIND_INT64;
    const bool nb = kb == KIND_NUMBER || kb == KIND_BOOL || kb == KIND_INT32 || kb == KIND_INT64;
    if (na && nb) return true;
    // Callers return 0 when this reports and comes back.
    ReportOperatorTypeError(op, &a.raw(), &b.raw());
    return false;
}
}  // namespace

Value operator+(const Value& a, const Value& b) {
    return Arithmetic<RValue_Add>(a, b, [](double x, double y) { return x + y; });
}
Value operator-(const Value& a, const Value& b) {
    return Arithmetic<RValue_Sub>(a, b, [](double x, double y) { return x - y; });
}
Value operator*(const Value& a, const Value& b) {
    return Arithmetic<RValue_Mul>(a, b, [](double x, double y) { return x * y; });
}
// Has no short path, so the runtime decides every division, including one by zero.
Value operator/(const Value& a, const Value& b) { return Binary<RValue_Div>(a, b); }
Value operator-(const Value& a) { return Binary<RValue_Sub>(Value(0), a); }

Value mod(const Value& a, const Value& b) {
    if (!Numbers("mod", a, b)) return Value(0);
    // The result takes the sign of a: -7 mod 3 is -1. A zero divisor gives NaN, unlike div.
    return Value(std::fmod(a.real(), b.real()));
}

Value div(const Value& a, const Value& b) {
    if (!Numbers("div", a, b)) return Value(0);
    // Both are made whole before the zero test, so a divisor that converts to 0 counts as zero.
    const int64_t x = a.int64(), y = b.int64();
    // As the runtime's operators: by zero gives 0; the smallest integer
    // divided by -1 gives itself.
    if (y == 0) return Value(0);
    // Negating as unsigned wraps for the smallest integer, where x / -1 would be undefined in C++;
    // 5 gives -5.
    if (y == -1) return Value(static_cast<double>(static_cast<int64_t>(0 - static_cast<uint64_t>(x))));
    return Value(static_cast<double>(x / y));
}

Value bxor(const Value& a, const Value& b) {
    if (!Numbers("^", a, b)) return Value(0);
    // The result is stored as a double, so whole numbers beyond 2^53 may be rounded.
    return Value(static_cast<double>(a.int64() ^ b.int64()));
}

int CompareGeneral(const Value& a, const Value& b) { return CompareValues(&a.raw(), &b.raw(), MathEpsilon); }

bool truthy(const Value& v) {
    switch (v.raw().Kind()) {
    case KIND_NUMBER:
    case KIND_BOOL:
        // Exactly 0.5 is false, and so is NaN.
        return v.raw().val > 0.5;
    case KIND_UNDEFINED:
    case KIND_UNSET:
        return false;
    default:
        return RValue_ToBool(v.ptr());
    }
}

bool chain_true(const Value& v) {
    if (v.is_undefined()) return false;
    // 0.7 is cut to 0 and is false here though truthy() accepts it; 1.9 is cut to 1 and is true.
    return std::trunc(v.real()) >= 1.0;
}

}  // namespace kit
