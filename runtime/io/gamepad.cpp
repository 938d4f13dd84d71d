/*
 * Keeps a table of gamepad records, refreshes them once per poll and answers the gamepad_*
 * built-ins from them. Gamepad_Setup sizes the table, creates the XInput records and lets the
 * DirectInput side fill the remaining slots; Gamepad_Update then reads controller state into the
 * connected XInput records. A built-in turns its slot and gp_* code into an internal code, which
 * the record decodes against its current or previous arrays. XInput_Load has to run first, because
 * XInput polling is skipped while XInputLoaded is false.
 */
#include "runtime/data/async_requests.h"
#include "runtime/io/gamepad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gamepad.h"
#include "runtime/core/argget.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/rvalue.h"
#include "runtime/io/dinput.h"
#include "runtime/io/io_seams.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/io/input_event_services.h"

// The pointers are borrowed: XInputPads owns the records of slots 0-3 and the DirectInput pool
// those from 4 on, so resizing the table frees nothing.
std::vector<CGamepad*> GamepadTable;
bool XInputLoaded = false;

namespace {

// The four XInput pads the table's slots 0-3 show.
CGamepad* XInputPads[GAMEPAD_XINPUT_SLOTS] = {};
bool MissingLogged = false;

// XInput is touched only when the library loaded and bit 2 of the game header's function
// classifications is set; with either missing, rescan and poll leave slots 0-3 alone.
bool XInputPolled() { return XInputLoaded && (ArchiveHeader.functionClassifications & 4u) != 0; }

void PostPadEvent(const char* type, int slot) {
    const DsMapEntry entries[] = {
        {"event_type", 0.0, type},
        {"pad_index", static_cast<double>(slot), nullptr},
    };
    const int map = INPUT_SERVICE(CreateDsMap)(2, entries);
    Gamepad_PostAsyncEvent(map, GAMEPAD_SYSTEM_EVENT);
}

// Table slots may still point at these records, so a caller empties the table first or refills
// slots 0-3 right after. Deleting null does nothing, so a second call is allowed.
void FreeXInputPads() {
    for (CGamepad*& pad : XInputPads) {
        delete pad;
        pad = nullptr;
    }
}

}  // namespace

void (*Gamepad_PostAsyncEvent)(int map, int subtype) = PostAsyncEventWithMap;

// ---- CGamepad ----

CGamepad::CGamepad(int buttonCountIn, int axisCountIn)
    : buttonCount(buttonCountIn),
      axisCount(axisCountIn),
      previousButtons(static_cast<size_t>(buttonCountIn)),
      buttons(static_cast<size_t>(buttonCountIn)),
      axes(static_cast<size_t>(axisCountIn)),
      previousAxes(static_cast<size_t>(axisCountIn)) {
    Clear();
    DebugConsole->Output("GAMEPAD: %d axis values (last) at 0x%x\n", axisCount,
                         static_cast<unsigned>(reinterpret_cast<uintptr_t>(previousAxes.data())));
}

void CGamepad::Clear() {
    for (auto* v : {&previousButtons, &buttons, &axes, &previousAxes}) std::fill(v->begin(), v->end(), 0.0f);
}

// The swap turns the current arrays into the previous ones without copying, and the copies then
// overwrite what was two updates old. The inputs must hold at least buttonCount and axisCount
// floats.
void CGamepad::Update(const float* newButtons, const float* newAxes) {
    previousButtons.swap(buttons);
    previousAxes.swap(axes);
    std::memcpy(buttons.data(), newButtons, sizeof(float) * static_cast<size_t>(buttonCount));
    std::memcpy(axes.data(), newAxes, sizeof(float) * static_cast<size_t>(axisCount));
}

// The slot is looked up in the table, so a pad must already be in it when its state changes, or
// the event carries -1. Clearing the previous and current values together means a button held when
// the pad is lost does not show up as released.
void CGamepad::SetConnected(bool state) {
    const bool old = connected;
    connected = state;
    if (old != state) PostPadEvent(state ? "gamepad discovered" : "gamepad lost", Gamepad_SlotOf(this));
    if (!state) Clear();
}

void CGamepad::SetDescription(const char* text) {
    // strncpy writes no terminator when the text fills the count, so the last byte is set by hand;
    // longer text is cut to 511 characters.
    std::strncpy(description, text != nullptr ? text : "", sizeof description - 1);
    description[sizeof description - 1] = '\0';
}

