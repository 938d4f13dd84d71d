// The table of named constants (self, c_red, vk_left, ev_step ...) that
// by-name lookups at run time resolve against: asset_get_index, the virtual
// buttons of the options file, and the script-object runtime. Compiled code
// has the values built in.
#pragma once

#include "runtime/core/rvalue.h"

// Two parallel arrays grown one row per addition; rows are never removed and
// duplicates are allowed.
struct ConstantTableType {
    int count;
    char** names;
    RValue* values;
};
extern ConstantTableType ConstantTable;

// Appends a row: a copy of the name and of the value (references shared).
void Code_Constant_Add(const char* name, const RValue* value);
void Code_Constant_AddReal(const char* name, double value);
// Not empty; a first byte that is an ASCII letter or "_", further bytes
// ASCII letters, digits or "_".
bool Code_Constant_IsValidName(const char* name);
// The value of the newest row whose name equals the text without regard to
// ASCII letter case; NULL when none.
RValue* Code_Constant_Find(const char* name);
// The index of the first asset kind whose table has the name (sprite, legacy
// sound, object, audio, background, path, font, timeline, script, room,
// shader), else the value of the newest constant of exactly that name. False
// with out = -1 when neither.
bool Code_Constant_FindAsset(const char* name, RValue* out);
// A constant of the game options or of an extension: the name trimmed of
// bytes that read as signed are 32 or less; an invalid name is shown in a
// message box and refused. Registered with the number 0.
bool Code_Constant_AddExtension(const char* name, const char* valueText);

// The runtime's own constants, in their registration order (the rows that
// belong to archives with room layers, and the external-call conventions,
// only when those apply).
void Code_Constant_AddRuntimeConstants();
// Start-up: the runtime's constants, then those of the system services.
void Code_Constant_Init();
// Game preparation: the constants of the game options. False at the first
// invalid name.
bool Code_Constant_Prepare();
// Releases every row (count 0).
void Code_Constant_Clear();
void Code_Constant_Free();

// String_TrimCopy: frees *destination and stores a copy of source without its
// leading and trailing bytes that, read as signed, are 32 or less.
void String_TrimCopy(char** destination, const char* source);
