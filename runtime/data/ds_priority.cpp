/*
 * Keeps values and their priorities in two parallel arrays, where slot i of one belongs to slot i
 * of the other, in no sorted order. Add appends, while lookups and removals scan from slot 0,
 * through FindIndex for a value or Extreme for a priority. Removal fills the hole with the last
 * entry, so indexes and returned slot pointers do not survive it. Both arrays grow, copy and clear
 * together, which keeps the two capacities equal.
 */
#include "runtime/data/ds_priority.h"

#include <cstring>

#include "runtime/core/memory_manager.h"
#include "runtime/core/operators.h"
#include "runtime/core/work_count.h"
#include "runtime/data/ds_seams.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/ds_text.h"
#include "runtime/data/memory_stream.h"

namespace {

// A raw move of one slot; an array owned by the slot it left is owned by the new one.
void MoveSlot(RValue* to, RValue* from) {
    // The bytes move without taking a new reference, so afterwards the old slot must be
    // overwritten with a plain number and not freed.
    std::memcpy(static_cast<void*>(to), from, sizeof(RValue));
    if (to->Kind() == KIND_ARRAY && to->arr != nullptr && to->arr->owner == from) to->arr->owner = to;
}

}  // namespace

CDS_Priority::CDS_Priority() { Clear(); }

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
    // One check serves both arrays because their capacities are equal. The first Add makes 16
    // slots, and an Add at count 16 makes 32.
    if (count >= valueCapacity) {
        values = Ds_GrowSlots(values, count + 16);
        priorities = Ds_GrowSlots(priorities, count + 16);
        valueCapacity = count + 16;
        priorityCapacity = count + 16;
    }
    RValue_Assign(&values[count], value);
    RValue_Assign(&priorities[count], priority);
    ++count;
}

// Gives the lowest index whose value compares equal under DsPrecision, or -1. With duplicates,
// lookups, priority changes and deletions by value therefore reach just the earliest slot.
int CDS_Priority::FindIndex(const RValue* value) const {
    FrameGuard_Count(WorkUnits(count, WORK_ITEMS));
    for (int i = 0; i < count; ++i)
        if (CompareValues(&values[i], value, DsPrecision) == 0) return i;
    return -1;
}

RValue* CDS_Priority::FindPriority(const RValue* value) {
    const int i = FindIndex(value);
    return i < 0 ? nullptr : &priorities[i];
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
    const int i = FindIndex(value);
    if (i >= 0) RValue_Assign(&priorities[i], priority);
}

// Ties keep the lowest index since the comparison is strict: priorities 5, 2, 2 give index 1 for
// the minimum. An empty container gives -1, which the callers turn into null or a result of 0.
int CDS_Priority::Extreme(bool max) const {
    if (count == 0) return -1;
    FrameGuard_Count(WorkUnits(count, WORK_ITEMS));
    int m = 0;
    for (int i = 1; i < count; ++i) {
        const int r = CompareValues(&priorities[i], &priorities[m], DsPrecision);
        if (max ? r > 0 : r < 0) m = i;
    }
    return m;
}

RValue* CDS_Priority::FindMin() {
    const int m = Extreme(false);
    return m < 0 ? nullptr : &values[m];
}

RValue* CDS_Priority::FindMax() {
    const int m = Extreme(true);
    return m < 0 ? nullptr : &values[m];
}

// Copies the value out before freeing the slot, then closes the hole with the last entry. With
// count 5 and m 1, slot 4 moves to slot 1, slot 4 becomes 0 and count drops to 4. An m of -1
// leaves result at 0 and the container as it was.
void CDS_Priority::DeleteAt(int m, RValue* result) {
    if (RValue_HoldsReference(result)) RValue::ReleasePayload(result);
    RValue_SetNumber(result, 0.0);
    if (m < 0) return;
    RValue_Assign(result, &values[m]);
    RValue_Free(&values[m]);
    RValue_Free(&priorities[m]);
    const int last = count - 1;
    // When m is the last slot, the frees above have already released it and no move is needed.
    if (m != last) {
        MoveSlot(&values[m], &values[last]);
        MoveSlot(&priorities[m], &priorities[last]);
    }
    // The last slots hold no reference any more.
    RValue_SetNumber(&values[last], 0.0);
    RValue_SetNumber(&priorities[last], 0.0);
    --count;
}

void CDS_Priority::DeleteMin(RValue* result) { DeleteAt(Extreme(false), result); }

