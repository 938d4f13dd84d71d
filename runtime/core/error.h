// The runtime-error entries and the one process-exit hook.
#pragma once

struct VMExec;

extern bool DebuggerEvaluating;
extern bool RuntimeErrorRaised;
extern bool PlayerMode;

void Error_Runtime(const char* format, ...) __attribute__((format(printf, 1, 2)));
void VM_Error(VMExec* vm, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Every path that ends the process goes through this hook; tests replace it.
// When the hook returns, the caller carries on with its fallback result.
using ExitHook = void (*)(int code);
ExitHook Runtime_SetExitHook(ExitHook hook);  // returns the previous hook
void Runtime_Exit(int code);
