/*
 * Property access for script objects: lookup along the prototype chain, store, define, delete and
 * default construction. A property is an RValue whose flags word carries its attributes, an unset
 * value means that no property exists, and an accessor is a holder object with getter and setter
 * slots. Reads go through the nearest getOwnPropertyHook, and stores pass JS_CanPut before
 * reaching a setter, an array or arguments store, or JS_DefineOwnProperty. Lookups hand out plain
 * copies of the stored value, while JS_Get turns a data value into one the caller owns.
 */
#include "runtime/scriptobj/js_object.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/collector.h"
#include "runtime/core/error.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"

// JS_NewObject copies this pointer at creation, so it has to be set before ordinary objects are
// made; an earlier object keeps a null prototype.
TKObjectBase* JS_ObjectPrototype = nullptr;
TKObjectBase* JS_StringPrototype = nullptr;

namespace {

bool IsUnsetOrUndefined(const RValue* v) { return v->Kind() == KIND_UNSET || v->Kind() == KIND_UNDEFINED; }

bool IsClass(const TKObjectBase* object, const char* name) {
    return object->className != nullptr && std::strcmp(object->className, name) == 0;
}

VariableListNode* FindNamed(const TKObjectBase* object, const char* name) {
    return object->properties != nullptr ? object->properties->FindByName(name) : nullptr;
}

// The cell of a named property for a store: the numbered slot of a variable
// name, else the named-table entry (made when missing).
RValue* StoreCell(TKObjectBase* object, const char* name) {
    const int slot = Code_Variable_FindForObject(object, name);
    if (slot >= 0) return TKObjectBase::GetSlot(object, slot);
    if (object->properties == nullptr) object->properties = new CVariableList();
    VariableListNode* node = object->properties->FindByName(name);
    if (node == nullptr) {
        node = CVariableList::NewNamedNode(name);
        // A new entry starts out unset, so Store assigns over a defined empty value.
        RValue_SetUnset(&node->value);
        object->properties->Add(node);
    }
    return &node->value;
}

void Store(TKObjectBase* object, const char* name, const RValue* value, uint32_t flags) {
    RValue* cell = StoreCell(object, name);
    RValue_Assign(cell, value);
    // Written after the assignment so that the flags chosen by the caller win over those that came
    // with the value.
    cell->flags = flags;
}

// The value must already have passed JS_IsAccessor, since obj is dereferenced unchecked.
bool HasSetter(const RValue* accessor) {
    const RValue* setter = TKObjectBase::GetSlot(accessor->obj, JS_ACCESSOR_SETTER_SLOT);
    return !IsUnsetOrUndefined(setter);
}

void OwnLookup(TKObjectBase* object, RValue* out, const char* name) {
    RValue_SetUnset(out);
    // The hook may come from a prototype, but it is called with object itself, so the answer still
    // concerns object's own properties. With no hook on the chain, out stays unset.
    GetOwnPropertyHook hook = JS_EffectiveHook(object);
    if (hook != nullptr) hook(object, out, name);
}

// The element store of an "Array" or "Arguments" object, or null.
TKObjectBase* ElementStore(TKObjectBase* object) {
    const RValue* cell = TKObjectBase::FindSlot(object, ELEMENT_STORE_SLOT);
    if (cell == nullptr || cell->Kind() != KIND_OBJECT) return nullptr;
    return cell->obj;
}

}  // namespace

