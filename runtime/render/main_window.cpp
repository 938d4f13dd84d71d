/*
 * Creates the one game window, turns its events into input calls, and answers display queries and
 * mode requests. Creation makes the window hidden, measures its frame, then fits and centres the
 * client area. Events enter through the dispatcher and the window procedure, which sends keys,
 * text and size changes to the helpers above it. A size change is not applied on the spot: it is
 * left as a pending size with a countdown, shared with the device code. WindowInput must be set
 * before the window is created or any key, text, mouse or focus event arrives.
 */
#include "runtime/render/main_window.h"

#include <memory>
#include <string>

#include "platform/events.h"
#include "platform/window.h"
#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/run_state.h"
#include "runtime/render/device.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/window_input.h"

PlatformWindow* MainWindow = nullptr;
uint32_t WindowedStyle = WINDOW_STYLE_FIXED;
uint32_t FullScreenStyle = WINDOW_STYLE_POPUP;
int WindowOuterWidth = 0, WindowOuterHeight = 0;
// The platform reports no frame drag of its own: size changes arrive as they happen.
bool WindowSizing = false;
// Mouse buttons currently held, counted up on press and down on release, never below 0.
int WindowCaptureCount = 0;
int RightShiftScanCode = 0;
bool WindowHasFocus = false;
// One-shot: the next size report in windowed mode is swallowed and clears it.
bool WindowIgnoreNextSize = true;
bool WindowFullScreenMirror = false;
bool ChainedGamePending = false;

namespace {

// Owns the window; MainWindow is only a borrowed pointer to the same object and must be cleared
// with it.
std::unique_ptr<PlatformWindow> OwnedWindow;
DummyConsole WindowStartupLog;
// The display mode asked for by the display_set_* back ends (0 fields: keep).
DisplayModeInfo RequestedMode;

enum : int {
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_F4 = 115,
    VK_LSHIFT = 160,
    VK_RSHIFT = 161,
    VK_LCONTROL = 162,
    VK_RCONTROL = 163,
    VK_LMENU = 164,
    VK_RMENU = 165,
};

// The key message's lParam: repeat count 1, scan code, extended bit, previous-state bit.
uint32_t KeyLParam(const WindowEvent& e, bool down) {
    // A first press of scan code 0x1C gives 0x001C0001; with the extended flag it is 0x011C0001.
    uint32_t l = 1u | ((static_cast<uint32_t>(e.scanCode) & 0xFF) << 16);
    if (e.extended) l |= 1u << 24;
    if (e.modifiers & KEYMOD_ALT) l |= 1u << 29;
    // Bit 30 says the key was already down, which holds for auto-repeat and for every release; bit
    // 31 marks the release itself.
    if (!down || e.repeat) l |= 1u << 30;
    if (!down) l |= 1u << 31;
    return l;
}

// Gives the left or right code for Shift, Control or Alt, and 0 for other keys. A side already
// found by the platform wins; otherwise the extended flag picks the right-hand Control or Alt,
// while Shift falls back to the left.
int SidedKey(const WindowEvent& e) {
    if (e.sidedKey != 0) return e.sidedKey;
    switch (e.key) {
        case VK_SHIFT: return VK_LSHIFT;
        case VK_CONTROL: return e.extended ? VK_RCONTROL : VK_LCONTROL;
        case VK_MENU: return e.extended ? VK_RMENU : VK_LMENU;
        default: return 0;
    }
}

void KeyDown(const WindowEvent& e) {
    const uint32_t lParam = KeyLParam(e, true);
    // The low byte of the key data is replaced by bit 30, so it reads 0 on a first press and 1 on
    // a repeat: 0x001C0001 becomes 0x001C0000, while 0x401C0001 keeps its value.
    const uint32_t repeatIndicator = (lParam & ~0xFFu) | ((lParam >> 30) & 1u);
    int key = e.key;
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        // Modifiers are reported twice, first by the general code and then by the sided one, so
        // that checks for either see the press. KeyUp mirrors this, or one of the two would stay
        // down.
        WindowInput->IO_OnKeyDown(&key, e.modifiers & 7u, repeatIndicator);
        int sided = SidedKey(e);
        if (sided == VK_RSHIFT) RightShiftScanCode = e.scanCode & 0xFF;
        WindowInput->IO_OnKeyDown(&sided, e.modifiers & 7u, repeatIndicator);
        return;
    }
    // With no chained game, Alt+F4 posts the quit and the key goes no further. With one pending,
    // the game is asked to end and the key press is still passed on below.
    if (e.system && key == VK_F4) {
        if (!ChainedGamePending) {
            // The system closes the window.
            Events_PostQuit();
            return;
        }
        Game_RequestEnd();
    }
    WindowInput->IO_OnKeyDown(&key, e.modifiers & 7u, repeatIndicator);
    // Auto-repeat is excluded, since holding Alt+Enter would otherwise flip the mode back and
    // forth.
    if (e.system && key == VK_RETURN && !e.repeat && OptionAltEnterFullscreen)
        WindowInput->Window_SetFullscreen(!WindowInput->Window_GetFullscreen());
}

