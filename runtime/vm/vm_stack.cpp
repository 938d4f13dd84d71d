// The value stack: constant and variable pushes, variable stores, dup and
// swap, and the growth of the stack at script calls.
#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/core/script_table.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/vm/vm_exec.h"
#include "runtime/core/seams.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/vm/vm_internal.h"
#include "runtime/vm/vm_services.h"

namespace {

// A decoded variable reference. A scope of zero or above names a target, a negative one picks a
// special store such as self (-1) or the locals (-7). arrayIndex is ARRAY_INDEX_NONE when the
// instruction carries no index.
struct Reference {
    int scope;
    int id;
    int arrayIndex;
};

// Decodes the reference of a type-5 push or pop; the array index is taken
// first, then the scope when the word does not carry it.
uint8_t* DecodeReference(uint32_t word, uint32_t* operand, uint8_t* sp, Reference* ref) {
    // The low 28 bits of the operand are the variable id and the top four are flags. With no
    // operand, r stays 0, so both the index and the scope are taken from the stack. Example:
    // operand 0xA0000005 has bits 31 and 29 set, so id is 5 and the stack is not touched; a word
    // ending in 0xFFFF then gives scope -1.
    uint32_t r = operand != nullptr ? *operand : 0;
    ref->id = operand != nullptr ? static_cast<int>(r & 0x0FFFFFFF) : -1;
    if ((r & (1u << 31)) == 0) {
        ref->arrayIndex = vm::ReadI32(sp);
        sp += 4;
    } else {
        ref->arrayIndex = ARRAY_INDEX_NONE;
    }
    // The scope in the word is 16 bits and signed, so the cast to int16_t is what keeps the
    // negative scopes negative.
    if ((r & (1u << 29)) != 0) {
        ref->scope = static_cast<int16_t>(word & 0xFFFF);
    } else {
        ref->scope = vm::ReadI32(sp);
        sp += 4;
    }
    if ((r & (1u << 30)) != 0) ref->scope += 100000;
    return sp;
}

// Gives a printable name, so the result can go straight into a %s. ReadMember and WriteMember also
// use it as the property name to look up.
const char* VarName(VMExec* vm, int scope, int id) {
    const char* name = Code_Variable_GetName(vm != nullptr ? vm->codeName : nullptr, scope, id);
    return name != nullptr ? name : "<unknown variable>";
}

// Turns scope -1 into the id of the current instance for error messages. Other scopes, and failed
// lookups, come back unchanged.
int Owner(VMExec* vm, int scope) {
    if (scope != -1 || vm->self == nullptr) return scope;
    // The index of "id" is looked up once and kept; -2 marks that the lookup has not run yet.
    static int idVariable = -2;
    if (idVariable == -2) idVariable = Variable_BuiltIn_Find("id");
    if (idVariable < 0) return scope;
    RValue id;
    RValue_SetUnset(&id);
    if (!Variable_GetValue(vm->self, idVariable, ARRAY_INDEX_NONE, &id)) return scope;
    int result = RValue_ToInt32(&id);
    RValue_Free(&id);
    return result;
}

// Replaces NULL with an empty string, since the result is printed with %s.
const char* TargetName(int target) {
    const char* name = Variable_GetTargetName(target);
    return name != nullptr ? name : "";
}

const char* ObjectNameOf(int index) {
    const char* name = Instances != nullptr ? Object_Name(index) : nullptr;
    return name != nullptr ? name : "<undefined>";
}

// Reads a locals slot (or its list entry) into out; true when found.
bool ReadLocal(TKObjectBase* locals, int id, int arrayIndex, RValue* out) {
    if (locals == nullptr) return false;
    // Locals live either in the slot array or in the property list. The list is used only while
    // there is no slot array, so reads and writes must make the same choice or a stored value
    // would not be found again.
    if (locals->slots == nullptr && locals->properties != nullptr) return locals->properties->GetValue(id, arrayIndex, out);
    RValue* slot = TKObjectBase::FindSlot(locals, id - VARIABLE_ID_USER_BASE);
    if (slot == nullptr) return false;
    return RefArray_GetElement(out, slot, arrayIndex);
}

// Counterpart of ReadLocal. It asks for the slot with GetSlot where the read uses FindSlot, and
// returns false when there are no locals or no slot comes back.
bool WriteLocal(TKObjectBase* locals, int id, int arrayIndex, const RValue* value) {
    if (locals == nullptr) return false;
    if (locals->slots == nullptr && locals->properties != nullptr) {
        locals->properties->SetValue(id, arrayIndex, value);
        return true;
    }
    RValue* slot = TKObjectBase::GetSlot(locals, id - VARIABLE_ID_USER_BASE);
    if (slot == nullptr) return false;
    RValue_SetElement(slot, value, arrayIndex);
    return true;
}

// The scope object reached by following `links` parent links from the locals.
TKObjectBase* ArgumentScope(VMExec* vm, int links) {
    TKObjectBase* scope = vm->locals;
    // Zero links gives the current locals. A chain shorter than the count gives NULL, which the
    // callers test.
    for (int i = 0; i < links && scope != nullptr; ++i) scope = scope->scopeLink;
    return scope;
}

// The argument cell of scope -13, or NULL.
RValue* ArgumentCell(VMExec* vm, int id) {
    // The id packs two numbers: bits 8 to 15 count the scope links to follow, bits 0 to 7 are the
    // argument index. Example: id 0x0102 means argument 2 of the scope one link up.
    TKObjectBase* scope = ArgumentScope(vm, (id >> 8) & 0xFF);
    if (scope == nullptr) return nullptr;
    // The path is fixed by slot number: slot 0 of the scope holds the arguments object, and slot 1
    // of that object holds the store whose slots are the arguments. A break at either step returns
    // NULL.
    RValue* argumentsValue = TKObjectBase::FindSlot(scope, 0);
    if (argumentsValue == nullptr || argumentsValue->Kind() != KIND_OBJECT || argumentsValue->obj == nullptr) return nullptr;
    RValue* store = TKObjectBase::FindSlot(argumentsValue->obj, 1);
    if (store == nullptr || store->Kind() != KIND_OBJECT || store->obj == nullptr) return nullptr;
    return TKObjectBase::GetSlot(store->obj, id & 0xFF);
}


// Accessor cells hold a getter/setter object in place of a plain value, so readers and writers
// test for them before touching the cell.
bool IsAccessor(const RValue* v) {
    return v->Kind() == KIND_OBJECT && v->obj != nullptr && v->obj->objectKind == OBJKIND_ACCESSOR;
}

// The object an object value stands for: objects and pointers directly,
// other kinds converted; NULL (after the TypeError) when it cannot be.
bool ToObject(const RValue* v, TKObjectBase** out) {
    // The pointer is passed on as it is, so *out can be NULL with a true result. Callers have to
    // cope with a NULL object.
    if (v->Kind() == KIND_OBJECT || v->Kind() == KIND_PTR) {
        *out = v->obj;
        return true;
    }
    // The converted value is not released here because its object pointer leaves through *out.
    RValue converted;
    RValue_SetUnset(&converted);
    if (F_JS_ToObject(&converted, v) != 0) {
        JS_ThrowTypeError("unable to convert to object");
        return false;
    }
    *out = converted.obj;
    return true;
}

// Scope -9: the named property (or slot) of an object through its prototypes.
void ReadMember(VMExec* vm, const RValue* objectValue, const Reference& ref, RValue* result) {
    // Reading a member of nothing yields undefined quietly here, while ReadKeyed raises an error
    // for the same input.
    if (objectValue->Kind() == KIND_UNSET || objectValue->Kind() == KIND_UNDEFINED) {
        RValue_SetUndefined(result);
        return;
    }
    TKObjectBase* object = nullptr;
    if (!ToObject(objectValue, &object)) return;
    const char* name = VarName(vm, ref.scope, ref.id);
    // The walk ends as soon as the result is set, so the nearest object in the prototype chain
    // wins. In each object the named property is tried before the numbered slot, and an unset cell
    // counts as absent.
    for (TKObjectBase* o = object; o != nullptr && result->Kind() == KIND_UNSET; o = o->prototype) {
        VariableListNode* node = o->properties != nullptr ? o->properties->FindByName(name) : nullptr;
        RValue* cell = node != nullptr ? &node->value : TKObjectBase::FindSlot(o, ref.id - VARIABLE_ID_USER_BASE);
        if (cell != nullptr && cell->Kind() != KIND_UNSET) RefArray_GetElement(result, cell, ref.arrayIndex);
        if (IsAccessor(result)) {
            // The accessor was copied into the result, so it is moved aside and the result reset
            // before the getter fills it. If the getter leaves it unset, the search goes on with
            // the next prototype.
            RValue accessor = *result;
            RValue_SetUnset(result);
            JS_CallGetter(o, result, &accessor);
            RValue_Free(&accessor);
        }
    }
    if (result->Kind() == KIND_UNSET) RValue_SetUndefined(result);
}

// Scope -10: object[key].
void ReadKeyed(VMExec* vm, const RValue* objectValue, const RValue* key, const Reference& ref, RValue* result) {
    // An unset base raises a ReferenceError and an undefined one a TypeError, both with the same
    // text. The message is built first because both branches need it.
    if (objectValue->Kind() == KIND_UNSET || objectValue->Kind() == KIND_UNDEFINED) {
        char message[256];
        snprintf(message, sizeof(message), "Variable %s.%s(%d, %d) cannot be resolved.", TargetName(Owner(vm, ref.scope)),
                 VarName(vm, ref.scope, ref.id), ref.id, ref.arrayIndex);
        if (objectValue->Kind() == KIND_UNSET) {
            RValue_SetUndefined(result);
            JS_ThrowReferenceError(message);
        } else {
            JS_ThrowTypeError(message);
        }
        return;
    }
    TKObjectBase* object = nullptr;
    if (!ToObject(objectValue, &object)) return;
    // Arrays get the key in its original form through JS_GetMember; other objects get it converted
    // to a string first.
    if (object != nullptr && object->className != nullptr && std::strcmp(object->className, "Array") == 0) {
        // A temporary value wrapped by hand around the borrowed object pointer. It is not freed,
        // since it did not take a reference.
        RValue holder;
        holder.obj = object;
        holder.flags = 0;
        holder.kind = KIND_OBJECT;
        JS_GetMember(&holder, key, result);
        return;
    }
    RValue name;
    RValue_SetUndefined(&name);
    // When the key cannot be made a string the result is left unset, and PushVariable decides what
    // that means.
    if (F_JS_ToString(&name, key) != 0) return;
    const char* text = RValue_GetCString(&name);
    JS_Get(object, result, text != nullptr ? text : "");
    RValue_Free(&name);
}

// Calls the object's [[Delete]] with the name; the bool result is pushed.
uint8_t* DeleteMember(TKObjectBase* object, const char* name, uint8_t* sp) {
    RValue fn;
    RValue_SetUnset(&fn);
    JS_GetProperty(object, &fn, "[[Delete]]");
    // The outcome goes on the stack as a full 16-byte variable entry, unlike the 4-byte integer
    // that Pop pushes for deletes in other scopes. It starts as undefined and stays so when the
    // object has no native [[Delete]] entry.
    sp -= 16;
    RValue* result = vm::AsValue(sp);
    RValue_SetUndefined(result);
    if (fn.Kind() == KIND_PTR && fn.ptr != nullptr) {
        // The entry deletes an own property: (object, result, name, throwFlag).
        using DeleteEntry = void (*)(TKObjectBase*, RValue*, const char*, bool);
        reinterpret_cast<DeleteEntry>(fn.ptr)(object, result, name, false);
    }
    return sp;
}

// Scope -9 store (or delete); returns the stack position after a pushed result.
uint8_t* WriteMember(VMExec* vm, const RValue* objectValue, const Reference& ref, RValue* value, bool isDelete, uint8_t* sp) {
    // Stores to something that is not an object are dropped without an error; a delete answers
    // with the number 0.
    if (objectValue->Kind() != KIND_OBJECT && objectValue->Kind() != KIND_PTR) {
        if (isDelete) {
            sp -= 16;
            RValue_SetNumber(vm::AsValue(sp), 0);
        }
        return sp;
    }
    TKObjectBase* object = objectValue->obj;
    if (object == nullptr) return sp;
    const char* name = VarName(vm, ref.scope, ref.id);
    // The numbered slot is tried first here and the property list second, the reverse of the order
    // in ReadMember.
    RValue* cell = TKObjectBase::FindSlot(object, ref.id - VARIABLE_ID_USER_BASE);
    if (cell == nullptr || cell->Kind() == KIND_UNSET) {
        if (object->properties == nullptr) object->properties = new CVariableList();
        VariableListNode* node = object->properties->FindByName(name);
        if (node == nullptr) {
            // A new property starts as unset. The store step below relies on that to tell a fresh
            // property from an existing one.
            node = CVariableList::NewNamedNode(name);
            RValue_SetUnset(&node->value);
            object->properties->Add(node);
        }
        cell = &node->value;
    }
    // A store to an accessor runs the setter and leaves the cell alone; overwriting the cell would
    // lose the getter and setter.
    if (IsAccessor(cell)) {
        if (!isDelete) JS_CallSetter(object, value, cell);
        return sp;
    }
    if (isDelete) return DeleteMember(object, name, sp);
    // A refused store is skipped silently.
    if (!JS_CanPut(object, name)) return sp;
    // A fresh cell takes the value only if the object may be extended; otherwise it becomes
    // undefined. An existing cell is overwritten only when its flag 4 is set.
    if (cell->Kind() == KIND_UNSET) {
        if (TKObjectBase::IsExtensible(object)) RValue_SetElement(cell, value, ref.arrayIndex);
        else RValue_SetUndefined(cell);
    } else if ((cell->flags & 4u) != 0) {
        RValue_SetElement(cell, value, ref.arrayIndex);
    }
    return sp;
}

// Scope -10 store (or delete).
uint8_t* WriteKeyed(const RValue* objectValue, const RValue* key, RValue* value, bool isDelete, uint8_t* sp) {
    if (objectValue->Kind() != KIND_OBJECT || objectValue->obj == nullptr) return sp;
    TKObjectBase* object = objectValue->obj;
    RValue name;
    RValue_SetUndefined(&name);
    // The key must become a string before anything else happens, as both the delete and the store
    // work by name. On failure nothing is pushed or stored.
    if (F_JS_ToString(&name, key) != 0) {
        JS_ThrowTypeError("could not convert array-style access key to a string");
        return sp;
    }
    const char* text = RValue_GetCString(&name) != nullptr ? RValue_GetCString(&name) : "";
    if (isDelete) {
        sp = DeleteMember(object, text, sp);
    } else {
        // This lookup only serves to find an accessor, first by name and then by the slot that the
        // name maps to. Plain values are stored through JS_Put, which does its own lookup.
        VariableListNode* node = object->properties != nullptr ? object->properties->FindByName(text) : nullptr;
        RValue* cell = node != nullptr ? &node->value : nullptr;
        if (cell == nullptr) {
            int slot = Code_Variable_FindForObject(object, text);
            if (slot >= 0) cell = TKObjectBase::FindSlot(object, slot);
        }
        if (cell != nullptr && IsAccessor(cell)) JS_CallSetter(object, value, cell);
        else JS_Put(object, value, text, false);
    }
    RValue_Free(&name);
    return sp;
}

}  // namespace

