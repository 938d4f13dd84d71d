/*
 * Converts script values between kinds and builds typeof, isNaN, isFinite and code unit lookup on
 * top of that. Objects are first reduced to a primitive through F_JS_ToPrimitive, and the number
 * and string conversions then call themselves on what came back. Functions returning int report a
 * completion code, which callers check before using result; JS_ToBoolean and F_JS_ToInteger return
 * a bare value and give no sign of a failure. Temporaries are initialised before a conversion and
 * freed after it, because a primitive may be a string that holds storage.
 */
#include "runtime/scriptobj/js_convert.h"

#include <utf8proc.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/text_parse.h"
#include "runtime/core/utf8.h"
#include "runtime/scriptobj/js_compare.h"
#include "runtime/scriptobj/js_default_value.h"
#include "runtime/scriptobj/js_dtoa.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_math.h"
#include "runtime/scriptobj/js_number.h"
#include "runtime/scriptobj/js_string.h"

double JS_NaN() { return std::bit_cast<double>(JS_NAN_BITS); }

// constinit has the value ready before any dynamic initialisation, so start-up code of other
// globals can copy it.
constinit RValue JS_GlobalNaN = {{std::bit_cast<double>(JS_NAN_BITS)}, 0, KIND_NUMBER};

bool JS_IsWhiteSpace(int c) {
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x2028:
        return true;
    default:
        break;
    }
    // Everything up to 0xA0 was settled by the first switch, and values from 0x110000 on are no
    // code points, so neither reaches the Unicode table.
    if (c <= 0xA0 || c >= 0x110000) return false;
    // Going by category takes in characters such as U+2029, U+3000 and U+FEFF without listing
    // them.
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
        // Decoding moves a copy, so p still points at the first byte of the character when that
        // turns out not to be white space. At the end of the text the answer points at the
        // terminator.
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
    // digits counts both sides of the point, so "5." and ".5" are literals while "." and "+" are
    // not.
    if (digits == 0) return p;
    if (*s == 'e' || *s == 'E' || *s == 'd' || *s == 'D') {
        const char* e = s + 1;
        if (*e == '+' || *e == '-') ++e;
        // An exponent letter counts only with a digit behind it: for "1e+" the literal ends after
        // the 1, and the caller then rejects the rest.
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
    // Up to 127 characters fit the stack buffer with their terminator; a longer literal gets a
    // heap copy, freed once it is parsed.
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
    // Text that is empty or all white space converts to 0, not NaN.
    if (*p == '\0') return 0.0;
    const double nan = JS_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    double value;
    const char* end;
    char c = *p;
    // Hexadecimal must be tested before decimal, which would take the 0 of "0x10" and stop at the
    // x. A signed form such as "-0x10" does not match here, goes to the decimal branch and ends as
    // NaN.
    if (c == '0' && (p[1] == 'x' || p[1] == 'X')) {
        const char* s = p + 2;
        // At least one digit has to follow the prefix, so "0x" alone is NaN.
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
    // Only white space may follow the number: " 12 " gives 12, but "12px" stops at the p and gives
    // NaN.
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
        // The hint is passed on unchanged; it tells the object whether a number or a string is
        // preferred.
        return JS_Object_DefaultValue(value->obj, result, hint);
    default:
        Error_Runtime("unhandled type for F_JS_ToPrimitive");
        return JS_COMPLETION_FAILED;
    }
}

// A string is judged by its length alone, so "0" is true. An object is true whatever it wraps,
// even the bool false.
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

// Leaves flags alone and does not release an earlier payload, so result should not own a string or
// other storage.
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
        // The second call sees the primitive, so an object whose primitive is "12" ends up as 12.
        // An exception from the object skips it and is passed up.
        if (status == JS_COMPLETION_NORMAL) status = F_JS_ToNumber(result, &prim);
        RValue_Free(&prim);
        return status;
    }
    default:
        // Other kinds leave result untouched yet report a normal completion, which is why callers
        // in this file check for KIND_NUMBER before they read val.
        return JS_COMPLETION_NORMAL;
    }
}

double F_JS_ToInteger(const RValue* value) {
    RValue num;
    // Starting from 0 gives a defined answer when the conversion fails, since its status is not
    // looked at here.
    RValue_SetNumber(&num, 0.0);
    F_JS_ToNumber(&num, value);
    double d = num.Kind() == KIND_NUMBER ? num.val : 0.0;
    RValue_Free(&num);
    if (std::isnan(d)) return 0.0;
    // Zeros and infinities go back as they are, which keeps the sign of -0.
    if (d == 0.0 || std::isinf(d)) return d;
    // Rounds toward zero by flooring the magnitude and restoring the sign: -3.7 becomes 3.7, then
    // 3, then -3.
    return std::copysign(std::floor(std::fabs(d)), d);
}