void KeyUp(const WindowEvent& e) {
    int key = e.key;
    WindowInput->IO_OnKeyUp(&key, e.modifiers & 7u);
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        int sided = SidedKey(e);
        WindowInput->IO_OnKeyUp(&sided, e.modifiers & 7u);
    }
}

void SizeChanged(int clientWidth, int clientHeight) {
    // This test comes before the one-shot flag, so size reports in full screen do not use the flag
    // up.
    if (WindowSizing || FullScreen) return;
    if (WindowIgnoreNextSize) {
        WindowIgnoreNextSize = false;
        return;
    }
    // The device's own resize reports the size it already has: nothing to do.
    if (clientWidth == BackBufferWidth && clientHeight == BackBufferHeight && PendingWidth == -1) return;
    SkipCentreOnReset = true;
    // An empty client area cannot be a back buffer size, so any pending size is withdrawn; -1
    // means none is waiting. The countdown below is still started.
    if (clientWidth == 0 || clientHeight == 0) {
        PendingWidth = PendingHeight = -1;
    } else {
        PendingWidth = clientWidth;
        PendingHeight = clientHeight;
    }
    // Each further size change puts the count back to 10, so a run of changes keeps only its last
    // size.
    ResetCountdown = 10;
}

// Input takes UTF-16 units, so a code point above 0xFFFF is sent as a surrogate pair, high half
// first. For U+1F600, v is 0xF600, giving 0xD83D and then 0xDE00.
void CharMessage(uint32_t codepoint) {
    if (codepoint > 0xFFFF) {
        const uint32_t v = codepoint - 0x10000;
        uint16_t hi = static_cast<uint16_t>(0xD800 + (v >> 10));
        uint16_t lo = static_cast<uint16_t>(0xDC00 + (v & 0x3FF));
        WindowInput->IO_OnCharMessage(&hi);
        WindowInput->IO_OnCharMessage(&lo);
    } else {
        uint16_t unit = static_cast<uint16_t>(codepoint);
        WindowInput->IO_OnCharMessage(&unit);
    }
}

}  // namespace

// Only ever shrinks, width first and then height, the second step working on the result of the
// first. On a 1920x1080 screen with 30 reserved, 2560x1440 with the aspect kept becomes 1920x1080,
// then 1866x1050 (the fraction is cut off). Without the aspect it becomes 1920x1050. Both pointers
// are read and written, so they must hold the requested size on entry.
void Window_FitSize(int sw, int sh, uint32_t options, int reserve, int* width, int* height) {
    int w = *width, h = *height;
    const bool keepAspect = (options & DISPLAY_KEEP_ASPECT) != 0;
    if (w > sw) {
        if (keepAspect) h = static_cast<int>(static_cast<float>(sw) / static_cast<float>(w) * static_cast<float>(h));
        w = sw;
    }
    // A borderless window has no frame to leave room for.
    if (options & DISPLAY_BORDERLESS) reserve = 0;
    if (h > sh - reserve) {
        if (keepAspect)
            w = static_cast<int>(static_cast<float>(sh - reserve) / static_cast<float>(h) * static_cast<float>(w));
        h = sh - reserve;
    }
    *width = w;
    *height = h;
}

