// The window built-ins of the 'Misc' family: window_handle, window_device,
// set_program_priority and set_application_title.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

class GfxDevice;
class PlatformWindow;
struct RValue;

void F_WindowHandle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_WindowDevice(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SetProgramPriority(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SetApplicationTitle(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// What window_handle and window_device give scripts: a pointer-kind value whose
// payload is a handle number (never an address), null while there is no window
// or device. A handle names the object it was made for only while that object
// lives; any other value resolves to null.
uintptr_t Window_ScriptHandle();
uintptr_t Device_ScriptHandle();
PlatformWindow* Window_FromScriptHandle(const RValue* value);
GfxDevice* Device_FromScriptHandle(const RValue* value);
