/*
 * Passes the collector's mark call on to what the ds containers hold, so objects referenced only
 * from a container are marked too. Maps, lists and grids are walked through their id tables,
 * stacks, queues and priorities through plain arrays.
 */
#include "runtime/core/collector.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_priority.h"
#include "runtime/data/ds_queue.h"
#include "runtime/data/ds_stack.h"
#include "runtime/data/ds_tables.h"

namespace {

template <class T>
void MarkTable(const DsIdTable<T>& table, uint32_t word0, uint32_t word1) {
    for (int32_t i = 0; i < table.count; ++i)
        if (table.entries[i] != nullptr) table.entries[i]->MarkObjects(word0, word1);
}

// The array may be null, and freed ids leave null entries; both are skipped.
template <class T>
void MarkArray(T** items, int32_t count, uint32_t word0, uint32_t word1) {
    for (int32_t i = 0; items != nullptr && i < count; ++i)
        if (items[i] != nullptr) items[i]->MarkObjects(word0, word1);
}

}  // namespace

void GC_MarkDsContainers(uint32_t word0, uint32_t word1) {
    // Held until the function returns, so all six walks run under one lock.
    DsLock lock;
    MarkTable(DsMapTable, word0, word1);
    MarkTable(DsListTable, word0, word1);
    int32_t count = 0;
    CDS_Stack** stacks = DsStack_GetArray(&count);
    MarkArray(stacks, count, word0, word1);
    CDS_Queue** queues = DsQueue_GetArray(&count);
    MarkArray(queues, count, word0, word1);
    MarkTable(DsGridTable, word0, word1);
    CDS_Priority** priorities = DsPriority_GetArray(&count);
    MarkArray(priorities, count, word0, word1);
}
