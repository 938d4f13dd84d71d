#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_tables.h"
#include "runtime/io/dialogs.h"
#include "runtime/data/async_queue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dialogs.h"
#include "platform/window.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/runner_state.h"
#include "runtime/data/load_save.h"
#include "runtime/io/window_state.h"
#include "runtime/render/device.h"

namespace {

DIALOG_REQ_CONTEXT* DialogQueue = nullptr;
// 3 while an asynchronous dialog is open.
int DialogMode = 0;
int DialogCurrentId = -1;


char* Copy(const char* text) {
    const char* t = text != nullptr ? text : "";
    const size_t length = std::strlen(t);
    char* copy = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length + 1)));
    std::memcpy(copy, t, length + 1);
    return copy;
}

// A copy of at most DIALOG_TEXT_MAX bytes (never a cut UTF-8 sequence).
std::string Bounded(const char* text) {
    std::string s = text != nullptr ? text : "";
    if (s.size() > static_cast<size_t>(DIALOG_TEXT_MAX)) {
        size_t cut = DIALOG_TEXT_MAX;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s.resize(cut);
    }
    return s;
}

// Carriage returns as the platform's line breaks.
std::string ForDisplay(const char* text) {
    std::string s = text != nullptr ? text : "";
    for (char& c : s)
        if (c == '\r') c = '\n';
    return s;
}

void LeaveFullscreen() {
    if (Runner_MainWindowCreated) GR_D3D_LeaveFullscreen();
}

// The request of that id on the async request list; NULL when gone.
HTTP_REQ_CONTEXT* FindRequest(int id) {
    for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}


int ProcessDialog(HTTP_REQ_CONTEXT* base, void*, int* mapId) {
    auto* request = static_cast<DIALOG_REQ_CONTEXT*>(base);
    const char* answer = reinterpret_cast<const char*>(request->data);
    if (answer == nullptr) answer = "";
    switch (request->kind) {
        case DIALOG_QUERY:
        case DIALOG_QUESTION: {
            const DsMapEntry entries[4] = {
                {"id", static_cast<double>(request->id), nullptr},
                {"result", 0.0, answer},
                {"value", Dialog_ReadNumber(answer), nullptr},
                {"status", static_cast<double>(request->httpStatus), nullptr},
            };
            *mapId = CreateDsMap(4, entries);
            break;
        }
        case DIALOG_MESSAGE: {
            const DsMapEntry entries[2] = {
                {"id", static_cast<double>(request->id), nullptr},
                {"status", static_cast<double>(request->httpStatus), nullptr},
            };
            *mapId = CreateDsMap(2, entries);
            break;
        }
        default: {
            const size_t received = static_cast<size_t>(request->bytesReceived);
            const size_t size = request->dataSize > 0 ? static_cast<size_t>(request->dataSize) : 0;
            std::string user(answer, received < size ? received : 0);
            // The password starts past the separator; an answer too short for one has none.
            const char* password = received + 1 < size ? answer + received + 1 : "";
            const DsMapEntry entries[4] = {
                {"id", static_cast<double>(request->id), nullptr},
                {"username", 0.0, user.c_str()},
                {"password", 0.0, password},
                {"status", static_cast<double>(request->httpStatus), nullptr},
            };
            *mapId = CreateDsMap(4, entries);
            break;
        }
    }
    Dialog_Remove(request);
    return EVENT_OTHER_ASYNC_DIALOG;
}

int Queue(int kind, const char* text1, const char* text2, const char* text3) {
    LeaveFullscreen();
    auto* request = new DIALOG_REQ_CONTEXT();
    request->kind = kind;
    request->text1 = Copy(text1);
    request->text2 = Copy(text2);
    request->text3 = text3 != nullptr ? Copy(text3) : nullptr;
    // The process callback is attached with the answer, so the pass waits quietly until then.
    request->finish = nullptr;
    DsMutex_Lock();
    request->id = Async_NextRequestId();
    request->next = AsyncEventQueue;
    AsyncEventQueue = request;
    DsMutex_Unlock();
    request->nextDialog = DialogQueue;
    DialogQueue = request;
    const int id = request->id;
    if (request->nextDialog == nullptr) Dialog_ShowNextPending();
    return id;
}

// The name as picked (an exact node of the list).
bool WasChosen(const PathListNode* list, const char* path) {
    if (path == nullptr) return false;
    for (; list != nullptr; list = list->next)
        if (list->prefix == 0 && list->path != nullptr && std::strcmp(list->path, path) == 0) return true;
    return false;
}

char FileNameBuffer[260];

