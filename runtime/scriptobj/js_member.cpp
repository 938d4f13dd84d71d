/*
 * Reads members by key value and converts property descriptors between script objects and an
 * internal form. That form is a single RValue whose flags carry the attribute bits: a data
 * property holds its value directly, an accessor property holds an OBJKIND_ACCESSOR object with
 * the getter in slot 0 and the setter in slot 1. JS_ToPropertyDescriptor builds it field by field,
 * and JS_FromPropertyDescriptor unpacks it into a new object.
 */
#include "runtime/scriptobj/js_member.h"

#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_list.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object.h"

namespace {

int32_t KeyToIndex(const RValue* key) {
    // A number keeps only the low 32 bits of its 64-bit integer, so 4294967297 gives index 1.
    if (key->Kind() == KIND_NUMBER) return static_cast<int32_t>(static_cast<uint64_t>(Real_TruncToInt64(key->val)));
    return TKGetInt32(key, 0);
}

bool IsAccessorHolder(const RValue* value) {
    return value->Kind() == KIND_OBJECT && value->obj != nullptr && value->obj->objectKind == OBJKIND_ACCESSOR;
}

// Reads a descriptor field through the prototype chain; false when absent.
// A present field is read again for its value, as a getter behind it would be.
bool ReadField(TKObjectBase* obj, const char* name, RValue* value) {
    RValue probe;
    // Starting from unset separates an absent field from one that is present and holds undefined.
    RValue_SetUnset(&probe);
    JS_GetProperty(obj, &probe, name);
    if (probe.Kind() == KIND_UNSET) return false;
    RValue_SetUnset(value);
    JS_GetProperty(obj, value, name);
    return true;
}

// The accessor holder of out, made (keeping out's attribute bits) when out holds none.
TKObjectBase* HolderOf(RValue* out) {
    // When "set" follows "get", the holder made for the getter is reused, so both end up in one
    // object.
    if (IsAccessorHolder(out)) return out->obj;
    TKObjectBase* holder = TKObjectBase::Alloc(2, KIND_UNSET, 0);
    holder->objectKind = OBJKIND_ACCESSOR;
    // The attribute bits were gathered before the accessor fields are read, so they are carried
    // over the change of content.
    uint32_t flags = out->flags;
    RValue_Free(out);
    out->obj = holder;
    out->flags = flags;
    out->kind = KIND_OBJECT;
    return holder;
}

// get or set field: a function goes into the holder's slot as an accessor
// value; undefined leaves the slot unset. False for any other value.
bool TakeAccessorField(RValue* out, const RValue* field, int slot) {
    bool callable = JS_IsCallable(field);
    if (!callable && field->Kind() != KIND_UNDEFINED) return false;
    // Made for undefined too, so a descriptor with only "get: undefined" still becomes an accessor
    // property.
    TKObjectBase* holder = HolderOf(out);
    if (callable) {
        RValue* cell = TKObjectBase::GetSlot(holder, slot);
        cell->obj = field->obj;
        cell->flags = 0;
        cell->kind = KIND_ACCESSOR;
    }
    return true;
}

void DefineField(TKObjectBase* obj, const char* name, RValue* value) {
    value->flags = JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    JS_DefineOwnProperty(obj, name, value, false);
}

// flags is left unset here because DefineField writes it.
void DefineBool(TKObjectBase* obj, const char* name, bool on) {
    RValue v;
    v.val = on ? 1.0 : 0.0;
    v.kind = KIND_BOOL;
    DefineField(obj, name, &v);
}

// A getter or setter slot of a holder as an object value, undefined when unset.
void DefineAccessorField(TKObjectBase* obj, const char* name, TKObjectBase* holder, int slot) {
    const RValue* cell = TKObjectBase::FindSlot(holder, slot);
    RValue v;
    if (cell != nullptr && cell->Kind() != KIND_UNSET && cell->Kind() != KIND_UNDEFINED) {
        // The slot holds a KIND_ACCESSOR value; relabelled as an object, it reaches the script as
        // an ordinary function.
        v.obj = cell->obj;
        v.kind = KIND_OBJECT;
    } else {
        RValue_SetUndefined(&v);
    }
    DefineField(obj, name, &v);
}

}  // namespace

