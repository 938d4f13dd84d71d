// The pad table: slots 0-3 the XInput pads, slots from 4 on the DirectInput
// pads (dinput.h), all read in one form through the gamepad_* built-ins.
#pragma once

#include <vector>

constexpr int GAMEPAD_XINPUT_SLOTS = 4;
constexpr int GAMEPAD_XINPUT_BUTTONS = 16;
constexpr int GAMEPAD_XINPUT_AXES = 4;
// The asynchronous system event.
constexpr int GAMEPAD_SYSTEM_EVENT = 75;

// Internal code bits (what the code mapping gives).
constexpr int GP_CODE_AXIS = 0x1000;
constexpr int GP_CODE_NEGATIVE_HALF = 0x2000;
constexpr int GP_CODE_IGNORED = 0x4000;
constexpr int GP_CODE_NEGATE = 0x8000;

// The gp_* codes a built-in receives.
enum GamepadCode : int {
    gp_face1 = 32769, gp_face2, gp_face3, gp_face4, gp_shoulderl, gp_shoulderr, gp_shoulderlb, gp_shoulderrb,
    gp_select, gp_start, gp_stickl, gp_stickr, gp_padu, gp_padd, gp_padl, gp_padr,
    gp_axislh, gp_axislv, gp_axisrh, gp_axisrv
};

class CGamepad {
public:
    CGamepad(int buttonCount, int axisCount);
    CGamepad(const CGamepad&) = delete;
    CGamepad& operator=(const CGamepad&) = delete;

    // Every value of the four arrays to 0.
    void Clear();
    // The current arrays become the previous ones; the given values current.
    void Update(const float* buttons, const float* axes);
    // Posts "gamepad discovered" or "gamepad lost" on a change.
    void SetConnected(bool state);
    void SetDescription(const char* text);

    // Code already mapped. Current arrays unless previous is set.
    bool ButtonHeld(int code, bool previous) const;
    bool ButtonPressed(int code) const { return ButtonHeld(code, false) && !ButtonHeld(code, true); }
    bool ButtonReleased(int code) const { return !ButtonHeld(code, false) && ButtonHeld(code, true); }
    float ButtonValue(int code) const;
    float AxisValue(int code) const;

    bool connected = false;
    int buttonCount;
    int axisCount;
    std::vector<float> previousButtons, buttons, axes, previousAxes;
    float buttonThreshold = 0.5f;
    float axisDeadZone = 0.0f;
    float vibrationLeft = 0.0f, vibrationRight = 0.0f;
    char description[512] = {};

private:
    float AxisAsButton(int code, const std::vector<float>& values) const;
};

// The table: count and entries (null for none).
extern std::vector<CGamepad*> GamepadTable;
int Gamepad_GetCount();
CGamepad* Gamepad_Get(int slot);
// The slot that shows the pad; -1 when the pad is not in the table.
int Gamepad_SlotOf(const CGamepad* pad);
void Gamepad_SetCount(int n);

// Whether the XInput library was found.
extern bool XInputLoaded;
void XInput_Load();
void XInput_Rescan();
// Slots 0-3 with four new XInput pads, then the DirectInput pads and a rescan.
void Gamepad_Setup(int n);
// What the window procedure does on a device-change message.
void Gamepad_DeviceChange();
// The table's code for a gp_* code on a slot; for buttons or for the axis built-in.
int Gamepad_MapButton(int slot, int code);
int Gamepad_MapAxis(int slot, int code);

// Queues an asynchronous event delivering the map (replaceable for tests).
extern void (*Gamepad_PostAsyncEvent)(int map, int subtype);

// The frame's poll, the restart's discovered events and the shutdown.
void Gamepad_Update();
void Gamepad_PostDiscovered();
void Gamepad_Shutdown();
void InitGamepadFunctions();

// The legacy joystick events (two joysticks) and their detection.
void Joystick_Events();
void Joystick_Detect();
// Back to the start: any-object flag uncomputed, detection pending (tests, a new run).
void Joystick_Reset();
