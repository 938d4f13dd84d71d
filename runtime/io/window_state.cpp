// Back ends of the window built-ins: full screen, caption, position and size,
// limits, colour, cursor, monitors and the window mouse.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/timing.h"
#include "platform/window.h"
#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/runner_state.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"
#include "runtime/render/device.h"
#include "runtime/render/main_window.h"

ViewMappingRecord ViewMapping[VIEW_MAPPING_SLOTS];
uint32_t WindowColour = 0xFF000000u;
int WindowCursorKind = 0;
int WindowMinWidth = -1, WindowMaxWidth = -1, WindowMinHeight = -1, WindowMaxHeight = -1;
bool WindowFullscreenRequested = false;

namespace {

std::string Caption;

// The window shape of a cursor constant; false for values outside the table.
bool CursorShape(int c, WindowCursor* shape) {
    switch (c) {
        case 0:
        case -2: *shape = WindowCursor::Arrow; return true;
        case -1:
        case -5: *shape = WindowCursor::None; return true;
        case -3: *shape = WindowCursor::Cross; return true;
        case -4: *shape = WindowCursor::IBeam; return true;
        case -6: *shape = WindowCursor::SizeNESW; return true;
        case -7: *shape = WindowCursor::SizeNS; return true;
        case -8: *shape = WindowCursor::SizeNWSE; return true;
        case -9: *shape = WindowCursor::SizeWE; return true;
        case -10: *shape = WindowCursor::UpArrow; return true;
        case -11: *shape = WindowCursor::Wait; return true;
        case -12:
        case -21: *shape = WindowCursor::Hand; return true;
        case -13:
        case -14:
        case -15:
        case -16:
        case -17:
        case -18: *shape = WindowCursor::No; return true;
        case -19: *shape = WindowCursor::AppStarting; return true;
        case -20: *shape = WindowCursor::Help; return true;
        case -22: *shape = WindowCursor::SizeAll; return true;
        default: return false;
    }
}

void ApplyLimits() {
    if (MainWindow == nullptr) return;
    MainWindow->SetMinimumSize(std::max(WindowMinWidth, 0), std::max(WindowMinHeight, 0));
    MainWindow->SetMaximumSize(std::max(WindowMaxWidth, 0), std::max(WindowMaxHeight, 0));
}

}  // namespace

void GraphicsWindow_Init() {
    // Sleeps of the main thread keep the window answering.
    Timing_SetMessagePump(&ProcessMessages);
    ApplicationSurfaceEnabled = true;
    ApplicationSurfaceInUse = true;
    for (ViewMappingRecord& r : ViewMapping) r = ViewMappingRecord{};
}

// ---- full screen, caption ----

bool Window_GetFullscreen() { return FullScreen; }

void Window_SetFullscreen(bool on) {
    if (on == FullScreen) return;
    if (!FullScreen) {
        RestoreWidth = BackBufferWidth;
        RestoreHeight = BackBufferHeight;
    }
    FullScreen = on;
    WindowFullscreenRequested = on;
    ResetCountdown = 1;
}

void Window_SetCaption(const char* caption, bool) {
    Caption = caption != nullptr ? caption : "";
    if (MainWindow != nullptr) MainWindow->SetTitle(Caption.c_str());
}

const char* Window_GetCaption() { return Caption.c_str(); }

// ---- position and size ----

void Window_Center() {
    if (MainWindow == nullptr) return;
    int dw = 0, dh = 0;
    if (!Display_GetBounds(0, nullptr, nullptr, &dw, &dh)) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    MainWindow->GetFrameBorders(&top, &left, &bottom, &right);
    int cw = 0, ch = 0;
    MainWindow->GetClientSize(&cw, &ch);
    const int outerW = cw + left + right, outerH = ch + top + bottom;
    // The position given is the client area's: the frame sits around it.
    MainWindow->SetPosition((dw - outerW) / 2 + left, (dh - outerH) / 2 + top);
}

void Window_SetPosition(int x, int y) {
    if (MainWindow == nullptr) return;
    MainWindow->SetPosition(x, y);
}

