/*
 * Serves joystick and game controller input through SDL behind the PadSystem interface, in the
 * shapes of XInput, DirectInput, raw input lists and the older joystick calls. SdlPadSystem brings
 * up the SDL subsystems, lists what is attached and opens it; a device it creates reads its own
 * joystick from then on. Since SDL's device indices shift as pads come and go, whatever must last
 * is tied to an SDL instance id and turned back into an index on use. Virtual joysticks go into
 * SDL itself and so turn up in the same lists as real ones. PadSystem_Get hands out the SDL system
 * unless PadSystem_Set has put another in its place.
 */
#include "platform/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

bool PadGuid::operator==(const PadGuid& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }

namespace {

// An index holds only until the next device change, an instance id for as long as the pad stays
// attached. -1 when the pad is gone, or when SDL cannot count the joysticks.
int IndexOfInstance(SDL_JoystickID id) {
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

int32_t ScaleAxis(Sint16 v, int32_t min, int32_t max) {
    // -32768..32767 onto min..max.
    const double t = (static_cast<double>(v) + 32768.0) / 65535.0;
    // With 0..65535 a centred stick (v = 0) gives t = 32768/65535 and so 32768.
    return static_cast<int32_t>(min + t * (max - min) + (t * (max - min) >= 0 ? 0.5 : -0.5));
}

// Hundredths of a degree clockwise from up: right is 90 degrees, so 9000. A centred hat gives
// 0xFFFFFFFF, because 0 already means up.
uint32_t HatToPov(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

// Owns one open of the joystick and closes it when deleted; SDL counts opens, so the same pad may
// be open elsewhere too. Poll and GetState work only after Acquire. Neither of them updates SDL:
// they see what the last SDL_JoystickUpdate or event pump left.
class SdlPadDevice final : public PadDevice {
public:
    explicit SdlPadDevice(SDL_Joystick* joystick) : joystick_(joystick) {}
    ~SdlPadDevice() override { SDL_JoystickClose(joystick_); }
    int32_t SetDataFormat() override { return PAD_OK; }
    int32_t SetCooperativeLevel() override { return PAD_OK; }
    int32_t GetCapabilities(PadDevCaps* caps) override {
        // The caller fills in size before the call; a structure of another size is refused
        // untouched.
        if (caps == nullptr || caps->size != sizeof(PadDevCaps)) return PAD_ERR_FAIL;
        const int axes = SDL_JoystickNumAxes(joystick_);
        const int buttons = SDL_JoystickNumButtons(joystick_);
        const int hats = SDL_JoystickNumHats(joystick_);
        // SDL reports failure as a negative count, which the casts below would turn into a huge
        // one.
        if (axes < 0 || buttons < 0 || hats < 0) return PAD_ERR_FAIL;
        caps->flags = 1;  // attached
        caps->devType = 0x14;  // joystick
        caps->axes = static_cast<uint32_t>(axes);
        caps->buttons = static_cast<uint32_t>(buttons);
        caps->povs = static_cast<uint32_t>(hats);
        return PAD_OK;
    }
    // One range for all the axes of the device. An empty or reversed range is refused and the
    // earlier one stays in force.
    int32_t SetAxisRanges(int32_t min, int32_t max) override {
        if (min >= max) return PAD_ERR_FAIL;
        min_ = min;
        max_ = max;
        return PAD_OK;
    }
    int32_t Poll() override {
        // A pad that is gone is told apart from one that is attached but not acquired.
        if (!SDL_JoystickGetAttached(joystick_)) return PAD_ERR_INPUTLOST;
        return acquired_ ? PAD_OK : PAD_ERR_FAIL;
    }
    int32_t Acquire() override {
        // A pad plugged in again gets a new instance id, so this joystick stays detached; a new
        // device must be created for it.
        if (!SDL_JoystickGetAttached(joystick_)) return PAD_ERR_UNPLUGGED;
        acquired_ = true;
        return PAD_OK;
    }
    void Unacquire() override { acquired_ = false; }
    int32_t GetState(PadJoyState* state) override {
        if (!acquired_ || !SDL_JoystickGetAttached(joystick_)) return PAD_ERR_INPUTLOST;
        // Axes and buttons the pad lacks stay 0, whatever the axis range is.
        std::memset(state, 0, sizeof *state);
        int32_t* firstEight[8] = {&state->lX,  &state->lY,  &state->lZ,           &state->lRx,
                                  &state->lRy, &state->lRz, &state->rglSlider[0], &state->rglSlider[1]};
        // The state has room for eight axes, four hats and 128 buttons; more are left out. A
        // negative count from a failed SDL call just skips the loop.
        const int axes = std::min(SDL_JoystickNumAxes(joystick_), 8);
        for (int i = 0; i < axes; ++i) *firstEight[i] = ScaleAxis(SDL_JoystickGetAxis(joystick_, i), min_, max_);
        // Must follow the memset: a hat left at 0 would read as held up.
        for (uint32_t& pov : state->rgdwPOV) pov = 0xFFFFFFFFu;
        const int hats = std::min(SDL_JoystickNumHats(joystick_), 4);
        for (int i = 0; i < hats; ++i) state->rgdwPOV[i] = HatToPov(SDL_JoystickGetHat(joystick_, i));
        const int buttons = std::min(SDL_JoystickNumButtons(joystick_), 128);
        // Pressed is the high bit, as in DirectInput's button bytes.
        for (int i = 0; i < buttons; ++i) state->rgbButtons[i] = SDL_JoystickGetButton(joystick_, i) ? 0x80 : 0;
        return PAD_OK;
    }

private:
    SDL_Joystick* joystick_;
    int32_t min_ = -32768, max_ = 32767;
    bool acquired_ = false;
};

// Bytes 0 to 3 hold the instance id, which DInputCreateDevice reads back; the other 12 are the
// start of SDL's device GUID. The id makes two pads of one model differ, but it also means the
// value does not outlast an unplug.
PadGuid InstanceGuid(int index) {
    PadGuid g;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    const SDL_JoystickGUID device = SDL_JoystickGetDeviceGUID(index);
    std::memcpy(g.bytes, &id, 4);
    std::memcpy(g.bytes + 4, device.data, 12);
    return g;
}

// Vendor in the low half, product in the high half: vendor 0x1234 and product 0x5678 give
// 0x56781234. DirectInput's product GUIDs end in the same "PIDVID" letters.
PadGuid ProductGuid(int index) {
    PadGuid g;
    const uint32_t vidPid = static_cast<uint32_t>(SDL_JoystickGetDeviceVendor(index)) |
                            (static_cast<uint32_t>(SDL_JoystickGetDeviceProduct(index)) << 16);
    std::memcpy(g.bytes, &vidPid, 4);
    std::memcpy(g.bytes + 10, "PIDVID", 6);
    return g;
}

// XInput capability subtypes by SDL joystick type.
uint8_t SubTypeOf(SDL_JoystickType type) {
    switch (type) {
        case SDL_JOYSTICK_TYPE_GAMECONTROLLER: return 1;
        case SDL_JOYSTICK_TYPE_WHEEL: return 2;
        case SDL_JOYSTICK_TYPE_ARCADE_STICK: return 3;
        case SDL_JOYSTICK_TYPE_FLIGHT_STICK: return 4;
        case SDL_JOYSTICK_TYPE_DANCE_PAD: return 5;
        case SDL_JOYSTICK_TYPE_GUITAR: return 6;
        case SDL_JOYSTICK_TYPE_DRUM_KIT: return 8;
        case SDL_JOYSTICK_TYPE_ARCADE_PAD: return 0x13;
        // Types without a case, a throttle or an unknown one, end here.
        default: return 0;
    }
}

// The two subsystems have a flag each: the XInput calls need controllersUp_, the others
// joysticksUp_. Handles for the XInput users and the legacy ids are opened on first need and
// closed once found detached.
class SdlPadSystem final : public PadSystem {
public:
    bool XInputLoad() override {
        // A failed start is tried again at the next call; a successful one is not repeated.
        if (!controllersUp_) controllersUp_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        return controllersUp_;
    }
    uint32_t XInputGetState(int user, PadXInputState* state) override {
        SDL_GameController* c = User(user);
        if (c == nullptr) return PAD_XINPUT_NOT_CONNECTED;
        // The place in the table is the bit number in XInput's button word: A is entry 12, so
        // 0x1000. The invalid entry at 11 only keeps the later ones in place.
        static const SDL_GameControllerButton kBits[16] = {
            SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN,     SDL_CONTROLLER_BUTTON_DPAD_LEFT,
            SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_START,         SDL_CONTROLLER_BUTTON_BACK,
            SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_GUIDE,     SDL_CONTROLLER_BUTTON_INVALID,
            SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,             SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y};
        state->buttons = 0;
        for (int b = 0; b < 16; ++b)
            if (kBits[b] != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(c, kBits[b]))
                state->buttons = static_cast<uint16_t>(state->buttons | (1u << b));
        // SDL's 0..32767 becomes 0..255, rounded down: 16384 gives 127. A negative reading is
        // raised to 0 first, as it would wrap in the uint8_t.
        auto trigger = [c](SDL_GameControllerAxis a) {
            const int v = std::max<int>(0, SDL_GameControllerGetAxis(c, a));
            return static_cast<uint8_t>(v * 255 / 32767);
        };
        // SDL's Y axis grows downwards, XInput's upwards. Negating -32768 gives 32768, one too
        // many for int16_t, so it is worked out in int and clamped to 32767.
        auto up = [](Sint16 v) { return static_cast<int16_t>(std::clamp(-static_cast<int>(v), -32768, 32767)); };
        state->leftTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        state->rightTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        state->thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        state->thumbLY = up(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        state->thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
        state->thumbRY = up(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
        return PAD_OK;
    }
    uint32_t XInputGetCapabilities(int user, uint32_t, uint8_t* subType) override {
        SDL_GameController* c = User(user);
        if (c == nullptr) return PAD_XINPUT_NOT_CONNECTED;
        *subType = SubTypeOf(SDL_JoystickGetType(SDL_GameControllerGetJoystick(c)));
        return PAD_OK;
    }
    // Two zero speeds stop the motors at once; if the calls cease while they run, they stop after
    // about a second. SDL's answer is not looked at, so a pad that cannot rumble gives PAD_OK too.
    uint32_t XInputSetState(int user, uint16_t leftMotor, uint16_t rightMotor) override {
        SDL_GameController* c = User(user);
        if (c == nullptr) return PAD_XINPUT_NOT_CONNECTED;
        // Renewed every frame; the duration only bridges the gap between frames.
        SDL_GameControllerRumble(c, leftMotor, rightMotor, (leftMotor | rightMotor) != 0 ? 1000 : 0);
        return PAD_OK;
    }

    // Legacy and PadVirtual_Attach call this themselves, so it may run many times; only a start
    // that has not yet worked does anything.
    bool DInputLoad() override {
        if (!joysticksUp_) joysticksUp_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        return joysticksUp_;
    }
    bool DInputCreate() override { return joysticksUp_; }
    void DInputRelease() override {}
    // Before a successful DInputLoad this is false with `out` left alone, while a failed count
    // leaves it empty.
    bool DInputEnumDevices(std::vector<PadDeviceInstance>* out) override {
        if (!joysticksUp_) return false;
        out->clear();
        const int n = SDL_NumJoysticks();
        if (n < 0) return false;
        for (int i = 0; i < n; ++i) {
            PadDeviceInstance d;
            d.instance = InstanceGuid(i);
            d.product = ProductGuid(i);
            const char* name = SDL_JoystickNameForIndex(i);
            d.instanceName = d.productName = name != nullptr ? name : "";
            out->push_back(std::move(d));
        }
        return true;
    }
    // The GUID must come from InstanceGuid. Null when the pad has gone since it was listed or will
    // not open; otherwise the caller owns the device until DInputReleaseDevice.
    PadDevice* DInputCreateDevice(const PadGuid& instance) override {
        SDL_JoystickID id;
        std::memcpy(&id, instance.bytes, 4);
        const int index = IndexOfInstance(id);
        if (index < 0) return nullptr;
        SDL_Joystick* j = SDL_JoystickOpen(index);
        return j != nullptr ? new SdlPadDevice(j) : nullptr;
    }
    void DInputReleaseDevice(PadDevice* device) override { delete device; }
    // vidPid is packed as in ProductGuid, so entries can be matched with the DirectInput list.
    // "&IG_" is the mark by which XInput devices are known in raw input names. Unlike
    // DInputEnumDevices, it empties `out` even when it fails.
    bool RawInputDevices(std::vector<PadRawDevice>* out) override {
        out->clear();
        if (!joysticksUp_) return false;
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) {
            PadRawDevice d;
            d.vidPid = static_cast<uint32_t>(SDL_JoystickGetDeviceVendor(i)) |
                       (static_cast<uint32_t>(SDL_JoystickGetDeviceProduct(i)) << 16);
            const char* path = SDL_JoystickPathForIndex(i);
            d.name = path != nullptr ? path : "";
            // The devices the game-controller layer serves are the XInput interfaces.
            if (SDL_IsGameController(i)) d.name += "&IG_00";
            out->push_back(std::move(d));
        }
        return true;
    }

    bool JoyGetPos(int id) override { return Legacy(id) != nullptr; }
    bool JoyGetPosEx(int id, PadJoyPos* pos) override {
        SDL_Joystick* j = Legacy(id);
        if (j == nullptr || pos == nullptr) return false;
        uint32_t* axes[6] = {&pos->x, &pos->y, &pos->z, &pos->r, &pos->u, &pos->v};
        const int n = std::min(SDL_JoystickNumAxes(j), 6);
        // Every axis field is written: those the stick lacks become 0, the others span 0..65535.
        for (int a = 0; a < 6; ++a)
            *axes[a] = a < n ? static_cast<uint32_t>(ScaleAxis(SDL_JoystickGetAxis(j, a), 0, 65535)) : 0;
        pos->buttons = 0;
        const int buttons = std::min(SDL_JoystickNumButtons(j), 32);
        for (int b = 0; b < buttons; ++b)
            if (SDL_JoystickGetButton(j, b)) pos->buttons |= 1u << b;
        // Only the first hat counts here. The centred value of HatToPov is replaced by this
        // interface's own.
        pos->pov = PAD_JOY_POVCENTERED;
        if (SDL_JoystickNumHats(j) > 0) {
            const uint32_t pov = HatToPov(SDL_JoystickGetHat(j, 0));
            if (pov != 0xFFFFFFFFu) pos->pov = pov;
        }
        return true;
    }
    bool JoyGetDevCaps(int id, PadJoyCaps* caps) override {
        SDL_Joystick* j = Legacy(id);
        if (j == nullptr || caps == nullptr) return false;
        const char* name = SDL_JoystickName(j);
        caps->name = name != nullptr ? name : "";
        // In UTF-8 a byte of the form 10xxxxxx continues a character. If the first byte to be
        // dropped is one, the cut moves back to the character's lead byte, so a two-byte letter
        // across the limit goes entirely.
        if (caps->name.size() > PAD_JOY_NAME_MAX) {
            // Cut at a character boundary.
            size_t cut = PAD_JOY_NAME_MAX;
            while (cut > 0 && (static_cast<unsigned char>(caps->name[cut]) & 0xC0) == 0x80) --cut;
            caps->name.resize(cut);
        }
        // The same limits as in JoyGetPosEx, so no axis or button is announced that it would not
        // report.
        const int axes = std::clamp(SDL_JoystickNumAxes(j), 0, 6);
        caps->axes = static_cast<uint32_t>(axes);
        caps->buttons = static_cast<uint32_t>(std::clamp(SDL_JoystickNumButtons(j), 0, 32));
        caps->caps = 0;
        // X and Y have no flag; the third axis is Z, the fourth R, then U and V.
        if (axes > 2) caps->caps |= PAD_JOYCAPS_HASZ;
        if (axes > 3) caps->caps |= PAD_JOYCAPS_HASR;
        if (axes > 4) caps->caps |= PAD_JOYCAPS_HASU;
        if (axes > 5) caps->caps |= PAD_JOYCAPS_HASV;
        if (SDL_JoystickNumHats(j) > 0) caps->caps |= PAD_JOYCAPS_HASPOV | PAD_JOYCAPS_POV4DIR;
        return true;
    }

    bool DevicesChanged() override {
        if (!joysticksUp_ && !controllersUp_) return false;
        SDL_JoystickUpdate();
        std::vector<SDL_JoystickID> now;
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) now.push_back(SDL_JoystickGetDeviceInstanceID(i));
        // Ids are compared in order, so a pad swapped for another shows even though the count is
        // the same. The first call gives true if anything is attached, since known_ starts empty;
        // each change is reported once.
        const bool changed = now != known_;
        known_ = std::move(now);
        return changed;
    }

private:
    // Keeps each attached game controller in the user slot it was given.
    SDL_GameController* User(int user) {
        if (!controllersUp_ || user < 0 || user > 3) return nullptr;
        // Freed slots come first so that a new pad can take them. The others do not move up: when
        // user 0 is unplugged, user 1 stays 1 and the next new pad becomes 0.
        for (auto& c : users_)
            if (c != nullptr && !SDL_GameControllerGetAttached(c)) {
                SDL_GameControllerClose(c);
                c = nullptr;
            }
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) {
            if (!SDL_IsGameController(i)) continue;
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            bool held = false;
            // Without this check a controller would be opened again into every free slot at each
            // call.
            for (auto* c : users_)
                if (c != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) held = true;
            if (held) continue;
            // The lowest free slot is taken. With all four in use a further controller is passed
            // over until one is freed; a failed open leaves the slot empty for a later try.
            for (auto& c : users_)
                if (c == nullptr) {
                    c = SDL_GameControllerOpen(i);
                    break;
                }
        }
        return users_[static_cast<size_t>(user)];
    }
    // The legacy joystick id (0 or 1) as it is now: the joystick of that
    // device index, its state brought up to date.
    SDL_Joystick* Legacy(int id) {
        if (!DInputLoad() || id < 0 || id > 1) return nullptr;
        SDL_JoystickUpdate();
        SDL_Joystick*& j = legacy_[static_cast<size_t>(id)];
        if (j != nullptr && !SDL_JoystickGetAttached(j)) {
            SDL_JoystickClose(j);
            j = nullptr;
        }
        if (j == nullptr && id < SDL_NumJoysticks()) {
            j = SDL_JoystickOpen(id);
            // SDL reads only opened joysticks, so the update above did not cover this one.
            if (j != nullptr) SDL_JoystickUpdate();
        }
        return j;
    }

    bool controllersUp_ = false, joysticksUp_ = false;
    std::array<SDL_GameController*, 4> users_{};
    std::array<SDL_Joystick*, 2> legacy_{};
    std::vector<SDL_JoystickID> known_;
};

// Not owned: whoever sets it keeps it alive while it is in use. Null means the SDL system.
PadSystem* Installed = nullptr;

}  // namespace

// ---- virtual joysticks ----

namespace {

struct VirtualPad {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID instance = -1;
};
// A handle is a place in this list. Entries are never erased, so other handles stay valid after a
// detach; a detached one keeps a null joystick.
std::vector<VirtualPad> VirtualPads;

SDL_Joystick* VirtualJoystick(int handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= VirtualPads.size()) return nullptr;
    return VirtualPads[static_cast<size_t>(handle)].joystick;
}

}  // namespace

