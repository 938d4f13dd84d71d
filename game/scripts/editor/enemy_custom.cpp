// The custom-enemy dialog (inputLock 5): five tabs of rows over one row of
// customObjects, and on the VISUAL tab a palette-swapped preview with its
// aura and trail. enemy_custom_draw and enemy_custom_step walk the same
// field table, so what is drawn and what is hit coincide.
#include <cmath>

#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// How a row shows its cell.
enum class Show {
    Slider,     // value text and a slider from 0 to the maximum
    Raw,        // the cell itself: ON for 1, OFF for 0, else its number
    YesNo,      // YES when the cell is true, else NO (as play reads the flag)
    YesNoAtOne, // YES when the cell's whole part is at least 1 (as play reads it)
    Negated,    // ON when the cell is false
    AirDefend,  // NONE / SHIELD / SPOT DODGE; no row for other values
    EnemyType,  // the enemy part's name
    Team,       // the cell + 1
    Drop,       // what the enemy drops
};

// Rows drawn and handled only while other cells allow it.
enum class EnemyWhen { Always, AirDodgeDisables, Grab };

struct Field {
    int tab, pc, n;
    const char* label;
    int column;
    Show show;
    double lo, hi;   // bounds (hi when mv < 0)
    int mv;          // max_value property for the maximum, -1 for the literal
    double step;     // slider unit: 1, 0.1 or 0.01
    int id;          // slider id
    EnemyWhen when = EnemyWhen::Always;
};

constexpr Field Slider(int tab, int pc, int n, const char* label, int column, double hi, int mv, double step, int id,
                       EnemyWhen when = EnemyWhen::Always) {
    return {tab, pc, n, label, column, Show::Slider, 0, hi, mv, step, id, when};
}
constexpr Field Choice(int tab, int pc, int n, const char* label, int column, Show show, double lo = 0,
                       double hi = 1, int mv = -1, EnemyWhen when = EnemyWhen::Always) {
    return {tab, pc, n, label, column, show, lo, hi, mv, 1, 0, when};
}

