// The JSON standard object (parse through the json-c tokenizer, stringify
// through the json_encode converter) and the conversion of script objects to
// json-c objects.
#pragma once

#include "runtime/core/functions.h"

struct json_object;

// Makes the JSON object and binds it on the global object as "JSON".
void JS_InitJSONObject();

void JSON_parse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JSON_stringify(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// A new json-c object of the enumerable own properties of the object the
// value holds (the caller releases it); an object already being converted
// further out gives null (JSON null).
json_object* JS_ObjectToJson(const RValue* value);
// The script value of a json-c value (null pointer: the JSON null).
void JS_ValueFromJson(json_object* json, RValue* out);
// out = an Array object of the json-c array's members.
void JS_ArrayFromJson(json_object* json, RValue* out);
