/*
 * Keeps script values in one array, where slots below count are the list and slots from there to
 * capacity are zeroed or hold values that can still be released. Every path that enlarges the
 * array zeroes the new slots, so a later assignment or release never meets stray bytes. Insert and
 * Delete shift slots as raw bytes, which moves payloads without copying them. Clear destroys
 * nested containers before it releases their elements, and both the destructor and a successful
 * text read go through it.
 */
#include "runtime/data/ds_list.h"

#include <cstring>
#include <utility>

#include "runtime/core/memory_manager.h"
#include "runtime/core/operators.h"
#include "runtime/core/random.h"
#include "runtime/core/work_count.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/ds_text.h"
#include "runtime/data/memory_stream.h"
#include "runtime/data/ds_seams.h"

namespace {

// Starts the text form, followed by the count and the values; reading also accepts the older
// marker below.
constexpr int32_t kListMarker = 302;
constexpr int32_t kOldListMarker = 301;

// Swaps raw bytes, so each payload changes slot without being copied or released.
void SwapSlots(RValue* a, RValue* b) {
    RValue t;
    std::memcpy(&t, a, sizeof(RValue));
    std::memcpy(a, b, sizeof(RValue));
    std::memcpy(b, &t, sizeof(RValue));
}

}  // namespace

CDS_List::~CDS_List() {
    Clear();
    // Storage past the count may hold copies (CopyFrom copies every slot).
    for (int32_t s = 0; s < capacity; ++s) RValue_Free(&items[s]);
    MEM_FREE(items);
}

// Shrinking releases nothing here: a caller must free the slots past newCapacity first.
void CDS_List::Resize(int32_t newCapacity) {
    items = static_cast<RValue*>(MEM_REALLOC(items, static_cast<uint32_t>(newCapacity) * sizeof(RValue)));
    if (newCapacity > capacity)
        std::memset(static_cast<void*>(items + capacity), 0,
                    static_cast<size_t>(newCapacity - capacity) * sizeof(RValue));
    capacity = newCapacity;
}

RValue* CDS_List::GetValue(int32_t position) {
    if (position < 0 || position >= count) return nullptr;
    return &items[position];
}

void CDS_List::Add(const RValue* value) {
    if (count >= capacity) {
        // Grows by an eighth, but by at least 16: capacity 64 becomes 80, capacity 400 becomes
        // 450.
        int32_t grow = capacity / 8;
        if (grow < 16) grow = 16;
        Resize(count + grow);
    }
    RValue_Assign(&items[count], value);
    ++count;
}

void CDS_List::Insert(int32_t position, const RValue* value) {
    if (position < 0 || position > count) return;
    if (count >= capacity) Resize(count + 16);
    FrameGuard_Count(WorkUnits(count - position, 16 * WORK_ITEMS));
    std::memmove(static_cast<void*>(items + position + 1), items + position,
                 static_cast<size_t>(count - position) * sizeof(RValue));
    // The move left the old bytes here, and the next slot now owns them; zeroing keeps
    // RValue_Assign from treating them as a value to replace.
    std::memset(static_cast<void*>(items + position), 0, sizeof(RValue));
    RValue_Assign(&items[position], value);
    ++count;
}

RValue* CDS_List::Set(int32_t position, const RValue* value, RValue* out) {
    if (position < 0) return nullptr;
    // Writing past the end lengthens the list: position 20 in a list of 3 makes count 21, and the
    // slots between keep what they held, zeros if newly made.
    if (position >= count) count = position + 1;
    if (count >= capacity) Resize(count + 16);
    if (out != nullptr) RValue_Assign(out, &items[position]);
    RValue_Assign(&items[position], value);
    return out;
}

void CDS_List::Replace(int32_t position, const RValue* value) {
    if (position < 0 || position >= count) return;
    RValue_Assign(&items[position], value);
}

void CDS_List::Delete(int32_t position) {
    if (position < 0 || position >= count) return;
    RValue_Free(&items[position]);
    FrameGuard_Count(WorkUnits(count - position, 16 * WORK_ITEMS));
    std::memmove(static_cast<void*>(items + position), items + position + 1,
                 static_cast<size_t>(count - position - 1) * sizeof(RValue));
    // After a move the last slot repeats the one before it; zeroing leaves each payload a single
    // owner.
    std::memset(static_cast<void*>(items + count - 1), 0, sizeof(RValue));
    --count;
}

