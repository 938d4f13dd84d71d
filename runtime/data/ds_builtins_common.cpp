/*
 * Holds the result helpers shared by the ds_* families, the two built-ins that belong to no single
 * family, and the start-up routine that registers all the families. The helpers settle who owns a
 * text and whether marks reach the script.
 */
#include <cmath>

#include "runtime/core/argget.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_tables.h"

void Ds_ResultCopy(RValue& result, const RValue* value, bool clearMarks) {
    RValue_Assign(&result, value);
    // Drops the top byte of the kind, where containers keep their marks, from the copy alone; the
    // stored value keeps its own.
    if (clearMarks) result.kind &= 0x00FFFFFFu;
}

void Ds_ResultUndefined(RValue& result) { RValue_Free(&result); }

void Ds_ResultText(RValue& result, char* text) {
    RValue_Free(&result);
    // The string is made before the text is freed, and a null text becomes an empty string.
    RValue_SetNewString(&result, text != nullptr ? text : "");
    result.flags = 0;
    MEM_FREE(text);
}

// The count is tested first, so args[2] is not read when the caller passed two arguments.
bool Ds_ReadLegacyFlag(int argc, RValue* args) { return argc == 3 && TKGetInt32(args, 2) > 0; }

void F_DsSetPrecision(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsPrecision = std::fabs(TKGetReal(args, 0));
}

void F_DsExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    RValue_Free(&result);
    RValue_SetNumber(&result, 1.0);
    const int32_t id = TKGetInt32(args, 0);
    const int32_t kind = TKGetInt32(args, 1);
    bool valid = false;
    switch (kind) {
    // Each kind has its own table, so one id can be live as a map and as a list at once; the kind
    // number decides which is meant. An unknown kind answers 0.
    case 1: valid = DsMapTable.Get(id) != nullptr; break;
    case 2: valid = DsListTable.Get(id) != nullptr; break;
    case 3: valid = DsStackTable.Get(id) != nullptr; break;
    case 4: valid = DsQueueTable.Get(id) != nullptr; break;
    case 5: valid = DsGridTable.Get(id) != nullptr; break;
    case 6: valid = DsPriorityTable.Get(id) != nullptr; break;
    default: break;
    }
    if (!valid) result.val = 0.0;
}

void DsFunctions_AddCommon() {
    Function_Add("ds_set_precision", F_DsSetPrecision, 1);
    Function_Add("ds_exists", F_DsExists, 2);
}

void Function_Data_Structures_Init() {
    // Remembers where the ds rows begin, so the loop at the end, which must follow all the
    // registrations, leaves earlier functions' flags alone.
    const int first = FunctionTableCount;
    DsFunctions_AddCommon();
    DsFunctions_AddStack();
    DsFunctions_AddQueue();
    DsFunctions_AddList();
    DsFunctions_AddMap();
    DsFunctions_AddPriority();
    DsFunctions_AddGrid();
    // Every ds built-in is registered with the flag byte 1.
    for (int i = first; i < FunctionTableCount; ++i) FunctionTable[i].flag = 1;
}
