// One labelled value row of the custom-enemy dialog: custom_enemy_draw
// draws it, custom_enemy_step hit-tests the same boxes and answers the row's
// new value. A row is a choice between two arrows (kind 0, wrapping by 1) or
// a slider with its end buttons (kinds 1/1.1/1.11 on a press, 11/11.1/11.11
// while the button is held).
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

constexpr int kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2;

// The row's geometry from (x, y, w, second column, row).
struct RowBox {
    Value cx, ry, cw;
};

RowBox Box(const kit::Args& args) {
    const Value x = args[0], y = args[1], w = args[2];
    RowBox b;
    b.cx = truthy(args[4]) ? x + w / 2 + 10 : x + 10;
    b.ry = y + 46 + 12 * args[5];
    b.cw = w / 2 - 10 - 10;
    return b;
}

bool Hit(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    return truthy(mouse_in_range_gui(x1, y1, x2, y2, 0));
}

// The unit of a slider kind: 1, 0.1 or 0.01 by the kind's fraction.
Value Unit(const Value& kind, const Value& base) {
    if (kind == base + 0.1) return 0.1;
    if (kind == base + 0.11) return 0.01;
    return 1;
}

}  // namespace

// (x, y, w, h, second column, row, label, kind, value[, min, max])
ZDL_SCRIPT(custom_enemy_draw) {
    const RowBox b = Box(args);
    const Value label = args[6], kind = args[7], value = args[8];
    if (kind == 0) {
        bi::draw_set_halign(kAlignLeft);
        bi::draw_text(b.cx, b.ry, label);
        bi::draw_sprite(spr::spr_editorButtons0, 2, b.cx + b.cw / 2 + 10, b.ry);
        bi::draw_set_halign(kAlignCentre);
        Value text;
        if (value.is_number() && value == 1)
            text = "ON";
        else if (value.is_number() && value == 0)
            text = "OFF";
        else
            text = bi::string(value);
        bi::draw_text(b.cx + b.cw * 3 / 4 + 5, b.ry, text);
        bi::draw_sprite(spr::spr_editorButtons0, 3, b.cx + b.cw - 7, b.ry);
    } else if (kind == 1) {
        bi::draw_set_halign(kAlignLeft);
        bi::draw_text(b.cx, b.ry, label);
        bi::draw_set_halign(kAlignRight);
        bi::draw_text(b.cx + b.cw / 2 + 5, b.ry, bi::string(value));
        draw_slider(b.cx + b.cw / 2 + 10, b.ry, b.cw / 2 - 10, value, args[9], args[10]);
    }
    return 0;
}

// (x, y, w, h, second column, row, kind, value, min, max[, slider id]) ->
// the row's new value.
ZDL_SCRIPT(custom_enemy_step) {
    const RowBox b = Box(args);
    const Value kind = args[6], v = args[7], lo = args[8], hi = args[9], sliderId = args[10];
    const Value mx = bi::device_mouse_x_to_gui(0);
    const Value minusX = b.cx + b.cw / 2 + 10, plusX = b.cx + b.cw - 7;
    const Value L = b.cx + b.cw / 2 + 22, W = b.cw / 2 - 34;
    if (kind == 0) {
        if (Hit(minusX, b.ry, minusX + 7, b.ry + 7)) return dec(v, 1, hi, lo);
        if (Hit(plusX, b.ry, plusX + 7, b.ry + 7)) return inc(v, 1, hi, lo);
        return v;
    }
    if (kind >= 1 && kind < 2) {
        const Value u = Unit(kind, 1);
        if (Hit(minusX, b.ry, minusX + 7, b.ry + 7)) return v > lo ? v - u : v;
        if (Hit(plusX, b.ry, plusX + 7, b.ry + 7)) return v < hi ? v + u : v;
        if (Hit(L, b.ry, L + W, b.ry + 7)) {
            self[clickedSlider] = sliderId;
            return lo + bi::round((mx - L) / W * (hi - lo) / u) * u;
        }
        return v;
    }
    if (kind >= 11 && kind < 12) {
        const Value u = Unit(kind, 11);
        // A track too short to hold the knob (a tiny GUI) cannot be dragged.
        if (self[clickedSlider] == sliderId && W > 0)
            return lo + bi::round(bi::clamp(mx - L, 0, W) / W * (hi - lo) / u) * u;
        return v;
    }
    return 0;
}

}  // namespace game
