/*
 * Looks up values in the ds map and ds list tables by id and hands them back as plain numbers and
 * strings. Map reads share one lookup that gives null for a missing map or key, while list reads
 * fetch the element directly. A failed lookup becomes a marker result, not an error.
 */
#include "skeleton/ds_read.h"

#include <cmath>

#include "runtime/core/rvalue.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"

namespace {
const RValue* Find(int map, const char* key) {
    CDS_Map* m = DsMapTable.Get(map);
    if (m == nullptr) return nullptr;
    RValue k;
    RValue_SetUndefined(&k);
    RValue_SetNewString(&k, key);
    DsMapPair* pair = m->Find(&k);
    // The temporary key is freed here, but the returned pointer leads into the map's own pair, so
    // it holds just as long as the map keeps that pair.
    RValue_Free(&k);
    return pair != nullptr ? &pair->value : nullptr;
}
}  // namespace

double DsRead_Number(int map, const char* key) {
    const RValue* v = Find(map, key);
    // NaN equals nothing, itself included, so an equality check on a missing key fails.
    return v != nullptr && v->Kind() == KIND_NUMBER ? v->val : NAN;
}

std::string DsRead_Text(int map, const char* key) {
    const RValue* v = Find(map, key);
    if (v == nullptr) return "<missing>";
    if (v->Kind() != KIND_STRING) return "<not text>";
    return RValue_GetCString(v);
}

bool DsRead_MapExists(int map) { return DsMapTable.Get(map) != nullptr; }

int DsRead_ListSize(int list) {
    CDS_List* l = DsListTable.Get(list);
    return l != nullptr ? l->Size() : -1;
}

std::string DsRead_ListText(int list, int position) {
    CDS_List* l = DsListTable.Get(list);
    RValue* v = l != nullptr ? l->GetValue(position) : nullptr;
    return v != nullptr && v->Kind() == KIND_STRING ? RValue_GetCString(v) : "<not text>";
}

double DsRead_ListNumber(int list, int position) {
    CDS_List* l = DsListTable.Get(list);
    RValue* v = l != nullptr ? l->GetValue(position) : nullptr;
    return v != nullptr ? RValue_ToReal(v) : NAN;
}
