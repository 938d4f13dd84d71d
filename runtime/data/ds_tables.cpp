#include "runtime/data/ds_tables.h"

#include <mutex>

#include "platform/threads.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/run/error_report.h"
#include "runtime/run/run_seams.h"

DsIdTable<CDS_Map> DsMapTable;
DsIdTable<CDS_List> DsListTable;
DsIdTable<CDS_Stack> DsStackTable;
DsIdTable<CDS_Queue> DsQueueTable;
DsIdTable<CDS_Priority> DsPriorityTable;
DsIdTable<CDS_Grid> DsGridTable;

double DsPrecision = 1e-8;

namespace {

// Made once, on first use, and kept for the rest of the process.
Mutex* TheDsMutex() {
    static std::once_flag made;
    static Mutex* mutex = nullptr;
    std::call_once(made, [] {
        mutex = new Mutex();
        mutex->Init("DsMutex");
    });
    return mutex;
}

}  // namespace

void DsMutex_Lock() { TheDsMutex()->Lock(); }
void DsMutex_Unlock() { TheDsMutex()->Unlock(); }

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

void Ds_DestroyMarked(const RValue* value) {
    if ((value->kind & 0xFFFFu) != 0 || (value->kind & (DS_MARK_LIST | DS_MARK_MAP)) == 0) return;
    const int32_t id = Real_TruncToInt32(value->val);
    if ((value->kind & DS_MARK_MAP) != 0) {
        if (CDS_Map* map = DsMapTable.Get(id)) {
            DsMapTable.entries[id] = nullptr;
            delete map;
        }
    } else if (CDS_List* list = DsListTable.Get(id)) {
        DsListTable.entries[id] = nullptr;
        delete list;
    }
}
