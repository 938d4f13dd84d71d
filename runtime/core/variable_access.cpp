/*
 * Reads and writes script variables by number. Ids under the built-in limit go through a table of
 * getters and setters; ids from VARIABLE_ID_USER_BASE up stand for a slot or list entry in an
 * object's store. The target functions first turn a number into instances (all of them, those of
 * an object index, or one instance id) and then use the single-instance functions. The scope
 * functions search from ScopeChainHead along the prototypes instead. Globals live in GlobalObject
 * and are saved and loaded with a flag table, in one fixed order.
 */
#include "runtime/core/variable_access.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/hashmap.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/object_base.h"
#include "runtime/core/script_object_services.h"
#include "runtime/core/seams.h"
#include "runtime/core/serialise.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"

// The row number is the variable's id, so the order of Variable_BuiltIn_Add calls decides the ids.
BuiltinVariableEntry BuiltinVariables[BUILTIN_VARIABLE_MAX];
int BuiltinVariableCount = 0;
void (*UserVariableWritten)(TKObjectBase* store, int id) = nullptr;
void (*UserVariableFollowed)(TKObjectBase* store, int id) = nullptr;
CHashMap* BuiltinVariableNameMap = nullptr;
TKObjectBase* GlobalObject = nullptr;
GlobalFlagTableType GlobalFlagTable = {0, nullptr};
TKObjectBase* ScopeChainHead = nullptr;

