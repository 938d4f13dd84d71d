// The ds_stack and ds_queue built-ins and the runtime's queue entry points.
#include <cmath>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_count.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_queue.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_stack.h"
#include "runtime/data/ds_tables.h"

namespace {

template <class T>
bool DestroyEntry(DsIdTable<T>& table, int32_t id) {
    T* container = table.Get(id);
    if (container == nullptr) return false;
    table.entries[id] = nullptr;
    delete container;
    return true;
}

CDS_Stack* StackArg(const RValue* args, int index) { return Ds_Checked(DsStackTable, args, index); }
CDS_Queue* QueueArg(const RValue* args, int index) { return Ds_Checked(DsQueueTable, args, index); }

// A copy of the value, or undefined when there is none.

// ---- stack ----

void F_DsStackCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Memory_NoteMaking(MemoryGrowth::DataStructures);
    SetNumber(result, DsStack_Create());
}

void F_DsStackDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (!DestroyEntry(DsStackTable, TKGetInt32(args, 0))) Ds_ReportBadIndex();
}

void F_DsStackClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* s = StackArg(args, 0)) s->Clear();
}

void F_DsStackCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Stack* target = StackArg(args, 0);
    if (target == nullptr) return;
    CDS_Stack* source = StackArg(args, 1);
    if (source == nullptr) return;
    target->CopyFrom(source);
}

void F_DsStackSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* s = StackArg(args, 0)) SetNumber(result, s->Size());
}

void F_DsStackEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* s = StackArg(args, 0)) SetNumber(result, s->Empty() ? 1.0 : 0.0);
}

void F_DsStackPush(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Stack* s = argc >= 2 ? DsStackTable.Get(TKGetInt32(args, 0)) : nullptr;
    if (s == nullptr) {
        Ds_ReportBadIndex();
        return;
    }
    for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}

void F_DsStackPop(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* s = StackArg(args, 0)) Ds_ResultCopyOrUndefined(result, s->Pop());
}

void F_DsStackTop(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Stack* s = StackArg(args, 0)) Ds_ResultCopyOrUndefined(result, s->Top());
}

void F_DsStackWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Stack* s = StackArg(args, 0);
    if (s == nullptr) return;
    char* text = nullptr;
    s->WriteToString(&text);
    Ds_ResultText(result, text);
}

void F_DsStackRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Stack* s = StackArg(args, 0);
    if (s == nullptr) return;
    const char* text = TKGetString(args, 1);
    s->ReadFromString(text, Ds_ReadLegacyFlag(argc, args));
}

// ---- queue ----

void F_DsQueueCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Memory_NoteMaking(MemoryGrowth::DataStructures);
    const int32_t id = DsQueueTable.Alloc();
    DsQueueTable.entries[id] = new CDS_Queue();
    SetNumber(result, id); }

void F_DsQueueDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (!DestroyEntry(DsQueueTable, TKGetInt32(args, 0))) Ds_ReportBadIndex();
}

void F_DsQueueClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* q = QueueArg(args, 0)) q->Clear();
}

void F_DsQueueCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Queue* target = QueueArg(args, 0);
    if (target == nullptr) return;
    CDS_Queue* source = QueueArg(args, 1);
    if (source == nullptr) return;
    target->CopyFrom(source);
}

void F_DsQueueSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* q = QueueArg(args, 0)) SetNumber(result, q->Size());
}

void F_DsQueueEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* q = QueueArg(args, 0)) SetNumber(result, q->Empty() ? 1.0 : 0.0);
}

void F_DsQueueEnqueue(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Queue* q = QueueArg(args, 0);
    if (q == nullptr) return;
    for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}

void F_DsQueueDequeue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* q = QueueArg(args, 0)) Ds_ResultCopyOrUndefined(result, q->Dequeue());
}

void F_DsQueueHead(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* q = QueueArg(args, 0)) Ds_ResultCopyOrUndefined(result, q->Head());
}

void F_DsQueueTail(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Queue* q = QueueArg(args, 0)) Ds_ResultCopyOrUndefined(result, q->Tail());
}

void F_DsQueueWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Queue* q = QueueArg(args, 0);
    if (q == nullptr) return;
    char* text = nullptr;
    q->WriteToString(&text);
    Ds_ResultText(result, text);
}

