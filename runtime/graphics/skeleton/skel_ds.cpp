/*
 * These functions let the skeleton code use ds maps and lists by integer handle. The ones that
 * read or fill look the handle up under the lock and keep the lock until they return, so the
 * pointer is not used outside it. A handle that finds nothing makes a write do nothing and a read
 * return false.
 */
#include "runtime/graphics/skeleton/skel_ds.h"

#include "runtime/core/rvalue.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"

bool SkeletonDs_MapExists(int32_t map) {
    const DsLock lock;
    return DsMapTable.Get(map) != nullptr;
}

bool SkeletonDs_ListExists(int32_t list) {
    const DsLock lock;
    return DsListTable.Get(list) != nullptr;
}

void SkeletonDs_Set(int32_t map, const char* key, double number, const char* text) {
    const DsLock lock;
    CDS_Map* m = DsMapTable.Get(map);
    if (m == nullptr) return;
    RValue k, v;
    RValue_SetUndefined(&k);
    RValue_SetUndefined(&v);
    RValue_SetNewString(&k, key);
    // A non-null text wins and the number is ignored; an empty text is still stored as text.
    if (text != nullptr) RValue_SetNewString(&v, text);
    else RValue_SetNumber(&v, number);
    m->Set(&k, &v, nullptr);
    RValue_Free(&k);
    RValue_Free(&v);
}

bool SkeletonDs_Get(int32_t map, const char* key, float* out) {
    const DsLock lock;
    CDS_Map* m = DsMapTable.Get(map);
    if (m == nullptr) return false;
    RValue k;
    RValue_SetUndefined(&k);
    RValue_SetNewString(&k, key);
    DsMapPair* pair = m->Find(&k);
    // Freed before the null test, so the missing-key path releases it too.
    RValue_Free(&k);
    // On a missing key *out keeps what the caller put there.
    if (pair == nullptr) return false;
    *out = static_cast<float>(RValue_ToReal(&pair->value));
    return true;
}

void SkeletonDs_Destroy(int32_t map) {
    const DsLock lock;
    DsMap_Destroy(map);
}

void SkeletonDs_ListAddText(int32_t list, const char* text) {
    const DsLock lock;
    CDS_List* l = DsListTable.Get(list);
    if (l == nullptr) return;
    RValue v;
    RValue_SetUndefined(&v);
    RValue_SetNewString(&v, text);
    l->Add(&v);
    RValue_Free(&v);
}
