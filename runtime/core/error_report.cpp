/*
 * Turns an error message into a framed report with its place and call stack, then shows it and
 * records it in the error state. Error_ReportRuntime gets the place from the event source, builds
 * the text and hands it to Error_ShowMessage, which lets the presenter settle the fatal flag, logs
 * the text and keeps it as the last error. A fatal result silences later errors until
 * Error_ResetState and starts the end of the game.
 */
#include "runtime/core/error_report.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/core/callstack.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/option_values.h"
#include "runtime/core/run_state.h"
#include "runtime/core/runner_state.h"
#include "runtime/core/rvalue.h"

bool ErrorOccurred = false;
bool FatalErrorShown = false;
int ErrorDialogFlag = 1;
RefString* ErrorLastString = nullptr;

namespace {
constexpr int kRuleLength = 92;
constexpr size_t kMessageText = 32768;  // at most 32,767 characters

ErrorEventSource g_eventSource = nullptr;
ErrorCallStackWriter g_callStackWriter = nullptr;
ErrorPresenter g_presenter = nullptr;
// Depth of reports being built: an error raised while one is built gets the plain form.
int g_reporting = 0;

void WriteRule(tagIConsole* out, char c) {
    // Two bytes beyond the rule hold the newline and the terminator: 92 + 2 = 94.
    char rule[kRuleLength + 2];
    std::memset(rule, c, kRuleLength);
    rule[kRuleLength] = '\n';
    rule[kRuleLength + 1] = '\0';
    out->Output("%s", rule);
}

const char* OrEmpty(const char* s) { return s != nullptr ? s : ""; }
}  // namespace

void Error_SetEventSource(ErrorEventSource source) { g_eventSource = source; }
void Error_SetCallStackWriter(ErrorCallStackWriter writer) { g_callStackWriter = writer; }
void Error_SetPresenter(ErrorPresenter presenter) { g_presenter = presenter; }

// The text belongs to ErrorLastString, whose reference is released by the next error shown or by a
// reset, so do not keep the pointer.
const char* Error_LastText() { return ErrorLastString != nullptr ? ErrorLastString->text : nullptr; }

// The installed hooks and ErrorDialogFlag keep their values.
void Error_ResetState() {
    ErrorOccurred = false;
    FatalErrorShown = false;
    RuntimeErrorRaised = false;
    RefString::Release(ErrorLastString);
    ErrorLastString = nullptr;
}

void Error_ReportRuntime(const char* message, bool fatal) {
    if (message == nullptr) message = "";
    const char* prefix = fatal ? "FATAL " : "";

    ++g_reporting;
    ErrorEventRecord where;
    const ErrorEventSource source = g_eventSource != nullptr ? g_eventSource : ErrorReportLink->eventSource;
    // The depth is tested first, so a nested report does not call the source again; it also gets
    // no bytecode line below.
    const bool haveEvent = g_reporting == 1 && source(&where);
    // The record counts from 0 and the report from 1: a stored 0 prints as action number 1.
    const int actionNumber = where.actionNumber + 1;

    static char text[kMessageText];
    if (!haveEvent) {
        // No event is current: the message with its prefix.
        std::snprintf(text, sizeof(text), "%s%s", prefix, message);
    } else if (where.eventType == -1) {
        // This heading says FATAL whatever the flag, so the prefix is left out.
        std::snprintf(text, sizeof(text), "%s%s\n\n\n%s",
                      where.fragmentShader ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                           : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ",
                      OrEmpty(where.shaderName), message);
    } else if (where.eventType == 100000) {
        std::snprintf(text, sizeof(text), "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", prefix,
                      actionNumber, where.eventNumber, OrEmpty(where.ownerName), message);
    } else {
        const char* eventName = where.eventName != nullptr
                                    ? where.eventName
                                    : ErrorReportLink->eventName(static_cast<uint32_t>(where.eventType), where.eventNumber);
        const char* ownerName = where.ownerName != nullptr ? where.ownerName : Object_Name(where.objectIndex);
        std::snprintf(text, sizeof(text), "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix,
                      actionNumber, eventName, OrEmpty(ownerName), message);
    }

    TErrStreamConsole report;
    WriteRule(&report, '#');
    report.Output("%s\n", text);
    if (haveEvent && where.bytecodeFrame) {
        if (where.bytecodeHasCode)
            report.Output(" at %s (line %d) - %s\n", OrEmpty(where.codeName), where.codeLine, OrEmpty(where.sourceLine));
        else
            report.Output("at %s\n", OrEmpty(where.codeName));
    }
    WriteRule(&report, '#');
    WriteRule(&report, '-');
    if (g_callStackWriter != nullptr) g_callStackWriter(&report);
    else CallStack_WriteLines(&report);
    // Building ends before showing, so an error raised by the presenter counts as a first-level
    // report again.
    --g_reporting;

    if (!FatalErrorShown) Error_ShowMessage(report.Text(), fatal);
}

void Error_ShowMessage(const char* text, bool fatal) {
    if (FatalErrorShown) return;
    if (text == nullptr) text = "";
    if (OptionErrorsAreFatal) fatal = true;
    // Runs after the option is applied, and its answer replaces the flag.
    if (g_presenter != nullptr) fatal = g_presenter(text, fatal);
    // Keys held when the dialog opened do not stay down.
    if (Runner_InputStarted) ErrorReportLink->clearInput();

    // Built before the old string is released, so text taken from Error_LastText is still readable
    // here. If the allocation fails, the last error becomes NULL.
    RefString* last = new (std::nothrow) RefString(text);
    RefString::Release(ErrorLastString);
    ErrorLastString = last;

    // A debugger evaluation skips only the console line; the state below is still set.
    if (!DebuggerEvaluating) OutputConsole->Output("ERROR!!! :: %s\n", text);
    ErrorOccurred = true;
    if (fatal) {
        FatalErrorShown = true;
        PendingRoom = ROOM_ABORT_GAME;
        ErrorReportLink->postQuit();
    }
}
