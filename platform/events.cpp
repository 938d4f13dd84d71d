// SDL events to window events, and the SDL key to virtual-key table.
#include "platform/events.h"

#include <SDL.h>

#include <deque>

#include "platform/window.h"

namespace {

// Translated events in order of arrival: the translators append and Events_Poll takes from the
// front. There is no lock, so pumping and polling have to stay on one thread.
std::deque<WindowEvent> g_queue;
// Indexed by virtual key. A sided key sets two entries: left Shift marks both 16 and 160.
bool g_keyDown[256] = {};

// Letters and digits are missing because their codes are their ASCII capitals and digits. Of the
// keypad digits and the function keys only the start of each run is named; the others are reached
// by adding to VK_NUMPAD0, VK_F1 or VK_F13.
enum : int {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29, VK_EXECUTE = 0x2B,
    VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_SLEEP = 0x5F,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F13 = 0x7C,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
    VK_BROWSER_BACK = 0xA6, VK_BROWSER_FORWARD = 0xA7, VK_BROWSER_REFRESH = 0xA8, VK_BROWSER_STOP = 0xA9,
    VK_BROWSER_SEARCH = 0xAA, VK_BROWSER_FAVORITES = 0xAB, VK_BROWSER_HOME = 0xAC,
    VK_VOLUME_MUTE = 0xAD, VK_VOLUME_DOWN = 0xAE, VK_VOLUME_UP = 0xAF,
    VK_MEDIA_NEXT_TRACK = 0xB0, VK_MEDIA_PREV_TRACK = 0xB1, VK_MEDIA_STOP = 0xB2, VK_MEDIA_PLAY_PAUSE = 0xB3,
    VK_LAUNCH_MAIL = 0xB4, VK_LAUNCH_MEDIA_SELECT = 0xB5, VK_LAUNCH_APP1 = 0xB6, VK_LAUNCH_APP2 = 0xB7,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
};

struct KeyRow {
    SDL_Keycode key;
    int vk;
};

// Keys whose virtual key does not depend on Num Lock.
const KeyRow kKeyTable[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB}, {SDLK_CLEAR, VK_CLEAR}, {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN}, {SDLK_PAUSE, VK_PAUSE}, {SDLK_CAPSLOCK, VK_CAPITAL}, {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE}, {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME}, {SDLK_LEFT, VK_LEFT}, {SDLK_UP, VK_UP}, {SDLK_RIGHT, VK_RIGHT}, {SDLK_DOWN, VK_DOWN},
    {SDLK_SELECT, VK_SELECT}, {SDLK_EXECUTE, VK_EXECUTE}, {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE}, {SDLK_HELP, VK_HELP},
    {SDLK_LGUI, VK_LWIN}, {SDLK_RGUI, VK_RWIN}, {SDLK_APPLICATION, VK_APPS}, {SDLK_MENU, VK_APPS},
    {SDLK_SLEEP, VK_SLEEP},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD}, {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_DIVIDE, VK_DIVIDE}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_KP_COMMA, VK_SEPARATOR},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU}, {SDLK_RALT, VK_MENU},
    {SDLK_AC_BACK, VK_BROWSER_BACK}, {SDLK_AC_FORWARD, VK_BROWSER_FORWARD}, {SDLK_AC_REFRESH, VK_BROWSER_REFRESH},
    {SDLK_AC_STOP, VK_BROWSER_STOP}, {SDLK_AC_SEARCH, VK_BROWSER_SEARCH},
    {SDLK_AC_BOOKMARKS, VK_BROWSER_FAVORITES}, {SDLK_AC_HOME, VK_BROWSER_HOME},
    {SDLK_MUTE, VK_VOLUME_MUTE}, {SDLK_AUDIOMUTE, VK_VOLUME_MUTE}, {SDLK_VOLUMEDOWN, VK_VOLUME_DOWN},
    {SDLK_VOLUMEUP, VK_VOLUME_UP}, {SDLK_AUDIONEXT, VK_MEDIA_NEXT_TRACK}, {SDLK_AUDIOPREV, VK_MEDIA_PREV_TRACK},
    {SDLK_AUDIOSTOP, VK_MEDIA_STOP}, {SDLK_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE}, {SDLK_MAIL, VK_LAUNCH_MAIL},
    {SDLK_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT}, {SDLK_CALCULATOR, VK_LAUNCH_APP2},
    {SDLK_COMPUTER, VK_LAUNCH_APP1},
    {SDLK_SEMICOLON, VK_OEM_1}, {SDLK_EQUALS, VK_OEM_PLUS}, {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3}, {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

// Keypad digits and point: Num Lock on gives the digit keys, off the cursor keys.
struct KeypadRow {
    SDL_Keycode key;
    // The virtual keys with Num Lock on and off: keypad 7 is 0x67 or VK_HOME.
    int on, off;
};
const KeypadRow kKeypad[] = {
    {SDLK_KP_0, VK_NUMPAD0 + 0, VK_INSERT}, {SDLK_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDLK_KP_2, VK_NUMPAD0 + 2, VK_DOWN},   {SDLK_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDLK_KP_4, VK_NUMPAD0 + 4, VK_LEFT},   {SDLK_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
    {SDLK_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},  {SDLK_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDLK_KP_8, VK_NUMPAD0 + 8, VK_UP},     {SDLK_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDLK_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

// Keys the system marks as extended (bit 24 of the key message).
bool IsExtended(SDL_Keycode key) {
    // The keypad digits are left out even though they become cursor keys with Num Lock off.
    // VK_HOME can thus come from two keys, and this flag tells the cursor block's (true) from the
    // keypad's (false). It parts keypad Enter from Return in the same way, as both give VK_RETURN.
    switch (key) {
        case SDLK_RCTRL: case SDLK_RALT: case SDLK_INSERT: case SDLK_DELETE: case SDLK_HOME: case SDLK_END:
        case SDLK_PAGEUP: case SDLK_PAGEDOWN: case SDLK_LEFT: case SDLK_RIGHT: case SDLK_UP: case SDLK_DOWN:
        case SDLK_NUMLOCKCLEAR: case SDLK_KP_DIVIDE: case SDLK_KP_ENTER: case SDLK_PRINTSCREEN:
        case SDLK_LGUI: case SDLK_RGUI: case SDLK_APPLICATION: return true;
        default: return false;
    }
}

// Each KMOD mask tested here covers the left and the right key, so either one sets the bit.
uint32_t ModifiersOf(SDL_Keymod mod) {
    uint32_t m = 0;
    if (mod & KMOD_SHIFT) m |= KEYMOD_SHIFT;
    if (mod & KMOD_ALT) m |= KEYMOD_ALT;
    if (mod & KMOD_CTRL) m |= KEYMOD_CTRL;
    return m;
}

// Takes SDL's mask of held buttons, not a button number, so several bits can be set at once.
uint32_t MouseButtonsOf(Uint32 state) {
    uint32_t m = 0;
    if (state & SDL_BUTTON(SDL_BUTTON_LEFT)) m |= KEYMOD_LBUTTON;
    if (state & SDL_BUTTON(SDL_BUTTON_RIGHT)) m |= KEYMOD_RBUTTON;
    if (state & SDL_BUTTON(SDL_BUTTON_MIDDLE)) m |= KEYMOD_MBUTTON;
    return m;
}

// SDL counts the middle button as 2 and the right one as 3; window events have them the other way
// round. A button not listed gives 0, and Translate then drops the event.
int ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        case SDL_BUTTON_X1: return 4;
        case SDL_BUTTON_X2: return 5;
        default: return 0;
    }
}

// Ignores codes outside 1..255. TranslateKey relies on that: it passes sidedKey unchecked, which
// is 0 for keys without a left and right form.
void SetKey(int vk, bool down) {
    if (vk > 0 && vk < 256) g_keyDown[vk] = down;
}

// Decodes UTF-8 into one Text event per character. The lead byte tells how many continuation bytes
// follow, and each of those adds six bits: 0xC3 0xA9 starts with 3, then 3 * 64 + 41 gives 233.
void PushUtf8(const char* text, uint32_t windowId) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p++;
        int more = 0;
        // The tests overlap, so they must run from the longest form down: 0xF0 would also pass the
        // test for 0xC0.
        if (c >= 0xF0) { c &= 0x07; more = 3; }
        else if (c >= 0xE0) { c &= 0x0F; more = 2; }
        else if (c >= 0xC0) { c &= 0x1F; more = 1; }
        else if (c >= 0x80) continue;  // stray continuation byte
        bool ok = true;
        for (int i = 0; i < more; ++i) {
            // A sequence cut short loses its character, but the byte that broke it stays unread
            // and decoding goes on from there. The closing zero fails this test too, so the loop
            // can't run past the end of the text.
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (*p++ & 0x3F);
        }
        if (!ok) continue;
        WindowEvent e;
        e.type = WindowEventType::Text;
        e.windowId = windowId;
        e.codepoint = c;
        g_queue.push_back(e);
    }
}

