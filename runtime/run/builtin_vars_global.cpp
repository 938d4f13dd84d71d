/*
 * Supplies the global variables that scripts read and write by name, each as a getter and an
 * optional setter over runtime state. InitGlobalVariables registers the pairs through
 * Variable_BuiltIn_Add; a getter fills the RValue it is handed, and a setter converts the value
 * and stores it or passes it to the owning subsystem. Most of the state lives elsewhere, such as
 * CurrentRoom, the argument block and the input state, and may be absent, so accessors test for
 * that and fall back to a neutral value. The working directory is the one piece of state owned
 * here, with its own set-up and release calls.
 */
#include "runtime/run/builtin_vars_global.h"

#include <cstring>
#include <ctime>

#include "platform/timing.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/core/utf8.h"
#include "runtime/core/variable_access.h"
#include "runtime/data/temp_folder.h"
#include "runtime/graphics/font.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/io/date_builtins.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"
#include "runtime/run/archive.h"
#include "runtime/run/builtin_vars_instance.h"
#include "runtime/run/debug_overlay.h"
#include "runtime/run/error_report.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/room_start.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"
#include "runtime/core/script_table.h"
#include "runtime/run/service_builtins.h"

// Declared by hand instead of through a header, so the type here has to be kept equal to that of
// the definition.
extern int ApplicationSurfaceId;

// Set by InitGlobalVariables to the number of variables registered before the global ones, so it
// marks where the global entries begin. It is 0 until then.
int BuiltinInstanceVariableCount = 0;

