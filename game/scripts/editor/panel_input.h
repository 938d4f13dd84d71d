// Small guarded readers shared by the trigger, moving-block and spawner
// panels: tables in loaded levels can be short or stale, so a read outside a
// table gives a fallback instead of a runtime error.
#pragma once

#include "game/kit/kit.h"

namespace game::panel {

// Rows of a 2-D table; 0 for a value that is no array.
inline kit::Value Rows(const kit::Value& table) {
    return kit::truthy(bi::is_array(table)) ? bi::array_height_2d(table) : kit::Value(0);
}

// Whether [row, column] lies inside the table (whole, non-negative indices).
inline bool Has(const kit::Value& table, const kit::Value& row, const kit::Value& column) {
    if (!truthy(bi::is_array(table)) || !row.is_number() || !column.is_number()) return false;
    if (row < 0 || column < 0 || row >= bi::array_height_2d(table)) return false;
    return column < bi::array_length_2d(table, row);
}

// Cell [row, column], or `fallback` when it is outside the table.
inline kit::Value GuardedCell(const kit::Value& table, const kit::Value& row, const kit::Value& column,
                              const kit::Value& fallback = kit::Value(0)) {
    return Has(table, row, column) ? table.at(row, column) : fallback;
}

// `value` kept within low..high (low wins when high < low).
inline kit::Value Within(const kit::Value& value, const kit::Value& low, const kit::Value& high) {
    kit::Value v = value;
    if (v > high) v = high;
    if (v < low) v = low;
    return v;
}

}  // namespace game::panel