namespace {

constexpr const char* UNKNOWN_OBJECT = "<unknown_object>";
// Flags word a global slot takes on its first write.
constexpr uint32_t FIRST_WRITE_FLAGS = 7;
// Flags bit that lets a scope variable be deleted.
constexpr uint32_t DELETABLE_FLAG = 2;
// Smallest save form of a value: its kind word.
constexpr int64_t MIN_SAVED_VALUE_BYTES = 4;
// A flag is saved as a whole buffer_s32, although memory holds it in one byte.
constexpr int64_t SAVED_FLAG_BYTES = 4;

inline bool IsUserId(int id) { return id >= VARIABLE_ID_USER_BASE; }

// On short data, a failed read or a result that is not a number, *value is 0 and the result is
// false. Callers must test the result, because a stored 0 looks the same.
bool ReadInt(IBuffer* buffer, int32_t* value) {
    // Never ask the buffer for an item it does not hold.
    if (buffer->BytesLeft() < 4) {
        *value = 0;
        return false;
    }
    RValue v;
    RValue_SetUndefined(&v);
    bool ok = buffer->Read(buffer_s32, &v) == BUFFER_OK && v.Kind() == KIND_NUMBER;
    *value = ok ? static_cast<int32_t>(v.val) : 0;
    RValue_Free(&v);
    return ok;
}

// Goes through the buffer's own scratch value and leaves it undefined, so nothing may be kept
// there across this call.
void WriteInt(IBuffer* buffer, int32_t value) {
    RValue_SetNumber(&buffer->scratch, value);
    buffer->Write(buffer_s32, &buffer->scratch);
    RValue_SetUndefined(&buffer->scratch);
}

// Writes the value into the cell, keeping the cell's flags word; a cell that
// was unset takes the first-write flags.
void StoreKeepingFlags(RValue* cell, const RValue* value, int arrayIndex) {
    // Kind and flags are read before the store, which may change both. An unset cell ends with
    // flags 7, which include DELETABLE_FLAG (7 & 2 = 2), so Variable_Scope_Delete can remove it
    // later; a cell with flags 5 keeps 5.
    bool wasUnset = cell->Kind() == KIND_UNSET;
    uint32_t flags = cell->flags;
    if (wasUnset) cell->kind = KIND_UNDEFINED;
    RValue_SetElement(cell, value, arrayIndex);
    cell->flags = wasUnset ? FIRST_WRITE_FLAGS : flags;
}

// The function object standing for a built-in function name (script-object mode).
bool BuiltinFunctionObject(const char* name, RValue* out) {
    int index = -1;
    if (name == nullptr || !Function_Find(name, &index) || index < 0 || index >= FunctionTableCount) return false;
    // Released only once the name is known to be a function, so an unknown name leaves out as it
    // was.
    RValue_Free(out);
    TKObjectBase* object = RValue_NewObject(out);
    if (object == nullptr) return false;
    TKObjectBase_AddPtr(object, "[[Call_Cpp]]", reinterpret_cast<void*>(FunctionTable[index].fn), 0);
    return true;
}

// Reads on TARGET_ALL take their answer from this one instance, whereas writes go to every active
// instance in the room.
CInstance* FirstActiveInRoom() {
    for (CInstance* i = Room_FirstInstance(); i != nullptr; i = Room_NextInstance(i))
        if (Instance_IsActive(i)) return i;
    return nullptr;
}

// The first active instance of an object (own list, then the step's queues),
// with ancestors matched in the queues when matchAncestors is set.
CInstance* FirstActiveOfObject(int objectIndex, bool matchAncestors, bool searchActivation) {
    CObjectZD* object = Object_Find(objectIndex);
    if (object != nullptr) {
        void* cursor = nullptr;
        for (CInstance* i = Object_NextInheritedInstance(object, &cursor); i != nullptr; i = Object_NextInheritedInstance(object, &cursor))
            if (Instance_IsActive(i)) return i;
    }
    // Queue entries are checked one by one for activity and for the object index they have now.
    auto matches = [&](CInstance* i) {
        if (!Instance_IsActive(i)) return false;
        int own = Instance_GetObjectIndex(i);
        return matchAncestors ? Object_IsSameOrDescendant(own, objectIndex) : own == objectIndex;
    };
    for (int queue : {QUEUE_CHANGED_OBJECT, QUEUE_ACTIVATION}) {
        // This break relies on the activation queue being last in the list.
        if (queue == QUEUE_ACTIVATION && !searchActivation) break;
        const QueuedEntries queued = Queue_Entries(queue, objectIndex, matchAncestors);
        for (int k = 0; k < queued.count; ++k) {
            // Counts rejected entries too, and stops at the first match.
            ++QueuedEntriesRead;
            if (matches(queued.At(k))) return queued.At(k);
        }
    }
    return nullptr;
}

// A destroyed instance counts as absent. Activity is not tested here, unlike in the lookups by
// object or room.
CInstance* LiveInstance(int id) {
    CInstance* i = Instance_Find(id);
    return i != nullptr && !Instance_IsDestroyed(i) ? i : nullptr;
}

// Takes a slot number, which is the variable id less VARIABLE_ID_USER_BASE. A missing store or
// cell gives false and leaves out alone.
bool ReadUserSlot(CInstance* instance, int slot, int arrayIndex, RValue* out) {
    TKObjectBase* store = Instance_GetVariableStore(instance);
    RValue* cell = store != nullptr ? TKObjectBase::GetSlot(store, slot) : nullptr;
    if (cell == nullptr) return false;
    return RefArray_GetElement(out, cell, arrayIndex);
}

void WriteUserSlot(CInstance* instance, int slot, int arrayIndex, const RValue* value) {
    TKObjectBase* store = Instance_GetVariableStore(instance);
    RValue* cell = store != nullptr ? TKObjectBase::GetSlot(store, slot) : nullptr;
    if (cell == nullptr) return;
    RValue_SetElement(cell, value, arrayIndex);
    // Variable_NoteWritten is given ids in this file, so the base is added back to the slot.
    Variable_NoteWritten(store, slot + VARIABLE_ID_USER_BASE);
}

// A set slot or named property along the scope chain.
struct ScopeHit {
    // The object on the chain that holds the cell. Accessor calls and write notes use it, and it
    // may be a prototype rather than the head of the chain.
    TKObjectBase* object;
    RValue* cell;
    VariableListNode* node;   // set for a named property
};

// At each object the numbered slot is tried before the named property, and only then the
// prototype. Unset cells are passed over, so a variable further along the chain can show through.
// For an id below the user base slot is negative, and only names are searched.
ScopeHit FindInScope(int id) {
    const char* name = Code_Variable_GetName(nullptr, -11, id);
    int slot = id - VARIABLE_ID_USER_BASE;
    for (TKObjectBase* o = ScopeChainHead; o != nullptr; o = o->prototype) {
        if (o->slotCount > 0 && slot >= 0) {
            RValue* cell = TKObjectBase::FindSlot(o, slot);
            if (cell != nullptr && cell->Kind() != KIND_UNSET) return {o, cell, nullptr};
        }
        if (o->properties != nullptr) {
            VariableListNode* node = o->properties->FindByName(name);
            if (node != nullptr && node->value.Kind() != KIND_UNSET) return {o, &node->value, node};
        }
    }
    return {nullptr, nullptr, nullptr};
}

bool IsAccessor(const RValue* v) {
    return v->Kind() == KIND_OBJECT && v->obj != nullptr && v->obj->objectKind == OBJKIND_ACCESSOR;
}

}  // namespace