// Reads one half of an axis as a button. Code 0x3021 without its flag bits is axis 0x21, or 33,
// with the negative half selected: a reading of -0.8 with a dead zone of 0.2 gives 0.8, and a
// reading of 0.8 gives 0.
float CGamepad::AxisAsButton(int code, const std::vector<float>& values) const {
    const int index = code & ~(GP_CODE_AXIS | GP_CODE_IGNORED | GP_CODE_NEGATIVE_HALF);
    if (index >= axisCount) return 0.0f;
    const float a = values[static_cast<size_t>(index)];
    if (code & GP_CODE_NEGATIVE_HALF) return a < -axisDeadZone ? std::fabs(a) : 0.0f;
    return a > -axisDeadZone ? a : 0.0f;
}

bool CGamepad::ButtonHeld(int code, bool previous) const {
    if (code < 0) return false;
    if (code & GP_CODE_AXIS) return AxisAsButton(code, previous ? previousAxes : axes) >= buttonThreshold;
    if (code >= buttonCount) return false;
    return (previous ? previousButtons : buttons)[static_cast<size_t>(code)] >= buttonThreshold;
}

float CGamepad::ButtonValue(int code) const {
    if (code < 0) return 0.0f;
    if (code & GP_CODE_AXIS) return AxisAsButton(code, axes);
    if (code >= buttonCount) return 0.0f;
    return buttons[static_cast<size_t>(code)];
}

float CGamepad::AxisValue(int code) const {
    if (code < 0) return 0.0f;
    if (code & GP_CODE_AXIS) {
        const int index = code & ~GP_CODE_AXIS;
        return index < axisCount ? axes[static_cast<size_t>(index)] : 0.0f;
    }
    float sign = 1.0f;
    int index = code;
    if (code & GP_CODE_NEGATE) {
        sign = -1.0f;
        index = code & ~GP_CODE_NEGATE;
    }
    if (index >= axisCount) return 0.0f;
    const float a = axes[static_cast<size_t>(index)];
    // Outside the dead zone the rest of the range is stretched to start at 0, so there is no jump
    // at the edge: with d = 0.2, a reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. At d = 1 that
    // would divide by zero, so the sign alone is returned.
    const float d = axisDeadZone;
    if (d <= 0.0f) return a * sign;
    if (std::fabs(a) < d) return 0.0f;
    const float direction = a >= 0.0f ? 1.0f : -1.0f;
    if (d >= 1.0f) return direction * sign;
    return direction * ((std::fabs(a) - d) / (1.0f - d)) * sign;
}

// ---- The table ----

int Gamepad_GetCount() { return static_cast<int>(GamepadTable.size()); }

CGamepad* Gamepad_Get(int slot) {
    if (slot < 0 || slot >= Gamepad_GetCount()) return nullptr;
    return GamepadTable[static_cast<size_t>(slot)];
}

int Gamepad_SlotOf(const CGamepad* pad) {
    for (int i = 0; i < Gamepad_GetCount(); ++i)
        if (GamepadTable[static_cast<size_t>(i)] == pad) return i;
    return -1;
}

void Gamepad_SetCount(int n) {
    DebugConsole->Output("Attempting to set gamepadcount to %d\n", n);
    GamepadTable.resize(static_cast<size_t>(n < 0 ? 0 : n), nullptr);
}

