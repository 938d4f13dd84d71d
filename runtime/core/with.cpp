#include "runtime/core/with.h"

#include "runtime/core/instance_seam.h"
#include "runtime/core/memory_manager.h"

WithCollectList WithCollect = {nullptr, nullptr, 0};

namespace {

inline CInstance* NodeInstance(WithCollectNode* node) {
    return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(node) - WithCollect.nodeOffset);
}

void Unlink(WithCollectNode* node) {
    if (node->owner != &WithCollect) return;
    if (node->previous != nullptr) node->previous->next = node->next;
    else WithCollect.first = node->next;
    if (node->next != nullptr) node->next->previous = node->previous;
    else WithCollect.last = node->previous;
    WithCollectNode_Init(node);
}

void Empty() {
    while (WithCollect.first != nullptr) Unlink(WithCollect.first);
}

// Appends the instance at the tail; one already in the list moves there.
void Append(CInstance* instance) {
    WithCollectNode* node = Instance_GetWithNode(instance);
    if (node == nullptr) return;
    WithCollect.nodeOffset = reinterpret_cast<char*>(node) - reinterpret_cast<char*>(instance);
    Unlink(node);
    node->owner = &WithCollect;
    node->next = nullptr;
    node->previous = WithCollect.last;
    if (WithCollect.last != nullptr) WithCollect.last->next = node;
    else WithCollect.first = node;
    WithCollect.last = node;
}

// A list block of NULL followed by room for count - 1 instances.
CInstance** NewList(int count) {
    return static_cast<CInstance**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(CInstance*)) * static_cast<uint32_t>(count)));
}

}  // namespace

int WithIterator_Collect(WithIterator* it, CInstance** self, CInstance** other, int objectIndex) {
    CObjectZD* object = Object_Find(objectIndex);
    if (object == nullptr) return 0;
    Empty();
    void* cursor = nullptr;
    for (CInstance* i = Object_NextInheritedInstance(object, &cursor); i != nullptr; i = Object_NextInheritedInstance(object, &cursor))
        if (Instance_IsActive(i)) Append(i);
    // The queued instances of exactly the object, in queue order.
    Queue_EachEntry(objectIndex, false, [&](CInstance* i) {
        if (Instance_IsActive(i) && Instance_GetObjectIndex(i) == objectIndex) Append(i);
    });
    int count = 0;
    for (WithCollectNode* n = WithCollect.first; n != nullptr; n = n->next) ++count;
    if (count == 0) return 0;
    it->list = NewList(count);
    int k = 1;
    while (WithCollect.first != nullptr) {
        WithCollectNode* node = WithCollect.first;
        CInstance* instance = NodeInstance(node);
        Unlink(node);
        if (WithCollect.first == nullptr) *self = instance;  // the last gathered is visited first
        else it->list[k++] = instance;
    }
    it->cursor = it->list + count;
    *other = it->savedSelf;
    return count;
}

int WithIterator_Begin(WithIterator* it, CInstance** self, CInstance** other, int target) {
    it->savedSelf = *self;
    it->savedOther = *other;
    it->list = nullptr;
    it->cursor = nullptr;
    switch (target) {
    case WITH_TARGET_SELF:
    case WITH_TARGET_SELF_ALT:
        *other = it->savedSelf;
        return 1;
    case WITH_TARGET_OTHER:
        *self = it->savedOther;
        *other = it->savedSelf;
        return 1;
    case WITH_TARGET_ALL: {
        int count = 0;
        for (CInstance* i = Room_FirstInstance(); i != nullptr; i = Room_NextInstance(i))
            if (Instance_IsActive(i)) ++count;
        if (count == 0) return 0;
        it->list = NewList(count);
        // Room order into the list; the last instance of the room is visited first.
        int k = 1;
        CInstance* last = nullptr;
        for (CInstance* i = Room_FirstInstance(); i != nullptr; i = Room_NextInstance(i)) {
            if (!Instance_IsActive(i)) continue;
            if (last != nullptr) it->list[k++] = last;
            last = i;
        }
        it->cursor = it->list + count;
        *self = last;
        *other = it->savedSelf;
        return count;
    }
    case WITH_TARGET_NOONE:
    case WITH_TARGET_GLOBAL:
    case WITH_TARGET_LOCAL:
        return -1;
    default:
        break;
    }
    if (target < 0) return 0;
    if (target < 100000) return WithIterator_Collect(it, self, other, target);
    CInstance* instance = Instance_Find(target);
    if (instance == nullptr || !Instance_IsActive(instance)) return 0;
    *self = instance;
    *other = it->savedSelf;
    return 1;
}

bool WithIterator_Next(WithIterator* it, CInstance** self) {
    if (it->list == nullptr || it->cursor == nullptr || it->cursor <= it->list) return false;
    --it->cursor;
    if (*it->cursor == nullptr) return false;
    *self = *it->cursor;
    return true;
}

void WithIterator_End(WithIterator* it, CInstance** self, CInstance** other) {
    if (it->list != nullptr) MEM_FREE(it->list);
    it->list = nullptr;
    it->cursor = nullptr;
    *self = it->savedSelf;
    *other = it->savedOther;
}