const char* RunFileDialog(bool save, const char* filter, const char* fileName, const char* folder,
                          const char* title) {
    std::strncpy(FileNameBuffer, fileName != nullptr ? fileName : "", sizeof(FileNameBuffer) - 1);
    FileNameBuffer[sizeof(FileNameBuffer) - 1] = '\0';
    FileDialogRequest request;
    request.save = save;
    request.filter = filter != nullptr ? filter : "";
    request.defaultName = FileNameBuffer;
    request.folder = folder != nullptr ? folder : "";
    request.title = title != nullptr ? title : "";
    if (save) {
        char extension[260];
        FileDialog_DefaultExtension(filter, extension, sizeof(extension));
        request.defaultExtension = extension;
    }
    std::string path;
    if (!Dialog_ChooseFile(request, &path)) return nullptr;
    // A name the buffer cannot hold whole fails like a dialog whose buffer is too small.
    if (path.empty() || path.size() >= sizeof(FileNameBuffer)) return nullptr;
    std::strncpy(FileNameBuffer, path.c_str(), sizeof(FileNameBuffer) - 1);
    FileNameBuffer[sizeof(FileNameBuffer) - 1] = '\0';
    return FileNameBuffer;
}

}  // namespace

double Dialog_ReadNumber(const char* text) {
    if (text == nullptr) return 0.0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    bool any = p > digits;
    if (*p == '.') {
        const char* fraction = ++p;
        while (*p >= '0' && *p <= '9') ++p;
        any = any || p > fraction;
    }
    if (!any) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            p = e;
        }
    }
    // Only the checked prefix is converted (no hex, inf or nan forms).
    const std::string number(start, static_cast<size_t>(p - start));
    return std::strtod(number.c_str(), nullptr);
}

DIALOG_REQ_CONTEXT::~DIALOG_REQ_CONTEXT() {
    // A request deleted with the whole list (a restart) leaves the dialog queue too.
    for (DIALOG_REQ_CONTEXT** link = &DialogQueue; *link != nullptr; link = &(*link)->nextDialog) {
        if (*link == this) {
            *link = nextDialog;
            break;
        }
    }
    MEM_FREE(text1);
    MEM_FREE(text2);
    MEM_FREE(text3);
}

char* ConvertHashToNewline(const char* text) {
    const char* t = text != nullptr ? text : "";
    const size_t length = std::strlen(t);
    char* out = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length + 1)));
    size_t o = 0;
    for (size_t i = 0; i < length; ++i) {
        if (t[i] == '\\' && t[i + 1] == '#') {
            out[o++] = '#';
            ++i;
        } else if (t[i] == '#') {
            out[o++] = '\r';
        } else {
            out[o++] = t[i];
        }
    }
    out[o] = '\0';
    return out;
}

// ---- modal dialogs ----

void ShowMessageBox(const char* text) {
    LeaveFullscreen();
    const MessageBoxButton ok = {1, "OK"};
    const std::string shown = ForDisplay(text);
    MessageBox_Show(shown.c_str(), Window_GetCaption(), &ok, 1, 1, 1, MessageBoxIcon::None);
}

