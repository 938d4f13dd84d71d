// The main window's state behind the window_* built-ins (caption, colour,
// size limits, cursor, full screen) and the view mapping records that turn
// window positions into room positions.
#pragma once

#include <cstdint>

#include "runtime/graphics/window_services.h"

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
