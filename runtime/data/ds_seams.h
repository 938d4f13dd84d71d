// What the ds containers and the JSON writer ask of the code above them: the
// collector's marking of a value, and a script object's JSON form through a
// table whose default is the script-object runtime's (runtime/scriptobj).
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

// The script-object collector's marking of one value (idle: script-object mode is off).
void GC_MarkValue(RValue* value, uint32_t word0, uint32_t word1);

struct json_object;
struct ScriptJsonServices {
    // A new JSON object of a script object's enumerable own properties.
    json_object* (*JS_ObjectToJson)(const RValue* value);
};

// The table in use; never NULL.
extern const ScriptJsonServices* ScriptJson;
// Installs a table (NULL restores the script-object runtime's); returns the previous one.
const ScriptJsonServices* ScriptJsonServices_Install(const ScriptJsonServices* services);
