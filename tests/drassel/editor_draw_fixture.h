// The editor's drawing under test: an obj_editor in the booted game (as the
// level tests place it), the pointer put on a room point, and the editor's
// draw events run into a surface whose pixels the tests read back.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"
#include "runtime/render/device.h"
#include "test_level_fixture.h"
#include "game/scripts/editor/editor_draw.h"
#include "game/scripts/editor/editor_scripts.h"

namespace editordraw {

using kit::Value;
namespace var = kit::var;
using leveltest::As;
using leveltest::InGame;

inline int64_t Rgb(int r, int g, int b) { return r + g * 256 + b * 65536; }
inline int Red(int64_t c) { return static_cast<int>(c & 0xFF); }
inline int Green(int64_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Blue(int64_t c) { return static_cast<int>((c >> 16) & 0xFF); }

// A surface read back whole.
struct Pixels {
    int width = 0, height = 0;
    std::vector<int64_t> px;
    int64_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        return px[static_cast<size_t>(y) * width + x];
    }
    // Pixels of the box (x, y, w, h) that satisfy the test.
    template <class F>
    int Count(int x, int y, int w, int h, F&& test) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (at(i, j) >= 0 && test(at(i, j))) ++n;
        return n;
    }
    int CountColour(int x, int y, int w, int h, int64_t colour) const {
        return Count(x, y, w, h, [&](int64_t c) { return c == colour; });
    }
    // Whether a pixel within `slack` of (x, y) has the colour.
    bool Near(int x, int y, int64_t colour, int slack = 1) const {
        return CountColour(x - slack, y - slack, 2 * slack + 1, 2 * slack + 1, colour) > 0;
    }
};

// (One block read from the surface, as surface_getpixel reads one pixel; -1
// everywhere when it cannot be read.)
inline Pixels ReadBack(const Value& s, int w, int h) {
    Pixels p;
    p.width = w;
    p.height = h;
    p.px = drassel::ReadSurfaceColours(s.int32(), 0, 0, w, h);
    if (p.px.empty()) p.px.assign(static_cast<size_t>(w) * h, -1);
    return p;
}

// The background every drawing starts on.
inline constexpr int64_t kBack = 0x402010;

// Runs draw (as self `who`, inside a frame) into a fresh surface of w x h
// filled with kBack, whose pixels are room or GUI pixels from (0, 0).
inline Pixels DrawnAs(const Value& who, int w, int h, const std::function<void()>& draw) {
    Pixels out;
    As(who, [&] {
        GR_D3D_StartFrame();
        const Value s = bi::surface_create(w, h);
        bi::surface_set_target(s);
        bi::draw_clear_alpha(kBack, 1);
        bi::draw_set_alpha(1);
        draw();
        bi::surface_reset_target();
        GR_D3D_EndFrame(false);
        out = ReadBack(s, w, h);
        bi::surface_free(s);
    });
    return out;
}

class EditorDraw : public leveltest::LevelTest {
protected:
    void SetUp() override {
        leveltest::LevelTest::SetUp();
        InGame g;
        kit::global[var::inEditor] = 1;
        kit::global[var::gameMode] = 0;
        kit::of(editor)[var::menuWidth] = 160;
        kit::of(editor)[var::menuColor] = Rgb(60, 60, 60);
        kit::of(editor)[var::enemyPalSurf] = bi::surface_create(2, 2);
        IODeviceMouseX[0] = 0;
        IODeviceMouseY[0] = 0;
        W = bi::display_get_gui_width().int32();
        H = bi::display_get_gui_height().int32();
        PX = W - 160;
    }
    void Set(kit::OwnVar v, const Value& value) {
        InGame g;
        kit::of(editor)[v] = value;
    }
    void SetGlobal(kit::OwnVar v, const Value& value) {
        InGame g;
        kit::global[v] = value;
    }
    // Puts the pointer on the room point (rx, ry) of the current view;
    // false when no window pixel maps there.
    bool PointAt(int rx, int ry) {
        int width = 0, height = 0;
        drassel::WindowSize(&width, &height);
        bool foundX = false, foundY = false;
        for (int wx = 0; wx < width && !foundX; ++wx) {
            IODeviceMouseX[0] = wx;
            foundX = static_cast<int>(GetMouseRoomX(0)) == rx;
        }
        for (int wy = 0; wy < height && !foundY; ++wy) {
            IODeviceMouseY[0] = wy;
            foundY = static_cast<int>(GetMouseRoomY(0)) == ry;
        }
        return foundX && foundY;
    }
    Value MouseX() {
        InGame g;
        return kit::global[var::mouse_x].get();
    }
    Value MouseY() {
        InGame g;
        return kit::global[var::mouse_y].get();
    }
    Pixels DrawEnd(int w = 400, int h = 300) { return DrawnAs(editor, w, h, [] { game::editor_draw_end(); }); }
    Pixels DrawGui() {
        InGame g;
        const int w = bi::display_get_gui_width().int32(), h = bi::display_get_gui_height().int32();
        return DrawnAs(editor, w, h, [] { game::editor_draw_gui(); });
    }

    // The GUI layer's size at set-up and the side panel's left edge.
    int W = 0, H = 0, PX = 0;
};

}  // namespace editordraw