// The value sits in the low 16 bits of the word and is sign-extended: 0xFFFE pushes -2. The stack
// grows towards lower addresses, so a push subtracts from sp before it writes.
uint8_t* PushI(uint32_t word, uint8_t* sp, uint32_t*, VMExec*) {
    sp -= 4;
    vm::WriteI32(sp, static_cast<int16_t>(word & 0xFFFF));
    return sp;
}

// Short form of a locals read that skips DecodeReference: there is no array index, and only the
// slot array is searched, not the property list.
uint8_t* PushLoc(uint32_t, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    int id = static_cast<int>(*operand & 0x0FFFFFFF);
    sp -= 16;
    RValue* entry = vm::AsValue(sp);
    // The bytes at sp may be left over from an earlier entry, so they are made a valid unset value
    // before RValue_Assign works on them. The check below also needs the unset mark to notice a
    // missing slot.
    RValue_SetUnset(entry);
    RValue* slot = vm->locals != nullptr ? TKObjectBase::FindSlot(vm->locals, id - VARIABLE_ID_USER_BASE) : nullptr;
    if (slot != nullptr) RValue_Assign(entry, slot);
    if (entry->Kind() == KIND_UNSET)
        VM_Error(vm, "local variable %s(%d, %d) not set before reading it.", VarName(vm, -7, id), id, ARRAY_INDEX_NONE);
    return sp;
}

