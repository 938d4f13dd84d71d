// The instance entry points of the variable access and `with`: the running
// instances, objects and room.
#include "runtime/core/instance_seam.h"

#include "runtime/core/owned_table.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"

namespace {

CInstance* FindInstance(int id) {
    // A negative id is never looked up; it gives null, as an unknown id does.
    if (id < 0) return nullptr;
    // Find gives the address of the stored pointer, so null here means no entry.
    CInstance** found = InstanceIdMap.Find(id);
    return found != nullptr ? *found : nullptr;
}

// The global object is passed as a CInstance: the store is the same address.
TKObjectBase* VariableStore(CInstance* instance) { return reinterpret_cast<TKObjectBase*>(instance); }

CInstance* RoomFirst() {
    CInstanceList* list = Room_CurrentActiveList();
    return list != nullptr ? list->first : nullptr;
}

CInstance* RoomLast() {
    CInstanceList* list = Room_CurrentActiveList();
    return list != nullptr ? list->last : nullptr;
}

// The caller starts with a null *cursor, which then holds the node last returned. With nodes A and
// B the calls give A, B and null; that null also resets the cursor, so one more call would begin
// again at A. The caller must stop at the first null.
CInstance* NextInherited(CObjectZD* object, void** cursor) {
    auto* node = static_cast<SLinkedListNode<CInstance*>*>(*cursor);
    node = node == nullptr ? object->instancesInherited.first : node->next;
    *cursor = node;
    return node != nullptr ? node->item : nullptr;
}

// Takes count and items as they stand at the call, so a view should be fetched again once its
// queue has changed.
InstanceQueueView View(const InstanceQueue& queue) { return {queue.count, queue.items}; }

// The entries are matched by position, so their order must follow the fields of InstanceServices.
// Neighbours of one signature, such as RoomFirst and RoomLast, would swap without a compile error.
const InstanceServices RuntimeInstanceServices = {
    FindInstance,
    VariableStore,
    [](CInstance* i) -> int { return i->object_index; },
    [](CInstance* i) -> bool { return i->marked != 0; },
    [](CInstance* i) -> bool { return i->deactivated != 0; },
    [](CInstance* i) -> WithCollectNode* { return &i->withNode; },
    RoomFirst,
    RoomLast,
    [](CInstance* i) -> CInstance* { return i->next; },
    [](CInstance* i) -> CInstance* { return i->prev; },
    ObjectMap_Find,
    ObjectMap_Name,
    [](CObjectZD* o) -> CObjectZD* { return o->parent >= 0 ? ObjectMap_Find(o->parent) : nullptr; },
    [](CObjectZD* o) -> int { return o->index; },
    NextInherited,
    []() -> InstanceQueueView { return View(ObjectChangeQueue); },
    []() -> InstanceQueueView { return View(ActivationQueue); },
    [](int queue, int objectIndex, bool family) -> QueuedEntries {
        // Any value other than QUEUE_ACTIVATION selects the change queue.
        return InstanceQueue_EntriesOf(queue == QUEUE_ACTIVATION ? &ActivationQueue : &ObjectChangeQueue, objectIndex,
                                       family);
    },
};

}  // namespace

const InstanceServices* Instances = &RuntimeInstanceServices;

const InstanceServices* InstanceServices_Install(const InstanceServices* services) {
    return OwnedTable_Install(Instances, services, RuntimeInstanceServices);
}

// Compares addresses, so an installed copy with equal entries does not count as the default.
bool InstanceServices_AreDefault() { return Instances == &RuntimeInstanceServices; }
