// Setting the result value of a native entry: what it held is released first.
#pragma once

#include "runtime/core/rvalue.h"

// The internal slot a wrapper object keeps its primitive value in.
inline constexpr const char* kPrimitiveValue = "[[PrimitiveValue]]";
// A value that refers to the object (not counted).
inline RValue JS_ObjectValue(TKObjectBase* object) {
    RValue v;
    v.obj = object;
    v.flags = 0;
    v.kind = KIND_OBJECT;
    return v;
}

inline void JS_SetNumberResult(RValue& result, double d) {
    RValue_Free(&result);
    RValue_SetNumber(&result, d);
}

inline void JS_SetBoolResult(RValue& result, bool b) {
    RValue_Free(&result);
    result.val = b ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = KIND_BOOL;
}

inline void JS_SetObjectResult(RValue& result, TKObjectBase* object) {
    RValue_Free(&result);
    result.obj = object;
    result.flags = 0;
    result.kind = KIND_OBJECT;
}

inline void JS_SetStringResult(RValue& result, const char* text) {
    RValue_Free(&result);
    RValue_SetNewString(&result, text);
}
