// Calls of the input state into input parts not in this build yet (gamepads,
// virtual keys). Each reports "<name>: not available in this build".
#pragma once

void Gamepad_Update();
void Gamepad_Shutdown();
void IO_VirtualKeys_Create();
void IO_VirtualKeys_Update();
void IO_VirtualKeys_Free();
// The touch gesture pass at the start of the mouse events.
void IO_GesturePass();
