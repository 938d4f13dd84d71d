// The trigger options panel: the title, the selection prompt, the cause and
// triggered lists on the list surface with their scroll bar, and (called
// with 0 from the draw-end event) the link lines in the level view.
#include <vector>

#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_common.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace {

// Draws the panel of the selected trigger or, when given the argument 0, the lines from it to its
// linked objects. Both modes first read the links into Link lists and derive counts, heights and
// the scroll offset from them, so a hovered row is the row on screen. The line mode returns before
// any panel drawing; otherwise the title comes next, then either a selection prompt or the
// scrolled list. trigger_options_step rebuilds the same geometry for its hit boxes, so row heights
// and offsets must change in both places together.
struct Link {
    Value inst;
    Value number;  // cause type or action
};

// Rows of a [instance, number] list; a list that is no array is empty.
std::vector<Link> Links(const Value& list) {
    std::vector<Link> out;
    if (!truthy(bi::is_array(list))) return out;
    const int rows = bi::array_height_2d(list).int32();
    for (int i = 0; i < rows; ++i) {
        const int width = bi::array_length_2d(list, i).int32();
        // A short row still yields a Link: a missing instance becomes -4, which no instance
        // matches, and a missing number becomes 0. Indexes here therefore stay equal to the row
        // indexes of the source list.
        out.push_back({width > 0 ? list.at(i, 0) : Value(-4), width > 1 ? list.at(i, 1) : Value(0)});
    }
    return out;
}

// Checks existence first because object_index cannot be read from an instance that is gone; the
// text scripts then receive -4.
Value ObjectOf(const Value& inst) {
    return truthy(bi::instance_exists(inst)) ? Value(of(inst)[object_index]) : Value(-4);
}

// From the middle of the trigger to the middle of an object's sprite box.
void LineTo(const Value& trigger, const Value& o) {
    // A row can outlive its instance; such a row simply gets no line.
    if (!truthy(bi::instance_exists(o))) return;
    const Value tx = of(trigger)[x] + of(trigger)[sprite_width] / 2;
    const Value ty = of(trigger)[y] + of(trigger)[sprite_height] / 2;
    // Subtracting the sprite offset first gives the left edge, whatever the origin. With x 100,
    // offset 16 and width 32 the line ends at 100 - 16 + 16 = 100.
    const Value ox = of(o)[x] - of(o)[sprite_xoffset] + of(o)[sprite_width] / 2;
    const Value oy = of(o)[y] - of(o)[sprite_yoffset] + of(o)[sprite_height] / 2;
    bi::draw_line_width(tx, ty, ox, oy, 1);
}

// A row of either list: its label and remove button, then its event or
// action line with the arrows when the number can be stepped.
void ListRow(const Value& y, const Value& listWidth, const Link& row, bool cause) {
    // Coordinates here are relative to the list surface, which is drawn at panelX + 10. The button
    // at 123 thus appears at panelX + 133, where the step script tests for it, and the arrows at
    // 10 and 113 appear at panelX + 20 and panelX + 123.
    bi::draw_set_halign(0);
    bi::draw_text(0, y, placed_object_label(row.inst));
    bi::draw_sprite(spr::spr_editorButtons0, 0, 123, y);
    // Filled in through the pointer by the text script, so the text must be fetched before
    // deciding on the arrows.
    bool arrows = false;
    const Value o = ObjectOf(row.inst);
    const Value text = cause ? trigger_cause_text(o, row.number, &arrows) : trigger_action_text(o, row.number, &arrows);
    bi::draw_set_halign(1);
    // The draw order differs: a cause's text lies over its arrows, an action's arrows lie over its
    // text.
    if (cause) {
        if (arrows) {
            bi::draw_sprite(spr::spr_editorButtons0, 2, 10, y + 12);
            bi::draw_sprite(spr::spr_editorButtons0, 3, 113, y + 12);
        }
        bi::draw_text(listWidth / 2, y + 12, text);
    } else {
        bi::draw_text(listWidth / 2, y + 12, text);
        if (arrows) {
            bi::draw_sprite(spr::spr_editorButtons0, 2, 10, y + 12);
            bi::draw_sprite(spr::spr_editorButtons0, 3, 113, y + 12);
        }
    }
}

// Sets the alignment itself, since ListRow leaves it centred.
void AddRow(const Value& y) {
    bi::draw_set_halign(0);
    bi::draw_text(0, y, "ADD OBJECT");
    bi::draw_sprite(spr::spr_editorButtons0, 1, 123, y);
}

}  // namespace