// The characters the system's key translation makes from keys that give no text event.
uint32_t ControlCharFor(SDL_Keycode key, SDL_Keymod mod) {
    // Returns 0 for keys that make no such character; TranslateKey then queues the key event
    // alone.
    switch (key) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
        case SDLK_ESCAPE: return 27;
        default: break;
    }
    // Ctrl+C gives 3 ('c' - 'a' + 1). With Alt held as well, no control character is made.
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z) return uint32_t(key - SDLK_a + 1);
    return 0;
}

// Queues the key event and, for a press, the control character behind it, so a reader meets
// KeyDown before its Text. Auto-repeats arrive as presses and bring their character again.
void TranslateKey(const SDL_KeyboardEvent& k, bool down) {
    SDL_Keycode key = k.keysym.sym;
    SDL_Keymod mod = static_cast<SDL_Keymod>(k.keysym.mod);
    WindowEvent e;
    e.type = down ? WindowEventType::KeyDown : WindowEventType::KeyUp;
    e.windowId = k.windowID;
    e.key = Keys_VirtualKeyFromSDL(key, k.keysym.scancode, (mod & KMOD_NUM) != 0);
    e.sidedKey = Keys_SidedKeyFromSDL(key);
    e.scanCode = k.keysym.scancode;
    e.modifiers = ModifiersOf(mod);
    e.repeat = k.repeat != 0;
    e.extended = IsExtended(key);
    // When Alt itself is released the modifier state may no longer contain it, so both Alt keys
    // are also tested by name.
    e.system = (mod & KMOD_ALT) != 0 || key == SDLK_F10 || key == SDLK_LALT || key == SDLK_RALT;
    // A key without a virtual key leaves no key event and no state. If it types a character, that
    // still arrives through SDL_TEXTINPUT.
    if (e.key == 0) return;
    SetKey(e.key, down);
    SetKey(e.sidedKey, down);
    g_queue.push_back(e);
    if (down) {
        uint32_t c = ControlCharFor(key, mod);
        if (c) {
            WindowEvent t;
            t.type = WindowEventType::Text;
            t.windowId = k.windowID;
            t.codepoint = c;
            g_queue.push_back(t);
        }
    }
}

