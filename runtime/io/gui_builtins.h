// The GUI size, device mouse, virtual key and application-surface built-ins,
// and the window-to-GUI mapping other input code shares.
#pragma once

// Registers the family.
void Gui_AddFunctions();

// A window point in GUI coordinates (the window-to-GUI matrix, no rounding).
void Display_WindowToGUI(float x, float y, float* guiX, float* guiY);
// The raw window position of a device 0-9; 0 for any other device.
int Display_DeviceMouseRawX(int device);
int Display_DeviceMouseRawY(int device);

