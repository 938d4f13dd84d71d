// Stand-ins for the window's view mapping: the room is the window and no view
// lies under any point.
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