// Returns false with MainWindow still null when the platform cannot make the window. The archive
// header must already be loaded, since its flags choose the style, the fitting and the cursor.
bool Window_CreateMain(int width, int height) {
    WindowInput->Gamepad_InitXInputPads();
    const int sw = GR_Display_GetWidth();
    const int sh = GR_Display_GetHeight();
    const uint32_t options = ArchiveHeader.infoFlags;
    MainWindow = nullptr;

    if (options & DISPLAY_BORDERLESS)
        WindowedStyle = WINDOW_STYLE_POPUP;
    else if (options & DISPLAY_SIZEABLE)
        WindowedStyle = WINDOW_STYLE_SIZEABLE;
    else
        WindowedStyle = WINDOW_STYLE_FIXED;
    FullScreenStyle = WINDOW_STYLE_POPUP;
    const bool fullScreen = (options & DISPLAY_FULLSCREEN) != 0;
    if (fullScreen) {
        RestoreWidth = width;
        RestoreHeight = height;
    }
    WindowedWidth = width;
    WindowedHeight = height;

    WindowCreateInfo info;
    // The platform window gets at least one pixel each way, even for a zero or negative request.
    info.width = width > 0 ? width : 1;
    info.height = height > 0 ? height : 1;
    info.title = "";
    info.resizable = !fullScreen && WindowedStyle == WINDOW_STYLE_SIZEABLE;
    info.borderless = fullScreen || WindowedStyle == WINDOW_STYLE_POPUP;
    // A full-screen start also begins as a hidden, borderless ordinary window; the flag affects
    // only the frame and the restore size here.
    info.fullscreen = false;
    info.hidden = true;
    WindowStartupLog.Output("AdjustWindowRectEx\n");
    WindowStartupLog.Output("RegisterClassEx\n");
    WindowStartupLog.Output("CreateWindowEx\n");
    std::string error;
    OwnedWindow = PlatformWindow::Create(info, &error);
    if (!OwnedWindow) {
        OutputConsole->Output("Failed to create mainwindow\n");
        return false;
    }
    MainWindow = OwnedWindow.get();

    // The frame around the client area decides how much of the screen height is left.
    int top = 0, left = 0, bottom = 0, right = 0;
    // The frame can be measured only once the window exists, which is why it is created at the
    // requested size and resized afterwards.
    MainWindow->GetFrameBorders(&top, &left, &bottom, &right);
    int w = width, h = height;
    // A screen size of 0 means the desktop mode could not be read; fitting and centring are then
    // both skipped.
    if (sw > 0 && sh > 0) Window_FitSize(sw, sh, options, top + bottom, &w, &h);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    MainWindow->SetClientSize(w, h);
    ClientWidth = w;
    ClientHeight = h;
    WindowOuterWidth = w + left + right;
    WindowOuterHeight = h + top + bottom;
    // For example, a 1280x720 client area on a 1920x1080 screen gives position (320, 180).
    if (sw > 0 && sh > 0) MainWindow->SetPosition((sw - w) / 2, (sh - h) / 2);
    // Armed again after the sizing above, so that the first size report is not taken for a resize
    // by the player.
    WindowIgnoreNextSize = true;
    WindowShown = false;

    WindowInput->Window_SetCaption(WindowInput->Window_GetCaption(), true);
    // Both the game's own flag and the separate option must allow the cursor.
    const bool showCursor = (options & DISPLAY_SHOW_CURSOR) != 0 && OptionShowCursor;
    MainWindow->SetCursorShape(WindowCursor::Arrow);
    MainWindow->ShowCursor(showCursor);
    WindowInput->DirectInput_Init();
    return true;
}

void Window_Destroy() {
    // The borrowed pointer goes first, so code that tests MainWindow during destruction finds null
    // and not a dying window.
    MainWindow = nullptr;
    OwnedWindow.reset();
}

void Window_BringToFront() {
    if (MainWindow == nullptr) return;
    MainWindow->Show();
    MainWindow->Raise();
}

bool Window_IsActive() { return WindowHasFocus; }

void Window_SetFocus() {
    if (MainWindow != nullptr) MainWindow->Raise();
}

