// Weak definitions of the window services: each reports
// "<name>: not available in this build" until the real ones are linked in.
#include "runtime/core/error.h"
#include "runtime/core/seam.h"
#include "runtime/graphics/window_services.h"

// Stands in for the window functions: each stub reports its own name, and those with a result then
// return zero. No stub keeps any state, so a value given to a setter cannot be read back through
// the matching getter.
ZINDRAL_WEAK int Window_GetCursor() {
    Seam_NotAvailable("Window_GetCursor");
    return 0;
}
ZINDRAL_WEAK void Window_SetColour(int) { Seam_NotAvailable("Window_SetColour"); }
// Read as a colour, the 0 is black.
ZINDRAL_WEAK int Window_GetColour() {
    Seam_NotAvailable("Window_GetColour");
    return 0;
}
ZINDRAL_WEAK void Window_SetMinWidth(int) { Seam_NotAvailable("Window_SetMinWidth"); }
ZINDRAL_WEAK void Window_SetMaxWidth(int) { Seam_NotAvailable("Window_SetMaxWidth"); }
ZINDRAL_WEAK void Window_SetMinHeight(int) { Seam_NotAvailable("Window_SetMinHeight"); }
ZINDRAL_WEAK void Window_SetMaxHeight(int) { Seam_NotAvailable("Window_SetMaxHeight"); }
ZINDRAL_WEAK void Window_SetPosition(int, int) { Seam_NotAvailable("Window_SetPosition"); }
ZINDRAL_WEAK void Window_SetSize(int, int) { Seam_NotAvailable("Window_SetSize"); }
ZINDRAL_WEAK void Window_SetRectangle(int, int, int, int) { Seam_NotAvailable("Window_SetRectangle"); }
ZINDRAL_WEAK void Window_Center() { Seam_NotAvailable("Window_Center"); }
// A caller cannot tell this 0 from a window whose client area starts at the screen's left edge.
ZINDRAL_WEAK int Window_GetX() {
    Seam_NotAvailable("Window_GetX");
    return 0;
}
ZINDRAL_WEAK int Window_GetY() {
    Seam_NotAvailable("Window_GetY");
    return 0;
}
// Zero agrees with the header's rule for a client size that cannot be read.
ZINDRAL_WEAK int Window_GetClientWidth() {
    Seam_NotAvailable("Window_GetClientWidth");
    return 0;
}
ZINDRAL_WEAK int Window_GetClientHeight() {
    Seam_NotAvailable("Window_GetClientHeight");
    return 0;
}
// A count of 0 tells the caller that no monitor entry was filled in; the output array is left as
// it was.
ZINDRAL_WEAK int Window_GetVisibleRects(double, double, double, double, double*, int) {
    Seam_NotAvailable("Window_GetVisibleRects");
    return 0;
}
ZINDRAL_WEAK int Window_GetMouseX() {
    Seam_NotAvailable("Window_GetMouseX");
    return 0;
}
ZINDRAL_WEAK int Window_GetMouseY() {
    Seam_NotAvailable("Window_GetMouseY");
    return 0;
}
ZINDRAL_WEAK void Window_SetMousePosition(int, int) { Seam_NotAvailable("Window_SetMousePosition"); }
ZINDRAL_WEAK float Window_ViewMouseX(int) {
    Seam_NotAvailable("Window_ViewMouseX");
    return 0.0f;
}
ZINDRAL_WEAK float Window_ViewMouseY(int) {
    Seam_NotAvailable("Window_ViewMouseY");
    return 0.0f;
}
// The result is a valid room coordinate, so only the report shows that no mouse was read.
ZINDRAL_WEAK double GetMouseRoomX(int) {
    Seam_NotAvailable("GetMouseRoomX");
    return 0.0;
}
ZINDRAL_WEAK double GetMouseRoomY(int) {
    Seam_NotAvailable("GetMouseRoomY");
    return 0.0;
}
// The mapping is dropped, not stored for later.
ZINDRAL_WEAK void Window_SetViewMapping(int, float, float, float, float, float, float, float, float, float, int, int) {
    Seam_NotAvailable("Window_SetViewMapping");
}
ZINDRAL_WEAK void Window_ClearViewMapping(int) { Seam_NotAvailable("Window_ClearViewMapping"); }
// The four outputs are zeroed before the report, so the caller holds an empty rectangle whatever
// the report does.
ZINDRAL_WEAK void Window_GetApplicationRect(int* x, int* y, int* width, int* height) {
    *x = *y = *width = *height = 0;
    Seam_NotAvailable("Window_GetApplicationRect");
}
ZINDRAL_WEAK void Window_MapFromView(int, float, float, int*, int*) { Seam_NotAvailable("Window_MapFromView"); }
