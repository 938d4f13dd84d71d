// The editor's side panels under test: an obj_editor after new_level and
// initialize_editor (test_level_fixture.h), with the GUI size and the
// pointer's GUI position held where a test puts them, and the panels'
// drawing calls recorded as they pass to the renderer. The side panel is
// 160 pixels wide.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_common.h"
#include "runtime/core/functions.h"
#include "runtime/render/device.h"
#include "test_level_fixture.h"

namespace inputs {

using kit::Value;
namespace var = kit::var;

// One drawing call: its built-in, its arguments (numbers, or texts in
// `text`) and the draw colour in force.
struct DrawCall {
    std::string fn;
    std::vector<double> a;
    std::string text;
    double colour = 0;
};

struct PanelState {
    double guiW = 640, guiH = 360, mouseX = -100, mouseY = -100;
    double colour = 16777215;
    bool recording = false;
    std::vector<DrawCall> calls;
    std::map<std::string, BuiltinFunction> original;
};
inline PanelState g_panel;

inline void Number(RValue& result, double v) { RValue_SetNumber(&result, v); }
inline void GuiWidth(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, g_panel.guiW); }
inline void GuiHeight(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, g_panel.guiH); }
inline void MouseX(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, g_panel.mouseX); }
inline void MouseY(RValue& r, CInstance*, CInstance*, int, RValue*) { Number(r, g_panel.mouseY); }

template <const char* Name>
void Recorded(RValue& r, CInstance* self, CInstance* other, int argc, RValue* args) {
    if (g_panel.recording) {
        DrawCall c;
        c.fn = Name;
        c.colour = g_panel.colour;
        for (int i = 0; i < argc; ++i) {
            const Value v(args[i]);
            if (v.is_string())
                c.text = v.text();
            else
                c.a.push_back(v.real());
        }
        if (c.fn == "draw_set_colour" && !c.a.empty()) g_panel.colour = c.a[0];
        g_panel.calls.push_back(c);
    }
    g_panel.original[Name](r, self, other, argc, args);
}

inline constexpr char kText[] = "draw_text";
inline constexpr char kSprite[] = "draw_sprite";
inline constexpr char kSpriteExt[] = "draw_sprite_ext";
inline constexpr char kColour[] = "draw_set_colour";
inline constexpr char kRect[] = "draw_rectangle";
inline constexpr char kLine[] = "draw_line_width";
inline constexpr char kSurface[] = "draw_surface";

inline void Swap(const char* name, BuiltinFunction fn) {
    int index = -1;
    if (!Function_Find(name, &index)) {
        ADD_FAILURE() << name << " is not a built-in";
        return;
    }
    if (!g_panel.original.count(name)) {
        BuiltinFunction f = nullptr;
        Function_GetInfo(index, nullptr, &f, nullptr);
        g_panel.original[name] = f;
    }
    Function_Replace(name, fn);
}

class PanelTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        leveltest::LevelTest::SetUp();
        SetEd(var::menuWidth, 160);  // as the editor's create event sets it
        g_panel.guiW = 640;
        g_panel.guiH = 360;
        Mouse(-100, -100);
        Swap("display_get_gui_width", &GuiWidth);
        Swap("display_get_gui_height", &GuiHeight);
        Swap("device_mouse_x_to_gui", &MouseX);
        Swap("device_mouse_y_to_gui", &MouseY);
        Swap(kText, &Recorded<kText>);
        Swap(kSprite, &Recorded<kSprite>);
        Swap(kSpriteExt, &Recorded<kSpriteExt>);
        Swap(kColour, &Recorded<kColour>);
        Swap(kRect, &Recorded<kRect>);
        Swap(kLine, &Recorded<kLine>);
        Swap(kSurface, &Recorded<kSurface>);
    }
    void TearDown() override {
        g_panel.recording = false;
        for (auto& [name, fn] : g_panel.original) Function_Replace(name.c_str(), fn);
        leveltest::LevelTest::TearDown();
    }

    static void Mouse(double x, double y) {
        g_panel.mouseX = x;
        g_panel.mouseY = y;
    }
    static void Gui(double w, double h) {
        g_panel.guiW = w;
        g_panel.guiH = h;
    }
    // The side panel's left edge.
    static double PanelX() { return g_panel.guiW - 160; }

    // Runs body as the editor.
    template <class F>
    void AsEditor(F&& body) {
        leveltest::As(editor, std::forward<F>(body));
    }
    void SetEd(kit::OwnVar v, const Value& value) {
        leveltest::InGame g;
        kit::of(editor)[v] = value;
    }
    Value EdAt(kit::OwnVar v, int row, int column) {
        leveltest::InGame g;
        return kit::of(editor)[v](row, column).get();
    }
    // The drawing calls of body, run as the editor inside a frame, onto a
    // scratch surface.
    template <class F>
    std::vector<DrawCall> Draw(F&& body) {
        leveltest::InGame g;
        g_panel.calls.clear();
        GR_D3D_StartFrame();
        const Value s = bi::surface_create(640, 360);
        bi::surface_set_target(s);
        g_panel.colour = 16777215;
        g_panel.recording = true;
        leveltest::As(editor, std::forward<F>(body));
        g_panel.recording = false;
        bi::surface_reset_target();
        GR_D3D_EndFrame(false);
        bi::surface_free(s);
        return g_panel.calls;
    }
};

// The texts drawn, in order.
inline std::vector<std::string> Texts(const std::vector<DrawCall>& calls) {
    std::vector<std::string> out;
    for (const DrawCall& c : calls)
        if (c.fn == "draw_text") out.push_back(c.text);
    return out;
}
// The first draw_text of a text; fn empty when none.
inline DrawCall TextCall(const std::vector<DrawCall>& calls, const std::string& text) {
    for (const DrawCall& c : calls)
        if (c.fn == "draw_text" && c.text == text) return c;
    return {};
}


}  // namespace inputs
