// The variable list: a 64-bucket hash of variables keyed by id, by name or by
// any value, with a free list of nodes shared by every list, and its save form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_access.h"

class IBuffer;

struct VariableListNode {
    VariableListNode* nextInBucket;
    VariableListNode* nextFree;
    RValue key;
    RValue value;
    uint32_t hash;
};

constexpr int VARIABLE_LIST_BUCKETS = 64;

// Set when a target read finds no instance; cleared by the reads.
extern bool VariableNotFound;
// The game option that makes a read of a never-written variable fail.
extern bool UninitialisedVariableIsError;

class CVariableList {
    // User slot ids, from VARIABLE_ID_USER_BASE on, are indexed by slot (at
    // most SLOT_INDEX_LIMIT), in pages of SLOT_PAGE_SIZE made when a node of
    // theirs is added. The first pages' table lies in the list itself, first,
    // so that a lookup reads one line of the list.
    static constexpr uint32_t SLOT_PAGE_SIZE = 32;
    static constexpr uint32_t SLOT_INDEX_LIMIT = 1u << 20;
    static constexpr uint32_t INLINE_SLOT_PAGES = 32;

    // Per page: the first node of the id's bucket keyed by that id, or NULL.
    VariableListNode** firstPages[INLINE_SLOT_PAGES] = {};
    // The pages from INLINE_SLOT_PAGES on.
    VariableListNode*** morePages = nullptr;
    int32_t morePageCount = 0;

public:
    CVariableList();
    virtual ~CVariableList();
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    VariableListNode* buckets[VARIABLE_LIST_BUCKETS];
    int count;

    // The node a bucket walk finds first for the id; ids of user slots come
    // straight from the slot index.
    VariableListNode* FindById(int id) const {
        const uint32_t slot = static_cast<uint32_t>(id) - static_cast<uint32_t>(VARIABLE_ID_USER_BASE);
        const uint32_t p = slot / SLOT_PAGE_SIZE;
        VariableListNode* const* page;
        if (p < INLINE_SLOT_PAGES)
            page = firstPages[p];
        else if (p - INLINE_SLOT_PAGES < static_cast<uint32_t>(morePageCount))
            page = morePages[p - INLINE_SLOT_PAGES];
        else if (slot < SLOT_INDEX_LIMIT)
            return nullptr;  // past the pages: no node was added
        else
            return WalkForId(id);
        return page != nullptr ? page[slot % SLOT_PAGE_SIZE] : nullptr;
    }
    bool Exists(int id) const { return FindById(id) != nullptr; }
    VariableListNode* FindByName(const char* name) const;
    VariableListNode* FindByValue(RValue* key) const;

    bool GetValue(int id, int arrayIndex, RValue* out);
    void SetValue(int id, int arrayIndex, const RValue* value);

    static VariableListNode* NewNode(int id);
    static VariableListNode* NewNamedNode(const char* name);
    static VariableListNode* NewValueNode(const RValue* key);
    static VariableListNode* CloneNode(const VariableListNode* node);
    static void FreeNode(VariableListNode* node);

    void Add(VariableListNode* node);
    void Remove(VariableListNode* node);
    void Clear();
    void Reset();
    void CopyFrom(const CVariableList* other);

    void Serialise(IBuffer* buffer) const;
    // Replaces the list with the saved one. False (after a runtime error) when
    // the data is cut short or holds a count it cannot contain; the list then
    // keeps the nodes read so far.
    bool Deserialise(IBuffer* buffer);

private:
    VariableListNode* WalkForId(int id) const;
    // Where page p's table entry lies; NULL past the table unless grow.
    VariableListNode*** PageEntry(uint32_t p, bool grow);
    void IndexAdded(VariableListNode* node);
    void IndexRemoved(const VariableListNode* node);
    void FreeSlotIndex();
};
