#include "runtime/io/dinput.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gamepad.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/io/gamepad.h"

namespace {

struct DeviceRecord {
    DeviceRecord* next = nullptr;
    PadGuid instance;
    PadDevice* device = nullptr;
    PadDevCaps caps;
    PadJoyState state{};
    std::string instanceName, productName;
    CGamepad* pad = nullptr;
};

CGamepad* Pool[DINPUT_POOL_SIZE] = {};
// The free stack: FreeStack[0 .. FreeTop - 1], the top at FreeTop - 1.
CGamepad* FreeStack[DINPUT_POOL_SIZE] = {};
int FreeTop = 0;
DeviceRecord* Devices = nullptr;
bool InterfaceCreated = false;

CGamepad* TakeRecord() { return FreeTop > 0 ? FreeStack[--FreeTop] : nullptr; }
void PutBackRecord(CGamepad* pad) {
    if (pad != nullptr && FreeTop < DINPUT_POOL_SIZE) FreeStack[FreeTop++] = pad;
}

void ReleaseDevice(DeviceRecord* record) {
    if (record->device != nullptr) {
        record->device->Unacquire();
        PadSystem_Get()->DInputReleaseDevice(record->device);
        record->device = nullptr;
    }
}

// Attached game controllers that XInput does not serve, as new records (newest first).
bool Enumerate(DeviceRecord** list) {
    PadSystem* system = PadSystem_Get();
    std::vector<PadDeviceInstance> found;
    if (!system->DInputEnumDevices(&found)) return false;
    for (const PadDeviceInstance& d : found) {
        if (IsXInputDevice(d.product)) continue;
        PadDevice* device = system->DInputCreateDevice(d.instance);
        if (device == nullptr) continue;
        auto* record = new DeviceRecord;
        record->instance = d.instance;
        record->device = device;
        record->instanceName = d.instanceName;
        record->productName = d.productName;
        record->next = *list;
        *list = record;
    }
    return true;
}

bool InitDevice(DeviceRecord* record) {
    PadDevice* d = record->device;
    if (d->SetDataFormat() != PAD_OK) return false;
    if (d->SetCooperativeLevel() != PAD_OK) return false;
    record->caps = PadDevCaps{};
    if (d->GetCapabilities(&record->caps) != PAD_OK) return false;
    return d->SetAxisRanges(-1000, 1000) == PAD_OK;
}

void FreeList(DeviceRecord* list) {
    while (list != nullptr) {
        DeviceRecord* next = list->next;
        ReleaseDevice(list);
        delete list;
        list = next;
    }
}

void ReadIntoPad(DeviceRecord* record) {
    const PadJoyState& s = record->state;
    float buttons[DINPUT_BUTTONS];
    float axes[DINPUT_AXES];
    const uint32_t n = record->caps.buttons < DINPUT_BUTTONS ? record->caps.buttons : DINPUT_BUTTONS;
    for (uint32_t i = 0; i < DINPUT_BUTTONS; ++i) buttons[i] = i < n && s.rgbButtons[i] != 0 ? 1.0f : 0.0f;
    const int32_t values[32] = {s.lX,  s.lY,  s.lZ,  s.lRx, s.lRy, s.lRz, s.rglSlider[0], s.rglSlider[1],
                                s.lVX, s.lVY, s.lVZ, s.lVRx, s.lVRy, s.lVRz, s.rglVSlider[0], s.rglVSlider[1],
                                s.lAX, s.lAY, s.lAZ, s.lARx, s.lARy, s.lARz, s.rglASlider[0], s.rglASlider[1],
                                s.lFX, s.lFY, s.lFZ, s.lFRx, s.lFRy, s.lFRz, s.rglFSlider[0], s.rglFSlider[1]};
    for (int i = 0; i < 32; ++i) axes[i] = static_cast<float>(values[i]) / 1000.0f;
    for (int h = 0; h < 4; ++h) {
        const uint32_t pov = s.rgdwPOV[h];
        if ((pov & 0xFFFFu) == 0xFFFFu) {
            axes[32 + 2 * h] = axes[33 + 2 * h] = 0.0f;
        } else {
            const float a = static_cast<float>(pov) * 3.141592025756836f / 18000.0f;
            axes[32 + 2 * h] = std::sin(a);
            axes[33 + 2 * h] = std::cos(a);
        }
    }
    record->pad->Update(buttons, axes);
    record->pad->SetConnected(true);
}

}  // namespace

void Gamepad_CreateDirectInputPool() {
    Gamepad_DestroyDirectInputPool();
    for (int k = 0; k < DINPUT_POOL_SIZE; ++k) Pool[k] = new CGamepad(DINPUT_BUTTONS, DINPUT_AXES);
    // Full, record 0 on top.
    for (int k = 0; k < DINPUT_POOL_SIZE; ++k) FreeStack[k] = Pool[DINPUT_POOL_SIZE - 1 - k];
    FreeTop = DINPUT_POOL_SIZE;
}

void Gamepad_DestroyDirectInputPool() {
    for (CGamepad*& pad : Pool) {
        delete pad;
        pad = nullptr;
    }
    FreeTop = 0;
}

