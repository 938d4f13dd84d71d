#include "runtime/render/render_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

// Vertex formats.
SEAM_RESULT(int, VertexFormat_GetStride, "VertexFormat_Get", (int), 0)
SEAM_RESULT(GfxVertexDecl, VertexFormat_GetDeclaration, "VertexFormat_Get", (int), GfxVertexDecl{})
SEAM_VOID(VertexBuffer_ReleaseAllDevice, "VertexBuffer_ReleaseAllDevice", ())

// Cameras.
SEAM_RESULT(CCamera*, CCameraManager_GetActiveCamera, "CCameraManager::GetActiveCamera", (), nullptr)
SEAM_RESULT(bool, CCamera_IsOrtho2D, "CCamera::IsOrtho2D", (const CCamera*), false)

// Frame statistics of the debug overlay.

// Input, window and system services.
SEAM_VOID(OS_RequestPauseEvent, "OS_RequestPauseEvent", ())
SEAM_VOID(Gamepad_InitXInputPads, "Gamepad_InitXInputPads", ())
SEAM_VOID(DirectInput_Init, "DirectInput_Init", ())
SEAM_RESULT(bool, Window_GetFullscreen, "Window_GetFullscreen", (), false)
SEAM_VOID(Window_SetFullscreen, "Window_SetFullscreen", (bool))
SEAM_VOID(Window_SetCaption, "Window_SetCaption", (const char*, bool))
SEAM_RESULT(const char*, Window_GetCaption, "Window_GetCaption", (), "")
