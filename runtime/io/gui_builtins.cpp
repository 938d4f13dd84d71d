/*
 * Gives scripts control over the GUI layer's size, and access to device mouse positions, virtual
 * keys and the application surface. Gui_AddFunctions binds each handler to its script name; a
 * handler then reads its arguments, works on shared globals or calls the input and window code,
 * and writes its result through Real or CreateArray. The two GUI sizing handlers store settings,
 * and the projection is recomputed at once only while a GUI pass is running. Conversions from
 * window to GUI space read GUIInverseMatrix, so they are only as current as the last computation
 * of that matrix.
 */
#include "runtime/io/gui_builtins.h"

#include <cmath>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/io/window_state.h"
#include "runtime/io/io_builtins.h"
#include "runtime/io/io_state.h"
#include "runtime/io/os_queries.h"
#include "runtime/io/service_common.h"
#include "runtime/io/virtual_keys.h"
#include "runtime/io/window_state.h"
#include "runtime/render/surface.h"
#include "runtime/core/run_globals.h"

namespace {

// Guards the indexing of IODeviceMouseX and IODeviceMouseY, so test a script-supplied device here
// before touching either array.
bool ValidDevice(int device) { return device >= 0 && device < IO_DEVICES; }

// Outside a GUI pass a sizing call changes only the stored settings. Inside one the projection is
// already in use, so it is rebuilt for what is drawn next.
void RecomputeDuringGUIPass() {
    if (GUIPassActive) GR_ComputeGUIProjection();
}

// An explicit size and maximise mode exclude each other: this clears the flag and puts scales and
// offsets back to their defaults, so nothing from an earlier display_set_gui_maximise lingers.
void F_DisplaySetGuiSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    GUIWidth = static_cast<float>(TKGetInt32(args, 0));
    GUIHeight = static_cast<float>(TKGetInt32(args, 1));
    GUIMaximise = false;
    GUIMaximiseScaleX = GUIMaximiseScaleY = 1.0f;
    GUIMaximiseOffsetX = GUIMaximiseOffsetY = GUI_OFFSET_NOT_GIVEN;
    RecomputeDuringGUIPass();
    Real(result, 0.0);
}

// Defaults are written first and the arguments given then overwrite them in the order scale x,
// scale y, offset x, offset y. With two arguments, 2 and 2, both scales become 2 and both offsets
// stay GUI_OFFSET_NOT_GIVEN.
void F_DisplaySetGuiMaximise(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    GUIMaximiseOffsetX = GUIMaximiseOffsetY = GUI_OFFSET_NOT_GIVEN;
    GUIMaximise = true;
    GUIMaximiseScaleX = GUIMaximiseScaleY = 1.0f;
    // The negative size makes display_get_gui_width and display_get_gui_height report the computed
    // size instead of a fixed one.
    GUIWidth = GUIHeight = -1.0f;
    float* targets[] = {&GUIMaximiseScaleX, &GUIMaximiseScaleY, &GUIMaximiseOffsetX, &GUIMaximiseOffsetY};
    // Bounded by argc as well as by the four targets, so arguments that were not passed are not
    // read.
    for (int i = 0; i < argc && i < 4; ++i) *targets[i] = TKGetFloat(args, i);
    RecomputeDuringGUIPass();
}

void F_DisplayGetGuiWidth(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const int width = static_cast<int>(GUIWidth);
    // A stored size of zero or more is returned as it is, cut to a whole number; after maximising,
    // the stored -1 selects Display_GetGUIWidth.
    Real(result, width >= 0 ? static_cast<double>(width) : Display_GetGUIWidth());
}
void F_DisplayGetGuiHeight(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const int height = static_cast<int>(GUIHeight);
    Real(result, height >= 0 ? static_cast<double>(height) : Display_GetGUIHeight());
}

// Applies the x row of the matrix, including the y term m[4], then rounds down. With m[0] = 0.5,
// m[4] = 0 and m[12] = -10, a mouse x of 101 gives 40.5 and returns 40. An invalid device leaves
// the result untouched.
void F_DeviceMouseXToGui(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int device = TKGetInt32(args, 0);
    if (!ValidDevice(device)) return;
    const float* m = GUIInverseMatrix;
    const float mx = static_cast<float>(IODeviceMouseX[device]);
    const float my = static_cast<float>(IODeviceMouseY[device]);
    Real(result, static_cast<double>(std::floor(my * m[4] + mx * m[0] + m[12])));
}
void F_DeviceMouseYToGui(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int device = TKGetInt32(args, 0);
    if (!ValidDevice(device)) return;
    const float* m = GUIInverseMatrix;
    const float mx = static_cast<float>(IODeviceMouseX[device]);
    const float my = static_cast<float>(IODeviceMouseY[device]);
    // Floor rather than a cast keeps rounding in one direction across zero: -0.5 becomes -1, not
    // 0.
    Real(result, static_cast<double>(std::floor(my * m[5] + mx * m[1] + m[13])));
}

void F_DeviceMouseX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, GetMouseRoomX(TKGetInt32(args, 0)));
}
void F_DeviceMouseY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, GetMouseRoomY(TKGetInt32(args, 0)));
}
void F_DeviceMouseRawX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Display_DeviceMouseRawX(TKGetInt32(args, 0)));
}
void F_DeviceMouseRawY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Display_DeviceMouseRawY(TKGetInt32(args, 0)));
}

// One body serves three built-ins; Mode goes straight to IO_DeviceMouseCheck, and the
// registrations bind 0 to the plain check, 1 to pressed and 2 to released.
template <int Mode>
void F_DeviceMouseCheckButton(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int device = TKGetInt32(args, 0);
    const int button = TKGetInt32(args, 1);
    Real(result, IO_DeviceMouseCheck(device, button, Mode) ? 1.0 : 0.0);
}

