// ds_list: a growable list of script values. Elements may carry a mark
// naming a nested list or map that the list owns.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

class CDS_List {
public:
    CDS_List() = default;
    virtual ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    int32_t Size() const { return count; }
    bool Empty() const { return count == 0; }
    // The element at the position; null outside the list. Valid until the list changes.
    RValue* GetValue(int32_t position);
    void Add(const RValue* value);
    void Insert(int32_t position, const RValue* value);
    // Stores a copy at the position, growing the list; out (when given) first
    // receives the previous value. Null for a negative position.
    RValue* Set(int32_t position, const RValue* value, RValue* out);
    void Replace(int32_t position, const RValue* value);
    void Delete(int32_t position);
    int32_t FindIndex(const RValue* value) const;
    // Destroys the nested containers of marked elements and empties the list.
    void Clear();
    void CopyFrom(const CDS_List* source);
    void Sort(bool ascending);
    void Shuffle();
    void MarkObjects(uint32_t word0, uint32_t word1);
    // The text form as a memory-manager text (null for none).
    void WriteToString(char** out) const;
    bool ReadFromString(const char* text, bool legacy);

    int32_t count = 0;
    int32_t capacity = 0;
    RValue* items = nullptr;

private:
    // Reallocates to newCapacity slots, zero-filling the new ones.
    void Resize(int32_t newCapacity);
};