// Kinds of window event not listed here return before the push, so they never reach the queue.
void TranslateWindowEvent(const SDL_WindowEvent& w) {
    WindowEvent e;
    e.windowId = w.windowID;
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE: e.type = WindowEventType::Close; break;
        // SDL sends this for size changes by the program as well as by the user. For the user's it
        // sends SDL_WINDOWEVENT_RESIZED too; handling both would queue the same resize twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            e.type = WindowEventType::Resized;
            e.width = w.data1;
            e.height = w.data2;
            break;
        case SDL_WINDOWEVENT_MOVED:
            e.type = WindowEventType::Moved;
            e.x = w.data1;
            e.y = w.data2;
            break;
        case SDL_WINDOWEVENT_MINIMIZED: e.type = WindowEventType::Minimised; break;
        case SDL_WINDOWEVENT_MAXIMIZED: e.type = WindowEventType::Maximised; break;
        case SDL_WINDOWEVENT_RESTORED: e.type = WindowEventType::Restored; break;
        case SDL_WINDOWEVENT_SHOWN: e.type = WindowEventType::Shown; break;
        case SDL_WINDOWEVENT_HIDDEN: e.type = WindowEventType::Hidden; break;
        case SDL_WINDOWEVENT_EXPOSED: e.type = WindowEventType::Exposed; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = WindowEventType::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            e.type = WindowEventType::FocusLost;
            // Releases may go to another window once the focus is lost, and a key held at that
            // moment would then count as down for good. Only the table is emptied; no KeyUp is
            // queued for those keys.
            Keys_ClearState();
            break;
        case SDL_WINDOWEVENT_ENTER: e.type = WindowEventType::MouseEnter; break;
        case SDL_WINDOWEVENT_LEAVE: e.type = WindowEventType::MouseLeave; break;
        default: return;
    }
    g_queue.push_back(e);
}

