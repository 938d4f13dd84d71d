// Fixture of the object-model tests: script-object mode on, a global object,
// Function and Object set up, runtime errors recorded instead of ending the
// process, and every object made during a test freed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/error.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_iterate.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/scriptobj/js_object_ctor.h"
#include "runtime/scriptobj/js_result.h"

// Swaps the runtime's global state for a test-owned one in SetUp and puts it back in TearDown,
// with static helpers to build values, objects and arrays and to read properties and errors. A
// derived fixture calls this SetUp before adding its own types, as ArrayTest does, and clears the
// prototype globals that TearDown here does not cover.
class ObjectModelTest : public ::testing::Test {
protected:
    // Instance-variable names of the program; slots 0 and 1 are internal.
    virtual std::vector<const char*> InstanceNames() const { return {}; }

    void SetUp() override {
        // The previous settings are saved before any is changed, since TearDown restores them from
        // these fields.
        savedMode = ScriptObjectMode;
        savedEvaluating = DebuggerEvaluating;
        savedGlobal = GlobalObject;
        savedScoped = ScopedVariableNames;
        ScriptObjectMode = true;
        ScopedVariableNames = true;
        DebuggerEvaluating = true;
        RuntimeErrorRaised = false;
        // Taken before the fixture makes its first object, so the global object and the built-ins
        // below count as new and are freed with the test's objects.
        for (int i = 0; i < ScriptObjectTable.length; ++i)
            if (ScriptObjectTable.items[i] != nullptr) liveBefore.insert(ScriptObjectTable.items[i]);
        // The virtual call reaches a derived override because SetUp runs after construction is
        // complete.
        std::vector<const char*> names = InstanceNames();
        Code_Variable_FreeAll();
        Code_Variable_Init(0, static_cast<int>(names.size()));
        // The position in the list is passed as the last argument: with three names the third gets
        // 2, the first one past the internal slots 0 and 1.
        for (size_t i = 0; i < names.size(); ++i) Code_Variable_Add(names[i], VARIABLE_SCOPE_SELF, static_cast<int>(i));
        RValue global;
        RValue_SetUndefined(&global);
        JS_NewObject(&global);
        // Assigned before the two JS_Init calls, so they run against the test's global object.
        GlobalObject = global.obj;
        JS_InitFunctionObject();
        JS_InitObjectObject();
    }

    void TearDown() override {
        // The exception state goes first, because the thrown value may be an error object that the
        // loop below frees.
        JSExceptionPending = false;
        JSExceptionInFlight = false;
        RValue_Free(&JSThrownValue);
        for (int i = 0; i < ScriptObjectTable.length; ++i) {
            TKObjectBase* o = ScriptObjectTable.items[i];
            // Objects that were live before SetUp belong to someone else and stay; empty table
            // entries are skipped.
            if (o != nullptr && liveBefore.count(o) == 0) TKObjectBase::Free(o);
        }
        TKObjectBase::FreePool();
        // The objects behind these pointers are gone by now. JS_ArrayPrototype is cleared too,
        // although only derived fixtures set up Array.
        JS_ObjectPrototype = nullptr;
        JS_FunctionPrototype = nullptr;
        JS_ArrayPrototype = nullptr;
        GlobalObject = savedGlobal;
        Code_Variable_FreeAll();
        ScriptObjectMode = savedMode;
        ScopedVariableNames = savedScoped;
        DebuggerEvaluating = savedEvaluating;
        RuntimeErrorRaised = false;
    }