// Tab by tab in drawing and hit-testing order.
constexpr Field kFields[] = {
    // VISUAL (after the preview)
    Slider(0, 1, 0, "Body Color R:", 32, 255, -1, 1, 1),
    Slider(0, 1, 1, "Body Color G:", 33, 255, -1, 1, 2),
    Slider(0, 1, 2, "Body Color B:", 34, 255, -1, 1, 3),
    Slider(0, 1, 3, "Speed Color R:", 38, 255, -1, 1, 13),
    Slider(0, 1, 4, "Speed Color G:", 39, 255, -1, 1, 14),
    Slider(0, 1, 5, "Speed Color B:", 40, 255, -1, 1, 15),
    Choice(0, 1, 6, "Trail Always Visible:", 47, Show::YesNoAtOne),
    Slider(0, 0, 6, "Aura Color 1 R:", 41, 255, -1, 1, 7),
    Slider(0, 0, 7, "Aura Color 1 G:", 42, 255, -1, 1, 8),
    Slider(0, 0, 8, "Aura Color 1 B:", 43, 255, -1, 1, 9),
    Slider(0, 0, 9, "Aura Color 2 R:", 44, 255, -1, 1, 10),
    Slider(0, 0, 10, "Aura Color 2 G:", 45, 255, -1, 1, 11),
    Slider(0, 0, 11, "Aura Color 2 B:", 46, 255, -1, 1, 12),
    // MOVEMENT
    Slider(1, 0, 0, "Max Walk Speed:", 4, 0, 0, 0.01, 1),
    Slider(1, 0, 1, "Max Run Speed:", 5, 0, 1, 0.01, 2),
    Slider(1, 0, 2, "Max H. Air Speed:", 6, 0, 2, 0.01, 3),
    Slider(1, 0, 3, "Ground Accel:", 7, 0, 3, 0.01, 4),
    Slider(1, 0, 4, "Ground Friction:", 8, 0, 4, 0.01, 5),
    Slider(1, 0, 5, "Air Accel:", 9, 0, 5, 0.01, 6),
    Slider(1, 0, 6, "Air Friction:", 10, 0, 6, 0.01, 7),
    Slider(1, 0, 7, "Terminal Vlcty.:", 11, 0, 7, 0.01, 8),
    Slider(1, 1, 0, "Fast Fall Speed:", 12, 0, 8, 0.01, 9),
    Slider(1, 1, 1, "Wall Slide Speed:", 13, 0, 9, 0.01, 10),
    Slider(1, 1, 2, "Jump Height:", 14, 0, 10, 0.01, 11),
    Slider(1, 1, 3, "Gravity:", 15, 0, 11, 0.01, 12),
    Slider(1, 1, 4, "Gravity (Wall):", 16, 0, 12, 0.01, 13),
    Slider(1, 1, 5, "Dodge Distance:", 17, 0, 13, 1, 14),
    Slider(1, 1, 6, "Air Dodge Distance:", 18, 0, 14, 1, 15),
    Slider(1, 1, 7, "Number of Jumps:", 19, 0, 15, 1, 16),
    // COMBAT
    Slider(2, 0, 0, "Max HP:", 20, 0, 16, 1, 1),
    Slider(2, 0, 1, "HP Charge Speed:", 21, 0, 17, 1, 2),
    Slider(2, 0, 2, "HP Charge Delay:", 22, 0, 18, 1, 3),
    Slider(2, 0, 3, "Max PP:", 24, 0, 20, 1, 4),
    Slider(2, 0, 4, "Initial PP:", 25, 0, 21, 1, 5),
    Slider(2, 0, 5, "PP Charge Speed:", 26, 0, 22, 1, 6),
    Slider(2, 0, 6, "PP Charge Delay:", 27, 0, 23, 1, 7),
    Slider(2, 1, 0, "Launch Resist:", 28, 0, 24, 1, 8),
    Slider(2, 1, 1, "Stun Resist:", 29, 0, 25, 0.01, 9),
    Choice(2, 1, 2, "Shield Launch:", 30, Show::Negated),
    Slider(2, 1, 3, "Damage Multi:", 31, 0, 27, 0.1, 10),
    // ACTIONS
    Choice(3, 0, 0, "Neutral Attack:", 57, Show::Raw),
    Choice(3, 0, 1, "Up Attack:", 58, Show::Raw),
    Choice(3, 0, 2, "Side Attack:", 59, Show::Raw),
    Choice(3, 0, 3, "Down Attack:", 60, Show::Raw),
    Choice(3, 0, 4, "Neutral Air Attack:", 61, Show::Raw),
    Choice(3, 0, 5, "Up Air Attack:", 62, Show::Raw),
    Choice(3, 0, 6, "Front Air Attack:", 63, Show::Raw),
    Choice(3, 0, 7, "Back Air Attack:", 64, Show::Raw),
    Choice(3, 0, 8, "Down Air Attack:", 65, Show::Raw),
    Choice(3, 0, 9, "Up Crit:", 66, Show::Raw),
    Choice(3, 0, 10, "Side Crit:", 67, Show::Raw),
    Choice(3, 0, 11, "Down Crit:", 68, Show::Raw),
    Choice(3, 0, 12, "Neutral Special:", 69, Show::Raw),
    Choice(3, 0, 13, "Up Special:", 70, Show::Raw),
    Choice(3, 0, 14, "Side Special:", 71, Show::Raw),
    Choice(3, 0, 15, "Down Special:", 72, Show::Raw),
    Slider(3, 1, 0, "Neutral Special PP:", 77, 0, 73, 1, 1),
    Slider(3, 1, 1, "Up Special PP:", 78, 0, 74, 1, 2),
    Slider(3, 1, 2, "Side Special PP:", 79, 0, 75, 1, 3),
    Slider(3, 1, 3, "Down Special PP:", 80, 0, 76, 1, 4),
    Choice(3, 1, 4, "Wall Jump:", 49, Show::Raw),
    Choice(3, 1, 5, "Wall Slide:", 50, Show::Raw),
    Choice(3, 1, 6, "Shield:", 52, Show::Raw),
    Choice(3, 1, 7, "Neutral Air Defend:", 53, Show::AirDefend, 0, 2),
    Choice(3, 1, 8, "Dodge:", 75, Show::Raw),
    Choice(3, 1, 9, "Diagonal Dodge:", 76, Show::Raw),
    Choice(3, 1, 10, "Spot Dodge:", 51, Show::Raw),
    Choice(3, 1, 11, "Air Dodge:", 54, Show::Raw),
    Choice(3, 1, 12, "Air Dodge Disables:", 55, Show::YesNo, 0, 1, -1, EnemyWhen::AirDodgeDisables),
    Choice(3, 1, 13, "Wavedash Assist:", 56, Show::Raw),
    Choice(3, 1, 14, "Grab:", 73, Show::Raw),
    Choice(3, 1, 15, "Air Grab:", 74, Show::Raw),
    Slider(3, 1, 16, "Max Grab Time:", 81, 0, 77, 1, 5, EnemyWhen::Grab),
    // OTHER
    Choice(4, 0, 0, "Enemy Type:", 1, Show::EnemyType),
    Slider(4, 0, 1, "Wait Time:", 82, 0, 78, 1, 1),
    Choice(4, 0, 2, "Team:", 86, Show::Team, 0, 0, 82),
    Choice(4, 1, 0, "Get Powerups:", 83, Show::YesNo),
    Choice(4, 1, 1, "Get Items:", 84, Show::YesNo),
    Choice(4, 1, 2, "Drop on Death:", 85, Show::Drop, -4, 9),
};

