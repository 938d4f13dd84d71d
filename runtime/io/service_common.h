// Registration and the shared fixed-answer bodies of the service families.
#pragma once

#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"

// A built-in under its name and, when given, its older "Vumo_" name (one
// function, one argument count).
inline void Service_Add(const char* name, BuiltinFunction fn, int argc, const char* twin = nullptr) {
    Function_Add(name, fn, argc);
    if (twin != nullptr) Function_Add(twin, fn, argc);
}

// No result, no effect.
inline void F_ServiceNothing(RValue&, CInstance*, CInstance*, int, RValue*) {}
inline void F_ServiceZero(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetNumber(&result, 0.0); }
inline void F_ServiceMinusOne(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, -1.0);
}
inline void F_ServiceEmptyString(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_AssignString(&result, "");
}