// Same steps as PushLoc, with the global object in place of the locals. A missing global object
// and an unset slot end in the same error.
uint8_t* PushGlb(uint32_t, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    int id = static_cast<int>(*operand & 0x0FFFFFFF);
    sp -= 16;
    RValue* entry = vm::AsValue(sp);
    RValue_SetUnset(entry);
    RValue* slot = GlobalObject != nullptr ? TKObjectBase::FindSlot(GlobalObject, id - VARIABLE_ID_USER_BASE) : nullptr;
    if (slot != nullptr) RValue_Assign(entry, slot);
    if (entry->Kind() == KIND_UNSET)
        VM_Error(vm, "global variable name '%s' index (%d) not set before reading it.", VarName(vm, -5, id), id);
    return sp;
}

// The operand is a row of the built-in table, called without an instance. The entry is preset to
// 0, so the stack still holds a valid value if the row is out of range or has no getter. Masking
// to 28 bits keeps the row from being negative, so the upper bound is enough.
uint8_t* DoPushBuiltin(uint32_t, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    int row = static_cast<int>(*operand & 0x0FFFFFFF);
    sp -= 16;
    RValue* entry = vm::AsValue(sp);
    RValue_SetNumber(entry, 0.0);
    if (row >= BuiltinVariableCount) {
        VM_Error(vm, "DoPushBuiltin :: variable index is out of range %d max is %d", row, BuiltinVariableCount);
        return sp;
    }
    if (BuiltinVariables[row].getter != nullptr) BuiltinVariables[row].getter(nullptr, ARRAY_INDEX_NONE, entry);
    return sp;
}

