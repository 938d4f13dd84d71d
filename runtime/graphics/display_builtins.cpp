/*
 * Lets scripts read and change the display mode, the main window, the mouse position and a few
 * drawing switches. A handler takes its values from the argument array, passes them to the
 * renderer, the window services or a shared flag, and stores a number or string where it has an
 * answer. The display mode setters reset the device at once, while display_reset and the alternate
 * sync switch only set ResetCountdown. A table at the end ties script names to handlers, and
 * InitDisplayFunctions must run before scripts can use them. The handlers do not look at the
 * argument count themselves.
 */
#include "runtime/graphics/display_builtins.h"

#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/window_services.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/main_window.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/window_input.h"

// The window services' cursor setter (declared with the run loop's calls).
void Window_SetCursor(int cursor);

// The setter window_set_visible is bound to a handler that does nothing, so scripts can read this
// flag but not change it.
bool WindowVisibleFlag = true;

namespace {

// Bounds both the buffer of window_get_visible_rects and the number of monitors it reports.
constexpr int kMaxMonitors = 64;

// --- Display ---

void F_DisplayGetWidth(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, GR_Display_GetWidth()); }

void F_DisplayGetHeight(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, GR_Display_GetHeight());
}

void F_DisplayGetColourDepth(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, GR_Display_GetColourDepth());
}

void F_DisplayGetFrequency(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, GR_Display_GetFrequency());
}

// A constant answer; no display is asked.
void F_DisplayGetOrientation(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, 0); }

// The device is reset and restored whether or not the mode change worked. The outcome is kept
// before that, so the script learns about the mode change and not about the reset.
void F_DisplaySetSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const bool ok = GR_Display_SetSize(TKGetInt32(args, 0), TKGetInt32(args, 1));
    GR_D3D_ResetAndRestore();
    Real(result, ok ? 1 : 0);
}

// Follows the same order as display_set_size: change, reset, then answer 1 or 0.
void F_DisplaySetColourDepth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const bool ok = GR_Display_SetColourDepth(TKGetInt32(args, 0));
    GR_D3D_ResetAndRestore();
    Real(result, ok ? 1 : 0);
}

// A refused frequency still costs a device reset, so calling this repeatedly is not cheap.
void F_DisplaySetFrequency(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const bool ok = GR_Display_SetFrequency(TKGetInt32(args, 0));
    GR_D3D_ResetAndRestore();
    Real(result, ok ? 1 : 0);
}

// Changes all four settings in one call, which needs one device reset where three separate setters
// would need three.
void F_DisplaySetAll(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const bool ok =
        GR_Display_SetAll(TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2), TKGetInt32(args, 3));
    GR_D3D_ResetAndRestore();
    Real(result, ok ? 1 : 0);
}

// Only asks whether the mode would do and answers 1 or 0. No device reset follows, unlike
// display_set_all with the same four arguments.
void F_DisplayTestAll(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result,
           GR_Display_TestAll(TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2), TKGetInt32(args, 3)) ? 1
                                                                                                                  : 0);
}

// Stores the two settings and asks for a reset without performing it here. The result is left
// untouched.
void F_DisplayReset(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // Only the low 8 bits count, so 260 is taken as 4 and -1 as 255.
    GR_D3D_SetMultisample(TKGetInt32(args, 0) & 255);
    GR_D3D_SetVSync(TKGetBool(args, 1));
    // Set after both settings, so they are in place by the time the countdown is acted on.
    ResetCountdown = 1;
}

void F_DisplayMouseGetX(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, GR_Display_MouseGetX());
}

void F_DisplayMouseGetY(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, GR_Display_MouseGetY());
}

void F_DisplayMouseSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    GR_Display_MouseSet(TKGetInt32(args, 0), TKGetInt32(args, 1));
}

// The argument is accepted and ignored, so scripts that call this still run and get 0.
void F_DisplaySetUiVisibility(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, 0); }