CGamepad* DirectInput_PoolRecord(int k) { return k >= 0 && k < DINPUT_POOL_SIZE ? Pool[k] : nullptr; }

bool IsXInputDevice(const PadGuid& product) {
    static const uint32_t kKnown[3] = {0x11FF28DEu, 0x02A1045Eu, 0x028E045Eu};
    uint32_t vidPid;
    std::memcpy(&vidPid, product.bytes, 4);
    for (uint32_t known : kKnown) {
        PadGuid g;
        std::memcpy(g.bytes, &known, 4);
        std::memcpy(g.bytes + 10, "PIDVID", 6);
        if (g == product) return true;
    }
    std::vector<PadRawDevice> raw;
    if (!PadSystem_Get()->RawInputDevices(&raw)) return false;
    for (const PadRawDevice& d : raw)
        if (d.hid && d.vidPid == vidPid && d.name.find("IG_") != std::string::npos) return true;
    return false;
}

int DirectInput_InitDevices() {
    if (NoDirectInput) {
        Gamepad_Setup(0);
        return 0;
    }
    PadSystem* system = PadSystem_Get();
    if (!system->DInputLoad()) {
        Gamepad_Setup(DINPUT_POOL_SIZE);
        return 0;
    }
    if (!system->DInputCreate()) return -1;
    InterfaceCreated = true;
    if (!Enumerate(&Devices)) {
        system->DInputRelease();
        InterfaceCreated = false;
        return -1;
    }
    DeviceRecord** link = &Devices;
    while (*link != nullptr) {
        DeviceRecord* record = *link;
        if (InitDevice(record)) {
            link = &record->next;
        } else {
            *link = record->next;
            ReleaseDevice(record);
            delete record;
        }
    }
    Gamepad_Setup(DINPUT_POOL_SIZE);
    return DirectInput_DeviceCount();
}

void DirectInput_Init() { DirectInput_InitDevices(); }

void DirectInput_AttachPool(int n) {
    int taken = 0;
    for (DeviceRecord* r = Devices; r != nullptr && taken < DINPUT_POOL_SIZE; r = r->next, ++taken) {
        if (r->pad != nullptr) continue;
        r->pad = TakeRecord();
        if (r->pad != nullptr) r->pad->SetDescription(r->productName.c_str());
    }
    for (int k = 0; k < n && k < DINPUT_POOL_SIZE; ++k)
        if (GAMEPAD_XINPUT_SLOTS + k < Gamepad_GetCount()) GamepadTable[static_cast<size_t>(GAMEPAD_XINPUT_SLOTS + k)] = Pool[k];
}

void DirectInput_Poll() {
    for (DeviceRecord* r = Devices; r != nullptr; r = r->next) {
        PadDevice* d = r->device;
        if (d->Poll() != PAD_OK) {
            int32_t hr;
            do hr = d->Acquire();
            while (hr == PAD_ERR_INPUTLOST);
            if (hr != PAD_OK) {
                std::memset(&r->state, 0, sizeof r->state);
                if (r->pad != nullptr) r->pad->SetConnected(false);
                continue;
            }
        }
        if (d->GetState(&r->state) != PAD_OK) continue;
        if (r->pad != nullptr) ReadIntoPad(r);
    }
}

void DirectInput_Rescan() {
    DeviceRecord* fresh = nullptr;
    if (!Enumerate(&fresh)) return;
    DeviceRecord* current = nullptr;
    DeviceRecord** tail = &current;
    auto append = [&](DeviceRecord* r) {
        r->next = nullptr;
        *tail = r;
        tail = &r->next;
    };
    while (fresh != nullptr) {
        DeviceRecord* n = fresh;
        fresh = fresh->next;
        // A device listed before keeps its record; the duplicate goes.
        DeviceRecord** old = &Devices;
        while (*old != nullptr && !((*old)->instance == n->instance)) old = &(*old)->next;
        if (*old != nullptr) {
            DeviceRecord* kept = *old;
            *old = kept->next;
            append(kept);
            ReleaseDevice(n);
            delete n;
            continue;
        }
        if (!InitDevice(n)) {
            ReleaseDevice(n);
            delete n;
            continue;
        }
        append(n);
        n->pad = TakeRecord();
        if (n->pad != nullptr) {
            n->pad->SetDescription(n->productName.c_str());
            n->pad->SetConnected(true);
        }
    }
    // What is left of the old list has gone.
    while (Devices != nullptr) {
        DeviceRecord* gone = Devices;
        Devices = gone->next;
        if (gone->pad != nullptr) {
            gone->pad->SetConnected(false);
            gone->pad->SetDescription("");
            PutBackRecord(gone->pad);
        }
        ReleaseDevice(gone);
        delete gone;
    }
    Devices = current;
}

void DirectInput_Shutdown() {
    FreeList(Devices);
    Devices = nullptr;
    if (InterfaceCreated) PadSystem_Get()->DInputRelease();
    InterfaceCreated = false;
}

int DirectInput_DeviceCount() {
    int n = 0;
    for (DeviceRecord* r = Devices; r != nullptr; r = r->next) ++n;
    return n;
}

// Window creation, first: the pool behind the DirectInput slots.
void Gamepad_InitXInputPads() { Gamepad_CreateDirectInputPool(); }
