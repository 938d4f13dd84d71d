// What the bytecode machine calls in the link layer above it: extension
// functions and the remote debugger (its tick, its break loop and breakpoint
// conditions), reached through one table. The default table is the link
// layer's own (runtime/net); a test may install another for a while.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

struct VmLinkServices {
    bool (*Extension_Call)(int id, int argCount, RValue* args, RValue* result);
    void (*TickDebugger)();
    // Holds the game while a script is stopped at a breakpoint or step.
    void (*Debug_BreakLoop)(const char* pendingError);
    // Runs a breakpoint's condition code; the value it gives.
    double (*Debug_EvaluateCondition)(const void* condition, uint32_t size);
};

// The table in use; never NULL.
extern const VmLinkServices* VmLink;
// Installs a table (NULL restores the link layer's); returns the previous one.
const VmLinkServices* VmLinkServices_Install(const VmLinkServices* services);