namespace {

// Takes the parts of the reference off the stack, reads the variable from the store that the scope
// selects, and leaves one 16-byte entry. Problems are reported after the switch, from the flags
// that the lookups set.
uint8_t* PushVariable(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    Reference ref;
    sp = DecodeReference(word, operand, sp, &ref);
    RValue objectValue, key;
    RValue_SetUnset(&objectValue);
    RValue_SetUnset(&key);
    if (ref.scope == -9 || ref.scope == -10) {
        // The object and key are moved out as raw bytes, without a new reference, so this method
        // now owns them and frees them at the end. The copy has to come first, because the result
        // is written over the space just popped.
        std::memcpy(&objectValue, sp, 16);
        sp += 16;
        if (ref.scope == -10) {
            std::memcpy(&key, sp, 16);
            sp += 16;
        }
    }
    sp -= 16;
    RValue* result = vm::AsValue(sp);
    RValue_SetUnset(result);
    bool found = false;
    // Both markers are global and describe the latest lookup. They are cleared here so that an old
    // failure does not choose the message below.
    VariableNotFound = false;
    ArrayIndexError.set = false;
    switch (ref.scope) {
        case -1: found = Variable_GetValue(vm->self, ref.id, ref.arrayIndex, result); break;
        case -2: found = Variable_GetValue(vm->other, ref.id, ref.arrayIndex, result); break;
        case -5: found = Variable_GetGlobal(ref.id, ref.arrayIndex, result); break;
        // Scope -6 covers names that may be global: ids flagged as global read from the global
        // store, others from self.
        case -6:
            found = Variable_Global_IsFlagged(ref.id) ? Variable_GetGlobal(ref.id, ref.arrayIndex, result)
                                                      : Variable_GetValue(vm->self, ref.id, ref.arrayIndex, result);
            break;
        case -7: found = ReadLocal(vm->locals, ref.id, ref.arrayIndex, result); break;
        // Scope -8 tries the locals first, for user variable ids, and falls back to self when that
        // finds nothing.
        case -8: {
            bool tried = false;
            if (ref.id >= VARIABLE_ID_USER_BASE && vm->locals != nullptr) {
                found = ReadLocal(vm->locals, ref.id, ref.arrayIndex, result);
                tried = true;
            }
            if ((!tried || !found) && vm->self != nullptr) found = Variable_GetValue(vm->self, ref.id, ref.arrayIndex, result);
            break;
        }
        case -4:
            VariableNotFound = true;
            found = false;
            break;
        case -11: found = Variable_Scope_Get(ref.id, ref.arrayIndex, result); break;
        // Walks outwards from the current locals and stops at the first scope that gives a set
        // value, trying the slot and then the property list in each. The slot number is checked
        // against slotCount before FindSlot is called.
        case -12: {
            for (TKObjectBase* o = vm->locals; o != nullptr && result->Kind() == KIND_UNSET; o = o->scopeLink) {
                int slot = ref.id - VARIABLE_ID_USER_BASE;
                RValue* cell = slot >= 0 && o->slotCount > slot ? TKObjectBase::FindSlot(o, slot) : nullptr;
                if (cell != nullptr) found = RefArray_GetElement(result, cell, ref.arrayIndex);
                if (result->Kind() == KIND_UNSET && o->properties != nullptr && o->properties->Exists(ref.id))
                    found = o->properties->GetValue(ref.id, ref.arrayIndex, result);
            }
            break;
        }
        // A missing argument counts as found but leaves the result unset. Outside script object
        // mode the unset check below then reports it.
        case -13: {
            RValue* cell = ArgumentCell(vm, ref.id);
            if (cell != nullptr) RValue_Assign(result, cell);
            found = true;
            break;
        }
        case -14: found = true; break;
        case -9:
            found = true;
            ReadMember(vm, &objectValue, ref, result);
            break;
        case -10:
            found = true;
            ReadKeyed(vm, &objectValue, &key, ref, result);
            break;
        default:
            found = Variable_GetValueByTarget(ref.scope, ref.id, ref.arrayIndex, result);
            if (!found && !ArrayIndexError.set && VariableNotFound)
                VM_Error(vm, "Unable to find any instance for object index '%d' name '%s'", ref.scope,
                         ObjectNameOf(ref.scope));
            break;
    }
    // In script object mode an unset result is let through and stays on the stack; otherwise it is
    // an error.
    if (result->Kind() == KIND_UNSET && !ScriptObjectMode)
        VM_Error(vm, "Variable %s.%s(%d, %d) not set before reading it.", TargetName(Owner(vm, ref.scope)),
                 VarName(vm, ref.scope, ref.id), ref.id, ref.arrayIndex);
    // A bad array index is reported ahead of a missing instance, and the general message is used
    // only when neither marker is set.
    if (!found) {
        if (ArrayIndexError.set)
            VM_Error(vm, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                     ArrayIndexError.row, ArrayIndexError.column, ArrayIndexError.rowCount, ArrayIndexError.rowLength,
                     ref.scope, VarName(vm, ref.scope, ref.id), ref.id, ref.arrayIndex);
        else if (VariableNotFound)
            VM_Error(vm, "Unable to find any instance for object index '%d' name '%s'", ref.scope, ObjectNameOf(ref.scope));
        else
            VM_Error(vm, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", Owner(vm, ref.scope),
                     VarName(vm, ref.scope, ref.id), ref.id, ref.arrayIndex);
    }
    RValue_Free(&objectValue);
    RValue_Free(&key);
    return sp;
}

}  // namespace