// ToInt32 (floor of the magnitude first) or ToUint32 into u.
static int ToUint32Bits(RValue* result, const RValue* value, bool floorFirst, uint32_t* u) {
    RValue num;
    RValue_SetUnset(&num);
    int status = F_JS_ToNumber(&num, value);
    // u is not written on this path, so callers may read it only after a normal completion.
    if (status != JS_COMPLETION_NORMAL) {
        RValue_Free(&num);
        return status;
    }
    double d = num.Kind() == KIND_NUMBER ? num.val : 0.0;
    RValue_Free(&num);
    // Gives result its kind and a default of 0; the callers then replace only the payload.
    SetNumberResult(result, 0.0);
    *u = 0;
    // NaN and the infinities have no integer value, and casting them to int64_t would be undefined
    // behaviour.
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
    // u holds the integer modulo 2^32, so 4294967301 gives 5. Read as signed, 0x80000000 becomes
    // -2147483648.
    if (status == JS_COMPLETION_NORMAL) result->val = static_cast<double>(static_cast<int32_t>(u));
    return status;
}

int F_JS_ToUint32(RValue* result, const RValue* value) {
    uint32_t u;
    int status = ToUint32Bits(result, value, false, &u);
    // The same bits read as unsigned: -1 is 0xFFFFFFFF and gives 4294967295, where F_JS_ToInt32
    // gives -1.
    if (status == JS_COMPLETION_NORMAL) result->val = static_cast<double>(u);
    return status;
}

static void NumberToString(RValue* result, double d) {
    const char* text;
    char buf[256];
    // Special values are named before dtoa is asked. -0 equals 0.0 and so prints as "0" without
    // its sign.
    if (std::isnan(d)) text = "NaN";
    else if (std::isinf(d)) text = d > 0 ? "Infinity" : "-Infinity";
    else if (d == 0.0) text = "0";
    else text = dtoa(buf, &d, 0, sizeof buf) != nullptr ? buf : "NaN";
    RValue_SetNewString(result, text);
}

