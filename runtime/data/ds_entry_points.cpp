/*
 * Lets native code create, clear and fill ds maps and lists by id. Map calls and list creation
 * pack their parameters into an Args array and call the same built-in functions that scripts use,
 * so the result comes back as a script value. Clearing and adding to a list go straight to
 * DsListTable instead. The two Locked adds also bypass the built-ins: they hold a DsLock while
 * they look up the map and add to it.
 */
#include "runtime/data/ds_entry_points.h"

#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"

namespace {

// Argument arrays of script values that release what they hold.
struct Args {
    RValue v[3];
    RValue result;
    // Slots a call leaves unused must still be valid for RValue_Free in the destructor, so each
    // starts undefined.
    Args() {
        for (RValue& a : v) RValue_SetUndefined(&a);
        RValue_SetUndefined(&result);
    }
    ~Args() {
        for (RValue& a : v) RValue_Free(&a);
        RValue_Free(&result);
    }
    // A copy would hold the same payloads and free them a second time.
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;
};

// The array takes over the payload of value and frees it on return, so callers must not free it
// themselves.
void CallMapAdd(int32_t id, const char* key, const RValue& value, void (*builtin)(RValue&, CInstance*, CInstance*, int, RValue*)) {
    Args a;
    RValue_SetNumber(&a.v[0], id);
    RValue_AssignString(&a.v[1], key);
    a.v[2] = value;
    builtin(a.result, nullptr, nullptr, 3, a.v);
}

bool AddLocked(int32_t id, const char* key, const RValue& value) {
    // Declared before the Args below, so it is released last, after the argument values are freed.
    DsLock lock;
    CDS_Map* map = DsMapTable.Get(id);
    if (map == nullptr) return false;
    Args a;
    RValue_AssignString(&a.v[0], key);
    a.v[1] = value;
    return map->Add(&a.v[0], &a.v[1]);
}

}  // namespace

int32_t DsMap_Create() {
    Args a;
    F_DsMapCreate(a.result, nullptr, nullptr, 0, a.v);
    return Real_TruncToInt32(a.result.val);
}

void DsMap_Clear(int32_t id) {
    Args a;
    RValue_SetNumber(&a.v[0], id);
    F_DsMapClear(a.result, nullptr, nullptr, 1, a.v);
}

void DsMapAddInt(int32_t id, const char* key, int32_t value) {
    RValue v;
    RValue_SetNumber(&v, value);
    CallMapAdd(id, key, v, F_DsMapAdd);
}

void DsMapAddReal(int32_t id, const char* key, double value) {
    RValue v;
    RValue_SetNumber(&v, value);
    CallMapAdd(id, key, v, F_DsMapAdd);
}

void DsMapAddInt64(int32_t id, const char* key, int64_t value) {
    RValue v;
    // Set by hand as a 64-bit integer: a double is exact for all integers only up to 2^53, so
    // 9007199254740993 would lose its last digit.
    v.v64 = value;
    v.flags = 0;
    v.kind = KIND_INT64;
    CallMapAdd(id, key, v, F_DsMapAdd);
}

void DsMapAddString(int32_t id, const char* key, const char* value) {
    RValue v;
    RValue_SetUndefined(&v);
    RValue_AssignString(&v, value);
    CallMapAdd(id, key, v, F_DsMapAdd);  // the argument array takes over the string
}

void DsMapAddList(int32_t id, const char* key, int32_t listId) {
    RValue v;
    RValue_SetNumber(&v, listId);
    CallMapAdd(id, key, v, F_DsMapAddList);
}

int32_t DsList_Create() {
    Args a;
    F_DsListCreate(a.result, nullptr, nullptr, 0, a.v);
    return Real_TruncToInt32(a.result.val);
}

void DsList_Clear(int32_t id) {
    CDS_List* list = DsListTable.Get(id);
    if (list == nullptr) {
        Ds_ReportBadIndex();
        return;
    }
    list->Clear();
}

void DsList_Add(int32_t id, int64_t value) {
    CDS_List* list = DsListTable.Get(id);
    if (list == nullptr) {
        Ds_ReportBadIndex();
        return;
    }
    RValue v;
    v.v64 = value;
    v.flags = 0;
    v.kind = KIND_INT64;
    list->Add(&v);
}

void DsList_AddMap(int32_t id, int32_t mapId) {
    CDS_List* list = DsListTable.Get(id);
    if (list == nullptr) {
        Ds_ReportBadIndex();
        return;
    }
    RValue v;
    RValue_SetNumber(&v, mapId);
    list->Add(&v);
    Args a;
    RValue_SetNumber(&a.v[0], id);
    // The built-in marks by index, so the map id must be added first; in a list that held 3
    // entries it is index 3.
    RValue_SetNumber(&a.v[1], list->Size() - 1);
    F_DsListMarkAsMap(a.result, nullptr, nullptr, 2, a.v);
}

bool DsMapAddDoubleLocked(int32_t id, const char* key, double value) {
    RValue v;
    RValue_SetNumber(&v, value);
    return AddLocked(id, key, v);
}

bool DsMapAddStringLocked(int32_t id, const char* key, const char* value) {
    RValue v;
    RValue_SetUndefined(&v);
    RValue_AssignString(&v, value);
    return AddLocked(id, key, v);  // the argument array takes over the string
}
