// Instance targets: self (-1), other (-2), all (-3), an object index (its own
// and its descendants' instances), or an instance id (100000 and more), as a
// sequence of instances. Callers skip the ones they do not want.
#pragma once

#include "runtime/core/fwd.h"
#include "runtime/instance/linked_list.h"

class CObjectZD;

constexpr int TARGET_SELF = -1;
constexpr int TARGET_OTHER = -2;
constexpr int TARGET_NOONE = -4;

struct InstanceIterator {
    SLinkedListNode<CInstance*>* node;  // current node of the object's inherited list
    CInstance* roomCursor;               // current instance of the room list (all)
    CObjectZD* object;                   // the target object
    CInstance* single;                   // the one instance of a single target
    int target;
    int state;   // -2 all, -1 single, 0 object's list, 1 change queue, 2 activation queue, 3 end
    int index;   // position in the queue being scanned

    void Init(int targetNumber, CInstance* self, CInstance* other);
    // The current instance, NULL at the end.
    CInstance* Current();
    void Next();
};
