// The main window's state behind the window_* built-ins (caption, colour,
// size limits, cursor, full screen) and the view mapping records that turn
// window positions into room positions.
#pragma once

#include <cstdint>

constexpr int VIEW_MAPPING_SLOTS = 32;

// How one view was last drawn.
struct ViewMappingRecord {
    bool recorded;
    float viewX, viewY, viewWidth, viewHeight;
    float portX, portY, portWidth, portHeight;
    float angle;
    int32_t surface;
    int32_t cameraId;
};
extern ViewMappingRecord ViewMapping[VIEW_MAPPING_SLOTS];

// Window state.
extern uint32_t WindowColour;  // 0xFF000000 | the 24-bit colour
extern int WindowCursorKind;   // the last cursor constant given
extern int WindowMinWidth, WindowMaxWidth, WindowMinHeight, WindowMaxHeight;
extern bool WindowFullscreenRequested;

// The application-surface window state and every mapping forgotten (start-up).
void GraphicsWindow_Init();
void Window_SetCursor(int cursor);
bool Window_GetFullscreen();
void Window_SetFullscreen(bool on);
// Stores a copy of the caption ("" for none) and shows it as the window's title.
void Window_SetCaption(const char* caption, bool force);
const char* Window_GetCaption();
// The size the game renders at.
int Window_GetGameWidth();
int Window_GetGameHeight();

// Window position (client pixels) to the room position seen through a view slot;
// false, with nothing written, when the slot has no usable mapping.
bool Window_MapToView(int slot, int windowX, int windowY, int* roomX, int* roomY);
// Window position to a room position through the views under it.
void Window_MapToRoom(int windowX, int windowY, int* roomX, int* roomY);
// The view slot whose mapping takes the point, or -1.
int Window_GetViewAtPoint(int windowX, int windowY);
// The mouse of a device in the room, through the views under it.
double GetMouseRoomX(int device);
double GetMouseRoomY(int device);
// Client size used by the mapping (the window's, else the last known).
void Window_GetMappingClientSize(int* width, int* height);

// The window services of the display and window built-ins.
// Cursor kind: 0 the default arrow, -1 none, down to -22.
int Window_GetCursor();
// The window colour (0xBBGGRR, 24 bits) with which the room draw pass clears.
void Window_SetColour(int colour);
int Window_GetColour();
// Client size limits; -1 none.
void Window_SetMinWidth(int width);
void Window_SetMaxWidth(int width);
void Window_SetMinHeight(int height);
void Window_SetMaxHeight(int height);
// Moves the window so that its client area starts at (x, y).
void Window_SetPosition(int x, int y);
// Sizes the client area (positive sizes only).
void Window_SetSize(int width, int height);
void Window_SetRectangle(int x, int y, int width, int height);
void Window_Center();
// The screen position of the client area.
int Window_GetX();
int Window_GetY();
// The client size (0 when it cannot be read).
int Window_GetClientWidth();
int Window_GetClientHeight();
// The monitor count; for each of the first maxMonitors monitors, 8 doubles:
// the rectangle's intersection with the monitor's work area (zeros when
// disjoint), then the work area (left, top, right, bottom).
int Window_GetVisibleRects(double x1, double y1, double x2, double y2, double* out, int maxMonitors);
// The mouse in client coordinates; moving it to a client position.
int Window_GetMouseX();
int Window_GetMouseY();
void Window_SetMousePosition(int x, int y);
// The mouse in the room coordinates of a view, and through the views.
float Window_ViewMouseX(int view);
float Window_ViewMouseY(int view);
double GetMouseRoomX(int device);
double GetMouseRoomY(int device);
// How view slot 0-31 was drawn (the mouse mapping reads it); slots 32 and up are ignored.
void Window_SetViewMapping(int slot, float portX, float portY, float portWidth, float portHeight, float viewX,
                           float viewY, float viewWidth, float viewHeight, float angle, int surface, int camera);
void Window_ClearViewMapping(int slot);
// Where the application surface lies in the window.
void Window_GetApplicationRect(int* x, int* y, int* width, int* height);
// A room position to a window position through the port and camera recorded
// when that view was drawn.
void Window_MapFromView(int view, float x, float y, int* windowX, int* windowY);
