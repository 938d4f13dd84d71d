// Calling a registered built-in by name through the table, as compiled code
// does, with number and string arguments.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"

namespace builtincall {

using Arg = std::variant<double, std::string>;

// The result of the call; the caller frees it (RValue_Free).
inline RValue Call(const char* name, CInstance* self, CInstance* other, const std::vector<Arg>& argv) {
    int index = -1;
    EXPECT_TRUE(Function_Find(name, &index)) << name;
    RValue result;
    RValue_SetUndefined(&result);
    if (index < 0) return result;
    std::vector<RValue> values(argv.size());
    std::vector<RValue*> pointers;
    for (size_t k = 0; k < argv.size(); ++k) {
        if (std::holds_alternative<double>(argv[k])) RValue_SetNumber(&values[k], std::get<double>(argv[k]));
        else {
            RValue_SetUndefined(&values[k]);
            RValue_SetNewString(&values[k], std::get<std::string>(argv[k]).c_str());
        }
        pointers.push_back(&values[k]);
    }
    CallBuiltinByIndex(self, other, &result, static_cast<int>(argv.size()), index, pointers.data());
    for (RValue& v : values) RValue_Free(&v);
    return result;
}

// The numeric result (bools read as numbers); NaN for other kinds.
inline double Number(const char* name, CInstance* self, CInstance* other, const std::vector<Arg>& argv) {
    RValue r = Call(name, self, other, argv);
    const uint32_t kind = r.Kind();
    const double value = kind == KIND_NUMBER || kind == KIND_BOOL ? r.val : NAN;
    RValue_Free(&r);
    return value;
}

inline int ArgCount(const char* name) {
    int index = -1;
    if (!Function_Find(name, &index)) return -100;
    const char* fname = nullptr;
    BuiltinFunction fn = nullptr;
    int argc = 0;
    Function_GetInfo(index, &fname, &fn, &argc);
    return argc;
}

}  // namespace builtincall
