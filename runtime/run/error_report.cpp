#include "runtime/run/error_report.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "platform/window.h"
#include "runtime/core/callstack.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/instance/dispatch.h"
#include "runtime/run/command_line.h"
#include "runtime/run/event_names.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_services.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"

bool ErrorOccurred = false;
bool FatalErrorShown = false;
int ErrorDialogFlag = 1;
RefString* ErrorLastString = nullptr;
ErrorFormType ErrorForm;

namespace {
constexpr int kRuleLength = 92;
constexpr size_t kMessageText = 32768;  // at most 32,767 characters
constexpr int kDialogRule = 43;

enum ErrorButton : int { kIgnore = 0, kAbort = 1, kCopy = 2, kClear = 3 };

ErrorEventSource g_eventSource = nullptr;
ErrorCallStackWriter g_callStackWriter = nullptr;
ErrorPresenter g_presenter = nullptr;
ErrorMessageBoxFn g_messageBox = &MessageBox_Show;
// Depth of reports being built: an error raised while one is built gets the plain form.
int g_reporting = 0;

void WriteRule(tagIConsole* out, char c) {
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
void ErrorForm_SetMessageBox(ErrorMessageBoxFn fn) { g_messageBox = fn != nullptr ? fn : &MessageBox_Show; }

const char* Error_LastText() { return ErrorLastString != nullptr ? ErrorLastString->text : nullptr; }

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
    const ErrorEventSource source = g_eventSource != nullptr ? g_eventSource : &Dispatch_ErrorEventSource;
    const bool haveEvent = g_reporting == 1 && source(&where);
    const int actionNumber = where.actionNumber + 1;

    static char text[kMessageText];
    if (!haveEvent) {
        // No event is current: the message with its prefix.
        std::snprintf(text, sizeof(text), "%s%s", prefix, message);
    } else if (where.eventType == -1) {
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
                                    : Event_GetName(static_cast<uint32_t>(where.eventType), where.eventNumber);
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
    --g_reporting;

    if (!FatalErrorShown) Error_ShowMessage(report.Text(), fatal);
}

void Error_ShowMessage(const char* text, bool fatal) {
    if (FatalErrorShown) return;
    if (text == nullptr) text = "";
    if (OptionErrorsAreFatal) fatal = true;
    if (g_presenter != nullptr) fatal = g_presenter(text, fatal);
    // Keys held when the dialog opened do not stay down.
    if (Runner_InputStarted) RUN(IO_Clear)();

    RefString* last = new (std::nothrow) RefString(text);
    RefString::Release(ErrorLastString);
    ErrorLastString = last;

    if (!DebuggerEvaluating) OutputConsole->Output("ERROR!!! :: %s\n", text);
    ErrorOccurred = true;
    if (fatal) {
        FatalErrorShown = true;
        PendingRoom = ROOM_ABORT_GAME;
        Runner_PostQuit();
    }
}

bool Error_DefaultPresenter(const char* text, bool fatal) {
    if (HeadlessMode) return fatal;
    if (Runner_MainWindowCreated) RUN(GR_D3D_LeaveFullscreen)();
    if (ErrorDialogFlag == 1) {
        if (fatal) Error_ShowDialog(text, false);
        else if (Error_ShowDialog(text, true)) fatal = true;
    }
    return fatal;
}

std::string Error_BuildDialogText(const char* text) {
    std::string out = "\r\n";
    out.append(kDialogRule, '_');
    out += "\r\n";
    if (text == nullptr) return out;
    bool lineOpen = false;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            lineOpen = false;
            if (p[1] == '\r' || p[1] == '\n') ++p;
        } else if (c == '\t') {
            out.append(7, ' ');
            lineOpen = true;
        } else {
            out += c;
            lineOpen = true;
        }
    }
    if (lineOpen) out += "\r\n";
    return out;
}

bool Error_ShowDialog(const char* text, bool canContinue) {
    if (Runner_MainWindowCreated) RUN(GR_D3D_LeaveFullscreen)();
    ErrorForm.text = Error_BuildDialogText(text);
    ErrorForm.canContinue = canContinue;
    if (DebuggerLinkStarted && RUN(Debug_IsConnected)()) {
        RUN(Debug_BreakLoop)(ErrorForm.text.c_str());
        return false;
    }
    return ErrorForm_Show() == kAbort;
}

void ErrorForm_Create() {
    ErrorForm.created = true;
    ErrorForm.text.clear();
    ErrorForm.canContinue = false;
}

int ErrorForm_Show() {
    for (int i = 0; i < 2; ++i) {
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    MessageBoxButton buttons[4];
    int count = 0;
    buttons[count++] = {kAbort, "Abort"};
    if (ErrorForm.canContinue) buttons[count++] = {kIgnore, "Ignore"};
    buttons[count++] = {kCopy, "Copy"};
    buttons[count++] = {kClear, "Clear"};
    const int fallback = ErrorForm.canContinue ? kIgnore : kAbort;
    for (;;) {
        const int answer = g_messageBox(ErrorForm.text.c_str(), "Code Error", buttons, count, fallback, fallback,
                                        MessageBoxIcon::Error, nullptr);
        if (answer == kCopy) {
            Clipboard_SetText(ErrorForm.text.c_str());
        } else if (answer == kClear) {
            ErrorForm.text.clear();
        } else if (answer == kIgnore && ErrorForm.canContinue) {
            return 0;
        } else {
            return 1;
        }
    }
}