// Bits 16 to 19 of the word give the operand type, which also fixes the entry size: 8 bytes for
// doubles and 64-bit integers, 16 for variables, 4 for the rest.
uint8_t* Push(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    const int type = static_cast<int>((word >> 16) & 15);
    switch (type) {
        case VM_DOUBLE:
        case VM_INT64:
            sp -= 8;
            // The operand is copied with memcpy because the stack moves in steps of 4 bytes, so sp
            // need not be aligned for an 8-byte value.
            std::memcpy(sp, operand, 8);
            return sp;
        case VM_FLOAT:
        case VM_INT32:
        case VM_BOOL:
            sp -= 4;
            std::memcpy(sp, operand, 4);
            return sp;
        case VM_STRING: {
            const char* text = Archive_StringTableText(*operand);
            sp -= 4;
            // Each push makes its own RefString and stores a 4-byte handle to it. A NULL text
            // becomes handle 0.
            vm::WriteString(sp, text != nullptr ? new RefString(text) : nullptr);
            return sp;
        }
        case VM_DEBUG_STRING: {
            // An index past the debug string table pushes a NULL string.
            const char* text = *operand < static_cast<uint32_t>(DebugStringTableCount) ? DebugStringTable[*operand] : nullptr;
            sp -= 4;
            vm::WriteString(sp, text != nullptr ? new RefString(text) : nullptr);
            return sp;
        }
        case VM_IMMEDIATE:
            sp -= 4;
            vm::WriteI32(sp, static_cast<int16_t>(word & 0xFFFF));
            return sp;
        // Without the operand bit there is no operand word to read, so NULL is passed on and the
        // reference comes wholly from the stack.
        case VM_VARIABLE: return PushVariable(word, sp, (word & VM_OPERAND_BIT) != 0 ? operand : nullptr, vm);
        default: return sp;
    }
}

namespace {

// Works on entries already on the stack, without any variable. Both distances are signed bytes
// counted in 4-byte units. Example: low byte 4 and type 5 give n = 16 and s = 16, so the two top
// variable entries change places; the second byte then says how far sp moves up.
uint8_t* PopSwap(uint32_t word, uint8_t* sp) {
    const int n = static_cast<int8_t>(word & 0xFF) * 4;
    const int m = static_cast<int8_t>((word >> 8) & 0xFF) * 4;
    static const int kSize[7] = {8, 4, 4, 8, 4, 16, 4};
    const int type2 = static_cast<int>((word >> 20) & 15);
    const int s = type2 <= 6 ? kSize[type2] : 0;
    if (n > 0 && s > 0) {
        uint8_t saved[16];
        std::memcpy(saved, sp, static_cast<size_t>(s));
        std::memmove(sp + n - s, sp + n, static_cast<size_t>(n));
        std::memcpy(sp + n, saved, static_cast<size_t>(s));
    }
    return sp + m;
}

}  // namespace

