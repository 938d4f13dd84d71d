// Push blocks fall pixel by pixel: they land, smash breakable blocks on a hard
// landing, slide off slopes and edges, and shove the entities they overlap.
#include <cmath>

#include "game/resources.h"
#include "game/scripts/movers/movers.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/combat/combat.h"
#include "game/kit/kit.h"

namespace game {

namespace {

constexpr double kFallMost = 16384;

bool free_at(const Value& px, const Value& py) {
    return !truthy(bi::place_meeting(px, py, obj::obj_parentTerrain));
}

// Breaks the breakable block landed on at speed 4 or more; true when it did.
bool smash(const Value& target) {
    if (bi::abs(self[vy]) < 4 || !truthy(bi::instance_exists(target))) return false;
    const Value o = of(target)[object_index];
    if (!(o == obj::obj_blockDestroy || truthy(bi::object_is_ancestor(o, obj::obj_blockDestroy)))) return false;
    if (!truthy(of(target)[breakOnImpact])) return false;
    const Value me = self[id];
    for ([[maybe_unused]] CInstance* b : with(target)) {
        self[hp] = 0;
        self[attacker] = me;
        bi::event_user(1);
    }
    return true;
}

// Slides off a slope or an edge; false when the block rests firmly.
bool slide(const Value& d) {
    for (int side : {1, -1}) {
        if (free_at(self[x] + side, self[y] + d)) {
            self[cy] += d;
            if (bi::abs(self[cy]) >= kDiagonal) {
                self[x] += side;
                self[y] += d;
                self[cy] -= d * kDiagonal;
            }
            return true;
        }
    }
    for (int side : {1, -1}) {
        if (free_at(self[x] + 2 * side, self[y] + d)) {
            self[cy] += d * 0.5;
            if (bi::abs(self[cy]) >= 1) {
                self[x] += side;
                self[cy] -= d;
            }
            return true;
        }
    }
    self[vy] = 0;
    self[cy] = 0;
    return false;
}

// Moves every entity the block now overlaps by the block's own pixel, unless
// that would push it into the blocking terrain.
void shove(const Value& dx, const Value& dy) {
    const Value blocking = self[vyNew] > 0 ? obj::obj_parentTerrain : obj::oParSolid;
    const Value block = self[id];
    // Only an entity whose box meets the block's can overlap it (with those
    // the walk's tests would recompute a box of).
    for (const Value& entity : kit::with_near_as_walked(obj::obj_parentEntity, block, 1, Value(-4))) {
        for ([[maybe_unused]] CInstance* e : with(entity)) {
            if (!truthy(bi::place_meeting(self[x], self[y], block))) continue;
            if (truthy(bi::place_meeting(self[x] + dx, self[y] + dy, blocking))) continue;
            self[x] += dx;
            self[y] += dy;
        }
    }
}

}  // namespace

ZDL_SCRIPT(push_block_movement) {
    self[cy] += self[vy];
    self[vyNew] = self[cy] >= 0 ? bi::floor(self[cy]) : bi::ceil(self[cy]);
    self[cy] -= self[vyNew];
    // No fall goes further in one step than the largest map is high.
    const long pixels = static_cast<long>(std::fmin(bi::abs(self[vyNew]).real(), kFallMost));
    for (long i = 0; i < pixels; ++i) {
        const Value px = self[x], py = self[y];
        const Value d = bi::sign(self[vyNew]);
        if (!truthy(platform_check())) {
            self[y] += d;
        } else {
            if (smash(self[platformTarget]) && !truthy(platform_check())) {
                // The block below broke: fall on through the gap.
                self[y] += d;
                continue;
            }
            if (!slide(d)) break;
        }
        shove(self[x] - px, self[y] - py);
    }
    if (self[vyNew] == 0) platform_check();
    leave_room_or_wrap();
    return 0;
}

}  // namespace game
