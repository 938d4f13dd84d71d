// The level-settings page (MISC tab): the mouse on its selectors, sliders and
// scroll bar. Rows are 12 pixels; a selector takes one, a slider two.
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_common.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// terrainColor[slot] from row `row` of miscOptions, then the palette.
void TerrainColourFrom(int row, int slot) {
    global[terrainColor][slot] = bi::make_colour_rgb(Whole(self[miscOptions](row, 0)), Whole(self[miscOptions](row, 1)),
                                                     Whole(self[miscOptions](row, 2)));
    set_terrain_color();
}

// The content grows or shrinks by `delta` pixels: keep its pixel offset.
// H, V and s are those before the change; the position stays in 0..100.
void KeepOffset(const Value& H, const Value& V, const Value& s, double delta) {
    const Value range = H + delta - V;
    if (range <= 0) {
        self[scrollPos] = bi::clamp(self[scrollPos], 0, 100);
        return;
    }
    self[scrollPos] = bi::clamp(bi::max(H - V, 0) * s * 100 / range, 0, 100);
}

}  // namespace

// (O, V, row, kind, value, lowest, highest[, slider id]): the row's new value.
ZDL_SCRIPT(misc_stats_step) {
    const Value O = args[0], V = args[1], row = args[2], kind = args[3], value = args[4];
    const Value lo = args[5], hi = args[6], id = args[7];
    const Value C = bi::display_get_gui_width() - self[menuWidth] + 10;
    Value Y = row * 12;
    if (Y - O > V || Y + 24 - O < 0) return value;
    Y = Y - O;
    if (kind == 1) {
        if (truthy(mouse_in_range_gui(C + 65, 23 + Y, C + 72, 30 + Y, 0))) return dec(value, 1, hi, lo);
        if (truthy(mouse_in_range_gui(C + 123, 23 + Y, C + 130, 30 + Y, 0))) return inc(value, 1, hi, lo);
        return value;
    }
    if (kind == 2) {
        if (truthy(mouse_in_range_gui(C, 35 + Y, C + 7, 42 + Y, 0))) return value > lo ? value - 1 : value;
        if (truthy(mouse_in_range_gui(C + 123, 35 + Y, C + 130, 42 + Y, 0))) return value < hi ? value + 1 : value;
        if (truthy(mouse_in_range_gui(C + 12, 35 + Y, C + 118, 42 + Y, 0))) {
            self[clickedSlider] = id;
            const Value D = bi::device_mouse_x_to_gui(0);
            return bi::round((D - (C + 12)) / 106 * (hi - lo)) + lo;
        }
        return value;
    }
    if (kind == 12) {
        if (self[clickedSlider] == id) {
            const Value D = bi::device_mouse_x_to_gui(0);
            return bi::round(bi::clamp(D - (C + 12), 0, 106) / 106 * (hi - lo)) + lo;
        }
        return value;
    }
    return value;
}

