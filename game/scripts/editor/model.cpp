// Helpers of the editor's object model.
#include "game/scripts/editor/model.h"

#include <cmath>
#include <cstdint>

#include "game/resources.h"

namespace game::model {

// Rounds v and compares the result back through Value's own equality, so a number within that
// tolerance of a whole one passes; on false, *out is left untouched.
bool whole_number(const Value& v, double* out) {
    if (!v.is_number()) return false;
    const double k = std::nearbyint(v.real());
    if (!std::isfinite(k) || Value(k) != v) return false;
    *out = k;
    return true;
}

Value snap(const Value& v, const Value& grid) {
    const double t = std::trunc(v.real());
    // Past this size, or for NaN and infinity, the truncated value returns without the grid, since
    // the cast to int64_t below needs a number that fits.
    if (!std::isfinite(t) || std::fabs(t) > 9.0e15) return t;
    int g = static_cast<int>(std::trunc(grid.real()));
    if (g < 0) g = 0;
    if (g > 62) g = 62;
    // With grid 2, -5.7 becomes -5, shifts to -2 and returns as -8.
    const int64_t whole = static_cast<int64_t>(t);
    // C++20's right shift is arithmetic: negative values go down.
    return static_cast<double>((whole >> g) * (int64_t{1} << g));
}

bool moving_row(const Value& r) {
    const Value table = self[movingPoints];
    if (!r.is_number() || r < 0 || r >= rows(table) || r.real() != std::floor(r.real())) return false;
    return bi::array_length_2d(table, r) >= 2 && exists(table.at(r, 0));
}

Value moving_block_of(const Value& inst) {
    if (!exists(inst)) return kNoone;
    const Value r = of(inst)[num];
    if (!moving_row(r)) return kNoone;
    return self[movingPoints](r, 0);
}

}  // namespace game::model