namespace {

// Matches the argument0 to argument15 names registered below and bounds the index accepted by
// SetArgument.
constexpr int kArgumentSlots = 16;
// Event type passed to PerformEvent_All, together with one of the two numbers below, when lives or
// health run out.
constexpr int kOtherEvent = 7;
constexpr int kNoMoreLives = 6;
constexpr int kNoMoreHealth = 9;
// What instance_id yields when the index names no active instance.
constexpr int kNoone = -4;

// Heap block owned by this file, null until Variable_BuiltIn_InitWorkingDirectory runs and again
// after the matching free. Readers have to allow for null.
char* g_workingDirectory = nullptr;

// Returns true so that a getter can fill its result and report success in one statement.
bool GlobalNumber(RValue* out, double value) {
    RValue_SetNumber(out, value);
    return true;
}

// A new string value (out is overwritten, not released).
bool Text(RValue* out, const char* text) {
    // The value needs text of its own, since callers pass stack buffers and blocks they free
    // straight afterwards. Null becomes an empty string.
    RValue_SetNewString(out, text != nullptr ? text : "");
    out->flags = 0;
    return true;
}

// A string value sharing the counted text (out is overwritten, not released).
bool Shared(RValue* out, RefString* text) {
    // The new value is one more holder of the text, so it takes a reference of its own; without
    // it, releasing the value would drop the reference that belongs to the slot.
    if (text != nullptr) ++text->refCount;
    out->str = text;
    out->flags = 0;
    out->kind = KIND_STRING;
    return true;
}

// A string value's counted text replaces the one the slot holds; other kinds
// leave the slot as it is.
bool ShareInto(RefString** slot, const RValue* value) {
    if (value->Kind() != KIND_STRING) return true;
    RefString* text = value->str;
    // The new reference is taken before the old one is released because both may be the same text.
    // Assigning a caption to itself at count 1 goes 1, 2, 1; releasing first would reach 0 while
    // the text is still wanted.
    if (text != nullptr) ++text->refCount;
    RefString::Release(*slot);
    *slot = text;
    return true;
}

// An index out of range means slot 0 instead of an error: -1 and ROOM_BACKGROUND_COUNT both give
// 0. Views use this limit too, so their array needs at least as many slots as the backgrounds.
int Slot(int arrayIndex) { return arrayIndex >= 0 && arrayIndex < ROOM_BACKGROUND_COUNT ? arrayIndex : 0; }

// ---- arguments ----

bool GetArgument(CInstance*, int arrayIndex, RValue* out) {
    // The old content is released first, so on the error path below the result is left released,
    // with no argument in it.
    RValue_Free(out);
    if (arrayIndex < 0 || arrayIndex >= ArgumentCount || ArgumentArray == nullptr) {
        // The error is reported, yet the read still returns true.
        Error_ReportRuntime("illegal access of argument, argument is not provided to script", true);
        return true;
    }
    RValue_Assign(out, &ArgumentArray[arrayIndex]);
    return true;
}

// Writes beyond the running script's arguments are refused: its block holds
// only the arguments it was given.
bool SetArgument(CInstance*, int arrayIndex, const RValue* value) {
    // An index outside 0 to 15 is folded to 0, so writing argument[20] changes argument 0. An
    // index inside that range but past the given arguments, such as 5 when three were passed,
    // fails the next test and returns false.
    const int slot = arrayIndex >= 0 && arrayIndex < kArgumentSlots ? arrayIndex : 0;
    if (slot >= ArgumentCount || ArgumentArray == nullptr) return false;
    RValue_Assign(&ArgumentArray[slot], value);
    return true;
}

// N fixes the argument at compile time, and arrayIndex picks an element inside that argument:
// argument2[3] arrives as N = 2 with arrayIndex 3. In GetArgument, by contrast, arrayIndex is the
// argument's number.
template <int N>
bool GetArgumentN(CInstance*, int arrayIndex, RValue* out) {
    RValue_Free(out);
    // Unlike argument[n], a missing argument is not reported here: the result stays released and
    // the read returns true.
    if (N >= ArgumentCount || ArgumentArray == nullptr) return true;
    return RefArray_GetElement(out, &ArgumentArray[N], arrayIndex);
}

template <int N>
bool SetArgumentN(CInstance*, int arrayIndex, const RValue* value) {
    // A write to an argument that was not passed returns false, as in SetArgument, because the
    // block has no such entry to write.
    if (N >= ArgumentCount || ArgumentArray == nullptr) return false;
    RValue_SetElement(&ArgumentArray[N], value, arrayIndex);
    return true;
}

bool GetArgumentCount(CInstance*, int, RValue* out) {
    RValue_Free(out);
    return GlobalNumber(out, ArgumentCount);
}

bool GetArgumentRelative(CInstance*, int, RValue* out) { return GlobalNumber(out, ActionRelativeFlag ? 1.0 : 0.0); }

bool GetDebugMode(CInstance*, int, RValue* out) {
    RValue_Free(out);
    // Only the lowest bit counts, and it is inverted: flag 2 reads as debug mode 1, flag 3 as 0.
    return GlobalNumber(out, (ArchiveHeader.releaseFlag & 1) == 0 ? 1.0 : 0.0);
}

bool GetPointer(RValue* out, uintptr_t address) {
    // Has to come before the pointer is stored, as the store overwrites whatever reference the
    // result held.
    RValue_Free(out);
    out->ptr = reinterpret_cast<void*>(address);
    out->flags = 0;
    out->kind = KIND_PTR;
    return true;
}
// The constant is 32 bits wide and is zero-extended, so with 64-bit pointers the address is
// 0x00000000FFFFFFFF, not all ones.
bool GetPointerInvalid(CInstance*, int, RValue* out) { return GetPointer(out, 0xFFFFFFFFu); }
bool GetPointerNull(CInstance*, int, RValue* out) { return GetPointer(out, 0); }

bool GetUndefined(CInstance*, int, RValue* out) {
    RValue_Free(out);
    RValue_SetUndefined(out);
    return true;
}

// ---- room and game ----

bool GetRoom(CInstance*, int, RValue* out) { return GlobalNumber(out, CurrentRoomIndex); }

// Assigning to room asks Room_Goto for the change; CurrentRoomIndex, which the getter reads, is
// not written here.
bool SetRoom(CInstance*, int, const RValue* value) {
    Room_Goto(BuiltinVar_Whole(value));
    return true;
}

bool GetRoomFirst(CInstance*, int, RValue* out) { return GlobalNumber(out, Room_First()); }
bool GetRoomLast(CInstance*, int, RValue* out) { return GlobalNumber(out, Room_Last()); }

bool GetRoomWidth(CInstance*, int, RValue* out) { return GlobalNumber(out, CurrentRoom != nullptr ? CurrentRoom->width : 0); }
bool GetRoomHeight(CInstance*, int, RValue* out) {
    return GlobalNumber(out, CurrentRoom != nullptr ? CurrentRoom->height : 0);
}
// With no current room the write is dropped but still returns true; the other plain room setters
// do the same.
bool SetRoomWidth(CInstance*, int, const RValue* value) {
    if (CurrentRoom != nullptr) CurrentRoom->width = BuiltinVar_Whole(value);
    return true;
}
bool SetRoomHeight(CInstance*, int, const RValue* value) {
    if (CurrentRoom != nullptr) CurrentRoom->height = BuiltinVar_Whole(value);
    return true;
}

bool GetRoomCaption(CInstance*, int, RValue* out) {
    return Text(out, CurrentRoom != nullptr ? CurrentRoom->caption : nullptr);
}

bool SetRoomCaption(CInstance*, int, const RValue* value) {
    if (CurrentRoom == nullptr) return true;
    // A value that is not a string clears the caption to null, which GetRoomCaption reads back as
    // an empty string.
    const char* text = value->Kind() == KIND_STRING ? RValue_GetCString(value) : nullptr;
    // The copy is made before the old caption is freed, so the order holds even if the text points
    // into that caption. The room owns the copy.
    char* copy = text != nullptr ? String_Copy(text) : nullptr;
    MEM_FREE(CurrentRoom->caption);
    CurrentRoom->caption = copy;
    return true;
}

// The speed has two homes: the frame timer when the archive has layers, otherwise the room itself.
// SetRoomSpeed makes the same choice, so a read finds what was written.
double RoomSpeed() {
    if (ArchiveHasLayers) return FrameRateTimer.GetFps();
    return CurrentRoom != nullptr ? CurrentRoom->speed : 0;
}

bool GetRoomSpeed(CInstance*, int, RValue* out) { return GlobalNumber(out, RoomSpeed()); }

bool SetRoomSpeed(CInstance*, int, const RValue* value) {
    const double speed = BuiltinVar_Number(value);
    // The test is on the rounded speed, so 0.2 is refused along with zero and negative values. A
    // refusal returns false and leaves the old speed in place.
    if (BuiltinVar_RoundHalfEven(speed) < 1) {
        Error_ReportRuntime("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    // The timer is handed the speed unrounded, while a room stores a whole number: 59.94 becomes
    // 59 there.
    if (ArchiveHasLayers) FrameRateTimer.SetFps(speed);
    else if (CurrentRoom != nullptr) CurrentRoom->speed = Real_TruncToInt32(speed);
    return true;
}

bool GetRoomPersistent(CInstance*, int, RValue* out) {
    return GlobalNumber(out, CurrentRoom != nullptr && CurrentRoom->persistent != 0 ? 1.0 : 0.0);
}
bool SetRoomPersistent(CInstance*, int, const RValue* value) {
    if (CurrentRoom != nullptr) CurrentRoom->persistent = static_cast<uint8_t>(BuiltinVar_HalfFlag(value));
    return true;
}

bool GetTransitionKind(CInstance*, int, RValue* out) { return GlobalNumber(out, TransitionKind); }

// Whatever is assigned, the kind ends as 0, and each assignment writes the message to the debug
// console.
bool SetTransitionKind(CInstance*, int, const RValue* value) {
    TransitionKind = BuiltinVar_Whole(value);
    DebugConsole->Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    TransitionKind = 0;
    return true;
}

bool GetZero(CInstance*, int, RValue* out) { return GlobalNumber(out, 0.0); }
// Accepts and drops the value. It serves transition_steps, which thus has a setter, unlike the
// variables registered with nullptr.
bool SetNothing(CInstance*, int, const RValue*) { return true; }

bool GetScore(CInstance*, int, RValue* out) { return GlobalNumber(out, Score); }
bool SetScore(CInstance*, int, const RValue* value) {
    Score = BuiltinVar_Whole(value);
    return true;
}

bool GetLives(CInstance*, int, RValue* out) { return GlobalNumber(out, Lives); }
bool SetLives(CInstance*, int, const RValue* value) {
    const int old = Lives;
    Lives = BuiltinVar_Whole(value);
    // Fires only on the step from 1 or more to below 1: 1 to 0 and 3 to -2 each fire once, 0 to -1
    // does not. The new count is stored first so handlers see it, and since nothing is written
    // afterwards, a handler that sets lives to 3 keeps its 3.
    if (old >= 1 && Lives < 1) PerformEvent_All(kOtherEvent, kNoMoreLives);
    return true;
}

bool GetHealth(CInstance*, int, RValue* out) { return GlobalNumber(out, Health); }
bool SetHealth(CInstance*, int, const RValue* value) {
    const double old = Health;
    Health = BuiltinVar_Number(value);
    // Same crossing rule as for lives, but on fractions: 0.5 to 0 fires, 10 to 0.5 does not, and 0
    // to -5 does not fire again.
    if (old > 0.0 && Health <= 0.0) PerformEvent_All(kOtherEvent, kNoMoreHealth);
    return true;
}

bool GetGameId(CInstance*, int, RValue* out) { return GlobalNumber(out, ArchiveHeader.gameId); }
bool GetGameGuid(CInstance*, int, RValue* out) { return Text(out, ""); }
bool GetGameDisplayName(CInstance*, int, RValue* out) { return Text(out, GameDisplayName); }
bool GetGameProjectName(CInstance*, int, RValue* out) { return Text(out, GameProjectName); }
bool GetGameSaveId(CInstance*, int, RValue* out) { return Text(out, GetSavePrePend()); }
bool GetWorkingDirectory(CInstance*, int, RValue* out) { return Text(out, g_workingDirectory); }

// The path is a block that has to be freed here, after Text has taken its copy.
bool GetTempDirectory(CInstance*, int, RValue* out) {
    char* path = IO_GetTempDirectory();
    Text(out, path);
    MEM_FREE(path);
    return true;
}

bool GetProgramDirectory(CInstance*, int, RValue* out) {
    const char* path = GetExecutablePath();
    if (path == nullptr) return Text(out, "");
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    // The later of the two separators wins, so a path mixing both kinds is still cut just before
    // the file name.
    if (backslash != nullptr && (slash == nullptr || backslash > slash)) slash = backslash;
    if (slash == nullptr) return Text(out, "");
    // The separator itself is left out: "/opt/game/run" gives length 9 and "/opt/game".
    // working_directory, by contrast, keeps its trailing separator.
    const uint32_t length = static_cast<uint32_t>(slash - path);
    char* folder = static_cast<char*>(MEM_ALLOC(length + 1));
    std::memcpy(folder, path, length);
    folder[length] = '\0';
    Text(out, folder);
    MEM_FREE(folder);
    return true;
}

bool GetInstanceCount(CInstance*, int, RValue* out) {
    return GlobalNumber(out, CurrentRoom != nullptr ? CurrentRoom->active.count : 0);
}

// Walks the room's active list from the start on each read, so a script looping over every index
// does work that grows with the square of the instance count.
bool GetInstanceId(CInstance*, int arrayIndex, RValue* out) {
    if (CurrentRoom == nullptr || arrayIndex < 0 || arrayIndex >= CurrentRoom->active.count) return GlobalNumber(out, kNoone);
    CInstance* instance = CurrentRoom->active.first;
    // The null test ends the walk if the list is shorter than its count says, and the result is
    // then -4.
    for (int i = 0; i < arrayIndex && instance != nullptr; ++i) instance = instance->next;
    return GlobalNumber(out, instance != nullptr ? instance->id : kNoone);
}

// ---- backgrounds and views of the current room ----

CRoomBackground* Background(int arrayIndex) {
    // Null when there is no room. The slot's pointer is returned untested, so the accessors below
    // check the result before using it. An index out of range lands on slot 0.
    return CurrentRoom != nullptr ? CurrentRoom->backgrounds[Slot(arrayIndex)] : nullptr;
}
CRoomView* View(int arrayIndex) { return CurrentRoom != nullptr ? CurrentRoom->views[Slot(arrayIndex)] : nullptr; }

bool GetBackgroundColour(CInstance*, int, RValue* out) {
    return GlobalNumber(out, CurrentRoom != nullptr ? static_cast<double>(CurrentRoom->colour) : 0.0);
}
bool SetBackgroundColour(CInstance*, int, const RValue* value) {
    // The colour is kept unsigned, so a stored -1 reads back as 4294967295.
    if (CurrentRoom != nullptr) CurrentRoom->colour = static_cast<uint32_t>(BuiltinVar_Whole(value));
    return true;
}
bool GetBackgroundShowColour(CInstance*, int, RValue* out) {
    return GlobalNumber(out, CurrentRoom != nullptr && CurrentRoom->showColour != 0 ? 1.0 : 0.0);
}
bool SetBackgroundShowColour(CInstance*, int, const RValue* value) {
    if (CurrentRoom != nullptr) CurrentRoom->showColour = static_cast<uint8_t>(BuiltinVar_HalfFlag(value));
    return true;
}

// The field is a template argument, so one body serves every flag of a background, and each
// registered pair has to name the same field in its getter and setter.
template <uint8_t CRoomBackground::*Field>
bool GetBackgroundFlag(CInstance*, int i, RValue* out) {
    CRoomBackground* b = Background(i);
    return GlobalNumber(out, b != nullptr && b->*Field != 0 ? 1.0 : 0.0);
}
template <uint8_t CRoomBackground::*Field>
bool SetBackgroundFlag(CInstance*, int i, const RValue* value) {
    if (CRoomBackground* b = Background(i)) b->*Field = static_cast<uint8_t>(BuiltinVar_HalfFlag(value));
    return true;
}
// These fields are floats while script numbers are doubles, so 0.1 written reads back as roughly
// 0.1000000015.
template <float CRoomBackground::*Field>
bool GetBackgroundReal(CInstance*, int i, RValue* out) {
    CRoomBackground* b = Background(i);
    return GlobalNumber(out, b != nullptr ? b->*Field : 0.0f);
}
template <float CRoomBackground::*Field>
bool SetBackgroundReal(CInstance*, int i, const RValue* value) {
    if (CRoomBackground* b = Background(i)) b->*Field = BuiltinVar_Real(value);
    return true;
}
bool GetBackgroundIndex(CInstance*, int i, RValue* out) {
    CRoomBackground* b = Background(i);
    // With no background to ask, the answer is -1 and not 0, because 0 is a possible index.
    return GlobalNumber(out, b != nullptr ? b->index : -1);
}
bool SetBackgroundIndex(CInstance*, int i, const RValue* value) {
    if (CRoomBackground* b = Background(i)) b->index = BuiltinVar_Whole(value);
    return true;
}
bool GetBackgroundBlend(CInstance*, int i, RValue* out) {
    CRoomBackground* b = Background(i);
    return GlobalNumber(out, b != nullptr ? static_cast<double>(b->blend) : 0.0);
}
bool SetBackgroundBlend(CInstance*, int i, const RValue* value) {
    if (CRoomBackground* b = Background(i)) b->blend = static_cast<uint32_t>(BuiltinVar_Whole(value));
    return true;
}
// Gives the size of the background resource the slot refers to, without applying the slot's scale.
// The existence test comes first, so an index with no resource, such as -1, reads as 0.
template <bool Height>
bool GetBackgroundSize(CInstance*, int i, RValue* out) {
    CRoomBackground* b = Background(i);
    if (b == nullptr || !Background_Exists(b->index)) return GlobalNumber(out, 0.0);
    CBackground* resource = Background_Get(b->index);
    return GlobalNumber(out, Height ? CBackground_GetHeight(resource) : CBackground_GetWidth(resource));
}

bool GetViewsEnabled(CInstance*, int, RValue* out) {
    return GlobalNumber(out, CurrentRoom != nullptr && CurrentRoom->viewsEnabled != 0 ? 1.0 : 0.0);
}
bool SetViewsEnabled(CInstance*, int, const RValue* value) {
    if (CurrentRoom != nullptr) CurrentRoom->viewsEnabled = static_cast<uint8_t>(BuiltinVar_HalfFlag(value));
    return true;
}
bool GetViewCurrent(CInstance*, int, RValue* out) { return GlobalNumber(out, ViewCurrent); }
bool GetViewVisible(CInstance*, int i, RValue* out) {
    CRoomView* v = View(i);
    return GlobalNumber(out, v != nullptr && v->visible != 0 ? 1.0 : 0.0);
}
bool SetViewVisible(CInstance*, int i, const RValue* value) {
    if (CRoomView* v = View(i)) v->visible = static_cast<uint8_t>(BuiltinVar_HalfFlag(value));
    return true;
}
// Float fields of a view, following the background pattern: 0 when there is no view, and writes
// without one are dropped.
template <float CRoomView::*Field>
bool GetViewReal(CInstance*, int i, RValue* out) {
    CRoomView* v = View(i);
    return GlobalNumber(out, v != nullptr ? v->*Field : 0.0f);
}
template <float CRoomView::*Field>
bool SetViewReal(CInstance*, int i, const RValue* value) {
    if (CRoomView* v = View(i)) v->*Field = BuiltinVar_Real(value);
    return true;
}
// Whole-number fields of a view. Fractions cannot be kept here, so view_hspeed holds whole steps
// while background_hspeed, a float, can hold 0.5.
template <int32_t CRoomView::*Field>
bool GetViewInt(CInstance*, int i, RValue* out) {
    CRoomView* v = View(i);
    return GlobalNumber(out, v != nullptr ? v->*Field : 0);
}
template <int32_t CRoomView::*Field>
bool SetViewInt(CInstance*, int i, const RValue* value) {
    if (CRoomView* v = View(i)) v->*Field = BuiltinVar_Whole(value);
    return true;
}

// ---- input ----

bool GetMouseX(CInstance*, int, RValue* out) { return GlobalNumber(out, GetMouseRoomX(0)); }
bool GetMouseY(CInstance*, int, RValue* out) { return GlobalNumber(out, GetMouseRoomY(0)); }
bool GetMouseButton(CInstance*, int, RValue* out) { return GlobalNumber(out, IO_GetMouseButton(0)); }
bool SetMouseButton(CInstance*, int, const RValue* value) {
    IO_SetMouseButton(BuiltinVar_Whole(value), 0);
    return true;
}
bool GetMouseLastButton(CInstance*, int, RValue* out) { return GlobalNumber(out, IO_GetMouseLastButton(0)); }
bool SetMouseLastButton(CInstance*, int, const RValue* value) {
    IO_SetMouseLastButton(BuiltinVar_Whole(value), 0);
    return true;
}
bool GetKeyboardKey(CInstance*, int, RValue* out) { return GlobalNumber(out, IO_GetKey()); }
bool SetKeyboardKey(CInstance*, int, const RValue* value) {
    IO_SetKey(BuiltinVar_Whole(value));
    return true;
}
bool GetKeyboardLastKey(CInstance*, int, RValue* out) { return GlobalNumber(out, IO_GetLastKey()); }
bool SetKeyboardLastKey(CInstance*, int, const RValue* value) {
    IO_SetLastKey(BuiltinVar_Whole(value));
    return true;
}

bool GetKeyboardLastChar(CInstance*, int, RValue* out) {
    // Has room for a character of up to three UTF-8 bytes and the terminator. The encoder moves p
    // past what it wrote, so the zero lands right behind it: U+00E9 gives C3 A9 00.
    char text[4] = {};
    char* p = text;
    UTF8_EncodeAndAdvance(&p, IO_GetLastChar());
    *p = '\0';
    return Text(out, text);
}

bool SetKeyboardLastChar(CInstance*, int, const RValue* value) {
    const char* text = value->Kind() == KIND_STRING ? RValue_GetCString(value) : nullptr;
    // An empty string or a value of another kind leaves the last character unchanged.
    if (text == nullptr || text[0] == '\0') return true;
    // Only the first byte is used: "abc" stores 'a'.
    IO_SetLastChar(static_cast<signed char>(text[0]));
    return true;
}

bool GetKeyboardString(CInstance*, int, RValue* out) { return Text(out, IO_GetKeyboardString()); }
bool SetKeyboardString(CInstance*, int, const RValue* value) {
    // A value that is not a string is passed on as null.
    IO_SetKeyboardString(value->Kind() == KIND_STRING ? RValue_GetCString(value) : nullptr);
    return true;
}

// ---- caption and display ----

bool GetCursorSprite(CInstance*, int, RValue* out) { return GlobalNumber(out, CursorSprite); }
bool SetCursorSprite(CInstance*, int, const RValue* value) {
    CursorSprite = BuiltinVar_Whole(value);
    return true;
}

// The address of a global flag is the template argument, so one body serves the show flags and
// each read sees the flag's current state.
template <bool* Flag>
bool GetShowFlag(CInstance*, int, RValue* out) {
    return GlobalNumber(out, *Flag ? 1.0 : 0.0);
}
template <bool* Flag>
bool SetShowFlag(CInstance*, int, const RValue* value) {
    *Flag = BuiltinVar_HalfFlag(value) != 0;
    return true;
}
// Separate from SetShowFlag because it also records that show_score was assigned at all, even when
// the flag keeps the same value. The lives and health flags have no such record.
bool SetShowScore(CInstance*, int, const RValue* value) {
    ShowScore = BuiltinVar_HalfFlag(value) != 0;
    ShowScoreSet = true;
    return true;
}

// The argument is the address of the caption slot, not the text in it, since an assignment swaps
// the text for another.
template <RefString** Caption>
bool GetCaption(CInstance*, int, RValue* out) {
    return Shared(out, *Caption);
}
// Only strings take effect; assigning a number leaves the caption as it was.
template <RefString** Caption>
bool SetCaption(CInstance*, int, const RValue* value) {
    return ShareInto(Caption, value);
}

bool GetFps(CInstance*, int, RValue* out) { return GlobalNumber(out, RunState.fps); }
bool GetFpsReal(CInstance*, int, RValue* out) { return GlobalNumber(out, FrameStats_GetFpsReal()); }

// ---- time ----

bool GetCurrentTime(CInstance*, int, RValue* out) { return GlobalNumber(out, static_cast<double>(Timing_GetTime() / 1000)); }

// The offset turns the C library's counting into calendar numbers: tm_year 124 + 1900 is 2024, and
// tm_mon 0 + 1 is January. Weekdays use offset 0, so Sunday reads as 0. Nothing is kept between
// reads; each one calls Date_CurrentTm again.
template <int std::tm::*Field, int Offset>
bool GetDate(CInstance*, int, RValue* out) {
    const std::tm now = Date_CurrentTm();
    return GlobalNumber(out, now.*Field + Offset);
}

// ---- events and errors ----

bool GetEventType(CInstance*, int, RValue* out) { return GlobalNumber(out, CurrentEventType); }
bool GetEventNumber(CInstance*, int, RValue* out) { return GlobalNumber(out, CurrentEventNumber); }
bool GetEventObject(CInstance*, int, RValue* out) { return GlobalNumber(out, CurrentEventObject); }
// Every event runs one compiled action, action 0.
bool GetEventAction(CInstance*, int, RValue* out) { return GlobalNumber(out, 0.0); }

bool GetErrorOccurred(CInstance*, int, RValue* out) { return GlobalNumber(out, ErrorOccurred ? 1.0 : 0.0); }
bool SetErrorOccurred(CInstance*, int, const RValue* value) {
    // Half is the threshold: 0.5 and 1 set the flag, 0.4 and -1 clear it.
    ErrorOccurred = BuiltinVar_Number(value) >= 0.5;
    return true;
}
bool GetErrorLast(CInstance*, int, RValue* out) { return Shared(out, ErrorLastString); }
// Shares the assigned text instead of copying it; a value that is not a string leaves the last
// error in place.
bool SetErrorLast(CInstance*, int, const RValue* value) { return ShareInto(&ErrorLastString, value); }

bool GetApplicationSurface(CInstance*, int, RValue* out) { return GlobalNumber(out, ApplicationSurfaceId); }

bool GetFontTexturePageSize(CInstance*, int, RValue* out) {
    return GlobalNumber(out, static_cast<double>(Font_GetTexturePageSize()));
}
bool SetFontTexturePageSize(CInstance*, int, const RValue* value) {
    // The const is cast away because the conversion is called through a pointer to a non-const
    // value.
    Font_SetTexturePageSize(RValue_ToInt64(const_cast<RValue*>(value)));
    return true;
}

}  // namespace

// Takes the folder part of the archive's path. The first call wins: later ones return at once
// until Variable_BuiltIn_FreeWorkingDirectory has run, even if the first found no folder.
void Variable_BuiltIn_InitWorkingDirectory(const char* archivePath) {
    if (g_workingDirectory != nullptr) return;
    const char* path = archivePath != nullptr ? archivePath : "";
    const size_t length = std::strlen(path);
    // The block is cleared, so the prefix copied below is already terminated, and a path without a
    // separator leaves an empty string, not null.
    g_workingDirectory = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(length + 2)));
    const char* cut = std::strrchr(path, '/');
    // A backslash is looked for only when the path has no forward slash, unlike
    // GetProgramDirectory, which takes the later of the two.
    if (cut == nullptr) cut = std::strrchr(path, '\\');
    if (cut == nullptr) return;
    // The extra byte keeps the separator: for "game/assets.bin" the cut is at 4 and five bytes are
    // copied, giving "game/".
    std::memcpy(g_workingDirectory, path, static_cast<size_t>(cut - path) + 1);
    static const char kRule[] = "#########################################################################\n";
    ReleaseConsole->Output("%s", kRule);
    ReleaseConsole->Output("####!!!!$$$$$$ pwd - %s\n", g_workingDirectory);
    ReleaseConsole->Output("%s", kRule);
}