uint64_t QueuedEntriesRead = 0;

// Gives the index of the first entry at or after a queue position. With positions 2, 5, 9,
// position 5 gives 1, 6 gives 2 and 10 gives 3, which equals count. The positions must ascend for
// lower_bound to work. Without a positions array the index is the position itself, clamped to
// 0..count.
int QueuedEntries::From(int position) const {
    if (positions == nullptr) return position <= 0 ? 0 : position < count ? position : count;
    return static_cast<int>(std::lower_bound(positions, positions + count, position) - positions);
}

// An object counts as its own descendant, while an index with no object gives false. The step
// limit also ends the walk if the parents form a circle.
bool Object_IsSameOrDescendant(int objectIndex, int ancestorIndex) {
    CObjectZD* object = Object_Find(objectIndex);
    // A parent chain never runs longer than the number of object indices.
    for (int steps = 0; object != nullptr && steps < TARGET_INSTANCE_BASE; ++steps) {
        if (Object_GetIndex(object) == ancestorIndex) return true;
        object = Object_GetParent(object);
    }
    return false;
}

// ---- Built-in variable table ----

void Variable_BuiltIn_Clear() {
    // Built with placement new because the block comes from the memory manager. It is made only
    // when there is no map yet.
    if (BuiltinVariableNameMap == nullptr) {
        void* block = MEM_ALLOC(sizeof(CHashMap));
        BuiltinVariableNameMap = new (block) CHashMap(128);
    }
    for (auto& row : BuiltinVariables) {
        MEM_FREE(row.name);
        row = {nullptr, nullptr, nullptr, 0};
    }
    BuiltinVariableCount = 0;
}

void Variable_BuiltIn_Add(const char* name, BuiltinVarGetter getter, BuiltinVarSetter setter) {
    if (BuiltinVariableCount >= BUILTIN_VARIABLE_MAX) {
        CoreHost->showMessageBox("INTERNAL ERROR: Adding too many variables");
        return;
    }
    // Must come before the row is picked, since Variable_BuiltIn_Clear sets the count back to 0.
    if (BuiltinVariableNameMap == nullptr) Variable_BuiltIn_Clear();
    BuiltinVariableEntry& row = BuiltinVariables[BuiltinVariableCount];
    MEM_FREE(row.name);
    row.name = String_Copy(name);
    row.getter = getter;
    row.setter = setter;
    // A null setter makes the variable read-only: Variable_SetValue tests canSet and then calls
    // the setter without a null check.
    row.canSet = setter != nullptr ? 1 : 0;
    // A variable without a name still takes a row and an id, but cannot be found by name.
    if (name != nullptr) BuiltinVariableNameMap->Insert(name, BuiltinVariableCount);
    ++BuiltinVariableCount;
}

int Variable_BuiltIn_Find(const char* name) {
    if (name == nullptr || BuiltinVariableNameMap == nullptr) return -1;
    int i = BuiltinVariableNameMap->FindIndex(name);
    // FindIndex gives a position in the map's entries, and the variable id is the value stored
    // there.
    return i < 0 ? -1 : BuiltinVariableNameMap->entries[i].value;
}

