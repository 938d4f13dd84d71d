// What the display, view, text and room draw code asks of the main window, the
// mouse and the view mapping of the input side, reached through one table. The
// default table is the input side's own (runtime/io); graphics calls it through
// the same-named wrappers of runtime/graphics/window_services.h.
#pragma once

struct WindowServices {
    int (*Window_GetCursor)();
    void (*Window_SetColour)(int colour);
    int (*Window_GetColour)();
    void (*Window_SetMinWidth)(int width);
    void (*Window_SetMaxWidth)(int width);
    void (*Window_SetMinHeight)(int height);
    void (*Window_SetMaxHeight)(int height);
    void (*Window_SetPosition)(int x, int y);
    void (*Window_SetSize)(int width, int height);
    void (*Window_SetRectangle)(int x, int y, int width, int height);
    void (*Window_Center)();
    int (*Window_GetX)();
    int (*Window_GetY)();
    int (*Window_GetClientWidth)();
    int (*Window_GetClientHeight)();
    int (*Window_GetVisibleRects)(double x1, double y1, double x2, double y2, double* out, int maxMonitors);
    int (*Window_GetMouseX)();
    int (*Window_GetMouseY)();
    void (*Window_SetMousePosition)(int x, int y);
    float (*Window_ViewMouseX)(int view);
    float (*Window_ViewMouseY)(int view);
    double (*GetMouseRoomX)(int device);
    double (*GetMouseRoomY)(int device);
    void (*Window_SetViewMapping)(int slot, float portX, float portY, float portWidth, float portHeight, float viewX,
                                  float viewY, float viewWidth, float viewHeight, float angle, int surface,
                                  int camera);
    void (*Window_ClearViewMapping)(int slot);
    void (*Window_GetApplicationRect)(int* x, int* y, int* width, int* height);
    void (*Window_MapFromView)(int view, float x, float y, int* windowX, int* windowY);
    // The mouse in window coordinates as the input last read it (the cursor sprite).
    int (*Window_GetLiveMouseX)();
    int (*Window_GetLiveMouseY)();
};

// The table in use; never NULL.
extern const WindowServices* WindowService;
// Installs a table (NULL restores the default); returns the previous one.
const WindowServices* WindowServices_Install(const WindowServices* services);
