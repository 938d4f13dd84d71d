/*
 * Keeps the runtime's store objects: it creates them, gives each a slot in a global table, finds
 * or makes their value cells, and recycles them. Alloc takes an object from the free list or makes
 * a new one, then enters it in ScriptObjectTable; Free releases its values, empties its table slot
 * and puts it back on the list. TableBits mirrors which table slots are taken, so every change to
 * the table's items must change the bits too. Reads and adders reach a value through GetSlot or
 * FindOrAddNamed, which create the cell when it is missing. MarkReachable walks the same slots and
 * lists, using table slots as indices into the collector's marks.
 */
#include "runtime/core/object_base.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/collector.h"
#include "runtime/core/seams.h"
#include "runtime/core/variable_names.h"
#include "runtime/core/variable_list.h"

// The braces set length, capacity and items; count and searchStart take their default of 0.
ScriptObjectTableType ScriptObjectTable = {0, 0, nullptr};

namespace {

// Last in, first out, linked through nextFree. A pooled object keeps its slot array and variable
// list for reuse, and its tableSlot is -1.
TKObjectBase* FreeObjects = nullptr;

constexpr int32_t kFirstTableCapacity = 128;

// Overwrites cells without releasing them, so they must be fresh memory or hold values already
// released.
void FillSlots(RValue* cells, int count, uint32_t kind) {
    for (int i = 0; i < count; ++i) {
        cells[i].v64 = 0;
        cells[i].flags = 0;
        cells[i].kind = kind;
    }
}

// Which table slots are taken, one bit per slot (bits past the capacity set),
// and per word of them whether it is full: the first empty slot from any
// start is found in a few word reads.
struct SlotBits {
    std::vector<uint64_t> taken;
    std::vector<uint64_t> fullWords;

    // Needed whenever the capacity changes, since both vectors are sized from it. With capacity
    // 432 there are 7 words (448 bits), and bits 432 to 447 are set so that a search can't return
    // a slot outside the table.
    void Rebuild(const ScriptObjectTableType& t) {
        const size_t words = (static_cast<size_t>(t.capacity) + 63) / 64;
        taken.assign(words, 0);
        fullWords.assign((words + 63) / 64, 0);
        for (int32_t i = 0; i < t.capacity; ++i)
            if (t.items[i] != nullptr) taken[static_cast<size_t>(i) / 64] |= uint64_t{1} << (i % 64);
        for (size_t i = static_cast<size_t>(t.capacity); i < words * 64; ++i) taken[i / 64] |= uint64_t{1} << (i % 64);
        for (size_t w = 0; w < words; ++w) NoteWord(w);
        // The summary is padded in the same way: with 2 words in use, bits 2 to 63 of its single
        // entry are set, so words that don't exist never look open.
        for (size_t w = words; w < fullWords.size() * 64; ++w) fullWords[w / 64] |= uint64_t{1} << (w % 64);
    }
    // Must follow each change to a taken word, or the search would skip a word with room or stop
    // at a full one.
    void NoteWord(size_t w) {
        const uint64_t bit = uint64_t{1} << (w % 64);
        if (taken[w] == ~uint64_t{0}) fullWords[w / 64] |= bit;
        else fullWords[w / 64] &= ~bit;
    }
    void Set(int32_t slot, bool isTaken) {
        const size_t w = static_cast<size_t>(slot) / 64;
        const uint64_t bit = uint64_t{1} << (slot % 64);
        if (isTaken) taken[w] |= bit;
        else taken[w] &= ~bit;
        NoteWord(w);
    }
    // The first word from w on (below end) with an empty slot, or end.
    size_t OpenWordFrom(size_t w, size_t end) const {
        while (w < end) {
            // Inverting turns words with room into 1 bits, and the shift drops those before w; the
            // lowest bit left is the nearest open word.
            const uint64_t open = ~fullWords[w / 64] & (~uint64_t{0} << (w % 64));
            if (open != 0) {
                const size_t found = (w / 64) * 64 + static_cast<size_t>(__builtin_ctzll(open));
                // The 64 words behind one summary entry can reach past end, so a hit there counts
                // as none.
                return found < end ? found : end;
            }
            w = (w / 64 + 1) * 64;
        }
        return end;
    }
    // The first empty slot from start on, wrapping; the table has one.
    int32_t FirstEmptyFrom(int32_t start) const {
        const size_t words = taken.size();
        const size_t w0 = static_cast<size_t>(start) / 64;
        // For start 70 this looks at word 1 with bits 0 to 5 masked off, leaving slots 70 to 127.
        const uint64_t here = ~taken[w0] & (~uint64_t{0} << (start % 64));
        if (here != 0) return static_cast<int32_t>(w0 * 64 + static_cast<size_t>(__builtin_ctzll(here)));
        size_t w = OpenWordFrom(w0 + 1, words);
        // The wrapped pass includes the starting word again, because its bits below start were
        // masked off in the first test.
        if (w == words) w = OpenWordFrom(0, w0 + 1);
        return static_cast<int32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(~taken[w])));
    }
};
SlotBits TableBits;

