#include "runtime/data/ds_tables.h"

#include <vector>

#include "platform/threads.h"
#include "runtime/core/error_report.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"

DsIdTable<CDS_Map> DsMapTable;
DsIdTable<CDS_List> DsListTable;
DsIdTable<CDS_Stack> DsStackTable;
DsIdTable<CDS_Queue> DsQueueTable;
DsIdTable<CDS_Priority> DsPriorityTable;
DsIdTable<CDS_Grid> DsGridTable;

double DsPrecision = 1e-8;

namespace {

// Constant-initialised, so it is usable before any start-up code runs; it
// is named when the program starts and lives for the whole process.
constinit Mutex TheDsMutex;
struct DsMutexName {
    DsMutexName() { TheDsMutex.Init("DsMutex"); }
} const NameTheDsMutex;

}  // namespace

void DsMutex_Lock() { TheDsMutex.Lock(); }
void DsMutex_Unlock() { TheDsMutex.Unlock(); }

DsLock::DsLock() { DsMutex_Lock(); }
DsLock::~DsLock() { DsMutex_Unlock(); }

int32_t AllocDsMapIndex() {
    DsLock lock;
    return DsMapTable.Alloc();
}

int32_t AllocDsListIndex() { return DsListTable.Alloc(); }

CDS_Stack** DsStack_GetArray(int32_t* count) {
    *count = DsStackTable.count;
    return DsStackTable.entries;
}

CDS_Queue** DsQueue_GetArray(int32_t* count) {
    *count = DsQueueTable.count;
    return DsQueueTable.entries;
}

CDS_Priority** DsPriority_GetArray(int32_t* count) {
    *count = DsPriorityTable.count;
    return DsPriorityTable.entries;
}

void Ds_ReportBadIndex() { Error_ReportRuntime(DS_BAD_INDEX_MESSAGE, false); }

namespace {

std::vector<const void*>& ClearingNow() {
    static thread_local std::vector<const void*> clearing;
    return clearing;
}

bool BeingCleared(const void* container) {
    for (const void* c : ClearingNow())
        if (c == container) return true;
    return false;
}

}  // namespace

DsClearing::DsClearing(const void* container) { ClearingNow().push_back(container); }
DsClearing::~DsClearing() { ClearingNow().pop_back(); }

void Ds_DestroyMarked(const RValue* value) {
    if ((value->kind & 0xFFFFu) != 0 || (value->kind & (DS_MARK_LIST | DS_MARK_MAP)) == 0) return;
    const int32_t id = Real_TruncToInt32(value->val);
    if ((value->kind & DS_MARK_MAP) != 0) {
        if (CDS_Map* map = DsMapTable.Get(id); map != nullptr && !BeingCleared(map)) {
            DsMapTable.entries[id] = nullptr;
            delete map;
        }
    } else if (CDS_List* list = DsListTable.Get(id); list != nullptr && !BeingCleared(list)) {
        DsListTable.entries[id] = nullptr;
        delete list;
    }
}
