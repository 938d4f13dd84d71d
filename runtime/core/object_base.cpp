#include "runtime/core/object_base.h"

#include <cstring>

#include "runtime/core/code.h"
#include "runtime/core/variable_list.h"

ScriptObjectTableType ScriptObjectTable = {0, 0, nullptr};

namespace {

TKObjectBase* FreeObjects = nullptr;
// Freed table slots, reused before the table grows.
int32_t* FreeSlots = nullptr;
int32_t FreeSlotCount = 0;
int32_t FreeSlotCapacity = 0;

void FillSlots(RValue* cells, int count, uint32_t kind) {
    for (int i = 0; i < count; ++i) {
        cells[i].v64 = 0;
        cells[i].flags = 0;
        cells[i].kind = kind;
    }
}

int32_t TakeTableSlot(TKObjectBase* object) {
    int32_t slot;
    if (FreeSlotCount > 0) {
        slot = FreeSlots[--FreeSlotCount];
    } else {
        if (ScriptObjectTable.length == ScriptObjectTable.capacity) {
            int32_t capacity = ScriptObjectTable.capacity == 0 ? 64 : ScriptObjectTable.capacity * 2;
            ScriptObjectTable.items = static_cast<TKObjectBase**>(
                MEM_REALLOC(ScriptObjectTable.items, static_cast<uint32_t>(sizeof(TKObjectBase*)) * static_cast<uint32_t>(capacity)));
            ScriptObjectTable.capacity = capacity;
        }
        slot = ScriptObjectTable.length++;
    }
    ScriptObjectTable.items[slot] = object;
    return slot;
}

void ReturnTableSlot(int32_t slot) {
    if (slot < 0 || slot >= ScriptObjectTable.length) return;
    ScriptObjectTable.items[slot] = nullptr;
    if (FreeSlotCount == FreeSlotCapacity) {
        FreeSlotCapacity = FreeSlotCapacity == 0 ? 64 : FreeSlotCapacity * 2;
        FreeSlots = static_cast<int32_t*>(MEM_REALLOC(FreeSlots, static_cast<uint32_t>(sizeof(int32_t)) * static_cast<uint32_t>(FreeSlotCapacity)));
    }
    FreeSlots[FreeSlotCount++] = slot;
}

}  // namespace

int StoreObjectTable_Add(TKObjectBase* object) { return TakeTableSlot(object); }

TKObjectBase::TKObjectBase() {
    if (ScriptObjectMode) properties = new CVariableList();
}

TKObjectBase::~TKObjectBase() {
    ReleaseValues();
    delete properties;
    if (slots != nullptr) MEM_FREE(slots);
    if (tableSlot >= 0 && tableSlot < ScriptObjectTable.length && ScriptObjectTable.items[tableSlot] == this)
        ReturnTableSlot(tableSlot);
}

void TKObjectBase::ReleaseValues() {
    for (int i = 0; i < slotCapacity; ++i) RValue_Free(&slots[i]);
    if (properties != nullptr) properties->Reset();
}

RValue* TKObjectBase::FindSlot(const TKObjectBase* object, int n) {
    if (n < 0) return nullptr;
    if (object->slots != nullptr) return n < object->slotCapacity ? &object->slots[n] : nullptr;
    if (object->properties == nullptr) return nullptr;
    VariableListNode* node = object->properties->FindById(n + 100000);
    return node != nullptr ? &node->value : nullptr;
}

RValue* TKObjectBase::GetSlot(TKObjectBase* object, int n) {
    if (n < 0) return nullptr;
    if (object->slots != nullptr) {
        if (n >= object->slotCapacity) {
            // A name added at run time can name a slot past the array: grow it.
            int32_t capacity = n + 1 > object->slotCapacity * 2 ? n + 1 : object->slotCapacity * 2;
            object->slots = static_cast<RValue*>(
                MEM_REALLOC(object->slots, static_cast<uint32_t>(sizeof(RValue)) * static_cast<uint32_t>(capacity)));
            FillSlots(object->slots + object->slotCapacity, capacity - object->slotCapacity, object->slotKind);
            object->slotCapacity = capacity;
            if (object->slotCount < n + 1) object->slotCount = n + 1;
        }
        return &object->slots[n];
    }
    if (object->properties == nullptr) object->properties = new CVariableList();
    int id = n + 100000;
    VariableListNode* node = object->properties->FindById(id);
    if (node == nullptr) {
        node = CVariableList::NewNode(id);
        node->value.kind = object->slotKind;
        object->properties->Add(node);
    }
    return &node->value;
}

TKObjectBase* TKObjectBase::Alloc(int slotCount, uint32_t slotKind, int allocateSlots) {
    TKObjectBase* object = FreeObjects;
    if (object != nullptr) {
        FreeObjects = object->nextFree;
        object->nextFree = nullptr;
        if (object->properties == nullptr && ScriptObjectMode) object->properties = new CVariableList();
    } else {
        object = new TKObjectBase();
    }
    if (slotCount < 0) slotCount = 0;
    object->slotCount = slotCount;
    object->slotKind = slotKind;
    object->objectKind = 0;
    object->flags |= OBJECT_FLAG_EXTENSIBLE;
    if (allocateSlots != 0 && slotCount > 0) {
        if (object->slots == nullptr || object->slotCapacity < slotCount) {
            object->slots = static_cast<RValue*>(
                MEM_REALLOC(object->slots, static_cast<uint32_t>(sizeof(RValue)) * static_cast<uint32_t>(slotCount)));
            object->slotCapacity = slotCount;
        }
        FillSlots(object->slots, object->slotCapacity, slotKind);
    } else if (object->slots != nullptr) {
        MEM_FREE(object->slots);
        object->slots = nullptr;
        object->slotCapacity = 0;
    }
    object->tableSlot = TakeTableSlot(object);
    return object;
}

void TKObjectBase::Free(TKObjectBase* object) {
    if (object == nullptr) return;
    object->ReleaseValues();
    ReturnTableSlot(object->tableSlot);
    object->tableSlot = -1;
    object->scopeLink = nullptr;
    object->prototype = nullptr;
    object->className = nullptr;
    object->getOwnPropertyHook = nullptr;
    object->nextFree = FreeObjects;
    FreeObjects = object;
}

void TKObjectBase::FreePool() {
    while (FreeObjects != nullptr) {
        TKObjectBase* next = FreeObjects->nextFree;
        delete FreeObjects;
        FreeObjects = next;
    }
    bool anyLive = false;
    for (int i = 0; i < ScriptObjectTable.length; ++i)
        if (ScriptObjectTable.items[i] != nullptr) anyLive = true;
    if (!anyLive) {
        MEM_FREE(ScriptObjectTable.items);
        ScriptObjectTable = {0, 0, nullptr};
        MEM_FREE(FreeSlots);
        FreeSlots = nullptr;
        FreeSlotCount = 0;
        FreeSlotCapacity = 0;
    }
}
