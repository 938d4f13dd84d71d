// Operations of the script object runtime that the value core calls before
// that runtime exists in this build. Each reports "<name>: not available in
// this build" through Error_Runtime and answers a failing result.
#pragma once

#include "runtime/core/rvalue.h"

// Reads a named property through the prototype chain; the result's kind is
// KIND_UNSET when no object has it.
void JS_GetProperty(TKObjectBase* object, RValue* result, const char* name);
bool JS_IsCallable(const RValue* value);
// Calls a function value with thisObject as this; 0 on success.
int JS_Call(TKObjectBase* thisObject, RValue* result, const RValue* function, int argc, RValue* args);
