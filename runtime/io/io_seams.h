// Calls of the input state into the gamepad, virtual-key and gesture passes,
// and into parts not in this build yet (num lock, the async request list, the
// window's view mapping, the display DPI, skeleton events); each of those
// reports "<name>: not available in this build".
#pragma once

void Gamepad_Update();
void Gamepad_Shutdown();
void IO_VirtualKeys_Create();
void IO_VirtualKeys_Update();
void IO_VirtualKeys_Free();
bool Keys_GetNumLock();
void Keys_SetNumLock(bool on);
// The touch gesture pass at the start of the mouse events.
void IO_GesturePass();
// Queues a finished asynchronous event that delivers the ds map as async_load
// with the subtype (the async request list).
void PostAsyncEventWithMap(int map, int subtype);
// The window's view mappings (window built-ins): a window point in room
// coordinates through a view slot or through the views, and the view under it.
void Window_MapToView(int slot, int windowX, int windowY, int* roomX, int* roomY);
void Window_MapToRoom(int windowX, int windowY, int* roomX, int* roomY);
int Window_GetViewAtPoint(int windowX, int windowY);
// The skeleton event's map while a skeleton event runs, else -1.
int Skeleton_EventDataMap();
