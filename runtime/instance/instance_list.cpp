#include "runtime/instance/instance_list.h"

#include "runtime/core/run_state.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_seams.h"

uint64_t InstanceListsVersion = 0;
uint64_t InstanceVisibilityVersion = 0;

namespace {

// Links the instance in after `after` (first when NULL), its depth sorted.
void InsertAfter(CInstanceList* list, CInstance* after, CInstance* instance) {
    InstanceLists_Changed();
    ++list->count;
    instance->sortedDepth = instance->depth;
    if (after == nullptr) {
        instance->prev = nullptr;
        instance->next = list->first;
        if (list->first != nullptr) list->first->prev = instance;
        else list->last = instance;
        list->first = instance;
        return;
    }
    instance->prev = after;
    instance->next = after->next;
    if (after->next != nullptr) after->next->prev = instance;
    else list->last = instance;
    after->next = instance;
}

}  // namespace

void InstanceList_InsertByDepth(CInstanceList* list, CInstance* instance) {
    CInstance* after = list->last;
    while (after != nullptr && after->sortedDepth > instance->depth) after = after->prev;
    InsertAfter(list, after, instance);
}

void InstanceList_Append(CInstanceList* list, CInstance* instance) {
    InstanceLists_Changed();
    ++list->count;
    instance->next = nullptr;
    instance->prev = list->last;
    if (list->last != nullptr) list->last->next = instance;
    else list->first = instance;
    list->last = instance;
}

void InstanceOrder::Take(const CInstanceList* of) {
    items.clear();
    objects.clear();
    shown.clear();
    slots.clear();
    for (CInstance* i = of->first; i != nullptr; i = i->next) {
        items.push_back(i);
        objects.push_back(i->object);
        shown.push_back(i->visible);
        slots.push_back(i->tableSlot);
    }
    shownVersion = InstanceVisibilityVersion;
    Hold(of);
}

void InstanceOrder::InsertByDepth(CInstanceList* of, CInstance* instance) {
    if (!Current(of)) {
        InstanceList_InsertByDepth(of, instance);
        return;
    }
    // The place the link walk finds, found in the array: after the last
    // instance, from the end, whose sorted depth is not above the new one's.
    size_t at = items.size();
    while (at > 0 && items[at - 1]->sortedDepth > instance->depth) --at;
    InsertAfter(of, at > 0 ? items[at - 1] : nullptr, instance);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), instance);
    objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(at), instance->object);
    shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(at), instance->visible);
    slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(at), instance->tableSlot);
    Hold(of);
}

bool InstanceList_Contains(const CInstanceList* list, const CInstance* instance) {
    for (const CInstance* i = list->first; i != nullptr; i = i->next)
        if (i == instance) return true;
    return false;
}

void InstanceList_Remove(CInstanceList* list, CInstance* instance) {
    // An instance that is not linked into this list is left alone.
    if (instance->prev == nullptr && list->first != instance) return;
    InstanceLists_Changed();
    if (instance->prev != nullptr) instance->prev->next = instance->next;
    else list->first = instance->next;
    if (instance->next != nullptr) instance->next->prev = instance->prev;
    else list->last = instance->prev;
    instance->next = nullptr;
    instance->prev = nullptr;
    --list->count;
}

void InstanceList_RemoveFree(CInstanceList* list, CInstance* instance, int mode) {
    InstanceList_Remove(list, instance);
    if (mode == INSTANCE_DISPOSE_DELETE) {
        delete instance;
    } else if (mode == INSTANCE_DISPOSE_FREE) {
        MEM_FREE(instance);
    }
}

CInstanceList* Room_CurrentActiveList() { return CurrentRoom != nullptr ? CRoom_GetActiveList(CurrentRoom) : nullptr; }

CInstanceList* Room_CurrentDeactivatedList() {
    return CurrentRoom != nullptr ? CRoom_GetDeactivatedList(CurrentRoom) : nullptr;
}

bool Room_CurrentIsPersistent() { return CurrentRoom != nullptr && CRoom_IsPersistent(CurrentRoom); }