// Never returns null. A name from the table belongs to the table and lasts until it is cleared or
// freed.
const char* Variable_BuiltIn_GetName(int id) {
    if (id >= 0 && id < BuiltinVariableCount && BuiltinVariables[id].name != nullptr) return BuiltinVariables[id].name;
    return "<unknown built-in variable>";
}

void Variable_BuiltIn_Free() {
    for (auto& row : BuiltinVariables) {
        MEM_FREE(row.name);
        row = {nullptr, nullptr, nullptr, 0};
    }
    BuiltinVariableCount = 0;
    MEM_FREE(GlobalFlagTable.flags);
    // With the count at 0, Variable_Global_IsFlagged answers false without touching the freed
    // flags.
    GlobalFlagTable = {0, nullptr};
}

// ---- One instance ----

bool Variable_GetValueDirect(TKObjectBase* store, int id, int arrayIndex, RValue* out) {
    // Ids below the user base are refused because they would become negative slots. A store that
    // uses its list is addressed by the full id, any other by slot: base + 3 is slot 3.
    if (store == nullptr || !IsUserId(id)) return false;
    if (TKObjectBase::UsesList(store)) return store->properties->GetValue(id, arrayIndex, out);
    RValue* cell = TKObjectBase::GetSlot(store, id - VARIABLE_ID_USER_BASE);
    return RefArray_GetElement(out, cell, arrayIndex);
}

bool Variable_SetValueDirect(TKObjectBase* store, int id, int arrayIndex, const RValue* value) {
    if (store == nullptr || !IsUserId(id)) return false;
    if (TKObjectBase::UsesList(store)) store->properties->SetValue(id, arrayIndex, value);
    else RValue_SetElement(TKObjectBase::GetSlot(store, id - VARIABLE_ID_USER_BASE), value, arrayIndex);
    // Noted after the write, so the new value is already in place. The result is true for any
    // accepted id and does not report on the store itself.
    Variable_NoteWritten(store, id);
    return true;
}

bool Variable_GetValue(CInstance* self, int id, int arrayIndex, RValue* out) {
    // As unsigned, a negative id becomes a huge number and so never indexes the table. Ids inside
    // the limit are still checked against the table size below.
    if (static_cast<uint32_t>(id) < static_cast<uint32_t>(BUILTIN_VARIABLE_ID_LIMIT)) {
        if (id >= BUILTIN_VARIABLE_MAX || BuiltinVariables[id].getter == nullptr) return false;
        return BuiltinVariables[id].getter(self, arrayIndex, out);
    }
    // Tested only after the built-ins, so built-in getters can be called with a null self and must
    // cope with it.
    if (self == nullptr) return false;
    return Variable_GetValueDirect(Instance_GetVariableStore(self), id, arrayIndex, out);
}

bool Variable_SetValue(CInstance* self, int id, int arrayIndex, const RValue* value) {
    if (id < BUILTIN_VARIABLE_ID_LIMIT) {
        // Read-only, unregistered and negative ids all end here with false.
        if (id < 0 || id >= BUILTIN_VARIABLE_MAX || BuiltinVariables[id].canSet == 0) return false;
        return BuiltinVariables[id].setter(self, arrayIndex, value);
    }
    if (self == nullptr) return false;
    return Variable_SetValueDirect(Instance_GetVariableStore(self), id, arrayIndex, value);
}

// Sources are tried in order: the list if the object uses one, a set slot, a property of the same
// name, and a built-in function. If none has the variable, the unset slot itself is read.
bool Variable_GetGlobal(int id, int arrayIndex, RValue* out) {
    if (GlobalObject == nullptr || !IsUserId(id)) return false;
    if (TKObjectBase::UsesList(GlobalObject)) return GlobalObject->properties->GetValue(id, arrayIndex, out);
    RValue* cell = TKObjectBase::GetSlot(GlobalObject, id - VARIABLE_ID_USER_BASE);
    if (cell->Kind() == KIND_UNSET && GlobalObject->properties != nullptr) {
        const char* name = Code_Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, id);
        VariableListNode* node = name != nullptr ? GlobalObject->properties->FindByName(name) : nullptr;
        if (node != nullptr) {
            // The whole property value is assigned; arrayIndex plays no part on this path.
            RValue_Assign(out, &node->value);
            return true;
        }
        if (BuiltinFunctionObject(name, out)) return true;
    }
    return RefArray_GetElement(out, cell, arrayIndex);
}

