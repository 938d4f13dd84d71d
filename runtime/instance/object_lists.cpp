/*
 * Builds, for each event type and subtype, the ascending list of object indices whose FindEvent
 * answers, and the object pairs for collision testing. ObjectLists_Build goes over the object map
 * from scratch: BuildType empties a type and refills it through ListSubtype and Append, and
 * BuildCollisionPairs runs last. Counts live in an array apart from the item buffers, so a rebuild
 * resets counts and reuses the memory. The results are a snapshot, and a change to parents or
 * events shows only after the next build.
 */
#include "runtime/instance/object_lists.h"

#include "runtime/core/memory_manager.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"

int32_t ObjectListCounts[EVENT_TYPE_COUNT][OBJECT_LIST_SUBTYPES];
ObjectEventList ObjectLists[EVENT_TYPE_COUNT][OBJECT_LIST_SUBTYPES];
CollisionPairList CollisionPairs = {0, 0, nullptr};

namespace {

constexpr int kGrowBy = 5;

// The count sits outside the list and the capacity inside it, so both must stay in step. With
// capacity 5 and count 5, the buffer grows to 10 before the sixth index is stored.
void Append(int type, int subtype, int32_t objectIndex) {
    ObjectEventList& list = ObjectLists[type][subtype];
    int32_t& count = ObjectListCounts[type][subtype];
    if (count == list.capacity) {
        list.capacity += kGrowBy;
        list.items = static_cast<int32_t*>(
            MEM_REALLOC(list.items, static_cast<uint32_t>(sizeof(int32_t)) * static_cast<uint32_t>(list.capacity)));
    }
    list.items[count++] = objectIndex;
}

void ClearType(int type) {
    for (int s = 0; s < OBJECT_LIST_SUBTYPES; ++s) ObjectListCounts[type][s] = 0;
}

// Lists (type, subtype) for every object that has the event, own or inherited.
void ListSubtype(int type, int subtype) {
    for (int i = 0; i < ObjectCount; ++i) {
        CObjectZD* object = ObjectMap_Find(i);
        if (object != nullptr && object->FindEvent(type, subtype) != nullptr) Append(type, subtype, i);
    }
}

// Clears all 256 subtypes, not just those up to lastSubtype, so no count outlives a rebuild.
void BuildType(int type, int lastSubtype) {
    ClearType(type);
    for (int s = 0; s <= lastSubtype; ++s) ListSubtype(type, s);
}

// A linear search that matches one order only; the caller passes the lower index first.
bool PairListed(int32_t first, int32_t second) {
    for (int k = 0; k < CollisionPairs.count; ++k)
        if (CollisionPairs.items[k].first == first && CollisionPairs.items[k].second == second) return true;
    return false;
}

void AppendPair(int32_t i, int32_t j, CObjectZD* first, CObjectZD* second) {
    if (CollisionPairs.count == CollisionPairs.capacity) {
        CollisionPairs.capacity += kGrowBy;
        CollisionPairs.items = static_cast<CollisionPairItem*>(MEM_REALLOC(
            CollisionPairs.items, static_cast<uint32_t>(sizeof(CollisionPairItem)) * static_cast<uint32_t>(CollisionPairs.capacity)));
    }
    CollisionPairs.items[CollisionPairs.count++] = {i, j, first, second, 1};
}

void FreePairs() {
    MEM_FREE(CollisionPairs.items);
    CollisionPairs = {0, 0, nullptr};
}

// The pairs hold raw object pointers, so the old list is dropped before the objects are walked
// again.
void BuildCollisionPairs() {
    FreePairs();
    bool allPhysics = true;
    for (int i = 0; i < ObjectCount; ++i) {
        CObjectZD* object = ObjectMap_Find(i);
        if (object != nullptr && !object->usesPhysics) allPhysics = false;
    }
    // Here objects only get their flag and no pair is listed. When every object uses physics,
    // pairs are listed whatever CollisionTreeMode says.
    bool markOnly = !allPhysics && CollisionTreeMode;
    for (int i = 0; i < ObjectCount; ++i) {
        CObjectZD* a = ObjectMap_Find(i);
        if (a == nullptr) continue;
        for (int j = 0; j < ObjectCount; ++j) {
            CObjectZD* b = ObjectMap_Find(j);
            if (b == nullptr || a->FindEvent(EV_COLLISION, j) == nullptr) continue;
            if (!markOnly) {
                int32_t low = i < j ? i : j;
                int32_t high = i < j ? j : i;
                // If objects 2 and 5 both have an event for each other, (2, 5) is stored first and
                // the later visit of (5, 2) finds it. If only 5 has one, the pair is stored as (5,
                // 2). Skipping the flags is fine, since both were set when the pair was added.
                if (PairListed(low, high)) continue;
                AppendPair(i, j, a, b);
            }
            a->flags |= OBJECT_FLAG_COLLISION_PAIR;
            b->flags |= OBJECT_FLAG_COLLISION_PAIR;
        }
    }
}

}  // namespace

void ObjectLists_Build() {
    BuildType(EV_CREATE, 0);
    BuildType(EV_DESTROY, 0);
    BuildType(EV_ALARM, 12);
    BuildType(EV_STEP, 16);
    // Collisions are served by the pair list, so this type keeps no per-subtype lists.
    ClearType(EV_COLLISION);
    BuildType(EV_KEYBOARD, 128);
    BuildType(EV_MOUSE, 128);
    BuildType(EV_OTHER, 128);
    BuildType(EV_DRAW, 0);
    BuildType(EV_KEYPRESS, 128);
    BuildType(EV_KEYRELEASE, 128);
    BuildType(EV_GESTURE, 128);
    BuildType(EV_PRE_CREATE, 0);
    BuildCollisionPairs();
}

// The returned pointer is the live buffer: a later build can move it or change its contents.
void ObjectLists_Get(int type, int subtype, int* count, const int** objects) {
    if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0 || subtype >= OBJECT_LIST_SUBTYPES) {
        *count = 0;
        *objects = nullptr;
        return;
    }
    *count = ObjectListCounts[type][subtype];
    *objects = ObjectLists[type][subtype].items;
}

void ObjectLists_FreeAll() {
    for (int t = 0; t < EVENT_TYPE_COUNT; ++t) {
        for (int s = 0; s < OBJECT_LIST_SUBTYPES; ++s) {
            MEM_FREE(ObjectLists[t][s].items);
            // Capacity must drop to zero along with the pointer, because Append grows the buffer
            // only when count equals capacity.
            ObjectLists[t][s] = {0, nullptr};
            ObjectListCounts[t][s] = 0;
        }
    }
    FreePairs();
}

void ObjectLists_FreeExtra() { ObjectLists_FreeAll(); }

void ObjectLists_Shutdown() { ObjectLists_FreeAll(); }
