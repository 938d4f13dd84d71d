// The message pump: SDL events turned into a small queue of window events.
// Keys are Windows virtual-key codes.
#pragma once

#include <cstdint>

enum class WindowEventType : int {
    Quit,         // the program was asked to end (signal, last window closed, Events_PostQuit)
    Close,        // the window's close button or the system's close request
    Resized,      // new client size: width, height
    Moved,        // new position: x, y
    Minimised,
    Maximised,
    Restored,
    Shown,
    Hidden,
    Exposed,
    FocusGained,
    FocusLost,
    MouseEnter,
    MouseLeave,
    KeyDown,      // key, sidedKey, modifiers, repeat, extended, system
    KeyUp,
    Text,         // codepoint (also 8, 9, 13, 27 and Ctrl+letter 1..26 for their key presses)
    MouseMove,    // x, y (client)
    MouseDown,    // button, x, y
    MouseUp,
    MouseWheel,   // delta (120 per notch, up positive), deltaX, x, y, modifiers
};

// Modifier bits of key and wheel events.
enum : uint32_t {
    KEYMOD_SHIFT = 1,
    KEYMOD_ALT = 2,
    KEYMOD_CTRL = 4,
    KEYMOD_LBUTTON = 8,    // wheel events only
    KEYMOD_RBUTTON = 16,
    KEYMOD_MBUTTON = 32,
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    uint32_t windowId = 0;
    int x = 0, y = 0;           // mouse position, new position
    int width = 0, height = 0;  // Resized
    int key = 0;                // virtual key; Shift, Ctrl and Alt arrive as 16, 17, 18
    int sidedKey = 0;           // 160..165 for the left and right Shift, Ctrl and Alt, else 0
    int scanCode = 0;           // the system's physical key number
    uint32_t modifiers = 0;     // KEYMOD_* at the time of the event
    bool repeat = false;        // key already down (auto-repeat)
    bool extended = false;      // right Ctrl/Alt, cursor block, keypad Enter and Divide, ...
    bool system = false;        // pressed with Alt held or F10 (the system-key messages)
    uint32_t codepoint = 0;     // Text
    int button = 0;             // 1 left, 2 right, 3 middle, 4 and 5 the side buttons
    int delta = 0;              // vertical wheel
    int deltaX = 0;             // horizontal wheel (right positive)
};

// Moves waiting system events into the queue.
void Events_Pump();
// Waits up to timeoutMs for a system event and queues it (with any others
// already waiting); true when one arrived.
bool Events_Wait(int timeoutMs);
// Takes the oldest queued event; false when the queue is empty.
bool Events_Poll(WindowEvent* event);
// Queues a Quit event at the system level (seen by the next pump).
void Events_PostQuit();
// Drops everything queued.
void Events_Clear();

// Whether the key (virtual-key code) is down, from the events pumped so far.
bool Keys_IsDown(int virtualKey);
// Current modifier state as KEYMOD_* bits.
uint32_t Keys_GetModifiers();
// The Num Lock state as the keyboard reports it; setting it changes the state the keypad keys
// are read with.
bool Keys_GetNumLock();
void Keys_SetNumLock(bool on);
// Forgets which keys are down (focus loss).
void Keys_ClearState();
// The virtual key of an SDL key name ("A", "Left Shift", "Keypad 5", "F1", ...), 0 when unknown;
// numLock decides the keypad's digit keys.
int Keys_VirtualKeyFromName(const char* name, bool numLock = true);
// The left or right virtual key (160..165) of a Shift, Ctrl or Alt key name, else 0.
int Keys_SidedKeyFromName(const char* name);
// The virtual key for an SDL keycode and scancode; Num Lock decides the keypad's keys.
int Keys_VirtualKeyFromSDL(int sdlKeycode, int sdlScancode, bool numLock);
// Left/right virtual key (160..165) for an SDL keycode, 0 for other keys.
int Keys_SidedKeyFromSDL(int sdlKeycode);
