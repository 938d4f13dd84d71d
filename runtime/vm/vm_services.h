// Services of other subsystems that the bytecode machine calls: the script
// object runtime's exceptions, comparisons and objects.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

void JS_ThrowTypeError(const char* message);
void JS_ThrowReferenceError(const char* message);
// 0 on success; the result is an object value.
int F_JS_ToObject(RValue* result, const RValue* value);
TKObjectBase* JS_CreateArgumentsObject(TKObjectBase* function, int argc, RValue* args);
// 0 on success; the result is a number 1 or 0, or undefined.
int JS_RelationalCompare(RValue* result, const RValue* x, const RValue* y, bool leftFirst);
// 0 on success; the result is a number.
int JS_Equals(RValue* result, const RValue* x, const RValue* y);
bool JS_StrictEquals(const RValue* x, const RValue* y);
// Member read object[key] (runtime/scriptobj/js_member.h); false when not answered.
bool JS_GetMember(const RValue* object, const RValue* key, RValue* result);
// Named property read through the prototype chain (getters run); 0 on success.
int JS_Get(TKObjectBase* object, RValue* result, const char* name);
// Named property store; refused stores throw only when the flag is set.
void JS_Put(TKObjectBase* object, const RValue* value, const char* name, bool throwOnRefusal);
bool JS_CanPut(TKObjectBase* object, const char* name);
