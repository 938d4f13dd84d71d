// The side panel's frame: table reads, scroll arithmetic, and the category
// list on the "OBJECTS" tab (its draw half and its mouse half).
#include <algorithm>

#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panels.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace panel {

// Bounds-checked read that answers undefined for a bad index or a non-array. The row is checked
// before its length is asked for.
Value Cell(const Value& table, const Value& row, const Value& column) {
    if (!table.is_array() || !row.is_number() || !column.is_number()) return Value();
    if (row < 0 || column < 0 || row >= bi::array_height_2d(table)) return Value();
    if (column >= bi::array_length_2d(table, row)) return Value();
    return table.at(row, column);
}

// Missing and non-numeric cells both become 0, so use Cell where a real 0 must be told apart from
// no entry.
Value Number(const Value& table, const Value& row, const Value& column) {
    const Value v = Cell(table, row, column);
    return v.is_number() ? v : Value(0);
}

// Surfaces can be lost at run time, so call this before each use, not just once. A height change,
// as when the GUI is resized, resizes the existing surface.
void KeepSurface(kit::OwnVar surface, double width, double height) {
    const Value s = self[surface];
    if (!s.is_number() || !truthy(bi::surface_exists(s))) self[surface] = bi::surface_create(width, height);
    if (bi::surface_get_width(self[surface]) != width || bi::surface_get_height(self[surface]) != height)
        bi::surface_resize(self[surface], width, height);
}

double ScrollFraction() {
    const Value pos = self[scrollPos];
    if (!pos.is_number()) return 0;
    return std::clamp(pos.real() / 100.0, 0.0, 1.0);
}

double ScrollOffset(double listHeight, double viewHeight, double fraction) {
    return bi::round(std::max(listHeight - viewHeight, 0.0) * fraction).real();
}

// The thumb travels the view height less its own 15 pixels.
double ThumbTop(double viewHeight, double fraction) {
    return bi::round(std::max(viewHeight - 15, 0.0) * fraction).real();
}

// The track goes first so that the thumb lies on top of it. The draw colour is left changed, so
// callers must set their own afterwards.
void DrawScrollBar(double guiWidth, double top, double viewHeight, double fraction) {
    bi::draw_set_colour(4210752);
    bi::draw_rectangle(guiWidth - 10, top, guiWidth, top + std::max(viewHeight, 0.0), false);
    bi::draw_set_colour(8421504);
    const double t = ThumbTop(viewHeight, fraction);
    bi::draw_rectangle(guiWidth - 10, top + t, guiWidth, top + 15 + t, false);
}

// Inverse of ThumbTop, centring the thumb on the pointer. With top 23 and view 215, y 130.5 gives
// 100 / 200, so 50; ThumbTop then answers 100 and the thumb spans 123 to 138.
double ScrollFromPointer(double y, double top, double viewHeight) {
    if (viewHeight - 15 <= 0) return 0;
    return std::min(std::max(y - top - 7.5, 0.0) / (viewHeight - 15), 1.0) * 100;
}

// scrollAmount is spent on this notch and then set to 10, so another value in it lasts for one
// step. From 95, a downward step of 10 stops at 100.
void Wheel(int direction) {
    const double pos = self[scrollPos].get().is_number() ? self[scrollPos].get().real() : 0;
    const double amount = self[scrollAmount].get().is_number() ? self[scrollAmount].get().real() : 1;
    self[scrollPos] = std::clamp(pos + direction * amount, 0.0, 100.0);
    self[scrollAmount] = 10;
}

// Strict comparisons leave out rows that merely touch an edge. With offset 40 and view 100, rows 1
// to 4 pass: row 0 ends at 29 and row 5 starts at 145.
bool RowVisible(double k, double viewHeight, double offset) {
    return 29 * k < viewHeight + offset && 29 * (k + 1) > offset;
}

// The view starts 23 pixels down, which leaves 20 below it.
double CategoryViewHeight() { return bi::display_get_gui_height().real() - 43; }

// Separates a category's number from its place on screen. Drawing and clicking both use this list,
// so they agree on which row is which.
std::vector<CategoryRow> CategoryRows() {
    std::vector<CategoryRow> rows;
    const Value objects = self[blockObjects];
    const bool battle = global[gameMode] == 1;
    int shift = 0;
    const int total = bi::max(0, self[totalTypes]).int32();
    for (int i = 0; i < total; ++i) {
        if (battle && Cell(objects, i, 0) == obj::obj_goal) {
            // Later categories move up to close the gap: with the goal category at 2 of 5, the
            // rows are {0, 0}, {1, 1}, {3, 2} and {4, 3}.
            --shift;
            continue;
        }
        rows.push_back({i, i + shift});
    }
    return rows;
}

