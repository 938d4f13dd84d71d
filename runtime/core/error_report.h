// Runtime error reports: the report text, the error state, and the hooks
// that decide where the error happened and how a report is shown.
#pragma once

#include <cstdint>

class tagIConsole;
struct RefString;

// Builds the report for the message (NULL counts as empty) and shows it.
void Error_ReportRuntime(const char* message, bool fatal);
// Shows a finished report: dialog, console line, last error text, flags, and
// for a fatal error the end of the game.
void Error_ShowMessage(const char* text, bool fatal);

extern bool ErrorOccurred;    // error_occurred
extern bool FatalErrorShown;  // once set, later errors are dropped
// 1: runtime errors show the error dialog ("-noerrors" clears it, reading the
// archive's options sets it again).
extern int ErrorDialogFlag;

// The last error text shown (error_last), shared by reference count; NULL before the first.
extern RefString* ErrorLastString;
// Its text; NULL before the first error.
const char* Error_LastText();
// Clears the error state (flags, last text, RuntimeErrorRaised).
void Error_ResetState();

// Where the error happened, as the event dispatcher and the bytecode executor know it.
struct ErrorEventRecord {
    int eventType = 0;        // -1 shader compilation, 100000 timeline moment
    int eventNumber = 0;      // subtype, or the moment's time step
    int actionNumber = 0;     // counting from 0
    const char* eventName = nullptr;  // NULL: named from type and subtype
    const char* ownerName = nullptr;  // NULL: the object's name from its index
    const char* shaderName = nullptr;
    bool fragmentShader = false;
    // A bytecode frame executing: its code name, line and source text.
    bool bytecodeFrame = false;
    bool bytecodeHasCode = false;
    const char* codeName = nullptr;
    int codeLine = 0;
    const char* sourceLine = nullptr;
    int objectIndex = -1;     // the object of the event (names it when ownerName is NULL)
};
// Fills the record; false when no event is current. NULL restores the default,
// the event dispatcher's record (Dispatch_ErrorEventSource).
using ErrorEventSource = bool (*)(ErrorEventRecord* record);
void Error_SetEventSource(ErrorEventSource source);

// Writes one "called from" line per call-stack frame; NULL restores the
// default, the compiled game's call stack (CallStack_WriteLines).
using ErrorCallStackWriter = void (*)(tagIConsole* out);
void Error_SetCallStackWriter(ErrorCallStackWriter writer);

// Decides how a report is presented before it is logged: takes the fatal flag
// and answers it, possibly raised. NULL (the default of a library user) shows
// nothing; the program installs Error_DefaultPresenter.
using ErrorPresenter = bool (*)(const char* text, bool fatal);
void Error_SetPresenter(ErrorPresenter presenter);

// What a report asks of the runtime above: the event dispatcher's record (the
// default event source), the names of events, the input state to clear and
// the quit request to post. The runtime's table is in use unless another is
// installed.
struct ErrorReportServices {
    bool (*eventSource)(ErrorEventRecord* record);
    const char* (*eventName)(uint32_t type, int32_t subtype);
    void (*clearInput)();
    void (*postQuit)();
};

// Installs a table (NULL restores the runtime's); returns the previous.
const ErrorReportServices* ErrorReportServices_Install(const ErrorReportServices* services);
extern const ErrorReportServices* ErrorReportLink;