// Unlike Variable_SetValueDirect, this keeps the slot's flags word and makes no
// Variable_NoteWritten call.
bool Variable_SetGlobal(int id, int arrayIndex, const RValue* value) {
    if (GlobalObject == nullptr || !IsUserId(id)) return false;
    if (TKObjectBase::UsesList(GlobalObject)) {
        GlobalObject->properties->SetValue(id, arrayIndex, value);
        return true;
    }
    StoreKeepingFlags(TKObjectBase::GetSlot(GlobalObject, id - VARIABLE_ID_USER_BASE), value, arrayIndex);
    return true;
}

// ---- Through a target ----

bool Variable_GetValueByInstanceId(int instanceId, int id, int arrayIndex, RValue* out) {
    CInstance* i = LiveInstance(instanceId);
    if (i == nullptr) {
        // Lets a caller tell a missing instance from a variable that could not be read. The flag
        // is not cleared here; Variable_GetValueByTarget does that before it looks anything up.
        VariableNotFound = true;
        return false;
    }
    return Variable_GetValue(i, id, arrayIndex, out);
}

bool Variable_GetValueByObject(int objectIndex, int id, int arrayIndex, RValue* out) {
    // Matches descendants in the queues as well, whereas Variable_GetUserValueByObject accepts
    // only the exact object there.
    CInstance* i = FirstActiveOfObject(objectIndex, true, true);
    if (i == nullptr) {
        VariableNotFound = true;
        return false;
    }
    return Variable_GetValue(i, id, arrayIndex, out);
}

bool Variable_GetValueByTarget(int target, int id, int arrayIndex, RValue* out) {
    VariableNotFound = false;
    // TARGET_ALL is tested before the ranges. After it, values from 0 up to TARGET_INSTANCE_BASE -
    // 1 are object indices and larger ones are instance ids.
    if (target == TARGET_ALL) {
        CInstance* i = FirstActiveInRoom();
        if (i == nullptr) {
            VariableNotFound = true;
            return false;
        }
        return Variable_GetValue(i, id, arrayIndex, out);
    }
    if (target < 0) {
        VariableNotFound = true;
        return false;
    }
    if (target < TARGET_INSTANCE_BASE) return Variable_GetValueByObject(target, id, arrayIndex, out);
    return Variable_GetValueByInstanceId(target, id, arrayIndex, out);
}

