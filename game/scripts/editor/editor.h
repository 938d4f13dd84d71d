// The level editor's model: the catalogue of placeable parts, the property
// defaults of every kind, and the empty level.
#pragma once

#include <cmath>

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(initialize_editor)
ZDL_DECLARE_SCRIPT(default_stats)
ZDL_DECLARE_SCRIPT(new_level)

// The catalogue's size: categories and part slots per category.
inline constexpr int kCatalogueTypes = 18;
inline constexpr int kCatalogueParts = 11;
// The catalogue categories of the items, the power-ups and the enemies.
inline constexpr int kCategoryItems = 12, kCategoryPowerups = 13, kCategoryEnemies = 14;

// Where an object stands in the catalogue (each object is in one cell at
// most): false when it is in none.
bool catalogue_cell(int object, int* category, int* part);
// The object of a catalogue cell; -4 for a cell without a part.
int catalogue_object(int category, int part);
// Whether a category lets the user define custom variants.
bool catalogue_customs_allowed(int category);
// The upper limit of value `number` of the category whose first part is
// `first` (what max_value answers for that category).
double editor_limit(int first, int number);

// A number cut toward zero.
inline Value Whole(const Value& v) { return std::trunc(v.real()); }
// A script argument as a whole number cut toward zero; false when it lies
// outside the int range.
inline bool WholeArg(const Value& v, int* out) {
    const double d = std::trunc(v.real());
    if (!std::isfinite(d) || d < -2147483647.0 || d > 2147483647.0) return false;
    *out = static_cast<int>(d);
    return true;
}

}  // namespace game