int PadVirtual_Attach(const char* name, int axes, int buttons, int hats) {
    if (!PadSystem_Get()->DInputLoad()) return -1;
    SDL_VirtualJoystickDesc desc;
    // The zeroed description has no callbacks, so the pad's values come only from the
    // PadVirtual_Set calls.
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_ARCADE_STICK;
    desc.naxes = static_cast<Uint16>(std::clamp(axes, 0, 64));
    desc.nbuttons = static_cast<Uint16>(std::clamp(buttons, 0, 128));
    desc.nhats = static_cast<Uint16>(std::clamp(hats, 0, 4));
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return -1;
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (j == nullptr) {
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    // The instance id is kept because the index from the attach may have shifted by the time of
    // the detach.
    VirtualPads.push_back(VirtualPad{j, SDL_JoystickInstanceID(j)});
    return static_cast<int>(VirtualPads.size() - 1);
}

// SDL applies the value at its next joystick update, not at once; the same goes for buttons and
// hats.
bool PadVirtual_SetAxis(int handle, int axis, int16_t value) {
    SDL_Joystick* j = VirtualJoystick(handle);
    return j != nullptr && SDL_JoystickSetVirtualAxis(j, axis, value) == 0;
}

bool PadVirtual_SetButton(int handle, int button, bool down) {
    SDL_Joystick* j = VirtualJoystick(handle);
    return j != nullptr && SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0) == 0;
}