ZDL_SCRIPT(trigger_options_draw) {
    const Value gw = bi::display_get_gui_width();
    const Value gh = bi::display_get_gui_height();
    const Value panelX = gw - self[menuWidth];
    const Value cur = self[current];
    // Existence is tested before object_index is read. With no trigger to show, or with the object
    // list in focus, the variant buttons may be drawn instead, when blockPart lies past the
    // category's own parts.
    if (truthy(self[clickedObjects]) || !truthy(bi::instance_exists(cur)) ||
        !truthy(bi::object_is_ancestor(of(cur)[object_index], obj::obj_parentTrigger))) {
        if (self[blockPart] >= self[objectParts][self[blockType]]) draw_custom_buttons();
        bi::draw_set_colour(8421504);
        return 0;
    }
    bi::draw_set_font(global[fnt_pixel5x7]);
    bi::draw_set_colour(16777215);
    bi::draw_set_halign(1);

    const std::vector<Link> triggered = Links(of(cur)[triggeredObjects]);
    const int triggeredCount = static_cast<int>(triggered.size());
    const Value limit = max_value(self[blockType], 0);
    // The last row needs 5 pixels less than its 24. Three rows take 67, or 79 with the ADD row; an
    // empty list with an ADD row takes -5 + 12 = 7.
    Value triggeredHeight = 24 * triggeredCount - 5;
    if (triggeredCount < limit) triggeredHeight += 12;
    const Value listWidth = self[menuWidth] - 30;
    const Value kind = of(cur)[object_index];
    const bool hub = kind == obj::obj_triggerHub;
    const bool chain = kind == obj::obj_triggerChain;
    std::vector<Link> causeList;
    int causeCount = 0;
    bool causeAdd = false;
    if (hub) {
        causeList = Links(of(cur)[causeObjects]);
        causeCount = static_cast<int>(causeList.size());
        causeAdd = causeCount < limit;
    } else if (chain) {
        // A chain's single cause goes into the same list form as a hub's, so the code below treats
        // both alike. The entry is there even when the cause is gone, so loops must run to
        // causeCount and not to the list's size.
        causeList.push_back({of(cur)[causeObject].get(), of(cur)[causeType].get()});
        causeCount = truthy(bi::instance_exists(causeList[0].inst)) ? 1 : 0;
        causeAdd = causeCount == 0;
    }
    Value triggeredTop = 0;
    // Top of the triggered section, below the cause section. A hub with two causes and room for
    // more gives 48 + 23 + 12 = 83; other triggers start at 0.
    if (hub || chain) triggeredTop = 24 * causeCount + 23 + (causeAdd ? 12 : 0);
    const Value content = triggeredTop + 18 + triggeredHeight;
    // Content that fits in 131 pixels never scrolls. With content 156 and scrollPos2 at 40 the
    // offset is 25 * 40 / 100 = 10.
    const Value scrollOffset = bi::round(bi::max(content - 131, 0) * bi::clamp(self[scrollPos2], 0, 100) / 100);
    // Also called with i equal to triggeredCount, which gives the place of the ADD row.
    auto rowY = [&](int i) { return triggeredTop + 18 + 24 * i - scrollOffset; };

    if (args.count() > 0) {
        if (args[0] != 0) return 0;
        // Link lines in the level view; on the Triggers page a row under
        // the mouse shows its own line alone.
        bool hovered = false;
        const Value left = panelX + 10, top = gh - 169;
        if (self[blockType] == 11 && truthy(mouse_in_range_gui(left, top, left + listWidth, top + 131, 0))) {
            if (hub || chain) {
                bi::draw_set_colour(4235519);
                for (int i = 0; i < causeCount && !hovered; ++i) {
                    const Value t = Value(18 + 24 * i) - scrollOffset;
                    // Rows scrolled out of the list are skipped, and the whole 24-pixel band
                    // counts as the row, not just its buttons.
                    if (t < 131 && t + 24 >= 0 && truthy(mouse_in_range_gui(left, top + t, left + listWidth, top + t + 24, 0))) {
                        LineTo(cur, causeList[i].inst);
                        // Set even if LineTo drew nothing, so hovering a row whose instance is
                        // gone hides the other lines too.
                        hovered = true;
                    }
                }
            }
            if (!hovered) {
                bi::draw_set_colour(65535);
                for (int i = 0; i < triggeredCount && !hovered; ++i) {
                    const Value t = rowY(i);
                    if (t < 131 && t + 24 >= 0 && truthy(mouse_in_range_gui(left, top + t, left + listWidth, top + t + 24, 0))) {
                        LineTo(cur, triggered[i].inst);
                        hovered = true;
                    }
                }
            }
        }
        if (!hovered) {
            if (hub || chain) {
                bi::draw_set_colour(4235519);
                for (int i = 0; i < causeCount; ++i) LineTo(cur, causeList[i].inst);
            }
            bi::draw_set_colour(65535);
            for (int i = 0; i < triggeredCount; ++i) LineTo(cur, triggered[i].inst);
        }
        return 0;
    }

    // Title: the trigger's name and number.
    Value name = self[blockNames](self[currentType], self[currentPart]);
    if (of(cur)[custom] != -1) {
        const Value c = get_custom_index(self[currentType], self[currentPart], of(cur)[custom]);
        // Column 3 holds the variant's name. If the row is not found or is too short, the built-in
        // name stays.
        if (c.is_number() && c >= 0 && bi::array_length_2d(self[customObjects], c) > 3) name = self[customObjects](c, 3);
    }
    bi::draw_text(panelX + self[menuWidth] / 2, gh - 186,
                  string_limit(name, 110) + " " + bi::string(get_object_info(cur, 0) + 1));

    // The step script sets 2 when picking a triggered object and 3 when picking a cause. The list
    // is not drawn in these modes, and the button's corner matches the step script's CANCEL box.
    if (self[inputLock] == 2 || self[inputLock] == 3) {
        bi::draw_sprite(spr::spr_editorButtons1, 0, panelX + 10, gh - 169);
        bi::draw_set_colour(0);
        bi::draw_text(panelX + self[menuWidth] / 2, gh - 162, "CANCEL");
        bi::draw_set_colour(255);
        bi::draw_text(panelX + self[menuWidth] / 2, gh - 28,
                      self[inputLock] == 2 ? "SELECT TRIGGERABLE OBJECT" : "SELECT CAUSE OBJECT");
        return 0;
    }

    // Surfaces can be lost at any time, so existence is checked on each draw, and the size is
    // checked too because it depends on menuWidth.
    if (!truthy(bi::surface_exists(self[menuSurf2]))) self[menuSurf2] = bi::surface_create(listWidth, 131);
    if (bi::surface_get_width(self[menuSurf2]) != listWidth || bi::surface_get_height(self[menuSurf2]) != 131)
        bi::surface_resize(self[menuSurf2], listWidth, 131);
    bi::surface_set_target(self[menuSurf2]);
    // Clearing to alpha 0 removes the last frame's rows and lets the panel show between the new
    // ones.
    bi::draw_clear_alpha(16777215, 0);
    bi::draw_set_colour(16777215);

    if (hub || chain) {
        // The underline sits at 12 - scrollOffset, so past an offset of 12 the heading has left
        // the surface.
        if (scrollOffset <= 12) {
            bi::draw_text(listWidth / 2, -scrollOffset, chain ? "CAUSE OBJECT" : "CAUSE OBJECTS");
            bi::draw_rectangle(0, 12 - scrollOffset, listWidth, 12 - scrollOffset, 0);
        }
        for (int i = 0; i < causeCount; ++i) {
            const Value y = Value(18 + 24 * i) - scrollOffset;
            if (y < 131 && y + 24 >= 0) ListRow(y, listWidth, causeList[i], true);
        }
        // Needs no visibility test, as the surface clips whatever falls outside it.
        if (causeAdd) AddRow(Value(18 + 24 * causeCount) - scrollOffset);
    }

    const Value head = triggeredTop - scrollOffset;
    if (head < 131 && head + 12 >= 0) {
        bi::draw_set_halign(1);
        bi::draw_text(listWidth / 2, head, "TRIGGERED OBJECTS");
        bi::draw_rectangle(0, head + 12, listWidth, head + 12, 0);
    }
    for (int i = 0; i < triggeredCount; ++i) {
        const Value y = rowY(i);
        if (y < 131 && y + 24 >= 0) ListRow(y, listWidth, triggered[i], false);
    }
    if (triggeredCount < limit) AddRow(rowY(triggeredCount));

    // The target must be reset before the surface is drawn, and the scroll bar after it uses GUI
    // coordinates again.
    bi::surface_reset_target();
    bi::draw_surface(self[menuSurf2], panelX + 10, gh - 169);
    bi::draw_set_colour(4210752);
    bi::draw_rectangle(gw - 10, gh - 169, gw, gh - 169 + 131, 0);
    bi::draw_set_colour(8421504);
    // The thumb is 15 high, so it travels 131 - 15 = 116 pixels; scrollPos2 at 50 puts it 58 below
    // the top.
    const Value p = bi::round(116 * bi::clamp(self[scrollPos2], 0, 100) / 100);
    bi::draw_rectangle(gw - 10, gh - 169 + p, gw, gh - 169 + 15 + p, 0);
    return 0;
}

}  // namespace game
