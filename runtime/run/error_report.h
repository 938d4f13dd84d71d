// Runtime error reports: the report text and how it is shown.
#pragma once

class tagIConsole;
struct RefString;

// Builds the report for the message (NULL counts as empty) and shows it.
void Error_ReportRuntime(const char* message, bool fatal);
// Shows a finished report: console line, last error text, flags, and for a
// fatal error the end of the game.
void Error_ShowMessage(const char* text, bool fatal);

extern bool ErrorOccurred;    // error_occurred
extern bool FatalErrorShown;  // once set, later errors are dropped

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
    const char* eventName = nullptr;  // object events: the event's name
    const char* ownerName = nullptr;  // the object's or the timeline's name
    const char* shaderName = nullptr;
    bool fragmentShader = false;
    // A bytecode frame executing: its code name, line and source text.
    bool bytecodeFrame = false;
    bool bytecodeHasCode = false;
    const char* codeName = nullptr;
    int codeLine = 0;
    const char* sourceLine = nullptr;
};
// Fills the record; false when no event is current.
using ErrorEventSource = bool (*)(ErrorEventRecord* record);
void Error_SetEventSource(ErrorEventSource source);

// Writes one "called from" line per call-stack frame.
using ErrorCallStackWriter = void (*)(tagIConsole* out);
void Error_SetCallStackWriter(ErrorCallStackWriter writer);

// Leaves full screen and shows the error dialog (unless headless); returns the
// possibly raised fatal flag.
using ErrorPresenter = bool (*)(const char* text, bool fatal);
void Error_SetPresenter(ErrorPresenter presenter);
