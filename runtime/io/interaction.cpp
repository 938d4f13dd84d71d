// InitInteractionFunctions: the splash and show_* functions, the dialogs, the
// highscore table, the message_* and menu functions of older versions, the
// file dialogs and the keyboard, mouse and joystick functions, in the family's
// order; in the newer archive layout the gesture settings in place of the
// joystick functions.
#include <cstring>
#include <string>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/runner_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/io/debugger_link_services.h"
#include "runtime/io/dialogs.h"
#include "runtime/io/gesture.h"
#include "runtime/io/highscore.h"
#include "runtime/io/io_builtins.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"
#include "runtime/render/render_seams.h"

void InitInteractionFunctions();

namespace {

// The debugger link's entries.
bool Debug_IsConnected() { return DebuggerLink->Debug_IsConnected(); }
// Its keep-alive thread around a modal dialog (only while a debugger is connected).
void Debug_StartModalThread() { DebuggerLink->Debug_StartModalThread(); }
// Pair this with the start call: the dialog built-ins decide once whether a debugger is connected
// and use that one answer for both calls.
void Debug_StopModalThread() { DebuggerLink->Debug_StopModalThread(); }

// NULL becomes an empty string, so a query or file dialog without an answer still gives the script
// a string result.
void Text(RValue& result, const char* text) { RValue_AssignString(&result, text != nullptr ? text : ""); }
void Log(const char* line) { DebugConsole->Output("%s", line); }

bool DebugTagsWanted() { return ArchiveHasLayers && ArchiveHeader.releaseFlag == 0; }
// The started flag is tested first, so the link's table is asked only once the link has been
// started.
bool DebuggerConnected() { return DebuggerLinkStarted && Debug_IsConnected(); }

// The value as text with "#" line breaks (a memory-manager text).
char* DialogText(RValue* value) {
    // A string is converted straight from its own characters; a value of another kind, such as a
    // number, is first written out as text in a buffer. Either way the caller gets a text of its
    // own and must release it with MEM_FREE.
    if (value->Kind() == KIND_STRING) return ConvertHashToNewline(RValue_GetCString(value));
    TextBuffer tb;
    TextBuffer_Init(&tb, 256);
    RValue_ToText(&tb, value);
    // The conversion has to run before the buffer is freed, because it reads the buffer's text;
    // its result must be separate memory, since it outlives the buffer.
    char* text = ConvertHashToNewline(TextBuffer_Text(&tb));
    TextBuffer_Free(&tb);
    return text;
}

// ---- splash and show_* ----

void F_ReadText(RValue&, CInstance*, CInstance*, int, RValue* args) { (void)TKGetString(args, 0); }
// Like the readers beside it, this one serves many names: the argument is fetched and dropped, and
// the result is left as the caller set it. What sets the readers apart is the type they read.
void F_ReadBool(RValue&, CInstance*, CInstance*, int, RValue* args) { (void)TKGetBool(args, 0); }
void F_ReadInt(RValue&, CInstance*, CInstance*, int, RValue* args) { (void)TKGetInt32(args, 0); }
void F_ReadReal(RValue&, CInstance*, CInstance*, int, RValue* args) { (void)TKGetReal(args, 0); }

void F_SplashSetSize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetInt32(args, 0);
    (void)TKGetInt32(args, 1);
}

void F_SplashShowVideo(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    (void)TKGetBool(args, 1);
    // No video is shown, but the input state is still cleared, as it is after a real dialog, so a
    // script finds no input left over from before the call.
    IO_Clear();
}

void F_SplashShowTimed(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    (void)TKGetInt32(args, 1);
    IO_Clear();
}

void F_ShowImage(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    (void)TKGetBool(args, 1);
    (void)TKGetInt32(args, 2);
    IO_Clear();
}

void F_ShowVideo(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    (void)TKGetBool(args, 1);
    (void)TKGetBool(args, 2);
    IO_Clear();
}

void F_ShowText(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    (void)TKGetBool(args, 1);
    (void)TKGetInt32(args, 2);
    (void)TKGetInt32(args, 3);
    IO_Clear();
}

// ---- messages and questions ----

void F_ShowMessage(RValue&, CInstance*, CInstance*, int, RValue* args) {
    char* text = DialogText(&args[0]);
    // Asked once and kept, so the keep-alive thread is stopped exactly when it was started, even
    // if the debugger connects or drops while the dialog is open. Asking again at the stop could
    // leave the thread running or stop one that never began.
    const bool debugger = DebuggerConnected();
    if (debugger && DebugTagsWanted()) RenderHost->Debug_AddTag(1, "Show modal dialog");
    if (debugger) Debug_StartModalThread();
    ShowMessageBox(text);
    if (debugger) Debug_StopModalThread();
    MEM_FREE(text);
    // Cleared after the box has closed, so keys and clicks from around the dialog do not reach the
    // game's next input checks.
    IO_Clear();
}

