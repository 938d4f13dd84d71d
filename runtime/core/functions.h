// The built-in function table and the call by index.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

using BuiltinFunction = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

struct FunctionEntry {
    char name[64];
    BuiltinFunction fn;
    int32_t argCount;  // -1: any number
    int32_t spare;     // always -1
    uint8_t flag;      // the registration row's flag byte, stored unchanged
};

// A row of the compiled game's table of called built-ins.
struct FunctionRef {
    const char* name;
    int32_t index;
};

extern FunctionEntry* FunctionTable;
extern int FunctionTableCount;
extern int FunctionTableCapacity;
extern FunctionEntry* CurrentFunction;
extern bool CompiledCodeFlag;

constexpr int32_t CALLABLE_SCRIPT_BASE = 100000;
constexpr int32_t CALLABLE_SCRIPT_EXECUTE = 499999;
constexpr int32_t CALLABLE_EXTENSION_BASE = 500000;

// Appends a row; flag is the registration row's flag byte (0 where a family
// gives none).
void Function_Add(const char* name, BuiltinFunction fn, int argCount, uint8_t flag = 0);
// A row of a family's registration table: name, body and argument count.
struct BuiltinEntry {
    const char* name;
    BuiltinFunction fn;
    int args;
};
bool Function_Find(const char* name, int* outId);
// The extension functions' lookup Function_Find tries after the scripts; the
// default is the extension table's own (runtime/net), a test may install
// another for a while.
struct ExtensionLookup {
    // The extension function's index, -1 when none.
    int (*find)(const char* name);
};
// Installs a lookup (NULL restores the extension table's); returns the previous.
const ExtensionLookup* ExtensionLookup_Install(const ExtensionLookup* lookup);
extern const ExtensionLookup* Extensions;
void Function_GetInfo(int index, const char** outName, BuiltinFunction* outFn, int* outArgCount);
void Function_Replace(const char* name, BuiltinFunction fn);
void Function_Free();
RValue* CallBuiltinByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index, RValue** args);
// Resolves every row of a list of references ended by a row with a NULL name.
void Function_ResolveRefs(FunctionRef* refs);

// Release mode: 1 (checked) at start; the ds grid accessors and the vertex
// writers validate handles and indexes only while it is set.
extern uint8_t RunnerCheckedMode;
// Stores the flag and selects the checked (1) or fast (0) implementations of
// the ds grid accessors and the vertex writers.
void Runner_SetReleaseMode(uint8_t checked);
// The selections Runner_SetReleaseMode makes, in order; the default is the
// runner's (runtime/run), a test may install another for a while.
struct ReleaseModeServices {
    void (*dsGridAccessors)(uint8_t checked);
    void (*vertexWriters)(uint8_t checked);
};
// Installs a table (NULL restores the runner's); returns the previous.
const ReleaseModeServices* ReleaseModeServices_Install(const ReleaseModeServices* services);
extern const ReleaseModeServices* ReleaseModes;
// zdl_release_mode(on): release mode on for 0.5 or more, off below.
void F_ZdlReleaseMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
