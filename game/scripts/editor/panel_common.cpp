// Shared pieces of the editor's side panels.
#include "game/scripts/editor/panel_common.h"

#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panels.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace {

// object_is_ancestor does not count an object as its own ancestor, so the equality test is what
// lets the parent kind itself match.
bool IsOrDescends(const Value& o, int parent) {
    return o == parent || truthy(bi::object_is_ancestor(o, parent));
}

// A category number inside the catalogue, or -1.
int CategoryOf(const Value& table, int row) {
    // The length test comes before the read so that an empty row is never indexed; a text category
    // also gives -1.
    if (bi::array_length_2d(table, row) < 1) return -1;
    const Value c = table.at(row, 0);
    if (!c.is_number() || c < 0 || c >= self[totalTypes]) return -1;
    return c.int32();
}

}  // namespace

// Rows are sorted by the first block of their category, not by the category's number, so the
// groups follow the blockObjects table. A customObjects that is not an array yields three empty
// groups.
MovingVariantGroups moving_variant_groups() {
    MovingVariantGroups g;
    const Value table = self[customObjects];
    if (!truthy(bi::is_array(table))) return g;
    const int rows = bi::array_height_2d(table).int32();
    for (int r = 0; r < rows; ++r) {
        const int c = CategoryOf(table, r);
        if (c < 0) continue;
        const Value first = self[blockObjects](c, 0);
        if (first == obj::obj_blockHit)
            g.damaging.push_back(r);
        else if (first == obj::obj_blockDestroy)
            g.breakable.push_back(r);
        else if (first == obj::obj_blockVanish)
            g.vanishing.push_back(r);
    }
    return g;
}

double moving_list_height(const MovingVariantGroups& groups) {
    // Reads the part count of the currently selected blockType, so the moving category must be
    // selected. With 3 parts and 2 variants: 29 * 2 - 3 + 29 * 2 = 113, which is four 29-pixel
    // rows less 3.
    const double parts = panel::Number(self[objectParts], 0, self[blockType]).real();
    return 29.0 * (parts - 1) - 3 + 29.0 * groups.total();
}

// The outputs are written only on success, so callers must test the result before using them. The
// numbers here must agree with the category order of blockObjects, because variant_row_of and
// object_options_step compare them with the category and part stored in customObjects.
bool moving_carried_cell(const Value& object, int* category, int* part) {
    int c = -1, p = 0;
    if (object == obj::obj_movingHit) {
        c = 1;
    } else if (object == obj::obj_movingHitOmni) {
        c = 1;
        p = 1;
    } else if (object == obj::obj_movingDestroy) {
        c = 3;
    } else if (object == obj::obj_movingVanish) {
        c = 4;
    }
    if (c < 0) return false;
    *category = c;
    *part = p;
    return true;
}

Value variant_row_of(const Value& object, const Value& custom) {
    // A custom of -1 marks a plain object, so no lookup is made.
    if (custom == -1 || !custom.is_number()) return -1;
    int c = 0, p = 0;
    // Moving kinds are tried first because their variants are stored under the carried block's
    // category; other objects use their own catalogue cell.
    if (!moving_carried_cell(object, &c, &p)) {
        if (!catalogue_cell(object.int32(), &c, &p)) return -1;
    }
    const Value r = get_custom_index(c, p, custom);
    if (!r.is_number() || r < 0 || r >= bi::array_height_2d(self[customObjects])) return -1;
    return r;
}

Value placed_object_label(const Value& inst) {
    if (!truthy(bi::instance_exists(inst))) return "";
    const Value o = of(inst)[object_index];
    const Value row = variant_row_of(o, of(inst)[custom]);
    Value name;
    // Column 3 holds the variant's name, so a shorter row falls back to the part name.
    if (row != -1 && bi::array_length_2d(self[customObjects], row) > 3) {
        name = self[customObjects](row, 3);
        if (truthy(is_moving_object(o))) name = Value("Moving ") + name;
    } else {
        const Value category = get_object_info(inst, 1);
        const Value part = get_object_info(inst, 2);
        name = self[blockNames](category, part);
    }
    // The limit is applied before the number is joined on, so a long name is cut but the number
    // stays whole. Serial 0 shows as 1.
    return string_limit(name, 110) + " " + bi::string(get_object_info(inst, 0) + 1);
}

