// The ds_queue container: first in, first out, over a non-circular array that
// compacts once more than half of it is taken out.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

class CDS_Queue {
public:
    CDS_Queue();
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    void Enqueue(const RValue* value);
    // The removed oldest value (valid until a later Enqueue reaches its slot), or NULL.
    RValue* Dequeue();
    RValue* Head();
    RValue* Tail();
    int Size() const { return tail - head; }
    bool Empty() const { return tail == head; }
    void Clear();
    void CopyFrom(CDS_Queue* source);
    void MarkObjects(uint32_t word0, uint32_t word1);
    // The text form: a new memory-manager text.
    void WriteToString(char** out) const;
    // Rebuilds from the text form; false (unchanged) for another marker.
    bool ReadFromString(const char* text, bool legacy);

    int32_t tail = 0;  // one past the newest value
    int32_t head = 0;  // the oldest value
    int32_t capacity = 0;
    RValue* items = nullptr;
};

// Runtime entry points over the queue built-ins (their id checks and messages included).
struct DsQueueEntry {
    double number;
    void* pointer;  // when not NULL, enqueued as a pointer value instead of the number
};
int DsQueue_Create();
void DsQueue_Enqueue(int id, int n, const DsQueueEntry* entries);
void DsQueue_Dequeue(int id, RValue* out);
int DsQueue_Size(int id);
void DsQueue_Clear(int id);
