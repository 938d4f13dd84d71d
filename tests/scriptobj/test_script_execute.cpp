// script_execute with a script object: in script-object mode a callable object
// is called with the calling instance as this and the remaining arguments;
// anything else is a script index.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/run/archive.h"
#include "scriptobj/core_fixture.h"

void InitResourceFunctions();

namespace test_script_execute {

namespace {

using namespace coretest;

TKObjectBase* SeenThis = nullptr;
int SeenArgc = -1;
double SeenSum = 0;
void Record(RValue& r, CInstance* self, CInstance*, int argc, RValue* args) {
    SeenThis = JS_SelfObject(self);
    SeenArgc = argc;
    SeenSum = 0;
    for (int i = 0; i < argc; ++i) SeenSum += args[i].val;
    RValue_SetNumber(&r, 31);
}

class ScriptExecuteObjects : public CoreObjects {
protected:
    void SetUp() override {
        CoreObjects::SetUp();
        SeenThis = nullptr;
        SeenArgc = -1;
        registered = FunctionTableCount;
        InitResourceFunctions();
        for (int i = registered; i < FunctionTableCount; ++i)
            if (std::strcmp(FunctionTable[i].name, "script_execute") == 0) execute = FunctionTable[i].fn;
        ASSERT_NE(execute, nullptr);
    }
    void TearDown() override {
        FunctionTableCount = registered;
        CoreObjects::TearDown();
    }
    // Calls script_execute with self as the calling instance.
    RValue Execute(TKObjectBase* self, std::vector<RValue> args) {
        RValue result = Undef();
        execute(result, JS_AsInstance(self), JS_AsInstance(self), static_cast<int>(args.size()), args.data());
        return result;
    }

    int registered = 0;
    BuiltinFunction execute = nullptr;
};

TEST_F(ScriptExecuteObjects, CallsACallableObjectWithTheRemainingArguments) {
    TKObjectBase* self = NewPlain();
    RValue fn;
    RValue function = ObjectValue(JS_NewNativeFunction(&fn, Record, 2));
    RValue result = Execute(self, {function, Num(4), Num(5), Num(6)});
    EXPECT_EQ(result.Kind(), uint32_t(KIND_NUMBER));
    EXPECT_EQ(result.val, 31);
    EXPECT_EQ(SeenThis, self);
    EXPECT_EQ(SeenArgc, 3);
    EXPECT_EQ(SeenSum, 15);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ScriptExecuteObjects, OtherwiseTheFirstArgumentIsAScriptIndex) {
    TKObjectBase* self = NewPlain();
    RValue fn;
    RValue function = ObjectValue(JS_NewNativeFunction(&fn, Record, 2));
    // Outside script-object mode the object is read as a (missing) script index.
    ScriptObjectMode = false;
    RValue result = Execute(self, {function, Num(4)});
    ScriptObjectMode = true;
    EXPECT_EQ(SeenArgc, -1) << "the object is not called";
    EXPECT_EQ(result.Kind(), uint32_t(KIND_UNDEFINED));
    EXPECT_NE(LastError().find("Trying to execute non-existing script."), std::string::npos) << LastError();

    // A script object without a call property is no function either.
    Reset();
    result = Execute(self, {ObjectValue(NewPlain())});
    EXPECT_EQ(SeenArgc, -1);
    EXPECT_NE(LastError().find("Trying to execute non-existing script."), std::string::npos) << LastError();
}

}  // namespace

}  // namespace test_script_execute
