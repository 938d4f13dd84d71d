// DirectInput pads: the pool of pad records behind the table's slots from 4
// on, the list of attached controllers that are not XInput controllers, their
// per-frame poll, the rescan on a device change and the shut-down.
#pragma once

#include <cstdint>

class CGamepad;
struct PadGuid;

constexpr int DINPUT_POOL_SIZE = 8;
constexpr int DINPUT_BUTTONS = 128;
constexpr int DINPUT_AXES = 40;

void Gamepad_CreateDirectInputPool();
// Window creation, first: the pool behind the DirectInput slots.
void Gamepad_InitXInputPads();
void Gamepad_DestroyDirectInputPool();
// Record k of the pool (null before the pool exists).
CGamepad* DirectInput_PoolRecord(int k);
// Window creation: the number of usable devices, or -1 when the interface or
// its enumeration failed (the pad table is then not set up).
int DirectInput_InitDevices();
void DirectInput_Init();
// Gamepad_Setup's step: the listed devices take pool records, which fill
// slots 4 to 3 + n.
void DirectInput_AttachPool(int n);
bool IsXInputDevice(const PadGuid& product);
void DirectInput_Poll();
void DirectInput_Rescan();
void DirectInput_Shutdown();
// The number of listed devices.
int DirectInput_DeviceCount();
