/*
 * Keeps the variables of one store in a hash table of chained nodes and supplies the memory those
 * nodes live in. A lookup picks a chain from the low bits of a node's hash; once a list holds more
 * than INDEX_FROM nodes, a paged slot index also maps user variable ids to their nodes. Nodes and
 * index pages come from free lists shared by every list and go back there when freed, until
 * VariableList_GiveBack hands unused memory to the heap. The order is make a node, fill in its key
 * and hash, then Add it, because the hash decides where Add links it and where Remove searches.
 * Saving writes variable names instead of ids, and loading turns the names back into ids.
 */
#include "runtime/core/variable_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/crc32.h"
#include "runtime/core/error.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_count.h"
#include "runtime/core/operators.h"
#include "runtime/core/serialise.h"
#include "runtime/core/variable_names.h"

bool VariableNotFound = false;
// Decides what GetValue does for an id the list does not hold: false gives 0 and success, true
// gives 12345678.9 and failure.
bool UninitialisedVariableIsError = false;

namespace {

// Smallest save form of one node: an empty name (its NUL) and a value's kind word.
constexpr int64_t MIN_SAVED_NODE_BYTES = 5;

// Nodes live in slabs of 4 KiB, in 64-byte cells after the slab's own cell.
// Nodes are taken from one slab until it is full, so the nodes made together
// (an instance's variables) lie together; a freed node goes back to its slab,
// and a slab with free cells waits on a stack to be the next one taken from.
// Slabs are kept for reuse, as freed nodes always were.
constexpr uintptr_t kSlabBytes = 4096;
constexpr size_t kCellBytes = 64;
constexpr size_t kCellsPerSlab = kSlabBytes / kCellBytes;
// A larger node would run into the next cell, since cells are laid out at fixed 64-byte steps.
static_assert(sizeof(VariableListNode) <= kCellBytes);
static_assert(sizeof(CVariableList) <= 32, "a list is one block of the 32-byte pool");

// Header in cell 0 of each slab, which leaves 63 of the 64 cells for nodes. A slab with free cells
// is either CurrentSlab or on the waiting stack; a full one that is no longer current is on
// neither until a node comes back to it.
struct NodeSlab {
    VariableListNode* free;  // its free cells, linked through nextFree
    NodeSlab* nextWaiting;   // the stack of slabs with free cells
    // True while the slab is on the stack, so that a second freed node does not push it again and
    // make the links loop.
    bool waiting;
    // GiveBack releases a run once this is 0 in all of its slabs, so each take and return has to
    // be counted.
    uint16_t used;           // cells taken
};
static_assert(sizeof(NodeSlab) <= kCellBytes);

NodeSlab* CurrentSlab = nullptr;
NodeSlab* WaitingSlabs = nullptr;

// Works because slabs are aligned to their own size: clearing the low 12 bits of a node's address,
// say 0x7f2340, gives its slab, 0x7f2000. The node must have come from TakeNode.
NodeSlab* SlabOf(const VariableListNode* node) {
    return reinterpret_cast<NodeSlab*>(reinterpret_cast<uintptr_t>(node) & ~(kSlabBytes - 1));
}

// Slabs are cut from runs of 64, one aligned block each: a block of its own
// aligned to its size left the C heap a hole of up to a slab before each.
constexpr size_t kSlabsPerRun = 64;
constexpr size_t kRunBytes = kSlabBytes * kSlabsPerRun;
// Next uncut slab and end of the newest run. Equal pointers, as with the two nulls at the start,
// mean that nothing is left to cut.
char* RunNext = nullptr;
char* RunEnd = nullptr;
// Every run, by address.
std::vector<char*>& Runs() {
    // Held by pointer and never deleted, so the vector stays usable while static objects are being
    // destroyed at exit.
    static auto* runs = new std::vector<char*>;
    return *runs;
}

NodeSlab* NewSlab() {
    if (RunNext == RunEnd) {
        RunNext = static_cast<char*>(::operator new(kRunBytes, std::align_val_t(kSlabBytes)));
        RunEnd = RunNext + kRunBytes;
        std::vector<char*>& runs = Runs();
        // Inserted in sorted position because GiveBack finds a slab's run by binary search.
        runs.insert(std::lower_bound(runs.begin(), runs.end(), RunNext), RunNext);
    }
    void* memory = RunNext;
    RunNext += kSlabBytes;
    // Slabs are kept: the memory held grows by a slab, not by a node.
    Memory_NoteHeld(static_cast<int64_t>(kSlabBytes));
    auto* slab = static_cast<NodeSlab*>(memory);
    slab->free = nullptr;
    slab->nextWaiting = nullptr;
    slab->waiting = false;
    slab->used = 0;
    char* cells = static_cast<char*>(memory);
    // Counts down from 63 to 1 so that the free list starts at cell 1 and hands out cells in
    // rising address order. Cell 0 is skipped because it holds the header.
    for (size_t c = kCellsPerSlab - 1; c >= 1; --c) {
        auto* node = reinterpret_cast<VariableListNode*>(cells + c * kCellBytes);
        node->nextFree = slab->free;
        slab->free = node;
    }
    return slab;
}

// Returns an unlinked node whose key and value are both the number 0. The caller sets the key and
// the hash before adding it.
VariableListNode* TakeNode() {
    // The current slab is left only when it has no free cell, so dropping the pointer loses
    // nothing: ReturnNode stacks the slab again when one of its nodes is freed.
    if (CurrentSlab == nullptr || CurrentSlab->free == nullptr) {
        if (WaitingSlabs != nullptr) {
            CurrentSlab = WaitingSlabs;
            WaitingSlabs = CurrentSlab->nextWaiting;
            CurrentSlab->waiting = false;
        } else {
            CurrentSlab = NewSlab();
        }
    }
    VariableListNode* node = CurrentSlab->free;
    CurrentSlab->free = node->nextFree;
    ++CurrentSlab->used;
    node->nextInBucket = nullptr;
    node->nextFree = nullptr;
    RValue_SetNumber(&node->key, 0.0);
    RValue_SetNumber(&node->value, 0.0);
    node->hash = 0;
    return node;
}

// Takes back the cell only; FreeNode has to release the key and value first. The current slab is
// not stacked, since TakeNode already draws from it.
void ReturnNode(VariableListNode* node) {
    NodeSlab* slab = SlabOf(node);
    node->nextFree = slab->free;
    slab->free = node;
    --slab->used;
    if (slab != CurrentSlab && !slab->waiting) {
        slab->waiting = true;
        slab->nextWaiting = WaitingSlabs;
        WaitingSlabs = slab;
    }
}

// Slot index pages given back by every list, reused before the heap; a free
// page's first entry links the next.
VariableListNode** FreeSlotPages = nullptr;
uint32_t FreeSlotPageSize = 0;  // entries of a page on that list

// Gives a page with all entries null. A reused page is not checked against size, so every caller
// must ask for the same one, as the index does with SLOT_PAGE_SIZE.
VariableListNode** TakeSlotPage(uint32_t size) {
    VariableListNode** page = FreeSlotPages;
    if (page == nullptr)
        return static_cast<VariableListNode**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(VariableListNode*)) * size));
    FreeSlotPages = reinterpret_cast<VariableListNode**>(page[0]);
    // The one entry still in use on a free page is the link; ReturnSlotPage cleared the others.
    page[0] = nullptr;
    return page;
}

