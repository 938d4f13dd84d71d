// Variant dialog tests: the level-model fixture's editor with a variant row
// in customObjects, the GUI mouse put on a point and pressed or held, and the
// dialog's Step section or a variant editor run as the editor. The editor is
// deactivated while frames run, so only the code under test sees the input.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "editor_gui_fixture.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace vblocktest {

using namespace leveltest;
using kit::Value;
namespace var = kit::var;

// Categories of the catalogue.
constexpr int kDamaging = 1, kBreakable = 3, kVanishing = 4, kSprings = 10, kEnemies = 14;

class DialogTest : public GuiLevelTest {
protected:
    void SetUp() override {
        GuiLevelTest::SetUp();
        PanelsReady();
        SetEd(var::clickedSlider, 0);
        ReadGui();
    }
    void TearDown() override {
        Release();
        GuiLevelTest::TearDown();
    }

    // One frame with the editor (and the instances kept aside) out of the
    // room's active set.
    void Frame() {
        {
            InGame g;
            bi::instance_deactivate_object(editor);
            for (const Value& i : aside_) bi::instance_deactivate_object(i);
        }
        drassel::Frames(1);
        InGame g;
        bi::instance_activate_object(editor);
        for (const Value& i : aside_) bi::instance_activate_object(i);
    }
    // An instance whose own events stay out of the test's frames.
    Value Aside(const Value& i) {
        aside_.push_back(i);
        return i;
    }

    // Puts the mouse on a GUI point (whole window pixels).
    void Mouse(double gx, double gy) {
        MoveMouse(gx, gy);
        Frame();
        AssertMouseAt(gx, gy);
    }
    // Puts the mouse on a window pixel; where the GUI sees it.
    std::pair<double, double> MouseWindow(int px, int py) {
        drassel::MouseMove(px, py);
        Frame();
        InGame g;
        return {bi::device_mouse_x_to_gui(0).real(), bi::device_mouse_y_to_gui(0).real()};
    }
    // The window pixel whose GUI point is at (gx, gy) or just right of or
    // below it, by the scale of two samples (the GUI point is checked by
    // the caller).
    std::pair<int, int> WindowFor(double gx, double gy) {
        const auto [x0, y0] = MouseWindow(0, 0);
        const auto [x1, y1] = MouseWindow(600, 300);
        const double kx = (x1 - x0) / 600, ky = (y1 - y0) / 300;
        return {static_cast<int>(std::ceil((gx - x0) / kx)), static_cast<int>(std::ceil((gy - y0) / ky))};
    }
    // The left button goes down (a frame in which it is pressed), stays down
    // (a frame in which it is only held), goes up.
    void Press() {
        drassel::MouseDown(SDL_BUTTON_LEFT);
        Frame();
        down_ = true;
    }
    void Hold() { Frame(); }
    void Release() {
        if (!down_) return;
        drassel::MouseUp(SDL_BUTTON_LEFT);
        Frame();
        down_ = false;
    }
    // Puts the mouse on a point and presses there.
    void PressAt(double gx, double gy) {
        Release();
        Mouse(gx, gy);
        Press();
    }

    // The dialog's Step section, as obj_editor's Step runs it.
    void Dialog() { Run([] { game::editor_dialog_pass(); }); }

    // customObjects from rows of values.
    void SetRows(const std::vector<std::vector<Value>>& rows) {
        Value t = 0;
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) t.set(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        SetEd(var::customObjects, t);
    }
    Value Cell(int row, int column) {
        InGame g;
        return Ed(var::customObjects).at(row, column);
    }
    int Rows() {
        InGame g;
        const Value t = Ed(var::customObjects);
        return kit::truthy(bi::is_array(t)) ? bi::array_height_2d(t).int32() : 0;
    }
    int Width(int row) {
        InGame g;
        return bi::array_length_2d(Ed(var::customObjects), row).int32();
    }

    // Opens the dialog on a new variant of a category, as the object list's
    // "Create New Object" does.
    void NewVariant(int category) {
        SetEd(var::blockType, category);
        Run([] { game::new_custom_object(); });
    }
    // Opens the dialog on an existing row, as the options panel's EDIT does.
    void EditVariant(int category, int row) {
        SetEd(var::blockType, category);
        As(editor, [&] {
            kit::self[var::currentCustom] = row;
            Value temp;
            const Value t = kit::self[var::customObjects].get();
            for (int i = 0; i < bi::array_length_2d(t, row).int32(); ++i) temp.set(i, t.at(row, i));
            kit::self[var::customTemp] = temp;
            kit::self[var::newCustom] = 0;
            kit::self[var::inputLock] = category == kEnemies ? 5 : 4;
        });
    }

    // The block dialog's rectangle.
    double X() const { return guiW_ / 2 - 150; }
    double Y() const { return guiH_ / 2 - 100; }
    // Top of line n of a block editor, and its slider line.
    double Line(int n) const { return Y() + 33 + 12 * n; }
    double SliderLine(int n) const { return Line(n) + 12; }

    bool down_ = false;
    std::vector<Value> aside_;
};

}  // namespace vblocktest
