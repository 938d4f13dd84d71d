/*
 * Provides the built-ins behind object literals and the delete operator. JS_NewObjectLiteral makes
 * the object and its named table, then hands the key and value pairs to StoreMember in argument
 * order.
 */
#include "runtime/scriptobj/js_literal.h"

#include "runtime/core/object_base.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object.h"

namespace {

// Writes one member straight into the object: the numbered slot of an
// instance-variable name, else the named-table entry (made when missing).
void StoreMember(TKObjectBase* obj, const RValue* key, const RValue* value) {
    const char* name = RValue_GetCString(key);
    if (name == nullptr) name = "";
    int slot = Code_Variable_FindForObject(obj, name);
    if (slot >= 0) {
        RValue* cell = TKObjectBase::GetSlot(obj, slot);
        RValue_Assign(cell, value);
        cell->flags = JS_ATTR_ALL;
        return;
    }
    // Reusing an entry found by name is what lets a later pair replace an earlier one.
    VariableListNode* entry = obj->properties->FindByName(name);
    if (entry == nullptr) {
        entry = CVariableList::NewValueNode(key);
        RValue_SetUndefined(&entry->value);
        obj->properties->Add(entry);
    }
    RValue_Assign(&entry->value, value);
    // The source's ownership bit is masked out, so the entry does not take it over with the other
    // flags.
    entry->value.flags = (value->flags & ~RVALUE_FLAG_OWNS_PTR) | JS_ATTR_ALL;
}

}  // namespace

void JS_NewObjectLiteral(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_Free(&result);
    RValue_SetUndefined(&result);
    JS_NewObject(&result);
    TKObjectBase* obj = result.obj;
    // StoreMember uses the table without a null test, so it must exist first.
    if (obj->properties == nullptr) obj->properties = new CVariableList();
    // With argc 5, pairs start at 0 and 2; the key at 4 has no value and ends the loop.
    for (int i = 0; i + 1 < argc; i += 2) {
        // A key that is not a string names no property.
        if (args[i].Kind() != KIND_STRING) continue;
        StoreMember(obj, &args[i], &args[i + 1]);
    }
}

void JS_delete(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc > 0) {
        RValue_Free(&args[0]);
        RValue_SetUndefined(&args[0]);
    }
    RValue_Free(&result);
    RValue_SetUndefined(&result);
}
