// The ds_stack container: last in, first out.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

class CDS_Stack {
public:
    CDS_Stack();
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    void Push(const RValue* value);
    // The removed top value (valid until a later Push reaches its slot), or NULL.
    RValue* Pop();
    RValue* Top();
    int Size() const { return count; }
    bool Empty() const { return count == 0; }
    // Releases the values and frees the array.
    void Clear();
    void CopyFrom(CDS_Stack* source);
    void MarkObjects(uint32_t word0, uint32_t word1);
    // The text form: a new memory-manager text.
    void WriteToString(char** out) const;
    // Rebuilds from the text form; false (unchanged) for another marker.
    bool ReadFromString(const char* text, bool legacy);

    int32_t count = 0;
    int32_t capacity = 0;
    RValue* items = nullptr;  // items[0] is the bottom
};

// A new empty stack in the lowest free id of the stack table.
int32_t DsStack_Create();
