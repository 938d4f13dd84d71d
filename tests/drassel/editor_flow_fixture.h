// The editor's panel pass on the real game: the editor room entered for a new
// cartridge of one kind, the editor set up as its create event does, a level
// slot opened by the assembler's slot button, and one panel pass run with
// input laid into the runtime's frame input (pointer in GUI pixels, the left
// button pressed or held, the wheel, digit keys), as a frame would see it.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assembler_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/level/level_file.h"
#include "instance_access.h"
#include "runtime/io/io_state.h"

namespace drassel::editorflow {

namespace var = kit::var;
using kit::Value;

// A level file's block count as the game's store reads it ("" when unreadable).
inline std::string BlockTotal(const std::string& file) {
    drassel::InSetup g;
    if (game::safe_ini_open(file, game::level_file_key()) != 1) {
        game::safe_ini_end_reading();
        return "";
    }
    const std::string total = bi::string(game::safe_ini_read_string("obj_block", "total", "")).text();
    game::safe_ini_end_reading();
    return total;
}

struct Input {
    double gx = 0, gy = 0;  // pointer, GUI pixels
    bool press = false;     // the left button went down this frame
    bool held = false;      // the left button is down
    bool wheelUp = false, wheelDown = false;
    std::vector<int> keys{};  // virtual keys pressed this frame
};

class EditorFlow : public ::testing::Test {
protected:
    // The editor room with a new cartridge of `kind` ("Adventure", "Battle")
    // and its slot `slot` opened for editing.
    void Open(const std::string& kind, int slot) {
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        OpenBooted(kind, slot);
    }
    // The same in a game booted already.
    void OpenBooted(const std::string& kind, int slot) {
        ASSERT_TRUE(drassel::assembler::EnterEditor());
        ASSERT_TRUE(drassel::assembler::Activate(kind));
        SetUpEditorOnSlot(slot);
        ASSERT_EQ(Global(var::inEditor).real(), 1) << "slot " << slot << " not opened";
        drassel::ClearLog();
    }
    // The editor of the room entered set up as its create event does, and the
    // assembler's button of level slot `slot` pressed.
    void SetUpEditorOnSlot(int slot) {
        editor_ = Value(access::Id(drassel::FindInstance(obj::obj_editor)));
        {
            drassel::InGame g(Ed());
            kit::self[var::borderSize] = 96;
            kit::self[var::menuWidth] = 160;
            game::new_level();
            kit::self[var::editorReady] = 0;
            game::initialize_editor();
        }
        drassel::assembler::PressSlotButton(slot);
    }
    // No test leaves a script error behind.
    void TearDown() override { EXPECT_EQ(drassel::LastError(), ""); }

    CInstance* Ed() { return access::Of(editor_); }
    CInstance* Asm() { return drassel::assembler::Assembler(); }
    Value E(kit::OwnVar v) { return access::Get(Ed(), v); }
    void SetE(kit::OwnVar v, const Value& value) { access::Set(Ed(), v, value); }
    Value Global(kit::OwnVar v) {
        drassel::InSetup g;
        return kit::global[v].get();
    }
    Value Global(kit::BuiltinVar v) {
        drassel::InSetup g;
        return kit::global[v].get();
    }
    void SetGlobal(kit::OwnVar v, const Value& value) {
        drassel::InSetup g;
        kit::global[v] = value;
    }
    void SetGlobal(kit::BuiltinVar v, const Value& value) {
        drassel::InSetup g;
        kit::global[v] = value;
    }

    double GuiW() { return drassel::GuiWidth(); }
    double GuiH() { return drassel::GuiHeight(); }
    double PanelX() { return GuiW() - 160; }

    // A placed object made in the editor's context.
    Value Place(int object, double x, double y) {
        drassel::InGame g(Ed());
        return bi::instance_create(x, y, object);
    }
    int Count(int object) {
        drassel::InSetup g;
        return bi::instance_number(object).int32();
    }
    bool Alive(const Value& id) {
        drassel::InSetup g;
        return kit::truthy(bi::instance_exists(id));
    }

    // One panel pass with the editor as self, seeing `in` as this frame's input.
    void Pass(const Input& in) {
        PointAt(in.gx, in.gy);
        IOFrame.mousePressed[0][0] = in.press ? 1 : 0;
        IOFrame.mouseDown[0][0] = in.press || in.held ? 1 : 0;
        IOFrame.wheelUp[0] = in.wheelUp ? 1 : 0;
        IOFrame.wheelDown[0] = in.wheelDown ? 1 : 0;
        for (int k : in.keys) IOFrame.keyPressed[k] = 1;
        {
            drassel::InGame g(Ed());
            game::editor_panel_pass();
        }
        IOFrame.mousePressed[0][0] = IOFrame.mouseDown[0][0] = 0;
        IOFrame.wheelUp[0] = IOFrame.wheelDown[0] = 0;
        for (int k : in.keys) IOFrame.keyPressed[k] = 0;
    }
    void Press(double gx, double gy) { Pass({.gx = gx, .gy = gy, .press = true}); }

    // The "OPTIONS" page of a level whose size is chosen, and its buttons.
    void OptionsPage() {
        SetE(var::editorReady, 1);
        SetE(var::tab, 2);
        SetE(var::layer, 0);
    }
    void PressStartNewLevel() { Press(PanelX() + 10, 23); }
    void PressSaveLevel() { Press(PanelX() + 10, 47); }
    void PressReturnToMenu() { Press(PanelX() + 10, 71); }
    // TEST LEVEL, in the bottom right corner.
    void PressTestLevel() { Press(GuiW() - 63, GuiH() - 11); }

    // The pointer at the window pixel whose GUI position is (gx, gy).
    void PointAt(double gx, double gy) {
        int ww = 0, wh = 0;
        drassel::WindowSize(&ww, &wh);
        IODeviceMouseX[0] = WindowPixel(gx, GuiW(), ww, true);
        IODeviceMouseY[0] = WindowPixel(gy, GuiH(), wh, false);
        drassel::InSetup g;
        ASSERT_EQ(bi::device_mouse_x_to_gui(0).real(), gx);
        ASSERT_EQ(bi::device_mouse_y_to_gui(0).real(), gy);
    }

private:
    int WindowPixel(double gui, double guiSize, int windowSize, bool horizontal) {
        const int guess = static_cast<int>(std::floor(gui * windowSize / guiSize));
        drassel::InSetup g;
        for (int p = guess - 4; p <= guess + 4; ++p) {
            (horizontal ? IODeviceMouseX : IODeviceMouseY)[0] = p;
            const double at = (horizontal ? bi::device_mouse_x_to_gui(0) : bi::device_mouse_y_to_gui(0)).real();
            if (at == gui) return p;
        }
        return guess;
    }

protected:
    Value editor_;
};

}  // namespace drassel::editorflow
