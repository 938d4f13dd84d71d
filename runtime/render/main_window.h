// The main window: creation fitted to the screen, its window procedure (window events turned
// into input calls, focus and capture, deferred resets after size changes, close and Alt+Enter)
// and the display back ends of the display_* built-ins.
#pragma once

#include <cstdint>

class PlatformWindow;
struct WindowEvent;

extern PlatformWindow* MainWindow;
// Window styles (Win32 style words: they decide the frame and the full-screen switch).
constexpr uint32_t WINDOW_STYLE_POPUP = 0x80000000u;
constexpr uint32_t WINDOW_STYLE_SIZEABLE = 0x00CF0000u;
constexpr uint32_t WINDOW_STYLE_FIXED = 0x00CA0000u;
extern uint32_t WindowedStyle;
extern uint32_t FullScreenStyle;
extern int WindowOuterWidth, WindowOuterHeight;
extern bool WindowSizing;
extern int WindowCaptureCount;
extern int RightShiftScanCode;
extern bool WindowHasFocus;
extern bool WindowIgnoreNextSize;
// The full-screen flag as the window code sees it.
extern bool WindowFullScreenMirror;
// The show-cursor option of the options chunk (kept with the options) and its Alt+Enter option.
extern bool OptionShowCursor;
extern bool OptionAltEnterFullscreen;
// Another game is to start when this one ends (Alt+F4 ends the game instead of closing).
extern bool ChainedGamePending;

// Creates the window for the game's requested client size.
bool Window_CreateMain(int width, int height);
// Fits a requested size to a screen (the creation's rule); reserve is the frame height kept free.
void Window_FitSize(int screenWidth, int screenHeight, uint32_t options, int reserve, int* width, int* height);
void Window_Destroy();
void Window_BringToFront();
// The window procedure: one window event.
void MainWindowProc(const WindowEvent& event);
void Window_DispatchEvent(const WindowEvent* event);
bool Window_IsActive();
void Window_SetFocus();

// Display back ends.
int GR_Display_GetWidth();
int GR_Display_GetHeight();
int GR_Display_GetFrequency();
int GR_Display_GetColourDepth();
bool GR_Display_TestAll(int width, int height, int frequency, int depth);
bool GR_Display_SetAll(int width, int height, int frequency, int depth);
bool GR_Display_SetSize(int width, int height);
bool GR_Display_SetFrequency(int frequency);
bool GR_Display_SetColourDepth(int depth);
int GR_Display_MouseGetX();
int GR_Display_MouseGetY();
void GR_Display_MouseSet(int x, int y);
