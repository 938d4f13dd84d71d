/*
 * Reduces script values to simpler ones: JS_Object_DefaultValue calls an object's conversion
 * methods until one returns a primitive, and F_JS_ToUint16 narrows a number to 16 bits.
 * Intermediate results sit in local RValues, which have to be freed on every way out, early
 * returns included.
 */
#include "runtime/scriptobj/js_default_value.h"

#include <cmath>
#include <cstring>

#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object.h"

int JS_Object_DefaultValue(TKObjectBase* object, RValue* result, int hint) {
    bool hintString;
    if (hint == KIND_STRING) hintString = true;
    else if (hint == KIND_NUMBER || hint == KIND_INT32 || hint == KIND_INT64) hintString = false;
    else hintString = object->className != nullptr && strcmp(object->className, "Date") == 0;

    const char* const order[2] = {hintString ? "toString" : "valueOf", hintString ? "valueOf" : "toString"};
    for (const char* name : order) {
        RValue method;
        RValue_SetUndefined(&method);
        if (JS_Get(object, &method, name) == JS_COMPLETION_EXCEPTION) {
            RValue_Free(&method);
            return JS_COMPLETION_EXCEPTION;  // a getter threw
        }
        // A property that is not callable is passed over, not an error: with valueOf set to 5, the
        // number hint goes on to "toString". A method that returns an object is passed over
        // likewise.
        if (!JS_IsCallable(&method)) {
            RValue_Free(&method);
            continue;
        }
        RValue value;
        RValue_SetUndefined(&value);
        int status = JS_CallFunctionObject(object, &value, method.obj, 0, nullptr);
        RValue_Free(&method);
        if (status == JS_COMPLETION_EXCEPTION) {
            RValue_Free(&value);
            return JS_COMPLETION_EXCEPTION;
        }
        if (JS_IsPrimitive(&value)) {
            RValue_Assign(result, &value);
            RValue_Free(&value);
            return JS_COMPLETION_NORMAL;
        }
        RValue_Free(&value);
    }
    return JS_COMPLETION_FAILED;
}

void F_JS_ToUint16(RValue* result, const RValue* value) {
    result->kind = KIND_NUMBER;
    RValue num;
    RValue_SetUnset(&num);
    F_JS_ToNumber(&num, value);
    double d = num.Kind() == KIND_NUMBER ? num.val : 0.0;  // +0 when the conversion failed
    RValue_Free(&num);
    uint16_t u = 0;
    // Wraps modulo 65536: -1 gives 65535 and 65537.9 gives 1. The cast goes through int64_t
    // because converting a negative double straight to an unsigned type is undefined; magnitudes
    // from 2^63 up would overflow it and give 0.
    if (!(std::isnan(d) || std::isinf(d) || d == 0.0 || std::fabs(d) >= 9223372036854775808.0))
        u = static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
    result->val = u;
}
