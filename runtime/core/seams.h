// Script-object helpers of the variable access and the code objects, and the
// message box and profiler sections core reaches through CoreHostServices.
#pragma once

#include "runtime/core/rvalue.h"

// v becomes an object value holding a new script object.
TKObjectBase* RValue_NewObject(RValue* v);
// Adds a named property holding a pointer (script-object mode).
void TKObjectBase_AddPtr(TKObjectBase* object, const char* name, void* pointer, uint32_t flags);

// The profiler's code sections: open one with CoreHost->profilerPush while
// this is set.
extern bool ProfilerActive;

// The message box and the profiler's code sections as core's own code calls
// them, reached through one table. The table in use by default is the
// runner's (runtime/run); a test may install another for a while.
struct CoreHostServices {
    void (*showMessageBox)(const char* text);
    void (*profilerPush)(int kind, int id);
    void (*profilerPop)();
};
// Installs a table (NULL restores the runner's); returns the previous.
const CoreHostServices* CoreHostServices_Install(const CoreHostServices* services);
extern const CoreHostServices* CoreHost;
