// Dialogs beyond the plain message box: yes/no questions, text and login
// queries and the open and save file dialogs. They use zenity when a display
// and the program are there (the question uses SDL's message box); otherwise
// they write the question to standard error and take the default answer
// (queries: OK with the default text; file dialogs: cancelled).
#pragma once

#include <string>

// True for Yes. defaultYes is also the answer without a display.
bool Dialog_AskQuestion(const char* caption, const char* text, bool defaultYes);
// True for OK with *answer set; false for Cancel (answer untouched).
bool Dialog_AskText(const char* caption, const char* prompt, const char* defaultText, std::string* answer);
// True for OK with both set.
bool Dialog_AskLogin(const char* caption, const char* defaultUser, const char* defaultPassword, std::string* user,
                     std::string* password);

struct FileDialogRequest {
    bool save = false;
    // Pairs of name and pattern list ("*.png;*.jpg").
    std::string filter;       // "name|pattern|name|pattern"
    std::string defaultName;  // proposed file name
    std::string folder;       // initial folder, "" for the current one
    std::string title;        // "" for the standard title
    std::string defaultExtension;
};
// The chosen full path; false when cancelled or failed.
bool Dialog_ChooseFile(const FileDialogRequest& request, std::string* path);
// Tests: answers the file dialogs in place of the system's (null: the system's again).
using FileDialogAnswer = bool (*)(const FileDialogRequest& request, std::string* path);
void Dialog_SetFileDialogAnswer(FileDialogAnswer answer);

// Forces the no-display answers (tests, unattended runs); MessageBox_SetHeadless does the same for
// the message boxes.
void Dialog_SetHeadless(bool headless);