// An empty name passes because the loop finds nothing to refuse, so a caller that needs a real
// index must test for "" itself, as JS_DefaultDelete does.
bool JS_IsDigitName(const char* name) {
    if (name == nullptr) return false;
    for (const char* p = name; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

bool JS_IsAccessor(const RValue* value) {
    return value->Kind() == KIND_OBJECT && value->obj != nullptr && value->obj->objectKind == OBJKIND_ACCESSOR;
}

// Undefined counts as data here: a property can exist with the value undefined, and only unset
// means there is none.
bool JS_IsDataDescriptor(const RValue* value) { return value->Kind() != KIND_UNSET && !JS_IsAccessor(value); }

bool JS_IsGenericDescriptor(const RValue* value) { return value->Kind() == KIND_UNSET; }

void JS_NewObject(RValue* out) {
    TKObjectBase* object = RValue_NewObject(out);
    object->flags |= OBJECT_FLAG_EXTENSIBLE;
    object->prototype = JS_ObjectPrototype;
    object->className = "Object";
    object->getOwnPropertyHook = JS_DefaultGetOwnProperty;
    // The default operations are stored as pointer properties. JS_DefineOwnProperty looks its
    // entry up by name along the chain, so an object can carry a different one.
    TKObjectBase::AddPtr(object, "[[Delete]]", reinterpret_cast<void*>(&JS_DefaultDelete), 0);
    TKObjectBase::AddPtr(object, "[[DefineOwnProperty]]", reinterpret_cast<void*>(&JS_DefaultDefineOwnProperty), 0);
}

void JS_DefaultGetOwnProperty(TKObjectBase* object, RValue* out, const char* name) {
    RValue_SetUnset(out);
    if (object == nullptr || name == nullptr) return;
    // The named table is searched before the numbered variable slots. The stored flags are copied
    // along with the value, which is how callers see the attributes.
    if (VariableListNode* node = FindNamed(object, name)) {
        *out = node->value;
        return;
    }
    const int slot = Code_Variable_FindForObject(object, name);
    if (slot >= 0) *out = *TKObjectBase::GetSlot(object, slot);
}

GetOwnPropertyHook JS_EffectiveHook(TKObjectBase* object) {
    for (TKObjectBase* o = object; o != nullptr; o = o->prototype)
        if (o->getOwnPropertyHook != nullptr) return o->getOwnPropertyHook;
    return nullptr;
}

void JS_GetOwnProperty(TKObjectBase* object, RValue* out, const char* name) { OwnLookup(object, out, name); }

void JS_GetProperty(TKObjectBase* object, RValue* out, const char* name) {
    for (TKObjectBase* o = object; o != nullptr; o = o->prototype) {
        OwnLookup(o, out, name);
        // Only unset continues the walk. An own property holding undefined therefore hides one of
        // the same name on a prototype.
        if (out->Kind() != KIND_UNSET) return;
    }
    RValue_SetUnset(out);
}

int JS_Get(TKObjectBase* object, RValue* out, const char* name) {
    JS_GetProperty(object, out, name);
    if (IsUnsetOrUndefined(out)) return JS_COMPLETION_NORMAL;
    if (JS_IsAccessor(out)) {
        // The holder is kept in a local because out is about to be overwritten, and out has to be
        // undefined already in case there is no getter.
        const RValue accessor = *out;
        const RValue* getter = TKObjectBase::GetSlot(accessor.obj, JS_ACCESSOR_GETTER_SLOT);
        RValue_SetUndefined(out);
        if (IsUnsetOrUndefined(getter)) return JS_COMPLETION_NORMAL;
        // The getter receives the object the read started from, not the prototype on which the
        // accessor was found.
        JS_CallGetter(object, out, &accessor);
        return JSExceptionPending ? JS_COMPLETION_EXCEPTION : JS_COMPLETION_NORMAL;
    }
    // A data property: the caller owns its copy.
    const RValue plain = *out;
    // out still holds the plain copy from the lookup, so it is reset without a release;
    // RValue_Assign then makes the copy that the caller owns.
    RValue_SetUndefined(out);
    RValue_Assign(out, &plain);
    return JS_COMPLETION_NORMAL;
}

bool JS_CanPut(TKObjectBase* object, const char* name) {
    RValue own;
    OwnLookup(object, &own, name);
    if (!IsUnsetOrUndefined(&own)) {
        if (JS_IsAccessor(&own)) return HasSetter(&own);
        // An existing data property is decided by its own writable bit. Whether the object is
        // extensible matters only when a property would have to be added.
        return (own.flags & JS_ATTR_WRITABLE) != 0;
    }
    if (object->prototype == nullptr) return TKObjectBase::IsExtensible(object);
    RValue inherited;
    JS_GetProperty(object, &inherited, name);
    if (IsUnsetOrUndefined(&inherited) || JS_IsAccessor(&inherited)) return TKObjectBase::IsExtensible(object);
    // A read-only data property on a prototype blocks the store, even though the store would
    // create a separate own property.
    return (inherited.flags & JS_ATTR_WRITABLE) != 0;
}

void JS_Put(TKObjectBase* object, const RValue* value, const char* name, bool throwFlag) {
    if (!JS_CanPut(object, name)) {
        if (throwFlag) JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue own;
    OwnLookup(object, &own, name);
    // An own data property keeps its attributes: the new value takes over the old flags, so an
    // assignment never makes a hidden property enumerable. Arrays and arguments objects go to
    // their own store functions.
    if (own.Kind() != KIND_UNSET && !JS_IsAccessor(&own)) {
        RValue updated = *value;
        updated.flags = own.flags;
        if (IsClass(object, "Array")) JS_Array_Put(object, &updated, name);
        else if (IsClass(object, "Arguments")) JS_ArgumentsPut(object, &updated, name);
        else JS_DefineOwnProperty(object, name, &updated, throwFlag);
        return;
    }
    RValue found;
    // Reached when there is no own data property. The search covers the whole chain, so an
    // inherited setter runs with object as its target and no own property is created.
    JS_GetProperty(object, &found, name);
    if (JS_IsAccessor(&found)) {
        JS_CallSetter(object, value, &found);
        return;
    }
    RValue fresh = *value;
    // A property first created by assignment gets all the attribute bits, unlike one defined
    // through a descriptor, which brings its own.
    fresh.flags = JS_ATTR_ALL;
    JS_DefineOwnProperty(object, name, &fresh, throwFlag);
}

int JS_DefineOwnProperty(TKObjectBase* object, const char* name, RValue* desc, bool throwFlag) {
    for (TKObjectBase* o = object; o != nullptr; o = o->prototype) {
        VariableListNode* node = FindNamed(o, "[[DefineOwnProperty]]");
        if (node == nullptr) continue;
        // An entry with a null pointer ends the search and selects the default, even if a
        // prototype further up has a usable one.
        if (node->value.ptr == nullptr) break;
        return reinterpret_cast<JSDefineOwnPropertyEntry>(node->value.ptr)(object, name, desc, throwFlag);
    }
    return JS_DefaultDefineOwnProperty(object, name, desc, throwFlag);
}

int JS_DefaultDefineOwnProperty(TKObjectBase* object, const char* name, RValue* desc, bool throwFlag) {
    // The result is 1 when done, 0 when refused, and 2 when refused with throwFlag set. Nothing is
    // raised on refusal here, so the caller has to act on the 2.
    const int reject = throwFlag ? 2 : 0;
    RValue current;
    OwnLookup(object, &current, name);
    if (IsUnsetOrUndefined(&current)) {
        if (!TKObjectBase::IsExtensible(object)) return reject;
        Store(object, name, desc, desc->flags);
        return 1;
    }
    if (desc->Kind() == KIND_UNSET) return 1;
    // Defining exactly what is already there succeeds without a store, even on a property that is
    // locked.
    if (JS_SameValue(&current, desc) && current.flags == desc->flags) return 1;
    const bool currentConfigurable = (current.flags & JS_ATTR_CONFIGURABLE) != 0;
    if (!currentConfigurable) {
        // A property that is not configurable cannot be made configurable or enumerable again.
        if ((desc->flags & JS_ATTR_CONFIGURABLE) != 0) return reject;
        if ((desc->flags & JS_ATTR_ENUMERABLE) != 0 && (current.flags & JS_ATTR_ENUMERABLE) == 0) return reject;
    }
    uint32_t newFlags = desc->flags;
    const bool currentData = JS_IsDataDescriptor(&current);
    const bool descData = JS_IsDataDescriptor(desc);
    if (currentData != descData) {
        if (!currentConfigurable) return reject;
        newFlags &= current.flags | ~(JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE);
    } else if (currentData) {
        if (!currentConfigurable) {
            const bool currentWritable = (current.flags & JS_ATTR_WRITABLE) != 0;
            // On a locked property, writable may be turned off but not back on, and once it is off
            // only the same value is accepted. With 5 stored read-only, defining 5 passes and
            // defining 6 is refused.
            if (!currentWritable && (desc->flags & JS_ATTR_WRITABLE) != 0) return reject;
            if (!currentWritable && !JS_SameValue(&current, desc)) return reject;
        }
    } else {
        Error_Runtime("these are both accessors i guess??");
    }
    Store(object, name, desc, newFlags);
    return 1;
}

void JS_DefaultDelete(TKObjectBase* object, RValue* result, const char* name, bool throwFlag) {
    // result starts as false and is overwritten without a release, so it must not hold a value
    // that needs one.
    result->kind = KIND_BOOL;
    result->val = 0.0;
    if (name == nullptr) return;
    // Elements with digit names live in a separate store object, not in the named table. The check
    // for an empty name is needed because JS_IsDigitName accepts "".
    if (name[0] != '\0' && JS_IsDigitName(name) && (IsClass(object, "Array") || IsClass(object, "Arguments"))) {
        TKObjectBase* store = ElementStore(object);
        const long index = std::strtol(name, nullptr, 10);
        if (store != nullptr && index >= 0 && index < store->slotCount) {
            RValue_Free(TKObjectBase::GetSlot(store, static_cast<int>(index)));
            result->val = 1.0;
        }
        return;
    }
    VariableListNode* node = FindNamed(object, name);
    RValue* cell = nullptr;
    if (node != nullptr) {
        cell = &node->value;
    } else {
        const int slot = Code_Variable_FindForObject(object, name);
        if (slot >= 0) cell = TKObjectBase::GetSlot(object, slot);
    }
    // Deleting a property that does not exist counts as success.
    if (cell == nullptr || cell->Kind() == KIND_UNSET) {
        result->val = 1.0;
        return;
    }
    if ((cell->flags & JS_ATTR_CONFIGURABLE) == 0) {
        if (throwFlag) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
        return;
    }
    if (node != nullptr) {
        // A table entry can be taken out entirely. A numbered slot belongs to a variable name and
        // stays in place, so it is emptied to unset, which lookups treat as absent.
        object->properties->Remove(node);
    } else {
        RValue_Free(cell);
        RValue_SetUnset(cell);
    }
    result->val = 1.0;
}

bool JS_SameValue(RValue* a, RValue* b) {
    const uint32_t kind = a->Kind();
    // Values of different kinds are never the same, so the number 1 and the 32-bit integer 1
    // differ here.
    if (kind != b->Kind()) return false;
    switch (kind) {
    case KIND_NUMBER: return a->val == b->val;
    case KIND_INT32: return a->v32 == b->v32;
    case KIND_INT64: return a->v64 == b->v64;
    case KIND_STRING: {
        const char* x = RValue_GetCString(a);
        const char* y = RValue_GetCString(b);
        // A null string pointer compares as the empty string.
        return std::strcmp(x != nullptr ? x : "", y != nullptr ? y : "") == 0;
    }
    case KIND_UNDEFINED:
    case KIND_NULL: return true;
    // Objects match by identity, not by content.
    case KIND_OBJECT: return a->obj == b->obj;
    // Booleans are stored as numbers and compared by truth, so 1.0 and 2.0 are the same value.
    case KIND_BOOL: return (a->val != 0.0) == (b->val != 0.0);
    default: return false;
    }
}

bool JS_IsPrimitive(RValue* value) {
    switch (value->Kind()) {
    case KIND_NUMBER:
    case KIND_STRING:
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL: return true;
    default: return false;
    }
}

void JS_DefaultConstruct(RValue* out, TKObjectBase* constructor, CInstance*, int argc, RValue* args) {
    JS_NewObject(out);
    TKObjectBase* object = out->obj;
    // Drops the Object prototype that JS_NewObject put in. The replacement comes from slot 0 of
    // the constructor, the slot JS_InitNumberObject fills for Number.
    object->prototype = nullptr;
    if (constructor != nullptr) {
        const RValue* slot0 = TKObjectBase::GetSlot(constructor, 0);
        if (slot0->Kind() == KIND_OBJECT) object->prototype = slot0->obj;
        // Only a constructor with a script body is run. It is called with the new object, and its
        // return value is released, so out remains the object created above.
        if (FindNamed(constructor, "[[Call_Script]]") != nullptr) {
            RValue discarded;
            RValue_SetUnset(&discarded);
            JS_CallFunctionObject(object, &discarded, constructor, argc, args);
            RValue_Free(&discarded);
        }
    }
}