// Stores the popped value into a variable, or handles a delete. The first type sets the stack
// layout: with VM_INT32 the value lies on top of its reference, with VM_VARIABLE the reference
// parts lie on top of the value. The second type, bits 20 to 23, is that of the value.
uint8_t* Pop(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    const int type1 = static_cast<int>((word >> 16) & 15);
    const int type2 = static_cast<int>((word >> 20) & 15);
    if (type1 == VM_IMMEDIATE) return PopSwap(word, sp);
    if (type1 != VM_INT32 && type1 != VM_VARIABLE) {
        VM_Error(vm, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    RValue value;
    RValue_SetUnset(&value);
    // The entry's bytes stay intact below the new sp, because this method pushes results only for
    // deletes, and a delete takes no value.
    RValue* inPlace = nullptr;  // a variable entry used where it lies
    bool isDelete = false;
    uint32_t* ref_operand = (word & VM_OPERAND_BIT) != 0 ? operand : nullptr;

    // Takes the value off the stack and moves sp past it; false means that the type has no value
    // form. The flag keeps a 64-bit integer as such, otherwise it becomes a double and can lose
    // digits above 2^53.
    auto takeValue = [&](bool asInt64Kind) -> bool {
        switch (type2) {
            case VM_DOUBLE: RValue_SetNumber(&value, vm::ReadF64(sp)); sp += 8; return true;
            case VM_INT32: RValue_SetNumber(&value, vm::ReadI32(sp)); sp += 4; return true;
            case VM_INT64:
                if (asInt64Kind) {
                    value.v64 = vm::ReadI64(sp);
                    value.flags = 0;
                    value.kind = KIND_INT64;
                } else {
                    RValue_SetNumber(&value, static_cast<double>(vm::ReadI64(sp)));
                }
                sp += 8;
                return true;
            case VM_BOOL:
                value.val = vm::ReadI32(sp) != 0 ? 1.0 : 0.0;
                value.flags = 0;
                value.kind = KIND_BOOL;
                sp += 4;
                return true;
            case VM_STRING:
                // Ownership of the string moves from the handle table to the value, which is freed
                // at the end of the method.
                value.str = vm::TakeString(sp);
                value.flags = 0;
                value.kind = KIND_STRING;
                sp += 4;
                return true;
            case VM_VARIABLE:
                inPlace = vm::AsValue(sp);
                sp += 16;
                return true;
            default: VM_Error(vm, "Pop :: Execution Engine"); return false;
        }
    };

    Reference ref{};
    RValue objectValue, key;
    RValue_SetUnset(&objectValue);
    RValue_SetUnset(&key);
    if (type1 == VM_INT32) {
        if (!takeValue(false)) return sp;
        sp = DecodeReference(word, ref_operand, sp, &ref);
        // Operand bit 28 clears flag 2 on the value. The delete in scope -12 reads that flag as
        // "configurable" and refuses the delete when it is clear.
        if (ref_operand != nullptr && (*ref_operand & (1u << 28)) != 0) (inPlace != nullptr ? inPlace : &value)->flags &= ~2u;
    } else {
        // The order is the reverse of the pushes: array index, scope, object, key, and only then
        // the value.
        sp = DecodeReference(word, ref_operand, sp, &ref);
        if (ref.scope == -9 || ref.scope == -10) {
            std::memcpy(&objectValue, sp, 16);
            sp += 16;
            if (ref.scope == -10) {
                std::memcpy(&key, sp, 16);
                sp += 16;
            }
        }
        if (type2 == VM_DELETE) {
            isDelete = true;
            if ((ref.scope == -9 || ref.scope == -10) && objectValue.Kind() == KIND_UNSET) {
                JS_ThrowReferenceError("Cannot find variable to delete");
                return sp;
            }
        } else if (type2 == VM_UNDEFINED) {
            // This form has no value: it frees the first set cell found along the scope chain. The
            // variable in slot 0 is left out, since ArgumentCell expects the arguments object
            // there.
            if (ref.scope == -12 && ref.id != VARIABLE_ID_USER_BASE) {
                for (TKObjectBase* o = vm->locals; o != nullptr; o = o->scopeLink) {
                    RValue* cell = TKObjectBase::FindSlot(o, ref.id - VARIABLE_ID_USER_BASE);
                    if (cell != nullptr && cell->Kind() != KIND_UNSET) {
                        RValue_Free(cell);
                        break;
                    }
                }
            }
            return sp;
        } else if (type2 == VM_FLOAT || type2 == VM_DEBUG_STRING || type2 > VM_UNDEFINED) {
            VM_Error(vm, "Pop :: Execution Engine");
            return sp;
        } else if (!takeValue(true)) {
            return sp;
        }
    }
    RValue* v = inPlace != nullptr ? inPlace : &value;
    // Script object mode refuses to store an unset value. The object and key are already off the
    // stack, so they must be freed on this early exit too.
    if (ScriptObjectMode && !isDelete && v->Kind() == KIND_UNSET) {
        char message[256];
        snprintf(message, sizeof(message), "Attempting to set variable %s to an invalid value", VarName(vm, ref.scope, ref.id));
        JS_ThrowReferenceError(message);
        RValue_Free(&objectValue);
        RValue_Free(&key);
        return sp;
    }

    ArrayIndexError.set = false;
    bool ok = true;
    // Puts the outcome of a delete on the stack as a 4-byte integer, 1 or 0.
    auto pushBool = [&](bool b) {
        sp -= 4;
        vm::WriteI32(sp, b ? 1 : 0);
    };
    switch (ref.scope) {
        // In these scopes a delete turns ok to false without touching the variable. The check
        // after the switch ignores that, since it reports failed stores only.
        case -1: ok = !isDelete && Variable_SetValue(vm->self, ref.id, ref.arrayIndex, v); break;
        case -2: ok = !isDelete && Variable_SetValue(vm->other, ref.id, ref.arrayIndex, v); break;
        case -5: ok = !isDelete && Variable_SetGlobal(ref.id, ref.arrayIndex, v); break;
        // For stores, -8 acts like -6: a flagged id goes to the global store and others to self,
        // without trying the locals as a read does.
        case -6:
        case -8:
            ok = !isDelete && (Variable_Global_IsFlagged(ref.id) ? Variable_SetGlobal(ref.id, ref.arrayIndex, v)
                                                                : Variable_SetValue(vm->self, ref.id, ref.arrayIndex, v));
            break;
        case -7:
            if (vm->locals == nullptr) {
                if (isDelete) pushBool(false);
            } else if (isDelete) {
                RValue* cell = TKObjectBase::FindSlot(vm->locals, ref.id - VARIABLE_ID_USER_BASE);
                // Nothing is removed from the locals. The answer is true only if the variable
                // exists and is already undefined.
                pushBool(cell != nullptr && cell->Kind() == KIND_UNDEFINED);
            } else {
                WriteLocal(vm->locals, ref.id, ref.arrayIndex, v);
            }
            break;
        case -11:
            if (isDelete) pushBool(Variable_Scope_Delete(ref.id, ref.arrayIndex));
            else Variable_Scope_Set(ref.id, ref.arrayIndex, v);
            break;
        // The first scope that has the variable, as a set slot or a list entry, takes the store.
        // If none has it, ok stays false and the store is reported as failed.
        case -12: {
            ok = false;
            for (TKObjectBase* o = vm->locals; o != nullptr; o = o->scopeLink) {
                RValue* cell = TKObjectBase::FindSlot(o, ref.id - VARIABLE_ID_USER_BASE);
                if (cell != nullptr && cell->Kind() != KIND_UNSET) {
                    if (isDelete) {
                        bool configurable = (cell->flags & 2u) != 0;
                        if (configurable) RValue_Free(cell);
                        pushBool(configurable);
                    } else {
                        RValue_SetElement(cell, v, ref.arrayIndex);
                    }
                    ok = true;
                    break;
                }
                if (o->properties != nullptr && o->properties->Exists(ref.id)) {
                    if (isDelete) {
                        VariableListNode* node = o->properties->FindById(ref.id);
                        // A variable in the property list is not removed; the answer says whether
                        // it is already undefined.
                        pushBool(node->value.Kind() == KIND_UNDEFINED);
                    } else {
                        o->properties->SetValue(ref.id, ref.arrayIndex, v);
                    }
                    ok = true;
                    break;
                }
            }
            break;
        }
        case -9: sp = WriteMember(vm, &objectValue, ref, v, isDelete, sp); break;
        case -10: sp = WriteKeyed(&objectValue, &key, v, isDelete, sp); break;
        case -13: {
            if (isDelete) {
                pushBool(false);
                break;
            }
            // A scope chain that is too short is an error, while a scope without an argument cell
            // just drops the store.
            if (ArgumentScope(vm, (ref.id >> 8) & 0xFF) == nullptr) {
                VM_Error(vm, "Unable to find any instance for argument scope '%d / %d'", ref.id & 0xFF, (ref.id >> 8) & 0xFF);
                break;
            }
            RValue* cell = ArgumentCell(vm, ref.id);
            if (cell != nullptr) {
                // The old argument value is released before the cell takes the new one.
                RValue_Free(cell);
                RValue_Assign(cell, v);
            }
            break;
        }
        default:
            // Scopes of zero and above are looked up as targets. A negative scope without a case
            // of its own is reported here, and ok stays true so that no second message follows.
            if (ref.scope >= 0) {
                ok = !isDelete && Variable_SetValueByTarget(ref.scope, ref.id, ref.arrayIndex, v);
            } else {
                VM_Error(vm, "Pop :: Execution Error - Variable references invalid object (%d).%s", ref.scope,
                         VarName(vm, ref.scope, ref.id));
            }
            break;
    }
    // Checked first because an index error explains the failure better than the read-only message.
    if (ArrayIndexError.set)
        VM_Error(vm, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                 ArrayIndexError.row, ArrayIndexError.column, ArrayIndexError.rowCount, ArrayIndexError.rowLength,
                 ref.scope, VarName(vm, ref.scope, ref.id), ref.id, ref.arrayIndex);
    else if (!ok && !isDelete)
        VM_Error(vm, "Pop :: Execution Error - Variable set failed %s - read only variable?", VarName(vm, ref.scope, ref.id));
    // The popped value is released once, either in its stack entry or in the local copy. Skipping
    // the in-place case would leak the reference that the entry held.
    if (inPlace != nullptr) RValue_Free(inPlace);
    else RValue_Free(&value);
    RValue_Free(&objectValue);
    RValue_Free(&key);
    return sp;
}

// Two modes share this instruction. With bits 8 to 15 zero it copies the top entries, otherwise it
// exchanges two groups of variable entries.
uint8_t* DoDup(uint32_t word, uint8_t* sp, uint32_t*, VMExec*) {
    const int type = static_cast<int>((word >> 16) & 0xFF);
    if (((word >> 8) & 0xFF) == 0) {
        const int k = static_cast<int>(word & 0xFF) + 1;
        int size;
        switch (type) {
            case VM_DOUBLE:
            case VM_INT64: size = 8; break;
            case VM_FLOAT:
            case VM_INT32:
            case VM_BOOL:
            case VM_STRING: size = 4; break;
            case VM_VARIABLE: size = 16; break;
            default: return sp;
        }
        // The copies go below the originals in the same order. Example: low byte 1 with 32-bit
        // integers gives k = 2 and size 4, so dst is sp - 8 and the top pair appears twice.
        uint8_t* dst = sp - k * size;
        for (int i = 0; i < k; ++i) {
            uint8_t* from = sp + i * size;
            uint8_t* to = dst + i * size;
            if (type == VM_VARIABLE) {
                // The target bytes are stale stack memory, so they are made a valid value before
                // the assignment.
                RValue_SetUndefined(vm::AsValue(to));
                RValue_Assign(vm::AsValue(to), vm::AsValue(from));
            } else if (type == VM_STRING) {
                RefString* s = vm::PeekString(from);
                // The handle itself must not be copied: TakeString empties it on first use, and
                // the second copy would then read as NULL. The copy therefore gets a new string
                // with its own handle.
                vm::WriteString(to, s != nullptr ? new RefString(s->text) : nullptr);
            } else {
                std::memcpy(to, from, static_cast<size_t>(size));
            }
        }
        return dst;
    }
    // The top b entries move below the a entries beneath them. Example: a = 2 and b = 1 turn x, y,
    // z, counted from the top, into y, z, x. Entries move as raw bytes, so reference counts do not
    // change, and b is at most 15, which fits the buffer.
    if (type == VM_VARIABLE) {
        const int a = static_cast<int>(word & 15);
        const int b = static_cast<int>((word >> 4) & 15);
        const size_t topBytes = static_cast<size_t>(b) * 16;
        const size_t belowBytes = static_cast<size_t>(a) * 16;
        uint8_t saved[16 * 15];
        std::memcpy(saved, sp, topBytes);
        std::memmove(sp, sp + topBytes, belowBytes);
        std::memcpy(sp + belowBytes, saved, topBytes);
    } else if (type <= 6) {
        Error_Runtime("Argument type %d currently unhandled by DoDup swap mode", type);
    }
    return sp;
}

// The integer is read before sp moves, because the 16-byte entry covers the 4 bytes that it came
// from. The stack grows by just the 12 bytes of difference.
uint8_t* DoConvInt32ToVariable(uint32_t, uint8_t* sp, uint32_t*, VMExec*) {
    int32_t v = vm::ReadI32(sp);
    sp -= 12;
    RValue_SetNumber(vm::AsValue(sp), static_cast<double>(v));
    return sp;
}

// Makes room when fewer than 1024 bytes are free below sp. Callers must go on with the returned
// sp, as the old block is freed when the stack moves.
uint8_t* VM_GrowStack(uint8_t* sp, VMExec* vm) {
    if (sp - vm->stackBase >= 1024) return sp;
    const int32_t newSize = vm->stackSize + VM_STACK_CHUNK;
    uint8_t* block = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(newSize)));
    // The old contents go to the high end of the new block, so the added chunk becomes free space
    // below sp. Everything moves by the same shift, so offsets between entries are kept.
    std::memcpy(block + VM_STACK_CHUNK, vm->stackBase, static_cast<size_t>(vm->stackSize));
    const ptrdiff_t shift = (block + VM_STACK_CHUNK) - vm->stackBase;
    uint8_t* oldBase = vm->stackBase;
    uint8_t* oldEnd = oldBase + vm->stackSize;
    // The end address counts as inside, because a pointer to an empty stack lies just past the
    // last byte.
    auto inOld = [&](const uint8_t* p) { return p >= oldBase && p <= oldEnd; };
    // The frame position and the argument array can point into the stack, so they are shifted with
    // it. This happens before the old block is freed, and pointers to other memory are left alone.
    if (vm->framePosition != nullptr && inOld(vm->framePosition)) vm->framePosition += shift;
    uint8_t* args = reinterpret_cast<uint8_t*>(ArgumentArray);
    if (args != nullptr && inOld(args)) ArgumentArray = reinterpret_cast<RValue*>(args + shift);
    MEM_FREE(oldBase);
    vm->stackBase = block;
    vm->stackSize = newSize;
    return sp + shift;
}

