// The per-kind id tables of the ds containers, the DsMutex with its scoped
// lock, and the comparison precision every container uses.
#pragma once

#include <cstdint>

#include "runtime/core/argget.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"

class CDS_List;
class CDS_Map;
class CDS_Stack;
class CDS_Queue;
class CDS_Priority;
class CDS_Grid;

// Ids are entry indexes; the lowest free id is reused first and the entries
// array grows by 16. The table never shrinks and count never goes down.
template <class T>
struct DsIdTable {
    int32_t capacity = 0;
    T** entries = nullptr;
    int32_t count = 0;

    // A free id: the lowest null entry, else a new one at the end. The caller
    // stores its container (or leaves the entry null).
    int32_t Alloc() {
        for (int32_t i = 0; i < count; ++i)
            if (entries[i] == nullptr) return i;
        if (count >= capacity) {
            const int32_t grown = count + 16;
            entries = static_cast<T**>(MEM_REALLOC(entries, static_cast<uint32_t>(grown) * sizeof(T*)));
            capacity = grown;
        }
        entries[count] = nullptr;
        return count++;
    }
    bool InRange(int32_t id) const { return id >= 0 && id < count; }
    // The container of a valid id, else null.
    T* Get(int32_t id) const { return InRange(id) ? entries[id] : nullptr; }
};

extern DsIdTable<CDS_Map> DsMapTable;
extern DsIdTable<CDS_List> DsListTable;
extern DsIdTable<CDS_Stack> DsStackTable;
extern DsIdTable<CDS_Queue> DsQueueTable;
extern DsIdTable<CDS_Priority> DsPriorityTable;
extern DsIdTable<CDS_Grid> DsGridTable;

// Epsilon of every container comparison; always stored without sign.
extern double DsPrecision;

void DsMutex_Lock();
void DsMutex_Unlock();
// Scoped hold of the process-wide recursive "DsMutex".
class DsLock {
public:
    DsLock();
    ~DsLock();
    DsLock(const DsLock&) = delete;
    DsLock& operator=(const DsLock&) = delete;
};

// Map ids are handed out under the DsMutex; list ids without a lock.
int32_t AllocDsMapIndex();
int32_t AllocDsListIndex();

// The stack, queue and priority tables for the collector, the debugger and the CSV reader.
CDS_Stack** DsStack_GetArray(int32_t* count);
CDS_Queue** DsQueue_GetArray(int32_t* count);
CDS_Priority** DsPriority_GetArray(int32_t* count);

// The text every ds built-in reports for an id that names no container.
constexpr const char* DS_BAD_INDEX_MESSAGE = "Data structure with index does not exist.";
// Reports DS_BAD_INDEX_MESSAGE as a non-fatal runtime error.
void Ds_ReportBadIndex();

// The container of the id argument args[index], or null after reporting it.
template <class T>
T* Ds_Checked(const DsIdTable<T>& table, const RValue* args, int index) {
    T* container = table.Get(TKGetInt32(args, index));
    if (container == nullptr) Ds_ReportBadIndex();
    return container;
}

// Marks of list elements and map values naming nested containers.
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
// Destroys the container a marked plain number names (map mark first) and
// empties its entry; other values, dead ids and containers that are being
// cleared on this thread (nesting cycles) are skipped. The caller holds the DsMutex.
void Ds_DestroyMarked(const RValue* value);

// Marks every value of every ds container for a running collection (its two
// marking words), holding the DsMutex.
void GC_MarkDsContainers(uint32_t word0, uint32_t word1);

// Marks a container as being cleared for the life of the scope.
class DsClearing {
public:
    explicit DsClearing(const void* container);
    ~DsClearing();
    DsClearing(const DsClearing&) = delete;
    DsClearing& operator=(const DsClearing&) = delete;
};

// A structure's slot array grown (or shrunk) to `slots` values.
inline RValue* Ds_GrowSlots(RValue* items, int32_t slots) {
    return static_cast<RValue*>(MEM_REALLOC(items, static_cast<uint32_t>(slots) * sizeof(RValue)));
}