void Translate(const SDL_Event& ev) {
    // Shared by the cases below. Each fills the fields its type uses, and the rest keep their
    // defaults.
    WindowEvent e;
    switch (ev.type) {
        case SDL_QUIT:
            e.type = WindowEventType::Quit;
            g_queue.push_back(e);
            break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(ev.window); break;
        case SDL_KEYDOWN: TranslateKey(ev.key, true); break;
        case SDL_KEYUP: TranslateKey(ev.key, false); break;
        case SDL_TEXTINPUT: PushUtf8(ev.text.text, ev.text.windowID); break;
        case SDL_MOUSEMOTION:
            e.type = WindowEventType::MouseMove;
            e.windowId = ev.motion.windowID;
            e.x = ev.motion.x;
            e.y = ev.motion.y;
            g_queue.push_back(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.type = ev.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown : WindowEventType::MouseUp;
            e.windowId = ev.button.windowID;
            e.button = ButtonOf(ev.button.button);
            e.x = ev.button.x;
            e.y = ev.button.y;
            // Button 0 means one that ButtonOf does not know; such presses and releases are
            // dropped.
            if (e.button) g_queue.push_back(e);
            break;
        case SDL_MOUSEWHEEL: {
            // SDL marks a wheel whose values are reversed by the system's scrolling setting. The
            // sign turns them back: a flipped y of -1 becomes a delta of +120.
            int dir = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            e.type = WindowEventType::MouseWheel;
            e.windowId = ev.wheel.windowID;
            e.delta = ev.wheel.y * dir * 120;
            e.deltaX = ev.wheel.x * dir * 120;
            e.x = ev.wheel.mouseX;
            e.y = ev.wheel.mouseY;
            // The modifiers and held buttons are read from SDL at translation, so they are the
            // state at the pump, which may be a little later than the wheel's turn.
            e.modifiers = ModifiersOf(SDL_GetModState()) | MouseButtonsOf(SDL_GetMouseState(nullptr, nullptr));
            g_queue.push_back(e);
            break;
        }
        default: break;
    }
}

}  // namespace

void Events_Pump() {
    // Without video nothing is read from SDL, but events already in the queue can still be polled.
    if (!Video_Init()) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) Translate(ev);
}

// True means that SDL delivered something, not that the queue grew: an event that Translate
// ignores counts too. The caller still has to check what Events_Poll returns.
bool Events_Wait(int timeoutMs) {
    if (!Video_Init()) return false;
    SDL_Event ev;
    // SDL would take -1 as a wait without end; here a negative timeout becomes 0 and only looks.
    // Events already in g_queue do not shorten the wait, so empty the queue before calling.
    if (!SDL_WaitEventTimeout(&ev, timeoutMs < 0 ? 0 : timeoutMs)) return false;
    Translate(ev);
    while (SDL_PollEvent(&ev)) Translate(ev);
    return true;
}

// On an empty queue *event is left as it was.
bool Events_Poll(WindowEvent* event) {
    if (g_queue.empty()) return false;
    *event = g_queue.front();
    g_queue.pop_front();
    return true;
}

void Events_PostQuit() {
    // Without video Events_Pump reads nothing, so a Quit handed to SDL would never be seen. It
    // goes straight into the queue instead. With video it waits its turn behind the events SDL
    // already holds.
    if (!Video_Init()) {
        WindowEvent e;
        e.type = WindowEventType::Quit;
        g_queue.push_back(e);
        return;
    }
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
}