void MainWindowProc(const WindowEvent& e) {
    switch (e.type) {
        case WindowEventType::Close: Events_PostQuit(); break;
        case WindowEventType::Resized: SizeChanged(e.width, e.height); break;
        case WindowEventType::Maximised:
        case WindowEventType::Restored:
            if (MainWindow != nullptr) {
                int w = 0, h = 0;
                // The size is asked of the window itself here, not read from the event.
                MainWindow->GetDrawableSize(&w, &h);
                SizeChanged(w, h);
            }
            break;
        case WindowEventType::FocusGained:
            // Input is cleared on gaining and on losing focus, because a key released over another
            // window sends no key-up here and would seem held.
            WindowInput->IO_Clear();
            WindowHasFocus = true;
            break;
        case WindowEventType::FocusLost:
            RenderHost->OS_RequestPauseEvent();
            WindowInput->IO_Clear();
            WindowHasFocus = false;
            break;
        case WindowEventType::KeyDown: KeyDown(e); break;
        case WindowEventType::KeyUp: KeyUp(e); break;
        case WindowEventType::Text: CharMessage(e.codepoint); break;
        case WindowEventType::MouseMove: WindowInput->IO_SetMousePosition(e.x, e.y); break;
        case WindowEventType::MouseDown:
            // Buttons outside 1 to 3 are neither counted nor forwarded.
            if (e.button >= 1 && e.button <= 3) {
                ++WindowCaptureCount;
                WindowInput->IO_OnMouseDown(e.button, e.x, e.y);
            }
            break;
        case WindowEventType::MouseUp:
            if (e.button >= 1 && e.button <= 3) {
                // A release without a matching press, such as one begun outside the window, must
                // not drive the count negative.
                if (--WindowCaptureCount < 1) WindowCaptureCount = 0;
                WindowInput->IO_OnMouseUp(e.button, e.x, e.y);
            }
            break;
        case WindowEventType::MouseWheel: {
            // Required by the calls as an output; its value is not used afterwards.
            bool handled = false;
            if (e.delta > 0)
                WindowInput->IO_OnMouseWheelUp(e.modifiers, e.x, e.y, &handled);
            else if (e.delta < 0)
                WindowInput->IO_OnMouseWheelDown(e.modifiers, e.x, e.y, &handled);
            break;
        }
        default: break;
    }
}

void Window_DispatchEvent(const WindowEvent* event) {
    if (event != nullptr) MainWindowProc(*event);
}

// --- Display back ends ---

int GR_Display_GetWidth() {
    DisplayModeInfo m;
    return Display_GetDesktopMode(0, &m) ? m.width : 0;
}

int GR_Display_GetHeight() {
    DisplayModeInfo m;
    return Display_GetDesktopMode(0, &m) ? m.height : 0;
}

int GR_Display_GetFrequency() {
    DisplayModeInfo m;
    return (Display_GetDesktopMode(0, &m) && m.refreshRate > 0) ? m.refreshRate : -1;
}

int GR_Display_GetColourDepth() {
    DisplayModeInfo m;
    return (Display_GetDesktopMode(0, &m) && m.bitsPerPixel > 0) ? m.bitsPerPixel : -1;
}

bool GR_Display_TestAll(int width, int height, int frequency, int depth) {
    DisplayModeInfo m;
    // Zero and negative arguments both enter the query as 0, which is how the single-value setters
    // leave the other fields open.
    m.width = width > 0 ? width : 0;
    m.height = height > 0 ? height : 0;
    m.refreshRate = frequency > 0 ? frequency : 0;
    m.bitsPerPixel = depth > 0 ? depth : 0;
    return Display_HasMode(0, m);
}

// The desktop mode is the system's; a mode change takes effect as the mode of full screen.
bool GR_Display_SetAll(int width, int height, int frequency, int depth) {
    if (!GR_Display_TestAll(width, height, frequency, depth)) return false;
    // Requests add up across calls: a size of 1280x720 followed by a frequency of 60 leaves both
    // in RequestedMode. Outside full screen, or until both dimensions are known, the values are
    // only kept and the call still returns true.
    if (width > 0) RequestedMode.width = width;
    if (height > 0) RequestedMode.height = height;
    if (frequency > 0) RequestedMode.refreshRate = frequency;
    if (depth > 0) RequestedMode.bitsPerPixel = depth;
    if (MainWindow != nullptr && FullScreen && RequestedMode.width > 0 && RequestedMode.height > 0)
        return MainWindow->SetFullscreen(true, true, &RequestedMode);
    return true;
}

bool GR_Display_SetSize(int width, int height) { return GR_Display_SetAll(width, height, 0, 0); }
bool GR_Display_SetFrequency(int frequency) { return GR_Display_SetAll(0, 0, frequency, 0); }
bool GR_Display_SetColourDepth(int depth) { return GR_Display_SetAll(0, 0, 0, depth); }

// Mouse positions here are in screen coordinates, not relative to the window.
int GR_Display_MouseGetX() {
    int x = 0, y = 0;
    Display_GetGlobalMouse(&x, &y);
    return x;
}

int GR_Display_MouseGetY() {
    int x = 0, y = 0;
    Display_GetGlobalMouse(&x, &y);
    return y;
}

void GR_Display_MouseSet(int x, int y) {
    // Without focus the pointer belongs to other programs and is left where it is.
    if (WindowHasFocus) Display_SetGlobalMouse(x, y);
}
