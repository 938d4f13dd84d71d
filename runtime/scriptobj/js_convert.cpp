#include "runtime/scriptobj/js_convert.h"

#include <utf8proc.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/core/error.h"
#include "runtime/core/text_parse.h"
#include "runtime/core/utf8.h"
#include "runtime/scriptobj/js_compare.h"
#include "runtime/scriptobj/js_default_value.h"
#include "runtime/scriptobj/js_dtoa.h"
#include "runtime/scriptobj/js_seams.h"

double JS_NaN() { return std::bit_cast<double>(JS_NAN_BITS); }

constinit RValue JS_GlobalNaN = {{std::bit_cast<double>(JS_NAN_BITS)}, 0, KIND_NUMBER};

bool JS_IsNonFinite(const double* d) {
    return (std::bit_cast<uint64_t>(*d) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

bool JS_IsWhiteSpace(int c) {
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x2028:
        return true;
    default:
        break;
    }
    if (c <= 0xA0 || c >= 0x110000) return false;
    switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
        return true;
    default:
        return false;
    }
}

namespace {

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Skips white space; answers the first other character's position.
const char* SkipWhiteSpace(const char* p) {
    for (;;) {
        const char* q = p;
        int c = UTF8_DecodeAndAdvance(&q);
        if (c == 0 || !JS_IsWhiteSpace(c)) return p;
        p = q;
    }
}

// The longest decimal literal at p; answers its end (p when there is none).
const char* ScanDecimalLiteral(const char* p) {
    const char* s = p;
    if (*s == '+' || *s == '-') ++s;
    int digits = 0;
    while (IsDecimalDigit(*s)) ++s, ++digits;
    if (*s == '.') {
        ++s;
        while (IsDecimalDigit(*s)) ++s, ++digits;
    }
    if (digits == 0) return p;
    if (*s == 'e' || *s == 'E' || *s == 'd' || *s == 'D') {
        const char* e = s + 1;
        if (*e == '+' || *e == '-') ++e;
        if (IsDecimalDigit(*e)) {
            while (IsDecimalDigit(*e)) ++e;
            s = e;
        }
    }
    return s;
}

double ConvertDecimalLiteral(const char* begin, const char* end) {
    // the C parser reads e/E only: a copy with d/D replaced
    char small[128];
    size_t len = static_cast<size_t>(end - begin);
    char* copy = len < sizeof small ? small : new char[len + 1];
    for (size_t i = 0; i < len; ++i) copy[i] = (begin[i] == 'd' || begin[i] == 'D') ? 'e' : begin[i];
    copy[len] = '\0';
    double d = Text_ParseReal(copy);
    if (copy != small) delete[] copy;
    return d;
}

}  // namespace

double JS_StringToNumber(const char* text) {
    if (text == nullptr) return 0.0;
    const char* p = SkipWhiteSpace(text);
    if (*p == '\0') return 0.0;
    const double nan = JS_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    double value;
    const char* end;
    char c = *p;
    if (c == '0' && (p[1] == 'x' || p[1] == 'X')) {
        const char* s = p + 2;
        if (JS_DigitValue(*s, 16) < 0) return nan;
        uint32_t acc = 0;
        for (int d; (d = JS_DigitValue(*s, 16)) >= 0; ++s) acc = acc * 16u + static_cast<uint32_t>(d);
        value = static_cast<int32_t>(acc);
        end = s;
    } else if (c == 'I') {
        if (strncmp(p, "Infinity", 8) != 0) return nan;
        value = inf;
        end = p + 8;
    } else if ((c == '-' || c == '+') && strncmp(p + 1, "Infinity", 8) == 0) {
        value = c == '-' ? -inf : inf;
        end = p + 9;
    } else if (c == '-' || c == '+' || c == '.' || IsDecimalDigit(c)) {
        end = ScanDecimalLiteral(p);
        if (end == p) return nan;
        value = ConvertDecimalLiteral(p, end);
    } else {
        return nan;
    }
    if (*SkipWhiteSpace(end) != '\0') return nan;
    return value;
}

int F_JS_ToPrimitive(RValue* result, const RValue* value, int hint) {
    switch (value->Kind()) {
    case KIND_NUMBER:
    case KIND_STRING:
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL:
        RValue_Assign(result, value);
        return JS_COMPLETION_NORMAL;
    case KIND_OBJECT:
        return JS_Object_DefaultValue(value->obj, result, hint);
    default:
        Error_Runtime("unhandled type for F_JS_ToPrimitive");
        return JS_COMPLETION_FAILED;
    }
}

bool JS_ToBoolean(const RValue* value) {
    switch (value->Kind()) {
    case KIND_NUMBER:
        return !(value->val == 0.0 || std::isnan(value->val));
    case KIND_INT32:
        return value->v32 != 0;
    case KIND_INT64:
        return value->v64 != 0;
    case KIND_STRING: {
        const char* t = RValue_GetCString(value);
        return t != nullptr && t[0] != '\0';
    }
    case KIND_UNDEFINED:
    case KIND_NULL:
        return false;
    case KIND_OBJECT:
        return true;
    case KIND_BOOL:
        return value->val != 0.0;
    default:
        Error_Runtime("unhandled type (%d) for JS_ToBoolean", static_cast<int>(value->Kind()));
        return false;
    }
}