// The last row drops its 5-pixel gap, since a button takes 24 of the 29 pixels.
double CategoryListHeight() { return 29.0 * static_cast<double>(CategoryRows().size()) - 5; }

}  // namespace panel

ZDL_SCRIPT(category_list_draw) {
    using namespace panel;
    const double guiWidth = bi::display_get_gui_width().real();
    const double menuX = guiWidth - self[menuWidth].get().real();
    const double menuHeight = CategoryViewHeight();
    const double listHeight = CategoryListHeight();
    bi::draw_set_halign(0);
    bi::draw_set_font(global[fnt_pixel3x8]);
    const double scrollFraction = ScrollFraction();
    const double scrollOffset = ScrollOffset(listHeight, menuHeight, scrollFraction);
    // A GUI too short for the list view shows no rows, only the bar.
    if (menuHeight >= 1) {
        // Drawing to a surface the size of the view clips rows that are partly scrolled out.
        // Coordinates up to the target reset are relative to the surface, so y lacks the 23 that
        // category_list_step adds.
        KeepSurface(menuSurf, 130, menuHeight);
        bi::surface_set_target(self[menuSurf]);
        bi::draw_clear_alpha(16777215, 0);
        pal_swap_set(global[terrainPal], 1, true);
        const Value names = self[categoryNames];
        for (const CategoryRow& c : CategoryRows()) {
            if (!RowVisible(c.row, menuHeight, scrollOffset)) continue;
            const double y = 29.0 * c.row - scrollOffset;
            bi::draw_sprite(spr::spr_editorButtons1, 4, -1, y - 1);
            bi::draw_sprite(spr::spr_editorCategories, c.category, 4, y + 4);
            bi::draw_set_colour(0);
            const Value name = Cell(names, 0, c.category);
            if (!name.is_undefined()) bi::draw_text(27, y + 8, name);
        }
        // The palette and the target must both be restored before the surface is drawn to the
        // screen.
        pal_swap_reset();
        bi::surface_reset_target();
        bi::draw_surface(self[menuSurf], menuX + 10, 23);
    }
    DrawScrollBar(guiWidth, 23, menuHeight, scrollFraction);
    return 0;
}

// Action 0 is a press, 1 drags the thumb, and 2 and 3 step the list up and down.
ZDL_SCRIPT(category_list_step) {
    using namespace panel;
    const Value action = args[0];
    if (action == 0) {
        const double guiWidth = bi::display_get_gui_width().real();
        const double menuX = guiWidth - self[menuWidth].get().real();
        const double menuHeight = CategoryViewHeight();
        const double y = bi::device_mouse_y_to_gui(0).real();
        const double scrollOffset = ScrollOffset(CategoryListHeight(), menuHeight, ScrollFraction());
        // The view is tested before the rows so that the hidden part of a clipped row cannot be
        // picked.
        if (truthy(mouse_in_range_gui(menuX + 10, 23, menuX + 140, 23 + menuHeight, 0))) {
            for (const CategoryRow& c : CategoryRows()) {
                if (!RowVisible(c.row, menuHeight, scrollOffset)) continue;
                const double top = 29.0 * c.row + 23 - scrollOffset;
                if (!truthy(mouse_in_range_gui(menuX + 10, top, menuX + 140, top + 24, 0))) continue;
                // Choosing a category resets the part, variant, layer and both scroll positions,
                // since the old values belonged to another category. Category 2 starts at part 1.
                self[blockType] = c.category;
                self[blockPart] = c.category == 2 ? 1 : 0;
                self[currentCustom] = -1;
                self[layer] = 1;
                self[scrollPos] = 0;
                self[scrollPos2] = 0;
                self[clickedObjects] = false;
                break;
            }
        } else if (truthy(mouse_in_range_gui(guiWidth - 10, 23, guiWidth, 23 + menuHeight, 0))) {
            self[clickedScroll] = true;
            self[scrollPos] = ScrollFromPointer(y, 23, menuHeight);
        }
    } else if (action == 1) {
        // Dragging depends on the press having landed on the bar; the pointer may then leave it
        // sideways, as only its y is read.
        if (truthy(self[clickedScroll]))
            self[scrollPos] = ScrollFromPointer(bi::device_mouse_y_to_gui(0).real(), 23, CategoryViewHeight());
    } else if (action == 2) {
        Wheel(-1);
    } else if (action == 3) {
        Wheel(1);
    }
    return 0;
}

}  // namespace game
