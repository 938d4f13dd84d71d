// Fixture of the object, function and exception tests: the conversion
// fixture plus the error types, Function.prototype, script functions over
// assembled code and built-ins callable from assembled code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/collector.h"
#include "runtime/core/functions.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/script_table.h"
#include "scriptobj/convert_fixture.h"
#include "vm/vm_asm.h"

namespace coretest {

using namespace convtest;

class CoreObjects : public ScriptObjects {
protected:
    void SetUp() override {
        ScriptObjects::SetUp();
        savedLocals = MaxLocalVariableCount;
        MaxLocalVariableCount = 4;
        JS_InitFunctionObject();
        JS_InitErrorObjects();
    }
    void TearDown() override {
        for (TKObjectBase** p : {&JS_FunctionPrototype, &JS_ErrorPrototype, &JS_EvalErrorPrototype,
                                 &JS_RangeErrorPrototype, &JS_ReferenceErrorPrototype, &JS_SyntaxErrorPrototype,
                                 &JS_TypeErrorPrototype, &JS_URIErrorPrototype})
            *p = nullptr;
        JSHandlerContext = nullptr;
        ScriptTableCount = savedScriptCount;
        ScriptTableItems = savedScriptItems;
        for (CScript* s : scripts) {
            s->code = nullptr;
            delete s;
        }
        MaxLocalVariableCount = savedLocals;
        ScriptObjects::TearDown();
    }

    static TKObjectBase* NewPlain() {
        RValue v = Undef();
        JS_NewObject(&v);
        return v.obj;
    }
    static RValue ObjectValue(TKObjectBase* o, uint32_t flags = 0) {
        RValue v;
        v.obj = o;
        v.flags = flags;
        v.kind = KIND_OBJECT;
        return v;
    }
    static RValue Own(TKObjectBase* o, const char* name) {
        RValue v;
        JS_GetOwnProperty(o, &v, name);
        return v;
    }
    static std::string Text(const RValue& v) {
        const char* s = v.Kind() == KIND_STRING ? RValue_GetCString(&v) : nullptr;
        return s != nullptr ? s : "";
    }
    // A string property read with [[Get]].
    static std::string GetText(TKObjectBase* o, const char* name) {
        RValue v;
        JS_Get(o, &v, name);
        std::string s = Text(v);
        RValue_Free(&v);
        return s;
    }

    // Installs assembled code as a script of the script table; its index.
    int AddScript(const vmtest::Asm& a, int arguments = 0) {
        codes.push_back(std::make_unique<vmtest::TestCode>(a.words));
        codes.back()->code->arguments = arguments;
        auto* script = new CScript("test_script");
        script->code = codes.back()->code;
        scripts.push_back(script);
        ScriptTableCount = static_cast<int>(scripts.size());
        ScriptTableItems = scripts.data();
        return ScriptTableCount - 1;
    }
    // A script function object over a script of AddScript (made by "@@script_ref@@").
    static TKObjectBase* ScriptFunction(int index) {
        RValue result = Num(0);
        RValue id = Num(100000 + index);
        JS_ScriptRef(result, nullptr, nullptr, 1, &id);
        return result.obj;
    }
    // The built-in table id of a native entry, registered on first use.
    static int BuiltinId(const char* name, BuiltinFunction fn) {
        int id = -1;
        if (!Function_Find(name, &id)) {
            Function_Add(name, fn, -1);
            Function_Find(name, &id);
        }
        return id;
    }
    // Runs code as VM_Exec does for a script; the result value.
    static RValue Run(const vmtest::Asm& a) {
        vmtest::TestCode code(a.words);
        RValue result = Num(-1);
        VM_Exec(code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        return result;
    }

    int savedLocals = 0;
    int savedScriptCount = ScriptTableCount;
    CScript** savedScriptItems = ScriptTableItems;
    std::vector<std::unique_ptr<vmtest::TestCode>> codes;
    std::vector<CScript*> scripts;
};

}  // namespace coretest
