/*
 * Turns a runtime error text into the modal "Code Error" dialog and reports back whether the run
 * must stop. Error_DefaultPresenter decides whether a dialog appears at all; Error_ShowDialog
 * formats the text and sends it to a connected debugger or to ErrorForm_Show, and the answer
 * travels back as a bool. ErrorForm carries the text and the "Ignore" permission between these
 * steps, so it must be filled before the form is shown.
 */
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
#include "runtime/core/owned_table.h"
#include "runtime/core/rvalue.h"
#include "runtime/instance/dispatch.h"
#include "runtime/run/command_line.h"
#include "runtime/run/event_names.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_services.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"

ErrorFormType ErrorForm;

namespace {
constexpr int kDialogRule = 43;

// Button ids that double as results: ErrorForm_Show returns a plain 0 or 1 and Error_ShowDialog
// compares it with kAbort, so the first two values must not change.
enum ErrorButton : int { kIgnore = 0, kAbort = 1, kCopy = 2, kClear = 3 };

ErrorMessageBoxFn g_messageBox = &MessageBox_Show;

const ErrorReportServices RuntimeErrorReportServices = {
    Dispatch_ErrorEventSource,
    Event_GetName,
    []() { RUN(IO_Clear)(); },
    Runner_PostQuit,
};
}  // namespace

const ErrorReportServices* ErrorReportLink = &RuntimeErrorReportServices;

const ErrorReportServices* ErrorReportServices_Install(const ErrorReportServices* services) {
    return OwnedTable_Install(ErrorReportLink, services, RuntimeErrorReportServices);
}

void ErrorForm_SetMessageBox(ErrorMessageBoxFn fn) { g_messageBox = fn != nullptr ? fn : &MessageBox_Show; }

bool Error_DefaultPresenter(const char* text, bool fatal) {
    if (HeadlessMode) return fatal;
    if (Runner_MainWindowCreated) RUN(GR_D3D_LeaveFullscreen)();
    if (ErrorDialogFlag == 1) {
        // A fatal error stays fatal whatever the dialog returns; only the second branch can raise
        // a non-fatal one.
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
            // Skips the second character of any pair, so "a\n\nb" gives two lines without a blank
            // one between. At the last character p[1] is the terminator, which may still be read.
            if (p[1] == '\r' || p[1] == '\n') ++p;
        } else if (c == '\t') {
            out.append(7, ' ');
            lineOpen = true;
        } else {
            out += c;
            lineOpen = true;
        }
    }
    // Closes only an unfinished last line: "ab" and "ab\n" both end in a single "\r\n".
    if (lineOpen) out += "\r\n";
    return out;
}

bool Error_ShowDialog(const char* text, bool canContinue) {
    if (Runner_MainWindowCreated) RUN(GR_D3D_LeaveFullscreen)();
    ErrorForm.text = Error_BuildDialogText(text);
    ErrorForm.canContinue = canContinue;
    // With a debugger connected no dialog opens, and the false result leaves a non-fatal error
    // non-fatal.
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
            // The box reopens with empty text, and a later "Copy" takes that emptied text.
            ErrorForm.text.clear();
        } else if (answer == kIgnore && ErrorForm.canContinue) {
            return 0;
        } else {
            // "Abort" and any unexpected answer end here, including kIgnore when it was not
            // offered.
            return 1;
        }
    }
}