int F_JS_ToString(RValue* result, const RValue* value) {
    // Blanks result without releasing it and before value is read, so result must own nothing and
    // must not be the same RValue as value.
    RValue_SetUnset(result);
    switch (value->Kind()) {
    case KIND_NUMBER:
        NumberToString(result, value->val);
        return JS_COMPLETION_NORMAL;
    case KIND_INT32:
        NumberToString(result, value->v32);
        return JS_COMPLETION_NORMAL;
    case KIND_INT64:
        // Digits come from the double, so an int64 beyond 2^53 may print rounded.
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
        // Asks for the string form first, unlike F_JS_ToNumber, so one object can give different
        // primitives to the two conversions.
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

namespace {

// The wrapping constructor of a primitive kind; null for the kinds ToObject does not wrap.
BuiltinFunction WrapperOf(uint32_t kind) {
    switch (kind) {
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
        return JS_Number_Construct;
    case KIND_STRING:
        return JS_String_Construct;
    case KIND_BOOL:
        return JS_Boolean_Construct;
    default:
        return nullptr;
    }
}

}  // namespace

int F_JS_ToObject(RValue* result, const RValue* value) {
    uint32_t kind = value->Kind();
    if (kind == KIND_OBJECT) {
        RValue_Assign(result, value);
        return JS_COMPLETION_NORMAL;
    }
    // Nothing is thrown here, which leaves the wording of the TypeError to the caller, as the
    // for-in built-in does.
    if (kind == KIND_UNDEFINED || kind == KIND_NULL) return JS_COMPLETION_FAILED;
    BuiltinFunction wrap = WrapperOf(kind);
    if (wrap == nullptr) {
        Error_Runtime("unhandled type (%d) for F_JS_ToObject", static_cast<int>(value->kind));
        return JS_COMPLETION_FAILED;
    }
    // Wrappers take a mutable argument array, so the const value is copied. The copy owns nothing
    // and is therefore not freed.
    RValue arg = *value;  // read only by the constructor
    wrap(*result, nullptr, nullptr, 1, &arg);
    return JS_COMPLETION_NORMAL;
}

// Follows the rules of F_JS_ToObject behind the built-in signature. args[0] is read without a
// check of argc, so at least one argument must be present.
int JS_ToObjectArgument(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const RValue* value = &args[0];
    uint32_t kind = value->Kind();
    if (kind == KIND_OBJECT) {
        RValue_Assign(&result, value);
        return JS_COMPLETION_NORMAL;
    }
    if (kind == KIND_UNDEFINED || kind == KIND_NULL) return JS_COMPLETION_FAILED;
    BuiltinFunction wrap = WrapperOf(kind);
    if (wrap == nullptr) {
        Error_Runtime("Calling ToObject on an unhandled type %d", static_cast<int>(value->kind));
        return JS_COMPLETION_NORMAL;
    }
    // The caller's whole argument list goes to the wrapper, not just the first value.
    wrap(result, nullptr, nullptr, argc, args);
    return JS_COMPLETION_NORMAL;
}

// Accepts objects only. They are copied field by field without RValue_Assign, and a primitive is
// never wrapped.
int JS_ToObjectNoWrap(RValue* result, const RValue* value) {
    switch (value->Kind()) {
    case KIND_OBJECT:
        *result = *value;
        return JS_COMPLETION_NORMAL;
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
        DebugConsole->Output("should be converting this to a Boolean or Number but they don't exist yet\n");
        return JS_COMPLETION_FAILED;
    case KIND_STRING:
        DebugConsole->Output("should be converting this to a String but they don't exist yet\n");
        return JS_COMPLETION_FAILED;
    case KIND_UNDEFINED:
    case KIND_NULL:
        return JS_COMPLETION_FAILED;
    default:
        Error_Runtime("unhandled type for F_JS_ToObject");
        return JS_COMPLETION_FAILED;
    }
}

void JS_typeof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* text;
    switch (args[0].Kind()) {
    // An unset value reports "undefined", just like a real undefined.
    case KIND_UNSET:
    case KIND_UNDEFINED:
        text = "undefined";
        break;
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
        text = "number";
        break;
    case KIND_STRING:
        text = "string";
        break;
    case KIND_BOOL:
        text = "boolean";
        break;
    case KIND_NULL:
        // The language defines typeof null as "object", although null has a kind of its own here.
        text = "object";
        break;
    case KIND_OBJECT:
        // Functions are objects too and are told apart only by their call property.
        text = JS_HasCallProperty(args[0].obj) ? "function" : "object";
        break;
    default:
        text = "[[unknown]]";
        break;
    }
    RValue_AssignString(&result, text);
}

// The number of args[0] for isNaN and isFinite (+0 when its conversion failed).
static double FirstArgumentNumber(RValue* args) {
    RValue num;
    RValue_SetUnset(&num);
    // The status is dropped: after a failure num is not a number and the answer falls back to 0.
    F_JS_ToNumber(&num, &args[0]);
    double d = num.Kind() == KIND_NUMBER ? num.val : 0.0;
    RValue_Free(&num);
    return d;
}

void JS_Global_isNaN(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The argument is converted first, so isNaN("abc") and isNaN(undefined) are true while
    // isNaN("12") is false.
    double d = FirstArgumentNumber(args);
    result.val = std::isnan(d) ? 1.0 : 0.0;
    result.kind = KIND_BOOL;
}

void JS_Global_isFinite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double d = FirstArgumentNumber(args);
    result.val = JS_IsNonFinite(&d) ? 0.0 : 1.0;
    result.kind = KIND_BOOL;
}

// Finds a UTF-16 code unit by walking the UTF-8 text from its start, so the cost grows with index.
// A value that is not a string, a negative index and one past the end all give 0.
uint16_t JS_StringCodeUnitAt(const RValue* string, int index) {
    const char* text = string->Kind() == KIND_STRING ? RValue_GetCString(string) : nullptr;
    if (text == nullptr) return 0;
    C_UTF8Reader reader(text);
    for (int unit = 0;;) {
        int32_t c = reader.Next();
        if (c == 0) return 0;
        if (c < 0x10000) {
            if (unit == index) return static_cast<uint16_t>(c);
            ++unit;
        } else {
            // Characters from 0x10000 up count as two units, a surrogate pair. U+1F600 leaves v =
            // 0xF600, so the first unit is 0xD800 + 0x3D = 0xD83D and the second 0xDC00 + 0x200 =
            // 0xDE00.
            int32_t v = c - 0x10000;
            if (unit == index) return static_cast<uint16_t>(0xD800 + (v >> 10));
            if (unit + 1 == index) return static_cast<uint16_t>(0xDC00 + (v & 0x3FF));
            unit += 2;
        }
    }
}