// Enters the object in the lowest empty slot at or after the search start, wrapping to the front,
// and returns that slot. It grows the table first when it is full, which guarantees the search an
// empty slot.
int32_t TakeTableSlot(TKObjectBase* object) {
    ScriptObjectTableType& t = ScriptObjectTable;
    if (t.count >= t.capacity) {
        // Capacities run 128, 192, 288, 432 and so on.
        const int32_t capacity = t.capacity == 0 ? kFirstTableCapacity : t.capacity * 3 / 2;
        t.items = static_cast<TKObjectBase**>(
            MEM_REALLOC(t.items, static_cast<uint32_t>(sizeof(TKObjectBase*)) * static_cast<uint32_t>(capacity)));
        // Reallocated memory isn't cleared, and a NULL item is what marks a slot as empty, both
        // for Rebuild and for walks over the table.
        for (int32_t i = t.capacity; i < capacity; ++i) t.items[i] = nullptr;
        t.capacity = capacity;
        TableBits.Rebuild(t);
    }
    const int32_t slot = TableBits.FirstEmptyFrom(t.searchStart < t.capacity ? t.searchStart : 0);
    t.items[slot] = object;
    TableBits.Set(slot, true);
    ++t.count;
    // This slot is now taken, so the next search moves on from it unless a free sets the start
    // back first.
    t.searchStart = slot;
    if (slot >= t.length) t.length = slot + 1;
    return slot;
}

// Ignores a slot that is out of range or already empty, which keeps count from dropping twice.
// Length is not reduced, so walks over the table must expect NULL items below it.
void ReturnTableSlot(int32_t slot) {
    ScriptObjectTableType& t = ScriptObjectTable;
    if (slot < 0 || slot >= t.length || t.items[slot] == nullptr) return;
    t.items[slot] = nullptr;
    TableBits.Set(slot, false);
    --t.count;
    t.searchStart = slot;
}

}  // namespace

int StoreObjectTable_Add(TKObjectBase* object) { return TakeTableSlot(object); }

TKObjectBase::TKObjectBase() {
    if (ScriptObjectMode) properties = new CVariableList();
}

TKObjectBase::~TKObjectBase() {
    ReleaseValues();
    delete properties;
    if (slots != nullptr) MEM_FREE(slots);
    // Only the object the table still holds at this index may clear it; a pooled object has -1 and
    // leaves the table alone.
    if (tableSlot >= 0 && tableSlot < ScriptObjectTable.length && ScriptObjectTable.items[tableSlot] == this)
        ReturnTableSlot(tableSlot);
}

void TKObjectBase::ReleaseValues() {
    // Runs to the capacity rather than slotCount, as GetSlot hands out any cell below the
    // capacity. Pooled objects come through here twice, in Free and again in the destructor, so a
    // released cell must stand being released again.
    for (int i = 0; i < slotCapacity; ++i) RValue_Free(&slots[i]);
    if (properties != nullptr) properties->Reset();
}

// The returned cell pointer holds only until the slot array is next grown or freed, because
// growing may move the array.
RValue* TKObjectBase::GetSlot(TKObjectBase* object, int n) {
    if (n < 0) return nullptr;
    if (object->slots != nullptr) {
        if (n >= object->slotCapacity) {
            // A name added at run time can name a slot past the array: grow it.
            int32_t capacity = n + 1 > object->slotCapacity * 2 ? n + 1 : object->slotCapacity * 2;
            // The capacity at least doubles: from 8, slot 10 gives 16 cells, while slot 40 gives
            // 41. Existing values move with the array, and only the added cells are filled.
            object->slots = static_cast<RValue*>(
                MEM_REALLOC(object->slots, static_cast<uint32_t>(sizeof(RValue)) * static_cast<uint32_t>(capacity)));
            FillSlots(object->slots + object->slotCapacity, capacity - object->slotCapacity, object->slotKind);
            object->slotCapacity = capacity;
            if (object->slotCount < n + 1) object->slotCount = n + 1;
        }
        return &object->slots[n];
    }
    if (object->properties == nullptr) object->properties = new CVariableList();
    int id = n + 100000;
    VariableListNode* node = object->properties->FindById(id);
    if (node == nullptr) {
        // The node is added to the list only after its kind is set, so a later lookup by id finds
        // this same cell.
        node = CVariableList::NewNode(id);
        node->value.kind = object->slotKind;
        object->properties->Add(node);
    }
    return &node->value;
}