void F_DisplayGetVertexBufferMethod(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, VertexBufferMethod);
}

void F_DisplaySetVertexBufferMethod(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int method = TKGetInt32(args, 0);
    // Pending geometry is flushed before the method can change, so what was batched earlier is not
    // left to be drawn under another method. The flush happens even when the new value is then
    // refused.
    GR_Batch_Flush();
    // Methods 0, 1 and 2 are accepted; any other value keeps the current one. The script gets 0 in
    // both cases and has to read the method back to find out.
    if (method >= 0 && method <= 2) VertexBufferMethod = method;
    Real(result, 0);
}

void F_DisplayGetAlternateSync(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // Reads the flag itself, so a new setting shows up here at once, even while its reset is still
    // pending.
    Real(result, ManualVSync ? 1 : 0);
}

void F_DisplaySetAlternateSync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const bool on = TKGetBool(args, 0);
    // Answered before the early return, so the refused and the accepted call both give 0.
    Real(result, 0);
    // Only switching on is refused when the API is missing; switching off is accepted on each
    // system.
    if (on && NoDwmApi) {
        DebugConsole->Output("Alternate Vsync not supported on Windows XP\n");
        return;
    }
    ManualVSync = on;
    // The countdown is started even if the flag already had this value, but not after a refusal.
    ResetCountdown = 1;
}

// Changes shared run state, so the setting outlasts the event that calls it until it is set again.
void F_DrawEnableDrawEvent(RValue&, CInstance*, CInstance*, int, RValue* args) {
    RunState.drawEventEnabled = TKGetBool(args, 0);
}

// --- Window ---

void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

// Answers for the border, icon, stay-on-top and sizeable getters. Their setters do nothing, so a
// script that sets one of these and reads it back still gets 0.
void F_Zero(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, 0); }

void F_WindowGetVisible(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, WindowVisibleFlag ? 1 : 0);
}

void F_WindowSetFullscreen(RValue&, CInstance*, CInstance*, int, RValue* args) {
    WindowInput->Window_SetFullscreen(TKGetBool(args, 0));
}

void F_WindowGetFullscreen(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, WindowInput->Window_GetFullscreen() ? 1 : 0);
}

void F_WindowSetCaption(RValue&, CInstance*, CInstance*, int, RValue* args) {
    WindowInput->Window_SetCaption(TKGetString(args, 0), false);
}

void F_WindowGetCaption(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // The caption may be null, and an empty string is stored in that case so that the script still
    // receives a string.
    const char* caption = WindowInput->Window_GetCaption();
    RValue_SetNewString(&result, caption != nullptr ? caption : "");
}

void F_WindowSetCursor(RValue&, CInstance*, CInstance*, int, RValue* args) { Window_SetCursor(TKGetInt32(args, 0)); }

void F_WindowGetCursor(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, Window_GetCursor()); }

void F_WindowSetColour(RValue&, CInstance*, CInstance*, int, RValue* args) { Window_SetColour(TKGetInt32(args, 0)); }

// The colour goes through an unsigned 32-bit value before becoming a double. With the top bit set
// it would otherwise read as negative: -1 becomes 4294967295.
void F_WindowGetColour(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, static_cast<double>(static_cast<uint32_t>(Window_GetColour())));
}

// The four limits are passed on one at a time and nothing here compares a minimum with its
// maximum.
void F_WindowSetMinWidth(RValue&, CInstance*, CInstance*, int, RValue* args) { Window_SetMinWidth(TKGetInt32(args, 0)); }
void F_WindowSetMaxWidth(RValue&, CInstance*, CInstance*, int, RValue* args) { Window_SetMaxWidth(TKGetInt32(args, 0)); }
void F_WindowSetMinHeight(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Window_SetMinHeight(TKGetInt32(args, 0));
}
void F_WindowSetMaxHeight(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Window_SetMaxHeight(TKGetInt32(args, 0));
}

