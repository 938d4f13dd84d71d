// The keyboard and mouse state: a live copy written by the window procedure's
// handlers and a frame copy, merged once a frame by IO_Update, that the
// built-ins, the input events and the game read. Also the key map and the
// recording and playback of the frame copy.
#pragma once

#include <cstdint>

constexpr int IO_KEYS = 256;
constexpr int IO_DEVICES = 10;
constexpr int IO_BUTTONS = 3;
constexpr int IO_TEXT_UNITS = 1025;   // 1,024 units and the terminating 0
constexpr int IO_RECORD_FRAME_SIZE = 3034;

// The frame copy, field order as in a recorded frame.
struct IOState {
    uint16_t lastChar;
    uint16_t text[IO_TEXT_UNITS];
    int32_t lastKey;
    int32_t currentKey;
    uint8_t keyDown[IO_KEYS];
    uint8_t keyReleased[IO_KEYS];
    uint8_t keyPressed[IO_KEYS];
    int32_t mouseLastButton[IO_DEVICES];
    int32_t mouseButton[IO_DEVICES];
    uint8_t mouseDown[IO_DEVICES][IO_BUTTONS];
    uint8_t mouseReleased[IO_DEVICES][IO_BUTTONS];
    uint8_t mousePressed[IO_DEVICES][IO_BUTTONS];
    uint8_t wheelUp[IO_DEVICES];
    uint8_t wheelDown[IO_DEVICES];
    int32_t cursorX, cursorY;
    int32_t mouseWindowX, mouseWindowY;
};

// What the window procedure writes (device 0 only).
struct IOLiveState {
    uint8_t keyDown[IO_KEYS];
    uint8_t keyPressed[IO_KEYS];
    uint8_t keyReleased[IO_KEYS];
    int32_t lastKey;
    int32_t currentKey;
    int32_t previousKey;
    uint16_t lastChar;
    uint16_t text[IO_TEXT_UNITS];
    uint8_t mouseDown[IO_BUTTONS];
    uint8_t mousePressed[IO_BUTTONS];
    uint8_t mouseReleased[IO_BUTTONS];
    int32_t mouseButton;
    int32_t mouseLastButton;
    int32_t mouseWindowX, mouseWindowY;
    uint8_t wheelUp, wheelDown;
};

extern IOState IOFrame;
extern IOLiveState IOLive;
// Units in the keyboard text (shared by both copies).
extern int IOTextLength;
// Set until the first update pushes the frame copy into the live copy.
extern bool IOInputChangedByGame;
extern uint32_t IOKeyMap[IO_KEYS];
// Device mouse positions in window pixels (entry 0 written by IO_Update).
extern int32_t IODeviceMouseX[IO_DEVICES];
extern int32_t IODeviceMouseY[IO_DEVICES];

// Life cycle and the frame.
void IO_Init();
void IO_Update();
void IO_Clear();
void IO_Shutdown();
void IO_UpdateKeyboardMouse();

// Window-procedure handlers (live copy only). The key handlers map the key
// first; repeat carries bit 30 of the key message (key already down).
void IO_OnKeyDown(int* key, uint32_t modifiers, uint32_t repeat);
void IO_OnKeyUp(int* key, uint32_t modifiers);
void IO_OnCharMessage(uint16_t* character);
void IO_OnMouseDown(int button, int x, int y);
void IO_OnMouseUp(int button, int x, int y);
void IO_OnMouseWheelUp(uint32_t modifiers, int x, int y, bool* handled);
void IO_OnMouseWheelDown(uint32_t modifiers, int x, int y, bool* handled);
void IO_SetMousePosition(int x, int y);

// Accessors (frame copy unless said otherwise).
int IO_GetLastChar();
void IO_SetLastChar(int character);
const char* IO_GetKeyboardString();
void IO_SetKeyboardString(const char* text);
int IO_GetLastKey();
int IO_GetKey();
void IO_SetLastKey(int key);
void IO_SetKey(int key);
bool IO_KeyDown(int key);
bool IO_KeyPressed(int key);
bool IO_KeyReleased(int key);
void IO_ClearKey(int key);
void IO_ClearKeyState();
int IO_GetMouseLastButton(int device);
int IO_GetMouseButton(int device);
void IO_SetMouseLastButton(int button, int device);
void IO_SetMouseButton(int button, int device);
bool IO_GetMouseButtonDown(int button, int device);
bool IO_GetMouseButtonPressed(int button, int device);
bool IO_GetMouseButtonReleased(int button, int device);
bool IO_WheelUp(int device);
bool IO_WheelDown(int device);
void IO_ClearMouseButton(int button, int device);
uint32_t IO_GetKeyMap(int key);
void IO_SetKeyMap(int key, uint32_t to);
void IO_ResetKeyMap();
// A press (mode 1) or release (mode 2) of the button on device 0, or it held (mode 0).
bool IO_GetDeviceMouseButton(int button, int mode);

// Recording and playback of frames (the "-record" and "-playback" files).
void IO_WriteRecordFrame(unsigned char out[IO_RECORD_FRAME_SIZE]);
void IO_ReadRecordFrame(const unsigned char in[IO_RECORD_FRAME_SIZE]);
// Every field back to its start (tests, a new start cycle).
void IO_ResetAll();
