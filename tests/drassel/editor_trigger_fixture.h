// Trigger, moving-block and spawner panel tests: the level-model fixture's
// editor with the side panel's width, the GUI mouse put on a point, the
// panel scripts run as the editor, and moving blocks with their waypoint
// table built by hand.
#pragma once

#include <string>
#include <vector>

#include "editor_gui_fixture.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"

namespace paneltest {

using namespace leveltest;
using kit::Value;
namespace var = kit::var;

constexpr double kNoone = -4;

class PanelTest : public GuiLevelTest {
protected:
    void SetUp() override {
        GuiLevelTest::SetUp();
        PanelsReady();
        ReadGui();
    }

    // Puts the mouse on a GUI point (whole window pixels).
    void Mouse(double gx, double gy) {
        MoveMouse(gx, gy);
        drassel::Frames(1);
        AssertMouseAt(gx, gy);
    }

    // The side panel's left edge and the top of row r of the option panels.
    double PanelX() const { return guiW_ - 160; }
    double RowY(double r) const { return guiH_ - 169 + 12 * r; }
    double ListTop() const { return guiH_ - 169; }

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
};

}  // namespace paneltest
