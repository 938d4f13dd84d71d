// Stand-ins for the window's view mapping and the display DPI: the room is the
// window, no view lies under any point, 100 pixels make an inch.
#include "runtime/io/io_seams.h"

void Window_MapToView(int, int windowX, int windowY, int* roomX, int* roomY) {
    *roomX = windowX;
    *roomY = windowY;
}
void Window_MapToRoom(int windowX, int windowY, int* roomX, int* roomY) {
    *roomX = windowX;
    *roomY = windowY;
}
int Window_GetViewAtPoint(int, int) { return -1; }
float Display_GetDpiX() { return 100.0f; }
float Display_GetDpiY() { return 100.0f; }
