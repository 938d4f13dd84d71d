// How runtime error reports are shown: the default presenter and the "Code
// Error" dialog. The report itself is in runtime/core/error_report.h.
#pragma once

#include <string>

#include "runtime/core/error_report.h"

struct MessageBoxButton;
class PlatformWindow;
enum class MessageBoxIcon : int;

// Shows the dialog for the text; true when the user chose "Abort".
bool Error_ShowDialog(const char* text, bool canContinue);

// Unless "-headless": leaves full screen and, with ErrorDialogFlag at 1, shows
// the dialog (without "Ignore" for a fatal error); "Abort" makes it fatal.
bool Error_DefaultPresenter(const char* text, bool fatal);

// The dialog's text: a rule of 43 "_" after "\r\n", then every line ending in
// "\r\n" (a pair of line-break characters is one break), tabs as seven spaces.
std::string Error_BuildDialogText(const char* text);

// The error form the dialog shows: created by the start-up.
struct ErrorFormType {
    bool created = false;
    std::string text;
    bool canContinue = false;
};
extern ErrorFormType ErrorForm;
void ErrorForm_Create();
// The modal "Code Error" dialog: 1 for "Abort", 0 for "Ignore"; "Copy" puts
// the text on the clipboard and "Clear" empties it, both keeping it open.
int ErrorForm_Show();
// The message box the dialog uses (the platform's by default; tests replace it).
using ErrorMessageBoxFn = int (*)(const char* text, const char* caption, const MessageBoxButton* buttons,
                                  int buttonCount, int defaultId, int escapeId, MessageBoxIcon icon,
                                  PlatformWindow* parent);
void ErrorForm_SetMessageBox(ErrorMessageBoxFn fn);
