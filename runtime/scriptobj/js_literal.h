// Object literals, the delete operator's built-in and objects from parsed JSON.
#pragma once

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"

struct json_object;

// "@@NewObject@@": a new plain object from key, value argument pairs; keys are
// string values, a later pair with the same key wins, a last key without a
// value is left out. Properties are enumerable, configurable and writable.
void JS_NewObjectLiteral(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// "@@delete@@": releases its operand and answers undefined; deletes nothing.
void JS_delete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// out becomes a new plain object holding the members of a json-c object
// (values converted as JSON.parse converts them); no members for any other value.
void JS_ObjectFromJson(RValue* out, json_object* json);