int Window_GetX() {
    int x = 0, y = 0;
    if (MainWindow != nullptr) MainWindow->GetPosition(&x, &y);
    return x;
}

int Window_GetY() {
    int x = 0, y = 0;
    if (MainWindow != nullptr) MainWindow->GetPosition(&x, &y);
    return y;
}

int Window_GetClientWidth() {
    if (MainWindow == nullptr) {
        DebugConsole->Output("GetClientRect failed (%d)\n", 1400);
        return 0;
    }
    int w = 0, h = 0;
    MainWindow->GetDrawableSize(&w, &h);
    return w;
}

int Window_GetClientHeight() {
    if (MainWindow == nullptr) return 0;
    int w = 0, h = 0;
    MainWindow->GetDrawableSize(&w, &h);
    return h;
}

void Window_GetMappingClientSize(int* width, int* height) {
    if (MainWindow != nullptr) {
        MainWindow->GetDrawableSize(width, height);
    } else {
        *width = ClientWidth;
        *height = ClientHeight;
    }
}

void Window_SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    PendingWidth = width;
    PendingHeight = height;
    int cw = 0, ch = 0;
    Window_GetMappingClientSize(&cw, &ch);
    if (width == cw && height == ch) return;
    if (!FullScreen && ResetCountdown < 11 && ResetCountdown != 1) ResetCountdown = 10;
}

void Window_SetRectangle(int x, int y, int width, int height) {
    Window_SetPosition(x, y);
    Window_SetSize(width, height);
    SkipCentreOnReset = true;
}

void Window_SetMinWidth(int width) {
    WindowMinWidth = width;
    ApplyLimits();
}
void Window_SetMaxWidth(int width) {
    WindowMaxWidth = width;
    ApplyLimits();
}
void Window_SetMinHeight(int height) {
    WindowMinHeight = height;
    ApplyLimits();
}
void Window_SetMaxHeight(int height) {
    WindowMaxHeight = height;
    ApplyLimits();
}

int Window_GetGameWidth() { return WindowedWidth; }
int Window_GetGameHeight() { return WindowedHeight; }

// ---- colour and cursor ----

void Window_SetColour(int colour) { WindowColour = 0xFF000000u | (static_cast<uint32_t>(colour) & 0xFFFFFFu); }

int Window_GetColour() { return static_cast<int>(WindowColour & 0xFFFFFFu); }

void Window_SetCursor(int cursor) {
    WindowCursorKind = cursor;
    WindowCursor shape = WindowCursor::Arrow;
    if (!CursorShape(cursor, &shape)) return;
    if (OptionShowCursor && MainWindow != nullptr) MainWindow->SetCursorShape(shape);
}

int Window_GetCursor() { return WindowCursorKind; }

// ---- monitors ----

int Window_GetVisibleRects(double x1, double y1, double x2, double y2, double* out, int maxMonitors) {
    const int n = Display_GetCount();
    if (n < 1) return n;
    const int filled = std::min(n, maxMonitors);
    for (int i = 0; i < filled; ++i) {
        double* r = out + static_cast<size_t>(i) * 8;
        for (int k = 0; k < 8; ++k) r[k] = 0.0;
        int x = 0, y = 0, w = 0, h = 0;
        if (!Display_GetUsableBounds(i, &x, &y, &w, &h)) continue;
        const double left = x, top = y, right = static_cast<double>(x) + w, bottom = static_cast<double>(y) + h;
        r[4] = left;
        r[5] = top;
        r[6] = right;
        r[7] = bottom;
        if (x2 > left && right > x1 && y2 > top && bottom > y1) {
            r[0] = std::max(x1, left);
            r[1] = std::max(y1, top);
            r[2] = std::min(x2, right);
            r[3] = std::min(y2, bottom);
        }
    }
    return n;
}

// ---- the window mouse ----

int Window_GetMouseX() { return IODeviceMouseX[0]; }
int Window_GetMouseY() { return IODeviceMouseY[0]; }

void Window_SetMousePosition(int x, int y) {
    if (!WindowHasFocus || MainWindow == nullptr) return;
    MainWindow->WarpMouse(x, y);
}
