// Function objects of the object runtime: script, native and built-in
// variable functions, calls, getters and setters, arguments objects, the
// Function constructor and Function.prototype.
#pragma once

#include "runtime/core/functions.h"
#include "runtime/core/variable_access.h"
#include "runtime/scriptobj/js_object.h"

// "[[Construct]]" entry: the native-entry layout with the constructor in place of self.
using JSConstructEntry = void (*)(RValue* result, TKObjectBase* constructor, CInstance* other, int argc, RValue* args);
// "[[HasInstance]]" entry: 0 false, 1 true, 2 the function's slot 0 holds no object.
using JSHasInstanceEntry = int (*)(TKObjectBase* function, const RValue* value);

// Function.prototype; null until JS_InitFunctionObject has run.
extern TKObjectBase* JS_FunctionPrototype;

// Native entries receive the this object as self; these convert between the two views.
TKObjectBase* JS_SelfObject(CInstance* self);
CInstance* JS_AsInstance(TKObjectBase* object);

// out becomes a native function object around entry with the given "length"
// (prototype Function.prototype, class "Function", "[[Call_Cpp]]",
// "[[HasInstance]]", "length" 0 attribute bits).
TKObjectBase* JS_NewNativeFunction(RValue* out, BuiltinFunction entry, int length);
// Adds a method: a native function object stored under name with attribute bits 6.
TKObjectBase* JS_AddMethod(TKObjectBase* holder, const char* name, BuiltinFunction entry, int length);

bool JS_IsCallable(const RValue* value);
bool JS_HasCallProperty(TKObjectBase* object);
// Calls a function value; 1 when it is not an object, else as JS_CallFunctionObject.
int JS_Call(TKObjectBase* thisObject, RValue* result, const RValue* function, int argc, RValue* args);
// Runs "[[Call_Script]]" or "[[Call_Cpp]]"; 2 when an exception is pending, else 0.
int JS_CallFunctionObject(TKObjectBase* thisObject, RValue* result, TKObjectBase* function, int argc, RValue* args);
void JS_CallGetter(TKObjectBase* receiver, RValue* out, const RValue* accessor);
void JS_CallSetter(TKObjectBase* receiver, const RValue* value, const RValue* accessor);

void JS_CreateArgumentsObject(RValue* out, TKObjectBase* function, int argc, const RValue* args);
// The executor's form: the new arguments object itself.
TKObjectBase* JS_CreateArgumentsObject(TKObjectBase* function, int argc, RValue* args);
void JS_ArgumentsGetOwnProperty(TKObjectBase* object, RValue* out, const char* name);
void JS_ArgumentsPut(TKObjectBase* object, RValue* value, const char* name);

int JS_DefaultHasInstance(TKObjectBase* function, const RValue* value);
TKObjectBase* JS_NewBuiltinVarFunction(BuiltinVarGetter getter, int length);
TKObjectBase* JS_NewBuiltinVarFunction(BuiltinVarSetter setter, int length);
TKObjectBase* JS_NewBuiltinVarAccessor(BuiltinVarGetter getter, BuiltinVarSetter setter);
TKObjectBase* JS_NewNativeAccessor(BuiltinFunction getter, BuiltinFunction setter);

// Registered built-ins "@@script_ref@@", "@@new@@", "@@instanceof@@".
void JS_ScriptRef(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_New(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_InstanceOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Makes Function.prototype and the Function constructor (first set-up step).
void JS_InitFunctionObject();

// Function.prototype methods and shared native entries.
void JS_FunctionProto_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_FunctionProto_apply(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_FunctionProto_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// ReferenceError "unimplemented function".
void JS_Unimplemented(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Leaves result as the caller prepared it.
void JS_NativeNoOp(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Function.prototype called as a function: undefined.
void JS_FunctionPrototypeCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
