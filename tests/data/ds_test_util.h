// Value builders and a captured output console for the ds container tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/values_test_util.h"
#include "runtime/core/console.h"
#include "runtime/core/rvalue.h"

namespace dstest {

using valtest::Num;
using valtest::Str;
using valtest::Undef;
using valtest::I32;
using valtest::Bool;

inline std::string S(const RValue* v) {
    const char* t = RValue_GetCString(v);
    return t != nullptr ? t : "<not a string>";
}

// Takes the output console's text while alive.
class OutputCapture {
public:
    OutputCapture() : previous(OutputConsole) { OutputConsole = &console; }
    ~OutputCapture() { OutputConsole = previous; }
    std::string Text() const { return console.Text() != nullptr ? console.Text() : ""; }

private:
    TErrStreamConsole console;
    tagIConsole* previous;
};

// A value that owns what it holds and releases it at scope end.
struct Held {
    RValue v;
    Held() { RValue_SetUndefined(&v); }
    // Takes over the value's reference.
    explicit Held(const RValue& from) : v(from) {}
    ~Held() { RValue_Free(&v); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    RValue* p() { return &v; }
};

}  // namespace dstest
