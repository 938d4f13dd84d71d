/*
 * Raises script exceptions, finds their handlers and builds the error objects that carry them. A
 * throw keeps its value in JSThrownValue, marks it in flight and asks the executor to unwind;
 * control then comes back here through the built-ins that end a catch or finally block. When no
 * handler exists, the value is turned into text for Error_Runtime. The setup at the end makes a
 * prototype and a constructor per error type, and needs the object and function prototypes to
 * exist already, because their globals are copied into the new objects.
 */
#include "runtime/scriptobj/js_exception.h"

#include <string>

#include "runtime/core/argget.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/scriptobj/code_runner.h"
#include "runtime/scriptobj/js_function.h"

bool ExceptionPending = false;
VMExec* ExceptionHandlerVM = nullptr;
uint8_t* ExceptionHandlerStack = nullptr;
RValue ThrownValue = {{0.0}, 0, KIND_UNDEFINED};
bool JSExceptionInFlight = false;

TKObjectBase* JS_ErrorPrototype = nullptr;
TKObjectBase* JS_EvalErrorPrototype = nullptr;
TKObjectBase* JS_RangeErrorPrototype = nullptr;
TKObjectBase* JS_ReferenceErrorPrototype = nullptr;
TKObjectBase* JS_SyntaxErrorPrototype = nullptr;
TKObjectBase* JS_TypeErrorPrototype = nullptr;
TKObjectBase* JS_URIErrorPrototype = nullptr;

namespace {

// The message is wrapped as a one-element argument list, so native throws build their error the
// way a script's constructor call does. JS_ThrowValue takes its own copy, which is why both locals
// are released afterwards.
void Throw(const char* typeName, TKObjectBase* prototype, const char* message) {
    RValue text;
    RValue_SetUndefined(&text);
    RValue_AssignString(&text, message);
    RValue error;
    RValue_SetUndefined(&error);
    JS_CreateError(typeName, prototype, &error, nullptr, nullptr, 1, &text);
    JS_ThrowValue(&error);
    RValue_Free(&error);
    RValue_Free(&text);
}

std::string TextOf(TKObjectBase* object, const char* name) {
    RValue value;
    RValue_SetUnset(&value);
    JS_Get(object, &value, name);
    // A missing property reads as undefined.
    if (value.Kind() == KIND_UNSET) RValue_SetUndefined(&value);
    RValue text;
    RValue_SetUndefined(&text);
    F_JS_ToString(&text, &value);
    RValue_Free(&value);
    // The characters are copied into the std::string before text is released, since s may point
    // into the storage of text.
    const char* s = TKGetString(&text, 0);
    std::string out = s != nullptr ? s : "";
    RValue_Free(&text);
    return out;
}

}  // namespace

// Pushes a hook on the list of the current call frame; JS_TryUnhook takes it off and frees it. A
// position whose argument is missing is stored as -1, and without a slot the call does nothing.
void JS_TryHook(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    TryHook** slot = Executor->CurrentTryHookSlot();
    if (slot == nullptr) return;
    auto* hook = static_cast<TryHook*>(MEM_ALLOC(sizeof(TryHook)));
    // The link to the enclosing hook has to be stored before the slot is overwritten, or the outer
    // try blocks would be lost.
    hook->previous = *slot;
    hook->catchPosition = argc > 0 ? TKGetInt32(args, 0) : -1;
    hook->finallyPosition = argc > 1 ? TKGetInt32(args, 1) : -1;
    *slot = hook;
}

// Pops the innermost hook, so that the enclosing try block becomes the current one again. An empty
// list is left as it is.
void JS_TryUnhook(RValue&, CInstance*, CInstance*, int, RValue*) {
    TryHook** slot = Executor->CurrentTryHookSlot();
    if (slot == nullptr || *slot == nullptr) return;
    TryHook* hook = *slot;
    *slot = hook->previous;
    MEM_FREE(hook);
}

// A null value throws undefined. The copy is made before the old JSThrownValue is released, so
// value may refer to JSThrownValue itself, as in a rethrow. The reference held by copy passes to
// the global, so copy is not freed here.
void JS_ThrowValue(const RValue* value) {
    RValue copy;
    RValue_SetUndefined(&copy);
    if (value != nullptr) RValue_Assign(&copy, value);
    RValue_Free(&JSThrownValue);
    JSThrownValue = copy;
    // An array can name the local copy as its owner. That address dies with this call, so
    // ownership moves to the global that now holds the array.
    if (JSThrownValue.Kind() == KIND_ARRAY && JSThrownValue.arr != nullptr && JSThrownValue.arr->owner == &copy)
        JSThrownValue.arr->owner = &JSThrownValue;
    // This stays set while a finally block runs, which is how JS_FinishFinally knows that it has
    // to go on unwinding.
    JSExceptionInFlight = true;
    JS_Unwind();
}

