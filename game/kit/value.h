// A script value for the game's compiled code: every operator and comparison
// gives what the runtime's own value functions give; plain numbers are worked
// out in place, anything else goes through them.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/core/keyed_hash.h"
#include "runtime/core/operators.h"
#include "runtime/core/rvalue.h"

namespace kit {

class Value {
public:
    Value() { RValue_SetUndefined(&v_); }
    template <class T>
        requires std::is_arithmetic_v<T>
    Value(T n) {  // NOLINT: numbers convert implicitly, as in the game's code
        RValue_SetNumber(&v_, static_cast<double>(n));
    }
    Value(const char* text);         // NOLINT
    Value(const std::string& text);  // NOLINT
    explicit Value(const RValue& v);
    Value(const Value& o) {
        // A value that holds no reference is copied as it is.
        if (!RValue_HoldsReference(&o.v_)) {
            v_ = o.v_;
            return;
        }
        RValue_SetUndefined(&v_);
        RValue_Assign(&v_, &o.v_);
    }
    Value(Value&& o) noexcept : v_(o.v_) { RValue_SetUndefined(&o.v_); }
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept {
        if (this != &o) {
            if (RValue_HoldsReference(&v_)) RValue::ReleasePayload(&v_);
            v_ = o.v_;
            RValue_SetUndefined(&o.v_);
        }
        return *this;
    }
    ~Value() {
        if (RValue_HoldsReference(&v_)) RValue::ReleasePayload(&v_);
    }

    // Takes over what v holds (v is left undefined); unset reads as undefined.
    static Value Adopt(RValue* v) {
        Value out(*v, Adopted{});
        RValue_SetUndefined(v);
        return out;
    }
    static Value Undefined() { return Value(); }
    // Lets the runtime write a result straight into a new value, which
    // starts undefined; unset reads as undefined. (Copying freshly stored
    // parts out of a temporary would stall on store forwarding.)
    template <class Fill>
    static Value Filled(Fill&& fill) {
        Value out;
        fill(&out.v_);
        if (out.v_.Kind() == KIND_UNSET) RValue_SetUndefined(&out.v_);
        return out;
    }

    const RValue& raw() const { return v_; }
    RValue& raw() { return v_; }
    RValue* ptr() const { return const_cast<RValue*>(&v_); }

    bool is_number() const {
        const int k = v_.Kind();
        return k == KIND_NUMBER || k == KIND_BOOL || k == KIND_INT32 || k == KIND_INT64;
    }
    bool is_string() const { return v_.Kind() == KIND_STRING; }
    bool is_array() const { return v_.Kind() == KIND_ARRAY; }
    bool is_undefined() const { return v_.Kind() == KIND_UNDEFINED || v_.Kind() == KIND_UNSET; }

    // The runtime's conversions; a plain number is converted in place.
    double real() const { return v_.Kind() == KIND_NUMBER ? v_.val : RValue_ToReal(ptr()); }
    int32_t int32() const { return v_.Kind() == KIND_NUMBER ? Real_TruncToInt32(v_.val) : RValue_ToInt32(ptr()); }
    int64_t int64() const { return RValue_ToInt64(ptr()); }
    // The UTF-8 text of a string value ("" for any other kind).
    std::string text() const;
    // The same text where the value holds it: valid while the value lives
    // and is not changed.
    std::string_view text_view() const;

    // Array elements: a[i] is row 0, column i; at(i, j) row i, column j.
    Value operator[](const Value& i) const;
    Value at(const Value& row, const Value& column) const;
    // Stores into this value's array, copying it first when it is shared.
    void set(const Value& i, const Value& value);
    void set(const Value& row, const Value& column, const Value& value);

    Value& operator+=(const Value& o);
    Value& operator-=(const Value& o);
    Value& operator*=(const Value& o);
    Value& operator/=(const Value& o);

private:
    struct Adopted {};
    Value(const RValue& v, Adopted) : v_(v) {
        if (v_.Kind() == KIND_UNSET) RValue_SetUndefined(&v_);
    }
    RValue v_;
};

Value operator+(const Value& a, const Value& b);
Value operator-(const Value& a, const Value& b);
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& b);
Value operator-(const Value& a);
// mod: the floating-point remainder; div: whole-number division toward zero;
// bxor: exclusive or of the 64-bit whole numbers.
Value mod(const Value& a, const Value& b);
Value div(const Value& a, const Value& b);
Value bxor(const Value& a, const Value& b);

// The number a string value of `text` reads as (`real`, Value::real),
// without making the string: the text ends at its first 0 byte as a
// string value's does.
double text_real(std::string_view text);

// Comparisons with the runtime's tolerance: two plain numbers as the
// runtime's comparison takes them, any other pair through it.
int CompareGeneral(const Value& a, const Value& b);
inline int Compare(const Value& a, const Value& b) {
    if (a.raw().Kind() == KIND_NUMBER && b.raw().Kind() == KIND_NUMBER) {
        const double d = a.raw().val - b.raw().val;
        if (std::fabs(d) <= MathEpsilon) return 0;
        return d < 0 ? -1 : 1;  // a NaN difference gives 1
    }
    return CompareGeneral(a, b);
}
inline bool operator==(const Value& a, const Value& b) { return Compare(a, b) == 0; }
inline bool operator!=(const Value& a, const Value& b) { return Compare(a, b) != 0; }
inline bool operator<(const Value& a, const Value& b) { return Compare(a, b) < 0; }
inline bool operator<=(const Value& a, const Value& b) { return Compare(a, b) <= 0; }
inline bool operator>(const Value& a, const Value& b) { return Compare(a, b) > 0; }
inline bool operator>=(const Value& a, const Value& b) { return Compare(a, b) >= 0; }

// The game's truth rules: a value alone is true above 0.5; an operand of an
// and/or chain is true when its whole-number part is at least 1.
bool truthy(const Value& v);
bool chain_true(const Value& v);

// Array index of row and column as the runtime packs it.
int32_t ArrayIndex(const Value& row, const Value& column);
int32_t ArrayIndex(const Value& column);

// A hash of a text for tables of texts a file may hold: keyed at random for
// the process, so no set of texts a file chooses shares it. Transparent over
// texts and their views; the order of such a table is not the game's to see.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view t) const { return static_cast<size_t>(KeyedTextHash(t)); }
    size_t operator()(const std::string& t) const { return (*this)(std::string_view(t)); }
    size_t operator()(const char* t) const { return (*this)(std::string_view(t)); }
};

}  // namespace kit
