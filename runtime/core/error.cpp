/*
 * Formats a runtime error, has it reported as fatal, then either asks the game to end and returns,
 * or calls the replaceable exit hook.
 */
#include "runtime/core/error.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "runtime/core/error_report.h"
#include "runtime/core/run_state.h"

bool DebuggerEvaluating = false;
bool RuntimeErrorRaised = false;
bool PlayerMode = false;

namespace {
constexpr size_t kMessageBuffer = 1024;

void DefaultExit(int code) {
    std::fflush(nullptr);
    std::exit(code);
}

std::atomic<ExitHook> g_exitHook{DefaultExit};
}  // namespace

ExitHook Runtime_SetExitHook(ExitHook hook) { return g_exitHook.exchange(hook != nullptr ? hook : DefaultExit); }

void Runtime_Exit(int code) { g_exitHook.load()(code); }

// Can return to its caller: in a debugger evaluation, where only the flag is set, in player mode,
// or when a replaced hook returns.
void Error_Runtime(const char* format, ...) {
    if (DebuggerEvaluating) {
        RuntimeErrorRaised = true;
        return;
    }
    // Longer text is cut to 1,023 characters plus the terminator.
    char message[kMessageBuffer];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    Error_ReportAndStop(message, 1);
}

void Error_ReportAndStop(const char* message, int exitCode) {
    Error_ReportRuntime(message, true);
    if (PlayerMode) {
        Game_RequestEnd();
        return;
    }
    Runtime_Exit(exitCode);
}
