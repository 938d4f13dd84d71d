/*
 * Number objects keep their numeric value in an own "[[PrimitiveValue]]" property, which the
 * prototype methods fetch through PrimitiveNumber and turn into text or a plain number. Text in
 * radix 10 goes through SetNumberText, other radixes through a digit buffer, and the fixed,
 * exponential and precision forms through snprintf. parseInt and parseFloat share ReadTextArgument
 * for the text and then scan it by hand. JS_InitNumberObject has to run before a Number is
 * constructed, because new objects copy the JS_NumberPrototype pointer it sets.
 */
#include "runtime/scriptobj/js_number.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_dtoa.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_result.h"

// Null until JS_InitNumberObject runs. JS_Number_Construct copies the pointer as it stands, so an
// object built earlier would keep a null prototype.
TKObjectBase* JS_NumberPrototype = nullptr;

namespace {

constexpr const char* kNoMessage = "NoMessage";
// Large enough for radix 2, the longest case: the largest double has 1024 binary digits before the
// point and the smallest denormal has 1074 after it, and no double comes near both limits at once.
// Sign, point and terminator fit as well.
constexpr int kRadixTextSize = 1280;
// The longest toFixed text stays far below this: values under 1e21 give at most 21 or 22 integer
// digits, plus a point, 20 decimals and a sign.
constexpr int kFormatTextSize = 256;

// result becomes ToString of the number d.
void SetNumberText(RValue& result, double d) {
    RValue number;
    RValue_SetNumber(&number, d);
    RValue_Free(&result);
    F_JS_ToString(&result, &number);
}

// Compares the class name by content, and a missing object or class name counts as no match, so
// callers can raise their TypeError without a null check of their own.
bool HasNumberClass(CInstance* self) {
    TKObjectBase* object = JS_SelfObject(self);
    return object != nullptr && object->className != nullptr && std::strcmp(object->className, "Number") == 0;
}

// The number held by self's own "[[PrimitiveValue]]"; false when there is none.
bool PrimitiveNumber(CInstance* self, double* d) {
    // On false, *d is left untouched. toString, toLocaleString and valueOf rely on this by
    // presetting 0.0 and ignoring the return value, while the other formatting methods raise a
    // TypeError on false.
    TKObjectBase* object = JS_SelfObject(self);
    if (object == nullptr || object->properties == nullptr) return false;
    VariableListNode* node = object->properties->FindByName(kPrimitiveValue);
    if (node == nullptr) return false;
    const uint32_t kind = node->value.Kind();
    if (kind == KIND_NUMBER || kind == KIND_BOOL) {
        *d = node->value.val;
        return true;
    }
    // Any other holder (a String object's text) is read through ToNumber.
    RValue tmp;
    // Presetting NaN means a conversion that leaves tmp alone reads as NaN; the kind test after it
    // covers one that leaves something other than a number.
    RValue_SetNumber(&tmp, JS_NaN());
    F_JS_ToNumber(&tmp, &node->value);
    *d = tmp.Kind() == KIND_NUMBER ? tmp.val : JS_NaN();
    RValue_Free(&tmp);
    return true;
}

// The C library writes the exponent of %e and %g with at least three digits.
void WidenExponent(char* text, size_t size) {
    char* e = std::strchr(text, 'e');
    if (e == nullptr || (e[1] != '+' && e[1] != '-')) return;
    char* digits = e + 2;
    const size_t count = std::strlen(digits);
    if (count >= 3) return;
    const size_t pad = 3 - count;
    // The widened text needs room for three digits and a terminator counted from the first
    // exponent digit; without that room the text stays as it is.
    if (static_cast<size_t>(digits - text) + 3 + 1 > size) return;
    // The move takes count + 1 bytes so that the terminator travels with the digits, and memmove
    // is needed because the two ranges overlap.
    std::memmove(digits + pad, digits, count + 1);
    std::memset(digits, '0', pad);
}

bool IsSkippedSpace(unsigned char c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

// Steps 1 and 2 of parseInt and parseFloat: the text of the first argument.
// False when the function is done (NaN stored, or an exception raised or pending).
bool ReadTextArgument(RValue& result, int argc, RValue* args, RValue* text, const char* failMessage) {
    if (argc < 1) {
        JS_SetNumberResult(result, JS_NaN());
        return false;
    }
    const int status = F_JS_ToString(text, &args[0]);
    if (status == JS_COMPLETION_FAILED) {
        RValue_Free(text);
        JS_ThrowTypeError(failMessage);
        return false;
    }
    if (status == JS_COMPLETION_EXCEPTION) {
        RValue_Free(text);
        return false;
    }
    return true;
}

// The pointer borrows the storage of text, so the value must outlive the scan. A value that is not
// a string reads as "", which spares the callers a null check.
const char* TextOf(const RValue* text) {
    const char* s = text->Kind() == KIND_STRING ? RValue_GetCString(text) : nullptr;
    return s != nullptr ? s : "";
}

// End of the longest decimal literal at p (sign, digits with an optional
// point, optional exponent); p itself when there is none.
const char* ScanDecimalLiteral(const char* p) {
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    bool digits = false;
    while (*q >= '0' && *q <= '9') {
        ++q;
        digits = true;
    }
    if (*q == '.') {
        ++q;
        while (*q >= '0' && *q <= '9') {
            ++q;
            digits = true;
        }
    }
    if (!digits) return p;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        // The exponent is taken only when a digit follows it. For "2e+x" the scan ends before the
        // 'e' and the literal is "2".
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            q = e;
        }
    }
    return q;
}

