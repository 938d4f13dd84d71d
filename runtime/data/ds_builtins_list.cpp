/*
 * Implements the ds_list_* built-ins as thin bodies over CDS_List objects held in DsListTable. A
 * script knows a list by its table index, which most bodies turn into a pointer with CheckedList
 * before passing the remaining arguments on. When that gives null the body returns at once, and a
 * result it would have filled stays as it came in. Unlike the map built-ins, these bodies take no
 * DsLock of their own.
 */
#include "runtime/core/argget.h"
#include "runtime/core/memory_count.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_tables.h"

namespace {

// The list id is argument 0 throughout; F_DsListCopy asks Ds_Checked itself for its second list,
// in argument 1.
CDS_List* CheckedList(RValue* args) { return Ds_Checked(DsListTable, args, 0); }

void Mark(RValue& result, RValue* args, uint32_t mark) {
    CDS_List* list = CheckedList(args);
    if (list == nullptr) return;
    RValue* element = list->GetValue(TKGetInt32(args, 1));
    if (element == nullptr) {
        Ds_ResultUndefined(result);
        return;
    }
    // The mark is put on the element inside the list, so it lasts beyond this call. The script
    // gets a copy with the top byte of the kind cleared and sees the plain value.
    element->kind |= mark;
    Ds_ResultCopy(result, element, true);
}

}  // namespace

void F_DsListCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Memory_NoteMaking(MemoryGrowth::DataStructures);
    // The index has to be obtained first, since the new list is stored straight into that slot and
    // the script receives the same number as its id.
    const int32_t id = AllocDsListIndex();
    DsListTable.entries[id] = new CDS_List();
    RValue_Free(&result);
    RValue_SetNumber(&result, id);
}

void F_DsListDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t id = TKGetInt32(args, 0);
    // An id outside the table is reported, but an empty slot is passed over in silence, so
    // destroying the same list twice in a row does nothing the second time.
    if (!DsListTable.InRange(id)) {
        Ds_ReportBadIndex();
        return;
    }
    CDS_List* list = DsListTable.entries[id];
    if (list == nullptr) return;
    // The slot is emptied before the delete, so a lookup made while the list is being torn down
    // finds nothing instead of a dying object.
    DsListTable.entries[id] = nullptr;
    delete list;
}

void F_DsListClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = CheckedList(args)) list->Clear();
}

void F_DsListCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_List* destination = CheckedList(args);
    if (destination == nullptr) return;
    // Argument 0 receives and argument 1 is read. Both are checked before the copy starts, so a
    // bad source leaves the destination unchanged.
    CDS_List* source = Ds_Checked(DsListTable, args, 1);
    if (source == nullptr) return;
    destination->CopyFrom(source);
}

void F_DsListSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = CheckedList(args)) {
        RValue_Free(&result);
        RValue_SetNumber(&result, list->Size());
    }
}

void F_DsListEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = CheckedList(args)) {
        RValue_Free(&result);
        RValue_SetNumber(&result, list->Empty() ? 1.0 : 0.0);
    }
}

void F_DsListAdd(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    // At least one value must follow the id; a call with the id alone is reported as a bad index
    // even if the list exists.
    CDS_List* list = argc >= 2 ? DsListTable.Get(TKGetInt32(args, 0)) : nullptr;
    if (list == nullptr) {
        Ds_ReportBadIndex();
        return;
    }
    // Values go in one by one in argument order: with an id and 5, 6, 7 the count is 4 and args[1]
    // to args[3] are added.
    for (int i = 1; i < argc; ++i) list->Add(&args[i]);
}

void F_DsListInsert(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = CheckedList(args)) list->Insert(TKGetInt32(args, 1), &args[2]);
}

void F_DsListReplace(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = CheckedList(args)) list->Replace(TKGetInt32(args, 1), &args[2]);
}

void F_DsListDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = CheckedList(args)) list->Delete(TKGetInt32(args, 1));
}

