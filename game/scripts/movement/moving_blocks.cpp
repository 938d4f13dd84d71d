// Moving blocks: the route variables, the set-up on the waypoints, the
// reset to the placed position, and the travel that carries, lifts, presses
// and pushes fighters and reports the waypoints reached.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "game/resources.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

namespace var = ::kit::var;

constexpr double kNoone = -4;

// ---- the waypoints of each route ----

// A route number the index files a waypoint under: a whole real number.
// Any other value finds its waypoints by == alone.
std::optional<double> RouteKey(const Value& num) {
    const uint32_t kind = num.raw().Kind();
    if (kind != KIND_NUMBER && kind != KIND_BOOL) return std::nullopt;
    const double n = num.raw().val;
    if (!(std::fabs(n) < 9007199254740992.0) || n != std::floor(n)) return std::nullopt;
    return n;
}

// The waypoints in the order a `with` over them visits them, filed by route
// number. Made again after a waypoint is made, destroyed, deactivated,
// activated or moved, or has its route number written; a position is read
// where it stands at each question.
class Routes {
public:
    // The waypoints whose route number == num, in `with` order; false when
    // num is no number the index files (the caller walks them all).
    bool Of(const Value& num, std::vector<Value>* out) {
        const std::optional<double> key = RouteKey(num);
        if (!key) return false;
        Fresh();
        out->clear();
        // The route's waypoints lie together, in `with` order.
        const auto [from, to] = std::equal_range(filed_.begin(), filed_.end(), Entry{*key, 0, Value()}, ByRoute);
        // The few with an unfiled number join in their places.
        auto f = from;
        for (const Entry& o : unfiled_) {
            for (; f != to && f->order < o.order; ++f) out->push_back(f->id);
            if (var_of(o.id, var::num) == num) out->push_back(o.id);
        }
        for (; f != to; ++f) out->push_back(f->id);
        return true;
    }

private:
    struct Entry {
        double route;
        size_t order;
        Value id;
    };
    static bool ByRoute(const Entry& a, const Entry& b) { return a.route < b.route; }
    // What the index was made from: the waypoints' own stamp, the writes of
    // their route numbers and the objects' generation (new with every start).
    struct Stamp {
        uint64_t instances, numbers;
        uint32_t objects;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp Now() {
        return {kit::instances_stamp(obj::obj_movingPoint), kit::writes_stamp(var::num, obj::obj_movingPoint),
                kit::objects_generation()};
    }
    void Fresh() {
        if (built_ && Now() == stamp_) return;
        filed_.clear();
        unfiled_.clear();
        size_t order = 0;
        for ([[maybe_unused]] CInstance* i : with(obj::obj_movingPoint)) {
            const std::optional<double> key = RouteKey(self[var::num]);
            Entry e{key.value_or(0), order++, self[id].get()};
            (key ? filed_ : unfiled_).push_back(e);
        }
        std::stable_sort(filed_.begin(), filed_.end(), ByRoute);
        stamp_ = Now();
        built_ = true;
    }
    bool built_ = false;
    Stamp stamp_{};
    std::vector<Entry> filed_;  // by route, each route in `with` order
    std::vector<Entry> unfiled_;
};

Routes& routes() {
    static Routes r;
    return r;
}

// The waypoints a route number finds, as a walk over all of them would.
std::vector<Value> route_points(const Value& num) {
    std::vector<Value> points;
    if (routes().Of(num, &points)) return points;
    for ([[maybe_unused]] CInstance* i : with(obj::obj_movingPoint))
        if (self[var::num] == num) points.push_back(self[id].get());
    return points;
}

// The first waypoint of path num with index p, or noone.
Value waypoint(const Value& num, const Value& p) {
    for (const Value& w : route_points(num))
        for ([[maybe_unused]] CInstance* i : with(w))
            if (self[var::pos] == p) return self[id].get();
    return kNoone;
}

// Counts the waypoints, places the block on its start waypoint and aims it
// at the next one.
void set_up() {
    self[wait] = self[movement];
    const std::vector<Value> route = route_points(self[var::num]);
    for (const Value& w : route)
        for ([[maybe_unused]] CInstance* i : with(w)) other[points] += 1;
    Value next;
    if (truthy(self[invert])) {
        if (self[var::mode] == 2 && self[startingPoint] == 0) self[startingPoint] = self[points] - 1;
        next = dec(self[startingPoint], 1, self[points] - 1, 0);
    } else {
        next = inc(self[startingPoint], 1, self[points] - 1, 0);
    }
    self[var::pos] = self[startingPoint];
    for (const Value& w : route) {
        for ([[maybe_unused]] CInstance* i : with(w)) {
            if (self[var::pos] == other[startingPoint]) {
                other[x] = self[x];
                other[y] = self[y];
            } else if (self[var::pos] == next) {
                other[point] = self[id];
            }
        }
    }
}

// ---- carrying ----

// The fighters one pixel of a mover can reach: those whose boxes meet its
// box grown past the pixel, its riders and the fighters clinging to it, in
// the order a `with` over every fighter visits them.
std::vector<Value> reachable_fighters(const Value& mover) {
    return kit::with_near_or_holding(obj::obj_parentPlayer, mover, 3, {var::platformTarget, var::wallTarget});
}

// The fighters whose platformTarget may name the mover, in `with` order.
std::vector<Value> riders(const Value& mover) {
    return kit::with_holding(obj::obj_parentPlayer, mover, {var::platformTarget});
}

// Moves the fighters that one vertical pixel of the block (direction s) takes along.
void carry_vertical(const Value& block, const Value& s) {
    for (const Value& fighter : reachable_fighters(block)) {
        for ([[maybe_unused]] CInstance* f : with(fighter)) {
            if (chain_true(self[onGround]) && self[platformTarget] == block) {
                if (bi::lengthdir_y(other[spd], other[direction]) > self[vyMax] ||
                    truthy(place_meeting_exception(self[x], self[y] + s, obj::oParSolid, block))) {
                    self[onGround] = 0;
                    self[platformTarget] = kNoone;
                } else {
                    self[y] += s;
                }
            } else if (other[yBuffer] < 0 && truthy(bi::place_meeting(self[x], self[y] + 1, block))) {
                if (!truthy(place_meeting_exception(self[x], self[y] - 1, obj::oParSolid, block))) {
                    self[y] -= 1;
                    self[onGround] = 1;
                    self[platformTarget] = block;
                }
            } else if (other[yBuffer] > 0 && truthy(bi::place_meeting(self[x], self[y] - 1, block))) {
                if (!truthy(place_meeting_exception(self[x], self[y] + 1, obj::oParSolid, block))) {
                    self[y] += 1;
                    self[onGround] = 0;
                    self[platformTarget] = block;
                }
            }
        }
    }
}

// Moves the fighters that one horizontal pixel of the block (direction s)
// takes along: riders, fighters clinging to it and fighters in its way.
void carry_horizontal(const Value& block, const Value& s) {
    for (const Value& fighter : reachable_fighters(block)) {
        for ([[maybe_unused]] CInstance* f : with(fighter)) {
            const bool rider = chain_true(self[onGround]) && self[platformTarget] == block;
            const bool clinging = self[state] == self[Wall] && self[wallTarget] == block;
            const bool pushed = truthy(bi::place_meeting(self[x] - s, self[y], block));
            if ((rider || clinging || pushed) &&
                !truthy(place_meeting_exception(self[x] + s, self[y], obj::oParSolid, block)))
                self[x] += s;
        }
    }
}

// Reports the waypoint reached, applies a stop order and picks the next target.
void arrive() {
    self[xBuffer] = 0;
    self[yBuffer] = 0;
    const Value kind = self[object_index];
    const bool shifted = kind == obj::obj_movingDestroy || kind == obj::obj_movingVanish;
    trigger_cause(shifted ? self[var::pos] + 1 : self[var::pos].get());

    if (self[moveTo] == 1) self[wait] = 1;
    else if (self[moveTo] - 2 == self[var::pos]) self[wait] = 1;

    self[var::pos] += truthy(self[invert]) ? -1 : 1;
    const Value m = self[var::mode];
    const Value p = self[var::pos];
    if (m == 2) {
        Value jumpTo = kNoone;
        if (p >= self[points]) {
            if (!truthy(self[invert])) {
                jumpTo = waypoint(self[var::num], 0);
                self[var::pos] = 1;
            }
        } else if (p < 0) {
            if (chain_true(self[invert])) {
                jumpTo = waypoint(self[var::num], self[points] - 1);
                self[var::pos] = self[points] - 2;
            }
        }
        if (jumpTo != kNoone) {
            self[x] = var_of(jumpTo, var::x);
            self[y] = var_of(jumpTo, var::y);
        }
    } else if (m == 1) {
        if (p >= self[points]) {
            self[invert] = 1;
            self[var::pos] -= 2;
        } else if (p < 0) {
            self[invert] = 0;
            self[var::pos] = 1;
        }
    } else {
        if (p >= self[points]) self[var::pos] = 0;
        else if (p < 0) self[var::pos] = self[points] - 1;
    }

    const Value next = waypoint(self[var::num], self[var::pos]);
    if (next != kNoone) self[point] = next;
}

// Releases the platform's riders that cannot follow one vertical pixel
// (direction s), carries the others, and picks up the fighters whose feet
// meet it on the way up.
void platform_vertical(const Value& platform, const Value& s) {
    for (const Value& fighter : reachable_fighters(platform)) {
        for ([[maybe_unused]] CInstance* f : with(fighter)) {
            if (chain_true(self[onGround]) && self[platformTarget] == platform) {
                const double sink = bi::lengthdir_y(other[spd], other[direction]).real() - self[vyMax].get().real();
                if (sink > 2e-10 || truthy(bi::place_meeting(self[x], self[y] + s, obj::oParSolid))) {
                    self[onGround] = 0;
                    self[platformTarget] = kNoone;
                } else {
                    self[y] += s;
                }
            } else if (s == -1 && truthy(bi::place_meeting(self[x], self[y] + 1, platform)) &&
                       !truthy(bi::place_meeting(self[x], self[y], platform)) &&
                       !truthy(bi::place_meeting(self[x], self[y] - 1, obj::oParSolid)) &&
                       !(self[state] == self[Air] && chain_true(self[kDownHold]) && !truthy(self[kWalkHold]))) {
                self[onGround] = 1;
                self[platformTarget] = platform;
                self[y] -= 1;
            }
        }
    }
}

// Carries the platform's riders one horizontal pixel (direction s) unless a
// wall is in the way; the platform never pushes.
void platform_horizontal(const Value& platform, const Value& s) {
    for (const Value& fighter : riders(platform)) {
        for ([[maybe_unused]] CInstance* f : with(fighter)) {
            if (chain_true(self[onGround]) && self[platformTarget] == platform &&
                !truthy(bi::place_meeting(self[x] + s, self[y], obj::oParSolid)))
                self[x] += s;
        }
    }
}

using RiderPass = void (*)(const Value& mover, const Value& s);

// One begin step of a moving object on its route; the rider passes run
// before each of its pixels.
void route_step(RiderPass vertical, RiderPass horizontal) {
    if (!truthy(self[active])) {
        if (self[point] != kNoone) {
            self[point] = kNoone;
            self[points] = 0;
            self[var::pos] = 1;
            self[wait] = self[movement];
            self[xBuffer] = 0;
            self[yBuffer] = 0;
            self[x] = self[initialX];
            self[y] = self[initialY];
            if (self[var::mode] == 1) self[invert] = 0;
        }
        return;
    }
    if (self[point] == kNoone) {
        set_up();
        // No waypoint to head for, or a route of a single waypoint: the
        // block stays where it stands and counts its waypoints afresh on its
        // next try.
        if (self[point] == kNoone || self[points] < 2) {
            self[point] = kNoone;
            self[points] = 0;
            return;
        }
    }
    if (truthy(self[wait])) return;
    // A target waypoint that is gone leaves the block where it stands.
    if (!truthy(bi::instance_exists(self[point]))) return;

    const Value block = self[id];
    const Value px = var_of(self[point], var::x), py = var_of(self[point], var::y);
    self[direction] = bi::point_direction(self[x], self[y], px, py);
    // At most the way to the waypoint, never away from it.
    const Value d = bi::max(0, bi::min(self[spd], bi::point_distance(self[x], self[y], px, py)));
    self[yBuffer] += bi::lengthdir_y(d, self[direction]);
    self[xBuffer] += bi::lengthdir_x(d, self[direction]);

    while (bi::abs(self[yBuffer]) >= 1 || bi::abs(self[xBuffer]) >= 1) {
        if (bi::abs(self[yBuffer]) >= 1) {
            const Value s = bi::sign(self[yBuffer]);
            vertical(block, s);
            self[y] += s;
            self[yBuffer] -= s;
        }
        if (bi::abs(self[xBuffer]) >= 1) {
            const Value s = bi::sign(self[xBuffer]);
            horizontal(block, s);
            self[x] += s;
            self[xBuffer] -= s;
        }
    }

    if (self[x] == px && self[y] == py) arrive();
}

}  // namespace

ZDL_SCRIPT(moving_create) {
    self[var::num] = 0;
    self[spd] = 1;
    self[var::mode] = 0;
    self[startingPoint] = 0;
    self[invert] = 0;
    self[movement] = 0;
    self[points] = 0;
    self[var::pos] = 1;
    self[point] = kNoone;
    self[xBuffer] = 0;
    self[yBuffer] = 0;
    self[active] = 1;
    self[showPath] = 1;
    self[initialX] = self[x];
    self[initialY] = self[y];
    self[wait] = 0;
    self[moveTo] = 0;
    return 0;
}

ZDL_SCRIPT(moving_step) {
    route_step(carry_vertical, carry_horizontal);
    return 0;
}

void moving_platform_step() { route_step(platform_vertical, platform_horizontal); }

void place_box_on_mover(const Value& box) {
    if (!box.is_number()) return;
    for ([[maybe_unused]] CInstance* b : with(box)) {
        self[x] = other[x] + self[xpos];
        self[y] = other[y] + self[ypos];
    }
}

}  // namespace game
