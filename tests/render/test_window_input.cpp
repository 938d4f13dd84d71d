// The main window hands its messages to input through the window input
// table: a recording table shows which calls each message makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events.h"
#include "runtime/render/main_window.h"
#include "runtime/render/window_input.h"

namespace test_window_input {

namespace {

// Calls made since the last clear, in order; the table entries report through this list alone.
std::vector<std::string> Calls;

void Log(const std::string& call) { Calls.push_back(call); }
std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Entries are positional and must follow the member order of WindowInputServices. The two query
// entries return fixed values and log nothing, so they never show up in an expected list.
const WindowInputServices Recording = {
    [](int* key, uint32_t, uint32_t) { Log("down " + std::to_string(*key)); },
    [](int* key, uint32_t) { Log("up " + std::to_string(*key)); },
    [](uint16_t* c) { Log("char " + std::to_string(*c)); },
    [](int b, int x, int y) { Log("press " + std::to_string(b) + " " + Xy(x, y)); },
    [](int b, int x, int y) { Log("release " + std::to_string(b) + " " + Xy(x, y)); },
    [](uint32_t, int x, int y, bool*) { Log("wheel up " + Xy(x, y)); },
    [](uint32_t, int x, int y, bool*) { Log("wheel down " + Xy(x, y)); },
    [](int x, int y) { Log("move " + Xy(x, y)); },
    [] { Log("clear"); },
    [] { Log("pads"); },
    [] { Log("dinput"); },
    []() -> bool { return false; },
    [](bool) { Log("fullscreen"); },
    [](const char*, bool) { Log("caption"); },
    []() -> const char* { return ""; },
};

WindowEvent Event(WindowEventType type) {
    WindowEvent e;
    e.type = type;
    return e;
}

TEST(WindowInput, EachMessageMakesItsInputCalls) {
    // Install hands back the table it replaces, which is kept along with the two globals so that
    // they can be put back at the end.
    const WindowInputServices* previous = WindowInputServices_Install(&Recording);
    const bool hadFocus = WindowHasFocus;
    const bool hadAltEnter = OptionAltEnterFullscreen;
    OptionAltEnterFullscreen = true;

    WindowEvent shift = Event(WindowEventType::KeyDown);
    shift.key = 16;
    shift.sidedKey = 160;
    WindowEvent shiftUp = shift;
    shiftUp.type = WindowEventType::KeyUp;
    WindowEvent letter = Event(WindowEventType::KeyDown);
    // No sided key is set here, so a single call with 'A', 65, is expected.
    letter.key = 'A';
    WindowEvent altEnter = Event(WindowEventType::KeyDown);
    altEnter.key = 13;
    altEnter.system = true;
    WindowEvent emoji = Event(WindowEventType::Text);
    // Beyond 16 bits, so it arrives as a UTF-16 pair: 0x1F600 - 0x10000 = 0xF600 gives 0xD800 +
    // 0x3D = 55357 and 0xDC00 + 0x200 = 56832.
    emoji.codepoint = 0x1F600;
    WindowEvent move = Event(WindowEventType::MouseMove);
    move.x = 3;
    move.y = 4;
    WindowEvent press = Event(WindowEventType::MouseDown);
    press.button = 1;
    press.x = 5;
    press.y = 6;
    WindowEvent side = press;
    // Button 4 must make no call at all.
    side.button = 4;
    WindowEvent release = press;
    release.type = WindowEventType::MouseUp;
    WindowEvent wheel = Event(WindowEventType::MouseWheel);
    // The sign of the delta picks the wheel call; a negative one means down.
    wheel.delta = -120;
    wheel.x = 7;
    wheel.y = 8;

    struct Case {
        WindowEvent event;
        std::vector<std::string> calls;
    } cases[] = {
        {shift, {"down 16", "down 160"}},
        {shiftUp, {"up 16", "up 160"}},
        {letter, {"down 65"}},
        {altEnter, {"down 13", "fullscreen"}},
        {emoji, {"char 55357", "char 56832"}},
        {move, {"move 3,4"}},
        {press, {"press 1 5,6"}},
        {side, {}},
        {release, {"release 1 5,6"}},
        {wheel, {"wheel down 7,8"}},
        {Event(WindowEventType::FocusGained), {"clear"}},
    };
    for (const Case& c : cases) {
        Calls.clear();
        MainWindowProc(c.event);
        // Comparing the whole list also catches extra calls and a wrong order.
        EXPECT_EQ(Calls, c.calls) << static_cast<int>(c.event.type);
    }
    // The FocusGained case must leave this set.
    EXPECT_TRUE(WindowHasFocus);
    WindowHasFocus = hadFocus;
    OptionAltEnterFullscreen = hadAltEnter;
    EXPECT_EQ(WindowInputServices_Install(previous), &Recording);
    // Getting previous back here shows that the call before really put it in place.
    EXPECT_EQ(WindowInputServices_Install(nullptr), previous) << "NULL restores the input code's table";
}

}  // namespace

}  // namespace test_window_input