void F_VirtualKeyAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int x = TKGetInt32(args, 0);
    const int y = TKGetInt32(args, 1);
    const int w = TKGetInt32(args, 2);
    const int h = TKGetInt32(args, 3);
    const int key = TKGetInt32(args, 4);
    Real(result, static_cast<double>(IO_AddVirtualKey(x, y, w, h, key)));
}

// The slot of a handle, or -1 after reporting an illegal one.
int VirtualKeySlot(RValue* args) {
    // Handles count from 1 and slots from 0: handle 1 is slot 0, while handle 0 becomes -1 and is
    // reported.
    const int slot = TKGetInt32(args, 0) - 1;
    if (slot < 0 || slot >= VIRTUAL_KEY_SLOTS) {
        Error_ReportRuntime("Illegal virtual key handle", false);
        return -1;
    }
    return slot;
}

void F_VirtualKeyDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int slot = VirtualKeySlot(args);
    // The error has already been reported when the slot is negative, so the three handle built-ins
    // simply do nothing then.
    if (slot >= 0) IO_DeleteVirtualKey(slot);
}
void F_VirtualKeyShow(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int slot = VirtualKeySlot(args);
    if (slot >= 0) IO_ShowVirtualKey(slot, true);
}
void F_VirtualKeyHide(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int slot = VirtualKeySlot(args);
    if (slot >= 0) IO_ShowVirtualKey(slot, false);
}

void F_ApplicationSurfaceEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // The size is saved before the flag changes, and only while the surface is enabled, so
    // disabling it a second time does not overwrite the size saved the first time.
    if (ApplicationSurfaceEnabled) {
        ApplicationSurfaceSavedWidth = ApplicationSurfaceWidth;
        ApplicationSurfaceSavedHeight = ApplicationSurfaceHeight;
    }
    ApplicationSurfaceEnabled = TKGetReal(args, 0) > 0.5;
}
void F_ApplicationSurfaceDrawEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
    ApplicationSurfaceDrawEnable = TKGetReal(args, 0) > 0.5;
}
void F_ApplicationSurfaceIsEnabled(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, ApplicationSurfaceEnabled ? 1.0 : 0.0);
}
void F_ApplicationGetPosition(RValue& result, CInstance*, CInstance*, int, RValue*) {
    int x = 0, y = 0, w = 0, h = 0;
    Window_GetApplicationRect(&x, &y, &w, &h);
    // The rectangle arrives as position and size but scripts get corners: x = 100 and w = 640 give
    // a left of 100 and a right of 740.
    const double values[4] = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(x + w),
                              static_cast<double>(y + h)};
    CreateArray(&result, 4, values);
}

}  // namespace

// Uses the same matrix terms as the two to_gui built-ins above, so a change to the mapping belongs
// in all three places. Both output pointers are written unconditionally and must be valid.
void Display_WindowToGUI(float x, float y, float* guiX, float* guiY) {
    const float* m = GUIInverseMatrix;
    *guiX = y * m[4] + x * m[0] + m[12];
    *guiY = y * m[5] + x * m[1] + m[13];
}

int Display_DeviceMouseRawX(int device) { return ValidDevice(device) ? IODeviceMouseX[device] : 0; }
int Display_DeviceMouseRawY(int device) { return ValidDevice(device) ? IODeviceMouseY[device] : 0; }

void Gui_AddFunctions() {
    Service_Add("display_set_gui_size", F_DisplaySetGuiSize, 2);
    Service_Add("display_set_gui_maximise", F_DisplaySetGuiMaximise, 2);
    Service_Add("display_get_gui_width", F_DisplayGetGuiWidth, 0);
    Service_Add("display_get_gui_height", F_DisplayGetGuiHeight, 0);
    Service_Add("device_mouse_x_to_gui", F_DeviceMouseXToGui, 1);
    Service_Add("device_mouse_y_to_gui", F_DeviceMouseYToGui, 1);
    Service_Add("device_mouse_x", F_DeviceMouseX, 1, "Vumo_MouseX");
    Service_Add("device_mouse_y", F_DeviceMouseY, 1, "Vumo_MouseY");
    Service_Add("device_mouse_raw_x", F_DeviceMouseRawX, 1, "Vumo_MouseXRaw");
    Service_Add("device_mouse_raw_y", F_DeviceMouseRawY, 1, "Vumo_MouseYRaw");
    Service_Add("device_mouse_check_button", F_DeviceMouseCheckButton<0>, 2, "Vumo_MouseCheckButton");
    Service_Add("device_mouse_check_button_pressed", F_DeviceMouseCheckButton<1>, 2, "Vumo_MouseCheckButtonPressed");
    Service_Add("device_mouse_check_button_released", F_DeviceMouseCheckButton<2>, 2, "Vumo_MouseCheckButtonReleased");
    Service_Add("virtual_key_add", F_VirtualKeyAdd, 5, "Vumo_AddVirtualKey");
    Service_Add("virtual_key_delete", F_VirtualKeyDelete, 1, "Vumo_DeleteVirtualKey");
    Service_Add("virtual_key_show", F_VirtualKeyShow, 1, "Vumo_ShowVirtualKey");
    Service_Add("virtual_key_hide", F_VirtualKeyHide, 1, "Vumo_HideVirtualKey");
    Service_Add("application_surface_enable", F_ApplicationSurfaceEnable, 1);
    Service_Add("application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1);
    Service_Add("application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0);
    Service_Add("application_get_position", F_ApplicationGetPosition, 0);
}
