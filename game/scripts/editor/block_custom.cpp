// The variant editors of damaging, breakable and vanishing blocks and of
// springs: a preview of the variant's part and a column of stat rows, each
// bound to one column of row `currentCustom` of customObjects.
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/variant_dialog.h"

namespace game {

namespace {

enum class BlockWhen { Always, NewVariant, Col4False, Col5True, Col7False };
// What a row shows: the number, YES when the flag is set, NO when it is set
// (a column that stores the negation of its label), the part's name.
enum class Shows { Number, YesWhenSet, NoWhenSet, PartName };

struct StatRow {
    const char* label;
    int line;
    bool shifted;  // moved two lines down under the "TYPE:" row
    int drawKind, pressKind, dragKind;  // dragKind 0: not a slider
    int column;
    Shows shows;
    double lo;
    int limit;  // property number of max_value; -1: max 1
    int sliderId;
    BlockWhen when;
};

const StatRow kDamaging[] = {
    {"TYPE:", 0, false, 0, 0, 0, 1, Shows::PartName, 0, -1, 0, BlockWhen::NewVariant},
    {"DAMAGE:", 0, true, 1, 1, 11, 4, Shows::Number, 0, 0, 1, BlockWhen::Always},
    {"LAUNCH BASE:", 2, true, 1, 1, 11, 5, Shows::Number, 0, 1, 2, BlockWhen::Always},
    {"LAUNCH GROWTH:", 4, true, 1, 1, 11, 6, Shows::Number, 0, 2, 3, BlockWhen::Always},
    {"STUN:", 6, true, 1, 1, 11, 7, Shows::Number, 0, 3, 4, BlockWhen::Always},
    {"SOLID:", 8, true, 2, 2, 0, 8, Shows::YesWhenSet, 0, -1, 0, BlockWhen::Always},
};
const StatRow kBreakable[] = {
    {"BREAK ON IMPACT:", 0, false, 2, 2, 0, 4, Shows::YesWhenSet, 0, -1, 0, BlockWhen::Always},
    {"HP:", 1, false, 1, 1, 11, 5, Shows::Number, 1, 0, 1, BlockWhen::Col4False},
};
const StatRow kVanishing[] = {
    {"START APPEARED:", 0, false, 2, 2, 0, 4, Shows::NoWhenSet, 0, -1, 0, BlockWhen::Always},
    {"DISAPPEAR ON TOUCH:", 1, false, 2, 2, 0, 5, Shows::YesWhenSet, 0, -1, 0, BlockWhen::Always},
    {"DISAPPEAR TIME:", 2, false, 3, 3, 13, 6, Shows::Number, 0, 0, 1, BlockWhen::Col5True},
    {"REAPPEAR:", 4, false, 2, 2, 0, 7, Shows::NoWhenSet, 0, -1, 0, BlockWhen::Always},
    {"REAPPEAR TIME:", 5, false, 3, 3, 13, 8, Shows::Number, 0, 1, 2, BlockWhen::Col7False},
};
const StatRow kSpring[] = {
    {"BOUNCE:", 0, false, 4, 1, 11, 4, Shows::Number, 2, 0, 1, BlockWhen::Always},
};

Value VariantCell(int column) {
    return variant_has_cell(column) ? Value(self[customObjects](self[currentCustom], column)) : Value(0);
}

bool HoldsWhen(BlockWhen when) {
    switch (when) {
        case BlockWhen::Always: return true;
        case BlockWhen::NewVariant: return truthy(self[newCustom]);
        case BlockWhen::Col4False: return !truthy(VariantCell(4));
        case BlockWhen::Col5True: return truthy(VariantCell(5));
        case BlockWhen::Col7False: return !truthy(VariantCell(7));
    }
    return false;
}

int Line(const StatRow& row) { return row.line + (row.shifted && truthy(self[newCustom]) ? 2 : 0); }

Value Max(const StatRow& row) { return row.limit < 0 ? Value(1) : max_value(self[blockType], row.limit); }

// The value a stepper steps: a flag as 0 or 1 (any set value is YES, so one
// press gives NO); a part outside 0 and 1 as 2, from which the increment
// gives part 0 and the decrement part 1.
Value SteppedValue(const StatRow& row, const Value& v) {
    if (row.shows == Shows::PartName) return v == 0 || v == 1 ? v : Value(2);
    if (row.shows != Shows::Number) return truthy(v) ? 1 : 0;
    return v;
}

template <size_t N>
void DrawRows(const StatRow (&rows)[N], const Value& x, const Value& y, const Value& w, const Value& h) {
    if (!variant_has_cell(1)) return;
    const Value part = self[customObjects](self[currentCustom], 1);
    if (variant_part_slot(part))
        bi::draw_sprite_ext(self[blockSprites](self[blockType], part), 0, x + 10, y + 28, 4, 4, 0, 0xFFFFFF, 1);
    for (const StatRow& row : rows) {
        if (!variant_has_cell(row.column) || !HoldsWhen(row.when)) continue;
        const Value v = self[customObjects](self[currentCustom], row.column);
        Value shown = v;
        if (row.shows == Shows::PartName) shown = variant_part_name(v);
        if (row.shows == Shows::YesWhenSet) shown = truthy(v) ? "YES" : "NO";
        if (row.shows == Shows::NoWhenSet) shown = truthy(v) ? "NO" : "YES";
        if (row.dragKind != 0)
            custom_stats_draw(x, y, w, h, Line(row), row.label, row.drawKind, shown, row.lo, Max(row));
        else
            custom_stats_draw(x, y, w, h, Line(row), row.label, row.drawKind, shown);
    }
}

template <size_t N>
void StepRows(const StatRow (&rows)[N], const Value& x, const Value& y, const Value& w, const Value& h,
              const Value& mode) {
    if (mode != 0 && mode != 1) return;
    for (const StatRow& row : rows) {
        if (!variant_has_cell(row.column) || !HoldsWhen(row.when)) continue;
        const Value v = self[customObjects](self[currentCustom], row.column);
        if (row.dragKind == 0) {
            if (mode != 0) continue;
            const Value stepped = SteppedValue(row, v);
            const Value r = custom_stats_step(x, y, w, h, Line(row), row.pressKind, stepped, row.lo, Max(row));
            if (r != stepped) self[customObjects](self[currentCustom], row.column) = r;
            continue;
        }
        const Value r = mode == 0
                            ? custom_stats_step(x, y, w, h, Line(row), row.pressKind, v, row.lo, Max(row), row.sliderId)
                            : custom_stats_step(x, y, w, h, 0, row.dragKind, v, row.lo, Max(row), row.sliderId);
        self[customObjects](self[currentCustom], row.column) = r;
    }
}

}  // namespace

// Run as obj_editor; (x, y, width, height) of the dialog.
ZDL_SCRIPT(damaging_custom_draw) {
    DrawRows(kDamaging, args[0], args[1], args[2], args[3]);
    return 0;
}
ZDL_SCRIPT(breakable_custom_draw) {
    DrawRows(kBreakable, args[0], args[1], args[2], args[3]);
    return 0;
}
ZDL_SCRIPT(vanishing_custom_draw) {
    DrawRows(kVanishing, args[0], args[1], args[2], args[3]);
    return 0;
}
ZDL_SCRIPT(spring_custom_draw) {
    DrawRows(kSpring, args[0], args[1], args[2], args[3]);
    return 0;
}

// Run as obj_editor; (x, y, width, height, mode): mode 0 the left button
// went down this frame, 1 it is held.
ZDL_SCRIPT(damaging_custom_step) {
    StepRows(kDamaging, args[0], args[1], args[2], args[3], args[4]);
    return 0;
}
ZDL_SCRIPT(breakable_custom_step) {
    StepRows(kBreakable, args[0], args[1], args[2], args[3], args[4]);
    return 0;
}
ZDL_SCRIPT(vanishing_custom_step) {
    StepRows(kVanishing, args[0], args[1], args[2], args[3], args[4]);
    return 0;
}
ZDL_SCRIPT(spring_custom_step) {
    StepRows(kSpring, args[0], args[1], args[2], args[3], args[4]);
    return 0;
}

}  // namespace game
