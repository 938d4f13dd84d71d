/*
 * Builds and calls function objects, whose internal property entries hold a script, a native entry
 * or an accessor entry and so decide how a call is made. Script code runs in the executor with a
 * scope and an arguments object, while native code is called through its stored pointer. The
 * operators new and instanceof, accessors, apply and call rest on the same entries. A throw
 * returns normally through C++ and leaves a pending flag, which calls turn into a completion
 * status. JS_InitFunctionObject has to run before other function objects are made, because they
 * copy the function prototype at creation.
 */
#include "runtime/scriptobj/js_function.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/code.h"
#include "runtime/core/collector.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/seams.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/core/script_table.h"
#include "runtime/scriptobj/code_runner.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_global.h"

TKObjectBase* JS_FunctionPrototype = nullptr;

namespace {

// Looks at the object's own properties and does not follow the prototype link. A null object or
// one without a property list counts as having no entry.
VariableListNode* FindOwn(const TKObjectBase* object, const char* name) {
    return object != nullptr && object->properties != nullptr ? object->properties->FindByName(name) : nullptr;
}

// The payload of an own internal entry of kind KIND_PTR, or null.
void* OwnPointer(const TKObjectBase* object, const char* name) {
    const VariableListNode* node = FindOwn(object, name);
    return node != nullptr && node->value.Kind() == KIND_PTR ? node->value.ptr : nullptr;
}

// Tells a null pointer entry from a missing one, which OwnPointer cannot: it answers null for
// both.
bool HasOwnPointer(const TKObjectBase* object, const char* name) {
    const VariableListNode* node = FindOwn(object, name);
    return node != nullptr && node->value.Kind() == KIND_PTR;
}

// The old value of the slot is released first, then the pointer is stored directly in the cell.
void SetObjectSlot(TKObjectBase* object, int n, TKObjectBase* value, uint32_t flags) {
    RValue* cell = TKObjectBase::GetSlot(object, n);
    RValue_Free(cell);
    cell->obj = value;
    cell->flags = flags;
    cell->kind = KIND_OBJECT;
}

// The object of the function's "[[Scope]]" entry, or null.
TKObjectBase* ScopeOf(const TKObjectBase* function) {
    const VariableListNode* node = FindOwn(function, "[[Scope]]");
    return node != nullptr && node->value.Kind() == KIND_OBJECT ? node->value.obj : nullptr;
}

// A fresh scope object linked to the function's "[[Scope]]".
TKObjectBase* NewCallScope(const TKObjectBase* function) {
    TKObjectBase* scope = TKObject_Create(Executor->MaxLocalVariableCount());
    // Names not found in the call's own scope can be followed through this link to the closure; it
    // is null for a function without a "[[Scope]]" entry.
    scope->scopeLink = ScopeOf(function);
    return scope;
}

// Runs a script function's code with receiver as self and other.
void RunScript(TKObjectBase* function, TKObjectBase* receiver, RValue* result, TKObjectBase* scope, int argc,
               RValue* args) {
    auto* script = static_cast<CScript*>(OwnPointer(function, "[[Call_Script]]"));
    CCode* code = script != nullptr ? script->GetCode() : nullptr;
    RValue arguments;
    // Built before the code runs, because the executor receives the finished object along with the
    // raw arguments.
    JS_CreateArgumentsObject(&arguments, function, argc, args);
    if (ProfilerActive) CoreHost->profilerPush(1, code != nullptr ? code->codeIndex : -1);
    CInstance* self = JS_AsInstance(receiver);
    Executor->VM_Exec(code, self, self, result, scope, argc, args, 0, arguments.obj);
    if (ProfilerActive) CoreHost->profilerPop();
}

// Answers null for a value that is no accessor holder and for an unset slot. Filled slots have
// kind KIND_ACCESSOR, not KIND_OBJECT, so the test is against KIND_UNSET.
TKObjectBase* AccessorFunction(const RValue* accessor, int slot) {
    if (accessor->Kind() != KIND_OBJECT || accessor->obj == nullptr || accessor->obj->objectKind != OBJKIND_ACCESSOR)
        return nullptr;
    const RValue* cell = TKObjectBase::GetSlot(accessor->obj, slot);
    if (cell->Kind() == KIND_UNSET || cell->obj == nullptr) return nullptr;
    return cell->obj;
}

// The two slots, getter and setter, start unset, which stands for "absent". The object kind is the
// mark by which the call functions recognize a holder.
TKObjectBase* NewAccessorHolder() {
    TKObjectBase* holder = TKObjectBase::Alloc(2, KIND_UNSET, 0);
    holder->objectKind = OBJKIND_ACCESSOR;
    return holder;
}

// Meant for the fresh slots of a new holder: nothing is released before the cell is written.
void SetAccessorSlot(TKObjectBase* holder, int slot, TKObjectBase* function) {
    RValue* cell = TKObjectBase::GetSlot(holder, slot);
    cell->obj = function;
    cell->flags = 0;
    cell->kind = KIND_ACCESSOR;
}

// The entry gets a name of its own because its signature differs from BuiltinFunction.
// JS_HasCallProperty does not look for that name, so such a function is not callable as a value;
// JS_CallGetter and JS_CallSetter run it.
TKObjectBase* NewBuiltinVarFunction(void* entry, int length) {
    RValue value;
    TKObjectBase* function = RValue_NewObject(&value);
    function->flags |= OBJECT_FLAG_EXTENSIBLE;
    function->prototype = JS_FunctionPrototype;
    function->className = "Function";
    TKObjectBase::AddPtr(function, "[[Call_Cpp_Builtin]]", entry, 0);
    TKObjectBase::AddPtr(function, "[[HasInstance]]", reinterpret_cast<void*>(&JS_DefaultHasInstance), 0);
    TKObjectBase::AddPtr(function, "[[Construct]]", reinterpret_cast<void*>(&JS_NewObject), 0);
    TKObjectBase::AddInt(function, "length", length, 0);
    return function;
}

// The this object of apply and call.
TKObjectBase* ThisFrom(RValue* value) {
    // An object is used as it is and a primitive is converted to one. Anything else, or a failed
    // conversion, falls back to GlobalScope.
    if (value->Kind() == KIND_OBJECT) return value->obj;
    if (JS_IsPrimitive(value)) {
        RValue converted;
        RValue_SetUnset(&converted);
        if (F_JS_ToObject(&converted, value) == JS_COMPLETION_NORMAL && converted.Kind() == KIND_OBJECT)
            return converted.obj;
    }
    return GlobalScope;
}

// A null function answers false, so apply and call on a null self end in their TypeError.
bool IsCallableSelf(const TKObjectBase* function) {
    return FindOwn(function, "[[Call_Script]]") != nullptr || FindOwn(function, "[[Call_Cpp]]") != nullptr;
}

// A number read from a property value, 0 for any other kind.
double NumberOf(RValue* value) {
    // Strings are not parsed: a "length" of "3" counts as 0, so apply would pass no arguments.
    switch (value->Kind()) {
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL: return RValue_ToReal(value);
    default: return 0.0;
    }
}

}  // namespace

