// Shared fixture of the ds tests: empty list and map tables, built-in calls
// with literal arguments, and the runtime errors they report.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"

// An owned script value for building arguments and reading results.
struct Val {
    RValue v;
    Val() { RValue_SetUndefined(&v); }
    Val(double d) { RValue_SetNumber(&v, d); }  // NOLINT: literal arguments
    Val(int d) { RValue_SetNumber(&v, d); }     // NOLINT
    Val(const char* s) {                        // NOLINT
        RValue_SetUndefined(&v);
        RValue_AssignString(&v, s);
    }
    static Val Int32(int32_t i) {
        Val r;
        r.v.v32 = i;
        r.v.kind = KIND_INT32;
        return r;
    }
    static Val Int64(int64_t i) {
        Val r;
        r.v.v64 = i;
        r.v.kind = KIND_INT64;
        return r;
    }
    static Val Bool(bool b) {
        Val r(b ? 1.0 : 0.0);
        r.v.kind = KIND_BOOL;
        return r;
    }
    Val(const Val& o) {
        RValue_SetUndefined(&v);
        RValue_Assign(&v, &o.v);
    }
    Val& operator=(const Val& o) {
        RValue_Assign(&v, &o.v);
        return *this;
    }
    ~Val() { RValue_Free(&v); }
    bool IsUndefined() const { return v.kind == KIND_UNDEFINED; }
    double Num() const { return v.val; }
    std::string Str() const {
        const char* t = RValue_GetCString(&v);
        return t != nullptr ? t : "";
    }
};

class DsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Calls the built-in with the arguments; the result starts undefined
    // unless a preset is given.
    Val Call(BuiltinFunction fn, std::initializer_list<Val> args, Val preset = Val());
    int Errors() const { return static_cast<int>(errors.size()); }
    std::string LastError() const { return errors.empty() ? std::string() : errors.back(); }

public:
    static std::vector<std::string> errors;
};

// Empties the list and map tables (destroying what they hold) and resets the precision.
void ResetListsAndMaps();