// False means that the value is no object or the key has no entry, and out is then untouched. An
// array answers true for any key, with undefined where there is no element.
bool JS_GetMember(const RValue* objectValue, const RValue* key, RValue* out) {
    if (objectValue == nullptr || objectValue->kind != KIND_OBJECT || objectValue->obj == nullptr) return false;
    TKObjectBase* obj = objectValue->obj;
    if (obj->className != nullptr && std::strcmp(obj->className, "Array") == 0) {
        const RValue* storeValue = TKObjectBase::FindSlot(obj, ELEMENT_STORE_SLOT);
        TKObjectBase* store = storeValue != nullptr && storeValue->Kind() == KIND_OBJECT ? storeValue->obj : nullptr;
        // As an unsigned number a negative index becomes huge: -1 turns into 4294967295 and fails
        // the bounds test below.
        uint32_t index = static_cast<uint32_t>(KeyToIndex(key));
        if (store != nullptr && store->slots != nullptr && index < static_cast<uint32_t>(store->slotCount)) {
            RValue_Assign(out, &store->slots[index]);
        } else {
            RValue_Free(out);
            RValue_SetUndefined(out);
        }
        return true;
    }
    // Only the object's own named table is searched, neither numbered slots nor the prototype
    // chain.
    if (obj->properties == nullptr) return false;
    VariableListNode* entry = obj->properties->FindByValue(const_cast<RValue*>(key));
    if (entry == nullptr) return false;
    RValue_Assign(out, &entry->value);
    return true;
}

// Returns 0 on success and 1 for a rejected descriptor, when out may already be partly filled. A
// descriptor without fields gives undefined with no attribute bits.
int JS_ToPropertyDescriptor(RValue* out, RValue* descriptorObject) {
    if (descriptorObject == nullptr || descriptorObject->Kind() != KIND_OBJECT || descriptorObject->obj == nullptr) return 1;
    TKObjectBase* obj = descriptorObject->obj;
    RValue_Free(out);
    RValue_SetUndefined(out);
    bool hasData = false;
    RValue field;

    if (ReadField(obj, "value", &field)) {
        RValue_Assign(out, &field);
        // Drops flags that came along with the value, so only the descriptor's own attributes
        // count.
        out->flags = 0;
        hasData = true;
    }
    static const struct {
        const char* name;
        uint32_t bit;
    } attributes[] = {{"enumerable", JS_ATTR_ENUMERABLE}, {"configurable", JS_ATTR_CONFIGURABLE}, {"writable", JS_ATTR_WRITABLE}};
    for (const auto& a : attributes) {
        if (!ReadField(obj, a.name, &field)) continue;
        if (JS_ToBoolean(&field)) out->flags |= a.bit;
        // The mere presence of "writable" makes this a data descriptor: with writable false and a
        // getter, the "get" step below returns 1.
        if (a.bit == JS_ATTR_WRITABLE) hasData = true;
    }
    if (ReadField(obj, "get", &field)) {
        if (hasData || !TakeAccessorField(out, &field, 0)) return 1;
    }
    if (ReadField(obj, "set", &field)) {
        if (hasData || !TakeAccessorField(out, &field, 1)) return 1;
    }
    return 0;
}

void JS_FromPropertyDescriptor(RValue* out, RValue* desc) {
    uint32_t kind = desc->Kind();
    RValue_Free(out);
    if (kind == KIND_UNDEFINED || kind == KIND_UNSET) {
        RValue_SetUndefined(out);
        return;
    }
    RValue_SetUndefined(out);
    JS_NewObject(out);
    TKObjectBase* obj = out->obj;
    uint32_t flags = desc->flags;
    if (IsAccessorHolder(desc)) {
        TKObjectBase* holder = desc->obj;
        DefineAccessorField(obj, "get", holder, 0);
        DefineAccessorField(obj, "set", holder, 1);
    } else {
        // DefineField overwrites the flags of what it is given, so it works on a copy and desc
        // keeps its attribute bits.
        RValue value = *desc;
        DefineField(obj, "value", &value);
        // Accessor properties get no "writable" field; a data property with only the writable bit
        // yields writable true, enumerable false and configurable false.
        DefineBool(obj, "writable", (flags & JS_ATTR_WRITABLE) != 0);
    }
    DefineBool(obj, "enumerable", (flags & JS_ATTR_ENUMERABLE) != 0);
    DefineBool(obj, "configurable", (flags & JS_ATTR_CONFIGURABLE) != 0);
}
