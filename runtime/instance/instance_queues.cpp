#include "runtime/instance/lifecycle.h"

#include "runtime/core/memory_manager.h"

InstanceQueue ObjectChangeQueue = {nullptr, 0, 0};
InstanceQueue ActivationQueue = {nullptr, 0, 0};
int DestroyedCount = 0;

namespace {
constexpr int kQueueStartCapacity = 32;
}  // namespace

void InstanceQueue_Add(InstanceQueue* queue, CInstance* instance) {
    if (queue->count == queue->capacity) {
        int capacity = queue->capacity == 0 ? kQueueStartCapacity : queue->capacity * 2;
        queue->items = static_cast<CInstance**>(
            MEM_REALLOC(queue->items, static_cast<uint32_t>(sizeof(CInstance*)) * static_cast<uint32_t>(capacity)));
        queue->capacity = capacity;
    }
    queue->items[queue->count++] = instance;
}

bool InstanceQueue_Contains(const InstanceQueue* queue, const CInstance* instance) {
    for (int i = 0; i < queue->count; ++i)
        if (queue->items[i] == instance) return true;
    return false;
}

void InstanceQueue_AddUnique(InstanceQueue* queue, CInstance* instance) {
    if (!InstanceQueue_Contains(queue, instance)) InstanceQueue_Add(queue, instance);
}

bool InstanceQueue_Drop(InstanceQueue* queue, CInstance* instance) {
    int kept = 0;
    for (int i = 0; i < queue->count; ++i)
        if (queue->items[i] != instance) queue->items[kept++] = queue->items[i];
    bool dropped = kept != queue->count;
    queue->count = kept;
    return dropped;
}

void InstanceQueue_Clear(InstanceQueue* queue) { queue->count = 0; }

void InstanceQueue_Free(InstanceQueue* queue) {
    MEM_FREE(queue->items);
    *queue = {nullptr, 0, 0};
}
