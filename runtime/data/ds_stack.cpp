/*
 * Keeps a stack in one array with the top at count - 1. Push writes at count and grows the array
 * when it is full; Pop only lowers count and hands out a pointer to the slot, which still holds
 * the value. Clear releases popped leftovers with the rest, and CopyFrom copies them too, while
 * the text form holds just the live values from bottom to top.
 */
#include "runtime/data/ds_stack.h"

#include "runtime/core/memory_manager.h"
#include "runtime/core/work_count.h"
#include "runtime/data/ds_seams.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/ds_text.h"
#include "runtime/data/memory_stream.h"

namespace {

}  // namespace

CDS_Stack::CDS_Stack() { Clear(); }

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue* value) {
    if (count >= capacity) {
        items = Ds_GrowSlots(items, count + 16);
        capacity = count + 16;
    }
    RValue_Assign(&items[count], value);
    ++count;
}

RValue* CDS_Stack::Pop() {
    if (count == 0) return nullptr;
    --count;
    // The pointer is good until the next Push writes this slot or the array is cleared, so a
    // caller must take its copy before that.
    return &items[count];
}

RValue* CDS_Stack::Top() { return count == 0 ? nullptr : &items[count - 1]; }

void CDS_Stack::Clear() {
    // Popped slots still hold their values: release the whole array, not only the live part.
    FrameGuard_Count(WorkUnits(capacity, WORK_ITEMS));
    for (int32_t i = 0; i < capacity; ++i) RValue_Free(&items[i]);
    count = 0;
    capacity = 0;
    MEM_FREE(items);
    items = nullptr;
}

void CDS_Stack::CopyFrom(CDS_Stack* source) {
    // Clear would otherwise wipe the source along with the target.
    if (source == this) return;
    if (source == nullptr) {
        Clear();
        return;
    }
    Clear();
    count = source->count;
    if (source->capacity > 0) items = Ds_GrowSlots(items, source->capacity);
    capacity = source->capacity;
    FrameGuard_Count(WorkUnits(capacity, WORK_ITEMS));
    for (int32_t i = 0; i < capacity; ++i) RValue_Assign(&items[i], &source->items[i]);
}

void CDS_Stack::MarkObjects(uint32_t word0, uint32_t word1) {
    FrameGuard_Count(WorkUnits(count, WORK_ITEMS));
    for (int32_t i = 0; i < count; ++i) GC_MarkValue(&items[i], word0, word1);
}

namespace {

constexpr int32_t kStackMarker = 102;
constexpr int32_t kOldStackMarker = 101;

}  // namespace

void CDS_Stack::WriteToString(char** out) const {
    CStream stream(0);
    stream.WriteInteger(kStackMarker);
    stream.WriteInteger(count);
    FrameGuard_Count(WorkUnits(count, WORK_ITEMS));
    for (int32_t i = 0; i < count; ++i) DsWriteValue(&stream, &items[i]);
    stream.ToHex(out);
}

bool CDS_Stack::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    stream.FromHex(text);
    const int32_t marker = stream.ReadInteger();
    if (marker != kStackMarker && marker != kOldStackMarker) return false;
    const int version = DsReadVersion(marker, legacy);
    Clear();
    const int32_t n = DsReadCount(&stream);
    if (n > 0) items = Ds_GrowSlots(items, n);
    // Capacity equals count after reading, so the next Push grows the array: 5 values read lead to
    // 21 slots.
    capacity = n;
    count = n;
    FrameGuard_Count(WorkUnits(n, WORK_ITEMS));
    for (int32_t i = 0; i < n; ++i) DsReadValue(&items[i], &stream, version);
    return true;
}

int32_t DsStack_Create() {
    // Alloc comes first because its id is the index for the new stack, and the caller gets that
    // same id.
    const int32_t id = DsStackTable.Alloc();
    DsStackTable.entries[id] = new CDS_Stack();
    return id;
}
