// The variable store shared by instances, the global object and script
// objects: numbered value slots (an array, or id-keyed nodes of a variable
// list) plus the links the scope and prototype walks follow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_list.h"

class TKObjectBase;

// Fills out with an own property's stored value, or leaves it unset.
using GetOwnPropertyHook = void (*)(TKObjectBase* object, RValue* out, const char* name);

constexpr uint32_t OBJECT_FLAG_EXTENSIBLE = 1;
constexpr int32_t OBJKIND_ACCESSOR = 2;

class TKObjectBase {
public:
    TKObjectBase();
    virtual ~TKObjectBase();
    TKObjectBase(const TKObjectBase&) = delete;
    TKObjectBase& operator=(const TKObjectBase&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    RValue* slots = nullptr;             // slot array, or NULL
    TKObjectBase* scopeLink = nullptr;   // scope searched after this one
    TKObjectBase* prototype = nullptr;   // next object of the prototype chain
    int32_t slotCount = 0;               // 0: variables live only in the list
    uint32_t flags = OBJECT_FLAG_EXTENSIBLE;
    int32_t slotCapacity = 0;            // values allocated in the slot array
    CVariableList* properties = nullptr; // id-keyed slots and named properties
    const char* className = nullptr;
    int32_t objectKind = 0;
    GetOwnPropertyHook getOwnPropertyHook = nullptr;
    uint32_t slotKind = KIND_UNSET;      // kind of a slot when it is made
    int32_t tableSlot = -1;              // index in ScriptObjectTable, -1 outside it
    TKObjectBase* nextFree = nullptr;    // free-list link while pooled

    // The cell of slot n: from the slot array (grown when n is past its
    // capacity), otherwise the id-keyed node 100000 + n of the list, made with
    // slotKind when missing. NULL only for a negative n.
    static RValue* GetSlot(TKObjectBase* object, int n);
    // The cell of slot n when it exists; never creates one.
    static RValue* FindSlot(const TKObjectBase* object, int n) {
        if (n < 0) return nullptr;
        if (object->slots != nullptr) return n < object->slotCapacity ? &object->slots[n] : nullptr;
        if (object->properties == nullptr) return nullptr;
        VariableListNode* node = object->properties->FindById(n + VARIABLE_ID_USER_BASE);
        return node != nullptr ? &node->value : nullptr;
    }
    // A pooled or new object entered in ScriptObjectTable, with slotCount slots
    // of the given kind (an array of them when allocateSlots is non-zero).
    static TKObjectBase* Alloc(int slotCount, uint32_t slotKind, int allocateSlots);
    // Releases the object's values, takes it out of the table, pools it.
    static void Free(TKObjectBase* object);
    // Destroys every pooled object.
    static void FreePool();
    static bool IsExtensible(const TKObjectBase* object) { return (object->flags & OBJECT_FLAG_EXTENSIBLE) != 0; }
    // No slot count: every variable lives in the list, keyed by id or name.
    static bool UsesList(const TKObjectBase* object) { return object->slotCount == 0 && object->properties != nullptr; }

    // The cell of a named property: the numbered slot of a variable name below
    // slotCount (global names for the global object), else the named-table
    // entry, made (undefined) when missing.
    static RValue* FindOrAddNamed(TKObjectBase* object, const char* name);
    // Adders: on an extensible object the cell of name releases what it held
    // and takes the value with flags as its flags word; nothing otherwise.
    static void AddValue(TKObjectBase* object, const char* name, const RValue* value, uint32_t flags);
    static void AddObject(TKObjectBase* object, const char* name, TKObjectBase* value, uint32_t flags);
    static void AddInt(TKObjectBase* object, const char* name, int value, uint32_t flags);
    static void AddReal(TKObjectBase* object, const char* name, double value, uint32_t flags);
    static void AddBool(TKObjectBase* object, const char* name, bool value, uint32_t flags);
    static void AddString(TKObjectBase* object, const char* name, const char* text, uint32_t flags);
    static void AddPtr(TKObjectBase* object, const char* name, void* pointer, uint32_t flags);
    // The collector's mark: the object, its prototype and every object held by
    // an object or accessor value of its slots and named table.
    static void MarkReachable(TKObjectBase* object, uint8_t* marks, int markCount);

    // Releases every slot value and every list node.
    void ReleaseValues();
};

// Every live store object (script objects and instances) by its table slot.
// A new object takes the first empty slot from the search start on (wrapping);
// a freed slot becomes the search start, so the next object takes it.
struct ScriptObjectTableType {
    int32_t length;           // one past the highest slot ever taken (items below it)
    int32_t capacity;         // 128 at first, then grown by half
    TKObjectBase** items;     // NULL for an empty slot
    int32_t count = 0;        // slots in use
    int32_t searchStart = 0;
};
extern ScriptObjectTableType ScriptObjectTable;
// Enters an object made outside Alloc (an instance) in the table: its slot.
int StoreObjectTable_Add(TKObjectBase* object);

// The cell the variable store's reads and writes use for a user id, when the
// store keeps it in a slot or a slot node that exists already; NULL otherwise.
inline RValue* Variable_ExistingUserCell(TKObjectBase* store, int id) {
    if (store == nullptr || id < VARIABLE_ID_USER_BASE || TKObjectBase::UsesList(store)) return nullptr;
    return TKObjectBase::FindSlot(store, id - VARIABLE_ID_USER_BASE);
}
