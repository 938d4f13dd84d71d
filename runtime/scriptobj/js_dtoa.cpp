/*
 * Writes numbers as text. dtoa handles zero and non-finite values itself; for others it splits the
 * bits, lets dtoa_Digits produce bare decimal digits and the decimal point position n, and lets
 * dtoa_Layout choose plain or exponent notation. These writers return the address of the closing
 * NUL, or null if the buffer is too small. The radix functions work separately, sharing only
 * DigitTables.
 */
#include "runtime/scriptobj/js_dtoa.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Three runs of 36 characters, where the offset within a run is the digit's value. JS_DigitValue
// matches against the first two; the radix writers take the third, at offset 72.
const char DigitTables[] =
    "0123456789abcdefghijklmnopqrstuvwxyz"
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "0123456789abcdefghijklmnopqrstuvwxyz";

char* WriteText(char* buf, const char* text, int size) {
    size_t len = strlen(text);
    if (static_cast<int>(len) + 1 > size) return nullptr;
    memcpy(buf, text, len + 1);
    return buf + len;
}

}  // namespace

char* dtoa(char* buf, const double* d, int ndigits, int size) {
    if (ndigits < 0) ndigits = 0;
    if (size < ndigits + 10) return nullptr;
    double v = *d;
    if (std::isnan(v)) return WriteText(buf, "NaN", size);
    if (std::isinf(v)) return WriteText(buf, v < 0 ? "-Infinity" : "Infinity", size);
    if (v == 0.0) return WriteText(buf, std::signbit(v) ? "-0" : "0", size);

    uint64_t bits = std::bit_cast<uint64_t>(v);
    int negative = (bits >> 63) != 0 ? 1 : 0;
    int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t significand = bits & 0xFFFFFFFFFFFFFull;
    if (biased == 0) biased = 1;  // denormal: no implicit bit
    else significand |= uint64_t(1) << 52;
    char digits[DTOA_DIGITS_SIZE];
    int n = 0;
    // 1075 is the exponent bias 1023 plus the 52 fraction bits, as the significand is taken as an
    // integer: 1.0 is 2^52 * 2^-52.
    char* digitsEnd = dtoa_Digits(digits, significand, biased - 1075, negative, ndigits, &n);
    return dtoa_Layout(buf, digits, digitsEnd, n, negative, size);
}

char* dtoa_Digits(char* digits, uint64_t significand, int binaryExponent, int, int ndigits, int* n) {
    // exact: the significand has at most 53 bits and the exponent stays in range
    double v = std::ldexp(static_cast<double>(significand), binaryExponent);
    if (ndigits > DTOA_DIGITS_SIZE - 1) ndigits = DTOA_DIGITS_SIZE - 1;
    // d.ddddde[+-]x, shortest round-trip or correctly rounded to ndigits
    char sci[DTOA_DIGITS_SIZE + 16];
    // ndigits 0 asks for the shortest text that reads back as the same double. Otherwise the
    // precision counts only digits after the point, hence ndigits - 1.
    std::to_chars_result r = ndigits == 0
                                 ? std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific)
                                 : std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, ndigits - 1);
    *r.ptr = '\0';
    // Drops the point and trailing zeros; n is the exponent plus one. 1500 comes as 1.5e+03 and
    // gives digits "15" with n = 4; 0.05 gives "5" with n = -1.
    int k = 0;
    const char* p = sci;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[k++] = *p;
    while (k > 1 && digits[k - 1] == '0') --k;
    digits[k] = '\0';
    *n = atoi(p + 1) + 1;
    return digits + k;
}

char* dtoa_Layout(char* buf, const char* digits, const char* digitsEnd, int n, int negative, int size) {
    int k = static_cast<int>(digitsEnd - digits);
    if (k + 6 > size) return nullptr;
    char* out = buf;
    char* limit = buf + size - 1;  // room for the NUL
    // Refuses the byte kept for the NUL; a null return can leave buf partly written.
    auto put = [&](char c) {
        if (out >= limit) return false;
        *out++ = c;
        return true;
    };
    if (negative && !put('-')) return nullptr;
    // 1e-6 has n = -5 and prints as 0.000001, while 1e-7 has n = -6 and takes an exponent. With
    // one digit, 1e20 (n = 21) is still plain and 1e21 (n = 22) is not.
    if (n <= -6 || n > k + 20) {
        if (!put(digits[0])) return nullptr;
        if (k > 1) {
            if (!put('.')) return nullptr;
            for (int i = 1; i < k; ++i)
                if (!put(digits[i])) return nullptr;
        }
        if (!put('e')) return nullptr;
        int e = n - 1;
        if (!put(e >= 0 ? '+' : '-')) return nullptr;
        char exp[16];
        auto er = std::to_chars(exp, exp + sizeof exp, e >= 0 ? e : -e);
        for (char* q = exp; q < er.ptr; ++q)
            if (!put(*q)) return nullptr;
    } else if (n <= 0) {
        if (!put('0') || !put('.')) return nullptr;
        for (int i = 0; i < -n; ++i)
            if (!put('0')) return nullptr;
        for (int i = 0; i < k; ++i)
            if (!put(digits[i])) return nullptr;
    } else {
        for (int i = 0; i < k; ++i) {
            // The point goes before digit n, so "12345" with n = 4 prints 1234.5. With n at or
            // above k no point appears, and the loop below pads with zeros: "15" with n = 4 prints
            // 1500.
            if (i == n && !put('.')) return nullptr;
            if (!put(digits[i])) return nullptr;
        }
        for (int i = k; i < n; ++i)
            if (!put('0')) return nullptr;
    }
    *out = '\0';
    return out;
}

// Takes both letter cases: 'F' in radix 16 is 15, 'g' is -1. The clamp keeps the index inside one
// run of the table.
int JS_DigitValue(char c, int radix) {
    if (radix > 36) radix = 36;
    for (int i = 0; i < radix; ++i)
        if (c == DigitTables[i] || c == DigitTables[36 + i]) return i;
    return -1;
}

bool JS_IsDigitInRadix(char c, int radix) { return JS_DigitValue(c, radix) >= 0; }

// Digits come out lowest first and are then reversed; 255 in radix 16 gives "ff". The loop body
// runs at least once, so values below 1 and non-finite ones print "0". The radix must lie between
// 2 and 36.
void JS_IntegerToRadix(double value, int radix, char* out) {
    const char* table = DigitTables + 72;
    // Enough for radix 2, where the largest double needs 1024 digits.
    char reversed[1280];
    int count = 0;
    double r = radix;
    double x = std::isfinite(value) && value >= 1.0 ? value : 0.0;
    do {
        reversed[count++] = table[static_cast<int>(std::fmod(x, r))];
        x = std::floor(x / r);
    } while (x > 0 && count < static_cast<int>(sizeof reversed) - 1);
    for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    out[count] = '\0';
}

void JS_FractionToRadix(double f, int radix, char* out) {
    const char* table = DigitTables + 72;
    double integral;
    f = std::modf(f, &integral);  // only the fraction of a value counts
    int count = 0;
    // Each multiplication moves the next digit in front of the point: 0.75 in radix 2 gives 1.5,
    // then 1.0, hence "11". The cap bounds the length, so out needs JS_FRACTION_DIGITS_MAX + 1
    // bytes; a value without a positive fraction gives an empty text.
    while (f > 0 && count < JS_FRACTION_DIGITS_MAX) {
        double digit;
        f = std::modf(f * radix, &digit);
        out[count++] = table[static_cast<int>(digit)];
    }
    out[count] = '\0';
}