bool ShowQuestion(const char* caption, const char* text) {
    LeaveFullscreen();
    const std::string shown = ForDisplay(text);
    const bool yes = Dialog_AskQuestion(caption, shown.c_str(), true);
    DebugConsole->Output(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
    return yes;
}

bool ShowInputQuery(const char* caption, const char* prompt, const char* defaultText, char** out) {
    LeaveFullscreen();
    const std::string shownPrompt = ForDisplay(prompt);
    const std::string initial = Bounded(defaultText);
    std::string answer;
    if (!Dialog_AskText(caption, shownPrompt.c_str(), initial.c_str(), &answer)) return false;
    const std::string kept = Bounded(answer.c_str());
    MEM_FREE(*out);
    *out = Copy(kept.c_str());
    return true;
}

// ---- queued dialogs ----

int Dialog_QueueQuery(const char* caption, const char* prompt, const char* defaultText) {
    return Queue(DIALOG_QUERY, caption, prompt, defaultText);
}
int Dialog_QueueQuestion(const char* caption, const char* text) {
    return Queue(DIALOG_QUESTION, caption, text, nullptr);
}
int Dialog_QueueMessage(const char* caption, const char* text) {
    return Queue(DIALOG_MESSAGE, caption, text, nullptr);
}
int Dialog_QueueLogin(const char* defaultUser, const char* defaultPassword) {
    return Queue(DIALOG_LOGIN, defaultUser, defaultPassword, nullptr);
}

DIALOG_REQ_CONTEXT* Dialog_QueueTail() {
    DIALOG_REQ_CONTEXT* r = DialogQueue;
    while (r != nullptr && r->nextDialog != nullptr) r = r->nextDialog;
    return r;
}

// The dialog is shown and answered at once: this platform's dialogs are modal.
void Dialog_ShowNextPending() {
    DIALOG_REQ_CONTEXT* request = Dialog_QueueTail();
    if (request == nullptr) return;
    DialogMode = 3;
    DialogCurrentId = request->id;
    const int id = request->id;
    switch (request->kind) {
        case DIALOG_QUERY: {
            std::string answer;
            const std::string prompt = ForDisplay(request->text2);
            const std::string initial = Bounded(request->text3);
            if (Dialog_AskText(request->text1, prompt.c_str(), initial.c_str(), &answer))
                Dialog_Complete(id, 1, Copy(Bounded(answer.c_str()).c_str()));
            else
                Dialog_Complete(id, 0, Copy(""));
            break;
        }
        case DIALOG_QUESTION: {
            const std::string text = ForDisplay(request->text2);
            if (Dialog_AskQuestion(request->text1, text.c_str(), true)) {
                Dialog_Complete(id, 1, Copy("1"));
                DebugConsole->Output("Finished dialog - IDOK\n");
            } else {
                Dialog_Complete(id, 0, Copy(""));
                DebugConsole->Output("Finished dialog - IDCANCEL\n");
            }
            break;
        }
        case DIALOG_MESSAGE: {
            const MessageBoxButton ok = {1, "OK"};
            const std::string text = ForDisplay(request->text2);
            MessageBox_Show(text.c_str(), request->text1, &ok, 1, 1, 1, MessageBoxIcon::None);
            Dialog_Complete(id, 1, Copy("OK"));
            break;
        }
        default: {
            std::string user, password;
            const std::string initialUser = Bounded(request->text1);
            const std::string initialPassword = Bounded(request->text2);
            if (Dialog_AskLogin("Login", initialUser.c_str(), initialPassword.c_str(), &user, &password)) {
                const std::string both = Bounded((user + "#" + password).c_str());
                const int length = static_cast<int>(std::min(user.size(), both.size()));
                Dialog_CompleteLogin(id, length, Copy(both.c_str()));
            } else {
                Dialog_CompleteLogin(id, 0, Copy(""));
            }
            break;
        }
    }
    DialogMode = 0;
}

void Dialog_Remove(DIALOG_REQ_CONTEXT* request) {
    for (DIALOG_REQ_CONTEXT** link = &DialogQueue; *link != nullptr; link = &(*link)->nextDialog) {
        if ((*link)->id == request->id) {
            *link = (*link)->nextDialog;
            break;
        }
    }
    Dialog_ShowNextPending();
}

void Dialog_Complete(int id, int status, char* text) {
    HTTP_REQ_CONTEXT* request = FindRequest(id);
    if (request == nullptr) {
        MEM_FREE(text);
        return;
    }
    const int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    MEM_FREE(request->data);
    request->data = reinterpret_cast<uint8_t*>(text);
    request->httpStatus = status;
    request->dataSize = length + 1;
    request->bytesReceived = length + 1;
    request->finish = ProcessDialog;
    request->state = ASYNC_STATE_FINISHED;
}

void Dialog_CompleteLogin(int id, int userLength, char* text) {
    HTTP_REQ_CONTEXT* request = FindRequest(id);
    if (request == nullptr) {
        MEM_FREE(text);
        return;
    }
    const int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    MEM_FREE(request->data);
    request->data = reinterpret_cast<uint8_t*>(text);
    request->dataSize = length + 1;
    request->httpStatus = userLength;
    request->bytesReceived = userLength;
    if (userLength != 0 && userLength < length) {
        text[userLength] = '\0';
        request->httpStatus = userLength + 1;
    }
    request->finish = ProcessDialog;
    request->state = ASYNC_STATE_FINISHED;
}

// ---- file dialogs ----

void FileDialog_DefaultExtension(const char* filter, char* out, int size) {
    out[0] = '\0';
    if (filter == nullptr || size < 1) return;
    const char* bar = std::strchr(filter, '|');
    if (bar == nullptr) return;
    const char* end = std::strchr(bar + 1, '|');
    if (end == nullptr) end = bar + 1 + std::strlen(bar + 1);
    const char* dot = static_cast<const char*>(std::memchr(bar + 1, '.', static_cast<size_t>(end - bar - 1)));
    if (dot == nullptr) return;
    size_t length = static_cast<size_t>(end - dot - 1);
    if (length > static_cast<size_t>(size - 1)) length = static_cast<size_t>(size - 1);
    std::memcpy(out, dot + 1, length);
    out[length] = '\0';
}

const char* FileDialog_Open(const char* filter, const char* fileName, const char* folder, const char* title) {
    const char* chosen = RunFileDialog(false, filter, fileName, folder, title);
    if (chosen != nullptr) PathList_Add(ReadPathList, chosen, 0);
    return chosen;
}

const char* FileDialog_Save(const char* filter, const char* fileName, const char* folder, const char* title) {
    const char* chosen = RunFileDialog(true, filter, fileName, folder, title);
    if (chosen != nullptr) PathList_Add(SavePathList, chosen, 0);
    return chosen;
}

bool FileDialog_WasChosenForReading(const char* path) { return WasChosen(ReadPathList, path); }
bool FileDialog_WasChosenForWriting(const char* path) { return WasChosen(SavePathList, path); }
