/*
 * Turns text into doubles and 64-bit integers. Both parsers skip blanks, take the sign themselves,
 * work on the magnitude and apply the sign at the end. When they find no number they return 0 and
 * set *end to the start of the text, before any blanks, so a caller can tell this from a real 0.
 */
#include "runtime/core/text_parse.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// For a literal that from_chars found out of range: whether it is too large
// (else too small). The magnitude is the position of the first non-zero
// digit relative to the point plus the exponent.
bool LiteralIsLarge(const char* begin, const char* end) {
    const char expChar = 'e';
    long long position = 0;  // digits of the integral part counted from the first non-zero
    bool seenNonZero = false, afterPoint = false;
    long long leadingFractionZeros = 0;
    const char* p = begin;
    for (; p < end; ++p) {
        char c = *p;
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if ((c | 0x20) == expChar) break;
        bool zero = c == '0';
        if (!afterPoint) {
            if (seenNonZero || !zero) {
                seenNonZero = true;
                ++position;
            }
        } else if (!seenNonZero) {
            if (zero) ++leadingFractionZeros;
            else seenNonZero = true;
        }
    }
    // Decimal position of the first non-zero digit: 123.4 gives 3 and 0.001 gives -2. So 0.001e400
    // comes to 398 and is large, while 1e-400 comes to -399 and is small.
    long long magnitude = position > 0 ? position : -leadingFractionZeros;
    long long exponent = 0;
    bool negative = false;
    if (p < end) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p < end && IsDigit(*p); ++p)
            if (exponent < 1000000000LL) exponent = exponent * 10 + (*p - '0');
    }
    magnitude += negative ? -exponent : exponent;
    return magnitude > 0;
}

}  // namespace

double Text_ParseReal(const char* text, const char** end) {
    const char* s = text;
    while (Text_IsCSpace(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    // a decimal number only: a sign inside is no digit, so from_chars stops there
    if (!IsDigit(*s) && !(*s == '.' && IsDigit(s[1]))) {
        if (end) *end = text;
        return 0.0;
    }
    const char* limit = s + strlen(s);
    double value = 0.0;
    auto r = std::from_chars(s, limit, value, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) {
        if (end) *end = text;
        return 0.0;
    }
    // from_chars leaves value untouched when the number is out of range and does not say in which
    // direction, so the literal itself is examined.
    if (r.ec == std::errc::result_out_of_range)
        value = LiteralIsLarge(s, r.ptr) ? std::numeric_limits<double>::infinity() : 0.0;
    if (end) *end = r.ptr;
    return negative ? -value : value;
}

int64_t Text_ParseInteger(const char* text, int base, int64_t minValue, int64_t maxValue, const char** end) {
    const char* s = text;
    while (Text_IsCSpace(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    // The prefix is skipped only when a hex digit follows: "0xg" reads as 0 and stops at the x.
    if (base == 16 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && HexValue(s[2]) >= 0) s += 2;
    // the magnitude allowed on this side of zero
    uint64_t bound = negative ? static_cast<uint64_t>(0) - static_cast<uint64_t>(minValue) : static_cast<uint64_t>(maxValue);
    uint64_t acc = 0;
    bool overflow = false, any = false;
    for (;; ++s) {
        int d = base == 16 ? HexValue(*s) : (IsDigit(*s) ? *s - '0' : -1);
        if (d < 0) break;
        any = true;
        // Digits after an overflow are still consumed, so *end lands behind the whole number.
        if (overflow) continue;
        // Tested before multiplying, so acc never wraps. With base 10, a bound of 127 and acc at
        // 12, digit 7 asks 12 > 12 and is taken, while digit 8 asks 12 > 11 and overflows. The
        // bound must not be smaller than the digit.
        if (acc > (bound - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) overflow = true;
        else acc = acc * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    if (end) *end = any ? s : text;
    if (!any) return 0;
    if (overflow) return negative ? minValue : maxValue;
    // Negated as unsigned, since a magnitude of 2^63 has no positive int64_t.
    return negative ? static_cast<int64_t>(static_cast<uint64_t>(0) - acc) : static_cast<int64_t>(acc);
}