std::string trigger_cause_text(const Value& o, const Value& t, bool* arrows) {
    std::string text;
    *arrows = false;
    if (IsOrDescends(o, obj::obj_blockDestroy)) {
        if (t == 0) text = "ON BREAK";
    } else if (IsOrDescends(o, obj::obj_blockVanish)) {
        if (t == 0) text = "ON DISAPPEAR";
    } else if (truthy(bi::object_is_ancestor(o, obj::obj_parentTrigger))) {
        text = "ON TRIGGER";
    } else if (o == obj::obj_spring) {
        text = "ON BOUNCE";
    } else if (truthy(bi::object_is_ancestor(o, obj::obj_cpuPlayer))) {
        text = "ON DEFEAT";
    } else if (o == obj::obj_cpuSpawn) {
        *arrows = true;
        if (t == 0)
            text = "DONE SPAWNING";
        else if (t == 1)
            text = "ALL DEFEATED";
    }
    // Tested apart from the chain above so that a moving kind can replace the text chosen there.
    if (truthy(is_moving_object(o))) {
        *arrows = true;
        // For these two kinds type 0 is not a point, so it keeps any text set above and points
        // begin at type 1. Type 3 reads "REACH PT.3" for them and "REACH PT.4" for other moving
        // kinds.
        const int pointOffset = o == obj::obj_movingDestroy || o == obj::obj_movingVanish ? 1 : 0;
        if (t >= pointOffset) text = "REACH PT." + bi::string(t + 1 - pointOffset).text();
    }
    return text;
}

std::string trigger_action_text(const Value& o, const Value& a, bool* arrows) {
    std::string text;
    *arrows = false;
    if (IsOrDescends(o, obj::obj_blockVanish)) {
        *arrows = true;
        if (a == 0)
            text = "DISAPPEAR";
        else if (a == 1)
            text = "REAPPEAR";
    } else if (o == obj::obj_door) {
        *arrows = true;
        if (a == 0)
            text = "LOCK";
        else if (a == 1)
            text = "UNLOCK";
    } else if (o == obj::obj_blockHide) {
        *arrows = true;
        if (a == 0)
            text = "REVEAL";
        else if (a == 1)
            text = "CONCEAL";
    } else if (o == obj::obj_cpuSpawn) {
        if (a == 0) text = "START SPAWNING";
    } else if (o == obj::obj_spawnItem) {
        if (a == 0) text = "SPAWN ITEM";
    } else if (truthy(bi::object_is_ancestor(o, obj::obj_parentTrigger))) {
        text = "TRIGGER";
    }
    if (truthy(is_moving_object(o))) {
        *arrows = true;
        // Actions 0 and 1 of obj_movingVanish are left to the chain above, which shifts its
        // movement actions by two. Action 5 then gives "TO POINT 1", as action 3 does for other
        // moving kinds.
        const int moveOffset = o == obj::obj_movingVanish ? 2 : 0;
        if (a >= moveOffset) {
            if (a == moveOffset)
                text = "START";
            else if (a == moveOffset + 1)
                text = "STOP";
            else if (a == moveOffset + 2)
                text = "NEXT POINT";
            else
                text = "TO POINT " + bi::string(a - moveOffset - 2).text();
        }
    }
    return text;
}

// 7.5 is half the 15-pixel thumb. With top 23 and view 115, a mouse at 80.5 gives 50 / 100, so
// position 50.
Value thumb_scroll_pos(const Value& mouse, double top, const Value& view) {
    const Value above = bi::max(mouse - top - 7.5, 0);
    // A view no taller than the thumb has no track: any press below its
    // first half goes to the end.
    if (view - 15 <= 0) return above > 0 ? 100 : 0;
    return bi::min(above / (view - 15), 1) * 100;
}

}  // namespace game