void F_ShowQuestion(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* text = DialogText(&args[0]);
    const bool debugger = DebuggerConnected();
    if (debugger && DebugTagsWanted()) RenderHost->Debug_AddTag(1, "Show modal dialog");
    if (debugger) Debug_StartModalThread();
    const bool yes = ShowQuestion(Window_GetCaption(), text);
    if (debugger) Debug_StopModalThread();
    MEM_FREE(text);
    Real(result, yes ? 1.0 : 0.0);
    IO_Clear();
}

void F_ShowMessageAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* text = DialogText(&args[0]);
    // The script gets the number the queue returns; the player's answer is not known at this
    // point. Unlike in the modal version, no keep-alive thread is started.
    Real(result, Dialog_QueueMessage(Window_GetCaption(), text));
    // The text is released as soon as the queue call returns, so the queued dialog cannot depend
    // on this pointer.
    MEM_FREE(text);
    IO_Clear();
}

void F_ShowQuestionAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* text = DialogText(&args[0]);
    Real(result, Dialog_QueueQuestion(Window_GetCaption(), text));
    MEM_FREE(text);
    IO_Clear();
}

void F_ShowError(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* text = TKGetString(args, 0);
    const bool fatal = TKGetBool(args, 1);
    // A NULL message is replaced by an empty one before it is reported. The tag below is reached
    // only if the report returns.
    Error_ReportRuntime(text != nullptr ? text : "", fatal);
    // Unlike in show_message, the tag here does not depend on a connected debugger.
    if (DebugTagsWanted()) RenderHost->Debug_AddTag(1, "Show error");
}

void F_ShowInfo(RValue&, CInstance*, CInstance*, int, RValue*) {
    Log("show_info(str) not supported\n");
    IO_Clear();
}

void F_LoadInfo(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    Log("load_info(str) not supported\n");
    Real(result, 0.0);
}

void F_ShowMessageExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    (void)TKGetString(args, 1);
    (void)TKGetString(args, 2);
    (void)TKGetString(args, 3);
    Log("show_message_ext(str,but1,but2,but3) not impleneted\n");
    Real(result, 1.0);
    IO_Clear();
}

// The message_* settings of older versions: their arguments are read, a line is logged.
template <const char* Line>
void F_LogOne(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetInt32(args, 0);
    // Line is a template argument, so each message gets a function of its own with the plain
    // built-in signature, and no lookup from name to message is needed.
    Log(Line);
}

template <const char* Line>
void F_LogFont(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    (void)TKGetInt32(args, 1);
    (void)TKGetInt32(args, 2);
    (void)TKGetInt32(args, 3);
    Log(Line);
}

template <const char* Line>
void F_LogTwo(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetInt32(args, 0);
    (void)TKGetInt32(args, 1);
    Log(Line);
}

// These are named arrays because a string literal cannot be a template argument; a constexpr array
// at namespace scope has the static storage and linkage that a const char* parameter needs.
constexpr char kMessageBackground[] = "message_background(back) not impleneted\n";
constexpr char kMessageButton[] = "message_button(spr) not impleneted\n";
constexpr char kMessageAlpha[] = "message_alpha(alpha) not impleneted\n";
constexpr char kMessageTextFont[] = "message_text_font(name,size,color,style) not impleneted\n";
constexpr char kMessageButtonFont[] = "message_button_font(name,size,color,style) not impleneted\n";
constexpr char kMessageInputFont[] = "message_input_font(name,size,color,style) not impleneted\n";
constexpr char kMessageMouseColor[] = "message_mouse_color(col) not impleneted\n";
constexpr char kMessageInputColor[] = "message_input_color(col) not impleneted\n";
constexpr char kMessagePosition[] = "message_position(x,y) not impleneted\n";
constexpr char kMessageSize[] = "message_size(w,h)not impleneted\n";

void F_MessageAlpha(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetReal(args, 0);
    // message_alpha has a function of its own because its argument is read as a real, while
    // F_LogOne reads an integer.
    Log(kMessageAlpha);
}

void F_MessageCaption(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetBool(args, 0);
    (void)TKGetString(args, 1);
    Log("message_caption(show,str) not impleneted\n");
}

// The engine has no pop-up menu, colour picker or folder picker: these
// built-ins answer with their fixed message and an empty result, by design.
void F_ShowMenu(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    (void)TKGetInt32(args, 1);
    Log("show_menu(str,default) not implemented.\n");
    Real(result, 0.0);
    IO_Clear();
}

