// Calls of the ds containers into subsystems that are not part of this build.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

// The script-object collector's marking of one value (idle: script-object mode is off).
void GC_MarkValue(RValue* value, uint32_t word0, uint32_t word1);

struct json_object;
// A new JSON object of a script object's enumerable own properties (script object runtime).
json_object* JS_ObjectToJson(const RValue* value);
