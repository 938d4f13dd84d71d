// The runtime-error entries and the one process-exit hook.
#pragma once

extern bool DebuggerEvaluating;
extern bool RuntimeErrorRaised;
extern bool PlayerMode;

void Error_Runtime(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reports a fatal runtime error, then ends the game (player mode) or the
// process with the code.
void Error_ReportAndStop(const char* message, int exitCode);

// Every path that ends the process goes through this hook; tests replace it.
// When the hook returns, the caller carries on with its fallback result.
using ExitHook = void (*)(int code);
ExitHook Runtime_SetExitHook(ExitHook hook);  // returns the previous hook
void Runtime_Exit(int code);