    static RValue Num(double d) {
        RValue v;
        RValue_SetNumber(&v, d);
        return v;
    }
    static RValue Undef() {
        RValue v;
        RValue_SetUndefined(&v);
        return v;
    }
    static RValue Null() {
        RValue v;
        // Clears the whole 64-bit payload, so no indeterminate bits remain beside the kind.
        v.v64 = 0;
        v.flags = 0;
        v.kind = KIND_NULL;
        return v;
    }
    static RValue Obj(TKObjectBase* o) { return JS_ObjectValue(o); }
    // A string value the test owns; released by the fixture.
    RValue Str(const char* text) {
        RValue v;
        RValue_SetUndefined(&v);
        RValue_AssignString(&v, text);
        // The copy kept here is freed in the destructor, so the caller must not free the returned
        // value.
        ownedStrings.push_back(v);
        return v;
    }
    static TKObjectBase* NewPlain() {
        RValue v;
        RValue_SetUndefined(&v);
        JS_NewObject(&v);
        return v.obj;
    }
    static TKObjectBase* NewArray(uint32_t count) {
        RValue v;
        RValue_SetUndefined(&v);
        JS_NewArrayObject(&v, nullptr, nullptr, count);
        return v.obj;
    }
    // The elements live in a separate store object, not in the array's own slots. The slot lookup
    // is dereferenced directly, so the argument must be an array that has its store, as one from
    // NewArray does.
    static TKObjectBase* StoreOf(TKObjectBase* array) { return TKObjectBase::FindSlot(array, ELEMENT_STORE_SLOT)->obj; }
    static TKObjectBase* NewFunction() {
        RValue v;
        RValue_SetUndefined(&v);
        return JS_NewNativeFunction(&v, JS_NativeNoOp, 0);
    }
    // Stores a property straight into obj's table with the given attribute bits.
    static void Put(TKObjectBase* obj, const char* name, RValue value, uint32_t flags) {
        TKObjectBase::AddValue(obj, name, &value, flags);
    }
    static RValue Own(TKObjectBase* obj, const char* name) {
        RValue v;
        // Starting from unset lets a lookup that writes nothing read as an absent property.
        RValue_SetUnset(&v);
        JS_GetOwnProperty(obj, &v, name);
        return v;
    }
    // The names an iterator yields, in order.
    static std::vector<std::string> Names(JSPropertyIterator* it) {
        std::vector<std::string> names;
        RValue name;
        RValue_SetUndefined(&name);
        while (JS_PropertyIterator_Next(it, &name)) {
            const char* text = RValue_GetCString(&name);
            // The text is copied into the vector before RValue_Free below releases the string it
            // points into.
            names.emplace_back(text != nullptr ? text : "");
            RValue_Free(&name);
        }
        return names;
    }
    static std::vector<std::string> Names(TKObjectBase* obj, uint32_t mask, bool internal = false, bool walk = false) {
        JSPropertyIterator it;
        JS_PropertyIterator_Init(&it, obj, mask);
        // Both switches are set after JS_PropertyIterator_Init, so the initialisation cannot
        // overwrite them. By default internal names and the prototype chain are left out.
        it.includeInternal = internal ? 1 : 0;
        it.walkPrototypes = walk ? 1 : 0;
        return Names(&it);
    }
    // The message of the error object last thrown, "" when none.
    static std::string ThrownMessage() {
        // A thrown value that is no object, such as the number 5, also gives "", so an empty
        // result does not prove that nothing was thrown.
        if (!JSExceptionInFlight || JSThrownValue.Kind() != KIND_OBJECT) return "";
        RValue m;
        RValue_SetUnset(&m);
        JS_GetProperty(JSThrownValue.obj, &m, "message");
        const char* text = m.Kind() == KIND_STRING ? RValue_GetCString(&m) : nullptr;
        return text != nullptr ? text : "";
    }
    // Lets one test check several throws in turn; otherwise ThrownMessage could still report the
    // earlier one.
    static void ClearThrown() {
        JSExceptionPending = false;
        JSExceptionInFlight = false;
        RValue_Free(&JSThrownValue);
    }
    static std::string Text(const RValue& v) {
        // A value of another kind and an empty string both give "", so check the kind where the
        // difference matters.
        const char* t = v.Kind() == KIND_STRING ? RValue_GetCString(&v) : nullptr;
        return t != nullptr ? t : "";
    }

    // googletest destroys the fixture after TearDown, so these strings outlive the freeing of the
    // objects that may have used them.
    ~ObjectModelTest() override {
        for (RValue& v : ownedStrings) RValue_Free(&v);
    }

private:
    bool savedMode = false;
    bool savedEvaluating = false;
    bool savedScoped = false;
    TKObjectBase* savedGlobal = nullptr;
    // Held for address comparison only; the fixture does not own these objects.
    std::unordered_set<TKObjectBase*> liveBefore;
    std::vector<RValue> ownedStrings;
};
