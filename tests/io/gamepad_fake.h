// A pad system of the test's making: XInput users and DirectInput devices
// that the test plugs in, moves and pulls out; and a recorder of the events
// and ds maps the pad table posts.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gamepad.h"
#include "runtime/run/run_services.h"

// A device that answers from its public fields. The system that made it fills them in, and a test
// changes them later through Sync and Unplug.
struct FakePadDevice : PadDevice {
    PadDevCaps caps;
    PadJoyState state{};
    bool attached = true;
    bool failInit = false;
    // This is the only call that failInit affects; the other set-up calls succeed whatever it
    // says.
    int32_t SetDataFormat() override { return failInit ? PAD_ERR_FAIL : PAD_OK; }
    int32_t SetCooperativeLevel() override { return PAD_OK; }
    int32_t GetCapabilities(PadDevCaps* out) override {
        *out = caps;
        return PAD_OK;
    }
    int32_t SetAxisRanges(int32_t, int32_t) override { return PAD_OK; }
    int32_t Poll() override { return attached ? PAD_OK : PAD_ERR_INPUTLOST; }
    // A detached device fails here too, with another code than Poll, so acquiring it again after
    // lost input does not bring it back.
    int32_t Acquire() override { return attached ? PAD_OK : PAD_ERR_UNPLUGGED; }
    void Unacquire() override {}
    int32_t GetState(PadJoyState* out) override {
        *out = state;
        // The state is copied out even when the device is detached, so only the return code tells
        // a caller that the input is lost.
        return attached ? PAD_OK : PAD_ERR_INPUTLOST;
    }
};

// The description a device is built from. Buttons, axes, povs and failInit are read once, when the
// device is created; a later change of state reaches a live device through Sync.
struct FakeJoystick {
    PadDeviceInstance instance;
    std::string rawName;
    uint32_t buttons = 12, axes = 6, povs = 1;
    PadJoyState state{};
    bool failInit = false;
};

class FakePadSystem : public PadSystem {
public:
    bool xinputPresent = true, dinputPresent = true, createOk = true, enumOk = true;
    bool xinputConnected[4] = {};
    uint8_t subType[4] = {1, 1, 1, 1};
    PadXInputState xinput[4];
    // The last two values given to XInputSetState for each user, l before r. They are stored
    // whether or not the user is connected.
    uint16_t motors[4][2] = {};
    std::vector<FakeJoystick> joysticks;
    // Owns the devices handed out. A released device leaves a null slot behind, so positions stay
    // stable and each loop over the list has to allow for null.
    std::vector<std::unique_ptr<FakePadDevice>> created;
    int releasedDevices = 0;
    bool changed = false;
    bool legacy[2] = {};
    uint32_t legacyX[2] = {32767, 32767}, legacyY[2] = {32767, 32767}, legacyButtons[2] = {};
    // The other axes and the hat of the legacy joysticks (x, y and buttons above), and their capabilities.
    PadJoyPos legacyMore[2];
    PadJoyCaps legacyCaps[2];

    static PadGuid Guid(uint8_t tag) {
        PadGuid g;
        g.bytes[0] = tag;
        return g;
    }
    // Packs the vendor into the low 16 bits and the product into the high ones: 0x1234 and 0x5678
    // give 0x56781234 in the first four bytes. RawInputDevices copies the same four bytes into
    // vidPid, so both listings agree about a joystick.
    static PadGuid Product(uint16_t vendor, uint16_t product) {
        PadGuid g;
        const uint32_t v = vendor | (static_cast<uint32_t>(product) << 16);
        std::memcpy(g.bytes, &v, 4);
        std::memcpy(g.bytes + 10, "PIDVID", 6);
        return g;
    }
    // The returned reference points into the joysticks vector, so another Plug or an Unplug can
    // invalidate it. Set the fields before plugging in the next one.
    FakeJoystick& Plug(uint8_t tag, const char* name, uint16_t vendor = 0x1234, uint16_t product = 0x5678) {
        FakeJoystick j;
        j.instance.instance = Guid(tag);
        j.instance.product = Product(vendor, product);
        j.instance.instanceName = j.instance.productName = name;
        j.rawName = std::string("\\\\?\\HID#VID_") + name;
        joysticks.push_back(j);
        return joysticks.back();
    }
    // Takes the first joystick with this tag out of the listings and detaches the live devices
    // made from it. The devices stay allocated, so a pointer the pad code still holds remains
    // valid until it releases the device.
    void Unplug(uint8_t tag) {
        for (size_t i = 0; i < joysticks.size(); ++i)
            if (joysticks[i].instance.instance.bytes[0] == tag) {
                joysticks.erase(joysticks.begin() + static_cast<long>(i));
                break;
            }
        for (auto& d : created)
            if (d && devTag.count(d.get()) && devTag[d.get()] == tag) d->attached = false;
    }
    // Copies each joystick's state into its live devices.
    void Sync() {
        // A device whose joystick has been unplugged finds no match here and keeps its last state.
        for (auto& d : created) {
            if (!d || !devTag.count(d.get())) continue;
            for (auto& j : joysticks)
                if (j.instance.instance.bytes[0] == devTag[d.get()]) d->state = j.state;
        }
    }

