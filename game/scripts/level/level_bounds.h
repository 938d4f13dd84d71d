// The ranges of the numbers a level file holds, as the editor's controls
// and variant editors give them. A range keeps every value the editor can
// write: a slider's arrow steps once past a bound that it has not quite
// reached, so a slider's range reaches one unit beyond its ends, and every
// range holds the kind's own default.
#pragma once

namespace game {

struct LevelRange {
    double lo, hi;
    double fallback;  // for a value that is no number
};

// The range of column `column` of a custom variant of the category whose
// first part is `first`; false for a column that no control sets (its value
// reaches no variable of play).
bool level_variant_range(int first, int column, LevelRange* out);

// The kinds a level file places: the editor's catalogue parts and the
// other enemies, items and pick-ups that levels hold (the shipped
// cartridges' obj_eneBag, obj_eneSword and its sword among them). The
// parents and what only play makes (the players' fighters, projectiles,
// collision boxes, the back wall) are none of them.
bool level_kind_placeable(int kind);

// Ranges of the fields of placed records.
LevelRange level_moving_speed();
LevelRange level_moving_start();
// The most links of one list (triggered objects, a hub's causes).
double level_links_most();

}  // namespace game
