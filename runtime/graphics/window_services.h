// The window services the display and window built-ins and the room draw pass
// call (input, window and system services): same-named wrappers of the entries
// of the window table (runtime/graphics/window_service_table.h), whose default
// is the input side's own.
#pragma once

#include <cstdint>

#include "runtime/graphics/window_service_table.h"

// Cursor kind: 0 the default arrow, -1 none, down to -22.
static inline int Window_GetCursor() { return WindowService->Window_GetCursor(); }
// The window colour (0xBBGGRR, 24 bits) with which the room draw pass clears.
static inline void Window_SetColour(int colour) { WindowService->Window_SetColour(colour); }
static inline int Window_GetColour() { return WindowService->Window_GetColour(); }
// Client size limits; -1 none.
static inline void Window_SetMinWidth(int width) { WindowService->Window_SetMinWidth(width); }
static inline void Window_SetMaxWidth(int width) { WindowService->Window_SetMaxWidth(width); }
static inline void Window_SetMinHeight(int height) { WindowService->Window_SetMinHeight(height); }
static inline void Window_SetMaxHeight(int height) { WindowService->Window_SetMaxHeight(height); }
// Moves the window so that its client area starts at (x, y).
static inline void Window_SetPosition(int x, int y) { WindowService->Window_SetPosition(x, y); }
// Sizes the client area (positive sizes only).
static inline void Window_SetSize(int width, int height) { WindowService->Window_SetSize(width, height); }
static inline void Window_SetRectangle(int x, int y, int width, int height) {
    WindowService->Window_SetRectangle(x, y, width, height);
}
static inline void Window_Center() { WindowService->Window_Center(); }
// The screen position of the client area.
static inline int Window_GetX() { return WindowService->Window_GetX(); }
static inline int Window_GetY() { return WindowService->Window_GetY(); }
// The client size (0 when it cannot be read).
static inline int Window_GetClientWidth() { return WindowService->Window_GetClientWidth(); }
static inline int Window_GetClientHeight() { return WindowService->Window_GetClientHeight(); }
// The monitor count; for each of the first maxMonitors monitors, 8 doubles:
// the rectangle's intersection with the monitor's work area (zeros when
// disjoint), then the work area (left, top, right, bottom).
static inline int Window_GetVisibleRects(double x1, double y1, double x2, double y2, double* out, int maxMonitors) {
    return WindowService->Window_GetVisibleRects(x1, y1, x2, y2, out, maxMonitors);
}
// The mouse in client coordinates; moving it to a client position.
static inline int Window_GetMouseX() { return WindowService->Window_GetMouseX(); }
static inline int Window_GetMouseY() { return WindowService->Window_GetMouseY(); }
static inline void Window_SetMousePosition(int x, int y) { WindowService->Window_SetMousePosition(x, y); }
// The mouse in window coordinates as the input last read it (the cursor sprite).
static inline int Window_GetLiveMouseX() { return WindowService->Window_GetLiveMouseX(); }
static inline int Window_GetLiveMouseY() { return WindowService->Window_GetLiveMouseY(); }
// The mouse in the room coordinates of a view, and through the views.
static inline float Window_ViewMouseX(int view) { return WindowService->Window_ViewMouseX(view); }
static inline float Window_ViewMouseY(int view) { return WindowService->Window_ViewMouseY(view); }
static inline double GetMouseRoomX(int device) { return WindowService->GetMouseRoomX(device); }
static inline double GetMouseRoomY(int device) { return WindowService->GetMouseRoomY(device); }
// How view slot 0-31 was drawn (the mouse mapping reads it); slots 32 and up are ignored.
static inline void Window_SetViewMapping(int slot, float portX, float portY, float portWidth, float portHeight,
                                         float viewX, float viewY, float viewWidth, float viewHeight, float angle,
                                         int surface, int camera) {
    WindowService->Window_SetViewMapping(slot, portX, portY, portWidth, portHeight, viewX, viewY, viewWidth,
                                         viewHeight, angle, surface, camera);
}
static inline void Window_ClearViewMapping(int slot) { WindowService->Window_ClearViewMapping(slot); }
// Where the application surface lies in the window.
static inline void Window_GetApplicationRect(int* x, int* y, int* width, int* height) {
    WindowService->Window_GetApplicationRect(x, y, width, height);
}
// A room position to a window position through the port and camera recorded
// when that view was drawn.
static inline void Window_MapFromView(int view, float x, float y, int* windowX, int* windowY) {
    WindowService->Window_MapFromView(view, x, y, windowX, windowY);
}
