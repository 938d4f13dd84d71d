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

// The virtual-key table's operations the built-ins use.
// The first free slot, -1 when every slot is in use.
int IO_FindFreeVirtualKey();
// Frees slot 0-127 (flags 0).
void IO_DeleteVirtualKey(int slot);
// Fills a slot: the rectangle, right and bottom, the key, button/u/v 0, flags 1.
void IO_SetVirtualKey(int slot, int x, int y, int width, int height, int key);
// Sets or clears the slot's shown flag (bit 1).
void IO_ShowVirtualKey(int slot, bool shown);
// The table's slot count.
constexpr int VIRTUAL_KEY_SLOTS = 128;