    bool XInputLoad() override { return xinputPresent; }
    // The user number indexes the arrays directly, so it must be 0 to 3.
    uint32_t XInputGetState(int user, PadXInputState* out) override {
        if (!xinputConnected[user]) return PAD_XINPUT_NOT_CONNECTED;
        *out = xinput[user];
        return PAD_OK;
    }
    uint32_t XInputGetCapabilities(int user, uint32_t, uint8_t* out) override {
        if (!xinputConnected[user]) return PAD_XINPUT_NOT_CONNECTED;
        *out = subType[user];
        return PAD_OK;
    }
    uint32_t XInputSetState(int user, uint16_t l, uint16_t r) override {
        motors[user][0] = l;
        motors[user][1] = r;
        return PAD_OK;
    }
    bool DInputLoad() override { return dinputPresent; }
    bool DInputCreate() override { return createOk; }
    void DInputRelease() override {}
    bool DInputEnumDevices(std::vector<PadDeviceInstance>* out) override {
        if (!enumOk) return false;
        out->clear();
        for (auto& j : joysticks) out->push_back(j.instance);
        return true;
    }
    // Looks the joystick up by its instance id, not its product, so two pads of the same model
    // stay distinct. The system keeps ownership of the result; an id that is not plugged in gives
    // null.
    PadDevice* DInputCreateDevice(const PadGuid& g) override {
        for (auto& j : joysticks)
            if (j.instance.instance == g) {
                auto d = std::make_unique<FakePadDevice>();
                d->caps.buttons = j.buttons;
                d->caps.axes = j.axes;
                d->caps.povs = j.povs;
                d->state = j.state;
                d->failInit = j.failInit;
                // The tag is the link back to the joystick, which Sync and Unplug use to find this
                // device.
                devTag[d.get()] = g.bytes[0];
                created.push_back(std::move(d));
                return created.back().get();
            }
        return nullptr;
    }
    void DInputReleaseDevice(PadDevice* device) override {
        for (auto& d : created)
            if (d.get() == device) {
                // The tag goes before the device is destroyed, since the pointer is its key and a
                // later device may get the same address.
                devTag.erase(d.get());
                d.reset();
                ++releasedDevices;
            }
    }
    bool RawInputDevices(std::vector<PadRawDevice>* out) override {
        out->clear();
        for (auto& j : joysticks) {
            PadRawDevice r;
            std::memcpy(&r.vidPid, j.instance.product.bytes, 4);
            r.name = j.rawName;
            out->push_back(r);
        }
        return true;
    }
    bool JoyGetPos(int id) override { return legacy[id]; }
    bool JoyGetPosEx(int id, PadJoyPos* pos) override {
        if (!legacy[id]) return false;
        *pos = legacyMore[id];
        // These three come after the copy of legacyMore, which would otherwise overwrite them.
        pos->x = legacyX[id];
        pos->y = legacyY[id];
        pos->buttons = legacyButtons[id];
        return true;
    }
    bool JoyGetDevCaps(int id, PadJoyCaps* caps) override {
        if (!legacy[id]) return false;
        *caps = legacyCaps[id];
        return true;
    }
    bool DevicesChanged() override {
        // A change is reported once: the flag is read and cleared, so the next call answers false
        // until the test sets it again.
        const bool c = changed;
        changed = false;
        return c;
    }

private:
    std::map<PadDevice*, uint8_t> devTag;
};

// One recorded ds map: its keys in order with their number or text.
struct RecordedEntry {
    // A null text is recorded as "" with isText false, so isText is what separates a number entry
    // from an empty text.
    std::string key;
    double number;
    bool isText;
    std::string text;
};
using RecordedMap = std::vector<RecordedEntry>;
// Maps made through CreateDsMap and not yet deleted, by id.
extern std::map<int, RecordedMap> RecordedMaps;
// Counts only the deletes that hit a recorded map; deleting an unknown id or the same id twice
// adds nothing.
extern int RecordedMapsDeleted;
// Gives the first entry with this key, or null. The pointer lies inside the map and dies with it.
const RecordedEntry* RecordedFind(const RecordedMap& map, const char* key);

// The posted asynchronous events with their maps' entries.
struct PostedPadEvent {
    int subtype;
    std::string type;
    double padIndex;
};
extern std::vector<PostedPadEvent> PostedPadEvents;
// A run-services table whose CreateDsMap records the entries and whose
// DsMap_Delete forgets them, and a recorder of the posted pad events.
void PadEventRecorder_Install();
void PadEventRecorder_Remove();
