/*
 * Sets up the RegExp prototype and constructor as ordinary script objects whose callable members
 * all lead to JS_Unimplemented, so scripts can find the names but get an error on use.
 * JS_ObjectPrototype and GlobalObject must be set up first, since both are used here.
 */
#include "runtime/scriptobj/js_regexp.h"

#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/scriptobj/js_object_ctor.h"

TKObjectBase* JS_RegExpPrototype = nullptr;


void JS_InitRegExpObject() {
    constexpr uint32_t kMethod = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    RValue prototype;
    RValue_SetUndefined(&prototype);
    JS_NewObject(&prototype);
    TKObjectBase* proto = prototype.obj;
    JS_RegExpPrototype = proto;
    // These bracketed names are ordinary entries of the named table, added with no attribute bits.
    TKObjectBase::AddString(proto, "[[Class]]", "RegExp", 0);
    TKObjectBase::AddObject(proto, "[[Prototype]]", JS_ObjectPrototype, 0);
    TKObjectBase::AddBool(proto, "[[Extensible]]", true, 0);
    JS_AddMethod(proto, "toString", JS_Unimplemented, 0);
    JS_AddMethod(proto, "exec", JS_Unimplemented, 0);
    JS_AddMethod(proto, "test", JS_Unimplemented, 0);

    // The constructor: "[[Construct]]" takes the native-entry layout, so the
    // shared unimplemented entry serves for both call and construction.
    RValue function;
    RValue_SetUndefined(&function);
    TKObjectBase* constructor = JS_NewNativeFunction(&function, JS_Unimplemented, 0);
    TKObjectBase::AddPtr(constructor, "[[Construct]]", reinterpret_cast<void*>(JS_Unimplemented), 0);
    // Slot 0 is the constructor's prototype property; its earlier value is released before proto
    // goes in, and "constructor" below completes the link in the other direction.
    RValue* slot = TKObjectBase::GetSlot(constructor, 0);
    RValue_Free(slot);
    slot->obj = proto;
    slot->flags = kMethod;
    slot->kind = KIND_OBJECT;
    TKObjectBase::AddObject(proto, "constructor", constructor, 0);
    TKObjectBase::AddObject(GlobalObject, "RegExp", constructor, 0);
}
