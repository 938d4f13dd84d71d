// The debugger's windows over the ds containers and its edits of single elements.
#include "runtime/core/console.h"
#include "runtime/core/ibuffer.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_priority.h"
#include "runtime/data/ds_queue.h"
#include "runtime/data/ds_stack.h"
#include "runtime/data/ds_tables.h"
#include "runtime/net/debug_link.h"
#include "runtime/net/vm_debug_state.h"

namespace {
// Stands in the first word of a reply, where the total or the grid's width would be, when no
// container has the id. Nothing more is written for that container, so a reader must test the
// first word before it expects a count.
constexpr uint32_t kMissingDs = 0xFFFFFFFFu;
}  // namespace

// Element 0 is the front of the list. A list of 120 with start 100 sends n = 20, items 100 to 119;
// a negative start is moved to 0 by Debug_WriteWindow before the loop uses it.
void Debug_WriteDsList(IBuffer* reply, int32_t id, int32_t start) {
    CDS_List* list = DsListTable.Get(id);
    if (list == nullptr) return Debug_WriteU32(reply, kMissingDs);
    const int32_t n = Debug_WriteWindow(reply, list->Size(), &start);
    for (int32_t i = 0; i < n; ++i) Debug_WriteValue(reply, &list->items[start + i]);
}

// Positions count down from the top: with size 5 and start 1 the first value sent is items[3].
// Debug_SetDsStackValue counts the same way.
void Debug_WriteDsStack(IBuffer* reply, int32_t id, int32_t start) {
    CDS_Stack* stack = DsStackTable.Get(id);
    if (stack == nullptr) return Debug_WriteU32(reply, kMissingDs);
    const int32_t size = stack->Size();
    const int32_t n = Debug_WriteWindow(reply, size, &start);
    for (int32_t i = 0; i < n; ++i) Debug_WriteValue(reply, &stack->items[size - start - 1 - i]);
}

// Positions are relative to head, the first element still queued, and not to the start of the
// items array.
void Debug_WriteDsQueue(IBuffer* reply, int32_t id, int32_t start) {
    CDS_Queue* queue = DsQueueTable.Get(id);
    if (queue == nullptr) return Debug_WriteU32(reply, kMissingDs);
    const int32_t n = Debug_WriteWindow(reply, queue->Size(), &start);
    for (int32_t i = 0; i < n; ++i) Debug_WriteValue(reply, &queue->items[queue->head + start + i]);
}

// Each entry is a full value followed by its priority as a bare double with no kind word. Both
// come from parallel arrays at the same index, in stored order and not sorted by priority.
void Debug_WriteDsPriority(IBuffer* reply, int32_t id, int32_t start) {
    CDS_Priority* priority = DsPriorityTable.Get(id);
    if (priority == nullptr) return Debug_WriteU32(reply, kMissingDs);
    const int32_t n = Debug_WriteWindow(reply, priority->Size(), &start);
    for (int32_t i = 0; i < n; ++i) {
        Debug_WriteValue(reply, &priority->values[start + i]);
        // The conversion is given a local copy, not the container's own element.
        RValue p = priority->priorities[start + i];
        Debug_WriteF64(reply, RValue_ToReal(&p));
    }
}

void Debug_WriteDsMap(IBuffer* reply, int32_t id, int32_t start) {
    // Held from the lookup to the end of the walk, so that the total sent first and the pairs sent
    // after it describe the same map.
    DsLock lock;
    CDS_Map* map = DsMapTable.Get(id);
    if (map == nullptr) return Debug_WriteU32(reply, kMissingDs);
    const int32_t total = map->Size();
    // Debug_WriteWindow may move start to 0; the error line below reports the value that was asked
    // for.
    const int32_t requested = start;
    const int32_t n = Debug_WriteWindow(reply, total, &start);
    int32_t skipped = 0;
    int32_t written = 0;
    // The map is reached only by walking it, so the callback counts its way to the window. With
    // 120 pairs and start 50 it skips 50, writes 50 and passes over the last 20.
    map->ForEach([&](DsMapPair* pair) {
        if (skipped < start) {
            ++skipped;
            return;
        }
        if (written >= n) return;
        Debug_WriteValue(reply, &pair->key);
        Debug_WriteValue(reply, &pair->value);
        ++written;
    });
    // The count n is already in the reply. If the walk gave fewer pairs than the size promised,
    // one console line is logged for each missing pair.
    for (; written < n; ++written)
        DebugConsole->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", total, requested, n);
}