// Does not return null, even before set-up. The pointer refers to the owned block, so it is good
// only until the directory is freed.
const char* Variable_BuiltIn_WorkingDirectory() { return g_workingDirectory != nullptr ? g_workingDirectory : ""; }

void Variable_BuiltIn_FreeWorkingDirectory() {
    MEM_FREE(g_workingDirectory);
    // Resetting to null lets the directory be set up again and keeps the readers off the released
    // block.
    g_workingDirectory = nullptr;
}

void InitGlobalVariables() {
    // Has to run before the first registration below; taken later, the count would include global
    // variables.
    BuiltinInstanceVariableCount = BuiltinVariableCount;
    // The arguments are the script name, the getter and the setter; nullptr means the variable has
    // no setter.
    Variable_BuiltIn_Add("argument_relative", GetArgumentRelative, nullptr);
    Variable_BuiltIn_Add("argument", GetArgument, SetArgument);
    // The number appears in the name and in both template arguments, and all three have to agree,
    // or the name would reach another argument.
    Variable_BuiltIn_Add("argument0", GetArgumentN<0>, SetArgumentN<0>);
    Variable_BuiltIn_Add("argument1", GetArgumentN<1>, SetArgumentN<1>);
    Variable_BuiltIn_Add("argument2", GetArgumentN<2>, SetArgumentN<2>);
    Variable_BuiltIn_Add("argument3", GetArgumentN<3>, SetArgumentN<3>);
    Variable_BuiltIn_Add("argument4", GetArgumentN<4>, SetArgumentN<4>);
    Variable_BuiltIn_Add("argument5", GetArgumentN<5>, SetArgumentN<5>);
    Variable_BuiltIn_Add("argument6", GetArgumentN<6>, SetArgumentN<6>);
    Variable_BuiltIn_Add("argument7", GetArgumentN<7>, SetArgumentN<7>);
    Variable_BuiltIn_Add("argument8", GetArgumentN<8>, SetArgumentN<8>);
    Variable_BuiltIn_Add("argument9", GetArgumentN<9>, SetArgumentN<9>);
    Variable_BuiltIn_Add("argument10", GetArgumentN<10>, SetArgumentN<10>);
    Variable_BuiltIn_Add("argument11", GetArgumentN<11>, SetArgumentN<11>);
    Variable_BuiltIn_Add("argument12", GetArgumentN<12>, SetArgumentN<12>);
    Variable_BuiltIn_Add("argument13", GetArgumentN<13>, SetArgumentN<13>);
    Variable_BuiltIn_Add("argument14", GetArgumentN<14>, SetArgumentN<14>);
    Variable_BuiltIn_Add("argument15", GetArgumentN<15>, SetArgumentN<15>);
    Variable_BuiltIn_Add("argument_count", GetArgumentCount, nullptr);
    Variable_BuiltIn_Add("debug_mode", GetDebugMode, nullptr);
    Variable_BuiltIn_Add("pointer_invalid", GetPointerInvalid, nullptr);
    Variable_BuiltIn_Add("pointer_null", GetPointerNull, nullptr);
    Variable_BuiltIn_Add("undefined", GetUndefined, nullptr);
    Variable_BuiltIn_Add("room", GetRoom, SetRoom);
    Variable_BuiltIn_Add("room_first", GetRoomFirst, nullptr);
    Variable_BuiltIn_Add("room_last", GetRoomLast, nullptr);
    Variable_BuiltIn_Add("transition_kind", GetTransitionKind, SetTransitionKind);
    // Reads as 0 whatever a script has assigned.
    Variable_BuiltIn_Add("transition_steps", GetZero, SetNothing);
    Variable_BuiltIn_Add("score", GetScore, SetScore);
    Variable_BuiltIn_Add("lives", GetLives, SetLives);
    Variable_BuiltIn_Add("health", GetHealth, SetHealth);
    Variable_BuiltIn_Add("game_id", GetGameId, nullptr);
    Variable_BuiltIn_Add("game_guid", GetGameGuid, nullptr);
    Variable_BuiltIn_Add("game_display_name", GetGameDisplayName, nullptr);
    Variable_BuiltIn_Add("game_project_name", GetGameProjectName, nullptr);
    Variable_BuiltIn_Add("game_save_id", GetGameSaveId, nullptr);
    Variable_BuiltIn_Add("working_directory", GetWorkingDirectory, nullptr);
    Variable_BuiltIn_Add("temp_directory", GetTempDirectory, nullptr);
    Variable_BuiltIn_Add("program_directory", GetProgramDirectory, nullptr);
    Variable_BuiltIn_Add("instance_count", GetInstanceCount, nullptr);
    Variable_BuiltIn_Add("instance_id", GetInstanceId, nullptr);
    Variable_BuiltIn_Add("room_width", GetRoomWidth, SetRoomWidth);
    Variable_BuiltIn_Add("room_height", GetRoomHeight, SetRoomHeight);
    Variable_BuiltIn_Add("room_caption", GetRoomCaption, SetRoomCaption);
    Variable_BuiltIn_Add("room_speed", GetRoomSpeed, SetRoomSpeed);
    Variable_BuiltIn_Add("room_persistent", GetRoomPersistent, SetRoomPersistent);
    // Both spellings of the colour names are registered with the same accessors, so a write
    // through one is seen through the other.
    Variable_BuiltIn_Add("background_color", GetBackgroundColour, SetBackgroundColour);
    Variable_BuiltIn_Add("background_showcolor", GetBackgroundShowColour, SetBackgroundShowColour);
    Variable_BuiltIn_Add("background_colour", GetBackgroundColour, SetBackgroundColour);
    Variable_BuiltIn_Add("background_showcolour", GetBackgroundShowColour, SetBackgroundShowColour);
    using Bg = CRoomBackground;
    Variable_BuiltIn_Add("background_visible", GetBackgroundFlag<&Bg::visible>, SetBackgroundFlag<&Bg::visible>);
    Variable_BuiltIn_Add("background_foreground", GetBackgroundFlag<&Bg::foreground>,
                         SetBackgroundFlag<&Bg::foreground>);
    Variable_BuiltIn_Add("background_index", GetBackgroundIndex, SetBackgroundIndex);
    Variable_BuiltIn_Add("background_x", GetBackgroundReal<&Bg::x>, SetBackgroundReal<&Bg::x>);
    Variable_BuiltIn_Add("background_y", GetBackgroundReal<&Bg::y>, SetBackgroundReal<&Bg::y>);
    // No setter, as the size is read from the resource and not stored in the slot.
    Variable_BuiltIn_Add("background_width", GetBackgroundSize<false>, nullptr);
    Variable_BuiltIn_Add("background_height", GetBackgroundSize<true>, nullptr);
    Variable_BuiltIn_Add("background_htiled", GetBackgroundFlag<&Bg::htiled>, SetBackgroundFlag<&Bg::htiled>);
    Variable_BuiltIn_Add("background_vtiled", GetBackgroundFlag<&Bg::vtiled>, SetBackgroundFlag<&Bg::vtiled>);
    Variable_BuiltIn_Add("background_xscale", GetBackgroundReal<&Bg::xscale>, SetBackgroundReal<&Bg::xscale>);
    Variable_BuiltIn_Add("background_yscale", GetBackgroundReal<&Bg::yscale>, SetBackgroundReal<&Bg::yscale>);
    Variable_BuiltIn_Add("background_hspeed", GetBackgroundReal<&Bg::hspeed>, SetBackgroundReal<&Bg::hspeed>);
    Variable_BuiltIn_Add("background_vspeed", GetBackgroundReal<&Bg::vspeed>, SetBackgroundReal<&Bg::vspeed>);
    Variable_BuiltIn_Add("background_blend", GetBackgroundBlend, SetBackgroundBlend);
    Variable_BuiltIn_Add("background_alpha", GetBackgroundReal<&Bg::alpha>, SetBackgroundReal<&Bg::alpha>);
    using V = CRoomView;
    Variable_BuiltIn_Add("view_enabled", GetViewsEnabled, SetViewsEnabled);
    Variable_BuiltIn_Add("view_current", GetViewCurrent, nullptr);
    Variable_BuiltIn_Add("view_visible", GetViewVisible, SetViewVisible);
    // The view rectangle uses the float accessors and the port the whole-number ones. The template
    // argument has to match the field's type, or the line does not compile.
    Variable_BuiltIn_Add("view_xview", GetViewReal<&V::xview>, SetViewReal<&V::xview>);
    Variable_BuiltIn_Add("view_yview", GetViewReal<&V::yview>, SetViewReal<&V::yview>);
    Variable_BuiltIn_Add("view_wview", GetViewReal<&V::wview>, SetViewReal<&V::wview>);
    Variable_BuiltIn_Add("view_hview", GetViewReal<&V::hview>, SetViewReal<&V::hview>);
    Variable_BuiltIn_Add("view_xport", GetViewInt<&V::xport>, SetViewInt<&V::xport>);
    Variable_BuiltIn_Add("view_yport", GetViewInt<&V::yport>, SetViewInt<&V::yport>);
    Variable_BuiltIn_Add("view_wport", GetViewInt<&V::wport>, SetViewInt<&V::wport>);
    Variable_BuiltIn_Add("view_hport", GetViewInt<&V::hport>, SetViewInt<&V::hport>);
    Variable_BuiltIn_Add("view_angle", GetViewReal<&V::angle>, SetViewReal<&V::angle>);
    Variable_BuiltIn_Add("view_hborder", GetViewInt<&V::hborder>, SetViewInt<&V::hborder>);
    Variable_BuiltIn_Add("view_vborder", GetViewInt<&V::vborder>, SetViewInt<&V::vborder>);
    Variable_BuiltIn_Add("view_hspeed", GetViewInt<&V::hspeed>, SetViewInt<&V::hspeed>);
    Variable_BuiltIn_Add("view_vspeed", GetViewInt<&V::vspeed>, SetViewInt<&V::vspeed>);
    Variable_BuiltIn_Add("view_object", GetViewInt<&V::object>, SetViewInt<&V::object>);
    // Stored as a plain number: neither this setter nor the one for view_camera checks that the id
    // exists.
    Variable_BuiltIn_Add("view_surface_id", GetViewInt<&V::surface>, SetViewInt<&V::surface>);
    Variable_BuiltIn_Add("view_camera", GetViewInt<&V::cameraId>, SetViewInt<&V::cameraId>);
    Variable_BuiltIn_Add("mouse_x", GetMouseX, nullptr);
    Variable_BuiltIn_Add("mouse_y", GetMouseY, nullptr);
    Variable_BuiltIn_Add("mouse_button", GetMouseButton, SetMouseButton);
    Variable_BuiltIn_Add("mouse_lastbutton", GetMouseLastButton, SetMouseLastButton);
    Variable_BuiltIn_Add("keyboard_key", GetKeyboardKey, SetKeyboardKey);
    Variable_BuiltIn_Add("keyboard_lastkey", GetKeyboardLastKey, SetKeyboardLastKey);
    Variable_BuiltIn_Add("keyboard_lastchar", GetKeyboardLastChar, SetKeyboardLastChar);
    Variable_BuiltIn_Add("keyboard_string", GetKeyboardString, SetKeyboardString);
    Variable_BuiltIn_Add("cursor_sprite", GetCursorSprite, SetCursorSprite);
    // The only show flag with a setter of its own, which also sets ShowScoreSet.
    Variable_BuiltIn_Add("show_score", GetShowFlag<&ShowScore>, SetShowScore);
    Variable_BuiltIn_Add("show_lives", GetShowFlag<&ShowLives>, SetShowFlag<&ShowLives>);
    Variable_BuiltIn_Add("show_health", GetShowFlag<&ShowHealth>, SetShowFlag<&ShowHealth>);
    Variable_BuiltIn_Add("caption_score", GetCaption<&CaptionScore>, SetCaption<&CaptionScore>);
    Variable_BuiltIn_Add("caption_lives", GetCaption<&CaptionLives>, SetCaption<&CaptionLives>);
    Variable_BuiltIn_Add("caption_health", GetCaption<&CaptionHealth>, SetCaption<&CaptionHealth>);
    Variable_BuiltIn_Add("fps", GetFps, nullptr);
    Variable_BuiltIn_Add("fps_real", GetFpsReal, nullptr);
    Variable_BuiltIn_Add("current_time", GetCurrentTime, nullptr);
    Variable_BuiltIn_Add("current_year", GetDate<&std::tm::tm_year, 1900>, nullptr);
    Variable_BuiltIn_Add("current_month", GetDate<&std::tm::tm_mon, 1>, nullptr);
    Variable_BuiltIn_Add("current_day", GetDate<&std::tm::tm_mday, 0>, nullptr);
    Variable_BuiltIn_Add("current_weekday", GetDate<&std::tm::tm_wday, 0>, nullptr);
    Variable_BuiltIn_Add("current_hour", GetDate<&std::tm::tm_hour, 0>, nullptr);
    Variable_BuiltIn_Add("current_minute", GetDate<&std::tm::tm_min, 0>, nullptr);
    Variable_BuiltIn_Add("current_second", GetDate<&std::tm::tm_sec, 0>, nullptr);
    Variable_BuiltIn_Add("event_type", GetEventType, nullptr);
    Variable_BuiltIn_Add("event_number", GetEventNumber, nullptr);
    Variable_BuiltIn_Add("event_object", GetEventObject, nullptr);
    Variable_BuiltIn_Add("event_action", GetEventAction, nullptr);
    // Always reads as 0 and has no setter.
    Variable_BuiltIn_Add("secure_mode", GetZero, nullptr);
    Variable_BuiltIn_Add("error_occurred", GetErrorOccurred, SetErrorOccurred);
    Variable_BuiltIn_Add("error_last", GetErrorLast, SetErrorLast);
    Variable_BuiltIn_Add("application_surface", GetApplicationSurface, nullptr);
    Variable_BuiltIn_Add("font_texture_page_size", GetFontTexturePageSize, SetFontTexturePageSize);
    // Runs last, so whatever it registers follows the variables above.
    InitOSVariables();
}
