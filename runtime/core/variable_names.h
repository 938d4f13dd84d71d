// Names behind variable ids: the flat list of user-variable names, the global
// and instance name tables with the instance name map, and the local names of
// each code entry.
#pragma once

#include <cstdint>

class CHashMap;
class TKObjectBase;

// A growable array of owned names indexed by slot; entries may be NULL.
struct VariableNameTable {
    int32_t capacity;
    int32_t count;   // slots below it are in use (NULL entries allowed)
    char** items;
};

// One code entry's local names.
struct CodeLocalNameRow {
    char* codeName;
    int32_t localCount;
    char** names;
};
struct CodeLocalNameTable {
    int32_t count;
    CodeLocalNameRow* rows;
};

// Scopes of the name queries.
constexpr int VARIABLE_SCOPE_SELF = -1;
constexpr int VARIABLE_SCOPE_GLOBAL = -5;
constexpr int VARIABLE_SCOPE_BUILTIN = -6;
constexpr int VARIABLE_SCOPE_LOCAL = -7;

extern bool ScopedVariableNames;
extern int32_t UserVariableNameCount;
extern char** UserVariableNames;
extern VariableNameTable GlobalVariableNames;
extern VariableNameTable InstanceVariableNames;
extern CHashMap* InstanceVariableNameMap;
extern CodeLocalNameTable CodeLocalNames;
// Global and instance variable counts of the loaded game (Code_Variable_Init).
extern int32_t GlobalVariableCount;
extern int32_t InstanceVariableCount;

void Code_Variable_Init(int globalCount, int instanceCount);
int Code_Variable_Add(const char* name, int scope, int slot);
int Code_Variable_FindId(const char* name);
int Code_Variable_FindOrAddUser(const char* name);
int Code_Variable_FindUser(const char* name);
int Code_Variable_FindGlobalId(const char* name);
int Code_Variable_FindInstanceId(const char* name);
int Code_Variable_FindForObject(TKObjectBase* object, const char* name);
int Code_Variable_FindOrAddForObject(TKObjectBase* object, const char* name);
int Code_Variable_FindAnyId(const char* name);
const char* Code_Variable_GetName(const char* codeName, int scope, int id);
const char* Code_Variable_GetUserName(const char* codeName, int scope, int id);
// Reads the FUNC chunk's local-name table (the words after its function
// references, size bytes); names are archive offsets. False when the table
// runs past the data or names a text outside the archive.
bool Code_LoadLocalNames(const uint8_t* data, uint32_t size);
void Code_Variable_Shutdown();
// Frees every name table (a new start cycle, tests).
void Code_Variable_FreeAll();