// Codes below 32768 pass through, so a script can give a button number directly. The gp_* button
// codes are consecutive and index the two tables by their distance from gp_face1, so the enum
// order and both tables must stay in step. gp_face1 gives 12 on slot 0, the bit XInput uses for A,
// and 0 on slot 4. gp_padd on slot 4 gives 0x3021, the negative half of axis 33.
int Gamepad_MapButton(int slot, int code) {
    if (code < 32768) return code;
    static const int kXInput[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
    static const int kDirect[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x1021, 0x3021, 0x3020, 0x1020};
    if (code < gp_face1 || code > gp_padr) return 0;
    return (slot < GAMEPAD_XINPUT_SLOTS ? kXInput : kDirect)[code - gp_face1];
}

// XInput reports a stick pushed up as positive, and the negate bit on its vertical axes turns that
// round: gp_axislv on slot 0 gives 0x8001, so axis 1 at 0.5 reads as -0.5 when there is no dead
// zone.
int Gamepad_MapAxis(int slot, int code) {
    if (code < 32768) return code;
    static const int kXInput[4] = {0, 0x8001, 2, 0x8003};
    static const int kDirect[4] = {0, 1, 2, 5};
    if (code < gp_axislh || code > gp_axisrv) return 0;
    return (slot < GAMEPAD_XINPUT_SLOTS ? kXInput : kDirect)[code - gp_axislh];
}

// ---- XInput ----

void XInput_Load() { XInputLoaded = PadSystem_Get()->XInputLoad(); }

void XInput_Rescan() {
    if (!XInputPolled()) return;
    PadSystem* system = PadSystem_Get();
    for (int i = 0; i < GAMEPAD_XINPUT_SLOTS; ++i) {
        CGamepad* pad = Gamepad_Get(i);
        if (pad == nullptr) continue;
        PadXInputState state;
        if (system->XInputGetState(i, &state) != PAD_OK) {
            if (pad->connected) {
                pad->SetDescription("");
                pad->SetConnected(false);
            }
            continue;
        }
        if (pad->connected) continue;
        pad->SetConnected(true);
        uint8_t subType = 0;
        if (system->XInputGetCapabilities(i, 0, &subType) != PAD_OK) continue;
        static const char* const kNames[] = {
            nullptr,
            "Xbox 360 Controller (XInput STANDARD GAMEPAD)",
            "Xbox 360 Controller (XInput WHEEL)",
            "Xbox 360 Controller (XInput ARCADE STICK)",
            "Xbox 360 Controller (XInput FLIGHT STICK)",
            "Xbox 360 Controller (XInput DANCE PAD)",
            "Xbox 360 Controller (XInput GUITAR)",
            nullptr,
            "Xbox 360 Controller (XInput DRUM KIT)",
        };
        // The array is indexed by the XInput subtype: 3 gives the arcade stick, while 0, 7 and
        // anything past 8 have no name here and leave the description alone.
        if (subType < sizeof kNames / sizeof kNames[0] && kNames[subType] != nullptr)
            pad->SetDescription(kNames[subType]);
    }
}

namespace {

// Bits 10 and 11 are replaced by the triggers' analogue values, which is where gp_shoulderlb and
// gp_shoulderrb map. A trigger at 128 gives 0.5 and so just reaches the default threshold. A stick
// at -32768 gives -1.0, and at 32767 a little under 1.0.
void XInput_UpdatePad(int slot, CGamepad* pad, const PadXInputState& state) {
    float b[GAMEPAD_XINPUT_BUTTONS];
    for (int i = 0; i < GAMEPAD_XINPUT_BUTTONS; ++i) b[i] = (state.buttons >> i) & 1u ? 1.0f : 0.0f;
    b[10] = static_cast<float>(state.leftTrigger) / 256.0f;
    b[11] = static_cast<float>(state.rightTrigger) / 256.0f;
    const float a[GAMEPAD_XINPUT_AXES] = {
        static_cast<float>(state.thumbLX) / 32768.0f, static_cast<float>(state.thumbLY) / 32768.0f,
        static_cast<float>(state.thumbRX) / 32768.0f, static_cast<float>(state.thumbRY) / 32768.0f};
    pad->Update(b, a);
    // Vibration is sent again with each poll. The two fields must stay within 0 to 1, or the
    // product does not fit the 16-bit value; F_SetVibration clamps them.
    PadSystem_Get()->XInputSetState(slot, static_cast<uint16_t>(pad->vibrationLeft * 65535.0f),
                                    static_cast<uint16_t>(pad->vibrationRight * 65535.0f));
}

}  // namespace

// The records have to be in the table before XInput_Rescan, which reaches them through their
// slots. A second call replaces the XInput records, so their thresholds and dead zones return to
// the defaults.
void Gamepad_Setup(int n) {
    Gamepad_SetCount(GAMEPAD_XINPUT_SLOTS + n);
    FreeXInputPads();
    for (int i = 0; i < GAMEPAD_XINPUT_SLOTS; ++i) {
        XInputPads[i] = new CGamepad(GAMEPAD_XINPUT_BUTTONS, GAMEPAD_XINPUT_AXES);
        GamepadTable[static_cast<size_t>(i)] = XInputPads[i];
    }
    if (!NoDirectInput) DirectInput_AttachPool(n);
    XInput_Rescan();
}

void Gamepad_DeviceChange() {
    Joystick_Detect();
    XInput_Rescan();
    if (!NoDirectInput) DirectInput_Rescan();
}

// Device changes are handled first, so a controller found now is already polled in this call. The
// loop skips disconnected pads, and it is XInput_Rescan that brings one back.
void Gamepad_Update() {
    // The window procedure's device-change message: attached or removed controllers.
    if (PadSystem_Get()->DevicesChanged()) Gamepad_DeviceChange();
    if (!NoDirectInput) DirectInput_Poll();
    if (!XInputPolled()) return;
    PadSystem* system = PadSystem_Get();
    for (int i = 0; i < GAMEPAD_XINPUT_SLOTS; ++i) {
        CGamepad* pad = Gamepad_Get(i);
        if (pad == nullptr || !pad->connected) continue;
        PadXInputState state;
        if (system->XInputGetState(i, &state) != PAD_OK) {
            pad->SetDescription("");
            pad->SetConnected(false);
        } else {
            XInput_UpdatePad(i, pad, state);
        }
    }
}

// Calls PostPadEvent directly, because SetConnected stays silent when the state does not change
// and these pads are already connected.
void Gamepad_PostDiscovered() {
    for (int i = 0; i < Gamepad_GetCount(); ++i) {
        CGamepad* pad = GamepadTable[static_cast<size_t>(i)];
        if (pad != nullptr && pad->connected) PostPadEvent("gamepad discovered", i);
    }
}

// The table is emptied first so that no slot points at a record while it is being freed, and the
// pool goes last, after DirectInput has shut down.
void Gamepad_Shutdown() {
    Gamepad_SetCount(0);
    FreeXInputPads();
    if (!NoDirectInput) DirectInput_Shutdown();
    Gamepad_DestroyDirectInputPool();
}

// ---- Built-ins ----

namespace {

void NotFoundOnce() {
    if (XInputLoaded || MissingLogged) return;
    MissingLogged = true;
    DebugConsole->Output("!!!!! %s not found. Gamepad support disabled\n", "xinput1_3.dll");
}

CGamepad* PadArg(RValue* args) { return Gamepad_Get(TKGetInt32(args, 0)); }

void F_IsSupported(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, XInputLoaded ? 1.0 : 0.0);
}
void F_GetDeviceCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, Gamepad_GetCount());
}
void F_IsConnected(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    if (CGamepad* pad = PadArg(args)) RValue_SetNumber(&result, pad->connected ? 1.0 : 0.0);
}
void F_GetDescription(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CGamepad* pad = PadArg(args);
    RValue_AssignString(&result, pad != nullptr ? pad->description : "");
}
void F_GetButtonThreshold(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    if (CGamepad* pad = PadArg(args)) RValue_SetNumber(&result, pad->buttonThreshold);
}
void F_SetButtonThreshold(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    CGamepad* pad = PadArg(args);
    const float t = TKGetFloat(args, 1);
    if (pad == nullptr) return;
    // Both ends are allowed. A value outside the range, or NaN, leaves the old threshold in place
    // and shows the message.
    if (t >= 0.0f && t <= 1.0f)
        pad->buttonThreshold = t;
    else
        Error_ShowMessage("Button threshold is outside the accepted range", false);
}
void F_GetAxisDeadzone(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    if (CGamepad* pad = PadArg(args)) RValue_SetNumber(&result, pad->axisDeadZone);
}
void F_SetAxisDeadzone(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    CGamepad* pad = PadArg(args);
    const float d = TKGetFloat(args, 1);
    if (pad == nullptr) return;
    if (d >= 0.0f && d <= 1.0f)
        pad->axisDeadZone = d;
    else
        Error_ShowMessage("Axis dead zone is outside the accepted range", false);
}
void F_ButtonCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    if (CGamepad* pad = PadArg(args)) RValue_SetNumber(&result, pad->connected ? pad->buttonCount : 0);
}
void F_AxisCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    if (CGamepad* pad = PadArg(args)) RValue_SetNumber(&result, pad->connected ? pad->axisCount : 0);
}

