// Fixture of the conversion and comparison tests: script-object mode on,
// runtime errors captured, every object made by a test freed afterwards.
#pragma once

#include <string>
#include <unordered_set>

#include "core/values_test_util.h"
#include "runtime/core/code.h"
#include "runtime/core/object_base.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object.h"

namespace convtest {

using namespace valtest;

class ScriptObjects : public ErrorCapture {
protected:
    void SetUp() override {
        ErrorCapture::SetUp();
        savedMode = ScriptObjectMode;
        ScriptObjectMode = true;
        for (int i = 0; i < ScriptObjectTable.length; ++i)
            if (ScriptObjectTable.items[i] != nullptr) before.insert(ScriptObjectTable.items[i]);
    }
    void TearDown() override {
        ClearException();
        for (int i = 0; i < ScriptObjectTable.length; ++i) {
            TKObjectBase* o = ScriptObjectTable.items[i];
            if (o != nullptr && before.count(o) == 0) TKObjectBase::Free(o);
        }
        ScriptObjectMode = savedMode;
        ErrorCapture::TearDown();
    }
    static void ClearException() {
        JSExceptionPending = false;
        JSExceptionInFlight = false;
        RValue_Free(&JSThrownValue);
    }
    // A plain object with the given native methods (name, entry) as own properties.
    static RValue Object(std::initializer_list<std::pair<const char*, BuiltinFunction>> methods = {}) {
        RValue o = Undef();
        JS_NewObject(&o);
        for (const auto& m : methods) JS_AddMethod(o.obj, m.first, m.second, 0);
        return o;
    }
    // The "message" of the last thrown value ("" when it is no object). With no
    // executor run to catch it, a throw here is reported as unhandled.
    static std::string ThrownMessage() {
        if (JSThrownValue.Kind() != KIND_OBJECT) return "";
        RValue m = Undef();
        JS_Get(JSThrownValue.obj, &m, "message");
        std::string s = m.Kind() == KIND_STRING && RValue_GetCString(&m) != nullptr ? RValue_GetCString(&m) : "";
        RValue_Free(&m);
        return s;
    }

    bool savedMode = false;
    std::unordered_set<TKObjectBase*> before;
};

// Native methods that record their calls in CallLog.
inline std::string CallLog;
inline void ValueOf42(RValue& r, CInstance*, CInstance*, int, RValue*) { CallLog += "valueOf;"; RValue_SetNumber(&r, 42); }
inline void ValueOf3(RValue& r, CInstance*, CInstance*, int, RValue*) { CallLog += "valueOf;"; RValue_SetNumber(&r, 3); }
inline void ValueOf5(RValue& r, CInstance*, CInstance*, int, RValue*) { CallLog += "valueOf;"; RValue_SetNumber(&r, 5); }
inline void ToStringSeven(RValue& r, CInstance*, CInstance*, int, RValue*) { CallLog += "toString;"; RValue_AssignString(&r, "7"); }
inline void ToStringAbc(RValue& r, CInstance*, CInstance*, int, RValue*) { CallLog += "toString;"; RValue_AssignString(&r, "abc"); }
inline void ValueOfObject(RValue& r, CInstance*, CInstance*, int, RValue*) { CallLog += "valueOf;"; JS_NewObject(&r); }
inline void ToStringObject(RValue& r, CInstance*, CInstance*, int, RValue*) { CallLog += "toString;"; JS_NewObject(&r); }
inline void ValueOfNothing(RValue&, CInstance*, CInstance*, int, RValue*) { CallLog += "valueOf;"; }
// Leaves a thrown value pending, as a throw does when an outer executor run
// holds its handler.
inline void PendThrow(double value) {
    RValue e = Num(value);
    RValue_Assign(&JSThrownValue, &e);
    JSExceptionPending = true;
}
inline void ValueOfThrows(RValue&, CInstance*, CInstance*, int, RValue*) { CallLog += "valueOf;"; PendThrow(99); }
inline void ToStringThrows(RValue&, CInstance*, CInstance*, int, RValue*) { CallLog += "toString;"; PendThrow(98); }

}  // namespace convtest