// Sends a grid by columns: a negative start asks for all of a small grid, any other start for that
// one column. The result is the start for the next request; an unknown id gives start back
// unchanged.
int32_t Debug_WriteDsGrid(IBuffer* reply, int32_t id, int32_t start) {
    CDS_Grid* grid = DsGridTable.Get(id);
    if (grid == nullptr) {
        Debug_WriteU32(reply, kMissingDs);
        return start;
    }
    const int32_t width = grid->Width();
    const int32_t height = grid->Height();
    Debug_WriteU32(reply, static_cast<uint32_t>(width));
    Debug_WriteU32(reply, static_cast<uint32_t>(height));
    int32_t n;
    if (start < 0) {
        start = 0;
        // A 20 by 20 grid (400 cells) goes whole; 21 by 20 sends its dimensions and n = 0, and the
        // function returns 0, so the caller can go on column by column. The product is taken in 64
        // bits so that large dimensions cannot overflow it.
        n = static_cast<int64_t>(width) * height > 400 ? 0 : width;
    } else {
        // A column past the grid's width does not exist: none is sent.
        n = start < width ? 1 : 0;
    }
    Debug_WriteU32(reply, static_cast<uint32_t>(n));
    for (int32_t x = start; x < start + n; ++x)
        for (int32_t y = 0; y < height; ++y) Debug_WriteValue(reply, grid->Cell(x, y));
    return start + n;
}

// The counts carry no tags; the reader knows them by this order alone.
void Debug_WriteDsCounts(IBuffer* reply) {
    Debug_WriteU32(reply, static_cast<uint32_t>(DsListTable.count));
    Debug_WriteU32(reply, static_cast<uint32_t>(DsStackTable.count));
    Debug_WriteU32(reply, static_cast<uint32_t>(DsMapTable.count));
    Debug_WriteU32(reply, static_cast<uint32_t>(DsQueueTable.count));
    Debug_WriteU32(reply, static_cast<uint32_t>(DsPriorityTable.count));
    Debug_WriteU32(reply, static_cast<uint32_t>(DsGridTable.count));
}

// ---- Edits ----

namespace {
// The old contents are released before the new value is read, so value must not point at the
// element being replaced.
bool Replace(RValue* element, const RValue* value) {
    if (element == nullptr) return false;
    RValue_Free(element);
    RValue_Assign(element, value);
    return true;
}
}  // namespace

bool Debug_SetDsListValue(int32_t id, int32_t index, const RValue* value) {
    CDS_List* list = DsListTable.Get(id);
    if (list == nullptr || index < 0 || index >= list->Size()) return false;
    return Replace(&list->items[index], value);
}

// Index 0 is the top: with size 5 it edits items[4], the element Debug_WriteDsStack sends first.
bool Debug_SetDsStackValue(int32_t id, int32_t index, const RValue* value) {
    CDS_Stack* stack = DsStackTable.Get(id);
    if (stack == nullptr || index < 0 || index >= stack->Size()) return false;
    return Replace(&stack->items[stack->Size() - 1 - index], value);
}

bool Debug_SetDsQueueValue(int32_t id, int32_t index, const RValue* value) {
    CDS_Queue* queue = DsQueueTable.Get(id);
    if (queue == nullptr || index < 0 || index >= queue->Size()) return false;
    return Replace(&queue->items[queue->head + index], value);
}

// Replaces the value only; the entry keeps its priority and its place.
bool Debug_SetDsPriorityValue(int32_t id, int32_t index, const RValue* value) {
    CDS_Priority* priority = DsPriorityTable.Get(id);
    if (priority == nullptr || index < 0 || index >= priority->Size()) return false;
    return Replace(&priority->values[index], value);
}

// The index is a position in the walk order, the same order Debug_WriteDsMap sends, so it names
// the same pair only while the map is unchanged. The key stays as it is.
bool Debug_SetDsMapValue(int32_t id, int32_t index, const RValue* value) {
    DsLock lock;
    CDS_Map* map = DsMapTable.Get(id);
    if (map == nullptr || index < 0 || index >= map->Size()) return false;
    int32_t at = 0;
    DsMapPair* target = nullptr;
    map->ForEach([&](DsMapPair* pair) {
        if (at++ == index) target = pair;
    });
    return target != nullptr && Replace(&target->value, value);
}

bool Debug_SetDsGridValue(int32_t id, int32_t x, int32_t y, const RValue* value) {
    CDS_Grid* grid = DsGridTable.Get(id);
    if (grid == nullptr || x < 0 || y < 0 || x >= grid->Width() || y >= grid->Height()) return false;
    grid->SetCell(x, y, value);
    return true;
}