// Without an argument, undefined is thrown.
void JS_ThrowBuiltin(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    RValue undefined;
    RValue_SetUndefined(&undefined);
    JS_ThrowValue(argc > 0 ? &args[0] : &undefined);
}

void JS_Unwind() {
    if (Executor->UnwindToHandler()) return;
    // Cleared before the value is converted: JS_CallFunctionObject reports JS_COMPLETION_EXCEPTION
    // while the flag is set, even for a call that went well.
    JSExceptionPending = false;
    // The text of the value may itself throw: that inner report stays plain.
    static bool reporting = false;
    std::string report;
    if (!reporting) {
        reporting = true;
        // The conversion works on its own reference, because a throw during it replaces
        // JSThrownValue.
        RValue thrown;
        RValue_SetUndefined(&thrown);
        RValue_Assign(&thrown, &JSThrownValue);
        RValue text;
        RValue_SetUndefined(&text);
        if (F_JS_ToString(&text, &thrown) == JS_COMPLETION_NORMAL && text.Kind() == KIND_STRING &&
            RValue_GetCString(&text) != nullptr)
            report = RValue_GetCString(&text);
        RValue_Free(&text);
        RValue_Free(&thrown);
        reporting = false;
    }
    Error_Runtime("Unable to find a handler for exception %s", report.c_str());
}

// Marks the exception as handled; otherwise a later JS_FinishFinally would take up the unwinding
// again.
void JS_FinishCatch(RValue&, CInstance*, CInstance*, int, RValue*) {
    JSExceptionInFlight = false;
    JSHandlerContext = nullptr;
}

// With nothing in flight, execution simply goes on after the finally block. Otherwise the search
// continues outward with the same thrown value.
void JS_FinishFinally(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!JSExceptionInFlight) return;
    JS_Unwind();
    // The result slot owns its value: it gets its own reference.
    RValue_Assign(&result, &JSThrownValue);
}

void JS_ThrowTypeError(const char* message) { Throw("TypeError", JS_TypeErrorPrototype, message); }
void JS_ThrowSyntaxError(const char* message) { Throw("SyntaxError", JS_SyntaxErrorPrototype, message); }
void JS_ThrowRangeError(const char* message) { Throw("RangeError", JS_RangeErrorPrototype, message); }
void JS_ThrowReferenceError(const char* message) { Throw("ReferenceError", JS_ReferenceErrorPrototype, message); }

// Fills result with a new error object. The message comes from the first argument; an object
// argument, or a null text, leaves it empty.
void JS_CreateError(const char* typeName, TKObjectBase* prototype, RValue* result, CInstance*, CInstance*, int argc,
                    RValue* args) {
    std::string message;
    if (argc >= 1 && args[0].Kind() != KIND_OBJECT) {
        const char* text = TKGetString(args, 0);
        if (text != nullptr) message = text;
    }
    JS_NewObject(result);
    TKObjectBase* error = result->obj;
    error->flags |= OBJECT_FLAG_EXTENSIBLE;
    error->prototype = prototype;
    // The class name is "Error" for each of the seven types, since JS_ErrorProto_toString checks
    // for it; a TypeError differs in its "name" and prototype.
    error->className = "Error";
    TKObjectBase::AddString(error, "message", message.c_str(), 0);
    TKObjectBase::AddString(error, "name", typeName, 0);
    // Slot 0 receives a holder whose "constructor" entry points back to the error, the same
    // pairing that a script function has with its prototype object.
    TKObjectBase* holder = TKObjectBase::Alloc(InstanceVariableCount, KIND_UNSET, 0);
    TKObjectBase::AddObject(holder, "constructor", error, JS_ATTR_ENUMERABLE | JS_ATTR_CONFIGURABLE);
    holder->prototype = JS_ObjectPrototype;
    RValue* slot0 = TKObjectBase::GetSlot(error, 0);
    RValue_Free(slot0);
    slot0->obj = holder;
    slot0->kind = KIND_OBJECT;
    slot0->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
}

