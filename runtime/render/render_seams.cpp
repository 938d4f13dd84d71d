#include "runtime/render/render_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

// Vertex formats.
SEAM_RESULT(int, VertexFormat_GetStride, "VertexFormat_Get", (int), 0)
SEAM_RESULT(GfxVertexDecl, VertexFormat_GetDeclaration, "VertexFormat_Get", (int), GfxVertexDecl{})
SEAM_VOID(VertexBuffer_ReleaseAllDevice, "VertexBuffer_ReleaseAllDevice", ())

// Bitmaps.
SEAM_RESULT(IBitmap*, TBitmap_Create, "TBitmap::Create", (), nullptr)
SEAM_RESULT(int, CBitmap32_GetWidth, "CBitmap32::GetWidth", (const CBitmap32*), 0)
SEAM_RESULT(int, CBitmap32_GetHeight, "CBitmap32::GetHeight", (const CBitmap32*), 0)
SEAM_RESULT(const uint32_t*, CBitmap32_GetBits, "CBitmap32::GetBits", (const CBitmap32*), nullptr)

// Frame statistics of the debug overlay.

// Input, window and system services.
SEAM_VOID(OS_RequestPauseEvent, "OS_RequestPauseEvent", ())
SEAM_VOID(Gamepad_InitXInputPads, "Gamepad_InitXInputPads", ())
SEAM_VOID(DirectInput_Init, "DirectInput_Init", ())
SEAM_RESULT(bool, Window_GetFullscreen, "Window_GetFullscreen", (), false)
SEAM_VOID(Window_SetFullscreen, "Window_SetFullscreen", (bool))
SEAM_VOID(Window_SetCaption, "Window_SetCaption", (const char*, bool))
SEAM_RESULT(const char*, Window_GetCaption, "Window_GetCaption", (), "")