// Sets the counts, kind and flags again on each use, since a pooled object still carries those of
// its last one.
TKObjectBase* TKObjectBase::Alloc(int slotCount, uint32_t slotKind, int allocateSlots) {
    TKObjectBase* object = FreeObjects;
    if (object != nullptr) {
        FreeObjects = object->nextFree;
        object->nextFree = nullptr;
        if (object->properties == nullptr && ScriptObjectMode) object->properties = new CVariableList();
    } else {
        object = new TKObjectBase();
    }
    if (slotCount < 0) slotCount = 0;
    object->slotCount = slotCount;
    object->slotKind = slotKind;
    object->objectKind = 0;
    object->flags |= OBJECT_FLAG_EXTENSIBLE;
    if (allocateSlots != 0 && slotCount > 0) {
        // A pooled array that is large enough is kept at its full capacity; Free has already
        // released its values, so all of it can be refilled directly.
        if (object->slots == nullptr || object->slotCapacity < slotCount) {
            object->slots = static_cast<RValue*>(
                MEM_REALLOC(object->slots, static_cast<uint32_t>(sizeof(RValue)) * static_cast<uint32_t>(slotCount)));
            object->slotCapacity = slotCount;
        }
        FillSlots(object->slots, object->slotCapacity, slotKind);
    } else if (object->slots != nullptr) {
        // GetSlot prefers an array whenever one exists, so a leftover one must go for this
        // object's slots to live in the list.
        MEM_FREE(object->slots);
        object->slots = nullptr;
        object->slotCapacity = 0;
    }
    object->tableSlot = TakeTableSlot(object);
    return object;
}

// Values are released and the table slot returned before tableSlot is reset, as ReturnTableSlot
// needs the old index. The links and the hook are cleared so that the next user of the object
// doesn't inherit them.
void TKObjectBase::Free(TKObjectBase* object) {
    if (object == nullptr) return;
    object->ReleaseValues();
    ReturnTableSlot(object->tableSlot);
    object->tableSlot = -1;
    object->scopeLink = nullptr;
    object->prototype = nullptr;
    object->className = nullptr;
    object->getOwnPropertyHook = nullptr;
    object->nextFree = FreeObjects;
    FreeObjects = object;
}

void TKObjectBase::FreePool() {
    while (FreeObjects != nullptr) {
        // The link is read before the delete, which destroys the object holding it.
        TKObjectBase* next = FreeObjects->nextFree;
        delete FreeObjects;
        FreeObjects = next;
    }
    bool anyLive = false;
    for (int i = 0; i < ScriptObjectTable.length; ++i)
        if (ScriptObjectTable.items[i] != nullptr) anyLive = true;
    // Live objects keep indices into the table, so it is dropped only once every item is NULL. The
    // bits are reset with it, and the next object added starts again at 128 slots.
    if (!anyLive) {
        MEM_FREE(ScriptObjectTable.items);
        ScriptObjectTable = {0, 0, nullptr};
        TableBits = SlotBits();
    }
}

RValue* TKObjectBase::FindOrAddNamed(TKObjectBase* object, const char* name) {
    if (object == nullptr || name == nullptr) return nullptr;
    const int slot = Code_Variable_FindForObject(object, name);
    // A variable number at or beyond slotCount doesn't count as a slot here; such a name gets an
    // entry in the named list instead.
    if (slot >= 0 && slot < object->slotCount) return GetSlot(object, slot);
    if (object->properties == nullptr) object->properties = new CVariableList();
    VariableListNode* node = object->properties->FindByName(name);
    if (node == nullptr) {
        node = CVariableList::NewNamedNode(name);
        object->properties->Add(node);
    }
    return &node->value;
}

void TKObjectBase::AddValue(TKObjectBase* object, const char* name, const RValue* value, uint32_t flags) {
    if (object == nullptr || !IsExtensible(object)) return;
    RValue* cell = FindOrAddNamed(object, name);
    if (cell == nullptr) return;
    RValue_Assign(cell, value);
    // Set after the assignment, so the caller's flags are the ones that remain in the cell.
    cell->flags = flags;
}

