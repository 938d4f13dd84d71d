// The script table: count, owned script objects and their names, one slot per
// script number. The archive's SCPT reader fills it; it is empty until then.
#pragma once

class CScript;

extern int ScriptTableCount;
extern CScript** ScriptTableItems;
extern char** ScriptTableNames;

// Index of the non-empty slot whose name equals the text (case-sensitive),
// searching from the last slot down; -1 when none.
int Script_FindByName(const char* name);
