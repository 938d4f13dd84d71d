// The context of one bytecode run.
#pragma once

#include <cstdint>

// The fields the error entry needs to stop a run; the executor keeps the rest of its state here too.
struct VMExec {
    int32_t pc = 0;         // byte offset of the next instruction
    int32_t codeSize = 0;   // size in bytes of the current code
    int32_t callDepth = 0;  // bytecode calls in progress inside this run
};
