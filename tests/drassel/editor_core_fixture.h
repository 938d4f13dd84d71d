// The level editor in its room, ready to edit an empty level: the assembler's
// page put away, the editor's variables read and written from the test,
// placed objects made as the editor's own would be, and input at room or GUI
// positions (the window shows view 0 and the GUI layer over its whole area).
#pragma once

#include <SDL2/SDL.h>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "assembler_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "instance_access.h"
#include "platform/window.h"
#include "runtime/render/main_window.h"
#include "runtime/run/runner.h"

namespace edcore {

using kit::Value;
namespace var = kit::var;

inline CInstance* Editor() { return drassel::FindInstance(obj::obj_editor); }

inline Value Ed(kit::OwnVar v) { return drassel::access::Get(Editor(), v); }
inline Value Ed(kit::BuiltinVar v) { return drassel::access::Get(Editor(), v); }
inline double EdNum(kit::OwnVar v) { return Ed(v).real(); }
inline void SetEd(kit::OwnVar v, const Value& value) { drassel::access::Set(Editor(), v, value); }

inline Value Global(kit::OwnVar v) {
    drassel::InGame g(Editor());
    return kit::global[v].get();
}
inline void SetGlobal(kit::OwnVar v, const Value& value) {
    drassel::InGame g(Editor());
    kit::global[v] = value;
}

// View 0: x, y, width, height.
struct View {
    double x, y, w, h;
};
inline View GetView() {
    drassel::InGame g(Editor());
    auto get = [](kit::BuiltinVar v) { return kit::global[v][0].get().real(); };
    return {get(var::view_xview), get(var::view_yview), get(var::view_wview), get(var::view_hview)};
}
inline void SetView(const View& v) {
    drassel::InGame g(Editor());
    kit::global[var::view_xview][0] = v.x;
    kit::global[var::view_yview][0] = v.y;
    kit::global[var::view_wview][0] = v.w;
    kit::global[var::view_hview][0] = v.h;
}

inline double GuiWidth() {
    drassel::InGame g(Editor());
    return bi::display_get_gui_width().real();
}
inline double GuiHeight() {
    drassel::InGame g(Editor());
    return bi::display_get_gui_height().real();
}

// A placed object, as the object model leaves it.
inline Value Place(int object, double x, double y, double xscale = 1, double yscale = 1) {
    drassel::InGame g(Editor());
    const Value i = bi::instance_create(x, y, object);
    kit::of(i)[var::image_xscale] = xscale;
    kit::of(i)[var::image_yscale] = yscale;
    kit::of(i)[var::angle] = 0;
    return i;
}
inline Value Of(const Value& id, kit::OwnVar v) {
    drassel::InGame g(Editor());
    return kit::of(id)[v].get();
}
inline Value Of(const Value& id, kit::BuiltinVar v) {
    drassel::InGame g(Editor());
    return kit::of(id)[v].get();
}
inline void SetOf(const Value& id, kit::OwnVar v, const Value& value) {
    drassel::InGame g(Editor());
    kit::of(id)[v] = value;
}
inline void SetOf(const Value& id, kit::BuiltinVar v, const Value& value) {
    drassel::InGame g(Editor());
    kit::of(id)[v] = value;
}
inline bool Exists(const Value& id) {
    drassel::InGame g(Editor());
    return kit::truthy(bi::instance_exists(id));
}

// Window pixels of a GUI point and of a room point.
inline void MoveToGui(double gx, double gy) {
    int w = 0, h = 0;
    drassel::WindowSize(&w, &h);
    drassel::MouseMove(static_cast<int>(std::floor(gx * w / GuiWidth())), static_cast<int>(std::floor(gy * h / GuiHeight())));
}
inline void MoveToRoom(double rx, double ry) {
    const View v = GetView();
    int w = 0, h = 0;
    drassel::WindowSize(&w, &h);
    drassel::MouseMove(static_cast<int>(std::floor((rx - v.x) * w / v.w)), static_cast<int>(std::floor((ry - v.y) * h / v.h)));
}

// One Step with the left button going down (the pointer moved first, in a
// frame of its own), and the release in the next.
inline void PressLeft() {
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
}
inline void ReleaseLeft() {
    drassel::MouseUp(SDL_BUTTON_LEFT);
    drassel::Frames(1);
}

// The wheel turned once (up or down), seen by the next frame.
inline void Wheel(bool up) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.windowID = MainWindow != nullptr ? MainWindow->Id() : 0;
    ev.wheel.y = up ? 1 : -1;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&ev);
    ProcessMessages();
}

class EditorCore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
        ASSERT_TRUE(drassel::assembler::EnterEditor());
        ASSERT_NE(Editor(), nullptr);
        {
            // The assembler's page would take the clicks.
            drassel::InGame g(drassel::assembler::Assembler());
            kit::self[var::assemblerActive] = 0;
            for (CInstance* c : kit::with(obj::obj_modMenuSection)) {
                (void)c;
                bi::instance_destroy();
            }
        }
        SetEd(var::editorReady, 1);
        SetGlobal(var::inEditor, 1);
        drassel::Frames(1);
        drassel::ClearLog();
    }
    void TearDown() override { EXPECT_EQ(drassel::LastError(), ""); }
};

}  // namespace edcore
