// Fixture of the array tests: the object model with the error types and
// Array set up, plus helpers that build arrays and describe their elements.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "scriptobj/objs_fixture.h"

class ArrayTest : public ObjectModelTest {
protected:
    void SetUp() override {
        ObjectModelTest::SetUp();
        JS_InitErrorObjects();
        JS_InitArrayObject();
    }
    void TearDown() override {
        for (RValue& v : results) RValue_Free(&v);
        results.clear();
        ObjectModelTest::TearDown();
        JS_ErrorPrototype = JS_EvalErrorPrototype = JS_RangeErrorPrototype = nullptr;
        JS_ReferenceErrorPrototype = JS_SyntaxErrorPrototype = JS_TypeErrorPrototype = JS_URIErrorPrototype = nullptr;
    }

    static RValue Hole() {
        RValue v;
        RValue_SetUnset(&v);
        return v;
    }
    static RValue Bool(bool b) {
        RValue v;
        v.val = b ? 1.0 : 0.0;
        v.flags = 0;
        v.kind = KIND_BOOL;
        return v;
    }

    // An Array whose elements are the values given; a Hole() leaves a hole.
    static TKObjectBase* Arr(std::initializer_list<RValue> values) {
        TKObjectBase* array = NewArray(static_cast<uint32_t>(values.size()));
        uint32_t i = 0;
        for (RValue v : values) {
            if (v.Kind() != KIND_UNSET) JS_ArrayStore_SetElement(StoreOf(array), i, &v);
            ++i;
        }
        return array;
    }

    // Calls a native entry with this = object; the result is released by the fixture.
    RValue Call(BuiltinFunction entry, TKObjectBase* object, std::vector<RValue> args = {}) {
        RValue r;
        RValue_SetUndefined(&r);
        entry(r, JS_AsInstance(object), JS_AsInstance(object), static_cast<int>(args.size()), args.data());
        results.push_back(r);
        return r;
    }

public:
    // [[Get]] of a property; the value is released by the fixture.
    RValue Get(TKObjectBase* object, const char* name) {
        RValue v;
        RValue_SetUnset(&v);
        JS_Get(object, &v, name);
        results.push_back(v);
        return v;
    }

    // Elements as text: numbers %g, strings in quotes, u undefined, _ hole, t/f booleans, o objects.
    static std::string Describe(const RValue& v) {
        char buf[64];
        switch (v.Kind()) {
        case KIND_NUMBER: std::snprintf(buf, sizeof buf, "%g", v.val); return buf;
        case KIND_STRING: return "'" + Text(v) + "'";
        case KIND_UNDEFINED: return "u";
        case KIND_UNSET: return "_";
        case KIND_BOOL: return v.val != 0 ? "t" : "f";
        case KIND_OBJECT: return "o";
        default: return "?";
        }
    }
    static std::string Elements(TKObjectBase* array) {
        TKObjectBase* store = StoreOf(array);
        std::string s;
        for (int i = 0; i < store->slotCount; ++i) {
            if (i > 0) s += ",";
            s += Describe(store->slots[i]);
        }
        return s;
    }
    static std::string Elements(const RValue& array) {
        return array.Kind() == KIND_OBJECT ? Elements(array.obj) : "not an array: " + Describe(array);
    }

protected:
    // The type name of the error thrown ("" when none): the prototype it has.
    static std::string ThrownType() {
        if (!JSExceptionInFlight || JSThrownValue.Kind() != KIND_OBJECT) return "";
        TKObjectBase* proto = JSThrownValue.obj->prototype;
        if (proto == JS_RangeErrorPrototype) return "RangeError";
        if (proto == JS_TypeErrorPrototype) return "TypeError";
        if (proto == JS_ReferenceErrorPrototype) return "ReferenceError";
        return "other";
    }
    static std::string Thrown() {
        std::string t = ThrownType();
        return t.empty() ? "" : t + ": " + ThrownMessage();
    }

    std::vector<RValue> results;
};
