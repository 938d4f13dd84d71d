/*
 * Marks that a runtime error was raised, then either ends the current run and returns, while the
 * debugger evaluates, or formats the message and passes it to Error_ReportAndStop.
 */
#include <cstdarg>
#include <cstdio>

#include "runtime/core/error.h"
#include "runtime/vm/vm_exec.h"

namespace {
constexpr size_t kMessageBuffer = 1024;
}  // namespace

void VM_Error(VMExec* vm, const char* format, ...) {
    RuntimeErrorRaised = true;
    if (DebuggerEvaluating) {
        // Stops the run loop.
        if (vm != nullptr) {
            vm->pc = vm->codeSize;
            vm->callDepth = 0;
        }
        return;
    }
    char message[kMessageBuffer];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    Error_ReportAndStop(message, -1);
}
