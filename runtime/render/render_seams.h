// Calls of the renderer core into parts that are not in this build yet. Each reports
// "<name>: not available in this build" through Error_Runtime; they are weak definitions that
// the real ones replace (the filling work deletes the weak definition and its SEAMS.md row).
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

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