// This constructor and the six after it just bind a type name and a prototype. The prototype
// global is read at call time, so it has to be set up before an error is made.
void JS_ErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    JS_CreateError("Error", JS_ErrorPrototype, &result, self, other, argc, args);
}
void JS_EvalErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    JS_CreateError("EvalError", JS_EvalErrorPrototype, &result, self, other, argc, args);
}
void JS_RangeErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    JS_CreateError("RangeError", JS_RangeErrorPrototype, &result, self, other, argc, args);
}
void JS_ReferenceErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    JS_CreateError("ReferenceError", JS_ReferenceErrorPrototype, &result, self, other, argc, args);
}
void JS_SyntaxErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    JS_CreateError("SyntaxError", JS_SyntaxErrorPrototype, &result, self, other, argc, args);
}
void JS_TypeErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    JS_CreateError("TypeError", JS_TypeErrorPrototype, &result, self, other, argc, args);
}
void JS_URIErrorConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    JS_CreateError("URIError", JS_URIErrorPrototype, &result, self, other, argc, args);
}

// Joins name and message: "RangeError" and "bad size" give "RangeError: bad size", while an empty
// part drops out together with the colon. An object of another class raises a TypeError.
void JS_ErrorProto_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    TKObjectBase* object = JS_SelfObject(self);
    if (object == nullptr || object->className == nullptr || std::string(object->className) != "Error") {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const std::string name = TextOf(object, "name");
    const std::string message = TextOf(object, "message");
    std::string text;
    if (name.empty()) text = message;
    else if (message.empty()) text = name;
    else text = name + ": " + message;
    RValue_AssignString(&result, text.c_str());
}

// Creates the prototype and the constructor and links them both ways: "constructor" leads to ctor,
// and slot 0 of ctor leads to the prototype. JS_DefaultHasInstance compares against that slot, so
// instanceof depends on it. The caller publishes the returned constructor.
TKObjectBase* JS_InitErrorType(const char* typeName, BuiltinFunction constructorEntry, TKObjectBase** prototypeGlobal,
                               TKObjectBase* parentPrototype) {
    RValue protoValue;
    JS_NewObject(&protoValue);
    TKObjectBase* proto = protoValue.obj;
    if (prototypeGlobal != nullptr) *prototypeGlobal = proto;
    proto->flags |= OBJECT_FLAG_EXTENSIBLE;
    proto->className = "Error";
    proto->prototype = parentPrototype;
    TKObjectBase::AddString(proto, "name", typeName, 0);
    TKObjectBase::AddString(proto, "message", "", 0);
    RValue toString;
    JS_NewNativeFunction(&toString, JS_ErrorProto_toString, 0);
    TKObjectBase::AddValue(proto, "toString", &toString, 0);

    RValue ctorValue;
    TKObjectBase* ctor = JS_NewNativeFunction(&ctorValue, constructorEntry, 0);
    // The same entry serves a plain call and JS_New, so both forms build an error object.
    TKObjectBase::AddPtr(ctor, "[[Construct]]", reinterpret_cast<void*>(constructorEntry), 0);
    TKObjectBase::AddObject(proto, "constructor", ctor, 0);
    RValue* slot0 = TKObjectBase::GetSlot(ctor, 0);
    RValue_Free(slot0);
    slot0->obj = proto;
    slot0->kind = KIND_OBJECT;
    slot0->flags = JS_ATTR_CONFIGURABLE | JS_ATTR_WRITABLE;
    return ctor;
}

void JS_InitErrorObjects() {
    struct ErrorType {
        const char* name;
        BuiltinFunction entry;
        TKObjectBase** prototype;
    };
    const ErrorType types[] = {
        {"Error", JS_ErrorConstructor, &JS_ErrorPrototype},
        {"EvalError", JS_EvalErrorConstructor, &JS_EvalErrorPrototype},
        {"RangeError", JS_RangeErrorConstructor, &JS_RangeErrorPrototype},
        {"ReferenceError", JS_ReferenceErrorConstructor, &JS_ReferenceErrorPrototype},
        {"SyntaxError", JS_SyntaxErrorConstructor, &JS_SyntaxErrorPrototype},
        {"TypeError", JS_TypeErrorConstructor, &JS_TypeErrorPrototype},
        {"URIError", JS_URIErrorConstructor, &JS_URIErrorPrototype},
    };
    TKObjectBase* constructors[7];
    for (int i = 0; i < 7; ++i) {
        // "Error" has to stay first in the table: its pass sets JS_ErrorPrototype, which the other
        // six take as their parent.
        TKObjectBase* parent = i == 0 ? JS_ObjectPrototype : JS_ErrorPrototype;
        constructors[i] = JS_InitErrorType(types[i].name, types[i].entry, types[i].prototype, parent);
    }
    // The prototypes are set even without a global object, so native throws still find them; just
    // the script-visible names are left out.
    if (GlobalObject == nullptr) return;
    for (int i = 0; i < 7; ++i) TKObjectBase::AddObject(GlobalObject, types[i].name, constructors[i], 0);
}