// Adapts JS_Number_Construct to the pointer-based signature stored under "[[Construct]]", passing
// the constructor on as an instance.
void NumberConstructEntry(RValue* result, TKObjectBase* constructor, CInstance* other, int argc, RValue* args) {
    JS_Number_Construct(*result, JS_AsInstance(constructor), other, argc, args);
}

}  // namespace

void JS_Number_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) {
        JS_SetNumberResult(result, 0.0);
        return;
    }
    RValue_Free(&result);
    RValue_SetNumber(&result, 0.0);
    // Only the failed status needs a TypeError here. On an exception status one is already
    // pending, and nothing is added to it.
    if (F_JS_ToNumber(&result, &args[0]) == JS_COMPLETION_FAILED) JS_ThrowTypeError("Could not convert to a number");
}

void JS_Number_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue primitive;
    RValue_SetNumber(&primitive, 0.0);
    if (argc > 0) F_JS_ToNumber(&primitive, &args[0]);
    // The status of ToNumber is not looked at; whatever it leaves that is not a number is released
    // and replaced by NaN, so the new object holds a number in every case.
    if (primitive.Kind() != KIND_NUMBER) {
        RValue_Free(&primitive);
        RValue_SetNumber(&primitive, JS_NaN());
    }
    // Clears the attribute bits, so the stored primitive is neither writable, enumerable nor
    // configurable.
    primitive.flags = 0;
    RValue_Free(&result);
    JS_NewObject(&result);
    TKObjectBase* object = result.obj;
    // JS_NewObject has just set the class "Object" and the Object prototype. Both are replaced
    // here, and HasNumberClass later depends on this class name.
    object->className = "Number";
    object->prototype = JS_NumberPrototype;
    TKObjectBase::AddValue(object, kPrimitiveValue, &primitive, 0);
}

void JS_Number_prototype_toString(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    if (!HasNumberClass(self)) {
        JS_ThrowTypeError("Cannot use Number.prototype.toString on an object which is not of type Number.");
        return;
    }
    double value = 0.0;
    PrimitiveNumber(self, &value);
    int radix = 10;
    if (argc == 1 && args[0].Kind() != KIND_UNDEFINED) radix = Real_TruncToInt32(F_JS_ToInteger(&args[0]));
    if (radix == 10) {
        SetNumberText(result, value);
        return;
    }
    if (radix < 2 || radix > 36) {
        JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
        return;
    }
    // NaN and the infinities must leave before the digit conversion, since they have no digits to
    // split into an integral and a fractional part.
    if (std::isnan(value)) {
        JS_SetStringResult(result, "NaN");
        return;
    }
    if (std::isinf(value)) {
        SetNumberText(result, value);
        return;
    }
    char text[kRadixTextSize] = {};
    char* p = text;
    // Negative zero is not below zero, so it gets no sign. From here on the conversion works on
    // the magnitude alone.
    if (value < 0) *p++ = '-';
    const double magnitude = std::fabs(value);
    double integral;
    // The two parts are converted separately. For -2.5 in radix 2, the integral 2 gives "10" and
    // the fraction 0.5 gives "1", which joins up as "-10.1".
    const double fraction = std::modf(magnitude, &integral);
    if (integral == 0.0) *p++ = '0';
    else {
        JS_IntegerToRadix(integral, radix, p);
        p += std::strlen(p);
    }
    if (fraction != 0.0) {
        *p++ = '.';
        JS_FractionToRadix(fraction, radix, p);
    }
    JS_SetStringResult(result, text);
}

void JS_Number_prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    if (!HasNumberClass(self)) {
        JS_ThrowTypeError(kNoMessage);
        return;
    }
    double value = 0.0;
    PrimitiveNumber(self, &value);
    SetNumberText(result, value);
}

void JS_Number_prototype_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    if (!HasNumberClass(self)) {
        JS_ThrowTypeError(kNoMessage);
        return;
    }
    double value = 0.0;
    PrimitiveNumber(self, &value);
    JS_SetNumberResult(result, value);
}

