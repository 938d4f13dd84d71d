#include "runtime/instance/lifecycle.h"

#include <unordered_set>

#include "runtime/core/memory_manager.h"

InstanceQueue ObjectChangeQueue = {nullptr, 0, 0};
InstanceQueue ActivationQueue = {nullptr, 0, 0};
int DestroyedCount = 0;

namespace {
constexpr int kQueueStartCapacity = 32;
// Below this many items a unique add searches the queue.
constexpr int kMembersFrom = 16;

// The members of the queue a unique add last looked into, kept while every
// change of it comes through these calls (its items and count as they were).
struct QueueMembers {
    const InstanceQueue* queue = nullptr;
    CInstance* const* items = nullptr;
    int count = 0;
    std::unordered_set<const CInstance*> set;

    bool Holds(const InstanceQueue* q) const { return queue == q && items == q->items && count == q->count; }
    void Forget(const InstanceQueue* q) {
        if (queue == q) queue = nullptr;
    }
    void Take(const InstanceQueue* q) {
        set.clear();
        set.insert(q->items, q->items + q->count);
        queue = q;
        items = q->items;
        count = q->count;
    }
};
QueueMembers Members;
}  // namespace

void InstanceQueue_Add(InstanceQueue* queue, CInstance* instance) {
    if (queue->count == queue->capacity) {
        int capacity = queue->capacity == 0 ? kQueueStartCapacity : queue->capacity * 2;
        queue->items = static_cast<CInstance**>(
            MEM_REALLOC(queue->items, static_cast<uint32_t>(sizeof(CInstance*)) * static_cast<uint32_t>(capacity)));
        queue->capacity = capacity;
    }
    queue->items[queue->count++] = instance;
    if (Members.queue == queue) {
        Members.set.insert(instance);
        Members.items = queue->items;
        Members.count = queue->count;
    }
}

bool InstanceQueue_Contains(const InstanceQueue* queue, const CInstance* instance) {
    for (int i = 0; i < queue->count; ++i)
        if (queue->items[i] == instance) return true;
    return false;
}

void InstanceQueue_AddUnique(InstanceQueue* queue, CInstance* instance) {
    if (queue->count < kMembersFrom) {
        if (!InstanceQueue_Contains(queue, instance)) InstanceQueue_Add(queue, instance);
        return;
    }
    if (!Members.Holds(queue)) Members.Take(queue);
    if (Members.set.count(instance) == 0) InstanceQueue_Add(queue, instance);
}

bool InstanceQueue_Drop(InstanceQueue* queue, CInstance* instance) {
    int kept = 0;
    for (int i = 0; i < queue->count; ++i)
        if (queue->items[i] != instance) queue->items[kept++] = queue->items[i];
    bool dropped = kept != queue->count;
    queue->count = kept;
    if (dropped) Members.Forget(queue);
    return dropped;
}

void InstanceQueue_DropIf(InstanceQueue* queue, bool (*drop)(CInstance* instance, const void* context),
                          const void* context) {
    int kept = 0;
    for (int i = 0; i < queue->count; ++i)
        if (!drop(queue->items[i], context)) queue->items[kept++] = queue->items[i];
    if (kept != queue->count) Members.Forget(queue);
    queue->count = kept;
}

void InstanceQueue_Clear(InstanceQueue* queue) {
    queue->count = 0;
    Members.Forget(queue);
}

void InstanceQueue_Free(InstanceQueue* queue) {
    Members.Forget(queue);
    MEM_FREE(queue->items);
    *queue = {nullptr, 0, 0};
}
