// The level-model fixture's editor seen through the GUI layer: the layer's
// size, the mouse put on a GUI point, the side panels' starting state and
// the editor's scripts run as the editor.
#pragma once

#include <cmath>

#include "test_level_fixture.h"

namespace leveltest {

class GuiLevelTest : public LevelTest {
protected:
    // Reads the GUI layer's size into guiW_ and guiH_.
    void ReadGui() {
        InGame g;
        guiW_ = bi::display_get_gui_width().real();
        guiH_ = bi::display_get_gui_height().real();
    }
    // The editor as its side panels expect it: 160 pixels wide, the object
    // list without the focus, no input mode, the level saved.
    void PanelsReady() {
        As(editor, [] {
            kit::self[var::menuWidth] = 160;
            kit::self[var::clickedObjects] = 0;
            kit::self[var::inputLock] = 0;
            kit::self[var::levelSaved] = 1;
        });
    }

    // Moves the mouse to the window pixel nearest a GUI point (whole window
    // pixels); the caller runs the frame that reads it.
    void MoveMouse(double gx, double gy) {
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        drassel::MouseMove(static_cast<int>(std::lround(gx * w / guiW_)), static_cast<int>(std::lround(gy * h / guiH_)));
    }
    // The GUI sees the mouse at (gx, gy).
    static void AssertMouseAt(double gx, double gy) {
        InGame g;
        ASSERT_EQ(bi::device_mouse_x_to_gui(0).real(), gx);
        ASSERT_EQ(bi::device_mouse_y_to_gui(0).real(), gy);
    }

    void SetEd(kit::OwnVar v, const Value& value) {
        As(editor, [&] { kit::self[v] = value; });
    }
    static void Set(const Value& inst, kit::OwnVar v, const Value& value) {
        InGame g;
        kit::of(inst)[v] = value;
    }
    static void Set(const Value& inst, kit::BuiltinVar v, const Value& value) {
        InGame g;
        kit::of(inst)[v] = value;
    }

    // Runs a script as the editor; it raises no error.
    template <class F>
    void Run(F&& script) {
        As(editor, [&] { script(); });
        ASSERT_EQ(drassel::LastError(), "");
    }

    double guiW_ = 0, guiH_ = 0;
};

}  // namespace leveltest
