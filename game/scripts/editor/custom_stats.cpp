// One stat row of a block variant editor: the draw half and the step half
// compute the same boxes from the same arguments. Rows are 12 pixels apart
// from y + 33; labels start at x + 84, right of the 64-pixel preview.
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Mouse over the 7-pixel-high box from (left, top) to right.
bool Over(const Value& left, const Value& top, const Value& right) {
    return truthy(mouse_in_range_gui(left, top, right, top + 7, 0));
}

// The slider kinds' common step: arrows move by `unit` while strictly inside
// their bound; the track maps 182 pixels onto min..max in steps of `unit`
// and starts a drag.
Value SliderPress(const Value& x, const Value& w, const Value& sy, const Value& value, const Value& lo,
                  const Value& hi, const Value& id, double unit) {
    if (Over(x + 84, sy, x + 91)) return value > lo ? value - unit : value;
    if (Over(x + w - 17, sy, x + w - 10)) return value < hi ? value + unit : value;
    if (Over(x + 96, sy, x + 278)) {
        self[clickedSlider] = id;
        const Value mx = bi::device_mouse_x_to_gui(0);
        return lo + unit * bi::round((mx - (x + 96)) / 182 * (hi - lo) / unit);
    }
    return value;
}

// A drag follows the mouse across, clamped to the track, whatever its height.
Value SliderDrag(const Value& x, const Value& value, const Value& lo, const Value& hi, const Value& id, double unit) {
    if (self[clickedSlider] != id) return value;
    const Value mx = bi::device_mouse_x_to_gui(0);
    return lo + unit * bi::round(bi::clamp(mx - (x + 96), 0, 182) / 182 * (hi - lo) / unit);
}

}  // namespace

// (x, y, width, height, row, label, kind, value [, min, max])
ZDL_SCRIPT(custom_stats_draw) {
    const Value x = args[0], y = args[1], w = args[2];
    const Value label = args[5], kind = args[6], value = args[7];
    const Value lo = args[8], hi = args[9];
    const Value ry = y + 33 + 12 * args[4];
    const Value sy = ry + 12;
    if (!(kind >= 0 && kind <= 4 && kind == bi::floor(kind))) return 0;
    bi::draw_set_halign(0);
    bi::draw_text(x + 84, ry, label);
    if (kind == 0 || kind == 2) {
        const Value left = kind == 0 ? x + w / 2 : x + w - 59;
        const Value centre = kind == 0 ? x + w * 3 / 4 - 5 : x + w - 34.5;
        bi::draw_sprite(spr::spr_editorButtons0, 2, left, ry);
        bi::draw_set_halign(1);
        bi::draw_text(centre, ry, bi::string(value));
        bi::draw_sprite(spr::spr_editorButtons0, 3, x + w - 17, ry);
        return 0;
    }
    Value text = bi::string(value);
    if (kind == 3) text = bi::string(value / 60) + "s";
    if (kind == 4) text = bi::string(value - 1);
    bi::draw_set_halign(1);
    bi::draw_text(x + w * 3 / 4 - 5, ry, text);
    draw_slider(x + 84, sy, 206, value, lo, hi);
    return 0;
}

// (x, y, width, height, row, kind, value, min, max [, sliderId]): the row's
// new value, the given one when nothing of the row is hit.
ZDL_SCRIPT(custom_stats_step) {
    const Value x = args[0], y = args[1], w = args[2];
    const Value kind = args[5], value = args[6], lo = args[7], hi = args[8], id = args[9];
    const Value ry = y + 33 + 12 * args[4];
    const Value sy = ry + 12;
    if (kind == 0 || kind == 2) {
        const Value left = kind == 0 ? x + w / 2 : x + w - 59;
        if (Over(left, ry, left + 7)) return dec(value, 1, hi, lo);
        if (Over(x + w - 17, ry, x + w - 10)) return inc(value, 1, hi, lo);
        return value;
    }
    if (kind == 1) return SliderPress(x, w, sy, value, lo, hi, id, 1);
    if (kind == 3) return SliderPress(x, w, sy, value, lo, hi, id, 3);
    if (kind == 11) return SliderDrag(x, value, lo, hi, id, 1);
    if (kind == 13) return SliderDrag(x, value, lo, hi, id, 3);
    return value;
}

}  // namespace game