void F_ShowMenuPos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetInt32(args, 0);
    (void)TKGetInt32(args, 1);
    (void)TKGetString(args, 2);
    (void)TKGetInt32(args, 3);
    Log("show_menu_pos(X,Y,str,default) not implemented.\n");
    Real(result, 0.0);
    IO_Clear();
}

// ---- queries ----

// Runs the modal query; the answer (a memory-manager text) or NULL on Cancel.
char* Query(RValue* args) {
    const char* prompt = TKGetString(args, 0);
    // The prompt is read as a string, but the starting value may be of another kind: a number is
    // turned into its text first. This copy is freed below, once the query has closed.
    char* initial = DialogText(&args[1]);
    char* answer = nullptr;
    const bool debugger = DebuggerConnected();
    if (debugger) Debug_StartModalThread();
    // answer is filled in by the call and then belongs to this function until it is returned. The
    // flag, not the pointer, tells OK from Cancel.
    const bool ok = ShowInputQuery(Window_GetCaption(), prompt, initial, &answer);
    if (debugger) Debug_StopModalThread();
    MEM_FREE(initial);
    // Runs before the test below, so the input is cleared on OK and on Cancel alike and the
    // callers need not do it.
    IO_Clear();
    if (!ok) {
        // A text handed over together with a Cancel is released here, so a caller has nothing to
        // free when it gets NULL.
        MEM_FREE(answer);
        return nullptr;
    }
    return answer;
}

void F_GetInteger(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* answer = Query(args);
    // On Cancel the result is left as it came in: no number is written and there is no text to
    // free.
    if (answer == nullptr) return;
    Real(result, Dialog_ReadNumber(answer));
    MEM_FREE(answer);
}

void F_GetString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* answer = Query(args);
    // Cancel needs no test here, because Text writes an empty string for NULL; the script cannot
    // tell Cancel from an empty answer.
    Text(result, answer);
    MEM_FREE(answer);
}

void F_GetStringAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* prompt = TKGetString(args, 0);
    char* initial = DialogText(&args[1]);
    // Also registered as get_integer_async: the queued query is the same, and the starting value
    // is passed as text in both cases.
    Real(result, Dialog_QueueQuery(Window_GetCaption(), prompt, initial));
    MEM_FREE(initial);
}

void F_GetLoginAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* user = TKGetString(args, 0);
    const char* password = TKGetString(args, 1);
    Real(result, Dialog_QueueLogin(user, password));
}

void F_GetColor(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetInt32(args, 0);
    Log("get_color(def) is not implemented\n");
    Real(result, 0.0);
    IO_Clear();
}

// ---- file dialogs ----

void FileResult(RValue& result, const char* chosen) {
    // A NULL choice becomes an empty string through Text, and the input is cleared whether or not
    // a file was chosen.
    Text(result, chosen);
    IO_Clear();
}

void F_GetOpenFilename(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* filter = TKGetString(args, 0);
    const char* name = TKGetString(args, 1);
    FileResult(result, FileDialog_Open(filter, name, nullptr, nullptr));
}

void F_GetSaveFilename(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* filter = TKGetString(args, 0);
    const char* name = TKGetString(args, 1);
    FileResult(result, FileDialog_Save(filter, name, nullptr, nullptr));
}

void F_GetOpenFilenameExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* filter = TKGetString(args, 0);
    const char* name = TKGetString(args, 1);
    const char* folder = TKGetString(args, 2);
    const char* title = TKGetString(args, 3);
    FileResult(result, FileDialog_Open(filter, name, folder, title));
}

void F_GetSaveFilenameExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* filter = TKGetString(args, 0);
    const char* name = TKGetString(args, 1);
    const char* folder = TKGetString(args, 2);
    const char* title = TKGetString(args, 3);
    FileResult(result, FileDialog_Save(filter, name, folder, title));
}

void F_GetDirectory(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    Log("get_directory(dname) not implemented.\n");
    Text(result, "");
    IO_Clear();
}

void F_GetDirectoryAlt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetString(args, 0);
    (void)TKGetString(args, 1);
    Log("get_directory_alt(capt,root) not implemented.\n");
    Text(result, "");
    IO_Clear();
}

// ---- devices this platform lacks ----

void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

void F_ReadTwoInts(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetInt32(args, 0);
    (void)TKGetInt32(args, 1);
}

}  // namespace

