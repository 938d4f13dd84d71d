// Registration of the ds built-ins, one call per family, in the order the
// family registrar Function_Data_Structures_Init runs them.
#pragma once

#include "runtime/core/functions.h"

void Function_Data_Structures_Init();

// ds_set_precision and ds_exists.
void DsFunctions_AddCommon();
void DsFunctions_AddStack();
void DsFunctions_AddQueue();
void DsFunctions_AddList();
void DsFunctions_AddMap();
void DsFunctions_AddPriority();
void DsFunctions_AddGrid();

// Bodies of the file family's JSON and CSV rows (registered by
// Function_File_Init in that family's order).
void F_JsonEncode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JsonDecode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_LoadCsv(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
