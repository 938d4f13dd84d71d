// The main window, the displays, message boxes and the clipboard (over SDL2).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct WindowCreateInfo {
    int width = 640;   // client size
    int height = 480;
    const char* title = "";
    bool resizable = false;
    bool borderless = false;
    bool fullscreen = false;
    bool hidden = true;  // shown later by Show (the first present)
};

// Standard cursor shapes, in the order of the runtime's cursor table.
enum class WindowCursor : int {
    Arrow = 0,
    None = 1,
    Cross = 2,
    IBeam = 3,
    SizeNESW = 4,
    SizeNS = 5,
    SizeNWSE = 6,
    SizeWE = 7,
    UpArrow = 8,
    Wait = 9,
    Hand = 10,
    No = 11,
    AppStarting = 12,
    Help = 13,
    SizeAll = 14,
};

struct DisplayModeInfo {
    int width = 0;
    int height = 0;
    int refreshRate = 0;   // Hz, 0 when unknown
    int bitsPerPixel = 0;  // 16 or 32 (bytes per pixel x 8)
};

class PlatformWindow {
public:
    // Creates the window (with a GL-capable surface); null and an error text on failure.
    static std::unique_ptr<PlatformWindow> Create(const WindowCreateInfo& info, std::string* error = nullptr);
    ~PlatformWindow();

    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    void Show();
    void Hide();
    bool IsShown() const;
    // UTF-8 caption.
    void SetTitle(const char* title);
    std::string GetTitle() const;
    // Client area size in window units.
    void SetClientSize(int width, int height);
    void GetClientSize(int* width, int* height) const;
    // Client area size in pixels (what the device draws to).
    void GetDrawableSize(int* width, int* height) const;
    // Frame sizes around the client area; false (all 0) when the system does not tell.
    bool GetFrameBorders(int* top, int* left, int* bottom, int* right) const;
    // Position of the client area on the desktop.
    void SetPosition(int x, int y);
    void GetPosition(int* x, int* y) const;
    // Centres the window on its display.
    void Centre();
    // Full screen on or off; exclusive uses the given mode (null: the desktop mode), else a
    // borderless desktop-sized window. True on success.
    bool SetFullscreen(bool on, bool exclusive = false, const DisplayModeInfo* mode = nullptr);
    bool IsFullscreen() const;
    void SetResizable(bool on);
    void SetBorderless(bool on);
    // Client size limits; 0 removes a limit.
    void SetMinimumSize(int width, int height);
    void SetMaximumSize(int width, int height);
    // Brings the window to the front and gives it the focus.
    void Raise();
    bool HasFocus() const;
    bool IsMinimised() const;
    bool IsMaximised() const;
    // Cursor over the client area.
    void ShowCursor(bool show);
    bool IsCursorShown() const;
    void SetCursorShape(WindowCursor shape);
    WindowCursor GetCursorShape() const;
    // Moves the mouse to client coordinates.
    void WarpMouse(int x, int y);
    // Mouse position in client coordinates.
    void GetMousePosition(int* x, int* y) const;
    // Index of the display the window is on.
    int GetDisplayIndex() const;
    // The SDL window, for the platform's own layers (void* keeps SDL out of this header).
    void* NativeHandle() const;
    // The id events of this window carry.
    uint32_t Id() const;

private:
    PlatformWindow() = default;
    void ApplyCursor();

    void* window_ = nullptr;
    uint32_t id_ = 0;
    bool cursorShown_ = true;
    WindowCursor cursorShape_ = WindowCursor::Arrow;
    void* cursors_[15] = {};
};

// Starts SDL's video side once (further calls only report the first result).
bool Video_Init(std::string* error = nullptr);
// Stops SDL's video side (all windows and devices must be gone); Video_Init may start it again.
void Video_Shutdown();
// Whether a real display is there (not the offscreen or dummy drivers, not headless).
bool Video_HasDisplay();
// The SDL video driver in use, "" before Video_Init.
std::string Video_DriverName();

// Number of displays; 0 when video cannot start.
int Display_GetCount();
// Desktop size and settings of a display; false when unknown.
bool Display_GetDesktopMode(int display, DisplayModeInfo* mode);
// Display modes of 16 or 32 bits per pixel, as the system lists them (the desktop mode when the
// system lists none).
std::vector<DisplayModeInfo> Display_GetModes(int display);
// Whether the display offers a mode; 0 fields match anything.
bool Display_HasMode(int display, const DisplayModeInfo& mode);
// Position and size of a display on the desktop.
bool Display_GetBounds(int display, int* x, int* y, int* width, int* height);
// The part of a display left to windows (without panels and docks).
bool Display_GetUsableBounds(int display, int* x, int* y, int* width, int* height);
// Mouse position on the desktop.
void Display_GetGlobalMouse(int* x, int* y);
// Moves the mouse on the desktop.
void Display_SetGlobalMouse(int x, int y);

// Message box buttons and icons.
enum class MessageBoxIcon : int { None = 0, Information = 1, Warning = 2, Error = 3 };

struct MessageBoxButton {
    int id;             // answered when the button is pressed
    const char* label;  // UTF-8
};

// Shows a modal message box and answers the id of the button pressed. With no display (or when
// the box cannot be shown) it writes "caption: text" and the buttons to standard error and
// answers defaultId. Return and Escape choose defaultId and escapeId.
int MessageBox_Show(const char* text, const char* caption, const MessageBoxButton* buttons, int buttonCount,
                    int defaultId, int escapeId, MessageBoxIcon icon, PlatformWindow* parent = nullptr);
// Forces the standard-error path even with a display (tests, unattended runs).
void MessageBox_SetHeadless(bool headless);

// Clipboard text (UTF-8).
bool Clipboard_SetText(const char* text);
std::string Clipboard_GetText();
bool Clipboard_HasText();
