// Shared fixture of the maths-family tests: a function table holding only the
// family, calls through the dispatcher, and capture of the error reports.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/function_math.h"
#include "runtime/core/functions.h"
#include "runtime/core/operators.h"
#include "runtime/core/rvalue.h"
#include "runtime/run/error_report.h"

namespace mathtest {

// Gives the maths tests a private function table and short ways to build values, call built-ins
// and read errors. SetUp puts the global table aside and registers just the maths family; TearDown
// frees that table and puts the old one back. Calls look up the built-in by name and go through
// CallBuiltinByIndex, as tests pass either borrowed pointers (CallRef) or values that are freed
// for them (Call). Number and Text build on Call and also check the result's kind. Error reports
// reach the tests through the global g_exits and the last error text.
inline RValue Num(double d) {
    RValue v;
    RValue_SetNumber(&v, d);
    return v;
}
inline RValue Str(const char* s) {
    RValue v;
    RValue_SetUndefined(&v);
    RValue_SetNewString(&v, s);
    v.flags = 0;
    return v;
}
inline RValue Undef() {
    RValue v;
    RValue_SetUndefined(&v);
    return v;
}
// Writes the kind word as given, so a test can set extra high bits. With the default payload a
// number is 0.0 and a pointer-like kind holds null.
inline RValue OfKind(uint32_t kind, int64_t payload = 0) {
    RValue v;
    v.v64 = payload;
    v.flags = 0;
    v.kind = kind;
    return v;
}
// A one-row array of numbers.
inline RValue Array(std::initializer_list<double> items) {
    RValue a = Undef();
    int i = 0;
    for (double d : items) {
        RValue n = Num(d);
        RValue_SetElement(&a, &n, i++);
    }
    // With no items the loop never runs and the value would stay undefined, so the empty array is
    // made by hand.
    if (items.size() == 0) {
        a.arr = RefArray_Create(&a);
        a.kind = KIND_ARRAY;
    }
    return a;
}
inline std::string TextOf(const RValue& v) {
    const char* t = RValue_GetCString(&v);
    return t != nullptr ? t : "";
}

struct ExitRecord {
    int calls = 0;
    int code = 0;
};
// The exit hook is a plain function without a user pointer, so its record has to be global.
inline ExitRecord g_exits;
inline void RecordExit(int code) {
    ++g_exits.calls;
    g_exits.code = code;
}
inline void DropConsoleText(const TConsole*, const char*, void*) {}

class MathBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTable = FunctionTable;
        savedCount = FunctionTableCount;
        savedCapacity = FunctionTableCapacity;
        savedCurrent = CurrentFunction;
        savedEpsilon = MathEpsilon;
        // An empty table makes registration start at index 0, which lets tests check positions and
        // the total count.
        FunctionTable = nullptr;
        FunctionTableCount = 0;
        FunctionTableCapacity = 0;
        CurrentFunction = nullptr;
        Math_RegisterFunctions();
        TConsole_SetCapture(&DropConsoleText, nullptr);
        previousHook = Runtime_SetExitHook(&RecordExit);
        ResetErrors();
    }
    void TearDown() override {
        // Must come before the saved pointers return, or it would free the table that was put
        // aside.
        Function_Free();
        FunctionTable = savedTable;
        FunctionTableCount = savedCount;
        FunctionTableCapacity = savedCapacity;
        CurrentFunction = savedCurrent;
        // A test that changes the epsilon must not affect the comparisons of the next one.
        MathEpsilon = savedEpsilon;
        Runtime_SetExitHook(previousHook);
        TConsole_SetCapture(nullptr, nullptr);
        Error_ResetState();
    }

    static void ResetErrors() {
        Error_ResetState();
        g_exits = ExitRecord();
    }
    static std::string LastError() {
        const char* t = Error_LastText();
        return t != nullptr ? t : "";
    }
    // The last report shows the message on a line of its own.
    static bool Reported(const std::string& message) {
        // The newlines on both sides demand a whole line: a report of "abc" does not count as
        // "ab".
        return LastError().find("\n" + message + "\n") != std::string::npos;
    }
    static bool Fatal() { return g_exits.calls > 0; }

    static int IndexOf(const char* name) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        return id;
    }

    // Calls the built-in with borrowed arguments; the caller keeps and frees them.
    static RValue CallRef(const char* name, std::initializer_list<RValue*> args) {
        std::vector<RValue*> argv(args);
        // Starts undefined, so a built-in that writes no result is seen as returning undefined.
        RValue result = Undef();
        CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(argv.size()), IndexOf(name), argv.data());
        return result;
    }
    // Calls the built-in and frees the arguments afterwards.
    static RValue Call(const char* name, std::vector<RValue> args) {
        std::vector<RValue*> argv;
        // These pointers lead into args, which must not grow or shrink until the call and the
        // freeing are over.
        for (RValue& a : args) argv.push_back(&a);
        RValue result = Undef();
        CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(argv.size()), IndexOf(name), argv.data());
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    static double Number(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        EXPECT_EQ(r.Kind(), KIND_NUMBER) << name;
        // A result of the wrong kind gives a marker number instead of reading a payload that is
        // not a double.
        const double d = r.Kind() == KIND_NUMBER ? r.val : -999999.0;
        RValue_Free(&r);
        return d;
    }
    static std::string Text(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        EXPECT_EQ(r.Kind(), KIND_STRING) << name;
        // The text is copied out before the value that holds it is freed.
        std::string s = TextOf(r);
        RValue_Free(&r);
        return s;
    }

    FunctionEntry* savedTable = nullptr;
    int savedCount = 0;
    int savedCapacity = 0;
    FunctionEntry* savedCurrent = nullptr;
    double savedEpsilon = 0;
    ExitHook previousHook = nullptr;
};

}  // namespace mathtest
