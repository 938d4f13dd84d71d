// The call stack of compiled functions: every compiled function pushes a frame
// with its name and current line; error reports and debug_get_callstack read it.
#pragma once

#include "runtime/core/fwd.h"

class tagIConsole;
struct CallStackFrame;

extern CallStackFrame* CallStackHead;
// Where the runtime reads the head: the link record may hand another address.
extern CallStackFrame** CallStackHeadAddress;

struct CallStackFrame {
    CallStackFrame* previous;
    const char* functionName;
    int line;

    explicit CallStackFrame(const char* name) : previous(CallStackHead), functionName(name), line(0) { CallStackHead = this; }
    ~CallStackFrame() { CallStackHead = previous; }
    CallStackFrame(const CallStackFrame&) = delete;
    CallStackFrame& operator=(const CallStackFrame&) = delete;
};

// The innermost frame (NULL when no compiled function runs).
inline CallStackFrame* CallStack_Head() { return *CallStackHeadAddress; }
// Points the runtime at the compiled game's head (NULL: the runtime's own).
void CallStack_SetHeadAddress(CallStackFrame** address);
// Writes one "called from - %s (line %d)\n" line per frame, innermost first
// ("called from - %s\n" for a negative line).
void CallStack_WriteLines(tagIConsole* console);

// debug_get_callstack: an array of "name:line" texts, innermost first, then 0.
void F_DebugGetCallstack(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Runs script scriptIndex's compiled function; the result is 0 when there is none.
RValue* script_execute_typed(CInstance* self, CInstance* other, RValue* result, int argc, int scriptIndex, RValue** args);
