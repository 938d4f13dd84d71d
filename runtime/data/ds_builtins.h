// Bodies of the ds_* built-ins of the common, list and map families.
#pragma once

#include "runtime/core/functions.h"

#define DS_BUILTIN(NAME) void NAME(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

DS_BUILTIN(F_DsSetPrecision);
DS_BUILTIN(F_DsExists);

DS_BUILTIN(F_DsListCreate);
DS_BUILTIN(F_DsListDestroy);
DS_BUILTIN(F_DsListClear);
DS_BUILTIN(F_DsListCopy);
DS_BUILTIN(F_DsListSize);
DS_BUILTIN(F_DsListEmpty);
DS_BUILTIN(F_DsListAdd);
DS_BUILTIN(F_DsListInsert);
DS_BUILTIN(F_DsListReplace);
DS_BUILTIN(F_DsListDelete);
DS_BUILTIN(F_DsListFindIndex);
DS_BUILTIN(F_DsListFindValue);
DS_BUILTIN(F_DsListMarkAsList);
DS_BUILTIN(F_DsListMarkAsMap);
DS_BUILTIN(F_DsListSort);
DS_BUILTIN(F_DsListShuffle);
DS_BUILTIN(F_DsListWrite);
DS_BUILTIN(F_DsListRead);
DS_BUILTIN(F_DsListSet);
DS_BUILTIN(F_DsListSetPost);
DS_BUILTIN(F_DsListSetPre);

DS_BUILTIN(F_DsMapCreate);
DS_BUILTIN(F_DsMapDestroy);
DS_BUILTIN(F_DsMapClear);
DS_BUILTIN(F_DsMapCopy);
DS_BUILTIN(F_DsMapSize);
DS_BUILTIN(F_DsMapEmpty);
DS_BUILTIN(F_DsMapAdd);
DS_BUILTIN(F_DsMapSet);
DS_BUILTIN(F_DsMapSetPre);
DS_BUILTIN(F_DsMapSetPost);
DS_BUILTIN(F_DsMapAddList);
DS_BUILTIN(F_DsMapAddMap);
DS_BUILTIN(F_DsMapReplace);
DS_BUILTIN(F_DsMapReplaceList);
DS_BUILTIN(F_DsMapReplaceMap);
DS_BUILTIN(F_DsMapDelete);
DS_BUILTIN(F_DsMapExists);
DS_BUILTIN(F_DsMapFindValue);
DS_BUILTIN(F_DsMapFindPrevious);
DS_BUILTIN(F_DsMapFindNext);
DS_BUILTIN(F_DsMapFindFirst);
DS_BUILTIN(F_DsMapFindLast);
DS_BUILTIN(F_DsMapWrite);
DS_BUILTIN(F_DsMapRead);
// The secure file forms (written with the secure map files).
DS_BUILTIN(F_DsMapSecureSave);
DS_BUILTIN(F_DsMapSecureLoad);
DS_BUILTIN(F_DsMapSecureLoadBuffer);
DS_BUILTIN(F_DsMapSecureSaveBuffer);

// Results shared by the families: a copy of a value (marks cleared when
// asked), undefined, and a new string holding a memory-manager text it frees.
void Ds_ResultCopy(RValue& result, const RValue* value, bool clearMarks);
void Ds_ResultUndefined(RValue& result);
// A copy of the value, or undefined where there is none.
inline void Ds_ResultCopyOrUndefined(RValue& result, const RValue* value) {
    if (value == nullptr) Ds_ResultUndefined(result);
    else Ds_ResultCopy(result, value, false);
}
void Ds_ResultText(RValue& result, char* text);
// The legacy flag of the read forms: exactly three arguments and the third above 0.
bool Ds_ReadLegacyFlag(int argc, RValue* args);
