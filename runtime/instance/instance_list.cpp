#include "runtime/instance/instance_list.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "runtime/core/run_state.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_seams.h"

uint64_t InstanceListsVersion = 0;
uint64_t InstanceVisibilityVersion = 0;

namespace {

using Stops = std::map<float, CInstance*>;

// A sorted depth as the walk from the tail sees it: it passes an instance by
// only when its depth is greater, never one of NaN depth.
float StopKey(float sortedDepth) {
    return std::isnan(sortedDepth) ? -std::numeric_limits<float>::infinity() : sortedDepth;
}

void LinkAfter(CInstanceList* list, CInstance* after, CInstance* instance) {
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

// The instance has just been linked in, with no stop after it whose key is
// not above its own: it is a stop now, and the stops before it whose keys
// are not below its own are no longer.
void AddStop(CInstanceList* list, CInstance* instance) {
    Stops& stops = list->stops;
    const float key = StopKey(instance->sortedDepth);
    stops.erase(stops.lower_bound(key), instance->next == nullptr ? stops.end() : stops.upper_bound(key));
    stops.emplace(key, instance);
}

// The instance is about to be unlinked. When it is a stop, the instances
// between it and the stop before it that sort below every instance after it
// become stops. None of them sorts below it (the last of the lowest would
// have been a stop), so the search ends at one of its own key.
void DropStop(CInstanceList* list, CInstance* instance) {
    Stops& stops = list->stops;
    const float key = StopKey(instance->sortedDepth);
    auto it = stops.find(key);
    if (it == stops.end() || it->second != instance) return;
    CInstance* stopBefore = it == stops.begin() ? nullptr : std::prev(it)->second;
    auto above = stops.erase(it);
    bool bounded = above != stops.end();
    float bound = bounded ? above->first : 0.0f;
    for (CInstance* i = instance->prev; i != stopBefore && i != nullptr; i = i->prev) {
        const float k = StopKey(i->sortedDepth);
        if (bounded && !(k < bound)) continue;
        above = stops.emplace_hint(above, k, i);
        bound = k;
        bounded = true;
        if (!(key < k)) break;
    }
}

// Links the instance in after `after` (first when NULL), its depth sorted.
void InsertAfter(CInstanceList* list, CInstance* after, CInstance* instance) {
    InstanceLists_Changed();
    ++list->count;
    instance->sortedDepth = instance->depth;
    LinkAfter(list, after, instance);
    AddStop(list, instance);
    RoomListOrder_Linked(list, instance, true);
}

}  // namespace

CInstance* InstanceList_PlaceByDepth(const CInstanceList* list, float depth) {
    // A NaN depth is greater than none: the walk stops at the last instance.
    if (std::isnan(depth)) return list->last;
    const Stops& stops = list->stops;
    auto above = stops.upper_bound(depth);
    return above == stops.begin() ? nullptr : std::prev(above)->second;
}

void InstanceList_InsertByDepth(CInstanceList* list, CInstance* instance) {
    InsertAfter(list, InstanceList_PlaceByDepth(list, instance->depth), instance);
}

void InstanceList_Append(CInstanceList* list, CInstance* instance) {
    InstanceLists_Changed();
    ++list->count;
    LinkAfter(list, list->last, instance);
    AddStop(list, instance);
    RoomListOrder_Linked(list, instance, false);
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
    moveAllowance = items.size();
    Hold(of);
}

void InstanceOrder::InsertByDepth(CInstanceList* of, CInstance* instance) {
    if (!Current(of)) {
        InstanceList_InsertByDepth(of, instance);
        return;
    }
    CInstance* after = InstanceList_PlaceByDepth(of, instance->depth);
    auto holds = [&](size_t at) { return at > 0 ? items[at - 1] == after : after == nullptr; };
    // The place in the array: looked for back from the end, else where the
    // depth falls if the array is in order (taken only when it is the place).
    size_t at = items.size();
    const size_t nearest = at > kNearEnd ? at - kNearEnd : 0;
    while (at > nearest && items[at - 1] != after) --at;
    if (!holds(at)) {
        const float depth = instance->depth;
        at = static_cast<size_t>(std::upper_bound(items.begin(), items.end(), depth,
                                                  [](float d, const CInstance* i) { return d < i->sortedDepth; }) -
                                 items.begin());
    }
    const bool found = holds(at);
    InsertAfter(of, after, instance);
    if (!found) return;
    // Moving more of the array than a taking would read lets it go instead.
    const size_t moved = items.size() - at;
    if (moved > kNearEnd) {
        if (moved > moveAllowance) return;
        moveAllowance -= moved;
    }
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
    DropStop(list, instance);
    if (instance->prev != nullptr) instance->prev->next = instance->next;
    else list->first = instance->next;
    if (instance->next != nullptr) instance->next->prev = instance->prev;
    else list->last = instance->prev;
    instance->next = nullptr;
    instance->prev = nullptr;
    --list->count;
    RoomListOrder_Unlinked(list, instance);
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
