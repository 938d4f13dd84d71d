/*
 * Implements the ds_map_* built-ins over CDS_Map objects held in DsMapTable, and registers them.
 * Each body takes the lock, resolves argument 0 with CheckedMap and hands the key and value
 * arguments to the map. Nested lists and maps are stored as numeric ids whose kind carries a mark;
 * AddNested and ReplaceNested check that the id is live before they set it. The lookup by key
 * removes the mark again, so scripts see a plain number.
 */
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory_count.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_tables.h"

// Every map built-in holds the DsMutex from its start to its end.

namespace {

// A null return ends the calling body. Bodies that set 0 beforehand then answer 0; those that fill
// the result later, such as F_DsMapSize, leave it as it came in.
CDS_Map* CheckedMap(RValue* args) { return Ds_Checked(DsMapTable, args, 0); }

// Turns the end of a walk into undefined. A script can start with the first key and ask for the
// next until it gets undefined, but the lock is held per call, so the map may change between two
// steps.
void KeyResult(RValue& result, const DsMapPair* pair) {
    if (pair != nullptr) Ds_ResultCopy(result, &pair->key, false);
    else Ds_ResultUndefined(result);
}

// ds_map_add_list / ds_map_add_map: a plain number naming a live container.
void AddNested(RValue& result, RValue* args, bool isMap) {
    DsLock lock;
    SetNumber(result, 0.0);
    CDS_Map* map = CheckedMap(args);
    if (map == nullptr) return;
    const RValue* value = &args[2];
    // The kind must be exactly a plain number: a string or a value already carrying a mark is
    // refused, with -1 standing in for its id. ReplaceNested is looser and converts its argument
    // with TKGetInt32.
    const int32_t nested = value->kind == KIND_NUMBER ? Real_TruncToInt32(value->val) : -1;
    const bool live = value->kind == KIND_NUMBER &&
                      (isMap ? DsMapTable.Get(nested) != nullptr : DsListTable.Get(nested) != nullptr);
    if (!live) {
        Error_ReportRuntime(isMap ? "Invalid map index for value" : "Invalid list index for value", false);
        return;
    }
    // The mark goes on a local copy, so the caller's argument stays a plain number. Here the mark
    // replaces the whole kind, which loses nothing because the kind was just found to be a plain
    // number.
    RValue marked = *value;
    marked.kind = isMap ? DS_MARK_MAP : DS_MARK_LIST;
    // The result stays 0 when Add declines, so a script sees 1 only after the pair went in.
    if (map->Add(&args[1], &marked)) result.val = 1.0;
}

void ReplaceNested(RValue& result, RValue* args, bool isMap) {
    DsLock lock;
    SetNumber(result, 0.0);
    CDS_Map* map = CheckedMap(args);
    if (map == nullptr) return;
    const int32_t nested = TKGetInt32(args, 2);
    // Storing a map inside itself would make a cycle. Lists need no such test, because their ids
    // come from another table: list 4 may go into map 4.
    if (isMap && nested == TKGetInt32(args, 0)) {
        Error_ReportRuntime("Unable to use same map for replace", false);
        return;
    }
    const bool live = isMap ? DsMapTable.Get(nested) != nullptr : DsListTable.Get(nested) != nullptr;
    if (!live) {
        Error_ReportRuntime(isMap ? "Invalid map index for value" : "Invalid list index for value", false);
        return;
    }
    RValue marked = args[2];
    // The top four bits are cleared before the new mark is set, so a mark already there does not
    // remain beside it. The lower bits of the kind are kept.
    marked.kind = (marked.kind & 0x0FFFFFFFu) | (isMap ? DS_MARK_MAP : DS_MARK_LIST);
    if (map->Replace(&args[1], &marked)) result.val = 1.0;
}

}  // namespace

void F_DsMapCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    Memory_NoteMaking(MemoryGrowth::DataStructures);
    DsLock lock;
    const int32_t id = AllocDsMapIndex();
    // A single argument is passed to the constructor; with any other count it gets 256. The map
    // goes into the slot just obtained, and that index is the script's id.
    DsMapTable.entries[id] = new CDS_Map(argc == 1 ? TKGetInt32(args, 0) : 256);
    SetNumber(result, id);
}

void F_DsMapDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    const int32_t id = TKGetInt32(args, 0);
    // An id outside the table is reported, while a slot that is already empty is ignored.
    if (!DsMapTable.InRange(id)) {
        Ds_ReportBadIndex();
        return;
    }
    CDS_Map* map = DsMapTable.entries[id];
    if (map == nullptr) return;
    // Emptying the slot first means the table never points at a map that is being deleted.
    DsMapTable.entries[id] = nullptr;
    delete map;
}

void F_DsMapClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    if (CDS_Map* map = CheckedMap(args)) map->Clear();
}

void F_DsMapCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    CDS_Map* destination = CheckedMap(args);
    if (destination == nullptr) return;
    // The source is argument 1. Both maps are resolved before anything is copied, so a bad source
    // leaves the destination as it was.
    CDS_Map* source = Ds_Checked(DsMapTable, args, 1);
    if (source == nullptr) return;
    destination->CopyFrom(source);
}

void F_DsMapSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    if (CDS_Map* map = CheckedMap(args)) SetNumber(result, map->Size());
}

void F_DsMapEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    if (CDS_Map* map = CheckedMap(args)) SetNumber(result, map->Empty() ? 1.0 : 0.0);
}

void F_DsMapAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    SetNumber(result, 0.0);
    // SetNumber has already made the result a number, so writing val is enough. A bad map id
    // leaves the 0.
    if (CDS_Map* map = CheckedMap(args)) result.val = map->Add(&args[1], &args[2]) ? 1.0 : 0.0;
}