// Empties the page and puts it on the free list.
void ReturnSlotPage(VariableListNode** page, uint32_t size) {
    FreeSlotPageSize = size;
    for (uint32_t i = 1; i < size; ++i) page[i] = nullptr;
    page[0] = reinterpret_cast<VariableListNode*>(FreeSlotPages);
    FreeSlotPages = page;
}

void ClearArrayIndexError() { ArrayIndexError = {false, 0, 0, 0, 0}; }

// Reads a 32-bit count. On failure *count is 0 and the result is false, so the caller can tell a
// short buffer from a saved 0.
bool ReadCount(IBuffer* buffer, int32_t* count) {
    // Never ask the buffer for an item it does not hold.
    if (buffer->BytesLeft() < 4) {
        *count = 0;
        return false;
    }
    RValue v;
    RValue_SetUndefined(&v);
    int32_t status = buffer->Read(buffer_s32, &v);
    bool ok = status == BUFFER_OK && v.Kind() == KIND_NUMBER;
    *count = ok ? static_cast<int32_t>(v.val) : 0;
    RValue_Free(&v);
    return ok;
}

}  // namespace

// Counts by walking each free cell and page, so the cost grows with the amount of spare memory.
// Ten free cells and no free pages give 640 bytes. Slabs not yet cut from the newest run are left
// out.
int64_t VariableList_SpareBytes() {
    int64_t cells = 0;
    auto freeCells = [&cells](const NodeSlab* slab) {
        for (const VariableListNode* n = slab->free; n != nullptr; n = n->nextFree) ++cells;
    };
    if (CurrentSlab != nullptr) freeCells(CurrentSlab);
    for (const NodeSlab* s = WaitingSlabs; s != nullptr; s = s->nextWaiting)
        if (s != CurrentSlab) freeCells(s);
    int64_t pages = 0;
    for (VariableListNode** p = FreeSlotPages; p != nullptr; p = reinterpret_cast<VariableListNode**>(p[0])) ++pages;
    return cells * static_cast<int64_t>(kCellBytes) +
           pages * static_cast<int64_t>(sizeof(VariableListNode*) * FreeSlotPageSize);
}

