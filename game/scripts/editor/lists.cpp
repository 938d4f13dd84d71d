// The part lists under the category heading: the general object list (draw
// and mouse halves), and the draw halves of the moving-block, enemy, spawner
// and goal lists. Rows are 29 pixels apart; a list that fits its view is
// drawn straight onto the GUI with wide frames, a longer one through menuSurf
// with narrow frames and a scroll bar.
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_common.h"
#include "game/scripts/editor/panels.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace panel {

// Goes to zero or below when the GUI is 235 pixels tall or less, so callers must not use it as a
// surface height unchecked; DrawList tests it first.
double ListViewHeight() { return bi::display_get_gui_height().real() - 235; }

// Gives row numbers into customObjects, in table order, not the rows themselves; callers read the
// other columns through them. A table that is not an array counts as empty.
std::vector<int> CustomRows(const Value& category) {
    std::vector<int> out;
    const Value table = self[customObjects];
    if (!table.is_array()) return out;
    const int rows = bi::array_height_2d(table).int32();
    // The length test comes first so that column 0 is compared only on rows with at least three
    // columns.
    for (int r = 0; r < rows; ++r)
        if (bi::array_length_2d(table, r) >= 3 && Cell(table, r, 0) == category) out.push_back(r);
    return out;
}

namespace {

// The last row has no 3-pixel gap below it: 4 rows give 4 * 29 - 3 = 113. No rows would give -3,
// which PlainListHeight has to catch itself.
double Height(size_t rows) { return 29.0 * static_cast<double>(rows) - 3; }

// Sets both k, the place in the list, and selection, the value compared with blockPart, to the
// part index. A caller that shows the part at another place overwrites k alone.
ListRow Part(const Value& category, int k) {
    ListRow row;
    row.k = k;
    row.sprite = Cell(self[blockSprites], category, k);
    row.name = Cell(self[blockNames], category, k);
    row.selection = k;
    return row;
}

}  // namespace

// Built-in parts come first, then the category's custom objects, then the create row, with k
// running on without gaps. With 5 parts and 2 customs, the parts are 0 to 4, the customs 5 and 6,
// and the create row 7. Drawing and mouse handling both build from here, which keeps picture and
// click on the same row.
std::vector<ListRow> ObjectListRows() {
    std::vector<ListRow> rows;
    const Value type = self[blockType];
    const int parts = Number(self[objectParts], 0, type).int32();
    for (int k = 0; k < parts; ++k) rows.push_back(Part(type, k));
    const Value table = self[customObjects];
    for (int r : CustomRows(type)) {
        ListRow row;
        row.k = static_cast<int>(rows.size());
        // Column 1 holds a part index in the same category, so a custom object shows the picture
        // of that part.
        row.sprite = Cell(self[blockSprites], type, Cell(table, r, 1));
        row.name = Cell(table, r, 3);
        row.selection = row.k;
        row.customRow = r;
        rows.push_back(row);
    }
    if (truthy(Number(self[customsAllowed], 0, type))) {
        ListRow row;
        row.k = static_cast<int>(rows.size());
        row.sprite = spr::spr_editorPlus;
        row.name = "Create New Object";
        row.create = true;
        rows.push_back(row);
    }
    return rows;
}

double ObjectListHeight() { return Height(ObjectListRows().size()); }

