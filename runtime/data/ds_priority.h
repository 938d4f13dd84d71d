// The ds_priority container: unordered (value, priority) entries whose
// extremes are found by scanning.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

class CDS_Priority {
public:
    CDS_Priority();
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    void Add(const RValue* value, const RValue* priority);
    void ChangePriority(const RValue* value, const RValue* priority);
    void DeleteValue(const RValue* value);
    RValue* FindPriority(const RValue* value);
    RValue* FindMin();
    RValue* FindMax();
    // result becomes the number 0, then the removed entry's value.
    void DeleteMin(RValue* result);
    void DeleteMax(RValue* result);
    int Size() const { return count; }
    bool Empty() const { return count == 0; }
    void Clear();
    void CopyFrom(CDS_Priority* source);
    void MarkObjects(uint32_t word0, uint32_t word1);
    // The text form: a new memory-manager text.
    void WriteToString(char** out) const;
    // Rebuilds from the text form; false (unchanged) for another marker.
    bool ReadFromString(const char* text, bool legacy);

    int32_t count = 0;
    int32_t valueCapacity = 0;
    RValue* values = nullptr;
    int32_t priorityCapacity = 0;
    RValue* priorities = nullptr;

private:
    int FindIndex(const RValue* value) const;
    int Extreme(bool max) const;
    void DeleteAt(int m, RValue* result);
};
