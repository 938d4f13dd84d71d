// The room's instance lists: doubly linked through the instances' next and
// prev links, the active list kept in ascending order of sortedDepth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "runtime/core/fwd.h"

class CRoom;
class CObjectZD;

struct CInstanceList {
    CInstance* first;
    CInstance* last;
    int count;
    // The instances at which a walk from the last instance towards the first
    // can stop: each one whose sorted depth is below that of every instance
    // after it, a NaN counting as the lowest (the walk passes no NaN by),
    // keyed by that depth. Their keys ascend from first to last, so the walk
    // for a depth stops at the one with the greatest key not above it. Kept
    // by every change of the links below.
    std::map<float, CInstance*> stops = {};
};

// Disposal modes of InstanceList_RemoveFree.
constexpr int INSTANCE_DISPOSE_DELETE = 1;  // virtual destructor
constexpr int INSTANCE_DISPOSE_FREE = 2;    // free the memory only

// Inserts after the last instance whose sortedDepth is not greater than the
// instance's depth (so after those of equal depth), at the head when there is
// none; records the depth in sortedDepth and raises the count. The place is
// found among the list's stops, in time logarithmic in their number.
void InstanceList_InsertByDepth(CInstanceList* list, CInstance* instance);
// The instance InstanceList_InsertByDepth would put one of this depth after
// (NULL: at the head).
CInstance* InstanceList_PlaceByDepth(const CInstanceList* list, float depth);
// Unlinks it (fixing first and last), clears its links, lowers the count.
void InstanceList_Remove(CInstanceList* list, CInstance* instance);
// Unlinks it and disposes of it by mode.
void InstanceList_RemoveFree(CInstanceList* list, CInstance* instance, int mode);
// Appends at the tail (the deactivated list's order).
void InstanceList_Append(CInstanceList* list, CInstance* instance);
bool InstanceList_Contains(const CInstanceList* list, const CInstance* instance);

// Moves on with every change of an instance list's links, every change of an
// instance's object and every instance deleted: what a walk of a list found
// still holds while the version stays the same.
extern uint64_t InstanceListsVersion;
inline void InstanceLists_Changed() { ++InstanceListsVersion; }

// Moves on whenever an instance's visible flag changes.
extern uint64_t InstanceVisibilityVersion;

// An instance's visible flag (0 or 1), read and written as a byte; a write
// that changes it moves InstanceVisibilityVersion on.
class VisibleFlag {
public:
    VisibleFlag() = default;
    VisibleFlag(const VisibleFlag&) = delete;
    VisibleFlag& operator=(uint8_t v) {
        if (v != value_) {
            value_ = v;
            ++InstanceVisibilityVersion;
        }
        return *this;
    }
    VisibleFlag& operator=(bool v) { return *this = static_cast<uint8_t>(v ? 1 : 0); }
    VisibleFlag& operator=(int v) { return *this = static_cast<uint8_t>(v); }
    VisibleFlag& operator=(const VisibleFlag& other) { return *this = other.value_; }
    operator uint8_t() const { return value_; }  // NOLINT: read as the byte it is
    // A write that comes with InstanceLists_Changed(): the arrays take the
    // flags again with the list.
    void SetWithListChange(bool v) { value_ = v ? 1 : 0; }

private:
    uint8_t value_ = 0;
};

// A list's instances from first to last in an array, for walks that would
// otherwise follow the links from instance to instance. It holds the list
// only while no instance list has changed since it was taken.
struct InstanceOrder {
    const CInstanceList* list = nullptr;
    uint64_t version = 0;
    std::vector<CInstance*> items;
    // Each item's object (an object change moves the version on).
    std::vector<CObjectZD*> objects;
    // Each item's visible flag, as it was while InstanceVisibilityVersion
    // was shownVersion.
    std::vector<uint8_t> shown;
    uint64_t shownVersion = 0;
    // Each item's variable-store table slot: where its unsettled flag lies.
    std::vector<int32_t> slots;

    bool Current(const CInstanceList* of) const {
        return list == of && version == InstanceListsVersion && list != nullptr;
    }
    // The array holds the list and shown each item's visible flag.
    bool ShownCurrent(const CInstanceList* of) const {
        return Current(of) && shownVersion == InstanceVisibilityVersion;
    }
    // Takes the list as its links give it now.
    void Take(const CInstanceList* of);
    // InstanceList_InsertByDepth into of; an array that held the list before
    // holds it afterwards while the moves it takes stay within its allowance.
    void InsertByDepth(CInstanceList* of, CInstance* instance);
    // The list has become items (a walk that changed it kept them up).
    void Hold(const CInstanceList* of) {
        list = of;
        version = InstanceListsVersion;
    }

    // Visits list first to last (forward) or last to first, taking before each
    // visit the instance the links lead to next: from the array while it holds
    // the list and no visit changes a list, then by the links from there. Once
    // the array no longer holds the list it still names, near the same places,
    // the instances the links will most likely reach, and those are asked for
    // early. Defined in instance.h.
    template <bool Forward, class Visit>
    void VisitAll(const CInstanceList* of, Visit&& visit) const;
    // The same walk forward, passing by the instances that are not unsettled
    // when the walk reaches them. Defined in instance.h.
    template <class Visit>
    void VisitUnsettled(const CInstanceList* of, Visit&& visit) const;

    // How far ahead a walk over items asks for the instances it will read.
    static constexpr size_t kPrefetch = 8;
    // InsertByDepth moves up to kNearEnd items freely; beyond that, items
    // moved since the array was taken count against moveAllowance (the
    // count then), and once it is spent the array lets the list go.
    static constexpr size_t kNearEnd = 64;
    size_t moveAllowance = 0;
};

// The current room's active and deactivated lists; NULL without a room.
CInstanceList* Room_CurrentActiveList();
CInstanceList* Room_CurrentDeactivatedList();
// The current room is persistent (false without a room).
bool Room_CurrentIsPersistent();