// Shared body of the button built-ins; read receives the pad and the mapped code. Connection is
// not tested, since SetConnected has cleared the arrays of a lost pad and its values are 0.
template <typename Fn>
void ButtonBuiltin(RValue& result, RValue* args, Fn&& read) {
    RValue_SetNumber(&result, 0.0);
    NotFoundOnce();
    const int slot = TKGetInt32(args, 0);
    const int code = TKGetInt32(args, 1);
    CGamepad* pad = Gamepad_Get(slot);
    if (pad != nullptr) RValue_SetNumber(&result, read(pad, Gamepad_MapButton(slot, code)));
}
void F_ButtonCheck(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ButtonBuiltin(result, args, [](CGamepad* p, int c) { return p->ButtonHeld(c, false) ? 1.0 : 0.0; });
}
void F_ButtonCheckPressed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ButtonBuiltin(result, args, [](CGamepad* p, int c) { return p->ButtonPressed(c) ? 1.0 : 0.0; });
}
void F_ButtonCheckReleased(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ButtonBuiltin(result, args, [](CGamepad* p, int c) { return p->ButtonReleased(c) ? 1.0 : 0.0; });
}
void F_ButtonValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ButtonBuiltin(result, args, [](CGamepad* p, int c) { return static_cast<double>(p->ButtonValue(c)); });
}
void F_AxisValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    NotFoundOnce();
    const int slot = TKGetInt32(args, 0);
    const int code = TKGetInt32(args, 1);
    if (CGamepad* pad = Gamepad_Get(slot)) RValue_SetNumber(&result, pad->AxisValue(Gamepad_MapAxis(slot, code)));
}
void F_SetVibration(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    NotFoundOnce();
    CGamepad* pad = PadArg(args);
    const float left = TKGetFloat(args, 1);
    const float right = TKGetFloat(args, 2);
    if (pad == nullptr) return;
    // Clamped and stored here, then sent by XInput_UpdatePad at the next poll if the slot is a
    // connected XInput pad.
    pad->vibrationLeft = left < 0.0f ? 0.0f : (left > 1.0f ? 1.0f : left);
    pad->vibrationRight = right < 0.0f ? 0.0f : (right > 1.0f ? 1.0f : right);
}
void F_SetColour(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetNumber(&result, 0.0);
    NotFoundOnce();
    if (PadArg(args) == nullptr) return;
    const uint32_t colour = TKGetUint32(args, 1);
    // Swaps the lowest and third bytes, turning blue-green-red order into red-green-blue: 0x0000FF
    // becomes 0xFF0000 and is printed as 0x1ff0000.
    const uint32_t rgb = ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
    DebugConsole->Output("setting pad color to 0x%x\n", 0x01000000u | rgb);
}

}  // namespace

