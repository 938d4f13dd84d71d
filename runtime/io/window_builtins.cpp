// window_handle and window_device hand out checked handle numbers; the
// program's priority and the window text set directly.
#include "runtime/io/window_builtins.h"

#include "platform/priority.h"
#include "platform/window.h"
#include "runtime/core/argget.h"
#include "runtime/core/rvalue.h"
#include "runtime/render/device.h"
#include "runtime/render/main_window.h"

namespace {

// A handle number stands for one object: a tag for the kind and a serial that
// moves on whenever the live object of that kind is another one.
struct LiveHandle {
    const void* object = nullptr;
    uint32_t serial = 0;
};
LiveHandle WindowHandle, DeviceHandle;
constexpr uintptr_t WINDOW_HANDLE_TAG = 0x57000000u;
constexpr uintptr_t DEVICE_HANDLE_TAG = 0x44000000u;
constexpr uint32_t HANDLE_SERIAL_MASK = 0x00FFFFFFu;

uintptr_t HandleFor(LiveHandle& handle, uintptr_t tag, const void* object) {
    if (object == nullptr) return 0;
    if (object != handle.object) {
        handle.object = object;
        handle.serial = (handle.serial + 1) & HANDLE_SERIAL_MASK;
        if (handle.serial == 0) handle.serial = 1;
    }
    return tag | handle.serial;
}

bool Names(LiveHandle& handle, uintptr_t tag, const void* live, const RValue* value) {
    if (value == nullptr || value->Kind() != KIND_PTR || live == nullptr) return false;
    return reinterpret_cast<uintptr_t>(value->ptr) == HandleFor(handle, tag, live);
}

void SetPointer(RValue& result, uintptr_t handle) {
    RValue_Free(&result);
    result.ptr = reinterpret_cast<void*>(handle);
    result.flags = 0;
    result.kind = KIND_PTR;
}

}  // namespace

uintptr_t Window_ScriptHandle() { return HandleFor(WindowHandle, WINDOW_HANDLE_TAG, MainWindow); }

uintptr_t Device_ScriptHandle() { return HandleFor(DeviceHandle, DEVICE_HANDLE_TAG, D3DDevice); }

PlatformWindow* Window_FromScriptHandle(const RValue* value) {
    return Names(WindowHandle, WINDOW_HANDLE_TAG, MainWindow, value) ? MainWindow : nullptr;
}

GfxDevice* Device_FromScriptHandle(const RValue* value) {
    return Names(DeviceHandle, DEVICE_HANDLE_TAG, D3DDevice, value) ? D3DDevice : nullptr;
}

void F_WindowHandle(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetPointer(result, Window_ScriptHandle());
}

void F_WindowDevice(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetPointer(result, Device_ScriptHandle());
}

// -3 idle, -2 lowest, -1 below normal, 0 (and anything outside -3..3) normal,
// 1 above normal, 2 highest in the high class, 3 time-critical in the real-time class.
void F_SetProgramPriority(RValue&, CInstance*, CInstance*, int, RValue* args) {
    switch (TKGetInt32(args, 0)) {
        case -3: Process_SetPriority(PriorityClass::Idle, -15); break;
        case -2: Process_SetPriority(PriorityClass::Normal, -2); break;
        case -1: Process_SetPriority(PriorityClass::Normal, -1); break;
        case 1: Process_SetPriority(PriorityClass::Normal, 1); break;
        case 2: Process_SetPriority(PriorityClass::High, 2); break;
        case 3: Process_SetPriority(PriorityClass::RealTime, 15); break;
        default: Process_SetPriority(PriorityClass::Normal, 0); break;
    }
}

// The window text from the given bytes as they are; the stored caption stays.
void F_SetApplicationTitle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* text = TKGetString(args, 0);
    if (MainWindow != nullptr) MainWindow->SetTitle(text != nullptr ? text : "");
}