namespace {

// Stores a value whose payload holds no reference.
void AddPlain(TKObjectBase* object, const char* name, RValue value, uint32_t flags) {
    if (object == nullptr || !TKObjectBase::IsExtensible(object)) return;
    RValue* cell = TKObjectBase::FindOrAddNamed(object, name);
    if (cell == nullptr) return;
    // The old value is released before the whole cell, kind and flags included, is overwritten;
    // otherwise whatever it held would be lost.
    RValue_Free(cell);
    value.flags = flags;
    *cell = value;
}

}  // namespace

void TKObjectBase::AddObject(TKObjectBase* object, const char* name, TKObjectBase* value, uint32_t flags) {
    RValue v;
    v.obj = value;
    v.flags = 0;
    v.kind = KIND_OBJECT;
    AddPlain(object, name, v, flags);
}

void TKObjectBase::AddInt(TKObjectBase* object, const char* name, int value, uint32_t flags) {
    RValue v;
    // Integers are stored as doubles, so AddInt with 3 leaves the same cell as AddReal with 3.0.
    RValue_SetNumber(&v, static_cast<double>(value));
    AddPlain(object, name, v, flags);
}

void TKObjectBase::AddReal(TKObjectBase* object, const char* name, double value, uint32_t flags) {
    RValue v;
    RValue_SetNumber(&v, value);
    AddPlain(object, name, v, flags);
}

void TKObjectBase::AddBool(TKObjectBase* object, const char* name, bool value, uint32_t flags) {
    RValue v;
    RValue_SetNumber(&v, value ? 1.0 : 0.0);
    // The payload stays the number 1.0 or 0.0; only the kind tells a bool from a real.
    v.kind = KIND_BOOL;
    AddPlain(object, name, v, flags);
}

void TKObjectBase::AddString(TKObjectBase* object, const char* name, const char* text, uint32_t flags) {
    if (object == nullptr || !IsExtensible(object)) return;
    RValue* cell = FindOrAddNamed(object, name);
    if (cell == nullptr) return;
    // A NULL text is stored as an empty string. Strings skip AddPlain, which is only for payloads
    // without a reference.
    RValue_AssignString(cell, text != nullptr ? text : "");
    cell->flags = flags;
}

void TKObjectBase::AddPtr(TKObjectBase* object, const char* name, void* pointer, uint32_t flags) {
    RValue v;
    v.ptr = pointer;
    v.flags = 0;
    v.kind = KIND_PTR;
    AddPlain(object, name, v, flags);
}

void TKObjectBase_AddPtr(TKObjectBase* object, const char* name, void* pointer, uint32_t flags) {
    TKObjectBase::AddPtr(object, name, pointer, flags);
}

void TKObjectBase::MarkReachable(TKObjectBase* object, uint8_t* marks, int markCount) {
    // An explicit work list: object graphs may be long chains.
    // Objects without a mark byte (made while marking) are kept apart by a set.
    std::vector<TKObjectBase*> pending;
    std::unordered_set<TKObjectBase*> unmarked;
    // Each object is queued at most once, on its first visit, so cycles end: with A and B pointing
    // at each other, the second visit to A finds its mark and returns.
    auto visit = [&](TKObjectBase* o) {
        if (o == nullptr) return;
        // The mark array covers only table slots below markCount; an object outside the table or
        // in a later slot is remembered in the set instead.
        if (o->tableSlot >= 0 && o->tableSlot < markCount && marks != nullptr) {
            if (marks[o->tableSlot] != 0) return;
            marks[o->tableSlot] = 1;
        } else if (!unmarked.insert(o).second) {
            return;
        }
        pending.push_back(o);
    };
    auto visitValue = [&](const RValue& v) {
        if ((v.Kind() == KIND_OBJECT || v.Kind() == KIND_ACCESSOR) && v.obj != nullptr) visit(v.obj);
    };
    visit(object);
    while (!pending.empty()) {
        TKObjectBase* o = pending.back();
        pending.pop_back();
        visit(o->prototype);
        if (o->properties != nullptr) {
            o->properties->ForEach([&](const VariableListNode* n) {
                // Keys are visited as well as values, since a key can itself hold an object.
                visitValue(n->key);
                visitValue(n->value);
            });
        }
        if (o->slots != nullptr)
            for (int i = 0; i < o->slotCount && i < o->slotCapacity; ++i) visitValue(o->slots[i]);
    }
}

void TKObjectBase_MarkReachable(TKObjectBase* object, uint8_t* marks, int markCount) {
    TKObjectBase::MarkReachable(object, marks, markCount);
}
