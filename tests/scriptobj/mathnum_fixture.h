// Fixture of the Math, Boolean, Number and Date tests: the script-object mode
// with a global object, Object.prototype, Function.prototype and the error
// types, plus helpers that call a property of an object as a function.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/object_base.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/run/error_report.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_date.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_math.h"
#include "runtime/scriptobj/js_number.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/scriptobj/js_result.h"
#include "scriptobj/convert_fixture.h"

namespace mathnum {

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();
inline const double kInf = std::numeric_limits<double>::infinity();

inline RValue Num(double d) {
    RValue v;
    RValue_SetNumber(&v, d);
    return v;
}
// The returned value is not registered anywhere; once it is passed to Call or Invoke it joins
// held, which frees it in TearDown.
inline RValue Str(const char* s) {
    RValue v;
    RValue_SetUndefined(&v);
    RValue_SetNewString(&v, s);
    return v;
}
// Num supplies a numeric payload of 1.0 or 0.0 and cleared the way for the kind change: only the
// kind is overwritten.
inline RValue Bool(bool b) {
    RValue v = Num(b ? 1.0 : 0.0);
    v.kind = KIND_BOOL;
    return v;
}
inline RValue Undef() {
    RValue v;
    RValue_SetUndefined(&v);
    return v;
}
inline RValue Obj(TKObjectBase* o) { return JS_ObjectValue(o); }

// Same number, NaN equal to NaN and +0 told from -0.
inline bool SameNumber(double a, double b) {
    // NaN compares unequal to itself, so it is settled before the == below: two NaNs give true,
    // NaN against 1 gives false.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // 0.0 == -0.0 holds in C++, so the sign bits decide that pair: SameNumber(0.0, -0.0) is false.
    return a == b && std::signbit(a) == std::signbit(b);
}

// The own property of an object as it is stored (KIND_UNSET when absent).
inline RValue Own(TKObjectBase* object, const char* name) {
    RValue out;
    RValue_SetUnset(&out);
    JS_DefaultGetOwnProperty(object, &out, name);
    return out;
}
// Null stands both for an absent property and for one holding something other than an object.
inline TKObjectBase* OwnObject(TKObjectBase* object, const char* name) {
    RValue v = Own(object, name);
    return v.Kind() == KIND_OBJECT ? v.obj : nullptr;
}

// Builds a fresh set of globals and prototypes for each test on top of ScriptObjects. Tests look
// up a holder with Global, run its functions with Call, or run a native entry with Invoke or
// Construct, then inspect the result or ThrownIs. Arguments and results collect in held, so a test
// does not free them itself.
class MathNumTest : public convtest::ScriptObjects {
protected:
    void SetUp() override {
        // Must come first: the base records which script objects already exist, and its teardown
        // frees those that appeared later.
        convtest::ScriptObjects::SetUp();
        savedGlobal = GlobalObject;
        GlobalObject = TKObjectBase::Alloc(0, KIND_UNSET, 0);
        RValue proto = Undef();
        JS_NewObject(&proto);
        // Set before the JS_Init calls, so they run with an Object.prototype in place.
        JS_ObjectPrototype = proto.obj;
        JS_InitFunctionObject();
        JS_InitMathObject();
        JS_InitBooleanObject();
        JS_InitErrorObjects();
        JS_InitNumberObject();
        JS_InitDateObject();
        // Starts the test with no exception state from the setup, so a later throw is the test's
        // own.
        ClearException();
    }
    void TearDown() override {
        ClearException();
        // Held values may refer to script objects, so they are released before the base teardown
        // frees those objects.
        for (RValue& v : held) RValue_Free(&v);
        held.clear();
        // These globals would otherwise keep pointing at objects the base teardown frees, and the
        // next test would start with dangling prototypes.
        for (TKObjectBase** p : {&JS_ObjectPrototype, &JS_FunctionPrototype, &JS_BooleanPrototype, &JS_NumberPrototype,
                                 &JS_DatePrototype, &JS_ErrorPrototype, &JS_EvalErrorPrototype, &JS_RangeErrorPrototype,
                                 &JS_ReferenceErrorPrototype, &JS_SyntaxErrorPrototype, &JS_TypeErrorPrototype,
                                 &JS_URIErrorPrototype})
            *p = nullptr;
        convtest::ScriptObjects::TearDown();
        // Restored last, so the base teardown still runs with the test's own global object.
        GlobalObject = savedGlobal;
    }

    TKObjectBase* Global(const char* name) { return OwnObject(GlobalObject, name); }

    // Calls holder.name with thisObject as this; the result is kept until TearDown.
    RValue Call(TKObjectBase* holder, const char* name, TKObjectBase* thisObject, std::initializer_list<RValue> list) {
        // The elements of an initializer_list are const, while the callee takes a mutable RValue
        // pointer, hence the vector.
        std::vector<RValue> args(list);
        for (const RValue& a : args) held.push_back(a);
        TKObjectBase* fn = OwnObject(holder, name);
        // EXPECT_NE does not end the test, so the null check below is still needed; a missing
        // function yields undefined.
        EXPECT_NE(fn, nullptr) << name;
        RValue result = Undef();
        if (fn != nullptr)
            JS_CallFunctionObject(thisObject, &result, fn, static_cast<int>(args.size()), args.data());
        held.push_back(result);
        return result;
    }
    // Calls a native entry directly with thisObject as self.
    RValue Invoke(BuiltinFunction entry, TKObjectBase* thisObject, std::initializer_list<RValue> list) {
        // Unlike Call, this needs no property lookup and no function object; thisObject fills both
        // instance parameters of the entry.
        std::vector<RValue> args(list);
        for (const RValue& a : args) held.push_back(a);
        RValue result = Undef();
        entry(result, JS_AsInstance(thisObject), JS_AsInstance(thisObject), static_cast<int>(args.size()),
              args.data());
        held.push_back(result);
        return result;
    }
    // A new object made by a [[Construct]] entry.
    TKObjectBase* Construct(BuiltinFunction entry, std::initializer_list<RValue> list) {
        // Invoke keeps the result in held, so the returned pointer is borrowed. Null means the
        // entry left something other than an object, such as the initial undefined.
        RValue v = Invoke(entry, nullptr, list);
        return v.Kind() == KIND_OBJECT ? v.obj : nullptr;
    }

    static std::string Text(const RValue& v) {
        // A value of the wrong kind shows its kind number in a failed comparison instead of
        // passing for an empty string.
        if (v.Kind() != KIND_STRING) return "<kind " + std::to_string(v.Kind()) + ">";
        const char* s = RValue_GetCString(&v);
        return s != nullptr ? s : "";
    }
    static bool ThrownIs(TKObjectBase* prototype) {
        // Compares the direct prototype only, without walking the chain, and does not consult the
        // pending or in-flight flags.
        return JSThrownValue.Kind() == KIND_OBJECT && JSThrownValue.obj->prototype == prototype;
    }

    std::vector<RValue> held;
    TKObjectBase* savedGlobal = nullptr;
};

}  // namespace mathnum