// Sets the variable on each matching active instance and returns the result of the last one: if
// the first of three fails and the last succeeds, the result is true. With no instance found it
// reports an error and returns false, but a negative target other than TARGET_ALL fails silently.
bool Variable_SetValueByTarget(int target, int id, int arrayIndex, const RValue* value) {
    if (target == TARGET_ALL) {
        bool any = false;
        bool result = false;
        for (CInstance* i = Room_FirstInstance(); i != nullptr; i = Room_NextInstance(i)) {
            if (!Instance_IsActive(i)) continue;
            result = Variable_SetValue(i, id, arrayIndex, value);
            any = true;
        }
        if (!any) Error_Runtime("Unable to find any instance for object index '%d'", target);
        return result;
    }
    if (target < 0) return false;
    if (target < TARGET_INSTANCE_BASE) {
        bool any = false;
        bool result = false;
        CObjectZD* object = Object_Find(target);
        if (object != nullptr) {
            void* cursor = nullptr;
            for (CInstance* i = Object_NextInheritedInstance(object, &cursor); i != nullptr;
                 i = Object_NextInheritedInstance(object, &cursor)) {
                if (!Instance_IsActive(i)) continue;
                result = Variable_SetValue(i, id, arrayIndex, value);
                any = true;
            }
        }
        // The queued instances of the object and its descendants, gathered
        // before any is set.
        std::vector<CInstance*> queuedFound;
        // A setter can run code that alters the queues, so none is called while they are being
        // walked.
        Queue_EachEntry(target, true, [&](CInstance* i) {
            if (Instance_IsActive(i) && Object_IsSameOrDescendant(Instance_GetObjectIndex(i), target))
                queuedFound.push_back(i);
        });
        for (CInstance* i : queuedFound) {
            result = Variable_SetValue(i, id, arrayIndex, value);
            any = true;
        }
        // Reached for an unknown object index too, because the queues are searched even when
        // Object_Find gives nothing.
        if (!any)
            Error_Runtime("Unable to find any instance for object index '%d' name '%s'", target,
                          object != nullptr ? Object_Name(target) : "(null)");
        return result;
    }
    CInstance* i = LiveInstance(target);
    if (i == nullptr) {
        Error_Runtime("Unable to find any instance for object index '%d'", target);
        return false;
    }
    return Variable_SetValue(i, id, arrayIndex, value);
}

// The user-value functions take a slot instead of an id, so they never reach the built-in table.
// They also neither set VariableNotFound nor report an error.
bool Variable_GetUserValueByInstanceId(int instanceId, int slot, int arrayIndex, RValue* out) {
    CInstance* i = LiveInstance(instanceId);
    return i != nullptr && ReadUserSlot(i, slot, arrayIndex, out);
}

bool Variable_GetUserValueByObject(int objectIndex, int slot, int arrayIndex, RValue* out) {
    CInstance* i = FirstActiveOfObject(objectIndex, false, true);
    return i != nullptr && ReadUserSlot(i, slot, arrayIndex, out);
}

bool Variable_GetUserValueByTarget(int target, int slot, int arrayIndex, RValue* out) {
    if (target == TARGET_ALL) {
        CInstance* i = FirstActiveInRoom();
        return i != nullptr && ReadUserSlot(i, slot, arrayIndex, out);
    }
    if (target < 0) return false;
    if (target < TARGET_INSTANCE_BASE) return Variable_GetUserValueByObject(target, slot, arrayIndex, out);
    return Variable_GetUserValueByInstanceId(target, slot, arrayIndex, out);
}

// Returns true for TARGET_ALL and for any target from 0 up, even when no instance was found and
// nothing was written.
bool Variable_SetUserValueByTarget(int target, int slot, int arrayIndex, const RValue* value) {
    if (target == TARGET_ALL) {
        for (CInstance* i = Room_FirstInstance(); i != nullptr; i = Room_NextInstance(i))
            if (Instance_IsActive(i)) WriteUserSlot(i, slot, arrayIndex, value);
        return true;
    }
    if (target < 0) return false;
    if (target < TARGET_INSTANCE_BASE) {
        CObjectZD* object = Object_Find(target);
        if (object != nullptr) {
            void* cursor = nullptr;
            for (CInstance* i = Object_NextInheritedInstance(object, &cursor); i != nullptr;
                 i = Object_NextInheritedInstance(object, &cursor))
                if (Instance_IsActive(i)) WriteUserSlot(i, slot, arrayIndex, value);
        }
        // Only the changed-object queue is read here, and the index must match exactly, so queued
        // descendants are left out.
        const QueuedEntries changed = Queue_Entries(QUEUE_CHANGED_OBJECT, target);
        QueuedEntriesRead += static_cast<uint64_t>(changed.count);
        for (int k = 0; k < changed.count; ++k) {
            CInstance* i = changed.At(k);
            if (Instance_IsActive(i) && Instance_GetObjectIndex(i) == target) WriteUserSlot(i, slot, arrayIndex, value);
        }
        return true;
    }
    CInstance* i = LiveInstance(target);
    if (i != nullptr) WriteUserSlot(i, slot, arrayIndex, value);
    return true;
}

