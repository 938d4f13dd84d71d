// Fixture of the set-up, registered built-in and JSON tests: the script-object
// mode with a global object and every standard object made by the full set-up,
// runtime errors captured, every object made by a test freed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/values_test_util.h"
#include "runtime/core/code.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_global.h"
#include "runtime/scriptobj/js_object.h"

namespace setuptest {

using namespace valtest;

class StandardObjects : public ErrorCapture {
protected:
    void SetUp() override {
        ErrorCapture::SetUp();
        savedMode = ScriptObjectMode;
        savedGlobal = GlobalObject;
        ScriptObjectMode = true;
        for (int i = 0; i < ScriptObjectTable.length; ++i)
            if (ScriptObjectTable.items[i] != nullptr) before.insert(ScriptObjectTable.items[i]);
        BeforeSetUp();
        GlobalObject = TKObjectBase::Alloc(0, KIND_UNSET, 0);
        JS_InitStandardObjects();
        ClearException();
    }
    // Runs before the standard objects are made (tables the set-up reads).
    virtual void BeforeSetUp() {}
    void TearDown() override {
        ClearException();
        for (RValue& v : held) RValue_Free(&v);
        for (int i = 0; i < ScriptObjectTable.length; ++i) {
            TKObjectBase* o = ScriptObjectTable.items[i];
            if (o != nullptr && before.count(o) == 0) TKObjectBase::Free(o);
        }
        for (TKObjectBase** p : {&JS_ObjectPrototype, &JS_FunctionPrototype, &JS_ArrayPrototype, &JS_StringPrototype,
                                 &JS_BooleanPrototype, &JS_NumberPrototype, &JS_DatePrototype, &JS_RegExpPrototype,
                                 &JS_ErrorPrototype, &JS_EvalErrorPrototype, &JS_RangeErrorPrototype,
                                 &JS_ReferenceErrorPrototype, &JS_SyntaxErrorPrototype, &JS_TypeErrorPrototype,
                                 &JS_URIErrorPrototype, &GlobalScope, &BuiltinsObject})
            *p = nullptr;
        GlobalObject = savedGlobal;
        ScriptObjectMode = savedMode;
        ErrorCapture::TearDown();
    }
    static void ClearException() {
        JSExceptionPending = false;
        JSExceptionInFlight = false;
        RValue_Free(&JSThrownValue);
    }

    // The own property as stored (KIND_UNSET when absent).
    static RValue Own(TKObjectBase* object, const char* name) {
        RValue out;
        RValue_SetUnset(&out);
        JS_DefaultGetOwnProperty(object, &out, name);
        return out;
    }
    static TKObjectBase* OwnObject(TKObjectBase* object, const char* name) {
        RValue v = Own(object, name);
        return v.Kind() == KIND_OBJECT ? v.obj : nullptr;
    }
    static std::string Text(const RValue& v) {
        if (v.Kind() != KIND_STRING) return "<kind " + std::to_string(v.Kind()) + ">";
        const char* s = RValue_GetCString(&v);
        return s != nullptr ? s : "";
    }
    // The message of the last thrown error; empty when nothing was thrown.
    static std::string ThrownMessage() {
        if (JSThrownValue.Kind() != KIND_OBJECT) return "";
        RValue message;
        RValue_SetUnset(&message);
        JS_Get(JSThrownValue.obj, &message, "message");
        std::string text = Text(message);
        RValue_Free(&message);  // the read took a reference
        return text;
    }
    static bool ThrownIs(TKObjectBase* prototype) {
        return JSThrownValue.Kind() == KIND_OBJECT && JSThrownValue.obj->prototype == prototype;
    }
    // Calls a native entry with thisObject as self and other; the result is kept until TearDown.
    RValue Invoke(BuiltinFunction entry, TKObjectBase* thisObject, std::initializer_list<RValue> list) {
        std::vector<RValue> args(list);
        for (const RValue& a : args) held.push_back(a);
        RValue result = Undef();
        entry(result, JS_AsInstance(thisObject), JS_AsInstance(thisObject), static_cast<int>(args.size()),
              args.data());
        held.push_back(result);
        return result;
    }
    // Calls the function object of holder.name with thisObject as this.
    RValue Call(TKObjectBase* holder, const char* name, TKObjectBase* thisObject, std::initializer_list<RValue> list) {
        std::vector<RValue> args(list);
        for (const RValue& a : args) held.push_back(a);
        RValue result = Undef();
        TKObjectBase* fn = OwnObject(holder, name);
        EXPECT_NE(fn, nullptr) << name;
        if (fn != nullptr) JS_CallFunctionObject(thisObject, &result, fn, static_cast<int>(args.size()), args.data());
        held.push_back(result);
        return result;
    }
    RValue Keep(RValue v) {
        held.push_back(v);
        return v;
    }

    std::vector<RValue> held;
    bool savedMode = false;
    TKObjectBase* savedGlobal = nullptr;
    std::unordered_set<TKObjectBase*> before;
};

}  // namespace setuptest