// The edited row, or -1 when currentCustom names no row of customObjects.
int EditedRow() {
    const Value table = self[customObjects];
    const Value r = self[currentCustom];
    if (!table.is_array() || !r.is_number()) return -1;
    const double row = std::trunc(r.real());
    if (!(row >= 0) || row >= bi::array_height_2d(table).real()) return -1;
    return static_cast<int>(row);
}

// A cell of the edited row; 0 for a cell that a short row lacks.
Value EnemyCell(int row, int column) {
    const Value table = self[customObjects];
    if (column >= bi::array_length_2d(table, row).real()) return 0;
    return table.at(row, column);
}

// A yes/no cell as play reads its flag, also a value a damaged level left
// outside 0 and 1.
bool Yes(const Field& f, const Value& v) { return f.show == Show::YesNoAtOne ? chain_true(v) : truthy(v); }

bool Shown(const Field& f, int row) {
    switch (f.when) {
        case EnemyWhen::AirDodgeDisables: return EnemyCell(row, 53) == 2 || truthy(EnemyCell(row, 54));
        case EnemyWhen::Grab: return truthy(EnemyCell(row, 73));
        case EnemyWhen::Always: break;
    }
    return true;
}

// The row's upper bound, asked of max_value at each call where it comes
// from the category's limits.
Value High(const Field& f) {
    if (f.show == Show::EnemyType) return self[objectParts][kCategoryEnemies] - 1;
    if (f.mv >= 0) return max_value(self[blockType], f.mv);
    return f.hi;
}

// blockNames[category, part] in capitals; the empty text for a part that the
// catalogue row does not hold.
Value PartName(int category, double part) {
    const Value names = self[blockNames];
    const double p = std::trunc(part);
    if (!(p >= 0) || p >= bi::array_length_2d(names, category).real()) return "";
    return bi::string_upper(names.at(category, p));
}

Value DropText(const Value& cell) {
    const double v = cell.is_number() ? std::trunc(cell.real()) : 99;
    if (v == -4) return "OFF";
    if (v == -3) return "RANDOM POWERUP";
    if (v == -2) return "RANDOM ITEM";
    if (v == -1) return "RANDOM";
    if (v >= 0 && v <= 3) return PartName(kCategoryItems, v);
    if (v >= 4 && v <= 7) return PartName(kCategoryPowerups, v - 4);
    if (v >= 8 && v <= 11) return PartName(kCategoryPowerups, v - 2);
    return "";
}