// Never gives a null of its own for a missing instance but a fixed text. Only the TARGET_ALL
// branch sets VariableNotFound.
const char* Variable_GetTargetName(int target) {
    if (target == TARGET_ALL) {
        CInstance* i = FirstActiveInRoom();
        if (i == nullptr) {
            VariableNotFound = true;
            return UNKNOWN_OBJECT;
        }
        return Object_Name(Instance_GetObjectIndex(i));
    }
    if (target < 0) return UNKNOWN_OBJECT;
    if (target < TARGET_INSTANCE_BASE) return Object_Name(target);
    CInstance* i = LiveInstance(target);
    return i != nullptr ? Object_Name(Instance_GetObjectIndex(i)) : UNKNOWN_OBJECT;
}

// ---- Scope chain ----

bool Variable_Scope_Get(int id, int arrayIndex, RValue* out) {
    // out must hold a valid value on entry, as it is released first. It is then unset, so that its
    // kind shows below whether anything was found.
    RValue_Free(out);
    RValue_SetUnset(out);
    ScopeHit hit = FindInScope(id);
    bool found = false;
    if (hit.cell != nullptr) found = RefArray_GetElement(out, hit.cell, arrayIndex);
    if (IsAccessor(out)) {
        // out holds the accessor and is also where the getter puts its result, so the accessor is
        // moved aside first. A getter that leaves out unset counts as not found.
        RValue accessor = *out;
        RValue_SetUnset(out);
        ScriptObjectRuntime->callGetter(hit.object, out, &accessor);
        found = out->Kind() != KIND_UNSET;
    }
    // Function names come last, so a variable with the same name hides the function.
    if (out->Kind() == KIND_UNSET) found = BuiltinFunctionObject(Code_Variable_GetName(nullptr, -11, id), out);
    return found;
}

void Variable_Scope_Set(int id, int arrayIndex, const RValue* value) {
    ScopeHit hit = FindInScope(id);
    // The nearest set cell is overwritten where it stands, even on a prototype; no copy is made on
    // the head. An accessor's setter takes the value instead, and the cell is left alone.
    if (hit.cell != nullptr) {
        if (IsAccessor(hit.cell)) {
            ScriptObjectRuntime->callSetter(hit.object, value, hit.cell);
            return;
        }
        StoreKeepingFlags(hit.cell, value, arrayIndex);
        Variable_NoteWritten(hit.object, id);
        return;
    }
    // A variable not found anywhere is created on the head of the chain. Ids below the user base
    // are dropped here, since they have no slot.
    TKObjectBase* head = ScopeChainHead;
    if (head == nullptr || !IsUserId(id)) return;
    if (head->slotCount > 0) {
        StoreKeepingFlags(TKObjectBase::GetSlot(head, id - VARIABLE_ID_USER_BASE), value, arrayIndex);
        Variable_NoteWritten(head, id);
        return;
    }
    // The list is made when the first variable needs it, for a head without slots.
    if (head->properties == nullptr) head->properties = new CVariableList();
    head->properties->SetValue(id, arrayIndex, value);
}

// A variable that does not exist counts as deleted and gives true; one without the deletable flag
// stays and gives false.
bool Variable_Scope_Delete(int id, int) {
    ScopeHit hit = FindInScope(id);
    if (hit.cell == nullptr) return true;
    if ((hit.cell->flags & DELETABLE_FLAG) == 0) return false;
    if (hit.node != nullptr) {
        hit.object->properties->Remove(hit.node);
    } else {
        // A slot cannot be taken out of the store, so it is emptied and marked unset. FindInScope
        // then passes over it, and a variable of that id on a prototype becomes visible again.
        RValue_Free(hit.cell);
        RValue_SetUnset(hit.cell);
    }
    return true;
}

// ---- Globals ----

void Variable_Global_InitFlags() {
    // Replaces any earlier table. The new one is cleared, so no global starts out flagged.
    MEM_FREE(GlobalFlagTable.flags);
    GlobalFlagTable.flags = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(GLOBAL_FLAG_TABLE_SIZE));
    GlobalFlagTable.count = GLOBAL_FLAG_TABLE_SIZE;
}

