#include "game/scripts/level/level_bounds.h"

#include <algorithm>
#include <vector>

#include "game/resources.h"
#include "game/scripts/editor/editor.h"

namespace game {

namespace {

// A slider from lo to the category's limit `limit`, moved by `unit`.
LevelRange SliderRange(int first, double lo, int limit, double unit) {
    return {lo - unit, editor_limit(first, limit) + unit, lo};
}
LevelRange Fixed(double lo, double hi) { return {lo, hi, lo}; }

// The custom-enemy dialog: its rows by column.
bool EnemyRange(int first, int c, LevelRange* r) {
    if ((c >= 4 && c <= 16) || c == 29) *r = SliderRange(first, 0, c - 4, 0.01);
    else if ((c >= 17 && c <= 22) || (c >= 24 && c <= 28) || (c >= 77 && c <= 82)) *r = SliderRange(first, 0, c - 4, 1);
    else if (c == 31) *r = SliderRange(first, 0, 27, 0.1);
    else if (c >= 32 && c <= 46) *r = Fixed(0, 255);  // colours; 35 to 37 the shade made from 32 to 34
    else if (c == 53) *r = Fixed(0, 2);
    else if (c == 30 || c == 47 || (c >= 49 && c <= 76) || c == 83 || c == 84) *r = Fixed(0, 1);
    else if (c == 85) *r = Fixed(-4, 9);
    else if (c == 86) *r = Fixed(0, editor_limit(first, 82));
    else return false;
    return true;
}

// The block variant editors and the spring's.
bool BlockRange(int first, int c, LevelRange* r) {
    if (first == obj::obj_blockHit) {
        if (c >= 4 && c <= 7) *r = SliderRange(first, 0, c - 4, 1);
        else if (c == 8) *r = Fixed(0, 1);
        else return false;
    } else if (first == obj::obj_blockDestroy) {
        if (c == 4) *r = Fixed(0, 1);
        else if (c == 5) *r = SliderRange(first, 1, 0, 1);
        else return false;
    } else if (first == obj::obj_blockVanish) {
        if (c == 4 || c == 5 || c == 7) *r = Fixed(0, 1);
        else if (c == 6) *r = SliderRange(first, 0, 0, 3);
        else if (c == 8) *r = SliderRange(first, 0, 1, 3);
        else return false;
    } else if (first == obj::obj_spring) {
        if (c == 4) *r = SliderRange(first, 2, 0, 1);
        else return false;
    } else {
        return false;
    }
    return true;
}

bool Placeable(int kind) {
    if (catalogue_cell(kind, nullptr, nullptr)) return true;
    if (kind == obj::obj_item || kind == obj::obj_decoration || kind == obj::obj_hmnPlayer ||
        kind == obj::obj_collisionBox || kind == obj::oParSolid)
        return false;
    if (bi::object_get_name(kind).text().rfind("obj_parent", 0) == 0) return false;
    return !truthy(bi::object_is_ancestor(kind, obj::obj_parentProjectile));
}

}  // namespace

bool level_variant_range(int first, int column, LevelRange* out) {
    LevelRange r{};
    const bool known = first == obj::obj_enePunch0 ? EnemyRange(first, column, &r) : BlockRange(first, column, &r);
    if (!known) return false;
    // A new variant starts at the defaults of the category's first part.
    const double fallback = default_stats(first, column - 4).real();
    r.lo = std::min(r.lo, fallback);
    r.hi = std::max(r.hi, fallback);
    r.fallback = fallback;
    *out = r;
    return true;
}

bool level_kind_placeable(int kind) {
    // The archive's objects do not change: each kind is tested once.
    static const std::vector<bool> placeable = [] {
        std::vector<bool> kinds;
        for (int i = 0; truthy(bi::object_exists(i)); ++i) kinds.push_back(Placeable(i));
        return kinds;
    }();
    return kind >= 0 && static_cast<size_t>(kind) < placeable.size() && placeable[static_cast<size_t>(kind)];
}

// The speed steps by 0.1 to 1 below 1 and by 1 above, up to the moving
// category's limit; the "+" arrow steps once from below the limit.
LevelRange level_moving_speed() { return {0, editor_limit(obj::obj_movingPoint, 1) + 1, 1}; }

// A waypoint of a route of at most the category's limit of waypoints.
LevelRange level_moving_start() { return {0, editor_limit(obj::obj_movingPoint, 0) - 1, 0}; }

// As many as the trigger category's limit lets the editor link.
double level_links_most() { return editor_limit(obj::obj_triggerButton, 0); }

}  // namespace game