void DrawFieldRow(const Field& f, int row, const Value& x, const Value& y, const Value& w, const Value& h) {
    const Value cell = EnemyCell(row, f.column);
    auto choice = [&](const Value& shown) { custom_enemy_draw(x, y, w, h, f.pc, f.n, f.label, 0, shown); };
    switch (f.show) {
        case Show::Slider: custom_enemy_draw(x, y, w, h, f.pc, f.n, f.label, 1, cell, 0, High(f)); return;
        case Show::Raw: choice(cell); return;
        case Show::YesNo:
        case Show::YesNoAtOne: choice(Yes(f, cell) ? "YES" : "NO"); return;
        case Show::Negated: choice(truthy(cell) ? 0 : 1); return;
        case Show::AirDefend:
            if (cell == 0)
                choice("NONE");
            else if (cell == 1)
                choice("SHIELD");
            else if (cell == 2)
                choice("SPOT DODGE");
            return;
        case Show::EnemyType: choice(cell.is_number() ? PartName(kCategoryEnemies, cell.real()) : Value("")); return;
        case Show::Team: choice(bi::string(cell + 1)); return;
        case Show::Drop: choice(DropText(cell)); return;
    }
}

// Phase 0 (a press) or 1 (held) on one row: the cell gets the row's answer.
void StepRow(const Field& f, int row, const Value& x, const Value& y, const Value& w, const Value& h, int phase) {
    const Value cell = EnemyCell(row, f.column);
    Value out;
    if (f.show == Show::Slider) {
        const double fraction = f.step == 1 ? 0 : f.step == 0.1 ? 0.1 : 0.11;
        const double kind = (phase == 0 ? 1 : 11) + fraction;
        out = custom_enemy_step(x, y, w, h, f.pc, f.n, kind, cell, 0, High(f), f.id);
    } else if (phase == 0) {
        if (f.show == Show::YesNo || f.show == Show::YesNoAtOne) {
            // One press turns what is shown into the other answer.
            const Value v = Yes(f, cell) ? 1 : 0;
            out = custom_enemy_step(x, y, w, h, f.pc, f.n, 0, v, f.lo, High(f));
            if (out == v) out = cell;
        } else {
            out = custom_enemy_step(x, y, w, h, f.pc, f.n, 0, cell, f.lo, High(f));
        }
    } else {
        return;
    }
    self[customObjects](row, f.column) = out;
}

void DrawPreview(int row, const Value& x, const Value& y) {
    auto c = [&](int column) { return Value(std::trunc(EnemyCell(row, column).real())); };
    // The 2 x 3 palette: key colours in column 0, their replacements in 1.
    if (!truthy(bi::surface_exists(self[menuSurf2]))) self[menuSurf2] = bi::surface_create(2, 3);
    if (bi::surface_get_width(self[menuSurf2]) != 2 || bi::surface_get_height(self[menuSurf2]) != 3)
        bi::surface_resize(self[menuSurf2], 2, 3);
    bi::surface_set_target(self[menuSurf2]);
    bi::draw_set_colour(bi::make_colour_rgb(20, 0, 48));
    bi::draw_point(0, 0);
    bi::draw_set_colour(bi::make_colour_rgb(c(32), c(33), c(34)));
    bi::draw_point(1, 0);
    bi::draw_set_colour(bi::make_colour_rgb(64, 0, 64));
    bi::draw_point(0, 1);
    const Value shade = make_tint(c(32), c(33), c(34), 28);
    self[customObjects](row, 35) = bi::color_get_red(shade);
    self[customObjects](row, 36) = bi::color_get_green(shade);
    self[customObjects](row, 37) = bi::color_get_blue(shade);
    bi::draw_set_colour(shade);
    bi::draw_point(1, 1);
    bi::draw_set_colour(kWhite);
    bi::draw_point(0, 2);
    bi::draw_set_colour(bi::make_colour_rgb(c(38), c(39), c(40)));
    bi::draw_point(1, 2);
    bi::surface_reset_target();

    const Value px = x + 10, py = y + 13;
    auto enemy = [](const Value& ex, const Value& ey, const Value& alpha) {
        bi::draw_sprite_ext(spr::spr_editorCustomEnemy, 0, ex, ey, 2, 2, 0, kWhite, alpha);
    };
    bi::draw_set_colour(kWhite);
    bi::draw_set_alpha(0.5);
    bi::draw_rectangle(x + 10, y + 45, x + 138, y + 109, false);
    bi::draw_set_alpha(1);
    // The trail shows as play shows it (trailAlways).
    if (chain_true(EnemyCell(row, 47))) {
        pal_swap_set(self[menuSurf2], 1, true);
        for (int i = 1; i <= 3; ++i) enemy(px - 11.25 * i, py, 0.5 - 0.05 * i * 3);
        pal_swap_reset();
    }
    bi::d3d_set_fog(true, bi::make_colour_rgb(c(41), c(42), c(43)), 0, 0);
    enemy(px + bi::random_range(-4, 4), py + bi::random_range(-4, 4), static_cast<double>(1.0f / 3.0f));
    bi::d3d_set_fog(true, bi::make_colour_rgb(c(44), c(45), c(46)), 0, 0);
    enemy(px + bi::random_range(-2, 2), py + bi::random_range(-2, 2), 0.75);
    bi::d3d_set_fog(false, kWhite, 0, 0);
    pal_swap_set(self[menuSurf2], 1, true);
    enemy(px, py, 1);
    pal_swap_reset();
}

}  // namespace

