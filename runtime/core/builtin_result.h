// A built-in's number result: set in place (`Real`, `Truth`: 1 or 0), or replacing and
// releasing what the result held (`SetNumber`).
#pragma once

#include "runtime/core/rvalue.h"

inline void Real(RValue& result, double value) { RValue_SetNumber(&result, value); }
inline void Truth(RValue& result, bool on) { RValue_SetNumber(&result, on ? 1.0 : 0.0); }
inline void SetNumber(RValue& result, double value) {
    RValue_Free(&result);
    RValue_SetNumber(&result, value);
}
