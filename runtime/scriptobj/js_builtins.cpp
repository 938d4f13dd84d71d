/*
 * Answers bytecode requests for values and loop state, writing what each handler produces into
 * result. A for-in loop spans three calls: one creates a heap iterator and hands it out as a
 * KIND_ITERATOR value, the next draws names from it until undefined comes back, and the last
 * deletes it. The iterator travels in the argument value between those calls, so the file keeps no
 * loop state of its own. InitJSFunctions registers these handlers together with others declared in
 * the included headers, all from one constant table.
 */
#include "runtime/scriptobj/js_builtins.h"

#include <new>

#include "runtime/core/argget.h"
#include "runtime/core/error.h"
#include "runtime/core/object_base.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_global.h"
#include "runtime/scriptobj/js_iterate.h"
#include "runtime/scriptobj/js_literal.h"

namespace {

constexpr const char* kForInImbalance =
    "For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point";

// Overwrites payload and kind without releasing what result held and leaves flags as they were, so
// result must not own anything at this point.
void SetObjectValue(RValue& result, TKObjectBase* object) {
    result.obj = object;
    result.kind = KIND_OBJECT;
}

// An accessor holder slot: the function object of an object argument, else unset.
void StoreAccessorSlot(TKObjectBase* holder, int slot, const RValue* argument) {
    RValue* cell = TKObjectBase::GetSlot(holder, slot);
    // A missing argument arrives here as undefined and leaves the slot unset, which is how a
    // literal with a getter alone ends up without a setter.
    if (argument->Kind() == KIND_OBJECT && argument->obj != nullptr) {
        cell->obj = argument->obj;
        cell->flags = 0;
        cell->kind = KIND_ACCESSOR;
    } else {
        RValue_SetUnset(cell);
    }
}

// The answer may point at fallback, so callers keep that value in a named local that outlives the
// pointer.
const RValue* Argument(int argc, RValue* args, int index, const RValue& fallback) {
    return index < argc ? &args[index] : &fallback;
}

}  // namespace

void JS_ReportTestFailure(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // args[0] is read without a look at argc; the three table rows for this handler register one
    // argument.
    const char* text = TKGetString(args, 0);
    // The text goes through "%s" so that a percent sign in it is not taken as a format directive.
    Error_Runtime("%s", text != nullptr ? text : "");
}

void JS_Builtin_This(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    SetObjectValue(result, JS_SelfObject(self));
}

void JS_Builtin_Other(RValue& result, CInstance*, CInstance* other, int, RValue*) {
    SetObjectValue(result, JS_SelfObject(other));
}

void JS_Builtin_Null(RValue& result, CInstance*, CInstance*, int, RValue*) {
    result.val = 0.0;
    result.kind = KIND_NULL;
}

void JS_Builtin_GlobalScope(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetObjectValue(result, GlobalScope);
}

void JS_Builtin_NewProperty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    TKObjectBase* holder = TKObjectBase::Alloc(2, KIND_UNSET, 0);
    holder->objectKind = OBJKIND_ACCESSOR;
    SetObjectValue(result, holder);
    const RValue none = {{0.0}, 0, KIND_UNDEFINED};
    // Slots run opposite to the arguments: the getter, args[1], goes into slot 0 and the setter,
    // args[0], into slot 1.
    StoreAccessorSlot(holder, 0, Argument(argc, args, 1, none));
    StoreAccessorSlot(holder, 1, Argument(argc, args, 0, none));
}