void CDS_Priority::DeleteMax(RValue* result) { DeleteAt(Extreme(true), result); }

void CDS_Priority::DeleteValue(const RValue* value) {
    const int i = FindIndex(value);
    if (i < 0) return;
    // The last slots keep stale copies; Clear releases the whole arrays.
    RValue_Assign(&values[i], &values[count - 1]);
    RValue_Assign(&priorities[i], &priorities[count - 1]);
    --count;
}

void CDS_Priority::Clear() {
    count = 0;
    FrameGuard_Count(WorkUnits(valueCapacity, WORK_ITEMS));
    for (int32_t i = 0; i < valueCapacity; ++i) RValue_Free(&values[i]);
    valueCapacity = 0;
    MEM_FREE(values);
    values = nullptr;
    FrameGuard_Count(WorkUnits(priorityCapacity, WORK_ITEMS));
    for (int32_t i = 0; i < priorityCapacity; ++i) RValue_Free(&priorities[i]);
    priorityCapacity = 0;
    MEM_FREE(priorities);
    priorities = nullptr;
}

void CDS_Priority::CopyFrom(CDS_Priority* source) {
    // Without this test, copying a container onto itself would clear the source first.
    if (source == this) return;
    Clear();
    if (source == nullptr) return;
    count = source->count;
    if (source->valueCapacity > 0) values = Ds_GrowSlots(values, source->valueCapacity);
    valueCapacity = source->valueCapacity;
    FrameGuard_Count(WorkUnits(valueCapacity, WORK_ITEMS));
    for (int32_t i = 0; i < valueCapacity; ++i) RValue_Assign(&values[i], &source->values[i]);
    if (source->priorityCapacity > 0) priorities = Ds_GrowSlots(priorities, source->priorityCapacity);
    priorityCapacity = source->priorityCapacity;
    FrameGuard_Count(WorkUnits(priorityCapacity, WORK_ITEMS));
    for (int32_t i = 0; i < priorityCapacity; ++i) RValue_Assign(&priorities[i], &source->priorities[i]);
}

void CDS_Priority::MarkObjects(uint32_t word0, uint32_t word1) {
    FrameGuard_Count(WorkUnits(valueCapacity, WORK_ITEMS));
    // Covers slots past count too, where DeleteValue can leave a copy that still refers to an
    // object.
    for (int32_t i = 0; i < valueCapacity; ++i) GC_MarkValue(&values[i], word0, word1);
    FrameGuard_Count(WorkUnits(priorityCapacity, WORK_ITEMS));
    for (int32_t i = 0; i < priorityCapacity; ++i) GC_MarkValue(&priorities[i], word0, word1);
}

namespace {

constexpr int32_t kPriorityMarker = 502;
constexpr int32_t kOldPriorityMarker = 501;

}  // namespace

void CDS_Priority::WriteToString(char** out) const {
    CStream stream(0);
    stream.WriteInteger(kPriorityMarker);
    stream.WriteInteger(count);
    FrameGuard_Count(WorkUnits(count, WORK_ITEMS));
    // Priorities go out before values, and ReadFromString relies on the same order.
    for (int32_t i = 0; i < count; ++i) DsWriteValue(&stream, &priorities[i]);
    FrameGuard_Count(WorkUnits(count, WORK_ITEMS));
    for (int32_t i = 0; i < count; ++i) DsWriteValue(&stream, &values[i]);
    stream.ToHex(out);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    stream.FromHex(text);
    const int32_t marker = stream.ReadInteger();
    if (marker != kPriorityMarker && marker != kOldPriorityMarker) return false;
    const int version = DsReadVersion(marker, legacy);
    Clear();
    // An entry is a priority and a value: at least two kind words.
    const int32_t n = DsReadCount(&stream, 8);
    if (n > 0) priorities = Ds_GrowSlots(priorities, n);
    priorityCapacity = n;
    FrameGuard_Count(WorkUnits(n, WORK_ITEMS));
    for (int32_t i = 0; i < n; ++i) DsReadValue(&priorities[i], &stream, version);
    if (n > 0) values = Ds_GrowSlots(values, n);
    valueCapacity = n;
    FrameGuard_Count(WorkUnits(n, WORK_ITEMS));
    for (int32_t i = 0; i < n; ++i) DsReadValue(&values[i], &stream, version);
    // Set last: count stays 0 from Clear while the slots are being filled.
    count = n;
    return true;
}
