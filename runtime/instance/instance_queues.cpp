#include "runtime/instance/lifecycle.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/instance/instance.h"

InstanceQueue ObjectChangeQueue = {nullptr, 0, 0};
InstanceQueue ActivationQueue = {nullptr, 0, 0};
int DestroyedCount = 0;

namespace {
constexpr int kQueueStartCapacity = 32;
// Below this many items a unique add searches the queue.
constexpr int kMembersFrom = 16;
// Below this many entries a reader walks the whole queue.
constexpr int kIndexFrom = 32;
// Object indices from 0 up to this have a list of their own; the entries of
// any other share one.
constexpr int kListedObjects = 1 << 16;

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

// The positions of a queue's entries by the object of their instance, in
// queue order. The entries [0, indexed) are listed; the rest are listed when
// a reader asks. Dropping entries moves the later ones, so the lists are
// made anew.
struct ObjectPositions {
    struct List {
        std::vector<int> positions;
        bool present = false;   // named in `present`
    };
    const InstanceQueue* queue;
    std::vector<List> byObject;
    List unlisted;              // entries of objects beyond byObject's range
    std::vector<int> present;   // the objects whose list may hold entries
    std::vector<int> family;    // the answer of the last family read
    int indexed = 0;
    bool stale = false;

    explicit ObjectPositions(const InstanceQueue* q) : queue(q) {}

    List* ListOf(int objectIndex, bool make) {
        if (objectIndex < 0 || objectIndex >= kListedObjects) return &unlisted;
        if (objectIndex >= static_cast<int>(byObject.size())) {
            if (!make) return nullptr;
            byObject.resize(static_cast<size_t>(objectIndex) + 1);
        }
        List* list = &byObject[static_cast<size_t>(objectIndex)];
        if (make && !list->present) {
            list->present = true;
            present.push_back(objectIndex);
        }
        return list;
    }

    void Reset() {
        for (int o : present) {
            byObject[static_cast<size_t>(o)].positions.clear();
            byObject[static_cast<size_t>(o)].present = false;
        }
        present.clear();
        unlisted.positions.clear();
        indexed = 0;
        stale = false;
    }

    void Update() {
        if (stale || indexed > queue->count) Reset();
        for (; indexed < queue->count; ++indexed)
            ListOf(queue->items[indexed]->object_index, true)->positions.push_back(indexed);
    }

    QueuedEntries Entries(const std::vector<int>& positions) const {
        return {queue->items, positions.data(), static_cast<int>(positions.size())};
    }

    QueuedEntries Of(int objectIndex, bool wantFamily) {
        if (queue->count < kIndexFrom) return {queue->items, nullptr, queue->count};
        Update();
        if (!wantFamily) {
            const List* list = ListOf(objectIndex, false);
            return list != nullptr ? Entries(list->positions) : QueuedEntries{queue->items, nullptr, 0};
        }
        // The lists of the object and its descendants, merged by position;
        // the unlisted entries go with them for the reader to filter.
        const std::vector<int>* single = nullptr;
        int lists = 0;
        auto take = [&](const std::vector<int>& positions) {
            if (positions.empty()) return;
            if (++lists == 1) {
                single = &positions;
                return;
            }
            if (lists == 2) family.assign(single->begin(), single->end());
            const auto middle = static_cast<std::ptrdiff_t>(family.size());
            family.insert(family.end(), positions.begin(), positions.end());
            std::inplace_merge(family.begin(), family.begin() + middle, family.end());
        };
        for (int o : present)
            if (Object_IsSameOrDescendant(o, objectIndex)) take(byObject[static_cast<size_t>(o)].positions);
        take(unlisted.positions);
        if (lists == 0) return {queue->items, nullptr, 0};
        return Entries(lists == 1 ? *single : family);
    }

    // The listed entries of the instance move from the old object's list to
    // its new one's.
    void Move(const CInstance* instance, int oldIndex) {
        if (stale || indexed > queue->count || indexed == 0) return;
        List* from = ListOf(oldIndex, false);
        if (from == nullptr) return;
        std::vector<int> moved;
        auto kept = std::remove_if(from->positions.begin(), from->positions.end(), [&](int p) {
            if (queue->items[p] != instance) return false;
            moved.push_back(p);
            return true;
        });
        from->positions.erase(kept, from->positions.end());
        if (moved.empty()) return;
        std::vector<int>& to = ListOf(instance->object_index, true)->positions;
        const auto middle = static_cast<std::ptrdiff_t>(to.size());
        to.insert(to.end(), moved.begin(), moved.end());
        std::inplace_merge(to.begin(), to.begin() + middle, to.end());
    }
};

ObjectPositions ChangePositions(&ObjectChangeQueue);
ObjectPositions ActivationPositions(&ActivationQueue);

ObjectPositions* PositionsOf(const InstanceQueue* queue) {
    if (queue == &ActivationQueue) return &ActivationPositions;
    if (queue == &ObjectChangeQueue) return &ChangePositions;
    return nullptr;
}

// The instance's count of entries in the queue, for the two that keep one.
int32_t* EntriesIn(const InstanceQueue* queue, CInstance* instance) {
    if (queue == &ActivationQueue) return &instance->activationEntries;
    if (queue == &ObjectChangeQueue) return &instance->changeEntries;
    return nullptr;
}

}  // namespace

