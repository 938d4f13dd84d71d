// Game controllers and joysticks in the three shapes the pad table reads:
// XInput-style pads (user slots 0-3 with a button word, triggers and thumbs),
// DirectInput-style devices (enumerated, set up, polled into a joystick
// state) and the two legacy joysticks. The system implementation stands on
// SDL's game-controller and joystick layers: controllers SDL knows as game
// controllers are the XInput pads, every other joystick a DirectInput device.
// Tests install their own implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Answers of the calls below.
constexpr int32_t PAD_OK = 0;
constexpr int32_t PAD_ERR_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t PAD_ERR_INPUTLOST = static_cast<int32_t>(0x8007001Eu);
constexpr int32_t PAD_ERR_UNPLUGGED = static_cast<int32_t>(0x80040209u);
constexpr uint32_t PAD_XINPUT_NOT_CONNECTED = 1167;

struct PadXInputState {
    uint16_t buttons = 0;  // bit 0 pad up ... bit 12 A, 13 B, 14 X, 15 Y
    uint8_t leftTrigger = 0, rightTrigger = 0;
    int16_t thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;  // y positive up
};

struct PadGuid {
    uint8_t bytes[16] = {};
    bool operator==(const PadGuid& other) const;
};

// The extended joystick state (272 bytes, field order fixed).
struct PadJoyState {
    int32_t lX, lY, lZ, lRx, lRy, lRz;
    int32_t rglSlider[2];
    uint32_t rgdwPOV[4];  // hundredths of degrees clockwise from up; low word 0xFFFF centred
    uint8_t rgbButtons[128];
    int32_t lVX, lVY, lVZ, lVRx, lVRy, lVRz;
    int32_t rglVSlider[2];
    int32_t lAX, lAY, lAZ, lARx, lARy, lARz;
    int32_t rglASlider[2];
    int32_t lFX, lFY, lFZ, lFRx, lFRy, lFRz;
    int32_t rglFSlider[2];
};
static_assert(sizeof(PadJoyState) == 272, "joystick state layout");

struct PadDevCaps {
    uint32_t size = 44;
    uint32_t flags = 0, devType = 0;
    uint32_t axes = 0, buttons = 0, povs = 0;
    uint32_t ffSamplePeriod = 0, ffMinTimeResolution = 0, firmwareRevision = 0, hardwareRevision = 0,
             ffDriverVersion = 0;
};
static_assert(sizeof(PadDevCaps) == 44, "capabilities layout");

// A legacy joystick's capabilities (the multimedia joystick form): the product
// name (at most 31 bytes), the axes in use (X, Y, Z, R, U, V: at most 6), the
// buttons (at most 32) and the capability bits below.
constexpr uint32_t PAD_JOYCAPS_HASZ = 0x01;
constexpr uint32_t PAD_JOYCAPS_HASR = 0x02;
constexpr uint32_t PAD_JOYCAPS_HASU = 0x04;
constexpr uint32_t PAD_JOYCAPS_HASV = 0x08;
constexpr uint32_t PAD_JOYCAPS_HASPOV = 0x10;
constexpr uint32_t PAD_JOYCAPS_POV4DIR = 0x20;
constexpr size_t PAD_JOY_NAME_MAX = 31;
struct PadJoyCaps {
    std::string name;
    uint32_t axes = 0, buttons = 0, caps = 0;
};

// A legacy joystick's position: six axes 0-65535, the button mask (bit n-1:
// button n) and the point of view in hundredths of degrees clockwise from up.
constexpr uint32_t PAD_JOY_POVCENTERED = 0xFFFF;
struct PadJoyPos {
    uint32_t x = 0, y = 0, z = 0, r = 0, u = 0, v = 0;
    uint32_t buttons = 0;
    uint32_t pov = PAD_JOY_POVCENTERED;
};

// One attached game controller as the enumeration reports it.
struct PadDeviceInstance {
    PadGuid instance;
    PadGuid product;  // first 32 bits product id × 65536 + vendor id, last 6 bytes "PIDVID"
    std::string instanceName, productName;
};

// One entry of the raw-input device list.
struct PadRawDevice {
    bool hid = true;
    uint32_t vidPid = 0;  // vendor in the low 16 bits, product in the high
    std::string name;     // the device path; XInput interfaces carry "IG_"
};

// A created DirectInput-style device.
class PadDevice {
public:
    virtual ~PadDevice() = default;
    virtual int32_t SetDataFormat() = 0;
    virtual int32_t SetCooperativeLevel() = 0;
    virtual int32_t GetCapabilities(PadDevCaps* caps) = 0;
    // Sets the range of every axis; an error when any fails.
    virtual int32_t SetAxisRanges(int32_t min, int32_t max) = 0;
    virtual int32_t Poll() = 0;
    virtual int32_t Acquire() = 0;
    virtual void Unacquire() = 0;
    virtual int32_t GetState(PadJoyState* state) = 0;
};

class PadSystem {
public:
    virtual ~PadSystem() = default;
    // XInput side (user 0-3).
    virtual bool XInputLoad() = 0;
    virtual uint32_t XInputGetState(int user, PadXInputState* state) = 0;
    virtual uint32_t XInputGetCapabilities(int user, uint32_t flags, uint8_t* subType) = 0;
    virtual uint32_t XInputSetState(int user, uint16_t leftMotor, uint16_t rightMotor) = 0;
    // DirectInput side.
    virtual bool DInputLoad() = 0;
    virtual bool DInputCreate() = 0;
    virtual void DInputRelease() = 0;
    virtual bool DInputEnumDevices(std::vector<PadDeviceInstance>* out) = 0;
    virtual PadDevice* DInputCreateDevice(const PadGuid& instance) = 0;  // null on failure
    virtual void DInputReleaseDevice(PadDevice* device) = 0;
    virtual bool RawInputDevices(std::vector<PadRawDevice>* out) = 0;
    // The two legacy joysticks (id 0, 1): presence, position and capabilities;
    // false (nothing written) for a joystick that is not there.
    virtual bool JoyGetPos(int id) = 0;
    virtual bool JoyGetPosEx(int id, PadJoyPos* pos) = 0;
    virtual bool JoyGetDevCaps(int id, PadJoyCaps* caps) = 0;
    // Whether controllers were attached or removed since the last call.
    virtual bool DevicesChanged() = 0;
};

// The installed system; the SDL one unless a test installed another.
PadSystem* PadSystem_Get();
// Installs a system (null: back to the SDL one).
void PadSystem_Set(PadSystem* system);

// Virtual joysticks on the system layer (tests): attached with a name and
// axis, button and hat counts; the handle (0 or more) or -1. Axes take
// -32768..32767; a hat takes hundredths of degrees clockwise from up in steps
// of 4500, anything else centres it. The new values are read at the next poll.
int PadVirtual_Attach(const char* name, int axes, int buttons, int hats);
bool PadVirtual_SetAxis(int handle, int axis, int16_t value);
bool PadVirtual_SetButton(int handle, int button, bool down);
bool PadVirtual_SetHat(int handle, int hat, int hundredths);
void PadVirtual_Detach(int handle);
