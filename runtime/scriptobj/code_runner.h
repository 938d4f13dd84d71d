// What the object runtime needs of the bytecode machine above it: running a
// function's code, the size of a fresh scope, the locals and the innermost
// try hook of the run in progress, and unwinding to a handler, reached
// through one table. The default table is the machine's own (runtime/vm); a
// test may install another for a while.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

class CCode;
struct TryHook;

struct CodeRunner {
    void (*VM_Exec)(CCode* code, CInstance* self, CInstance* other, RValue* result, TKObjectBase* locals, int argc,
                    RValue* args, int flag, TKObjectBase* argumentsObject);
    // The slots of a fresh scope object.
    int32_t (*MaxLocalVariableCount)();
    // The locals of the run in progress, marked given so that run does not
    // free them; NULL outside code.
    TKObjectBase* (*TakeCurrentLocals)();
    // The try-hook slot of the innermost call frame of the run in progress;
    // NULL without one.
    TryHook** (*CurrentTryHookSlot)();
    // Walks the runs outward to the nearest try hook, dropping the frames
    // without one; true when a hook takes the exception.
    bool (*UnwindToHandler)();
};

// The table in use; never NULL.
extern const CodeRunner* Executor;
// Installs a table (NULL restores the machine's); returns the previous one.
const CodeRunner* CodeRunner_Install(const CodeRunner* runner);