// Here k and selection differ. Parts keep their part index as selection, while variants are
// numbered after all parts. With 6 parts, 2 damaging and 1 breakable variant, the damaging ones
// sit at k 3 and 4 with selections 6 and 7, and the breakable one at k 6 with selection 8.
// moving_list_step computes the same numbers by itself, taking the three movers to be parts 3, 4
// and 5 in this order, so both must change together.
std::vector<ListRow> MovingListRows() {
    std::vector<ListRow> rows;
    const Value type = self[blockType];
    const int parts = Number(self[objectParts], 0, type).int32();
    const Value table = self[customObjects];
    // Each family of carried variants follows its moving part.
    const MovingVariantGroups variants = moving_variant_groups();
    const struct {
        int mover;
        const std::vector<int>& rows;
    } families[3] = {{obj::obj_movingHitOmni, variants.damaging},
                     {obj::obj_movingDestroy, variants.breakable},
                     {obj::obj_movingVanish, variants.vanishing}};
    size_t before = 0;  // variants of the families already listed
    // Part 0 is left out of this list, as in moving_list_step.
    for (int p = 1; p < parts; ++p) {
        ListRow part = Part(type, p);
        part.k = static_cast<int>(rows.size());
        rows.push_back(part);
        const Value object = Cell(self[blockObjects], type, p);
        for (const auto& family : families) {
            if (object != family.mover) continue;
            for (size_t j = 0; j < family.rows.size(); ++j) {
                const int c = family.rows[j];
                ListRow row;
                row.k = static_cast<int>(rows.size());
                // The category comes from the variant's own table row, not from blockType, since
                // the variant belongs to another category than the list showing it.
                row.sprite = Cell(self[blockSprites], Cell(table, c, 0), Cell(table, c, 1));
                const Value name = Cell(table, c, 3);
                row.name = name.is_string() ? Value("Moving ") + name : Value("Moving ");
                row.nameLimit = 97;
                row.selection = static_cast<double>(parts + before + j);
                row.customRow = c;
                rows.push_back(row);
            }
            // Added only after the family's rows are numbered, so the next family's selections
            // start where this one's end.
            before += family.rows.size();
            break;
        }
    }
    return rows;
}

// Uses the same height function as moving_list_step, so both derive the same scroll offset.
double MovingListHeight() { return moving_list_height(moving_variant_groups()); }

// totalParts is only an upper bound: the list ends at the first undefined or zero sprite, the same
// end FixedListStep looks for. Greying changes the first row's look, not the number of rows.
std::vector<ListRow> PlainListRows(bool greyFirst) {
    std::vector<ListRow> rows;
    const Value type = self[blockType];
    const Value parts = self[totalParts];
    const int total = parts.is_number() ? parts.int32() : 0;
    for (int i = 0; i < total; ++i) {
        const Value sprite = Cell(self[blockSprites], type, i);
        if (sprite.is_undefined() || sprite == 0) break;
        ListRow row = Part(type, i);
        row.greyed = i == 0 && greyFirst;
        rows.push_back(row);
    }
    return rows;
}

double PlainListHeight() {
    const size_t rows = PlainListRows(false).size();
    return rows == 0 ? 0 : Height(rows);
}

// The first test limits the refusal to a category whose first part is the goal; elsewhere existing
// goals do not matter.
bool GoalRowRefused() {
    return Cell(self[blockObjects], self[blockType], 0) == obj::obj_goal && bi::instance_number(obj::obj_goal) > 0;
}

std::vector<ListRow> EnemyListRows() {
    std::vector<ListRow> rows = ObjectListRows();
    const Value type = self[blockType];
    const Value table = self[customObjects];
    for (ListRow& row : rows) {
        if (row.create || !row.sprite.is_number() || row.sprite != spr::spr_editorEnemy) continue;
        row.enemyColour = true;
        if (row.customRow >= 0) {
            row.red = Number(table, row.customRow, 32);
            row.green = Number(table, row.customRow, 33);
            row.blue = Number(table, row.customRow, 34);
        } else {
            // k can serve as the part index because ObjectListRows puts the built-in parts first,
            // in part order.
            const Value object = Cell(self[blockObjects], type, row.k);
            row.red = default_stats(object, 28);
            row.green = default_stats(object, 29);
            row.blue = default_stats(object, 30);
        }
    }
    return rows;
}

}  // namespace panel