int32_t CDS_List::FindIndex(const RValue* value) const {
    for (int32_t p = 0; p < count; ++p) {
        if (CompareValues(&items[p], value, DsPrecision) != 0) continue;
        FrameGuard_Count(WorkUnits(p + 1, WORK_ITEMS));
        return p;
    }
    FrameGuard_Count(WorkUnits(count, WORK_ITEMS));
    return -1;
}

void CDS_List::Clear() {
    DsLock lock;
    DsClearing clearing(this);
    FrameGuard_Count(WorkUnits(count, WORK_ITEMS));
    for (int32_t p = 0; p < count; ++p) {
        RValue* item = &items[p];
        Ds_DestroyMarked(item);
        // The mark in the upper bits has been used by now, so RValue_Free gets the plain kind.
        item->kind &= 0x0000FFFFu;
        RValue_Free(item);
    }
    count = 0;
}

void CDS_List::CopyFrom(const CDS_List* source) {
    if (source == nullptr) {
        Clear();
        return;
    }
    if (source == this) return;
    count = source->count;
    // Slots past the new capacity are released before the array shrinks.
    for (int32_t s = source->capacity; s < capacity; ++s) RValue_Free(&items[s]);
    if (source->capacity < capacity) {
        items = static_cast<RValue*>(MEM_REALLOC(items, static_cast<uint32_t>(source->capacity) * sizeof(RValue)));
        capacity = source->capacity;
    } else {
        Resize(source->capacity);
    }
    FrameGuard_Count(WorkUnits(capacity, WORK_ITEMS));
    for (int32_t s = 0; s < capacity; ++s) RValue_Assign(&items[s], &source->items[s]);
}

void CDS_List::Sort(bool ascending) {
    if (count < 2) return;
    int64_t compared = 0;
    for (int32_t i = 1; i < count; ++i) {
        for (int32_t j = i; j >= 1; --j) {
            ++compared;
            const int r = CompareValues(&items[j - 1], &items[j], DsPrecision);
            // When ascending, equal neighbours stop the walk and keep their order; when
            // descending, an r of 0 swaps them, so a later equal element ends up ahead of an
            // earlier one.
            if ((r > 0) != ascending) break;
            SwapSlots(&items[j - 1], &items[j]);
        }
    }
    FrameGuard_Count(WorkUnits(compared, WORK_ITEMS));
}

void CDS_List::Shuffle() {
    // Eight swaps per element, each taking two random numbers: 3 elements make 24 swaps. An empty
    // list makes none, so Random_Int never gets a count of 0.
    const int32_t draws = 8 * count;
    FrameGuard_Count(WorkUnits(draws, WORK_ITEMS));
    for (int32_t i = 1; i <= draws; ++i) {
        const uint32_t a = Random_Int(count);
        const uint32_t b = Random_Int(count);
        SwapSlots(&items[a], &items[b]);
    }
}

void CDS_List::MarkObjects(uint32_t word0, uint32_t word1) {
    for (int32_t p = 0; p < count; ++p) GC_MarkValue(&items[p], word0, word1);
}

void CDS_List::WriteToString(char** out) const {
    CStream stream(0);
    stream.WriteInteger(kListMarker);
    stream.WriteInteger(count);
    FrameGuard_Count(WorkUnits(count, WORK_ITEMS));
    for (int32_t p = 0; p < count; ++p) DsWriteValue(&stream, &items[p]);
    stream.ToHex(out);
}

bool CDS_List::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    stream.FromHex(text);
    const int32_t marker = stream.ReadInteger();
    // Checked before Clear, so text with another marker leaves the list as it was.
    if (marker != kListMarker && marker != kOldListMarker) return false;
    const int version = DsReadVersion(marker, legacy);
    Clear();
    const int32_t n = DsReadCount(&stream);
    // Clear freed only the slots below the old count; later ones may still hold copies, so they
    // are released before the array can shrink to n.
    for (int32_t s = n; s < capacity; ++s) RValue_Free(&items[s]);
    items = static_cast<RValue*>(MEM_REALLOC(items, static_cast<uint32_t>(n) * sizeof(RValue)));
    if (n > capacity)
        std::memset(static_cast<void*>(items + capacity), 0, static_cast<size_t>(n - capacity) * sizeof(RValue));
    capacity = n;
    count = n;
    FrameGuard_Count(WorkUnits(n, WORK_ITEMS));
    for (int32_t p = 0; p < n; ++p) DsReadValue(&items[p], &stream, version);
    return true;
}
