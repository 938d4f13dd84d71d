/*
 * Creates script objects for values and frees unreachable ones by mark and sweep. CollectGarbage
 * makes one cleared mark byte per ScriptObjectTable entry, marks from the global object and
 * through the GCRoots callbacks, then frees the entries whose byte is still 0. Container marking
 * carries the mark array's address as two 32-bit words, which GC_MarkValue joins again for the
 * value it is given.
 */
#include "runtime/core/collector.h"

#include "runtime/core/code.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"

uint32_t GarbageCollectionNumber = 0;

TKObjectBase* TKObject_Create(int slotCount) {
    TKObjectBase* object = TKObjectBase::Alloc(slotCount, KIND_UNSET, 1);
    object->prototype = nullptr;
    return object;
}

TKObjectBase* RValue_NewObject(RValue* v) {
    TKObjectBase* object = TKObject_Create(InstanceVariableCount);
    v->obj = object;
    v->flags = 0;
    v->kind = KIND_OBJECT;
    return object;
}

// Address 0x00007FFF12345678 gives word0 0x12345678 and word1 0x00007FFF. CollectGarbage keeps the
// array header on its stack, so the words are good only until that collection returns.
void GC_MarkWords(const GCMarkArray* marks, uint32_t* word0, uint32_t* word1) {
    const uint64_t address = reinterpret_cast<uintptr_t>(marks);
    *word0 = static_cast<uint32_t>(address);
    *word1 = static_cast<uint32_t>(address >> 32);
}

const GCMarkArray* GC_MarkArrayFromWords(uint32_t word0, uint32_t word1) {
    const uint64_t address = static_cast<uint64_t>(word1) << 32 | word0;
    return reinterpret_cast<const GCMarkArray*>(static_cast<uintptr_t>(address));
}

void GC_MarkValue(RValue* value, uint32_t word0, uint32_t word1) {
    if (value == nullptr) return;
    const uint32_t kind = value->Kind();
    if ((kind != KIND_OBJECT && kind != KIND_ACCESSOR) || value->obj == nullptr) return;
    const GCMarkArray* marks = GC_MarkArrayFromWords(word0, word1);
    if (marks == nullptr) return;
    TKObjectBase_MarkReachable(value->obj, marks->marks, marks->count);
}

void CollectGarbage() {
    if (!ScriptObjectMode) return;
    ++GarbageCollectionNumber;
    // The table length is taken once here, and the mark bytes cover just these entries however the
    // table changes later.
    GCMarkArray marks{nullptr, ScriptObjectTable.length};
    if (marks.count > 0) marks.marks = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(marks.count)));

    if (GlobalObject != nullptr) TKObjectBase_MarkReachable(GlobalObject, marks.marks, marks.count);
    GCRoots->markRoomInstances(&marks);
    uint32_t word0, word1;
    GC_MarkWords(&marks, &word0, &word1);
    GCRoots->markDsContainers(word0, word1);

    // Objects made while marking have no mark byte and are kept.
    for (int32_t i = 0; i < marks.count && i < ScriptObjectTable.length; ++i) {
        TKObjectBase* object = ScriptObjectTable.items[i];
        if (object != nullptr && marks.marks[i] == 0) TKObjectBase::Free(object);
    }
    MEM_FREE(marks.marks);
}