void F_DsQueueRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Queue* q = QueueArg(args, 0);
    if (q == nullptr) return;
    const char* text = TKGetString(args, 1);
    q->ReadFromString(text, Ds_ReadLegacyFlag(argc, args));
}

// Calls a queue built-in with the arguments given, as compiled code would.
void CallQueueBuiltin(BuiltinFunction fn, RValue& result, int argc, RValue* args) {
    fn(result, nullptr, nullptr, argc, args);
}

}  // namespace

int DsQueue_Create() {
    RValue result;
    RValue_SetUndefined(&result);
    CallQueueBuiltin(F_DsQueueCreate, result, 0, nullptr);
    const int id = static_cast<int>(std::lround(RValue_ToReal(&result)));
    RValue_Free(&result);
    return id;
}

void DsQueue_Enqueue(int id, int n, const DsQueueEntry* entries) {
    if (id < 0) return;
    for (int i = 0; i < n; ++i) {
        RValue args[2];
        RValue_SetNumber(&args[0], id);
        if (entries[i].pointer != nullptr) {
            args[1].ptr = entries[i].pointer;
            args[1].flags = 0;
            args[1].kind = KIND_PTR;
        } else {
            RValue_SetNumber(&args[1], entries[i].number);
        }
        RValue result;
        RValue_SetUndefined(&result);
        CallQueueBuiltin(F_DsQueueEnqueue, result, 2, args);
    }
}

void DsQueue_Dequeue(int id, RValue* out) {
    if (id < 0) return;
    RValue arg;
    RValue_SetNumber(&arg, id);
    CallQueueBuiltin(F_DsQueueDequeue, *out, 1, &arg);
}

int DsQueue_Size(int id) {
    if (id < 0) return 0;
    RValue arg;
    RValue_SetNumber(&arg, id);
    RValue result;
    RValue_SetNumber(&result, 0.0);
    CallQueueBuiltin(F_DsQueueSize, result, 1, &arg);
    const int size = static_cast<int>(std::lround(RValue_ToReal(&result)));
    RValue_Free(&result);
    return size;
}

void DsQueue_Clear(int id) {
    if (id < 0) return;
    RValue arg;
    RValue_SetNumber(&arg, id);
    RValue result;
    RValue_SetUndefined(&result);
    CallQueueBuiltin(F_DsQueueClear, result, 1, &arg);
}

void DsFunctions_AddStack() {
    Function_Add("ds_stack_create", F_DsStackCreate, 0);
    Function_Add("ds_stack_destroy", F_DsStackDestroy, 1);
    Function_Add("ds_stack_clear", F_DsStackClear, 1);
    Function_Add("ds_stack_copy", F_DsStackCopy, 2);
    Function_Add("ds_stack_size", F_DsStackSize, 1);
    Function_Add("ds_stack_empty", F_DsStackEmpty, 1);
    Function_Add("ds_stack_push", F_DsStackPush, -1);
    Function_Add("ds_stack_pop", F_DsStackPop, 1);
    Function_Add("ds_stack_top", F_DsStackTop, 1);
    Function_Add("ds_stack_write", F_DsStackWrite, 1);
    Function_Add("ds_stack_read", F_DsStackRead, 2);
}

void DsFunctions_AddQueue() {
    Function_Add("ds_queue_create", F_DsQueueCreate, 0);
    Function_Add("ds_queue_destroy", F_DsQueueDestroy, 1);
    Function_Add("ds_queue_clear", F_DsQueueClear, 1);
    Function_Add("ds_queue_copy", F_DsQueueCopy, 2);
    Function_Add("ds_queue_size", F_DsQueueSize, 1);
    Function_Add("ds_queue_empty", F_DsQueueEmpty, 1);
    Function_Add("ds_queue_enqueue", F_DsQueueEnqueue, -1);
    Function_Add("ds_queue_dequeue", F_DsQueueDequeue, 1);
    Function_Add("ds_queue_head", F_DsQueueHead, 1);
    Function_Add("ds_queue_tail", F_DsQueueTail, 1);
    Function_Add("ds_queue_write", F_DsQueueWrite, 1);
    Function_Add("ds_queue_read", F_DsQueueRead, 2);
}