// Script objects travel in the CInstance parameters of built-ins. The cast checks nothing, so the
// caller has to know that self really is a script object.
TKObjectBase* JS_SelfObject(CInstance* self) { return reinterpret_cast<TKObjectBase*>(self); }

CInstance* JS_AsInstance(TKObjectBase* object) { return reinterpret_cast<CInstance*>(object); }

// No "[[Construct]]" entry is added, so JS_New refuses the function with a TypeError unless the
// caller adds one, as JS_InitErrorType does.
TKObjectBase* JS_NewNativeFunction(RValue* out, BuiltinFunction entry, int length) {
    TKObjectBase* function = RValue_NewObject(out);
    function->flags |= OBJECT_FLAG_EXTENSIBLE;
    function->prototype = JS_FunctionPrototype;
    function->className = "Function";
    TKObjectBase::AddPtr(function, "[[Call_Cpp]]", reinterpret_cast<void*>(entry), 0);
    TKObjectBase::AddPtr(function, "[[HasInstance]]", reinterpret_cast<void*>(&JS_DefaultHasInstance), 0);
    TKObjectBase::AddInt(function, "length", length, 0);
    return function;
}

TKObjectBase* JS_AddMethod(TKObjectBase* holder, const char* name, BuiltinFunction entry, int length) {
    RValue value;
    TKObjectBase* function = JS_NewNativeFunction(&value, entry, length);
    // The attributes leave out JS_ATTR_ENUMERABLE, so methods are configurable and writable but
    // not marked enumerable.
    TKObjectBase::AddObject(holder, name, function, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    return function;
}

bool JS_IsCallable(const RValue* value) {
    switch (value->Kind()) {
    case KIND_OBJECT: return value->obj != nullptr && JS_HasCallProperty(value->obj);
    case KIND_NUMBER:
    case KIND_STRING:
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL:
    case KIND_UNSET: return false;
    // Kinds not listed above, such as KIND_PTR or KIND_ARRAY, are reported as a runtime error
    // instead of quietly answering false.
    default: Error_Runtime("unhandled type for JS_IsCallable"); return false;
    }
}

// The presence of the entry is enough; its pointer may be null.
bool JS_HasCallProperty(TKObjectBase* object) {
    return FindOwn(object, "[[Call_Script]]") != nullptr || FindOwn(object, "[[Call_Cpp]]") != nullptr;
}

// A value that is no object gives JS_COMPLETION_FAILED without raising an exception, so the caller
// has to report it.
int JS_Call(TKObjectBase* thisObject, RValue* result, const RValue* function, int argc, RValue* args) {
    if (function->Kind() != KIND_OBJECT) return JS_COMPLETION_FAILED;
    return JS_CallFunctionObject(thisObject, result, function->obj, argc, args);
}

int JS_CallFunctionObject(TKObjectBase* thisObject, RValue* result, TKObjectBase* function, int argc, RValue* args) {
    // The script entry is tested first because functions from JS_ScriptRef also carry a
    // "[[Call_Cpp]]" entry, with a null pointer. A function with neither entry leaves result
    // untouched.
    if (HasOwnPointer(function, "[[Call_Script]]")) {
        RunScript(function, thisObject, result, NewCallScope(function), argc, args);
    } else if (HasOwnPointer(function, "[[Call_Cpp]]")) {
        auto entry = reinterpret_cast<BuiltinFunction>(OwnPointer(function, "[[Call_Cpp]]"));
        if (entry != nullptr) entry(*result, JS_AsInstance(thisObject), JS_AsInstance(thisObject), argc, args);
    }
    // Native throws return normally, so the global flag is what tells a failed call from a
    // completed one.
    return JSExceptionPending ? JS_COMPLETION_EXCEPTION : JS_COMPLETION_NORMAL;
}

void JS_CallGetter(TKObjectBase* receiver, RValue* out, const RValue* accessor) {
    if (accessor->Kind() != KIND_OBJECT || accessor->obj == nullptr || accessor->obj->objectKind != OBJKIND_ACCESSOR)
        return;
    // Checked apart from AccessorFunction, which answers null for several cases: an absent getter
    // reads as undefined, whereas a value that is no accessor leaves out unchanged.
    if (TKObjectBase::GetSlot(accessor->obj, JS_ACCESSOR_GETTER_SLOT)->Kind() == KIND_UNSET) {
        out->kind = KIND_UNDEFINED;
        return;
    }
    TKObjectBase* getter = AccessorFunction(accessor, JS_ACCESSOR_GETTER_SLOT);
    if (getter == nullptr) return;
    if (HasOwnPointer(getter, "[[Call_Script]]")) {
        RunScript(getter, receiver, out, ScopeOf(getter), 0, nullptr);
    } else if (HasOwnPointer(getter, "[[Call_Cpp]]")) {
        auto entry = reinterpret_cast<BuiltinFunction>(OwnPointer(getter, "[[Call_Cpp]]"));
        if (entry != nullptr) entry(*out, JS_AsInstance(receiver), JS_AsInstance(receiver), 0, nullptr);
    } else if (HasOwnPointer(getter, "[[Call_Cpp_Builtin]]")) {
        auto entry = reinterpret_cast<BuiltinVarGetter>(OwnPointer(getter, "[[Call_Cpp_Builtin]]"));
        if (entry != nullptr) entry(JS_AsInstance(receiver), 0, out);
    }
}

// Without a setter, the assignment is dropped silently and no exception is raised.
void JS_CallSetter(TKObjectBase* receiver, const RValue* value, const RValue* accessor) {
    TKObjectBase* setter = AccessorFunction(accessor, JS_ACCESSOR_SETTER_SLOT);
    if (setter == nullptr) return;
    // Callees take a writable argument, while value is const. This local stands in for it and is
    // not released here.
    RValue argument = *value;
    if (HasOwnPointer(setter, "[[Call_Script]]")) {
        RValue discarded;
        // Starts as undefined so that it can be released even when the setter writes no result.
        RValue_SetUndefined(&discarded);
        RunScript(setter, receiver, &discarded, NewCallScope(setter), 1, &argument);
        RValue_Free(&discarded);
    } else if (HasOwnPointer(setter, "[[Call_Cpp]]")) {
        auto entry = reinterpret_cast<BuiltinFunction>(OwnPointer(setter, "[[Call_Cpp]]"));
        RValue discarded;
        RValue_SetUndefined(&discarded);
        if (entry != nullptr) entry(discarded, JS_AsInstance(receiver), JS_AsInstance(receiver), 1, &argument);
        RValue_Free(&discarded);
    } else if (HasOwnPointer(setter, "[[Call_Cpp_Builtin]]")) {
        auto entry = reinterpret_cast<BuiltinVarSetter>(OwnPointer(setter, "[[Call_Cpp_Builtin]]"));
        if (entry != nullptr) entry(JS_AsInstance(receiver), 0, value);
    }
}

// Elements live in a separate store in ELEMENT_STORE_SLOT, while "length" and "callee" are
// ordinary properties. The hook makes index names read from the store. A negative argc counts as
// 0, and function may be null.
void JS_CreateArgumentsObject(RValue* out, TKObjectBase* function, int argc, const RValue* args) {
    if (argc < 0) argc = 0;
    JS_NewObject(out);
    TKObjectBase* arguments = out->obj;
    arguments->flags |= OBJECT_FLAG_EXTENSIBLE;
    arguments->getOwnPropertyHook = JS_ArgumentsGetOwnProperty;
    arguments->className = "Arguments";
    TKObjectBase::AddInt(arguments, "length", argc, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);

    RValue length;
    RValue_SetUnset(&length);
    if (function != nullptr) JS_GetProperty(function, &length, "length");
    const double declared = NumberOf(&length);
    int count = argc;
    // The store also covers declared parameters that were not passed: a function of length 3
    // called with one argument gets three cells, the last two undefined, while "length" stays 1. A
    // declared length of 65536 or more is ignored.
    if (declared > argc && declared < 65536.0) count = static_cast<int>(declared);

    TKObjectBase* store = TKObjectBase::Alloc(count, KIND_UNDEFINED, 1);
    SetObjectSlot(arguments, ELEMENT_STORE_SLOT, store, 0);
    for (int i = argc - 1; i >= 0; --i) {
        RValue* cell = TKObjectBase::GetSlot(store, i);
        RValue_Assign(cell, &args[i]);
        cell->flags = JS_ATTR_ALL;
    }
    RValue callee;
    callee.obj = function;
    // These flags carry the attributes of "callee", which is thus not marked enumerable.
    callee.flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    callee.kind = KIND_OBJECT;
    JS_DefineOwnProperty(arguments, "callee", &callee, false);
}

TKObjectBase* JS_CreateArgumentsObject(TKObjectBase* function, int argc, RValue* args) {
    RValue out;
    JS_CreateArgumentsObject(&out, function, argc, static_cast<const RValue*>(args));
    return out.obj;
}

namespace {

// The element of an arguments object that an index name reads, or null.
RValue* ArgumentCell(TKObjectBase* object, const char* name) {
    // Names such as "length" and "callee" leave here and are handled as ordinary properties.
    if (!JS_IsDigitName(name)) return nullptr;
    const RValue* slot = TKObjectBase::FindSlot(object, ELEMENT_STORE_SLOT);
    if (slot == nullptr || slot->Kind() != KIND_OBJECT || slot->obj == nullptr) return nullptr;
    TKObjectBase* store = slot->obj;
    const long index = std::strtol(name, nullptr, 10);
    // The bound is the size of the store, not "length". With three cells and one passed argument,
    // "2" finds an undefined cell and "3" finds none.
    if (index < 0 || index >= store->slotCount) return nullptr;
    return TKObjectBase::GetSlot(store, static_cast<int>(index));
}

}  // namespace

void JS_ArgumentsGetOwnProperty(TKObjectBase* object, RValue* out, const char* name) {
    if (RValue* cell = ArgumentCell(object, name)) {
        *out = *cell;
        return;
    }
    JS_DefaultGetOwnProperty(object, out, name);
}

// Writes into an existing cell. Other names, including indexes beyond the store, are defined as
// properties, so the store does not grow here.
void JS_ArgumentsPut(TKObjectBase* object, RValue* value, const char* name) {
    if (RValue* cell = ArgumentCell(object, name)) {
        RValue_Assign(cell, value);
        return;
    }
    JS_DefineOwnProperty(object, name, value, false);
}

// Answers 1 for an instance, 0 for none and 2 when slot 0 of the function holds no object;
// JS_InstanceOf turns 2 into a TypeError.
int JS_DefaultHasInstance(TKObjectBase* function, const RValue* value) {
    if (value->Kind() != KIND_OBJECT) return 0;
    const RValue* slot0 = TKObjectBase::GetSlot(function, 0);
    if (slot0->Kind() != KIND_OBJECT) return 2;
    if (value->obj == nullptr) return 0;
    // The walk starts at the prototype of the value, not at the value. A TypeError object meets
    // JS_TypeErrorPrototype first and JS_ErrorPrototype next, so it is an instance of both types.
    for (TKObjectBase* o = value->obj->prototype; o != nullptr; o = o->prototype)
        if (o == slot0->obj) return 1;
    return 0;
}

TKObjectBase* JS_NewBuiltinVarFunction(BuiltinVarGetter getter, int length) {
    return NewBuiltinVarFunction(reinterpret_cast<void*>(getter), length);
}

TKObjectBase* JS_NewBuiltinVarFunction(BuiltinVarSetter setter, int length) {
    return NewBuiltinVarFunction(reinterpret_cast<void*>(setter), length);
}

// A null getter or setter leaves its slot unset: reads then give undefined and writes are dropped.
TKObjectBase* JS_NewBuiltinVarAccessor(BuiltinVarGetter getter, BuiltinVarSetter setter) {
    TKObjectBase* holder = NewAccessorHolder();
    if (getter != nullptr) SetAccessorSlot(holder, JS_ACCESSOR_GETTER_SLOT, JS_NewBuiltinVarFunction(getter, 0));
    if (setter != nullptr) SetAccessorSlot(holder, JS_ACCESSOR_SETTER_SLOT, JS_NewBuiltinVarFunction(setter, 1));
    return holder;
}

TKObjectBase* JS_NewNativeAccessor(BuiltinFunction getter, BuiltinFunction setter) {
    TKObjectBase* holder = NewAccessorHolder();
    RValue value;
    if (getter != nullptr) SetAccessorSlot(holder, JS_ACCESSOR_GETTER_SLOT, JS_NewNativeFunction(&value, getter, 0));
    if (setter != nullptr) SetAccessorSlot(holder, JS_ACCESSOR_SETTER_SLOT, JS_NewNativeFunction(&value, setter, 0));
    return holder;
}

// Turns a script reference into a function object that closes over the current locals. With a
// missing argument or an unknown script, result keeps its value.
void JS_ScriptRef(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1) return;
    // The argument is offset by 100000: 100007 asks for script 7.
    CScript* script = Script_Get(TKGetInt32(args, 0) - 100000);
    if (script == nullptr) return;
    RValue_Free(&result);
    JS_NewObject(&result);
    TKObjectBase* function = result.obj;
    function->flags |= OBJECT_FLAG_EXTENSIBLE;
    function->prototype = JS_FunctionPrototype;
    function->className = "Function";
    CCode* code = script->GetCode();
    TKObjectBase::AddPtr(function, "[[Call_Cpp]]", nullptr, 0);
    TKObjectBase::AddPtr(function, "[[HasInstance]]", reinterpret_cast<void*>(&JS_DefaultHasInstance), 0);
    // The running code must not free the scope this function closes over.
    TKObjectBase* scope = Executor->TakeCurrentLocals();
    TKObjectBase::AddObject(function, "[[Scope]]", scope, 0);
    TKObjectBase::AddPtr(function, "[[FormalParameters]]", nullptr, 0);
    TKObjectBase::AddPtr(function, "[[Code]]", code, 0);
    TKObjectBase::AddPtr(function, "[[Call_Script]]", script, 0);
    TKObjectBase::AddInt(function, "length", code != nullptr ? code->arguments : 0, 0);
    TKObjectBase::AddPtr(function, "[[Construct]]", reinterpret_cast<void*>(&JS_DefaultConstruct), 0);

    // Each function gets a prototype object of its own, linked back through "constructor". It goes
    // into slot 0, where JS_DefaultHasInstance looks for it.
    TKObjectBase* prototype = TKObjectBase::Alloc(InstanceVariableCount, KIND_UNSET, 0);
    TKObjectBase::AddObject(prototype, "constructor", function, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    prototype->prototype = JS_ObjectPrototype;
    SetObjectSlot(function, 0, prototype, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
}

// The first argument is the constructor and the rest are its arguments. The throw helpers return
// normally, so each failed check has to return by itself.
void JS_New(RValue& result, CInstance*, CInstance* other, int argc, RValue* args) {
    if (argc < 1 || args[0].Kind() == KIND_UNSET) {
        JS_ThrowReferenceError("Trying to find a constructor which does not exist");
        return;
    }
    if (args[0].Kind() != KIND_OBJECT) {
        JS_ThrowTypeError("Trying to construct something which isn't an object");
        return;
    }
    TKObjectBase* constructor = args[0].obj;
    // Just an own entry counts. An object that merely inherits from a function is refused, and so
    // is a null object.
    void* entry = OwnPointer(constructor, "[[Construct]]");
    if (entry == nullptr) {
        JS_ThrowTypeError("Trying to construct something that isn't a function");
        return;
    }
    // The constructor is skipped in the list: new F(1, 2) arrives with argc 3, and F gets two
    // arguments.
    reinterpret_cast<JSConstructEntry>(entry)(&result, constructor, other, argc - 1, args + 1);
}

// The operands come in reverse: args[0] is the constructor on the right of instanceof, args[1] the
// value on its left.
void JS_InstanceOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 2 || args[1].Kind() == KIND_UNSET) {
        JS_ThrowReferenceError("lhs of instanceof does not exist");
        return;
    }
    if (args[0].Kind() == KIND_UNSET) {
        JS_ThrowReferenceError("rhs of instanceof does not exist");
        return;
    }
    // The result is made false before the remaining checks, so the early returns below leave a
    // proper boolean behind.
    RValue_Free(&result);
    result.val = 0.0;
    result.flags = 0;
    result.kind = KIND_BOOL;
    if (args[0].Kind() != KIND_OBJECT) {
        JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
        return;
    }
    TKObjectBase* constructor = args[0].obj;
    if (constructor == nullptr) return;
    RValue entry;
    JS_GetProperty(constructor, &entry, "[[HasInstance]]");
    if (entry.kind != KIND_PTR) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
        return;
    }
    if (entry.ptr == nullptr) {
        JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
        return;
    }
    const int r = reinterpret_cast<JSHasInstanceEntry>(entry.ptr)(constructor, &args[1]);
    if (r == 2) {
        JS_ThrowTypeError("Left-hand side of instanceof is not an object");
        return;
    }
    result.val = r == 1 ? 1.0 : 0.0;
}

