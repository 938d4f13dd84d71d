// What the main window hands on to input and the window state: key,
// character and mouse messages, focus changes, the start of the input
// devices, the full-screen toggle and the caption, reached through one table.
// The table in use by default is the input code's own (runtime/io); a test
// may install another for a while.
#pragma once

#include <cstdint>

struct WindowInputServices {
    void (*IO_OnKeyDown)(int* key, uint32_t modifiers, uint32_t repeat);
    void (*IO_OnKeyUp)(int* key, uint32_t modifiers);
    void (*IO_OnCharMessage)(uint16_t* character);
    void (*IO_OnMouseDown)(int button, int x, int y);
    void (*IO_OnMouseUp)(int button, int x, int y);
    void (*IO_OnMouseWheelUp)(uint32_t modifiers, int x, int y, bool* handled);
    void (*IO_OnMouseWheelDown)(uint32_t modifiers, int x, int y, bool* handled);
    // The live mouse position (window pixels) written on mouse moves.
    void (*IO_SetMousePosition)(int x, int y);
    void (*IO_Clear)();
    void (*Gamepad_InitXInputPads)();
    void (*DirectInput_Init)();
    bool (*Window_GetFullscreen)();
    void (*Window_SetFullscreen)(bool on);
    void (*Window_SetCaption)(const char* caption, bool force);
    const char* (*Window_GetCaption)();
};

// The table in use; never NULL.
extern const WindowInputServices* WindowInput;
// Installs a table (NULL restores the input code's); returns the previous one.
const WindowInputServices* WindowInputServices_Install(const WindowInputServices* services);