// Events still waiting in SDL are not touched and come in with the next pump; the table of held
// keys stays as well.
void Events_Clear() { g_queue.clear(); }

// Codes outside 1..255 count as not down. The state changes while events are translated, not when
// they are polled, so it can be ahead of the event the caller is handling.
bool Keys_IsDown(int virtualKey) { return virtualKey > 0 && virtualKey < 256 && g_keyDown[virtualKey]; }

// Asks SDL for its own state instead of reading g_keyDown, so Keys_ClearState does not affect the
// answer.
uint32_t Keys_GetModifiers() {
    if (!Video_Init()) return 0;
    return ModifiersOf(SDL_GetModState());
}

void Keys_ClearState() {
    for (bool& k : g_keyDown) k = false;
}

// Looks at the character the layout gives first and at the key's position last. On a French layout
// the key in the Q position types 'a' and so becomes 'A'; with the position first it would be 'Q'.
int Keys_VirtualKeyFromSDL(int sdlKeycode, int sdlScancode, bool numLock) {
    SDL_Keycode key = sdlKeycode;
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + int(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + int(key - SDLK_0);
    // SDL keeps F1..F12 and F13..F24 in two separate runs, while the virtual keys go on without a
    // gap: F12 is 0x7B and F13 is 0x7C. One range over both would give wrong codes.
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + int(key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24) return VK_F13 + int(key - SDLK_F13);
    // Keypad keys are kept out of kKeyTable when Num Lock changes their meaning, so each is found
    // in one table only.
    for (const KeypadRow& r : kKeypad)
        if (r.key == key) return numLock ? r.on : r.off;
    for (const KeyRow& r : kKeyTable)
        if (r.key == key) return r.vk;
    // Layouts whose keys give other characters: fall back to the physical key.
    SDL_Scancode sc = static_cast<SDL_Scancode>(sdlScancode);
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + int(sc - SDL_SCANCODE_A);
    // A top-row key that types '&' matches nothing above and gets '1' from its position. SDL
    // numbers the 0 key after 9, so it needs a test of its own.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + int(sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    // The extra key that ISO keyboards have beside the left Shift.
    if (sc == SDL_SCANCODE_NONUSBACKSLASH) return VK_OEM_102;
    return 0;
}

int Keys_SidedKeyFromSDL(int sdlKeycode) {
    switch (sdlKeycode) {
        case SDLK_LSHIFT: return VK_LSHIFT;
        case SDLK_RSHIFT: return VK_RSHIFT;
        case SDLK_LCTRL: return VK_LCONTROL;
        case SDLK_RCTRL: return VK_RCONTROL;
        case SDLK_LALT: return VK_LMENU;
        case SDLK_RALT: return VK_RMENU;
        default: return 0;
    }
}

int Keys_VirtualKeyFromName(const char* name, bool numLock) {
    if (!name) return 0;
    // SDL sets up its keymap with the video part, so this comes before the lookup by name. Its
    // result is not checked; the lookup goes on either way.
    Video_Init();
    SDL_Keycode key = SDL_GetKeyFromName(name);
    if (key == SDLK_UNKNOWN) return 0;
    // The scancode comes from the current layout, so the fallback by position works for names as
    // it does for key events.
    return Keys_VirtualKeyFromSDL(key, SDL_GetScancodeFromKey(key), numLock);
}

int Keys_SidedKeyFromName(const char* name) {
    if (!name) return 0;
    return Keys_SidedKeyFromSDL(SDL_GetKeyFromName(name));
}

bool Keys_GetNumLock() { return (SDL_GetModState() & KMOD_NUM) != 0; }

void Keys_SetNumLock(bool on) {
    const SDL_Keymod mod = SDL_GetModState();
    // Changes SDL's state only and keeps the other modifiers. Later key events carry the new state
    // in keysym.mod, where TranslateKey reads it to choose between a keypad key's digit and cursor
    // code.
    SDL_SetModState(static_cast<SDL_Keymod>(on ? (mod | KMOD_NUM) : (mod & ~KMOD_NUM)));
}