// Frees the spare index pages, then the runs in which no node is taken. One live node keeps its
// whole run of 64 slabs, 256 KiB.
void VariableList_GiveBack() {
    for (VariableListNode** page = FreeSlotPages; page != nullptr;) {
        auto** next = reinterpret_cast<VariableListNode**>(page[0]);
        MEM_FREE(page);
        page = next;
    }
    FreeSlotPages = nullptr;
    // The run still being cut stays; a whole run with no cell taken goes.
    std::vector<char*>& runs = Runs();
    // A partly cut run has to be passed over: its uncut slabs have no header yet, so their used
    // counts cannot be read.
    const char* cutting = RunNext != RunEnd ? RunEnd - kRunBytes : nullptr;
    std::vector<bool> gone(runs.size(), false);
    bool any = false;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (runs[r] == cutting) continue;
        bool unused = true;
        for (size_t k = 0; k < kSlabsPerRun && unused; ++k)
            unused = reinterpret_cast<const NodeSlab*>(runs[r] + k * kSlabBytes)->used == 0;
        gone[r] = unused;
        any = any || unused;
    }
    if (!any) return;
    // Finds the run holding a slab: the last one starting at or below its address. With runs at
    // 0x100000 and 0x180000, slab 0x13F000 gives upper_bound 1, minus 1, so run 0.
    const auto goes = [&](const NodeSlab* slab) {
        const char* at = reinterpret_cast<const char*>(slab);
        const size_t r = static_cast<size_t>(std::upper_bound(runs.begin(), runs.end(), at) - runs.begin()) - 1;
        return gone[r];
    };
    if (CurrentSlab != nullptr && goes(CurrentSlab)) CurrentSlab = nullptr;
    // Slabs about to go are unlinked before any run is deleted, because the stack's links are
    // stored inside the slabs themselves.
    NodeSlab** link = &WaitingSlabs;
    while (*link != nullptr) {
        if (goes(*link)) *link = (*link)->nextWaiting;
        else link = &(*link)->nextWaiting;
    }
    size_t kept = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (!gone[r]) {
            runs[kept++] = runs[r];
            continue;
        }
        // A newest run that is fully cut leaves both pointers at its end; they are reset so as not
        // to refer to released memory.
        if (RunEnd != nullptr && runs[r] == RunEnd - kRunBytes) RunNext = RunEnd = nullptr;
        ::operator delete(runs[r], std::align_val_t(kSlabBytes));
        // Matches the 64 single-slab notes made by NewSlab, as only fully cut runs get here.
        Memory_NoteHeld(-static_cast<int64_t>(kRunBytes));
    }
    runs.resize(kept);
}