namespace {

// How a list's pictures go through the palette swap: the whole list with the
// terrain palette, each preview with it, each enemy icon with its body
// colour, or not at all.
enum class Swap { List, Preview, Enemy, None };

// Writes the row's key and body colour into the top row of enemyPalSurf and
// makes it the palette; a scrolled list's surface is left and taken back.
void EnemyPalette(const panel::ListRow& row, bool scrolled) {
    using namespace panel;
    KeepSurface(enemyPalSurf, 2, 2);
    if (scrolled) bi::surface_reset_target();
    bi::surface_set_target(self[enemyPalSurf]);
    // Column 0 takes the colour to be replaced and column 1 its replacement, which is why the
    // palette is then set with index 1. The draw colour stays changed; DrawRow sets it again
    // before the text.
    bi::draw_set_colour(bi::make_colour_rgb(20, 0, 48));
    bi::draw_point(0, 0);
    bi::draw_set_colour(bi::make_colour_rgb(row.red, row.green, row.blue));
    bi::draw_point(1, 0);
    bi::surface_reset_target();
    if (scrolled) bi::surface_set_target(self[menuSurf]);
    pal_swap_set(self[enemyPalSurf], 1, true);
}

// One row with its frame's top-left corner at (x, y); the frame's subimage
// is chosen by the caller.
void DrawRow(const panel::ListRow& row, double x, double y, int frame, Swap swap, bool scrolled) {
    using namespace panel;
    // Drawn before the per-row palette is set, so Preview and Enemy recolour the icon alone. With
    // List the caller's palette is already active and covers the frame too.
    bi::draw_sprite(spr::spr_editorButtons1, frame, x, y);
    if (!row.create) {
        if (swap == Swap::Preview) pal_swap_set(global[terrainPal], 1, true);
        if (swap == Swap::Enemy && row.enemyColour) EnemyPalette(row, scrolled);
    }
    if (!row.sprite.is_undefined()) bi::draw_sprite(row.sprite, 0, x + 5, y + 5);
    // Must come before the text, which would otherwise be drawn through the icon's palette.
    if (!row.create && (swap == Swap::Preview || swap == Swap::Enemy)) pal_swap_reset();
    bi::draw_set_colour(row.greyed ? 8421504 : 0);
    if (row.name.is_string() || row.name.is_number()) {
        const Value text = row.nameLimit > 0 ? string_limit(row.name, row.nameLimit) : row.name;
        bi::draw_text(x + 28, y + 9, text);
    }
    if (row.greyed) bi::draw_set_colour(0);
}

// Compares selection rather than k, which matters for the moving list. A greyed row is not
// highlighted even if blockPart still points to it.
bool Selected(const panel::ListRow& row) { return !row.greyed && !row.create && row.selection == self[blockPart]; }

// Draws a part list in the form its height asks for (or always scrolled).
void DrawList(const std::vector<panel::ListRow>& rows, double listHeight, Swap swap, bool alwaysScrolled) {
    using namespace panel;
    const double guiWidth = bi::display_get_gui_width().real();
    const double menuX = guiWidth - self[menuWidth].get().real();
    const double menuHeight = ListViewHeight();
    bi::draw_set_colour(0);
    bi::draw_set_halign(0);
    bi::draw_set_font(global[fnt_pixel3x8]);
    // Equal heights count as fitting; object_list_step scrolls only when the list is strictly
    // taller, so the two agree.
    if (!alwaysScrolled && listHeight <= menuHeight) {
        if (swap == Swap::List) pal_swap_set(global[terrainPal], 1, true);
        for (const ListRow& row : rows)
            DrawRow(row, menuX + 9, 39 + 29.0 * row.k, Selected(row) ? 7 : 6, swap, false);
        if (swap == Swap::List) pal_swap_reset();
        return;
    }
    const double scrollFraction = ScrollFraction();
    const double scrollOffset = ScrollOffset(listHeight, menuHeight, scrollFraction);
    // A GUI too short for the list view shows no rows, only the bar.
    if (menuHeight >= 1) {
        KeepSurface(menuSurf, 132, menuHeight);
        bi::surface_set_target(self[menuSurf]);
        // The surface keeps its earlier pixels, so it is cleared to full transparency before the
        // rows are drawn.
        bi::draw_clear_alpha(16777215, 0);
        bi::draw_set_colour(0);
        if (swap == Swap::List) pal_swap_set(global[terrainPal], 1, true);
        for (const ListRow& row : rows) {
            if (!RowVisible(row.k, menuHeight, scrollOffset)) continue;
            // Coordinates are relative to the surface, which lands at y 40. Row 2 at offset 20 is
            // drawn at 38 on the surface and so at 78 on the GUI.
            DrawRow(row, 0, 29.0 * row.k - scrollOffset, Selected(row) ? 5 : 4, swap, true);
        }
        if (swap == Swap::List) pal_swap_reset();
        bi::surface_reset_target();
        bi::draw_surface(self[menuSurf], menuX + 9, 40);
    }
    DrawScrollBar(guiWidth, 40, menuHeight, scrollFraction);
}

// A press on a row of the object list's grid.
void PickRow(const panel::ListRow& row) {
    using namespace panel;
    // Creating an object leaves the current selection to new_custom_object and sets none of the
    // fields below.
    if (row.create) {
        new_custom_object();
        return;
    }
    if (row.k == 0 && GoalRowRefused()) return;
    // In this list k equals selection, so it can be stored directly. It is stored before
    // get_custom_index is called, which is not told the row.
    self[blockPart] = row.k;
    self[currentCustom] = row.customRow < 0 ? Value(-1) : get_custom_index();
    self[clickedObjects] = true;
}

}  // namespace