void JS_InitFunctionObject() {
    RValue protoValue;
    JS_NewObject(&protoValue);
    TKObjectBase* proto = protoValue.obj;
    // Set before the methods are added, because JS_NewNativeFunction copies this global into each
    // function it makes. JS_ObjectPrototype has to exist by now.
    JS_FunctionPrototype = proto;
    proto->prototype = JS_ObjectPrototype;
    // This differs from the "Function" that JS_FunctionProto_toString requires, so calling
    // toString on the prototype itself raises a TypeError.
    proto->className = "[[Function]]";
    JS_AddMethod(proto, "toString", JS_FunctionProto_toString, 0);
    JS_AddMethod(proto, "apply", JS_FunctionProto_apply, 1);
    JS_AddMethod(proto, "call", JS_FunctionProto_call, 1);
    JS_AddMethod(proto, "bind", JS_Unimplemented, 0);
    // Makes the prototype itself callable; such a call answers undefined.
    TKObjectBase::AddPtr(proto, "[[Call_Cpp]]", reinterpret_cast<void*>(&JS_FunctionPrototypeCall), 0);
    TKObjectBase::AddInt(proto, "length", 0, 0);

    RValue ctorValue;
    TKObjectBase* ctor = JS_NewNativeFunction(&ctorValue, JS_NativeNoOp, 0);
    TKObjectBase::AddPtr(ctor, "[[Construct]]", reinterpret_cast<void*>(&JS_NativeNoOp), 0);
    TKObjectBase::AddObject(proto, "constructor", ctor, 0);
    SetObjectSlot(ctor, 0, proto, JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE);
    if (GlobalObject != nullptr) TKObjectBase::AddObject(GlobalObject, "Function", ctor, 0);
}