// Takes one entry of the given type off the stack into out and returns the new sp. Numbers become
// doubles; a type without a case leaves both out and sp unchanged.
uint8_t* VM_PopAsValue(int type, uint8_t* sp, RValue* out) {
    switch (type) {
        case VM_DOUBLE: RValue_SetNumber(out, vm::ReadF64(sp)); return sp + 8;
        case VM_FLOAT: RValue_SetNumber(out, static_cast<double>(vm::ReadF32(sp))); return sp + 4;
        case VM_INT32: RValue_SetNumber(out, static_cast<double>(vm::ReadI32(sp))); return sp + 4;
        case VM_INT64: RValue_SetNumber(out, static_cast<double>(vm::ReadI64(sp))); return sp + 8;
        case VM_BOOL:
            // The stored integer is kept as it is, while Pop reduces it to 1 or 0.
            out->val = static_cast<double>(vm::ReadI32(sp));
            out->flags = 0;
            out->kind = KIND_BOOL;
            return sp + 4;
        // A raw move: the reference held by the entry passes to out, and the caller has to free
        // it.
        case VM_VARIABLE: std::memcpy(out, sp, 16); return sp + 16;
        case VM_STRING:
            out->str = vm::TakeString(sp);
            out->flags = 0;
            out->kind = KIND_STRING;
            return sp + 4;
        // Undefined takes no room on the stack, so sp stays where it is.
        case VM_UNDEFINED: RValue_SetUndefined(out); return sp;
        default: return sp;
    }
}

