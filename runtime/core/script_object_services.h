// What the value core needs of the script object runtime (conversions, the
// property lookup, function calls and accessors), reached through one table.
// The table in use by default is the script object runtime's own
// (runtime/scriptobj); a test may install another for a while.
#pragma once

#include "runtime/core/rvalue.h"

struct ScriptObjectServices {
    // ToNumber of a value into result.
    int (*toNumber)(RValue* result, const RValue* value);
    // Reads a named property through the prototype chain; the result's kind
    // is KIND_UNSET when no object has it.
    void (*getProperty)(TKObjectBase* object, RValue* result, const char* name);
    bool (*isCallable)(const RValue* value);
    // Calls a function value with thisObject as this; 0 on success.
    int (*call)(TKObjectBase* thisObject, RValue* result, const RValue* function, int argc, RValue* args);
    // The getter and setter of an accessor property.
    void (*callGetter)(TKObjectBase* receiver, RValue* out, const RValue* accessor);
    void (*callSetter)(TKObjectBase* receiver, const RValue* value, const RValue* accessor);
};

// Installs a table (NULL restores the script object runtime's); returns the previous.
const ScriptObjectServices* ScriptObjectServices_Install(const ScriptObjectServices* services);
extern const ScriptObjectServices* ScriptObjectRuntime;