bool PadVirtual_SetHat(int handle, int hat, int hundredths) {
    SDL_Joystick* j = VirtualJoystick(handle);
    if (j == nullptr) return false;
    static const Uint8 kHats[8] = {SDL_HAT_UP,   SDL_HAT_RIGHTUP,  SDL_HAT_RIGHT, SDL_HAT_RIGHTDOWN,
                                   SDL_HAT_DOWN, SDL_HAT_LEFTDOWN, SDL_HAT_LEFT,  SDL_HAT_LEFTUP};
    Uint8 value = SDL_HAT_CENTERED;
    // The reverse of HatToPov: 13500 / 4500 = 3, right and down. Anything else, such as -1 or
    // 4600, centres the hat.
    if (hundredths >= 0 && hundredths < 36000 && hundredths % 4500 == 0) value = kHats[hundredths / 4500];
    return SDL_JoystickSetVirtualHat(j, hat, value) == 0;
}

void PadVirtual_Detach(int handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= VirtualPads.size()) return;
    VirtualPad& pad = VirtualPads[static_cast<size_t>(handle)];
    // A second detach of the same handle does nothing.
    if (pad.joystick == nullptr) return;
    // The detach takes a current index, so it is looked up afresh; -1 means SDL no longer lists
    // the pad, and only the handle is closed.
    const int index = IndexOfInstance(pad.instance);
    SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    SDL_JoystickUpdate();
}

PadSystem* PadSystem_Get() {
    static SdlPadSystem sdl;
    return Installed != nullptr ? Installed : &sdl;
}

// Null brings the SDL system back, with the state it had.
void PadSystem_Set(PadSystem* system) { Installed = system; }
