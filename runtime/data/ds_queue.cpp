/*
 * Stores a queue in one array whose live values lie from head up to, but not including, tail.
 * Enqueue writes at tail, Dequeue steps head forward, and slots before head keep their old values
 * until they are overwritten or cleared. Copying, marking and the text form cover the whole
 * capacity and keep head and tail as positions in it.
 */
#include "runtime/data/ds_queue.h"

#include "runtime/core/memory_manager.h"
#include "runtime/core/work_count.h"
#include "runtime/data/ds_seams.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/ds_text.h"
#include "runtime/data/memory_stream.h"

namespace {

}  // namespace

CDS_Queue::CDS_Queue() { Clear(); }

CDS_Queue::~CDS_Queue() {
    // Clear frees the values but keeps the block, so the block is freed separately here.
    Clear();
    MEM_FREE(items);
    items = nullptr;
}

void CDS_Queue::Enqueue(const RValue* value) {
    if (tail >= capacity) {
        items = Ds_GrowSlots(items, tail + 16);
        capacity = tail + 16;
    }
    RValue_Assign(&items[tail], value);
    ++tail;
}

RValue* CDS_Queue::Dequeue() {
    if (head == tail) return nullptr;
    RValue* removed = &items[head];
    ++head;
    // Compaction waits until head is at least 17 and past half of tail. With tail 33, the removal
    // that brings head to 17 copies slots 17 to 32 into 0 to 15; slot 16, the one returned, is not
    // written. In general live is at most head - 1, which keeps the returned pointer good.
    if (head >= 17 && head > tail / 2) {
        if (head == tail) {
            head = 0;
            tail = 0;
        } else {
            const int32_t live = tail - head;
            FrameGuard_Count(WorkUnits(live, WORK_ITEMS));
            for (int32_t i = 0; i < live; ++i) RValue_Assign(&items[i], &items[head + i]);
            tail = live;
            head = 0;
        }
    }
    return removed;
}

RValue* CDS_Queue::Head() { return head == tail ? nullptr : &items[head]; }

RValue* CDS_Queue::Tail() { return head == tail ? nullptr : &items[tail - 1]; }

void CDS_Queue::Clear() {
    tail = 0;
    head = 0;
    FrameGuard_Count(WorkUnits(capacity, WORK_ITEMS));
    for (int32_t i = 0; i < capacity; ++i) RValue_Free(&items[i]);
    // With capacity 0 the next Enqueue goes through Ds_GrowSlots again, starting from the kept
    // block.
    capacity = 0;
}

void CDS_Queue::CopyFrom(CDS_Queue* source) {
    if (source == this) return;
    Clear();
    if (source == nullptr) return;
    tail = source->tail;
    head = source->head;
    if (source->capacity > 0) items = Ds_GrowSlots(items, source->capacity);
    capacity = source->capacity;
    FrameGuard_Count(WorkUnits(capacity, WORK_ITEMS));
    for (int32_t i = 0; i < capacity; ++i) RValue_Assign(&items[i], &source->items[i]);
}

void CDS_Queue::MarkObjects(uint32_t word0, uint32_t word1) {
    FrameGuard_Count(WorkUnits(capacity, WORK_ITEMS));
    for (int32_t i = 0; i < capacity; ++i) GC_MarkValue(&items[i], word0, word1);
}

namespace {

constexpr int32_t kQueueMarker = 202;
constexpr int32_t kOldQueueMarker = 201;

}  // namespace

void CDS_Queue::WriteToString(char** out) const {
    CStream stream(0);
    stream.WriteInteger(kQueueMarker);
    stream.WriteInteger(tail);
    stream.WriteInteger(head);
    stream.WriteInteger(capacity);
    FrameGuard_Count(WorkUnits(capacity, WORK_ITEMS));
    for (int32_t i = 0; i < capacity; ++i) DsWriteValue(&stream, &items[i]);
    stream.ToHex(out);
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    stream.FromHex(text);
    const int32_t marker = stream.ReadInteger();
    if (marker != kQueueMarker && marker != kOldQueueMarker) return false;
    const int version = DsReadVersion(marker, legacy);
    Clear();
    const int32_t t = stream.ReadInteger();
    const int32_t h = stream.ReadInteger();
    const int32_t n = DsReadCount(&stream);
    if (n > 0) items = Ds_GrowSlots(items, n);
    capacity = n;
    // A damaged text cannot put the ends outside the slots read.
    tail = t < 0 ? 0 : (t > n ? n : t);
    // Tail is limited first because head is limited by it: 16 slots with a stored tail of 40 and
    // head of 20 give 16 and 16, an empty queue.
    head = h < 0 ? 0 : (h > tail ? tail : h);
    FrameGuard_Count(WorkUnits(n, WORK_ITEMS));
    for (int32_t i = 0; i < n; ++i) DsReadValue(&items[i], &stream, version);
    return true;
}