// The text is the same for each function and does not show its source.
void JS_FunctionProto_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    const TKObjectBase* function = JS_SelfObject(self);
    if (function == nullptr || function->className == nullptr || std::strcmp(function->className, "Function") != 0) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue_AssignString(&result, "function () {}");
}

void JS_FunctionProto_apply(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    TKObjectBase* function = JS_SelfObject(self);
    if (!IsCallableSelf(function)) {
        JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
        return;
    }
    RValue undefined;
    RValue_SetUndefined(&undefined);
    TKObjectBase* thisObject = ThisFrom(argc > 0 ? &args[0] : &undefined);
    RValue* list = argc > 1 ? &args[1] : &undefined;
    if (list->Kind() == KIND_UNDEFINED || list->Kind() == KIND_NULL) {
        JS_CallFunctionObject(thisObject, &result, function, 0, nullptr);
        return;
    }
    if (list->Kind() != KIND_OBJECT || list->obj == nullptr) {
        JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
        return;
    }
    RValue lengthValue;
    // The exception is already pending, so returning is enough to pass it on.
    if (JS_Get(list->obj, &lengthValue, "length") == JS_COMPLETION_EXCEPTION) return;
    // A length that is not a whole number from 0 up is read as its whole part, 0 at least.
    double length = NumberOf(&lengthValue);
    RValue_Free(&lengthValue);
    // Written as a negated comparison so that NaN becomes 0 too, as does -3.
    if (!(length > 0.0)) length = 0.0;
    // The cap bounds the allocation and keeps the conversion to int in range. A length of 2.7
    // gives 2 elements, and 5e9 gives 1048576.
    if (length > 1048576.0) length = 1048576.0;
    const int count = static_cast<int>(std::floor(length));
    // At least one cell is requested, so an empty list does not ask for zero bytes.
    auto* buffer = static_cast<RValue*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(count > 0 ? count : 1) * sizeof(RValue)));
    int read = 0;
    for (; read < count; ++read) {
        char key[16];
        std::snprintf(key, sizeof(key), "%d", read);
        // Reading an element can throw. The break leaves read at the failing index, below count,
        // and so the function is not called.
        if (JS_Get(list->obj, &buffer[read], key) == JS_COMPLETION_EXCEPTION) break;
        // Holes in the list are passed as undefined.
        if (buffer[read].Kind() == KIND_UNSET) RValue_SetUndefined(&buffer[read]);
    }
    if (read == count) JS_CallFunctionObject(thisObject, &result, function, count, buffer);
    // The cell at index read is included because a failed read may have written to it. With count
    // 3 and a failure at index 1, cells 0 and 1 are released; after a full read, i < count ends
    // the loop.
    for (int i = 0; i <= read && i < count; ++i) RValue_Free(&buffer[i]);
    MEM_FREE(buffer);
}

void JS_FunctionProto_call(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    TKObjectBase* function = JS_SelfObject(self);
    if (!IsCallableSelf(function)) {
        JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
        return;
    }
    // Without arguments there is no this value, so the function runs on GlobalScope.
    if (argc < 1) {
        JS_CallFunctionObject(GlobalScope, &result, function, 0, nullptr);
        return;
    }
    // The this value is taken off the list: f.call(o, 1, 2) has argc 3 and passes two arguments to
    // f.
    JS_CallFunctionObject(ThisFrom(&args[0]), &result, function, argc - 1, args + 1);
}

void JS_Unimplemented(RValue&, CInstance*, CInstance*, int, RValue*) {
    JS_ThrowReferenceError("unimplemented function");
}

// Leaves result as the caller set it. It backs both calling and constructing "Function".
void JS_NativeNoOp(RValue&, CInstance*, CInstance*, int, RValue*) {}

void JS_FunctionPrototypeCall(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // The previous value of result is released before it is overwritten with undefined.
    RValue_Free(&result);
    RValue_SetUndefined(&result);
}
