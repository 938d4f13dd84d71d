// Set-up of the script-object mode: the standard objects in their order, the
// global object's properties, the object of built-ins ("zd"), the resource
// object, and the test that tells game-wide built-in variables from
// per-instance ones.
#pragma once

#include "runtime/core/rvalue.h"

// The outermost scope of script code: the same object as GlobalObject.
extern TKObjectBase* GlobalScope;
// Every built-in function, constant and game-wide built-in variable.
extern TKObjectBase* BuiltinsObject;
// The complete values of the global object's "undefined" and "Infinity"
// ("NaN" is JS_GlobalNaN of the conversions).
extern RValue JS_GlobalUndefined;
extern RValue JS_GlobalInfinity;

// Archive load, GEN8 header read, script-object mode only: every standard
// object, in order, with the global object's set-up second.
void JS_InitStandardObjects();
// The global object's values and functions, BuiltinsObject, "zd", "global" and the scope links.
void JS_InitGlobalObject();
// After the last chunk: the "resource" object of every resource name.
void JS_InitResourceObject();
// True for a built-in variable that belongs to the game as a whole (exact, case-sensitive).
bool Variable_BuiltIn_IsGlobal(const char* name);

// Instance construction in script-object mode: one accessor property per
// built-in variable that is not game-wide.
void CInstance_AddBuiltinAccessors(CInstance* instance);
