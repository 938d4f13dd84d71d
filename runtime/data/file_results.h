// Results of the file family's built-ins.
#pragma once

#include "runtime/core/rvalue.h"

inline void File_SetResultReal(RValue& result, double value) {
    RValue_Free(&result);
    RValue_SetNumber(&result, value);
}

inline void File_SetResultText(RValue& result, const char* text) {
    RValue_Free(&result);
    RValue_SetNewString(&result, text != nullptr ? text : "");
}

// Takes over a memory-manager text.
inline void File_SetResultOwned(RValue& result, char* text) {
    RValue_Free(&result);
    RValue_SetOwnedText(&result, text);
}
