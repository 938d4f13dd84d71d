/*
 * Turns a target number into a sequence of instances, walked by Init, then Current and Next in
 * turn until Current gives null. Room and single targets stay in one state and end when their
 * pointer runs out. An object target passes through its inherited list, the change queue and the
 * activation queue, because a changed instance carries its new object_index before the lists are
 * relinked. Current is not a pure read: it moves index and state forward while it searches the
 * queues.
 */
#include "runtime/instance/iterator.h"

#include "runtime/core/variable_access.h"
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

// The first entry of the queue at or after *index whose instance is of
// exactly the object; *index moves to it.
CInstance* QueuedFrom(const InstanceQueue* queue, int object, int* index) {
    // *index is a position in the whole queue, while k counts the object's entries. With matches
    // at positions 1 and 4, Current stops at 1, Next makes it 2, and the following search lands on
    // 4.
    const QueuedEntries entries = InstanceQueue_EntriesOf(queue, object, false);
    for (int k = entries.From(*index); k < entries.count; ++k) {
        ++QueuedEntriesRead;
        CInstance* i = entries.At(k);
        // The instance's present object_index decides, whatever object the entry was listed under.
        if (i->object_index != object) continue;
        *index = entries.Position(k);
        return i;
    }
    return nullptr;
}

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
    } else if (targetNumber == TARGET_ALL) {
        roomCursor = Room_FirstInstance();
        state = kStateAll;
    } else if (targetNumber >= INSTANCE_ID_BASE) {
        single = Instance_Find(targetNumber);
        state = kStateSingle;
    } else {
        object = ObjectMap_Find(targetNumber);
        state = kStateObjectList;
        // The state stays on the object list with a null node, so the first Current already
        // reports the end.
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
    // Plain ifs instead of cases let one call run on from an exhausted change queue into the
    // activation queue; returning null between them would end the walk early.
    if (state == kStateChangeQueue) {
        if (CInstance* found = QueuedFrom(&ObjectChangeQueue, target, &index)) return found;
        index = 0;
        state = kStateActivationQueue;
    }
    if (state == kStateActivationQueue) {
        if (CInstance* found = QueuedFrom(&ActivationQueue, target, &index)) return found;
        index = 0;
        state = kStateEnd;
    }
    return nullptr;
}

void InstanceIterator::Next() {
    switch (state) {
        case kStateAll:
            // The link is read only now, so the current instance must still exist when Next runs.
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
                // Current leaves an exhausted queue itself; this serves a Next without a Current
                // before it, or a queue that shrank meanwhile.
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
