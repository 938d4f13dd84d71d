// Side-panel tests: the level-model fixture's obj_editor, a GUI layer of a
// chosen size, the pointer put at a GUI position, and panels drawn onto a
// surface of the GUI's size whose pixels the tests read back.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panels.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/io/io_state.h"
#include "runtime/render/device.h"
#include "test_level_fixture.h"

namespace liststest {

using kit::Value;
namespace var = kit::var;
namespace panel = game::panel;

class PanelTest : public leveltest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Set(var::menuWidth, 160);  // as the editor's create event sets it
        Gui(640, 600);
    }
    void TearDown() override {
        for (const Value& s : surfaces_) bi::surface_free(s);
        LevelTest::TearDown();
    }

    // The GUI layer's size.
    void Gui(int width, int height) {
        leveltest::InGame g;
        bi::display_set_gui_size(width, height);
        guiWidth = width;
        guiHeight = height;
        menuX = width - 160;
    }
    // Puts the pointer of device 0 at a GUI position. The GUI layer is mapped
    // one window pixel to one GUI pixel until the next frame recomputes the
    // mapping, so every GUI pixel can be pointed at whatever the window's size.
    void Pointer(double gx, double gy) {
        float* m = GUIInverseMatrix;
        m[0] = m[5] = 1;
        m[12] = m[13] = 0;
        IODeviceMouseX[0] = static_cast<int32_t>(gx);
        IODeviceMouseY[0] = static_cast<int32_t>(gy);
        leveltest::InGame g;
        ASSERT_EQ(bi::device_mouse_x_to_gui(0).real(), gx);
        ASSERT_EQ(bi::device_mouse_y_to_gui(0).real(), gy);
    }
    void Set(kit::OwnVar v, const Value& value) { kit::of(editor)[v] = value; }
    // Runs a script body as the editor.
    void Ed(const std::function<void()>& body) { leveltest::As(editor, body); }
    using LevelTest::Ed;

    // A step half called with an action code, the pointer at a GUI position.
    void Act(double gx, double gy, const std::function<void()>& step) {
        Pointer(gx, gy);
        Ed(step);
    }

    // Appends a custom variant row [category, part, number, name, ...].
    void AddVariant(int category, int part, const std::string& name, std::vector<double> values = {}) {
        Value table = Ed(var::customObjects);
        const int row = table.is_array() ? bi::array_height_2d(table).int32() : 0;
        kit::of(editor)[var::customObjects](row, 0) = category;
        kit::of(editor)[var::customObjects](row, 1) = part;
        kit::of(editor)[var::customObjects](row, 2) = row;
        kit::of(editor)[var::customObjects](row, 3) = name;
        for (size_t i = 0; i < values.size(); ++i) kit::of(editor)[var::customObjects](row, 4 + i) = values[i];
    }

    // Draws with the editor as self onto a fresh GUI-sized surface cleared
    // to `background`; the surface is freed at the end of the test.
    Value Drawn(const std::function<void()>& draw, int64_t background = 0x000000) {
        leveltest::InGame g;
        GR_D3D_StartFrame();
        const Value s = bi::surface_create(guiWidth, guiHeight);
        bi::surface_set_target(s);
        bi::draw_clear_alpha(background, 1);
        bi::draw_set_alpha(1);
        leveltest::As(editor, draw);
        bi::surface_reset_target();
        GR_D3D_EndFrame(false);
        surfaces_.push_back(s);
        return s;
    }
    // Pixels of a box of a surface with exactly that colour.
    static int Count(const Value& s, int x, int y, int w, int h, int64_t colour) {
        leveltest::InGame g;
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if ((bi::surface_getpixel(s, i, j).int64() & 0xFFFFFF) == colour) ++n;
        return n;
    }
    // Pixels of a box that differ from a colour.
    static int Differ(const Value& s, int x, int y, int w, int h, int64_t colour) {
        return w * h - Count(s, x, y, w, h, colour);
    }

    int guiWidth = 640, guiHeight = 600;
    double menuX = 480;

private:
    std::vector<Value> surfaces_;
};

// Runs a layout function with the editor as self.
template <class F>
auto With(const Value& editor, F&& f) {
    decltype(f()) out{};
    leveltest::As(editor, [&] { out = f(); });
    return out;
}

inline std::vector<std::string> Names(const std::vector<panel::ListRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.name.text());
    return out;
}

}  // namespace liststest