void F_DsMapSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    if (CDS_Map* map = CheckedMap(args)) map->Set(&args[1], &args[2], nullptr);
}

void F_DsMapSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    // The answer is copied before the map is looked up, so the given value comes back even when
    // the map id is bad. The list counterpart copies last and leaves its result alone in that
    // case.
    Ds_ResultCopy(result, &args[2], false);
    if (CDS_Map* map = CheckedMap(args)) map->Set(&args[1], &args[2], nullptr);
}

void F_DsMapSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    // Passes the result for Set to fill, where F_DsMapSet passes null because it answers nothing.
    if (CDS_Map* map = CheckedMap(args)) map->Set(&args[1], &args[2], &result);
}

void F_DsMapAddList(RValue& result, CInstance*, CInstance*, int, RValue* args) { AddNested(result, args, false); }
void F_DsMapAddMap(RValue& result, CInstance*, CInstance*, int, RValue* args) { AddNested(result, args, true); }

void F_DsMapReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    SetNumber(result, 0.0);
    if (CDS_Map* map = CheckedMap(args)) result.val = map->Replace(&args[1], &args[2]) ? 1.0 : 0.0;
}

void F_DsMapReplaceList(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ReplaceNested(result, args, false);
}
void F_DsMapReplaceMap(RValue& result, CInstance*, CInstance*, int, RValue* args) { ReplaceNested(result, args, true); }

void F_DsMapDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    if (CDS_Map* map = CheckedMap(args)) map->Delete(&args[1]);
}

void F_DsMapExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    if (CDS_Map* map = CheckedMap(args)) SetNumber(result, map->Exists(&args[1]) ? 1.0 : 0.0);
}

void F_DsMapFindValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    CDS_Map* map = CheckedMap(args);
    if (map == nullptr) return;
    // The value is copied without marks, so a nested container reads as its id. A missing key
    // answers undefined, unlike a key that holds 0.
    if (DsMapPair* pair = map->Find(&args[1])) Ds_ResultCopy(result, &pair->value, true);
    else Ds_ResultUndefined(result);
}

void F_DsMapFindPrevious(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    // Undefined comes back when no pair precedes the key, which ends a backward walk.
    if (CDS_Map* map = CheckedMap(args)) KeyResult(result, map->FindPrevious(&args[1]));
}

void F_DsMapFindNext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    if (CDS_Map* map = CheckedMap(args)) KeyResult(result, map->FindNext(&args[1]));
}

void F_DsMapFindFirst(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    if (CDS_Map* map = CheckedMap(args)) KeyResult(result, map->FindFirst());
}

void F_DsMapFindLast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    if (CDS_Map* map = CheckedMap(args)) KeyResult(result, map->FindLast());
}

void F_DsMapWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DsLock lock;
    CDS_Map* map = CheckedMap(args);
    if (map == nullptr) return;
    char* text = nullptr;
    map->WriteToString(&text);
    // The text belongs to this call until here; Ds_ResultText copies it into the result and frees
    // it, still under the lock.
    Ds_ResultText(result, text);
}

void F_DsMapRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    DsLock lock;
    CDS_Map* map = CheckedMap(args);
    if (map == nullptr) return;
    // The flag is taken from a third argument when exactly three were passed; with two it is
    // false.
    map->ReadFromString(TKGetString(args, 1), Ds_ReadLegacyFlag(argc, args));
}

// Most bodies read args by fixed position without looking at argc, so a count must cover the
// highest index used: F_DsMapSet reads args[2] and is registered with 3. Change a body and its
// count together.
void DsFunctions_AddMap() {
    Function_Add("ds_map_create", F_DsMapCreate, 0);
    Function_Add("ds_map_destroy", F_DsMapDestroy, 1);
    Function_Add("ds_map_clear", F_DsMapClear, 1);
    Function_Add("ds_map_copy", F_DsMapCopy, 2);
    Function_Add("ds_map_size", F_DsMapSize, 1);
    Function_Add("ds_map_empty", F_DsMapEmpty, 1);
    Function_Add("ds_map_add", F_DsMapAdd, 3);
    Function_Add("ds_map_set", F_DsMapSet, 3);
    Function_Add("ds_map_set_pre", F_DsMapSetPre, 3);
    Function_Add("ds_map_set_post", F_DsMapSetPost, 3);
    Function_Add("ds_map_add_list", F_DsMapAddList, 3);
    Function_Add("ds_map_add_map", F_DsMapAddMap, 3);
    Function_Add("ds_map_replace", F_DsMapReplace, 3);
    Function_Add("ds_map_replace_list", F_DsMapReplaceList, 3);
    Function_Add("ds_map_replace_map", F_DsMapReplaceMap, 3);
    Function_Add("ds_map_delete", F_DsMapDelete, 2);
    Function_Add("ds_map_exists", F_DsMapExists, 2);
    Function_Add("ds_map_find_value", F_DsMapFindValue, 2);
    Function_Add("ds_map_find_previous", F_DsMapFindPrevious, 2);
    Function_Add("ds_map_find_next", F_DsMapFindNext, 2);
    Function_Add("ds_map_find_first", F_DsMapFindFirst, 1);
    Function_Add("ds_map_find_last", F_DsMapFindLast, 1);
    Function_Add("ds_map_write", F_DsMapWrite, 1);
    Function_Add("ds_map_read", F_DsMapRead, 2);
    Function_Add("ds_map_secure_save", F_DsMapSecureSave, 2);
    Function_Add("ds_map_secure_load", F_DsMapSecureLoad, 1);
    Function_Add("ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1);
    Function_Add("ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2);
}
