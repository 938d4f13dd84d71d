// The Number constructor, Number objects, Number.prototype with its
// formatting methods, and the global parseInt and parseFloat.
#pragma once

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/scriptobj/js_object.h"  // JS_NumberPrototype


// Builds the Number constructor and Number.prototype and binds "Number".
// Needs Object.prototype, Function.prototype and the global object.
void JS_InitNumberObject();

// Number called as a function: ToNumber of the first argument (+0 without one).
void JS_Number_Call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// [[Construct]] of Number, also the wrapper ToObject uses for numbers:
// result becomes a new Number object holding ToNumber of the first argument.
void JS_Number_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void JS_Number_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_prototype_toLocaleString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_prototype_valueOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_prototype_toFixed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_prototype_toExponential(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Number_prototype_toPrecision(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The global functions parseInt (string, radix) and parseFloat (string).
void JS_Global_parseInt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Global_parseFloat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
