// The pattern every resource table follows: a count of slots, an array of
// owned resource objects and a parallel array of owned names. An empty slot
// (offset 0 in the archive, or a deleted resource) holds NULL and is never
// reused; resources made at run time take the slot after the last and are
// named after it ("__newsprite%d", ...).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/core/memory_manager.h"
#include "runtime/core/name_index.h"
#include "runtime/core/strings.h"

// Run-time name formats.
constexpr const char* RESOURCE_NAME_SPRITE = "__newsprite%d";
constexpr const char* RESOURCE_NAME_BACKGROUND = "__newbackground%d";
constexpr const char* RESOURCE_NAME_FONT = "__newfont%d";
constexpr const char* RESOURCE_NAME_PATH = "__newpath%d";
constexpr const char* RESOURCE_NAME_TIMELINE = "__newtimeline%d";
constexpr const char* RESOURCE_NAME_ROOM = "__newroom%d";
constexpr const char* RESOURCE_NAME_OBJECT = "__newobject%d";

// The literal name of a missing resource.
constexpr const char* RESOURCE_UNDEFINED = "<undefined>";

// A run-time resource's name for a slot index: the format filled into 256
// bytes, copied through the memory manager.
inline char* Resource_NewName(const char* format, int index) {
    char name[256];
    std::snprintf(name, sizeof(name), format, index);
    return String_Copy(name);
}

// The accessors over a table's arrays (the script table keeps its own globals).
template <typename T>
bool Resource_Exists(int count, T* const* items, int index) {
    return index >= 0 && index < count && items != nullptr && items[index] != nullptr;
}
template <typename T>
const char* Resource_Name(int count, T* const* items, char* const* names, int index) {
    if (!Resource_Exists(count, items, index) || names == nullptr || names[index] == nullptr) return RESOURCE_UNDEFINED;
    return names[index];
}
template <typename T>
T* Resource_Get(int count, T* const* items, int index) {
    if (index < 0 || index >= count || items == nullptr) return nullptr;
    return items[index];
}
// Ascending: the lowest index wins; descending: the highest.
template <typename T>
int Resource_FindByName(int count, T* const* items, char* const* names, const char* name, bool descending) {
    if (name == nullptr || items == nullptr || names == nullptr) return -1;
    for (int k = 0; k < count; ++k) {
        const int i = descending ? count - 1 - k : k;
        if (items[i] != nullptr && names[i] != nullptr && std::strcmp(names[i], name) == 0) return i;
    }
    return -1;
}

template <typename T>
class ResourceTable {
public:
    using Deleter = void (*)(T* item);

    // growStep 0: the arrays grow by exactly one slot per addition.
    explicit ResourceTable(Deleter deleter, int growStep = 0) : deleter_(deleter), growStep_(growStep) {}
    ~ResourceTable() { Free(); }
    ResourceTable(const ResourceTable&) = delete;
    ResourceTable& operator=(const ResourceTable&) = delete;

    int Count() const { return count_; }
    bool Exists(int index) const { return Resource_Exists(count_, items_, index); }
    const char* Name(int index) const { return Resource_Name(count_, items_, names_, index); }
    T* Get(int index) const { return Resource_Get(count_, items_, index); }
    // Through the name index, kept for the table's version.
    int FindByName(const char* name, bool descending = false) const {
        if (items_ == nullptr || names_ == nullptr) return -1;
        return index_.Find(
            name, version_, count_, descending, [this](int i) { return items_[i] != nullptr; },
            [this](int i) { return names_[i]; });
    }
    T* const* Items() const { return items_; }
    // Moves on with every change of a slot.
    uint64_t Version() const { return version_; }
    char* const* Names() const { return names_; }

    // Sets both arrays to n slots (new ones empty); items beyond n are deleted.
    bool SetLength(int n) {
        ++version_;
        if (n < 0) n = 0;
        for (int i = n; i < count_; ++i) DropSlot(i);
        if (n > capacity_) {
            if (!Grow(n)) return false;
        }
        for (int i = count_; i < n; ++i) {
            items_[i] = nullptr;
            names_[i] = nullptr;
        }
        count_ = n;
        return true;
    }
    // Stores an item and an owned name in a slot below the count.
    void Set(int index, T* item, char* name) {
        if (index < 0 || index >= count_) return;
        ++version_;
        DropSlot(index);
        items_[index] = item;
        names_[index] = name;
    }
    // Appends a run-time resource named by the format; answers its index, -1
    // when the arrays cannot grow (the item then stays the caller's).
    int Add(T* item, const char* format) {
        ++version_;
        const int index = count_;
        if (index >= capacity_ && !Grow(growStep_ > 0 ? capacity_ + growStep_ : index + 1)) return -1;
        items_[index] = item;
        names_[index] = Resource_NewName(format, index);
        count_ = index + 1;
        return index;
    }
    // Deletes the resource of a slot; the slot stays empty for good.
    bool Delete(int index) {
        if (!Exists(index)) return false;
        ++version_;
        DropSlot(index);
        return true;
    }
    // Deletes every resource and name and frees the arrays (count 0).
    void Free() {
        ++version_;
        for (int i = 0; i < count_; ++i) DropSlot(i);
        MEM_FREE(items_);
        MEM_FREE(names_);
        items_ = nullptr;
        names_ = nullptr;
        count_ = 0;
        capacity_ = 0;
    }

private:
    void DropSlot(int i) {
        if (items_[i] != nullptr && deleter_ != nullptr) deleter_(items_[i]);
        items_[i] = nullptr;
        MEM_FREE(names_[i]);
        names_[i] = nullptr;
    }
    bool Grow(int capacity) {
        auto* items = static_cast<T**>(MEM_REALLOC(items_, static_cast<uint32_t>(sizeof(T*) * capacity)));
        if (items == nullptr) return false;
        items_ = items;
        auto* names = static_cast<char**>(MEM_REALLOC(names_, static_cast<uint32_t>(sizeof(char*) * capacity)));
        if (names == nullptr) return false;
        names_ = names;
        for (int i = capacity_; i < capacity; ++i) {
            items_[i] = nullptr;
            names_[i] = nullptr;
        }
        capacity_ = capacity;
        return true;
    }

    Deleter deleter_;
    int growStep_;
    int count_ = 0;
    int capacity_ = 0;
    T** items_ = nullptr;
    char** names_ = nullptr;
    // Changes with every change of a slot (item or name); starts where the
    // index has never been made.
    uint64_t version_ = 1;
    mutable NameIndex index_;
};

// The chunk reader of the pattern: u32 count, then count u32 archive offsets
// (0 an empty slot); each record is made by load (record address, archive
// base) and named by a copy of the text its first u32 points at. False for a
// damaged chunk or record.
bool ResourceChunk_Read(const uint8_t* data, uint32_t length, const char* chunk, uint32_t recordSize,
                        bool (*load)(int index, const uint8_t* record, uint8_t* base, char* name, void* user),
                        uint8_t* base, void* user, int* countOut);
