// Trigger, moving-block and spawner panel tests: the level-model fixture's
// editor with the side panel's width, the GUI mouse put on a point, the
// panel scripts run as the editor, and moving blocks with their waypoint
// table built by hand.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "test_level_fixture.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"

namespace paneltest {

using namespace leveltest;
using kit::Value;
namespace var = kit::var;

constexpr double kNoone = -4;

class PanelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        As(editor, [] {
            kit::self[var::menuWidth] = 160;
            kit::self[var::clickedObjects] = 0;
            kit::self[var::inputLock] = 0;
            kit::self[var::levelSaved] = 1;
        });
        InGame g;
        guiW_ = bi::display_get_gui_width().real();
        guiH_ = bi::display_get_gui_height().real();
    }

    // Puts the mouse on a GUI point (whole window pixels).
    void Mouse(double gx, double gy) {
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        drassel::MouseMove(static_cast<int>(std::lround(gx * w / guiW_)), static_cast<int>(std::lround(gy * h / guiH_)));
        drassel::Frames(1);
        InGame g;
        ASSERT_EQ(bi::device_mouse_x_to_gui(0).real(), gx);
        ASSERT_EQ(bi::device_mouse_y_to_gui(0).real(), gy);
    }

    // The side panel's left edge and the top of row r of the option panels.
    double PanelX() const { return guiW_ - 160; }
    double RowY(double r) const { return guiH_ - 169 + 12 * r; }
    double ListTop() const { return guiH_ - 169; }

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
    // A 2-D list from rows of values.
    static Value Table(const std::vector<std::vector<Value>>& rows) {
        Value t;
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) t.set(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        return t;
    }
    static Value At(const Value& table, int r, int c) { return table.at(r, c); }
    static int Height(const Value& table) {
        InGame g;
        return kit::truthy(bi::is_array(table)) ? bi::array_height_2d(table).int32() : 0;
    }

    // Runs a panel script as the editor.
    template <class F>
    void Run(F&& script) {
        As(editor, [&] { script(); });
        ASSERT_EQ(drassel::LastError(), "");
    }

    // A moving block at row n of the waypoint table with `points` waypoints.
    struct Moving {
        Value block;
        std::vector<Value> points;
    };
    Moving PlaceMoving(int object, int points) {
        Moving m;
        m.block = Place(object, 100, 100);
        InGame g;
        const Value table = Ed(var::movingPoints);
        const int n = kit::truthy(bi::is_array(table)) ? bi::array_height_2d(table).int32() : 0;
        kit::of(m.block)[var::num] = n;
        As(editor, [&] {
            kit::self[var::movingPoints](n, 0) = m.block;
            kit::self[var::movingPoints](n, 1) = points;
        });
        for (int k = 0; k < points; ++k) {
            const Value p = Place(obj::obj_movingPoint, 100 + 32 * k, 100);
            kit::of(p)[var::num] = n;
            kit::of(p)[var::pos] = k;
            As(editor, [&] { kit::self[var::movingPoints](n, 2 + k) = p; });
            m.points.push_back(p);
        }
        return m;
    }

    double guiW_ = 0, guiH_ = 0;
};

}  // namespace paneltest