CVariableList::CVariableList() : count(0) {}

CVariableList::~CVariableList() { Reset(); }

// Head of the first non-empty bucket from b on. A negative b starts at bucket 0; null means that
// no later bucket holds a node.
VariableListNode* CVariableList::FirstFromBucket(int b) const {
    for (int bucket = b < 0 ? 0 : b; bucket < VARIABLE_LIST_BUCKETS; ++bucket)
        if (VariableListNode* n = BucketHead(bucket)) return n;
    return nullptr;
}

// Fills nodes, which needs room for VARIABLE_LIST_BUCKETS entries, in bucket order and returns how
// many were stored. The cap cuts nothing off while there are fewer chains than buckets, since Add
// grows the chains before count can pass their number. chains must exist, because chains[0] is
// read even with mask 0.
int CVariableList::SortedNodes(VariableListNode** nodes) const {
    int held = 0;
    for (uint32_t c = 0; c <= mask; ++c)
        for (VariableListNode* n = chains[c]; n != nullptr && held < VARIABLE_LIST_BUCKETS; n = n->nextInBucket)
            nodes[held++] = n;
    // Stable by bucket: within one, the chain's order.
    for (int i = 1; i < held; ++i) {
        VariableListNode* n = nodes[i];
        int j = i;
        for (; j > 0 && BucketOf(nodes[j - 1]) > BucketOf(n); --j) nodes[j] = nodes[j - 1];
        nodes[j] = n;
    }
    return held;
}

// Twice the chains (four at first): each chain's nodes go to the two chains
// of their buckets in order, so each bucket keeps its order.
void CVariableList::GrowChains() {
    const uint32_t chainCount = ChainCount();
    const uint32_t grown = chainCount == 0 ? 4 : chainCount * 2;
    auto** next = static_cast<VariableListNode**>(
        MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(VariableListNode*)) * grown));
    VariableListNode** tails[VARIABLE_LIST_BUCKETS];
    for (uint32_t c = 0; c < grown; ++c) tails[c] = &next[c];
    for (uint32_t c = 0; c < chainCount; ++c)
        for (VariableListNode* n = chains[c]; n != nullptr;) {
            VariableListNode* after = n->nextInBucket;
            // One more hash bit now counts. Going from 4 to 8 chains, hashes 1, 5 and 9 of chain 1
            // go to chains 1, 5 and 1.
            const uint32_t to = n->hash & (grown - 1);
            n->nextInBucket = nullptr;
            *tails[to] = n;
            tails[to] = &n->nextInBucket;
            n = after;
        }
    MEM_FREE(chains);
    chains = next;
    mask = static_cast<uint8_t>(grown - 1);
}

// Address of the entry for page p; null when p lies past the table and grow is false. A later
// growth may move the table, so the address must not be kept.
VariableListNode*** CVariableList::PageEntry(uint32_t p, bool grow) {
    const int32_t at = static_cast<int32_t>(p);
    if (at >= index->pageCount) {
        if (!grow) return nullptr;
        // Doubles the table, or goes straight to p + 1 if that is more: 2 pages asked for page 5
        // become 6, 4 pages asked for page 4 become 8.
        const int32_t more = index->pageCount * 2 > at + 1 ? index->pageCount * 2 : at + 1;
        index->pages = static_cast<VariableListNode***>(MEM_REALLOC(
            index->pages, static_cast<uint32_t>(sizeof(VariableListNode**)) * static_cast<uint32_t>(more)));
        for (int32_t q = index->pageCount; q < more; ++q) index->pages[q] = nullptr;
        index->pageCount = more;
    }
    return &index->pages[at];
}

