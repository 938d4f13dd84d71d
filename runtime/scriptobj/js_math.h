// The Math object and the Boolean constructor, Boolean objects and
// Boolean.prototype of the script object runtime.
#pragma once

#include <cstdint>

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/scriptobj/js_object.h"  // JS_BooleanPrototype

// Builds the Math object and binds it on the global object as "Math".
// Needs Object.prototype and Function.prototype.
void JS_InitMathObject();
// Builds the Boolean constructor and Boolean.prototype and binds "Boolean".
void JS_InitBooleanObject();

// Math functions (native entries).
void JS_Math_abs(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_acos(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_asin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_atan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_atan2(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_ceil(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_cos(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_exp(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_floor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_log(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_max(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_min(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_pow(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_random(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_round(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_sin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_sqrt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Math_tan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Boolean called as a function: a bool value (false with no argument).
void JS_Boolean_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// [[Construct]] of Boolean, also the wrapper ToObject uses for bool values:
// result becomes a new Boolean object holding ToBoolean of the first argument.
void JS_Boolean_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Boolean_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Boolean_prototype_valueOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The C library generator Math.random draws from: 32-bit state,
// state = state * 214013 + 2531011, yielding bits 16 to 30 (0 to 32767).
// The engine seeds it with 2101988 at start and at restart.
void CRandom_Seed(uint32_t seed);
int CRandom_Next();