namespace {
// Maps the 4-byte handles on the stack to string pointers, which may be wider than 4 bytes. Both
// arrays share one capacity; used is the next handle that has never been given out.
struct StringHandles {
    RefString** items = nullptr;
    uint32_t capacity = 0;
    uint32_t* freeList = nullptr;
    uint32_t freeCount = 0;
    uint32_t used = 1;  // handle 0 is NULL
};
// One table serves every stack, so a handle means the same string whichever VMExec reads it.
StringHandles g_strings;
}  // namespace

// Stores the string in the table, which holds it until TakeString, and writes its handle to the
// stack. A NULL string is written as handle 0 and uses no table entry.
void vm::WriteString(uint8_t* p, RefString* s) {
    uint32_t handle = 0;
    if (s != nullptr) {
        if (g_strings.freeCount > 0) {
            // Freed handles are used again, the latest first, before the table grows.
            handle = g_strings.freeList[--g_strings.freeCount];
        } else {
            // Capacity starts at 256 and doubles. As handle 0 is reserved, the first block holds
            // 255 strings; the next one finds used at 256 and grows the table to 512.
            if (g_strings.used >= g_strings.capacity) {
                uint32_t capacity = g_strings.capacity == 0 ? 256 : g_strings.capacity * 2;
                g_strings.items = static_cast<RefString**>(MEM_REALLOC(g_strings.items, capacity * static_cast<uint32_t>(sizeof(RefString*))));
                // The free list grows with the table. A handle is in it at most once, so
                // TakeString can append without a size check.
                g_strings.freeList = static_cast<uint32_t*>(MEM_REALLOC(g_strings.freeList, capacity * 4u));
                g_strings.capacity = capacity;
            }
            handle = g_strings.used++;
        }
        g_strings.items[handle] = s;
    }
    WriteI32(p, static_cast<int32_t>(handle));
}

// Looks at the string without taking it: the handle stays valid and the table keeps the string.
// Handle 0 and handles never given out read as NULL.
RefString* vm::PeekString(const uint8_t* p) {
    uint32_t handle = static_cast<uint32_t>(ReadI32(p));
    if (handle == 0 || handle >= g_strings.used) return nullptr;
    return g_strings.items[handle];
}

// Takes the string out for the caller and frees its handle, so each entry can be taken once.
RefString* vm::TakeString(const uint8_t* p) {
    uint32_t handle = static_cast<uint32_t>(ReadI32(p));
    if (handle == 0 || handle >= g_strings.used) return nullptr;
    RefString* s = g_strings.items[handle];
    // An emptied handle stops here. Without this test it would enter the free list twice, and two
    // later strings would share one handle.
    if (s == nullptr) return nullptr;
    g_strings.items[handle] = nullptr;
    g_strings.freeList[g_strings.freeCount++] = handle;
    return s;
}