// A node the walk for its id reaches: keyed by an indexed id, in that id's
// bucket. Added at the head of its bucket, it is the first the walk meets;
// when the index is built from the walk, the first one met stays.
void CVariableList::IndexAdded(VariableListNode* node, bool onlyIfEmpty) {
    if (node->key.Kind() != KIND_INT32) return;
    const int id = node->key.v32;
    // Unsigned, so an id below 100000 wraps to a huge slot and fails the limit check below: id
    // 100007 gives slot 7, id 50 gives 4294867346.
    const uint32_t slot = static_cast<uint32_t>(id) - static_cast<uint32_t>(VARIABLE_ID_USER_BASE);
    // An int32 key made by NewValueNode carries the hash of its value, which may put it in another
    // bucket than its id. The walk for the id would miss such a node, so the index leaves it out
    // too.
    if (slot >= SLOT_INDEX_LIMIT || (node->hash & 63u) != (static_cast<uint32_t>(id) & 63u)) return;
    VariableListNode*** page = PageEntry(slot / SLOT_PAGE_SIZE, true);
    if (*page == nullptr) *page = TakeSlotPage(SLOT_PAGE_SIZE);
    VariableListNode*& entry = (*page)[slot % SLOT_PAGE_SIZE];
    if (!onlyIfEmpty || entry == nullptr) entry = node;
}

// After the node left its bucket: the id's next node in the bucket takes its place.
void CVariableList::IndexRemoved(const VariableListNode* node) {
    if (node->key.Kind() != KIND_INT32) return;
    const int id = node->key.v32;
    const uint32_t slot = static_cast<uint32_t>(id) - static_cast<uint32_t>(VARIABLE_ID_USER_BASE);
    if (slot >= SLOT_INDEX_LIMIT) return;
    // Does not grow the table: a page that was never made cannot refer to the node.
    VariableListNode*** page = PageEntry(slot / SLOT_PAGE_SIZE, false);
    // An entry for another node stays, which is the case when a newer node with the same id hides
    // this one.
    if (page == nullptr || *page == nullptr || (*page)[slot % SLOT_PAGE_SIZE] != node) return;
    (*page)[slot % SLOT_PAGE_SIZE] = WalkForId(id);
}

// Add calls this after linking its node, so the walk picks up the new one as well.
void CVariableList::BuildSlotIndex() {
    index = static_cast<SlotIndex*>(MEM_ALLOC(static_cast<uint32_t>(sizeof(SlotIndex))));
    index->pageCount = 0;
    index->pages = nullptr;
    ForEach([&](VariableListNode* n) { IndexAdded(n, true); });
}

// Pages go to the shared free list for other lists to use; the page table and the index itself go
// back to the heap.
void CVariableList::FreeSlotIndex() {
    if (index == nullptr) return;
    for (int32_t p = 0; p < index->pageCount; ++p)
        if (index->pages[p] != nullptr) ReturnSlotPage(index->pages[p], SLOT_PAGE_SIZE);
    MEM_FREE(index->pages);
    MEM_FREE(index);
    index = nullptr;
}

// Looks at string keys only. The low six hash bits choose the bucket, and the full hash is
// compared first so that most other names never reach strcmp.
VariableListNode* CVariableList::FindByName(const char* name) const {
    uint32_t hash = CRC32_String(name);
    for (VariableListNode* n = BucketHead(static_cast<int>(hash & 63u)); n != nullptr; n = NextInBucket(n)) {
        if (n->hash != hash || n->key.Kind() != KIND_STRING) continue;
        const char* text = RValue_GetCString(&n->key);
        if (text != nullptr && name != nullptr && std::strcmp(text, name) == 0) return n;
    }
    return nullptr;
}

// The hash has to match before the values are compared, so two numbers within MathEpsilon of each
// other but with different hashes are different keys.
VariableListNode* CVariableList::FindByValue(RValue* key) const {
    uint32_t hash = static_cast<uint32_t>(RValue_Hash(key));
    for (VariableListNode* n = BucketHead(static_cast<int>(hash & 63u)); n != nullptr; n = NextInBucket(n))
        if (n->hash == hash && CompareValues(&n->key, key, MathEpsilon) == 0) return n;
    return nullptr;
}

