// The player's dialogs: message box, yes/no question, text query, the four
// asynchronous dialogs answered through the async request list, and the open
// and save file dialogs with their lists of chosen files.
#pragma once

#include <cstdint>

#include "runtime/data/async_queue.h"

// Text and answer buffers hold at most this many bytes and a closing 0.
constexpr int DIALOG_TEXT_MAX = 8193;
// The asynchronous dialog event.
constexpr int EVENT_OTHER_ASYNC_DIALOG = 63;

enum DialogKind : int { DIALOG_QUERY = 0, DIALOG_QUESTION = 1, DIALOG_MESSAGE = 2, DIALOG_LOGIN = 3 };

struct DIALOG_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    DIALOG_REQ_CONTEXT() = default;
    ~DIALOG_REQ_CONTEXT() override;

    DIALOG_REQ_CONTEXT* nextDialog = nullptr;
    char* text1 = nullptr;  // caption; for the login dialog the default user name
    char* text2 = nullptr;  // prompt or message; for the login dialog the default password
    char* text3 = nullptr;  // default answer of a query, or NULL
    int kind = DIALOG_QUERY;
};

// The "#" line breaks: "#" becomes a carriage return, "\#" a plain "#". A new memory-manager
// text (NULL gives "").
char* ConvertHashToNewline(const char* text);

// A number at the start of a text (white space skipped; sign, digits, fraction, exponent); 0 when
// the text starts with none.
double Dialog_ReadNumber(const char* text);

// Modal dialogs; each leaves full screen first.
void ShowMessageBox(const char* text);
bool ShowQuestion(const char* caption, const char* text);
// On OK true and *out a new copy of the answer (a previous text freed); on Cancel false.
bool ShowInputQuery(const char* caption, const char* prompt, const char* defaultText, char** out);

// Queued dialogs: the request id.
int Dialog_QueueQuery(const char* caption, const char* prompt, const char* defaultText);
int Dialog_QueueQuestion(const char* caption, const char* text);
int Dialog_QueueMessage(const char* caption, const char* text);
int Dialog_QueueLogin(const char* defaultUser, const char* defaultPassword);
void Dialog_ShowNextPending();
void Dialog_Remove(DIALOG_REQ_CONTEXT* request);
// The answer of an open dialog (text taken over, memory-manager owned).
void Dialog_Complete(int id, int status, char* text);
void Dialog_CompleteLogin(int id, int userLength, char* text);
// The oldest queued dialog; NULL when none.
DIALOG_REQ_CONTEXT* Dialog_QueueTail();

// File dialogs: the chosen full name (a static buffer of 260 bytes) or NULL on
// Cancel (or when the name does not fit). A chosen name joins ReadPathList (open)
// or SavePathList (save), so the file functions may read or write it.
const char* FileDialog_Open(const char* filter, const char* fileName, const char* folder, const char* title);
const char* FileDialog_Save(const char* filter, const char* fileName, const char* folder, const char* title);
// The default extension the save dialog proposes for a filter ("" for none).
void FileDialog_DefaultExtension(const char* filter, char* out, int size);
// Whether a full name was chosen in an open (read) or save (write) dialog.
bool FileDialog_WasChosenForReading(const char* path);
bool FileDialog_WasChosenForWriting(const char* path);