void InitGamepadFunctions() {
    XInput_Load();
    Function_Add("gamepad_is_supported", F_IsSupported, 0);
    Function_Add("gamepad_get_device_count", F_GetDeviceCount, 0);
    Function_Add("gamepad_is_connected", F_IsConnected, 1);
    Function_Add("gamepad_get_description", F_GetDescription, 1);
    Function_Add("gamepad_get_button_threshold", F_GetButtonThreshold, 1);
    Function_Add("gamepad_set_button_threshold", F_SetButtonThreshold, 2);
    Function_Add("gamepad_get_axis_deadzone", F_GetAxisDeadzone, 1);
    Function_Add("gamepad_set_axis_deadzone", F_SetAxisDeadzone, 2);
    Function_Add("gamepad_button_count", F_ButtonCount, 1);
    Function_Add("gamepad_button_check", F_ButtonCheck, 2);
    Function_Add("gamepad_button_check_pressed", F_ButtonCheckPressed, 2);
    Function_Add("gamepad_button_check_released", F_ButtonCheckReleased, 2);
    Function_Add("gamepad_button_value", F_ButtonValue, 2);
    Function_Add("gamepad_axis_count", F_AxisCount, 1);
    Function_Add("gamepad_axis_value", F_AxisValue, 2);
    Function_Add("gamepad_set_vibration", F_SetVibration, 3);
    Function_Add("gamepad_set_colour", F_SetColour, 2);
    Function_Add("gamepad_set_color", F_SetColour, 2);
}
