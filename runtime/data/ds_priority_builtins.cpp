// The ds_priority built-ins.
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_count.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_priority.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_tables.h"

namespace {

// Turns the id argument into its container; the built-ins that use it test for null and then
// return with result untouched.
CDS_Priority* PriorityArg(const RValue* args, int index) { return Ds_Checked(DsPriorityTable, args, index); }

void F_DsPriorityCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Memory_NoteMaking(MemoryGrowth::DataStructures);
    // The id is reserved first because it is the index under which the new container is stored.
    const int32_t id = DsPriorityTable.Alloc();
    DsPriorityTable.entries[id] = new CDS_Priority();
    SetNumber(result, id);
}

void F_DsPriorityDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // Looks the id up directly rather than through PriorityArg because the id itself is needed to
    // empty the table entry.
    const int32_t id = TKGetInt32(args, 0);
    CDS_Priority* p = DsPriorityTable.Get(id);
    if (p == nullptr) {
        Ds_ReportBadIndex();
        return;
    }
    // The entry is emptied before the delete, so the table does not point at a container whose
    // destructor is running.
    DsPriorityTable.entries[id] = nullptr;
    delete p;
}

void F_DsPriorityClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* p = PriorityArg(args, 0)) p->Clear();
}

void F_DsPriorityCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // The target is resolved first, so a bad target ends the call before the source id is looked
    // at. Equal ids reach CopyFrom with source and target the same, which changes nothing.
    CDS_Priority* target = PriorityArg(args, 0);
    if (target == nullptr) return;
    CDS_Priority* source = PriorityArg(args, 1);
    if (source == nullptr) return;
    target->CopyFrom(source);
}

void F_DsPrioritySize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* p = PriorityArg(args, 0)) SetNumber(result, p->Size());
}

void F_DsPriorityEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* p = PriorityArg(args, 0)) SetNumber(result, p->Empty() ? 1.0 : 0.0);
}

void F_DsPriorityAdd(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* p = PriorityArg(args, 0)) p->Add(&args[1], &args[2]);
}

void F_DsPriorityChangePriority(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* p = PriorityArg(args, 0)) p->ChangePriority(&args[1], &args[2]);
}

void F_DsPriorityFindPriority(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // FindPriority gives null for a value that is not there, and otherwise a pointer into the
    // array, which a later removal or growth could make stale.
    if (CDS_Priority* p = PriorityArg(args, 0)) Ds_ResultCopyOrUndefined(result, p->FindPriority(&args[1]));
}

void F_DsPriorityDeleteValue(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* p = PriorityArg(args, 0)) p->DeleteValue(&args[1]);
}

void F_DsPriorityDeleteMin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // DeleteMin writes to result itself: an empty container gives the number 0, whereas
    // ds_priority_find_min passes on a null pointer.
    if (CDS_Priority* p = PriorityArg(args, 0)) p->DeleteMin(&result);
}

void F_DsPriorityFindMin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* p = PriorityArg(args, 0)) Ds_ResultCopyOrUndefined(result, p->FindMin());
}

// Among equal highest priorities the entry in the lowest slot goes, which need not be the oldest
// once removals have moved entries.
void F_DsPriorityDeleteMax(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* p = PriorityArg(args, 0)) p->DeleteMax(&result);
}

void F_DsPriorityFindMax(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Priority* p = PriorityArg(args, 0)) Ds_ResultCopyOrUndefined(result, p->FindMax());
}

void F_DsPriorityWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Priority* p = PriorityArg(args, 0);
    if (p == nullptr) return;
    char* text = nullptr;
    p->WriteToString(&text);
    // WriteToString made a new text, which is handed on here and not freed in this function.
    Ds_ResultText(result, text);
}

void F_DsPriorityRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Priority* p = PriorityArg(args, 0);
    if (p == nullptr) return;
    const char* text = TKGetString(args, 1);
    // The third argument is read only when argc is 3; with two arguments legacy is false and
    // args[2] is not touched.
    p->ReadFromString(text, argc == 3 && TKGetBool(args, 2));
}

}  // namespace

// The last number goes with the arguments a body indexes: ds_priority_add reads args[0] to args[2]
// and is given 3.
void DsFunctions_AddPriority() {
    Function_Add("ds_priority_create", F_DsPriorityCreate, 0);
    Function_Add("ds_priority_destroy", F_DsPriorityDestroy, 1);
    Function_Add("ds_priority_clear", F_DsPriorityClear, 1);
    Function_Add("ds_priority_copy", F_DsPriorityCopy, 2);
    Function_Add("ds_priority_size", F_DsPrioritySize, 1);
    Function_Add("ds_priority_empty", F_DsPriorityEmpty, 1);
    Function_Add("ds_priority_add", F_DsPriorityAdd, 3);
    Function_Add("ds_priority_change_priority", F_DsPriorityChangePriority, 3);
    Function_Add("ds_priority_find_priority", F_DsPriorityFindPriority, 2);
    Function_Add("ds_priority_delete_value", F_DsPriorityDeleteValue, 2);
    Function_Add("ds_priority_delete_min", F_DsPriorityDeleteMin, 1);
    Function_Add("ds_priority_find_min", F_DsPriorityFindMin, 1);
    Function_Add("ds_priority_delete_max", F_DsPriorityDeleteMax, 1);
    Function_Add("ds_priority_find_max", F_DsPriorityFindMax, 1);
    Function_Add("ds_priority_write", F_DsPriorityWrite, 1);
    Function_Add("ds_priority_read", F_DsPriorityRead, 2);
}
