// The script table: count, owned script objects and their names, one slot per
// script number. The archive's SCPT reader fills it; it is empty until then.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

class CScript;

extern int ScriptTableCount;
extern CScript** ScriptTableItems;
extern char** ScriptTableNames;
// Changes whenever a slot of the table changes (Script_TableChanged): the
// name lookup's index is made again.
void Script_TableChanged();

// Index of the non-empty slot whose name equals the text (case-sensitive),
// searching from the last slot down; -1 when none.
int Script_FindByName(const char* name);
bool Script_Exists(int index);
// "<undefined>" for an index out of range or an empty slot.
const char* Script_Name(int index);
CScript* Script_Get(int index);
int Script_Count();

// Deletes every script and name and frees the arrays (count 0).
void Script_Reset();
void Script_Free();
// Prepares every script, then runs the global initialisation codes (and, in
// script-object mode, the scripts whose code starts their code entry).
bool Script_Prepare();

// The argument block of Script_Run: count values in a row.
struct ScriptArgs {
    int count;
    RValue* values;
};
// The running script's argument count and first argument value.
extern int ArgumentCount;
extern RValue* ArgumentArray;
// Runs script index; false only for an index out of range or an empty slot.
// The argument values are consumed (left undefined).
bool Script_Run(int index, CInstance* self, CInstance* other, int argc, RValue* result, ScriptArgs* args);

// The global object in the place of an instance (GLOB codes, script-object runs).
CInstance* Script_GlobalSelf();