// out must already hold a valid value, because it is freed before the result for a missing id is
// stored. A missing id does not create a node.
bool CVariableList::GetValue(int id, int arrayIndex, RValue* out) {
    ClearArrayIndexError();
    VariableNotFound = false;
    VariableListNode* node = FindById(id);
    if (node != nullptr) return RefArray_GetElement(out, &node->value, arrayIndex);
    if (!UninitialisedVariableIsError) {
        RValue_Free(out);
        RValue_SetNumber(out, 0.0);
        return true;
    }
    RValue_Free(out);
    RValue_SetNumber(out, 12345678.9);
    return false;
}

// Creates the variable on its first write. The new node starts as 0 and is linked before the
// element is stored.
void CVariableList::SetValue(int id, int arrayIndex, const RValue* value) {
    ClearArrayIndexError();
    VariableListNode* node = FindById(id);
    if (node == nullptr) {
        node = NewNode(id);
        Add(node);
    }
    RValue_SetElement(&node->value, value, arrayIndex);
}

VariableListNode* CVariableList::NewNode(int id) {
    VariableListNode* node = TakeNode();
    node->key.v64 = 0;
    node->key.v32 = id;
    node->key.kind = KIND_INT32;
    // For id 100007 this is 39, the bucket in which a lookup by id searches.
    node->hash = static_cast<uint32_t>(id) & 63u;
    return node;
}

VariableListNode* CVariableList::NewNamedNode(const char* name) {
    VariableListNode* node = TakeNode();
    RValue_SetNewString(&node->key, name);
    // Must be the same hash that FindByName computes, or the node could not be found again.
    node->hash = CRC32_String(name);
    return node;
}

VariableListNode* CVariableList::NewValueNode(const RValue* key) {
    VariableListNode* node = TakeNode();
    RValue_SetUndefined(&node->key);
    RValue_Assign(&node->key, key);
    node->hash = static_cast<uint32_t>(RValue_Hash(&node->key));
    return node;
}

// Takes over the hash instead of computing it, so the copy falls in the same bucket as the
// original. It belongs to no list until it is added.
VariableListNode* CVariableList::CloneNode(const VariableListNode* node) {
    VariableListNode* copy = TakeNode();
    RValue_SetUndefined(&copy->key);
    RValue_SetUndefined(&copy->value);
    RValue_Assign(&copy->key, &node->key);
    RValue_Assign(&copy->value, &node->value);
    copy->hash = node->hash;
    return copy;
}

// Does not unlink: the node must be out of its chain already, never added, or part of a list that
// is being emptied.
void CVariableList::FreeNode(VariableListNode* node) {
    RValue_Free(&node->key);
    RValue_Free(&node->value);
    node->nextInBucket = nullptr;
    ReturnNode(node);
}

// Takes over the node and links it at the head of its chain. Duplicate keys are not checked for; a
// newer node is met before an older one with the same key.
void CVariableList::Add(VariableListNode* node) {
    const uint32_t chainCount = ChainCount();
    // Has to come before the head is chosen, since growing changes mask. The first node brings 4
    // chains, and the fifth makes them 8.
    if (static_cast<uint32_t>(count) >= chainCount && chainCount < VARIABLE_LIST_BUCKETS) GrowChains();
    VariableListNode** head = &chains[node->hash & mask];
    node->nextInBucket = *head;
    *head = node;
    ++count;
    if (index != nullptr) IndexAdded(node, false);
    else if (count > INDEX_FROM) BuildSlotIndex();
}