void JS_Number_prototype_toFixed(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    const double f = argc < 1 ? 0.0 : F_JS_ToInteger(&args[0]);
    // The range is checked before the receiver is read, so a bad digit count raises the RangeError
    // whatever self is. It also bounds the cast to int below.
    if (f < 0 || f > 20) {
        JS_ThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
        return;
    }
    double value;
    if (!PrimitiveNumber(self, &value)) {
        JS_ThrowTypeError(kNoMessage);
        return;
    }
    if (std::isnan(value)) {
        JS_SetStringResult(result, "NaN");
        return;
    }
    // From 1e21 upwards the result is the ordinary ToString text instead of a long run of digits.
    // Infinities take this path too and never reach snprintf.
    if (std::fabs(value) >= 1e21) {
        SetNumberText(result, value);
        return;
    }
    char text[kFormatTextSize] = {};
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(f), value);
    JS_SetStringResult(result, text);
}

void JS_Number_prototype_toExponential(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    // Five decimals are used when the argument is missing or undefined: 12345 becomes
    // "1.23450e+004" once WidenExponent has run.
    double f = 5;
    if (argc > 0 && args[0].Kind() != KIND_UNDEFINED) {
        f = F_JS_ToInteger(&args[0]);
        if (f < 0 || f > 20) {
            JS_ThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
            return;
        }
    }
    double value;
    if (!PrimitiveNumber(self, &value)) {
        JS_ThrowTypeError(kNoMessage);
        return;
    }
    if (std::isnan(value)) {
        JS_SetStringResult(result, "NaN");
        return;
    }
    if (std::isinf(value)) {
        SetNumberText(result, value);
        return;
    }
    char text[kFormatTextSize] = {};
    std::snprintf(text, sizeof text, "%.*e", static_cast<int>(f), value);
    WidenExponent(text, sizeof text);
    JS_SetStringResult(result, text);
}

void JS_Number_prototype_toPrecision(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    const bool hasPrecision = argc > 0 && args[0].Kind() != KIND_UNDEFINED;
    double p = 0;
    if (hasPrecision) {
        p = F_JS_ToInteger(&args[0]);
        if (p < 1 || p > 20) {
            JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
            return;
        }
    }
    double value;
    if (!PrimitiveNumber(self, &value)) {
        JS_ThrowTypeError(kNoMessage);
        return;
    }
    if (std::isnan(value)) {
        JS_SetStringResult(result, "NaN");
        return;
    }
    // Without a precision the method behaves as ToString. NaN was handled above, so only finite
    // values go on to snprintf.
    if (!hasPrecision || std::isinf(value)) {
        SetNumberText(result, value);
        return;
    }
    const int precision = static_cast<int>(p);
    char text[kFormatTextSize] = {};
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    WidenExponent(text, sizeof text);
    const int length = static_cast<int>(std::strlen(text)) - (text[0] == '-' ? 1 : 0);
    // %g drops trailing zeros, so a short whole number is printed again with decimals to fill the
    // precision. For 5 with precision 3 the text "5" has length 1, and two decimals give "5.00"; a
    // minus sign is not counted as a digit.
    if (std::strchr(text, '.') == nullptr && length < precision) {
        std::memset(text, 0, sizeof text);
        std::snprintf(text, sizeof text, "%.*f", precision - length, value);
    }
    JS_SetStringResult(result, text);
}

void JS_Global_parseInt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue textValue;
    RValue_SetUnset(&textValue);
    if (!ReadTextArgument(result, argc, args, &textValue, "parseInt expects a string as the first argument")) return;
    const char* p = TextOf(&textValue);
    while (IsSkippedSpace(static_cast<unsigned char>(*p))) ++p;
    int32_t sign = 1;
    if (*p == '-') {
        sign = -1;
        ++p;
    } else if (*p == '+') {
        ++p;
    }

    RValue radixArg;
    // A missing radix is passed on as undefined, so it takes the same conversion path as an
    // explicit undefined argument.
    RValue_SetUndefined(&radixArg);
    RValue radixValue;
    RValue_SetNumber(&radixValue, 0.0);
    const int status = F_JS_ToInt32(&radixValue, argc > 1 ? &args[1] : &radixArg);
    int32_t radix = radixValue.Kind() == KIND_NUMBER ? Real_TruncToInt32(radixValue.val) : 0;
    RValue_Free(&radixValue);
    if (status == JS_COMPLETION_EXCEPTION) {
        RValue_Free(&textValue);
        return;
    }
    // A hexadecimal prefix is honoured for radix 0, meaning none was chosen, and for radix 16.
    // "0x1f" therefore gives 31 without a radix, but 0 with radix 8, where reading stops at the
    // 'x'.
    bool prefixAllowed = false;
    if (radix == 0) {
        radix = 10;
        prefixAllowed = true;
    } else if (radix >= 2 && radix <= 36) {
        prefixAllowed = radix == 16;
    } else {
        RValue_Free(&textValue);
        JS_SetNumberResult(result, JS_NaN());
        return;
    }
    if (prefixAllowed && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        radix = 16;
    }
    // Without one valid digit the result is NaN. Later invalid characters just end the number, so
    // "12px" gives 12.
    if (JS_DigitValue(*p, radix) < 0) {
        RValue_Free(&textValue);
        JS_SetNumberResult(result, JS_NaN());
        return;
    }
    uint32_t value = 0;
    for (int digit; *p != '\0' && (digit = JS_DigitValue(*p, radix)) >= 0; ++p)
        value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(digit);
    // p points into textValue, so it can be released only now that the last character has been
    // read.
    RValue_Free(&textValue);
    // The sign is applied in unsigned arithmetic, where -1 is 4294967295. For "-ff" in radix 16,
    // 255 times that wraps to 4294967041, which casts back to -255.
    JS_SetNumberResult(result, static_cast<int32_t>(value * static_cast<uint32_t>(sign)));
}

