// Virtual keys: on-screen rectangles in GUI coordinates that press a keyboard
// key or a mouse button of device 0 while a pointer touches them.
#pragma once

#include <cstdint>

class IBuffer;
class OptionsIni;

constexpr int VIRTUAL_KEY_SLOTS = 128;
constexpr int32_t VIRTUAL_KEY_SAVE_MARKER = 851;
constexpr uint16_t VIRTUAL_KEY_IN_USE = 1;
constexpr uint16_t VIRTUAL_KEY_SHOWN = 2;

struct VirtualKey {
    uint16_t flags;
    int16_t slot;
    int32_t left, top, right, bottom;
    int32_t width, height;
    int32_t u, v;
    int32_t key;     // 0: a mouse button
    int32_t button;  // 1-3 of device 0 when key is 0
};

extern VirtualKey VirtualKeys[VIRTUAL_KEY_SLOTS];
// Bit i: slot i was touched in the previous frame.
extern uint32_t VirtualKeysTouched;
// The "TEXTURE" of the options ini (empty when none).
extern char VirtualKeyTexture[256];

void IO_VirtualKeys_Create();
void IO_VirtualKeys_Update();
void IO_VirtualKeys_Free();
void IO_InitVirtualButtons(OptionsIni* ini);
void IO_ResetVirtualKeys();
void IO_DrawVirtualKeys();
void IO_WriteToSave(IBuffer* buffer);
bool IO_ReadFromSave(IBuffer* buffer);
// The first free slot, or -1.
int IO_FindFreeVirtualKey();
void IO_DeleteVirtualKey(int slot);
// virtual_key_add: the handle (slot + 1), or -1 when no slot is free.
int IO_AddVirtualKey(int x, int y, int width, int height, int key);
// virtual_key_show / virtual_key_hide on a slot 0-127.
void IO_ShowVirtualKey(int slot, bool shown);
// The window rectangle of a slot's key: (x1, y1, x2, y2) for the GUI size,
// the window size and the application surface's offset in the window.
void IO_VirtualKeyWindowRect(const VirtualKey& key, float guiWidth, float guiHeight, float windowWidth,
                             float windowHeight, float x0, float y0, float out[4]);
