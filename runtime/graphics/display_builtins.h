// The display and window members of the graphics built-ins: display modes,
// the main window, the mouse position, and the switches of the draw pass, the
// vertex-buffer method and the alternate synchronisation method.
#pragma once

// What window_get_visible answers; nothing in the program clears it.
extern bool WindowVisibleFlag;

// Registers the display_* and window_* members (part of the graphics family).
void InitDisplayFunctions();