// (x, y, w, h): the dialog's tab strip, the open tab's rows and, on the
// VISUAL tab, the preview. The caller has drawn the frame and title and left
// white, alpha 1 and centred text.
ZDL_SCRIPT(enemy_custom_draw) {
    const Value x = args[0], y = args[1], w = args[2], h = args[3];
    Value names;
    names.set(4, "OTHER");
    names.set(3, "ACTIONS");
    names.set(2, "COMBAT");
    names.set(1, "MOVEMENT");
    names.set(0, "VISUAL");
    const Value cw = (w - 20) / 5;
    for (int i = 0; i <= 5; ++i) {
        if (self[customTab] == i) {
            bi::draw_set_alpha(0.5);
            bi::draw_rectangle(x + 10 + cw * i, y + 22, x + 10 + cw * (i + 1), y + 34, false);
            bi::draw_set_alpha(1);
        }
        bi::draw_rectangle(x + 10 + cw * i, y + 22, x + 10 + cw * i, y + 34, false);
        if (i < 5) bi::draw_text(x + 10 + cw * i + (w - 20) / 10, y + 25, names[i]);
    }
    bi::draw_rectangle(x + 10, y + 34, x + w - 10, y + 34, false);

    const Value tab = self[customTab];
    const int row = EditedRow();
    if (row < 0) return 0;
    for (int t = 0; t <= 4; ++t) {
        if (tab != t) continue;
        if (t == 0) {
            DrawPreview(row, x, y);
            bi::draw_set_colour(kWhite);
        }
        for (const Field& f : kFields)
            if (f.tab == t && Shown(f, row)) DrawFieldRow(f, row, x, y, w, h);
    }
    return 0;
}

// (x, y, w, h, phase): phase 0 on the press, 1 while held. A press on the
// tab strip only switches the tab; otherwise every row of the open tab (on
// a hold, every slider row) stores its answer back into its cell.
ZDL_SCRIPT(enemy_custom_step) {
    const Value x = args[0], y = args[1], w = args[2], h = args[3], phase = args[4];
    int p = -1;
    if (phase == 0)
        p = 0;
    else if (phase == 1)
        p = 1;
    if (p < 0) return 0;
    if (p == 0) {
        const Value cw = (w - 20) / 5;
        for (int i = 0; i <= 4; ++i) {
            if (truthy(mouse_in_range_gui(x + 10 + cw * i, y + 22, x + 10 + cw * (i + 1), y + 34, 0))) {
                self[customTab] = i;
                return 0;
            }
        }
    }
    const Value tab = self[customTab];
    const int row = EditedRow();
    if (row < 0) return 0;
    for (int t = 0; t <= 4; ++t) {
        if (tab != t) continue;
        for (const Field& f : kFields)
            if (f.tab == t && Shown(f, row)) StepRow(f, row, x, y, w, h, p);
    }
    return 0;
}

}  // namespace game
