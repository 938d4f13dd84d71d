// Weak definitions of the window services: each reports
// "<name>: not available in this build" until the real ones are linked in.
#include "runtime/core/error.h"
#include "runtime/graphics/window_services.h"

#define ZINDRAL_WEAK __attribute__((weak))

namespace {
void NotAvailable(const char* name) { Error_Runtime("%s: not available in this build", name); }
}  // namespace

ZINDRAL_WEAK int Window_GetCursor() {
    NotAvailable("Window_GetCursor");
    return 0;
}
ZINDRAL_WEAK void Window_SetColour(int) { NotAvailable("Window_SetColour"); }
ZINDRAL_WEAK int Window_GetColour() {
    NotAvailable("Window_GetColour");
    return 0;
}
ZINDRAL_WEAK void Window_SetMinWidth(int) { NotAvailable("Window_SetMinWidth"); }
ZINDRAL_WEAK void Window_SetMaxWidth(int) { NotAvailable("Window_SetMaxWidth"); }
ZINDRAL_WEAK void Window_SetMinHeight(int) { NotAvailable("Window_SetMinHeight"); }
ZINDRAL_WEAK void Window_SetMaxHeight(int) { NotAvailable("Window_SetMaxHeight"); }
ZINDRAL_WEAK void Window_SetPosition(int, int) { NotAvailable("Window_SetPosition"); }
ZINDRAL_WEAK void Window_SetSize(int, int) { NotAvailable("Window_SetSize"); }
ZINDRAL_WEAK void Window_SetRectangle(int, int, int, int) { NotAvailable("Window_SetRectangle"); }
ZINDRAL_WEAK void Window_Center() { NotAvailable("Window_Center"); }
ZINDRAL_WEAK int Window_GetX() {
    NotAvailable("Window_GetX");
    return 0;
}
ZINDRAL_WEAK int Window_GetY() {
    NotAvailable("Window_GetY");
    return 0;
}
ZINDRAL_WEAK int Window_GetClientWidth() {
    NotAvailable("Window_GetClientWidth");
    return 0;
}
ZINDRAL_WEAK int Window_GetClientHeight() {
    NotAvailable("Window_GetClientHeight");
    return 0;
}
ZINDRAL_WEAK int Window_GetVisibleRects(double, double, double, double, double*, int) {
    NotAvailable("Window_GetVisibleRects");
    return 0;
}
ZINDRAL_WEAK int Window_GetMouseX() {
    NotAvailable("Window_GetMouseX");
    return 0;
}
ZINDRAL_WEAK int Window_GetMouseY() {
    NotAvailable("Window_GetMouseY");
    return 0;
}
ZINDRAL_WEAK void Window_SetMousePosition(int, int) { NotAvailable("Window_SetMousePosition"); }
ZINDRAL_WEAK float Window_ViewMouseX(int) {
    NotAvailable("Window_ViewMouseX");
    return 0.0f;
}
ZINDRAL_WEAK float Window_ViewMouseY(int) {
    NotAvailable("Window_ViewMouseY");
    return 0.0f;
}
ZINDRAL_WEAK double GetMouseRoomX(int) {
    NotAvailable("GetMouseRoomX");
    return 0.0;
}
ZINDRAL_WEAK double GetMouseRoomY(int) {
    NotAvailable("GetMouseRoomY");
    return 0.0;
}
