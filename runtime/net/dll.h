// External functions: exports of native libraries shipped beside the game,
// defined once with their argument kinds and called by id with script values.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

struct DLL_Function {
    char* libraryPath;
    void* module;        // null once the library was freed
    char* functionName;
    void* entry;
    uint32_t stdcall;    // found under the decorated name
    int32_t argCount;
    int32_t argKinds[16];  // 0 real, 1 string
    int32_t resultIsString;
};

struct ExternalFunctionTableType {
    int32_t length;
    DLL_Function** items;
    int32_t used;
};
extern ExternalFunctionTableType ExternalFunctionTable;

int DLL_Define(const char* library, const char* function, int callType, int argCount, const int* argKinds,
               int resultIsString);
void DLL_Call(int id, int argCount, RValue* args, RValue* result);
void DLL_Free(const char* library);
// Registers the external_* built-ins (not while external calls are disabled).
void DLL_AddFunctions();
// Frees every record (the end of a test or of the process).
void DLL_ClearTable();
