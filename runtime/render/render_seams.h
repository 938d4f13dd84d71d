// Calls of the renderer core into parts that are not in this build yet. Each reports
// "<name>: not available in this build" through Error_Runtime; they are weak definitions that
// the real ones replace (the filling work deletes the weak definition and its SEAMS.md row).
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

// --- Script buffers ---
// The block of a script buffer (IBuffer_GetBlock) is declared with the vertex buffers
// (runtime/render/vertex_buffer.h).

// --- Bitmaps and cameras ---
// A 32-bit image in memory.
class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    virtual void SetFormat(int format) = 0;  // 7: 32-bit
    // The pixels and the row pitch in bytes (allocated on first use).
    virtual void Lock(uint8_t** pixels, int* pitch) = 0;
    virtual void Unlock() = 0;
};
IBitmap* TBitmap_Create();
// A decoded 32-bit image: its size and 0xAARRGGBB pixels.
class CBitmap32;
int CBitmap32_GetWidth(const CBitmap32* bitmap);
int CBitmap32_GetHeight(const CBitmap32* bitmap);
const uint32_t* CBitmap32_GetBits(const CBitmap32* bitmap);
class CCamera;
CCamera* CCameraManager_GetActiveCamera();
bool CCamera_IsOrtho2D(const CCamera* camera);

// --- Frame statistics of the debug overlay ---
void Debug_FrameStats();

// --- Input, window and system services ---
void IO_OnKeyDown(int* key, uint32_t modifiers, uint32_t lParam);
void IO_OnKeyUp(int* key, uint32_t modifiers);
void IO_OnCharMessage(uint16_t* character);
void IO_OnMouseDown(int button, int x, int y);
void IO_OnMouseUp(int button, int x, int y);
void IO_OnMouseWheelUp(uint32_t modifiers, int x, int y, bool* handled);
void IO_OnMouseWheelDown(uint32_t modifiers, int x, int y, bool* handled);
// The live mouse position (window pixels) written on mouse moves.
void IO_SetMousePosition(int x, int y);
void IO_Clear();
void OS_RequestPauseEvent();
void Gamepad_InitXInputPads();
void DirectInput_Init();
bool Window_GetFullscreen();
void Window_SetFullscreen(bool on);
void Window_SetCaption(const char* caption, bool force);
const char* Window_GetCaption();
