// Window, displays, message boxes and clipboard over SDL2.
#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/allocator.h"

namespace {

// Set on the first attempt whatever its result: a failed start is not repeated, and later calls
// hand out the stored error until Video_Shutdown clears both.
bool g_videoTried = false;
bool g_videoOk = false;
std::string g_videoError;
bool g_messageBoxHeadless = false;
// Kept apart from g_videoOk because video can run without the GL library; only a load that
// succeeded may be matched by an unload.
bool g_glLoaded = false;

SDL_Window* Sdl(void* p) { return static_cast<SDL_Window*>(p); }

// SDL has no system cursor for UpArrow or Help, so both become the plain arrow, as does a value
// without a case of its own.
SDL_SystemCursor SystemCursorFor(WindowCursor shape) {
    switch (shape) {
        case WindowCursor::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case WindowCursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
        case WindowCursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
        case WindowCursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
        case WindowCursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case WindowCursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
        case WindowCursor::UpArrow: return SDL_SYSTEM_CURSOR_ARROW;
        case WindowCursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
        case WindowCursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
        case WindowCursor::No: return SDL_SYSTEM_CURSOR_NO;
        case WindowCursor::AppStarting: return SDL_SYSTEM_CURSOR_WAITARROW;
        case WindowCursor::Help: return SDL_SYSTEM_CURSOR_ARROW;
        case WindowCursor::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
        default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// 16 or 32 bits per pixel; formats the system does not name count as 32.
int BitsPerPixel(uint32_t format) {
    // One byte gives 8, which Display_GetModes filters out; three bytes count as 32.
    int bytes = SDL_BYTESPERPIXEL(format);
    return bytes == 2 ? 16 : bytes == 1 ? 8 : 32;
}

}  // namespace

// --- Video ---

bool Video_Init(std::string* error) {
    if (!g_videoTried) {
        g_videoTried = true;
        Allocator_Tune();  // before the GL driver makes its first allocations
        // Mesa's drivers can run their own work on a thread of theirs, so that the device's
        // commands cost the calling thread only their queueing. Read when the driver starts; a
        // choice already made in the environment stands.
        setenv("mesa_glthread", "true", 0);
        // Only the subsystem's result decides success. A GL library that fails to load leaves
        // g_glLoaded false and video still counts as started.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            g_videoOk = true;
            // Keep the GL library loaded while video runs, not once per window.
            g_glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
        } else {
            g_videoError = SDL_GetError();
        }
    }
    // A successful call leaves *error untouched, so callers should look at it only after false.
    if (!g_videoOk && error) *error = g_videoError;
    return g_videoOk;
}

// Destroy the PlatformWindow objects first: SDL frees its windows itself when the video subsystem
// really quits, and their destructors would then pass on dead pointers. Clearing g_videoTried lets
// the next Video_Init start afresh.
void Video_Shutdown() {
    if (g_glLoaded) SDL_GL_UnloadLibrary();
    g_glLoaded = false;
    if (g_videoOk) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_videoTried = g_videoOk = false;
    g_videoError.clear();
}

// Does not start video itself, so the name is empty until Video_Init has succeeded.
std::string Video_DriverName() {
    if (!g_videoOk) return "";
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

// The offscreen and dummy drivers start without error yet show nothing, so a successful Video_Init
// does not prove there is a screen. MessageBox_Show relies on this to choose between a dialog and
// stderr.
bool Video_HasDisplay() {
    if (!Video_Init()) return false;
    std::string name = Video_DriverName();
    return !name.empty() && name != "offscreen" && name != "dummy";
}

// --- Window ---

std::unique_ptr<PlatformWindow> PlatformWindow::Create(const WindowCreateInfo& info, std::string* error) {
    if (!Video_Init(error)) return nullptr;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (info.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (info.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (info.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (info.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The device draws into its own off-screen buffers: the window needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // SDL reads these attributes while creating the window, so they have to be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int w = info.width > 0 ? info.width : 1;
    int h = info.height > 0 ? info.height : 1;
    SDL_Window* win = SDL_CreateWindow(info.title ? info.title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       w, h, flags);
    if (!win) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The object is made only once SDL has returned a window, which is why the other methods use
    // window_ without testing it.
    std::unique_ptr<PlatformWindow> self(new PlatformWindow());
    self->window_ = win;
    self->id_ = SDL_GetWindowID(win);
    return self;
}

PlatformWindow::~PlatformWindow() {
    // The window owns these cursors. ApplyCursor creates them on demand, so entries for shapes
    // never shown are still null.
    for (void*& c : cursors_) {
        if (c) SDL_FreeCursor(static_cast<SDL_Cursor*>(c));
        c = nullptr;
    }
    if (window_) SDL_DestroyWindow(Sdl(window_));
}

void PlatformWindow::Show() { SDL_ShowWindow(Sdl(window_)); }
void PlatformWindow::Hide() { SDL_HideWindow(Sdl(window_)); }
bool PlatformWindow::IsShown() const { return (SDL_GetWindowFlags(Sdl(window_)) & SDL_WINDOW_SHOWN) != 0; }
void PlatformWindow::SetTitle(const char* title) { SDL_SetWindowTitle(Sdl(window_), title ? title : ""); }
std::string PlatformWindow::GetTitle() const {
    const char* t = SDL_GetWindowTitle(Sdl(window_));
    return t ? t : "";
}

void PlatformWindow::SetClientSize(int width, int height) {
    SDL_SetWindowSize(Sdl(window_), width > 0 ? width : 1, height > 0 ? height : 1);
}
void PlatformWindow::GetClientSize(int* width, int* height) const { SDL_GetWindowSize(Sdl(window_), width, height); }
// Counts pixels, while GetClientSize counts window units. The window allows high DPI, so 800 by
// 600 units on a display scaled by 2 can mean 1600 by 1200 pixels; sizes for drawing have to come
// from here.
void PlatformWindow::GetDrawableSize(int* width, int* height) const {
    SDL_GL_GetDrawableSize(Sdl(window_), width, height);
}

// Reads into locals, so any of the pointers may be null, and a failure gives four zeros instead of
// leaving old values with the caller.
bool PlatformWindow::GetFrameBorders(int* top, int* left, int* bottom, int* right) const {
    int t = 0, l = 0, b = 0, r = 0;
    bool ok = SDL_GetWindowBordersSize(Sdl(window_), &t, &l, &b, &r) == 0;
    if (!ok) t = l = b = r = 0;
    if (top) *top = t;
    if (left) *left = l;
    if (bottom) *bottom = b;
    if (right) *right = r;
    return ok;
}

void PlatformWindow::SetPosition(int x, int y) { SDL_SetWindowPosition(Sdl(window_), x, y); }
void PlatformWindow::GetPosition(int* x, int* y) const { SDL_GetWindowPosition(Sdl(window_), x, y); }
void PlatformWindow::Centre() {
    // Centres on the display the window is on now, which need not be the first one.
    int d = GetDisplayIndex();
    SDL_SetWindowPosition(Sdl(window_), SDL_WINDOWPOS_CENTERED_DISPLAY(d), SDL_WINDOWPOS_CENTERED_DISPLAY(d));
}

bool PlatformWindow::SetFullscreen(bool on, bool exclusive, const DisplayModeInfo* mode) {
    SDL_Window* win = Sdl(window_);
    // Leaving fullscreen ignores the other two arguments, and desktop fullscreen ignores mode,
    // since it keeps the resolution of the desktop.
    if (!on) return SDL_SetWindowFullscreen(win, 0) == 0;
    if (!exclusive) return SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    SDL_DisplayMode want{};
    if (mode) {
        // The depth in mode is not passed on: want.format stays 0, for which SDL takes the
        // desktop's format. A refresh rate of 0 likewise means the desktop's.
        want.w = mode->width;
        want.h = mode->height;
        want.refresh_rate = mode->refreshRate;
        SDL_DisplayMode closest{};
        // The window gets a mode the display really lists, so 1000 by 700 may become 1024 by 768.
        // SDL returns null when no mode is large enough, and the window then stays as it was.
        if (!SDL_GetClosestDisplayMode(GetDisplayIndex(), &want, &closest)) return false;
        if (SDL_SetWindowDisplayMode(win, &closest) != 0) return false;
    } else if (SDL_SetWindowDisplayMode(win, nullptr) != 0) {
        return false;
    }
    // Comes last because SDL switches to the window's stored display mode on entering exclusive
    // fullscreen.
    return SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN) == 0;
}

bool PlatformWindow::IsFullscreen() const {
    // The desktop flag includes the bit of the exclusive one, so this is true for both kinds and
    // cannot tell them apart.
    return (SDL_GetWindowFlags(Sdl(window_)) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void PlatformWindow::SetResizable(bool on) { SDL_SetWindowResizable(Sdl(window_), on ? SDL_TRUE : SDL_FALSE); }
void PlatformWindow::SetBorderless(bool on) { SDL_SetWindowBordered(Sdl(window_), on ? SDL_FALSE : SDL_TRUE); }
void PlatformWindow::SetMinimumSize(int width, int height) {
    SDL_SetWindowMinimumSize(Sdl(window_), width > 0 ? width : 0, height > 0 ? height : 0);
}
void PlatformWindow::SetMaximumSize(int width, int height) {
    SDL_SetWindowMaximumSize(Sdl(window_), width > 0 ? width : 0, height > 0 ? height : 0);
}
void PlatformWindow::Raise() { SDL_RaiseWindow(Sdl(window_)); }
bool PlatformWindow::HasFocus() const { return (SDL_GetWindowFlags(Sdl(window_)) & SDL_WINDOW_INPUT_FOCUS) != 0; }
bool PlatformWindow::IsMinimised() const { return (SDL_GetWindowFlags(Sdl(window_)) & SDL_WINDOW_MINIMIZED) != 0; }
bool PlatformWindow::IsMaximised() const { return (SDL_GetWindowFlags(Sdl(window_)) & SDL_WINDOW_MAXIMIZED) != 0; }

// Brings SDL's cursor in line with the two stored settings. Both setters end here, so hiding the
// cursor keeps its shape, and a shape set while hidden appears on the next show.
void PlatformWindow::ApplyCursor() {
    bool visible = cursorShown_ && cursorShape_ != WindowCursor::None;
    if (visible) {
        int i = static_cast<int>(cursorShape_);
        // Created on first use and kept, so returning to a shape makes no new cursor. If SDL
        // cannot create it, the previous image stays, the visibility is still applied, and the
        // next call tries again.
        if (!cursors_[i]) cursors_[i] = SDL_CreateSystemCursor(SystemCursorFor(cursorShape_));
        if (cursors_[i]) SDL_SetCursor(static_cast<SDL_Cursor*>(cursors_[i]));
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void PlatformWindow::ShowCursor(bool show) {
    cursorShown_ = show;
    ApplyCursor();
}
bool PlatformWindow::IsCursorShown() const { return cursorShown_; }
void PlatformWindow::SetCursorShape(WindowCursor shape) {
    int i = static_cast<int>(shape);
    // ApplyCursor uses the shape as an index into cursors_, so a value outside 0 to 14 becomes
    // Arrow before it is stored.
    cursorShape_ = (i >= 0 && i < 15) ? shape : WindowCursor::Arrow;
    ApplyCursor();
}
WindowCursor PlatformWindow::GetCursorShape() const { return cursorShape_; }

void PlatformWindow::WarpMouse(int x, int y) { SDL_WarpMouseInWindow(Sdl(window_), x, y); }
// Subtracts the window's position from the desktop-wide one, so the result also holds while the
// pointer is outside the window. A pointer at x 300 with the window at 500 gives -200.
void PlatformWindow::GetMousePosition(int* x, int* y) const {
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(Sdl(window_), &wx, &wy);
    if (x) *x = gx - wx;
    if (y) *y = gy - wy;
}
// SDL reports failure as a negative number; display 0 takes its place, so Centre and SetFullscreen
// have an index to pass on.
int PlatformWindow::GetDisplayIndex() const {
    int d = SDL_GetWindowDisplayIndex(Sdl(window_));
    return d < 0 ? 0 : d;
}
void* PlatformWindow::NativeHandle() const { return window_; }
uint32_t PlatformWindow::Id() const { return id_; }

// --- Displays ---

int Display_GetCount() {
    if (!Video_Init()) return 0;
    int n = SDL_GetNumVideoDisplays();
    return n < 0 ? 0 : n;
}

// Writes *mode only after SDL has answered; mode must not be null.
bool Display_GetDesktopMode(int display, DisplayModeInfo* mode) {
    if (!Video_Init()) return false;
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(display, &m) != 0) return false;
    mode->width = m.w;
    mode->height = m.h;
    mode->refreshRate = m.refresh_rate;
    mode->bitsPerPixel = BitsPerPixel(m.format);
    return true;
}

std::vector<DisplayModeInfo> Display_GetModes(int display) {
    std::vector<DisplayModeInfo> modes;
    if (!Video_Init()) return modes;
    // An error gives a negative count, which skips the loop and leaves the list to the desktop
    // fallback.
    int n = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
        DisplayModeInfo info{m.w, m.h, m.refresh_rate, BitsPerPixel(m.format)};
        if (info.width > 0 && info.height > 0 && (info.bitsPerPixel == 16 || info.bitsPerPixel == 32))
            modes.push_back(info);
    }
    // A display always offers the mode it is in.
    DisplayModeInfo desktop;
    // Also reached when SDL listed modes but the filter dropped them all. The desktop mode is
    // added without that filter, and the list stays empty only if this query fails too.
    if (modes.empty() && Display_GetDesktopMode(display, &desktop)) modes.push_back(desktop);
    return modes;
}

// A field of 0 or less matches anything: 1920 by 1080 with rate 0 and depth 0 asks for that size
// at any rate and depth. One single mode has to pass all four tests. The list is built anew on
// each call.
bool Display_HasMode(int display, const DisplayModeInfo& mode) {
    for (const DisplayModeInfo& m : Display_GetModes(display)) {
        if ((mode.width <= 0 || m.width == mode.width) && (mode.height <= 0 || m.height == mode.height) &&
            (mode.refreshRate <= 0 || m.refreshRate == mode.refreshRate) &&
            (mode.bitsPerPixel <= 0 || m.bitsPerPixel == mode.bitsPerPixel))
            return true;
    }
    return false;
}

bool Display_GetBounds(int display, int* x, int* y, int* width, int* height) {
    if (!Video_Init()) return false;
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(display, &r) != 0) return false;
    if (x) *x = r.x;
    if (y) *y = r.y;
    if (width) *width = r.w;
    if (height) *height = r.h;
    return true;
}

// Leaves out space the desktop keeps for panels or docks, so even x and y can differ from those of
// Display_GetBounds.
bool Display_GetUsableBounds(int display, int* x, int* y, int* width, int* height) {
    if (!Video_Init()) return false;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0) return false;
    if (x) *x = r.x;
    if (y) *y = r.y;
    if (width) *width = r.w;
    if (height) *height = r.h;
    return true;
}

// Gives 0, 0 when video cannot start, which looks the same as a pointer in that corner.
void Display_GetGlobalMouse(int* x, int* y) {
    int gx = 0, gy = 0;
    if (Video_Init()) SDL_GetGlobalMouseState(&gx, &gy);
    if (x) *x = gx;
    if (y) *y = gy;
}

void Display_SetGlobalMouse(int x, int y) {
    if (Video_Init()) SDL_WarpMouseGlobal(x, y);
}

// --- Message boxes ---

void MessageBox_SetHeadless(bool headless) { g_messageBoxHeadless = headless; }

// Returns a button's id, not its position. When no dialog can be shown, the message goes to stderr
// and defaultId is the answer, so a headless run never waits for a key.
int MessageBox_Show(const char* text, const char* caption, const MessageBoxButton* buttons, int buttonCount,
                    int defaultId, int escapeId, MessageBoxIcon icon, PlatformWindow* parent) {
    if (!text) text = "";
    if (!caption) caption = "";
    if (!g_messageBoxHeadless && Video_HasDisplay() && buttonCount > 0) {
        std::vector<SDL_MessageBoxButtonData> data;
        data.reserve(buttonCount);
        for (int i = 0; i < buttonCount; ++i) {
            SDL_MessageBoxButtonData b{};
            // Tested separately, so one button can carry both flags, as in OutOfMemory_Report,
            // where the only button has id 1 and both defaults are 1.
            if (buttons[i].id == defaultId) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (buttons[i].id == escapeId) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            b.buttonid = buttons[i].id;
            b.text = buttons[i].label ? buttons[i].label : "";
            data.push_back(b);
        }
        SDL_MessageBoxData box{};
        box.flags = icon == MessageBoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                    : icon == MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                      : SDL_MESSAGEBOX_INFORMATION;
        box.window = parent ? Sdl(parent->NativeHandle()) : nullptr;
        box.title = caption;
        box.message = text;
        box.numbuttons = buttonCount;
        box.buttons = data.data();
        int pressed = defaultId;
        // SDL can set pressed to -1 when the box is closed without a button, so callers have to
        // expect an id they did not pass in. If the dialog fails, control falls through to the
        // text form and the message is not lost.
        if (SDL_ShowMessageBox(&box, &pressed) == 0) return pressed;
    }
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (buttonCount > 0) {
        std::fputc('[', stderr);
        for (int i = 0; i < buttonCount; ++i) {
            // Two buttons Yes and No with Yes as the default print as [Yes* No]; the star marks
            // the answer that is returned.
            std::fprintf(stderr, "%s%s%s", i ? " " : "", buttons[i].label ? buttons[i].label : "",
                         buttons[i].id == defaultId ? "*" : "");
        }
        std::fputs("]\n", stderr);
    }
    std::fflush(stderr);
    return defaultId;
}

// --- Clipboard ---

bool Clipboard_SetText(const char* text) {
    if (!Video_Init()) return false;
    // Null is treated as empty text, so it replaces what the clipboard held.
    return SDL_SetClipboardText(text ? text : "") == 0;
}

std::string Clipboard_GetText() {
    if (!Video_Init()) return "";
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    // The text belongs to SDL's allocator, so it is copied first and then released with SDL_free,
    // which accepts null.
    SDL_free(t);
    return s;
}

// The order matters: SDL is asked about the clipboard only once video runs.
bool Clipboard_HasText() { return Video_Init() && SDL_HasClipboardText() == SDL_TRUE; }