void F_DsListFindIndex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = CheckedList(args)) {
        RValue_Free(&result);
        RValue_SetNumber(&result, list->FindIndex(&args[1]));
    }
}

void F_DsListFindValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_List* list = CheckedList(args);
    if (list == nullptr) return;
    // A missing element answers undefined, which a script can tell from a stored 0. A found one is
    // copied without marks, so a nested container shows as its plain id.
    if (RValue* element = list->GetValue(TKGetInt32(args, 1))) {
        Ds_ResultCopy(result, element, true);
    } else {
        Ds_ResultUndefined(result);
    }
}

void F_DsListMarkAsList(RValue& result, CInstance*, CInstance*, int, RValue* args) { Mark(result, args, DS_MARK_LIST); }

void F_DsListMarkAsMap(RValue& result, CInstance*, CInstance*, int, RValue* args) { Mark(result, args, DS_MARK_MAP); }

void F_DsListSort(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = CheckedList(args)) list->Sort(TKGetBool(args, 1));
}

void F_DsListShuffle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = CheckedList(args)) list->Shuffle();
}

void F_DsListWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_List* list = CheckedList(args);
    if (list == nullptr) return;
    char* text = nullptr;
    // The list hands over a text from the memory manager, and Ds_ResultText copies it into the
    // result and frees it, so it must not be used or freed here.
    list->WriteToString(&text);
    Ds_ResultText(result, text);
}

void F_DsListRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_List* list = CheckedList(args);
    if (list == nullptr) return;
    const char* text = TKGetString(args, 1);
    // Without a text the list keeps its present contents.
    if (text == nullptr) return;
    list->ReadFromString(text, Ds_ReadLegacyFlag(argc, args));
}

void F_DsListSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_List* list = CheckedList(args)) list->Set(TKGetInt32(args, 1), &args[2], nullptr);
}

void F_DsListSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The result goes to Set as its third argument, so Set supplies the answer. The plain and pre
    // forms pass null there.
    if (CDS_List* list = CheckedList(args)) list->Set(TKGetInt32(args, 1), &args[2], &result);
}

void F_DsListSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_List* list = CheckedList(args);
    if (list == nullptr) return;
    list->Set(TKGetInt32(args, 1), &args[2], nullptr);
    // Answers the value just given, marks included, and not what the list holds. With a bad list
    // id this line is not reached.
    Ds_ResultCopy(result, &args[2], false);
}

void DsFunctions_AddList() {
    Function_Add("ds_list_create", F_DsListCreate, 0);
    Function_Add("ds_list_destroy", F_DsListDestroy, 1);
    Function_Add("ds_list_clear", F_DsListClear, 1);
    Function_Add("ds_list_copy", F_DsListCopy, 2);
    Function_Add("ds_list_size", F_DsListSize, 1);
    Function_Add("ds_list_empty", F_DsListEmpty, 1);
    // The count of -1 goes with a body that reads argc itself; the bodies with fixed counts mostly
    // index args without checking.
    Function_Add("ds_list_add", F_DsListAdd, -1);
    Function_Add("ds_list_insert", F_DsListInsert, 3);
    Function_Add("ds_list_replace", F_DsListReplace, 3);
    Function_Add("ds_list_delete", F_DsListDelete, 2);
    Function_Add("ds_list_find_index", F_DsListFindIndex, 2);
    Function_Add("ds_list_find_value", F_DsListFindValue, 2);
    Function_Add("ds_list_mark_as_list", F_DsListMarkAsList, 2);
    Function_Add("ds_list_mark_as_map", F_DsListMarkAsMap, 2);
    Function_Add("ds_list_sort", F_DsListSort, 2);
    Function_Add("ds_list_shuffle", F_DsListShuffle, 1);
    Function_Add("ds_list_write", F_DsListWrite, 1);
    Function_Add("ds_list_read", F_DsListRead, 2);
    Function_Add("ds_list_set", F_DsListSet, 3);
    Function_Add("ds_list_set_post", F_DsListSetPost, 3);
    Function_Add("ds_list_set_pre", F_DsListSetPre, 3);
}