// Flags are indexed like slots, and an id outside the table counts as not flagged.
bool Variable_Global_IsFlagged(int id) {
    int n = id - VARIABLE_ID_USER_BASE;
    return n >= 0 && n < GlobalFlagTable.count && GlobalFlagTable.flags[n] != 0;
}

// Writes the variable count, one value per variable, the flag count and one number per flag.
// Variable_Global_Deserialise reads in this same order, so the two must change together.
void Variable_Global_Serialise(IBuffer* buffer) {
    int count = GlobalVariableCount;
    WriteInt(buffer, count);
    for (int n = 0; n < count; ++n) {
        // A missing slot is written as an unset value, because loading matches values to slots by
        // position alone.
        RValue* cell = GlobalObject != nullptr ? TKObjectBase::FindSlot(GlobalObject, n) : nullptr;
        RValue unset;
        RValue_SetUnset(&unset);
        RValue_Serialise(cell != nullptr ? cell : &unset, buffer);
    }
    WriteInt(buffer, GlobalFlagTable.count);
    for (int n = 0; n < GlobalFlagTable.count; ++n) WriteInt(buffer, GlobalFlagTable.flags[n] != 0 ? 1 : 0);
}

bool Variable_Global_Deserialise(IBuffer* buffer) {
    int32_t count = 0;
    // Refuses a count that the data cannot hold before any global is touched: with 40 bytes left,
    // at most 10 values of 4 bytes fit, so 11 is rejected.
    if (!ReadInt(buffer, &count) || count < 0 || count > buffer->BytesLeft() / MIN_SAVED_VALUE_BYTES) {
        Error_Runtime("Load game failed: the saved global variables do not fit in the data");
        return false;
    }
    // There is no return here: the loop below runs on the count from the data, not on
    // GlobalVariableCount.
    if (count != GlobalVariableCount) Error_Runtime("Save game format has changed");
    for (int32_t n = 0; n < count; ++n) {
        RValue value;
        RValue_SetUndefined(&value);
        // Globals read before a failure keep their loaded values; nothing is rolled back.
        if (!RValue_Deserialise(&value, buffer)) {
            Error_Runtime("Load game failed: the saved global variables are cut short");
            return false;
        }
        RValue* cell = GlobalObject != nullptr ? TKObjectBase::GetSlot(GlobalObject, n) : nullptr;
        if (cell != nullptr) {
            // The old content must go before the plain copy below. After that copy the cell owns
            // what value held, so value is not freed on this path.
            RValue_Free(cell);
            *cell = value;
            // An array may name the local value as its owner. That local ends with this pass of
            // the loop, so the owner is moved to the cell.
            if (value.Kind() == KIND_ARRAY && value.arr != nullptr && value.arr->owner == &value) value.arr->owner = cell;
        } else {
            // With no slot to take it, the value is released here.
            RValue_Free(&value);
        }
    }
    int32_t flagCount = 0;
    if (!ReadInt(buffer, &flagCount) || flagCount < 0 || flagCount > buffer->BytesLeft() / SAVED_FLAG_BYTES) {
        Error_Runtime("Load game failed: the saved global flags do not fit in the data");
        return false;
    }
    // The old table is given up only after the new count is accepted. A count of 0 leaves an empty
    // table.
    MEM_FREE(GlobalFlagTable.flags);
    GlobalFlagTable = {0, nullptr};
    if (flagCount > 0) {
        // Cleared memory means that flags not yet read stay 0 if the data ends early.
        GlobalFlagTable.flags = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(flagCount)));
        GlobalFlagTable.count = flagCount;
        for (int32_t n = 0; n < flagCount; ++n) {
            int32_t flag = 0;
            if (!ReadInt(buffer, &flag)) {
                Error_Runtime("Load game failed: the saved global flags are cut short");
                return false;
            }
            GlobalFlagTable.flags[n] = flag != 0 ? 1 : 0;
        }
    }
    return true;
}
