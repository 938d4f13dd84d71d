// Type conversions of the script object runtime (ToNumber, ToString, ...),
// also used by the argument getters for strings handed where a number is expected.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"
#include "runtime/scriptobj/js_compare.h"  // JS_IsNonFinite

class CInstance;

// Completion status of a conversion.
using JSCompletion = int;
constexpr JSCompletion JS_COMPLETION_NORMAL = 0;     // result is valid
constexpr JSCompletion JS_COMPLETION_FAILED = 1;     // no conversion possible, nothing thrown
constexpr JSCompletion JS_COMPLETION_EXCEPTION = 2;  // a script exception is pending

// Hints of ToPrimitive (kind codes).
constexpr int JS_HINT_NUMBER = KIND_NUMBER;
constexpr int JS_HINT_STRING = KIND_STRING;

// The NaN the runtime makes: bit pattern 0x7FFFFFFFFFFFFFFF.
constexpr uint64_t JS_NAN_BITS = 0x7FFFFFFFFFFFFFFFull;
double JS_NaN();
// The global NaN value {NaN, flags 0, KIND_NUMBER}; ToNumber of undefined copies it whole.
extern RValue JS_GlobalNaN;

int F_JS_ToNumber(RValue* result, const RValue* value);
double F_JS_ToInteger(const RValue* value);
int F_JS_ToInt32(RValue* result, const RValue* value);
int F_JS_ToUint32(RValue* result, const RValue* value);
int F_JS_ToPrimitive(RValue* result, const RValue* value, int hint);
int F_JS_ToString(RValue* result, const RValue* value);
bool JS_ToBoolean(const RValue* value);
bool JS_IsWhiteSpace(int codePoint);

// ToObject: numbers, strings and booleans are wrapped in a new Number, String
// or Boolean object; an object is assigned as it is; undefined and null fail
// (status 1, nothing raised).
int F_JS_ToObject(RValue* result, const RValue* value);
// ToObject of args[0] in the native entry form: the wrapping constructor sees
// the caller's whole argument list.
int JS_ToObjectArgument(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Accepts only objects (copied whole into result); wraps nothing.
int JS_ToObjectNoWrap(RValue* result, const RValue* value);

// Registered as "@@typeof@@": result = the typeof text of args[0].
void JS_typeof(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The global functions isNaN and isFinite of args[0]; result is a KIND_BOOL.
void JS_Global_isNaN(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Global_isFinite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The UTF-16 code unit at index of a string value's text (surrogates for
// characters above U+FFFF); 0 for an index outside the text.
uint16_t JS_StringCodeUnitAt(const RValue* string, int index);

// Parses a text by the ToNumber string grammar (NaN when it does not fit).
double JS_StringToNumber(const char* text);