// Unlinks and frees the node; one that is not in the list is left alone and not freed. The hash
// must be the one it was added with, or the wrong chain is searched.
void CVariableList::Remove(VariableListNode* node) {
    if (chains == nullptr) return;
    VariableListNode** link = &chains[node->hash & mask];
    while (*link != nullptr && *link != node) link = &(*link)->nextInBucket;
    if (*link == nullptr) return;  // not in this list
    *link = node->nextInBucket;
    --count;
    // Runs between unlinking and freeing: the new walk for the id must not meet this node, but its
    // key still has to be readable.
    if (index != nullptr) IndexRemoved(node);
    FreeNode(node);
}

void CVariableList::Clear() {
    ForEach([](VariableListNode* n) { FreeNode(n); });
    FreeSlotIndex();
}

// Clear comes first because it walks the chains. Their heads then point at freed nodes, so the
// array is dropped and the list starts again from nothing.
void CVariableList::Reset() {
    Clear();
    MEM_FREE(chains);
    chains = nullptr;
    mask = 0;
    count = 0;
}

// Replaces the contents; a null other leaves the list empty. As Add links at the head, nodes
// sharing a bucket end up in the reverse of their order in other.
void CVariableList::CopyFrom(const CVariableList* other) {
    Reset();
    if (other == nullptr || other == this) return;
    other->ForEach([&](const VariableListNode* n) { Add(CloneNode(n)); });
}

// Writes the count, then a name and a value for each node. A key that is neither an id nor a
// string still gets a placeholder name, so the number of records agrees with the count.
void CVariableList::Serialise(IBuffer* buffer) const {
    RValue& scratch = buffer->scratch;
    RValue_SetNumber(&scratch, count);
    buffer->Write(buffer_s32, &scratch);
    ForEach([&](const VariableListNode* n) {
        const char* name;
        if (n->key.Kind() == KIND_INT32) name = Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, n->key.v32);
        else if (n->key.Kind() == KIND_STRING) name = RValue_GetCString(&n->key);
        else name = "<unknown variable>";
        buffer->WriteString(name);
        RValue_Serialise(&n->value, buffer);
    });
    RValue_SetUndefined(&scratch);
}

// Replaces the contents with the saved form. A failure part way leaves the variables read so far
// in the list, and a count below 1 is a valid empty list.
bool CVariableList::Deserialise(IBuffer* buffer) {
    Reset();
    int32_t saved = 0;
    if (!ReadCount(buffer, &saved)) {
        Error_Runtime("Load game failed: the variable data is cut short");
        return false;
    }
    if (saved < 1) return true;
    // Checked before the loop so that a damaged count is refused at once: with 499 bytes left at
    // most 99 nodes fit, so a count of 100 fails.
    if (saved > buffer->BytesLeft() / MIN_SAVED_NODE_BYTES) {
        Error_Runtime("Load game failed: %d saved variables do not fit in the data", saved);
        return false;
    }
    for (int32_t i = 0; i < saved; ++i) {
        char* name = buffer->ReadString();
        if (name == nullptr) {
            Error_Runtime("Load game failed: the variable data is cut short");
            return false;
        }
        int id = Code_Variable_FindUser(name);
        bool ok;
        if (id < 0) {
            DebugConsole->Output("WARNING: Load game failed to find variable \"%s\"\n", name);
            RValue temp;
            RValue_SetUndefined(&temp);
            // The value of an unknown variable is still read, then dropped, to bring the buffer to
            // the next name.
            ok = RValue_Deserialise(&temp, buffer);
            RValue_Free(&temp);
        } else {
            VariableListNode* node = TakeNode();
            node->key.v64 = 0;
            node->key.v32 = id;
            node->key.kind = KIND_INT32;
            // The whole id is stored here, while NewNode keeps its low six bits. Both choose the
            // same bucket: 100007 & 63 is 39.
            node->hash = static_cast<uint32_t>(id);
            RValue_SetUndefined(&node->value);
            ok = RValue_Deserialise(&node->value, buffer);
            if (ok) Add(node);
            else FreeNode(node);
        }
        MEM_FREE(name);
        if (!ok) {
            Error_Runtime("Load game failed: the variable data is cut short");
            return false;
        }
    }
    return true;
}