ZDL_SCRIPT(misc_step) {
    const Value code = args[0];
    const Value gw = bi::display_get_gui_width();
    const Value X = gw - self[menuWidth];
    const Value V = bi::display_get_gui_height() - 43;
    Value M = bi::device_mouse_y_to_gui(0);
    Value E = 0;
    if (self[miscOptions](2, 0) == 0) E += 2;
    if (self[miscOptions](3, 0) == 2) E += 2;
    if (self[miscOptions](4, 0) == 2) E += 2;
    if (self[miscOptions](5, 0) == 2) E += 2;
    const Value H = (28 + E) * 12 - 5;
    const Value s = self[scrollPos] / 100;
    const Value O = bi::round(bi::max(H - V, 0) * s);

    // One row: misc_stats_step's result back into its element.
    auto rowStep = [&](const Value& row, int kind, int r, int c, const Value& lo, const Value& hi, int id) {
        if (kind == 1)
            self[miscOptions](r, c) = misc_stats_step(O, V, row, kind, self[miscOptions](r, c), lo, hi);
        else
            self[miscOptions](r, c) = misc_stats_step(O, V, row, kind, self[miscOptions](r, c), lo, hi, id);
    };

    // The two terrain colours' red, green and blue rows, each colour applied
    // after its rows.
    auto terrainRows = [&](int kind) {
        rowStep(1, kind, 0, 0, 0, 255, 1);
        rowStep(3, kind, 0, 1, 0, 255, 2);
        rowStep(5, kind, 0, 2, 0, 255, 3);
        TerrainColourFrom(0, 1);
        rowStep(9, kind, 1, 0, 0, 255, 4);
        rowStep(11, kind, 1, 1, 0, 255, 5);
        rowStep(13, kind, 1, 2, 0, 255, 6);
        TerrainColourFrom(1, 0);
    };
    // The backdrop's own rows: a colour's red, green and blue, or the sky's
    // time and speed; the rows they add below.
    auto backdropRows = [&](int kind) -> int {
        if (self[miscOptions](2, 0) == 0) {
            rowStep(18, kind, 2, 1, 0, 255, 7);
            rowStep(20, kind, 2, 2, 0, 255, 8);
            rowStep(22, kind, 2, 3, 0, 255, 9);
            return 2;
        }
        if (self[miscOptions](2, 0) == 1) {
            rowStep(18, kind, 2, 1, 0, 30, 7);
            rowStep(20, kind, 2, 2, 0, 30, 8);
        }
        return 0;
    };

    if (code == 0) {
        if (truthy(mouse_in_range_gui(X + 10, 23, X + 140, 23 + V, 0))) {
            terrainRows(2);
            Value P = self[miscOptions](2, 0);
            rowStep(17, 1, 2, 0, 0, 1, 0);
            if (P == 0 && self[miscOptions](2, 0) == 1) {
                self[miscOptions](2, 1) = 0;
                self[miscOptions](2, 2) = 0;
                KeepOffset(H, V, s, -24);
                return 0;
            }
            if (P == 1 && self[miscOptions](2, 0) == 0) {
                self[miscOptions](2, 1) = 128;
                self[miscOptions](2, 2) = 128;
                self[miscOptions](2, 3) = 128;
                KeepOffset(H, V, s, 24);
                return 0;
            }
            Value R = backdropRows(2);
            // Clouds, mountains and fog: a mode selector, then the speed
            // slider in scroll mode.
            for (int layerRow = 3; layerRow <= 5; ++layerRow) {
                const int base = 23 + 2 * (layerRow - 3);
                P = self[miscOptions](layerRow, 0);
                rowStep(base + R, 1, layerRow, 0, 0, 2, 0);
                const Value now = self[miscOptions](layerRow, 0);
                if (P == 2 && now != 2) {
                    KeepOffset(H, V, s, -24);
                    return 0;
                }
                if (P != 2 && now == 2) {
                    if (layerRow == 5)
                        self[scrollPos] = 100;
                    else
                        KeepOffset(H, V, s, 24);
                    return 0;
                }
                if (now == 2) {
                    rowStep(base + 1 + R, 2, layerRow, 1, -50, 50, 10 + (layerRow - 3));
                    R += 2;
                }
            }
        } else if (truthy(mouse_in_range_gui(gw - 10, 23, gw, 23 + V, 0))) {
            self[clickedScroll] = 1;
            self[scrollPos] = thumb_scroll_pos(M, 23, V);
        }
    } else if (code == 1) {
        terrainRows(12);
        Value R = backdropRows(12);
        for (int layerRow = 3; layerRow <= 5; ++layerRow) {
            if (self[miscOptions](layerRow, 0) == 2) {
                rowStep(24 + 2 * (layerRow - 3) + R, 12, layerRow, 1, -50, 50, 10 + (layerRow - 3));
                R += 2;
            }
        }
        M = bi::device_mouse_y_to_gui(0);
        if (truthy(self[clickedScroll])) self[scrollPos] = thumb_scroll_pos(M, 23, V);
    } else if (code == 2) {
        self[scrollPos] = bi::max(0, self[scrollPos] - self[scrollAmount]);
        self[scrollAmount] = 10;
    } else if (code == 3) {
        self[scrollPos] = bi::min(100, self[scrollPos] + self[scrollAmount]);
        self[scrollAmount] = 10;
    }
    return 0;
}

}  // namespace game
