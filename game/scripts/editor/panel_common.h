// Shared pieces of the editor's side panels: the moving list's variant
// groups, the block variant a moving kind carries, the trigger panel's event
// and action texts, and the scroll thumb's position.
#pragma once

#include <string>
#include <vector>

#include "game/kit/kit.h"

namespace game {

// The custom variants the moving list offers, as rows of customObjects in
// row order: damaging, breakable, vanishing. Rows of other categories, or
// rows whose category is not in the catalogue, are left out.
struct MovingVariantGroups {
    std::vector<int> damaging, breakable, vanishing;
    int total() const { return static_cast<int>(damaging.size() + breakable.size() + vanishing.size()); }
};
// Run as obj_editor.
MovingVariantGroups moving_variant_groups();
// The moving list's height in pixels, the same for its step and its draw:
// a 29-pixel row for each moving part after the first and for each variant
// of `groups`, less the last row's gap. Run as obj_editor.
double moving_list_height(const MovingVariantGroups& groups);

// The catalogue cell (category, part) of the block kind a moving kind
// carries (obj_movingHit: damaging single, obj_movingHitOmni: damaging omni,
// obj_movingDestroy: breakable, obj_movingVanish: vanishing); false for any
// other object.
bool moving_carried_cell(const Value& object, int* category, int* part);

// Run as obj_editor: the customObjects row of the variant that a placed
// object of `object` with `custom` uses, looked up in the variant's own
// category (a moving kind's carried block category); -1 when none.
Value variant_row_of(const Value& object, const Value& custom);

// A placed object's label in the editor's panels: its part name or its
// variant's name ("Moving " in front for a moving kind), cut to 110 pixels,
// then " " and its serial number plus one. Run as obj_editor; the font must
// be set. A missing instance gives "".
Value placed_object_label(const Value& inst);

// The event line of a cause row: the cause object's object index and the
// cause type; arrows tells whether the type can be stepped.
std::string trigger_cause_text(const Value& object, const Value& type, bool* arrows);
// The action line of a triggered row.
std::string trigger_action_text(const Value& object, const Value& action, bool* arrows);

// Text top of property row r: rows 12 pixels apart, row 0 169 pixels above
// the bottom of the GUI.
inline Value RowY(const Value& r) { return bi::display_get_gui_height() - (169 - 12 * r); }

// A flag as the panels show it.
inline Value YesNo(bool yes) { return yes ? "YES" : "NO"; }

// A list's scroll position (0 to 100) with its thumb centred on the mouse's
// GUI y `mouse`, for a view from `top` that is `view` pixels tall.
Value thumb_scroll_pos(const Value& mouse, double top, const Value& view);

}  // namespace game