void InitInteractionFunctions() {
    // The pointer is tested before its first character, so a missing name and an empty one both
    // lead to the fixed caption.
    const bool named = GameDisplayName != nullptr && GameDisplayName[0] != '\0';
    Window_SetCaption(named ? GameDisplayName : "Made with Zindral: Kavern", false);

    // The last argument is the number of script arguments. The handlers ignore the count they
    // receive and index args directly, so it must cover the highest index they read: F_ShowText
    // reads args 0 to 3 and is registered with 4. Change the two together.
    Function_Add("splash_set_caption", F_ReadText, 1);
    Function_Add("splash_set_fullscreen", F_ReadBool, 1);
    Function_Add("splash_set_border", F_ReadBool, 1);
    Function_Add("splash_set_adapt", F_ReadBool, 1);
    Function_Add("splash_set_top", F_ReadBool, 1);
    Function_Add("splash_set_color", F_ReadInt, 1);
    Function_Add("splash_set_main", F_ReadBool, 1);
    Function_Add("splash_set_scale", F_ReadReal, 1);
    Function_Add("splash_set_cursor", F_ReadBool, 1);
    Function_Add("splash_set_interrupt", F_ReadBool, 1);
    Function_Add("splash_set_stop_key", F_ReadBool, 1);
    Function_Add("splash_set_stop_mouse", F_ReadBool, 1);
    Function_Add("splash_set_size", F_SplashSetSize, 2);
    Function_Add("splash_show_video", F_SplashShowVideo, 2);
    Function_Add("splash_show_image", F_SplashShowTimed, 2);
    Function_Add("splash_show_text", F_SplashShowTimed, 2);
    Function_Add("show_image", F_ShowImage, 3);
    Function_Add("show_video", F_ShowVideo, 3);
    Function_Add("show_text", F_ShowText, 4);
    Function_Add("show_message", F_ShowMessage, 1);
    Function_Add("show_question", F_ShowQuestion, 1);
    Function_Add("show_message_async", F_ShowMessageAsync, 1);
    Function_Add("show_question_async", F_ShowQuestionAsync, 1);
    Function_Add("show_error", F_ShowError, 2);
    Function_Add("show_info", F_ShowInfo, 0);
    Function_Add("load_info", F_LoadInfo, 1);
    // The highscore group goes in at this point, between load_info and show_message_ext, to keep
    // the family's order; moving the call would change that order.
    InitHighscoreFunctions();
    Function_Add("show_message_ext", F_ShowMessageExt, 4);
    Function_Add("message_background", F_LogOne<kMessageBackground>, 1);
    Function_Add("message_button", F_LogOne<kMessageButton>, 1);
    Function_Add("message_alpha", F_MessageAlpha, 1);
    Function_Add("message_text_font", F_LogFont<kMessageTextFont>, 4);
    Function_Add("message_button_font", F_LogFont<kMessageButtonFont>, 4);
    Function_Add("message_input_font", F_LogFont<kMessageInputFont>, 4);
    Function_Add("message_mouse_color", F_LogOne<kMessageMouseColor>, 1);
    Function_Add("message_input_color", F_LogOne<kMessageInputColor>, 1);
    Function_Add("message_position", F_LogTwo<kMessagePosition>, 2);
    Function_Add("message_size", F_LogTwo<kMessageSize>, 2);
    Function_Add("message_caption", F_MessageCaption, 2);
    Function_Add("show_menu", F_ShowMenu, 2);
    Function_Add("show_menu_pos", F_ShowMenuPos, 4);
    Function_Add("get_integer", F_GetInteger, 2);
    Function_Add("get_integer_async", F_GetStringAsync, 2);
    Function_Add("get_string", F_GetString, 2);
    Function_Add("get_string_async", F_GetStringAsync, 2);
    Function_Add("get_login_async", F_GetLoginAsync, 2);
    Function_Add("get_color", F_GetColor, 1);
    Function_Add("get_open_filename", F_GetOpenFilename, 2);
    Function_Add("get_save_filename", F_GetSaveFilename, 2);
    Function_Add("get_open_filename_ext", F_GetOpenFilenameExt, 4);
    Function_Add("get_save_filename_ext", F_GetSaveFilenameExt, 4);
    Function_Add("get_directory", F_GetDirectory, 1);
    Function_Add("get_directory_alt", F_GetDirectoryAlt, 2);
    InitKeyboardMouseCheckFunctions();
    // Joystick functions are registered for the older layout and gesture functions for the newer
    // one, so a game gets exactly one of the two groups. They also sit at different places: this
    // one between the check and clear groups, the gestures at the very end.
    if (!ArchiveHasLayers) InitJoystickFunctions();
    InitInputClearFunctions();
    Function_Add("device_mouse_dbclick_enable", F_Nothing, 0);
    Function_Add("browser_input_capture", F_ReadBool, 1);
    Function_Add("gpio_set", F_ReadTwoInts, 2);
    Function_Add("gpio_clear", F_ReadInt, 1);
    Function_Add("gpio_get", F_ReadInt, 1);
    Function_Add("gpio_set_mode", F_ReadTwoInts, 2);
    Function_Add("F_GPIO_Set_Function", F_ReadTwoInts, 2);
    if (ArchiveHasLayers) InitGestureFunctions();
}