void F_WindowSetPosition(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Window_SetPosition(TKGetInt32(args, 0), TKGetInt32(args, 1));
}

void F_WindowSetSize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Window_SetSize(TKGetInt32(args, 0), TKGetInt32(args, 1));
}

// Passes position and size in one call, in the argument order of the script.
void F_WindowSetRectangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Window_SetRectangle(TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2), TKGetInt32(args, 3));
}

void F_WindowCenter(RValue&, CInstance*, CInstance*, int, RValue*) { Window_Center(); }

void F_WindowGetX(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, Window_GetX()); }
void F_WindowGetY(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, Window_GetY()); }

// This is the width of the client area, so borders and title bar are not part of the answer.
void F_WindowGetWidth(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, Window_GetClientWidth());
}

void F_WindowGetHeight(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, Window_GetClientHeight());
}

// Builds an array with eight numbers for each monitor, one monitor after another: monitor 1 starts
// at index 8. The four arguments are read as reals and passed on unchanged.
void F_WindowGetVisibleRects(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Room for 64 monitors of 8 values, 512 doubles, all starting at 0 so that entries the call
    // leaves alone are defined.
    std::vector<double> rects(static_cast<size_t>(kMaxMonitors) * 8, 0.0);
    int monitors = Window_GetVisibleRects(TKGetReal(args, 0), TKGetReal(args, 1), TKGetReal(args, 2),
                                          TKGetReal(args, 3), rects.data(), kMaxMonitors);
    // The returned count is limited to the buffer's capacity; a larger one would make the loop
    // below read past the end of the vector.
    if (monitors > kMaxMonitors) monitors = kMaxMonitors;
    // The old value is released before its fields are overwritten, since afterwards nothing would
    // point to what it held.
    RValue_Free(&result);
    result.arr = RefArray_Create(&result);
    result.flags = 0;
    result.kind = KIND_ARRAY;
    if (result.arr == nullptr) return;
    // A negative count is handled like none, so the loop below always has at least eight values to
    // store.
    if (monitors <= 0) {
        // No monitor: one empty row.
        result.arr->rows = static_cast<ArrayRow*>(MEM_ALLOC_CLEAR(sizeof(ArrayRow)));
        // The row count is raised only once the row exists, so a failed allocation leaves an array
        // that claims no rows.
        if (result.arr->rows != nullptr) result.arr->rowCount = 1;
        return;
    }
    RValue v;
    // Filled from the last index down, so the first write already names the full length: with two
    // monitors index 15 is stored first and 0 last. Going upwards would ask the array to grow step
    // by step.
    for (int i = monitors * 8 - 1; i >= 0; --i) {
        RValue_SetNumber(&v, rects[static_cast<size_t>(i)]);
        RefArray_SetValue(&result, &v, i);
    }
}

void F_WindowMouseGetX(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, Window_GetMouseX()); }
void F_WindowMouseGetY(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, Window_GetMouseY()); }

void F_WindowMouseSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Window_SetMousePosition(TKGetInt32(args, 0), TKGetInt32(args, 1));
}

// Argument 0 chooses the view and is passed on without a range test here.
void F_WindowViewMouseGetX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Window_ViewMouseX(TKGetInt32(args, 0)));
}

void F_WindowViewMouseGetY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Window_ViewMouseY(TKGetInt32(args, 0)));
}

// Takes no view from the script: a fixed 0 is passed, where the single-view pair above passes the
// script's argument.
void F_WindowViewsMouseGetX(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, GetMouseRoomX(0)); }
void F_WindowViewsMouseGetY(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, GetMouseRoomY(0)); }