ZDL_SCRIPT(object_list_draw) {
    using namespace panel;
    const bool powerups = Cell(self[blockObjects], self[blockType], 0) == obj::obj_hpUp0;
    const std::vector<ListRow> rows = ObjectListRows();
    DrawList(rows, Height(rows.size()), powerups ? Swap::None : Swap::List, false);
    return 0;
}

// Action 0 is a press, 1 a held button, 2 and 3 the wheel. The layout is recomputed on each call
// and must follow DrawList's.
ZDL_SCRIPT(object_list_step) {
    using namespace panel;
    const Value action = args[0];
    const double y = bi::device_mouse_y_to_gui(0).real();
    const double menuHeight = ListViewHeight();
    const std::vector<ListRow> rows = ObjectListRows();
    const double listHeight = Height(rows.size());
    const bool scrolled = listHeight > menuHeight;
    if (action == 0) {
        const double guiWidth = bi::display_get_gui_width().real();
        const double menuX = guiWidth - self[menuWidth].get().real();
        if (scrolled) {
            const double scrollOffset = ScrollOffset(listHeight, menuHeight, ScrollFraction());
            // The view is tested before the rows, so the hidden part of a half-scrolled row cannot
            // be clicked.
            if (truthy(mouse_in_range_gui(menuX + 10, 40, menuX + 140, 40 + menuHeight, 0))) {
                for (const ListRow& row : rows) {
                    if (!RowVisible(row.k, menuHeight, scrollOffset)) continue;
                    // One pixel below the frame's top: row 2 at offset 20 gives 58 + 41 - 20 = 79.
                    // The box is 24 tall in a pitch of 29, so a press between rows picks nothing.
                    const double top = 29.0 * row.k + 41 - scrollOffset;
                    if (!truthy(mouse_in_range_gui(menuX + 10, top, menuX + 140, top + 24, 0))) continue;
                    PickRow(row);
                    break;
                }
            } else if (truthy(mouse_in_range_gui(guiWidth - 10, 40, guiWidth, 40 + menuHeight, 0))) {
                self[clickedScroll] = true;
                self[scrollPos] = ScrollFromPointer(y, 40, menuHeight);
            }
        } else {
            for (const ListRow& row : rows) {
                const double top = 40 + 29.0 * row.k;
                if (!truthy(mouse_in_range_gui(menuX + 10, top, menuX + 150, top + 24, 0))) continue;
                PickRow(row);
                break;
            }
        }
    } else if (action == 1) {
        // Depends on the flag set by a press on the bar, not on where the pointer is now, so a
        // drag goes on after leaving the bar.
        if (scrolled && truthy(self[clickedScroll])) self[scrollPos] = ScrollFromPointer(y, 40, menuHeight);
    } else if (action == 2 || action == 3) {
        if (scrolled && y < 40 + menuHeight) Wheel(action == 2 ? -1 : 1);
    }
    return 0;
}

// Scrolled form even when the rows fit, because moving_list_step tests only the narrow rows and
// the bar.
ZDL_SCRIPT(moving_list_draw) {
    using namespace panel;
    DrawList(MovingListRows(), MovingListHeight(), Swap::Preview, true);
    return 0;
}

ZDL_SCRIPT(enemy_list_draw) {
    using namespace panel;
    const std::vector<ListRow> rows = EnemyListRows();
    DrawList(rows, Height(rows.size()), Swap::Enemy, false);
    return 0;
}

// The limit of 4 must match the one spawn_list_step passes, or the greyed row and the refused
// click would disagree.
ZDL_SCRIPT(spawn_list_draw) {
    using namespace panel;
    DrawList(PlainListRows(bi::instance_number(obj::obj_spawn) >= 4), PlainListHeight(), Swap::Preview, false);
    return 0;
}

ZDL_SCRIPT(goal_list_draw) {
    using namespace panel;
    DrawList(PlainListRows(bi::instance_number(obj::obj_goal) > 0), PlainListHeight(), Swap::None, false);
    return 0;
}

}  // namespace game
