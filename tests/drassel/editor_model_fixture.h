// The editor's object model under test: the level fixture's obj_editor with
// the mouse put at a room point and keys held directly in the frame's input
// state (no frame runs between setting them and calling the script), and
// helpers to place, select and read placed objects by id.
#pragma once

#include <cmath>
#include <vector>

#include "test_level_fixture.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/variants/variants.h"
#include "runtime/io/io_state.h"
#include "runtime/io/window_state.h"

namespace modeltest {

using namespace leveltest;
using kit::Ref;

class ModelTest : public LevelTest {
protected:
    void TearDown() override {
        IOFrame.keyDown[16] = 0;
        IOFrame.keyDown[17] = 0;
        LevelTest::TearDown();
    }
    // Puts the mouse at a room point (whole pixels, as the runtime gives them).
    void MouseAt(int rx, int ry) {
        int ax = 0, ay = 0, bx = 0, by = 0;
        Window_MapToRoom(0, 0, &ax, &ay);
        Window_MapToRoom(1000, 1000, &bx, &by);
        const double sx = (bx - ax) / 1000.0, sy = (by - ay) / 1000.0;
        const int wx = static_cast<int>(std::lround((rx - ax) / sx));
        const int wy = static_cast<int>(std::lround((ry - ay) / sy));
        for (int d = -4; d <= 4; ++d)
            for (int e = -4; e <= 4; ++e) {
                int ox = 0, oy = 0;
                Window_MapToRoom(wx + d, wy + e, &ox, &oy);
                if (ox != rx || oy != ry) continue;
                IODeviceMouseX[0] = wx + d;
                IODeviceMouseY[0] = wy + e;
                return;
            }
        FAIL() << "no window point maps to room point " << rx << "," << ry;
    }
    void Hold(int key, bool down) { IOFrame.keyDown[key] = down ? 1 : 0; }

    // Runs game code as the editor.
    template <class F>
    void AsEditor(F&& body) {
        As(editor, std::forward<F>(body));
    }
    void SetEd(kit::OwnVar v, const Value& value) {
        InGame g;
        kit::of(editor)[v] = value;
    }
    Value Cell(kit::OwnVar table, int row, int column) {
        InGame g;
        return kit::of(editor)[table](row, column).get();
    }
    Value Rows(kit::OwnVar table) {
        InGame g;
        return bi::array_height_2d(kit::of(editor)[table]);
    }
    // Chooses a catalogue entry and clicks the map there (the placing tool).
    Value PlaceAt(int category, int part, int rx, int ry) {
        SetEd(var::blockType, category);
        SetEd(var::blockPart, part);
        MouseAt(rx, ry);
        AsEditor([] { game::create_editor_object(); });
        return Ed(var::current);
    }
    void Select(const Value& inst, int rx, int ry) {
        MouseAt(rx, ry);
        AsEditor([&] { game::select_editor_object(inst); });
    }
    void Delete(const Value& inst) {
        AsEditor([&] { game::destroy_editor_object(inst); });
    }
    bool Exists(const Value& inst) {
        InGame g;
        return kit::truthy(bi::instance_exists(inst));
    }
    // A custom variant row made as the "Create New Object" row makes it.
    Value NewVariant(int category, int part) {
        SetEd(var::blockType, category);
        AsEditor([] { game::new_custom_object(); });
        const Value row = Ed(var::currentCustom);
        InGame g;
        kit::of(editor)[var::customObjects](row, 1) = part;
        SetEd(var::inputLock, 0);
        return row;
    }
    // A placed moving block of part `part` with waypoints at the given room
    // points after its first (at the block).
    Value MovingBlock(int part, int rx, int ry, const std::vector<std::pair<int, int>>& more) {
        PlaceAt(2, part, rx, ry);
        const Value r = Ed(var::currentMoving);
        for (const auto& [px, py] : more) PlaceAt(2, 0, px, py);
        return Cell(var::movingPoints, r.int32(), 0);
    }
    Value Point(const Value& block, int k) { return Cell(var::movingPoints, V(block, var::num).int32(), k + 2); }
};

}  // namespace modeltest