// Each row holds the script name, the handler and the argument count. As the handlers index the
// arguments unchecked, the count must be at least one more than the highest index read:
// window_set_rectangle reads up to 3 and so has 4. Both spellings of colour share a handler, and
// names bound to F_Nothing stay callable without effect.
const BuiltinEntry kDisplayBuiltins[] = {
    {"display_get_width", F_DisplayGetWidth, 0},
    {"display_get_height", F_DisplayGetHeight, 0},
    {"display_get_colordepth", F_DisplayGetColourDepth, 0},
    {"display_get_frequency", F_DisplayGetFrequency, 0},
    {"display_get_orientation", F_DisplayGetOrientation, 0},
    {"display_set_size", F_DisplaySetSize, 2},
    {"display_set_colordepth", F_DisplaySetColourDepth, 1},
    {"display_set_frequency", F_DisplaySetFrequency, 1},
    {"display_set_all", F_DisplaySetAll, 4},
    {"display_test_all", F_DisplayTestAll, 4},
    {"display_reset", F_DisplayReset, 2},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0},
    {"display_mouse_set", F_DisplayMouseSet, 2},
    {"display_set_ui_visibility", F_DisplaySetUiVisibility, 1},
    {"display_get_windows_vertex_buffer_method", F_DisplayGetVertexBufferMethod, 0},
    {"display_set_windows_vertex_buffer_method", F_DisplaySetVertexBufferMethod, 1},
    {"display_get_windows_alternate_sync", F_DisplayGetAlternateSync, 0},
    {"display_set_windows_alternate_sync", F_DisplaySetAlternateSync, 1},
    {"draw_enable_drawevent", F_DrawEnableDrawEvent, 1},
    {"window_set_visible", F_Nothing, 1},
    {"window_get_visible", F_WindowGetVisible, 0},
    {"window_set_fullscreen", F_WindowSetFullscreen, 1},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0},
    {"window_set_showborder", F_Nothing, 1},
    {"window_get_showborder", F_Zero, 0},
    {"window_set_showicons", F_Nothing, 1},
    {"window_get_showicons", F_Zero, 0},
    {"window_set_stayontop", F_Nothing, 1},
    {"window_get_stayontop", F_Zero, 0},
    {"window_set_sizeable", F_Nothing, 1},
    {"window_get_sizeable", F_Zero, 0},
    {"window_set_caption", F_WindowSetCaption, 1},
    {"window_get_caption", F_WindowGetCaption, 0},
    {"window_set_cursor", F_WindowSetCursor, 1},
    {"window_get_cursor", F_WindowGetCursor, 0},
    {"window_set_colour", F_WindowSetColour, 1},
    {"window_set_color", F_WindowSetColour, 1},
    {"window_get_colour", F_WindowGetColour, 0},
    {"window_get_color", F_WindowGetColour, 0},
    {"window_set_min_width", F_WindowSetMinWidth, 1},
    {"window_set_max_width", F_WindowSetMaxWidth, 1},
    {"window_set_min_height", F_WindowSetMinHeight, 1},
    {"window_set_max_height", F_WindowSetMaxHeight, 1},
    {"window_set_position", F_WindowSetPosition, 2},
    {"window_set_size", F_WindowSetSize, 2},
    {"window_set_rectangle", F_WindowSetRectangle, 4},
    {"window_center", F_WindowCenter, 0},
    {"window_default", F_Nothing, 0},
    {"window_get_x", F_WindowGetX, 0},
    {"window_get_y", F_WindowGetY, 0},
    {"window_get_width", F_WindowGetWidth, 0},
    {"window_get_height", F_WindowGetHeight, 0},
    {"window_get_visible_rects", F_WindowGetVisibleRects, 4},
    {"window_mouse_get_x", F_WindowMouseGetX, 0},
    {"window_mouse_get_y", F_WindowMouseGetY, 0},
    {"window_mouse_set", F_WindowMouseSet, 2},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
    {"window_view_mouse_set", F_Nothing, 3},
    {"window_views_mouse_set", F_Nothing, 2},
};

}  // namespace

// Adding a built-in needs only a handler and a table row, since this loop registers whatever the
// table holds.
void InitDisplayFunctions() {
    for (const BuiltinEntry& e : kDisplayBuiltins) Function_Add(e.name, e.fn, e.args);
}