void InstanceQueue_Add(InstanceQueue* queue, CInstance* instance) {
    if (queue->count == queue->capacity) {
        int capacity = queue->capacity == 0 ? kQueueStartCapacity : queue->capacity * 2;
        queue->items = static_cast<CInstance**>(
            MEM_REALLOC(queue->items, static_cast<uint32_t>(sizeof(CInstance*)) * static_cast<uint32_t>(capacity)));
        queue->capacity = capacity;
    }
    queue->items[queue->count++] = instance;
    if (int32_t* entries = EntriesIn(queue, instance)) ++*entries;
    if (Members.queue == queue) {
        Members.set.insert(instance);
        Members.items = queue->items;
        Members.count = queue->count;
    }
}

bool InstanceQueue_Contains(const InstanceQueue* queue, const CInstance* instance) {
    if (const int32_t* entries = EntriesIn(queue, const_cast<CInstance*>(instance))) return *entries > 0;
    for (int i = 0; i < queue->count; ++i)
        if (queue->items[i] == instance) return true;
    return false;
}

void InstanceQueue_AddUnique(InstanceQueue* queue, CInstance* instance) {
    if (const int32_t* entries = EntriesIn(queue, instance)) {
        if (*entries == 0) InstanceQueue_Add(queue, instance);
        return;
    }
    if (queue->count < kMembersFrom) {
        if (!InstanceQueue_Contains(queue, instance)) InstanceQueue_Add(queue, instance);
        return;
    }
    if (!Members.Holds(queue)) Members.Take(queue);
    if (Members.set.count(instance) == 0) InstanceQueue_Add(queue, instance);
}

bool InstanceQueue_Drop(InstanceQueue* queue, CInstance* instance) {
    int from = 0;
    if (int32_t* entries = EntriesIn(queue, instance)) {
        // Nothing to look for when it has no entry; else the walk starts at its first.
        if (*entries == 0) return false;
        *entries = 0;
        PositionsOf(queue)->stale = true;
        while (from < queue->count && queue->items[from] != instance) ++from;
    }
    int kept = from;
    for (int i = from; i < queue->count; ++i)
        if (queue->items[i] != instance) queue->items[kept++] = queue->items[i];
    bool dropped = kept != queue->count;
    queue->count = kept;
    if (dropped) Members.Forget(queue);
    return dropped;
}

void InstanceQueue_DropIf(InstanceQueue* queue, bool (*drop)(CInstance* instance, const void* context),
                          const void* context) {
    int kept = 0;
    for (int i = 0; i < queue->count; ++i) {
        CInstance* instance = queue->items[i];
        if (!drop(instance, context)) {
            queue->items[kept++] = instance;
        } else if (int32_t* entries = EntriesIn(queue, instance)) {
            --*entries;
        }
    }
    if (kept != queue->count) {
        Members.Forget(queue);
        if (ObjectPositions* positions = PositionsOf(queue)) positions->stale = true;
    }
    queue->count = kept;
}

void InstanceQueue_Clear(InstanceQueue* queue) {
    if (ObjectPositions* positions = PositionsOf(queue)) {
        for (int i = 0; i < queue->count; ++i) *EntriesIn(queue, queue->items[i]) = 0;
        positions->stale = true;
    }
    queue->count = 0;
    Members.Forget(queue);
}

void InstanceQueue_Free(InstanceQueue* queue) {
    InstanceQueue_Clear(queue);
    MEM_FREE(queue->items);
    *queue = {nullptr, 0, 0};
}

QueuedEntries InstanceQueue_EntriesOf(const InstanceQueue* queue, int objectIndex, bool family) {
    ObjectPositions* positions = PositionsOf(queue);
    if (positions == nullptr) return {queue->items, nullptr, queue->count};
    return positions->Of(objectIndex, family);
}

void InstanceQueues_ObjectIndexChanged(const CInstance* instance, int oldIndex) {
    if (instance->object_index == oldIndex) return;
    if (instance->changeEntries > 0) ChangePositions.Move(instance, oldIndex);
    if (instance->activationEntries > 0) ActivationPositions.Move(instance, oldIndex);
}
