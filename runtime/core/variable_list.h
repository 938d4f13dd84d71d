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

// The bytes of the variable store kept for reuse and counted as held: the free
// cells of the node slabs and the free slot index pages. A walk of them, for
// measuring what the variables in use take.
int64_t VariableList_SpareBytes();
// Between rooms: the runs of node slabs with no cell taken and the free slot
// index pages go back to the heap, and leave the count.
void VariableList_GiveBack();

class CVariableList {
public:
    CVariableList();
    virtual ~CVariableList();
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    // Walks of the buckets 0 .. 63, each bucket's nodes from its head.
    VariableListNode* First() const { return FirstFromBucket(0); }
    VariableListNode* Next(const VariableListNode* node) const {
        VariableListNode* n = NextInBucket(node);
        return n != nullptr ? n : FirstFromBucket(BucketOf(node) + 1);
    }
    // The first node of the walk in bucket b or after it.
    VariableListNode* FirstFromBucket(int b) const;
    // The head of bucket b, and the node after one in its bucket.
    VariableListNode* BucketHead(int b) const {
        if (chains == nullptr || b < 0 || b >= VARIABLE_LIST_BUCKETS) return nullptr;
        VariableListNode* n = chains[static_cast<uint32_t>(b) & mask];
        while (n != nullptr && BucketOf(n) != b) n = n->nextInBucket;
        return n;
    }
    static VariableListNode* NextInBucket(const VariableListNode* node) {
        VariableListNode* n = node->nextInBucket;
        while (n != nullptr && ((n->hash ^ node->hash) & 63u) != 0) n = n->nextInBucket;
        return n;
    }
    static int BucketOf(const VariableListNode* node) { return static_cast<int>(node->hash & 63u); }
    // Calls fn (node) in walk order; fn may free the node it is given.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        if (chains == nullptr) return;
        if (mask == VARIABLE_LIST_BUCKETS - 1) {
            for (uint32_t c = 0; c < VARIABLE_LIST_BUCKETS; ++c)
                for (VariableListNode* n = chains[c]; n != nullptr;) {
                    VariableListNode* next = n->nextInBucket;
                    fn(n);
                    n = next;
                }
            return;
        }
        // Fewer chains than buckets: the list holds at most one node per
        // chain, sorted here by bucket, each bucket's nodes in chain order.
        VariableListNode* nodes[VARIABLE_LIST_BUCKETS];
        const int held = SortedNodes(nodes);
        for (int i = 0; i < held; ++i) fn(nodes[i]);
    }

    // The node a bucket walk finds first for the id; in a long list, ids of
    // user slots come straight from the slot index.
    VariableListNode* FindById(int id) const {
        if (index != nullptr) return IndexedFind(id);
        return WalkForId(id);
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
    // The 64 buckets are kept in mask + 1 chains (4 to 64, at least one per
    // node; none while chains is NULL): chain c holds the nodes of the buckets
    // whose number AND mask is c, each bucket's nodes in their own order.
    VariableListNode** chains = nullptr;
    // Past INDEX_FROM nodes, user slot ids (from VARIABLE_ID_USER_BASE on, at
    // most SLOT_INDEX_LIMIT) are indexed by slot, in pages of SLOT_PAGE_SIZE
    // made when a node of theirs is added.
    struct SlotIndex {
        int32_t pageCount;
        // Per page: the first node of the id's bucket keyed by that id, or NULL.
        VariableListNode*** pages;
    };
    SlotIndex* index = nullptr;
    uint8_t mask = 0;
    static constexpr int INDEX_FROM = 64;
    static constexpr uint32_t SLOT_PAGE_SIZE = 32;
    static constexpr uint32_t SLOT_INDEX_LIMIT = 1u << 20;

    uint32_t ChainCount() const { return chains != nullptr ? static_cast<uint32_t>(mask) + 1 : 0; }
    VariableListNode* WalkForId(int id) const {
        const uint32_t b = static_cast<uint32_t>(id) & 63u;
        if (chains == nullptr) return nullptr;
        for (VariableListNode* n = chains[b & mask]; n != nullptr; n = n->nextInBucket)
            if (n->key.Kind() == KIND_INT32 && n->key.v32 == id && (n->hash & 63u) == b) return n;
        return nullptr;
    }
    // The nodes of a list of fewer than 64 chains in walk order; their number.
    int SortedNodes(VariableListNode** nodes) const;
    VariableListNode* IndexedFind(int id) const {
        const uint32_t slot = static_cast<uint32_t>(id) - static_cast<uint32_t>(VARIABLE_ID_USER_BASE);
        const uint32_t p = slot / SLOT_PAGE_SIZE;
        if (p < static_cast<uint32_t>(index->pageCount)) {
            VariableListNode* const* page = index->pages[p];
            return page != nullptr ? page[slot % SLOT_PAGE_SIZE] : nullptr;
        }
        if (slot < SLOT_INDEX_LIMIT) return nullptr;  // past the pages: no node was added
        return WalkForId(id);
    }
    void GrowChains();
    // Where page p's table entry lies; NULL past the table unless grow.
    VariableListNode*** PageEntry(uint32_t p, bool grow);
    void BuildSlotIndex();
    void IndexAdded(VariableListNode* node, bool onlyIfEmpty);
    void IndexRemoved(const VariableListNode* node);
    void FreeSlotIndex();

public:
    // Beside the chains' mask: the list fills 32 bytes.
    int count;
};