void JS_Global_parseFloat(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue textValue;
    RValue_SetUnset(&textValue);
    if (!ReadTextArgument(result, argc, args, &textValue, "parseFloat expects a string as the first argument")) return;
    const char* p = TextOf(&textValue);
    while (IsSkippedSpace(static_cast<unsigned char>(*p))) ++p;
    const char* end = ScanDecimalLiteral(p);
    double d = JS_NaN();
    if (end != p) {
        // strtod would also accept hexadecimal, "inf" and "nan", so it is handed just the scanned
        // literal. "0x10" reaches it as "0".
        const std::string literal(p, end);
        errno = 0;
        const double converted = std::strtod(literal.c_str(), nullptr);
        if (!(errno == ERANGE && std::isinf(converted))) d = converted;
    }
    RValue_Free(&textValue);
    JS_SetNumberResult(result, d);
}

void JS_InitNumberObject() {
    RValue proto;
    RValue_SetUndefined(&proto);
    JS_NewObject(&proto);
    TKObjectBase* prototype = proto.obj;
    prototype->className = "Number";
    // Published before the constructor is made, so that every Number built from then on finds its
    // prototype.
    JS_NumberPrototype = prototype;

    RValue ctor;
    RValue_SetUndefined(&ctor);
    TKObjectBase* constructor = JS_NewNativeFunction(&ctor, JS_Number_Call, 0);
    TKObjectBase::AddPtr(constructor, "[[Construct]]", reinterpret_cast<void*>(&NumberConstructEntry), 0);
    // Slot 0 of a constructor holds its prototype object, which JS_DefaultConstruct reads from the
    // same place. The old content is released first because the fields are then written directly.
    RValue* slot = TKObjectBase::GetSlot(constructor, 0);
    RValue_Free(slot);
    slot->obj = prototype;
    // Configurable and writable but not enumerable, whereas the constants below have no attribute
    // bits and so cannot be changed or deleted.
    slot->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    slot->kind = KIND_OBJECT;
    TKObjectBase::AddReal(constructor, "MAX_VALUE", DBL_MAX, 0);
    // denorm_min is the smallest positive double, about 5e-324; DBL_MIN would be the smallest
    // normalised one, about 2.2e-308.
    TKObjectBase::AddReal(constructor, "MIN_VALUE", std::numeric_limits<double>::denorm_min(), 0);
    TKObjectBase::AddReal(constructor, "NaN", JS_NaN(), 0);
    TKObjectBase::AddReal(constructor, "NEGATIVE_INFINITY", -INFINITY, 0);
    TKObjectBase::AddReal(constructor, "POSITIVE_INFINITY", INFINITY, 0);

    JS_AddMethod(prototype, "toString", JS_Number_prototype_toString, 0);
    JS_AddMethod(prototype, "toLocaleString", JS_Number_prototype_toLocaleString, 0);
    JS_AddMethod(prototype, "valueOf", JS_Number_prototype_valueOf, 0);
    JS_AddMethod(prototype, "toFixed", JS_Number_prototype_toFixed, 1);
    JS_AddMethod(prototype, "toExponential", JS_Number_prototype_toExponential, 1);
    JS_AddMethod(prototype, "toPrecision", JS_Number_prototype_toPrecision, 1);
    // The prototype has class "Number" and holds 0 itself, so its own methods work on it: valueOf
    // gives 0 and toString gives "0".
    TKObjectBase::AddReal(prototype, kPrimitiveValue, 0.0, 0);
    TKObjectBase::AddObject(prototype, "constructor", constructor, 0);

    TKObjectBase::AddObject(GlobalObject, "Number", constructor, 0);
}
