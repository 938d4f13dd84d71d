#include "runtime/scriptobj/js_dtoa.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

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

    // d.ddddde[+-]x from the shortest (or correctly rounded) scientific form
    char sci[64];
    std::to_chars_result r = ndigits == 0
                                 ? std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific)
                                 : std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific,
                                                 ndigits > 17 ? 16 : ndigits - 1);
    *r.ptr = '\0';
    char digits[40];
    int k = 0;
    const char* p = sci;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[k++] = *p;
    int exponent = atoi(p + 1);
    while (k > 1 && digits[k - 1] == '0') --k;
    digits[k] = '\0';
    return dtoa_Layout(buf, digits, digits + k, exponent + 1, v < 0, size);
}

char* dtoa_Layout(char* buf, const char* digits, const char* digitsEnd, int n, int negative, int size) {
    int k = static_cast<int>(digitsEnd - digits);
    if (k + 6 > size) return nullptr;
    char* out = buf;
    char* limit = buf + size - 1;  // room for the NUL
    auto put = [&](char c) {
        if (out >= limit) return false;
        *out++ = c;
        return true;
    };
    if (negative && !put('-')) return nullptr;
    if (n <= -6 || n > k + 20) {
        put(digits[0]);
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
            if (i == n && !put('.')) return nullptr;
            if (!put(digits[i])) return nullptr;
        }
        for (int i = k; i < n; ++i)
            if (!put('0')) return nullptr;
    }
    *out = '\0';
    return out;
}

int JS_DigitValue(char c, int radix) {
    if (radix > 36) radix = 36;
    for (int i = 0; i < radix; ++i)
        if (c == DigitTables[i] || c == DigitTables[36 + i]) return i;
    return -1;
}

bool JS_IsDigitInRadix(char c, int radix) { return JS_DigitValue(c, radix) >= 0; }
