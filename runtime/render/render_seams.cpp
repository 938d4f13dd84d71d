#include "runtime/render/render_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"
#include "runtime/render/vertex_buffer.h"

// Frame statistics of the debug overlay.

// Input, window and system services.
SEAM_VOID(OS_RequestPauseEvent, "OS_RequestPauseEvent", ())
SEAM_VOID(Gamepad_InitXInputPads, "Gamepad_InitXInputPads", ())
SEAM_VOID(DirectInput_Init, "DirectInput_Init", ())
SEAM_RESULT(bool, Window_GetFullscreen, "Window_GetFullscreen", (), false)
SEAM_VOID(Window_SetFullscreen, "Window_SetFullscreen", (bool))
SEAM_VOID(Window_SetCaption, "Window_SetCaption", (const char*, bool))
SEAM_RESULT(const char*, Window_GetCaption, "Window_GetCaption", (), "")
