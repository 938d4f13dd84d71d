#include "runtime/instance/iterator.h"

#include "runtime/instance/instance.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"

namespace {

constexpr int kStateAll = -2;
constexpr int kStateSingle = -1;
constexpr int kStateObjectList = 0;
constexpr int kStateChangeQueue = 1;
constexpr int kStateActivationQueue = 2;
constexpr int kStateEnd = 3;
constexpr int kTargetAll = -3;

}  // namespace

void InstanceIterator::Init(int targetNumber, CInstance* self, CInstance* other) {
    node = nullptr;
    roomCursor = nullptr;
    object = nullptr;
    single = nullptr;
    target = targetNumber;
    index = 0;
    if (targetNumber == TARGET_SELF || targetNumber == TARGET_OTHER) {
        single = targetNumber == TARGET_SELF ? self : other;
        state = kStateSingle;
    } else if (targetNumber == kTargetAll) {
        roomCursor = Room_FirstInstance();
        state = kStateAll;
    } else if (targetNumber >= INSTANCE_ID_BASE) {
        single = Instance_Find(targetNumber);
        state = kStateSingle;
    } else {
        object = ObjectMap_Find(targetNumber);
        state = kStateObjectList;
        if (object == nullptr) return;
        SLinkedListNode<CInstance*>* first = object->instancesInherited.first;
        if (first != nullptr && first->item != nullptr) {
            node = first;
        } else {
            state = kStateChangeQueue;
        }
    }
}

CInstance* InstanceIterator::Current() {
    switch (state) {
        case kStateAll: return roomCursor;
        case kStateSingle: return single;
        case kStateObjectList: return node != nullptr ? node->item : nullptr;
        default: break;
    }
    if (state == kStateChangeQueue) {
        for (; index < ObjectChangeQueue.count; ++index)
            if (ObjectChangeQueue.items[index]->object_index == target) return ObjectChangeQueue.items[index];
        index = 0;
        state = kStateActivationQueue;
    }
    if (state == kStateActivationQueue) {
        for (; index < ActivationQueue.count; ++index)
            if (ActivationQueue.items[index]->object_index == target) return ActivationQueue.items[index];
        index = 0;
        state = kStateEnd;
    }
    return nullptr;
}

void InstanceIterator::Next() {
    switch (state) {
        case kStateAll:
            if (roomCursor != nullptr) roomCursor = roomCursor->next;
            break;
        case kStateSingle:
            single = nullptr;
            break;
        case kStateObjectList:
            node = node != nullptr ? node->next : nullptr;
            if (node == nullptr || node->item == nullptr) {
                node = nullptr;
                state = kStateChangeQueue;
                index = 0;
            }
            break;
        case kStateChangeQueue:
            if (index < ObjectChangeQueue.count) {
                ++index;
            } else {
                state = kStateActivationQueue;
                index = 0;
            }
            break;
        case kStateActivationQueue:
            if (index < ActivationQueue.count) {
                ++index;
            } else {
                state = kStateEnd;
                index = 0;
            }
            break;
        default:
            break;
    }
}
