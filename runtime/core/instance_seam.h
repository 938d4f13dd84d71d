// What the variable access and `with` need of instances, objects and the
// current room, reached through one table of entry points. The table in use
// by default is the instance subsystem's own (runtime/instance); a test or a
// tool may install another world for a while.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "runtime/core/fwd.h"

class CObjectZD;

// The with-collect list node that every instance carries; unlinked when it
// points at itself.
struct WithCollectNode {
    WithCollectNode* next;
    WithCollectNode* previous;
    void* owner;   // the list while linked, NULL otherwise
};
inline void WithCollectNode_Init(WithCollectNode* node) {
    node->next = node;
    node->previous = node;
    node->owner = nullptr;
}

// A count and an array of instances read in index order.
struct InstanceQueueView {
    int count;
    CInstance* const* items;
};

// The queues whose instances readers filter by object.
constexpr int QUEUE_CHANGED_OBJECT = 0;
constexpr int QUEUE_ACTIVATION = 1;

// Entries of a queue a reader filters by object: ascending positions into
// items (queue order; an instance queued twice is there twice). They hold at
// least the entries of the object asked for and may hold others, which the
// reader's own filter drops; with positions NULL they are every item. Valid
// until the queue changes or the same queue is asked again.
struct QueuedEntries {
    CInstance* const* items;
    const int* positions;
    int count;
    int Position(int k) const { return positions != nullptr ? positions[k] : k; }
    CInstance* At(int k) const { return items[Position(k)]; }
    // The first k whose position is at least `position` (count when none).
    int From(int position) const;
};

// Queue entries the readers that filter by object have read.
extern uint64_t QueuedEntriesRead;

struct InstanceServices {
    CInstance* (*find)(int id);
    TKObjectBase* (*variableStore)(CInstance* instance);
    int (*objectIndex)(CInstance* instance);
    bool (*isDestroyed)(CInstance* instance);
    bool (*isDeactivated)(CInstance* instance);
    WithCollectNode* (*withNode)(CInstance* instance);
    CInstance* (*roomFirst)();
    CInstance* (*roomLast)();
    CInstance* (*roomNext)(CInstance* instance);
    CInstance* (*roomPrevious)(CInstance* instance);
    CObjectZD* (*objectFind)(int index);
    const char* (*objectName)(int index);
    CObjectZD* (*objectParent)(CObjectZD* object);
    int (*objectIndexOf)(CObjectZD* object);
    CInstance* (*objectNextInherited)(CObjectZD* object, void** cursor);
    InstanceQueueView (*changedObjectQueue)();
    InstanceQueueView (*activationQueue)();
    // The entries of the queue (QUEUE_*) whose instance is of the object, or
    // with family set of it or a descendant.
    QueuedEntries (*queuedEntries)(int queue, int objectIndex, bool family);
};

// Installs a table (NULL restores the instance subsystem's); returns the previous.
const InstanceServices* InstanceServices_Install(const InstanceServices* services);
// Whether the instance subsystem's own table is the one installed.
bool InstanceServices_AreDefault();
extern const InstanceServices* Instances;

// The instance with that id (destroyed and deactivated ones included), NULL when none.
inline CInstance* Instance_Find(int id) { return Instances->find(id); }
inline TKObjectBase* Instance_GetVariableStore(CInstance* i) { return Instances->variableStore(i); }
inline int Instance_GetObjectIndex(CInstance* i) { return Instances->objectIndex(i); }
inline bool Instance_IsDestroyed(CInstance* i) { return Instances->isDestroyed(i); }
inline bool Instance_IsDeactivated(CInstance* i) { return Instances->isDeactivated(i); }
// Neither marked destroyed nor deactivated.
inline bool Instance_IsActive(CInstance* i) { return !Instances->isDestroyed(i) && !Instances->isDeactivated(i); }
inline WithCollectNode* Instance_GetWithNode(CInstance* i) { return Instances->withNode(i); }
// The current room's instance list (NULL without a room).
inline CInstance* Room_FirstInstance() { return Instances->roomFirst(); }
inline CInstance* Room_LastInstance() { return Instances->roomLast(); }
inline CInstance* Room_NextInstance(CInstance* i) { return Instances->roomNext(i); }
inline CInstance* Room_PreviousInstance(CInstance* i) { return Instances->roomPrevious(i); }
inline CObjectZD* Object_Find(int index) { return Instances->objectFind(index); }
// "<undefined>" for a missing object.
inline const char* Object_Name(int index) { return Instances->objectName(index); }
inline CObjectZD* Object_GetParent(CObjectZD* o) { return Instances->objectParent(o); }
inline int Object_GetIndex(CObjectZD* o) { return Instances->objectIndexOf(o); }
// Walks the object's inherited-instance list in order: start with *cursor
// NULL; NULL at the end.
inline CInstance* Object_NextInheritedInstance(CObjectZD* o, void** cursor) { return Instances->objectNextInherited(o, cursor); }
inline InstanceQueueView ChangedObjectQueue_View() { return Instances->changedObjectQueue(); }
inline InstanceQueueView ActivationQueue_View() { return Instances->activationQueue(); }
inline QueuedEntries Queue_Entries(int queue, int objectIndex, bool family = false) {
    return Instances->queuedEntries(queue, objectIndex, family);
}
// Calls visit(instance) for the entries Queue_Entries gives of the
// object-change queue, then of the activation queue, in queue order (the
// reader filters them); visit must leave both queues as they are.
template <class F>
void Queue_EachEntry(int objectIndex, bool family, F&& visit) {
    for (int queue : {QUEUE_CHANGED_OBJECT, QUEUE_ACTIVATION}) {
        const QueuedEntries queued = Queue_Entries(queue, objectIndex, family);
        QueuedEntriesRead += static_cast<uint64_t>(queued.count);
        for (int k = 0; k < queued.count; ++k) visit(queued.At(k));
    }
}

// True when the object of that index is objectIndex or one of its ancestors.
bool Object_IsSameOrDescendant(int objectIndex, int ancestorIndex);
