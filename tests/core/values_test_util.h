// Value builders and an error-capturing fixture shared by the value, operator
// and conversion tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "runtime/core/error.h"
#include "runtime/core/rvalue.h"
#include "runtime/run/error_report.h"

namespace valtest {

inline RValue Num(double d) { RValue v; RValue_SetNumber(&v, d); return v; }
inline RValue Bool(double d) { RValue v = Num(d); v.kind = KIND_BOOL; return v; }
inline RValue I32(int32_t i) { RValue v; v.v64 = 0; v.v32 = i; v.flags = 0; v.kind = KIND_INT32; return v; }
inline RValue I64(int64_t i) { RValue v; v.v64 = i; v.flags = 0; v.kind = KIND_INT64; return v; }
inline RValue Ptr(uintptr_t p) { RValue v; v.ptr = reinterpret_cast<void*>(p); v.flags = 0; v.kind = KIND_PTR; return v; }
inline RValue Kind(uint32_t kind) { RValue v; v.v64 = 0; v.flags = 0; v.kind = kind; return v; }
inline RValue Undef() { return Kind(KIND_UNDEFINED); }
inline RValue Str(const char* s) { RValue v = Undef(); RValue_SetNewString(&v, s); return v; }
// A string value whose record is NULL.
inline RValue NullStr() { RValue v = Kind(KIND_STRING); v.str = nullptr; return v; }
// Makes *a (released first) an array of one row of numbers, owned by a.
inline void MakeRow(RValue* a, std::initializer_list<double> items) {
    RValue_Free(a);
    a->kind = KIND_ARRAY;
    a->arr = RefArray_Create(a);
    int32_t i = 0;
    for (double d : items) {
        RValue n = Num(d);
        RValue_SetElement(a, &n, i++);
    }
}
inline double At(RValue* a, int32_t index) {
    RValue* e = RValue_ArrayElementAt(a, index);
    return e != nullptr ? e->val : -12345.0;
}
inline int32_t Index(int32_t row, int32_t column) { return row * ARRAY_INDEX_STRIDE + column; }

inline std::string Text(const RValue& v) {
    TextBuffer tb;
    TextBuffer_Init(&tb, 256);
    RValue_ToText(&tb, const_cast<RValue*>(&v));
    std::string s(tb.start, TextBuffer_Length(&tb));
    TextBuffer_Free(&tb);
    return s;
}

inline int g_errorCount = 0;
inline void CountExit(int) { ++g_errorCount; }

// Replaces the exit hook; counts runtime errors and keeps the first text
// since the last Reset (later errors of one report are dropped).
class ErrorCapture : public ::testing::Test {
protected:
    void SetUp() override {
        previousHook = Runtime_SetExitHook(CountExit);
        Reset();
    }
    void TearDown() override {
        Error_ResetState();
        Runtime_SetExitHook(previousHook);
    }
    static void Reset() {
        Error_ResetState();
        g_errorCount = 0;
    }
    static int Errors() { return g_errorCount; }
    static std::string LastError() {
        const char* t = Error_LastText();
        return t != nullptr ? t : "";
    }
    // True when exactly one error was raised and its text holds the message.
    static ::testing::AssertionResult RaisedOnce(const char* message) {
        std::string text = LastError();
        if (g_errorCount == 1 && text.find(message) != std::string::npos) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << g_errorCount << " errors, last text \"" << text << "\", expected \""
                                             << message << "\"";
    }

    ExitHook previousHook = nullptr;
};

}  // namespace valtest