static inline void SetNumberResult(RValue* result, double d) {
    result->val = d;
    result->kind = KIND_NUMBER;
}

int F_JS_ToNumber(RValue* result, const RValue* value) {
    switch (value->Kind()) {
    case KIND_NUMBER:
    case KIND_BOOL:
        SetNumberResult(result, value->val);
        return JS_COMPLETION_NORMAL;
    case KIND_INT32:
        SetNumberResult(result, value->v32);
        return JS_COMPLETION_NORMAL;
    case KIND_INT64:
        SetNumberResult(result, static_cast<double>(value->v64));
        return JS_COMPLETION_NORMAL;
    case KIND_NULL:
        SetNumberResult(result, 0.0);
        return JS_COMPLETION_NORMAL;
    case KIND_UNDEFINED:
        *result = JS_GlobalNaN;
        return JS_COMPLETION_NORMAL;
    case KIND_STRING:
        result->kind = KIND_NUMBER;
        result->val = JS_StringToNumber(RValue_GetCString(value));
        return JS_COMPLETION_NORMAL;
    case KIND_OBJECT: {
        RValue prim;
        RValue_SetUnset(&prim);
        int status = F_JS_ToPrimitive(&prim, value, JS_HINT_NUMBER);
        if (status == JS_COMPLETION_NORMAL) status = F_JS_ToNumber(result, &prim);
        RValue_Free(&prim);
        return status;
    }
    default:
        return JS_COMPLETION_NORMAL;
    }
}

double F_JS_ToInteger(const RValue* value) {
    RValue num;
    RValue_SetNumber(&num, 0.0);
    F_JS_ToNumber(&num, value);
    double d = num.Kind() == KIND_NUMBER ? num.val : 0.0;
    RValue_Free(&num);
    if (std::isnan(d)) return 0.0;
    if (d == 0.0 || std::isinf(d)) return d;
    return std::copysign(std::floor(std::fabs(d)), d);
}

// ToInt32 (floor of the magnitude first) or ToUint32 into u.
static int ToUint32Bits(RValue* result, const RValue* value, bool floorFirst, uint32_t* u) {
    RValue num;
    RValue_SetUnset(&num);
    int status = F_JS_ToNumber(&num, value);
    if (status != JS_COMPLETION_NORMAL) {
        RValue_Free(&num);
        return status;
    }
    double d = num.Kind() == KIND_NUMBER ? num.val : 0.0;
    RValue_Free(&num);
    SetNumberResult(result, 0.0);
    *u = 0;
    if (std::isnan(d) || d == 0.0 || std::isinf(d)) return JS_COMPLETION_NORMAL;
    if (floorFirst) d = std::copysign(std::floor(std::fabs(d)), d);
    // a magnitude of 2^63 or more has no 64-bit integer: 0
    if (std::fabs(d) >= 9223372036854775808.0) return JS_COMPLETION_NORMAL;
    *u = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
    return JS_COMPLETION_NORMAL;
}

int F_JS_ToInt32(RValue* result, const RValue* value) {
    uint32_t u;
    int status = ToUint32Bits(result, value, true, &u);
    if (status == JS_COMPLETION_NORMAL) result->val = static_cast<double>(static_cast<int32_t>(u));
    return status;
}

int F_JS_ToUint32(RValue* result, const RValue* value) {
    uint32_t u;
    int status = ToUint32Bits(result, value, false, &u);
    if (status == JS_COMPLETION_NORMAL) result->val = static_cast<double>(u);
    return status;
}

static void NumberToString(RValue* result, double d) {
    const char* text;
    char buf[256];
    if (std::isnan(d)) text = "NaN";
    else if (std::isinf(d)) text = d > 0 ? "Infinity" : "-Infinity";
    else if (d == 0.0) text = "0";
    else text = dtoa(buf, &d, 0, sizeof buf) != nullptr ? buf : "NaN";
    RValue_SetNewString(result, text);
}

int F_JS_ToString(RValue* result, const RValue* value) {
    RValue_SetUnset(result);
    switch (value->Kind()) {
    case KIND_NUMBER:
        NumberToString(result, value->val);
        return JS_COMPLETION_NORMAL;
    case KIND_INT32:
        NumberToString(result, value->v32);
        return JS_COMPLETION_NORMAL;
    case KIND_INT64:
        NumberToString(result, static_cast<double>(value->v64));
        return JS_COMPLETION_NORMAL;
    case KIND_STRING:
        RValue_Assign(result, value);
        return JS_COMPLETION_NORMAL;
    case KIND_UNDEFINED:
        RValue_SetNewString(result, "undefined");
        return JS_COMPLETION_NORMAL;
    case KIND_NULL:
        RValue_SetNewString(result, "null");
        return JS_COMPLETION_NORMAL;
    case KIND_BOOL:
        RValue_SetNewString(result, value->val == 0.0 ? "false" : "true");
        return JS_COMPLETION_NORMAL;
    case KIND_OBJECT: {
        RValue prim;
        RValue_SetUnset(&prim);
        int status = F_JS_ToPrimitive(&prim, value, JS_HINT_STRING);
        if (status == JS_COMPLETION_NORMAL) status = F_JS_ToString(result, &prim);
        RValue_Free(&prim);
        return status;
    }
    default:
        RValue_SetNewString(result, "[[unknown]]");
        return JS_COMPLETION_NORMAL;
    }
}