void JS_Builtin_ForInIterator(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const RValue none = {{0.0}, 0, KIND_UNDEFINED};
    const RValue* value = Argument(argc, args, 0, none);
    // JS_Builtin_ForInIteratorDelete accepts this undefined, but JS_Builtin_ForInIteratorGetNext
    // reports it as an imbalance, so it has to be tested for before a name is requested.
    if (value->Kind() == KIND_UNDEFINED || value->Kind() == KIND_NULL) {
        RValue_Free(&result);
        RValue_SetUndefined(&result);
        return;
    }
    RValue object;
    RValue_SetUndefined(&object);
    const JSCompletion status = F_JS_ToObject(&object, value);
    if (status == JS_COMPLETION_EXCEPTION) return;
    // Undefined and null left above, so a failed status here means a kind without a wrapping
    // constructor.
    if (status != JS_COMPLETION_NORMAL || object.Kind() != KIND_OBJECT || object.obj == nullptr) {
        RValue_Free(&object);
        JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
        return;
    }
    auto* iterator = new JSPropertyIterator();
    JS_PropertyIterator_Init(iterator, object.obj, 1);
    iterator->walkPrototypes = true;
    RValue_Free(&object);
    RValue_Free(&result);
    // Ownership of the iterator passes to result here; JS_Builtin_ForInIteratorDelete deletes it.
    result.ptr = iterator;
    result.flags = 0;
    result.kind = KIND_ITERATOR;
}

void JS_Builtin_ForInIteratorGetNext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 1 || args[0].Kind() != KIND_ITERATOR) {
        Error_Runtime("%s", kForInImbalance);
        return;
    }
    auto* iterator = static_cast<JSPropertyIterator*>(args[0].ptr);
    if (iterator == nullptr || !JS_PropertyIterator_Next(iterator, &result)) {
        // Ended for good: a further call must not walk the prototypes again.
        if (iterator != nullptr) iterator->walkPrototypes = false;
        RValue_Free(&result);
        RValue_SetUndefined(&result);
    }
}

void JS_Builtin_ForInIteratorDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    // Undefined stands for a loop over undefined or null, which never had an iterator.
    if (argc < 1 || args[0].Kind() == KIND_UNDEFINED) return;
    if (args[0].Kind() != KIND_ITERATOR) {
        Error_Runtime("%s", kForInImbalance);
        return;
    }
    delete static_cast<JSPropertyIterator*>(args[0].ptr);
    // Blanking the argument makes a second delete of the same value return at the first test
    // instead of freeing the iterator twice.
    RValue_SetUndefined(&args[0]);
}

namespace {

// An argCount of 0 does not mean that the handler takes nothing: @@NewProperty@@ is registered
// with 0 and reads up to two arguments, guided by argc.
struct Registration {
    const char* name;
    BuiltinFunction entry;
    int argCount;
};

// The registration order is fixed: bytecode of the script-object mode names
// these built-ins by their position in the table.
const Registration kRegistrations[] = {
    {"$ERROR", JS_ReportTestFailure, 1},
    {"ERROR", JS_ReportTestFailure, 1},
    {"testFailed", JS_ReportTestFailure, 1},
    {"@@typeof@@", JS_typeof, 1},
    {"@@new@@", JS_New, 1},
    {"@@delete@@", JS_delete, 1},
    {"@@try_hook@@", JS_TryHook, 2},
    {"@@try_unhook@@", JS_TryUnhook, 0},
    {"@@throw@@", JS_ThrowBuiltin, 1},
    {"@@finish_catch@@", JS_FinishCatch, 0},
    {"@@finish_finally@@", JS_FinishFinally, 0},
    {"@@script_ref@@", JS_ScriptRef, 0},
    {"@@instanceof@@", JS_InstanceOf, 2},
    {"@@This@@", JS_Builtin_This, 0},
    {"@@Null@@", JS_Builtin_Null, 0},
    {"@@Other@@", JS_Builtin_Other, 0},
    {"@@GlobalScope@@", JS_Builtin_GlobalScope, 0},
    {"@@NewZDLArray@@", JS_Builtin_NewZDLArray, 0},
    {"@@NewArray@@", JS_Builtin_NewArray, 0},
    {"@@NewObject@@", JS_NewObjectLiteral, 0},
    {"@@NewProperty@@", JS_Builtin_NewProperty, 0},
    {"@@ForInIterator@@", JS_Builtin_ForInIterator, 0},
    {"@@ForInIteratorGetNext@@", JS_Builtin_ForInIteratorGetNext, 0},
    {"@@ForInIteratorDelete@@", JS_Builtin_ForInIteratorDelete, 0},
};

}  // namespace

void InitJSFunctions() {
    // Rows are added in table order, so inserting or removing one shifts the position of every row
    // behind it.
    for (const Registration& r : kRegistrations) Function_Add(r.name, r.entry, r.argCount);
}
