// The record through which the compiled game hands its data to the runtime.
#pragma once

#include <cstdint>

struct CallStackFrame;
struct FunctionRef;
struct ScriptTableEntry;

// A variable name that compiled code uses: the game's own variables carry their
// slot number, built-in and late-bound names -1 until loading resolves them.
struct VariableRef {
    const char* name;
    int32_t id;
};

// Filled by the compiled game's link function into a block the runtime owns.
// Field order as the compiled game writes it; pointers are native width.
struct GameLinkRecord {
    uint8_t* archive;                 // the embedded "FORM" block (writable), or NULL
    uint32_t archiveSize;
    int32_t globalVariableCount;
    int32_t instanceVariableCount;
    int32_t compiledFunctionCount;
    VariableRef** variableRefs;       // NULL-terminated
    FunctionRef** functionRefs;       // NULL-terminated
    const ScriptTableEntry* compiledFunctions;  // compiledFunctionCount entries
    CallStackFrame** callStackHead;   // the game's CallStackHead
};

// The compiled game's side: fills the record and does nothing else. The
// program's main hands it to the runtime's entry.
using GetCompiledGameLink = void (*)(GameLinkRecord* record);

// The record of the game being loaded; NULL before RunnerLoadGame fills one.
extern GameLinkRecord* GameLink;
