// Variable ids, the built-in variable table, and reads and writes of
// variables on one instance, on the global object and through a target.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

class CHashMap;
class IBuffer;

// Ids: 0 .. 9999 built-in variables, 100000 + n user variable slot n.
constexpr int32_t VARIABLE_ID_USER_BASE = 100000;
constexpr int32_t BUILTIN_VARIABLE_ID_LIMIT = 10000;
constexpr int BUILTIN_VARIABLE_MAX = 500;
constexpr int GLOBAL_FLAG_TABLE_SIZE = 10000;

// Targets of target.var.
constexpr int32_t TARGET_ALL = -3;
constexpr int32_t TARGET_INSTANCE_BASE = 100000;

using BuiltinVarGetter = bool (*)(CInstance* self, int arrayIndex, RValue* out);
using BuiltinVarSetter = bool (*)(CInstance* self, int arrayIndex, const RValue* value);

struct BuiltinVariableEntry {
    char* name;
    BuiltinVarGetter getter;
    BuiltinVarSetter setter;   // NULL: read-only
    uint8_t canSet;
};

struct GlobalFlagTableType {
    int32_t count;
    uint8_t* flags;
};

extern BuiltinVariableEntry BuiltinVariables[BUILTIN_VARIABLE_MAX];
extern int BuiltinVariableCount;
extern CHashMap* BuiltinVariableNameMap;
extern TKObjectBase* GlobalObject;
extern GlobalFlagTableType GlobalFlagTable;
extern TKObjectBase* ScopeChainHead;

// Built-in variable table.
// Creates the name hash when there is none and empties the 500 rows.
void Variable_BuiltIn_Clear();
void Variable_BuiltIn_Add(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter);
int Variable_BuiltIn_Find(const char* name);
const char* Variable_BuiltIn_GetName(int id);
void Variable_BuiltIn_Free();

// One instance (or the global object passed as one).
bool Variable_GetValue(CInstance* self, int id, int arrayIndex, RValue* out);
bool Variable_SetValue(CInstance* self, int id, int arrayIndex, const RValue* value);
// The same on a variable store directly (ids of 100000 and up).
bool Variable_GetValueDirect(TKObjectBase* store, int id, int arrayIndex, RValue* out);
bool Variable_SetValueDirect(TKObjectBase* store, int id, int arrayIndex, const RValue* value);
// Called after a user variable of a store was written while it is set (an
// index that keeps instances by a variable's value sets it).
extern void (*UserVariableWritten)(TKObjectBase* store, int id);
// The same for the compiled code's own indices of the variables it follows.
extern void (*UserVariableFollowed)(TKObjectBase* store, int id);
inline void Variable_NoteWritten(TKObjectBase* store, int id) {
    if (UserVariableWritten != nullptr) UserVariableWritten(store, id);
    if (UserVariableFollowed != nullptr) UserVariableFollowed(store, id);
}
bool Variable_GetGlobal(int id, int arrayIndex, RValue* out);
bool Variable_SetGlobal(int id, int arrayIndex, const RValue* value);

// Through a target.
bool Variable_GetValueByTarget(int target, int id, int arrayIndex, RValue* out);
bool Variable_SetValueByTarget(int target, int id, int arrayIndex, const RValue* value);
bool Variable_GetUserValueByTarget(int target, int slot, int arrayIndex, RValue* out);
bool Variable_SetUserValueByTarget(int target, int slot, int arrayIndex, const RValue* value);
bool Variable_GetValueByInstanceId(int instanceId, int id, int arrayIndex, RValue* out);
bool Variable_GetValueByObject(int objectIndex, int id, int arrayIndex, RValue* out);
bool Variable_GetUserValueByInstanceId(int instanceId, int slot, int arrayIndex, RValue* out);
bool Variable_GetUserValueByObject(int objectIndex, int slot, int arrayIndex, RValue* out);
const char* Variable_GetTargetName(int target);

// Scope chain of script-object mode.
bool Variable_Scope_Get(int id, int arrayIndex, RValue* out);
void Variable_Scope_Set(int id, int arrayIndex, const RValue* value);
bool Variable_Scope_Delete(int id, int arrayIndex);

// Globals: the flag table and the save form.
void Variable_Global_InitFlags();
bool Variable_Global_IsFlagged(int id);
void Variable_Global_Serialise(IBuffer* buffer);
// True when the form was read (a changed global count is reported and read
// anyway); false, after a runtime error, when the data is cut short or holds a
// count that cannot fit in what is left of it.
bool Variable_Global_Deserialise(IBuffer* buffer);
