// Moving blocks: the route variables, the set-up on the waypoints, the
// reset to the placed position, and the travel that carries, lifts, presses
// and pushes fighters and reports the waypoints reached.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "game/kit/constants.h"
#include "game/kit/value_index.h"
#include "game/resources.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

namespace var = ::kit::var;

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

uint64_t routePointsRead = 0;

using kit::filable;

// The waypoints in the order a `with` over them visits them, filed by route
// number, and within a route by position number. Made again after a
// waypoint is made, destroyed, deactivated, activated or moved, or has its
// route or position number written.
class Routes {
public:
    // The first and the last waypoint in `with` order of route num whose
    // position == p (and not == unlike, when given), noone when there is none.
    struct Found {
        Value first = kNoone, last = kNoone;
    };
    // False when the walk must answer: a route or position number the index
    // does not file, in the question or in a waypoint.
    bool At(const Value& num, const Value& p, Found* out, const Value* unlike = nullptr) {
        const std::optional<double> key = RouteKey(num);
        if (!key || !filable(p) || (unlike != nullptr && !filable(*unlike))) return false;
        Fresh();
        if (!unfiled_.empty() || unfiledPositions_.count(*key) != 0) return false;
        *out = Found{};
        const auto from = std::lower_bound(byPosition_.begin(), byPosition_.end(), *key,
                                           [](const Placed& e, double k) { return e.route < k; });
        const auto to = std::upper_bound(from, byPosition_.end(), *key,
                                         [](double k, const Placed& e) { return k < e.route; });
        // The numbers within == of p lie in [p - w, p + w]; the margin covers
        // the rounding of the bounds. Waypoints of one number and kind (in
        // `with` order) compare alike: each such run is asked once.
        const double v = p.raw().val, w = kit::reach(v);
        auto it = std::lower_bound(from, to, v - w, [](const Placed& e, double k) { return e.position < k; });
        size_t first = SIZE_MAX, last = 0;
        while (it != to && it->position <= v + w) {
            auto run = it;
            while (run != to && run->position == it->position && run->kind == it->kind) ++run;
            ++routePointsRead;
            if (it->value == p && (unlike == nullptr || !(it->value == *unlike))) {
                if (it->order < first) {
                    first = it->order;
                    out->first = it->id;
                }
                if ((run - 1)->order >= last) {
                    last = (run - 1)->order;
                    out->last = (run - 1)->id;
                }
            }
            it = run;
        }
        return true;
    }
    // How many waypoints route num holds; false when the walk must count.
    bool Count(const Value& num, size_t* out) {
        const std::optional<double> key = RouteKey(num);
        if (!key) return false;
        Fresh();
        if (!unfiled_.empty()) return false;
        const auto [from, to] = std::equal_range(filed_.begin(), filed_.end(), Entry{*key, 0, Value()}, ByRoute);
        *out = static_cast<size_t>(to - from);
        return true;
    }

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
        uint64_t instances, numbers, positions;
        uint32_t objects;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp Now() {
        return {kit::instances_stamp(obj::obj_movingPoint), kit::writes_stamp(var::num, obj::obj_movingPoint),
                kit::writes_stamp(var::pos, obj::obj_movingPoint), kit::objects_generation()};
    }
    // A filed waypoint by its route and position number.
    struct Placed {
        double route;
        double position = 0;
        uint32_t kind = 0;
        size_t order = 0;
        Value id, value;
    };
    void Fresh() {
        if (built_ && Now() == stamp_) return;
        filed_.clear();
        unfiled_.clear();
        byPosition_.clear();
        unfiledPositions_.clear();
        size_t order = 0;
        for ([[maybe_unused]] CInstance* i : with(obj::obj_movingPoint)) {
            const std::optional<double> key = RouteKey(self[var::num]);
            Entry e{key.value_or(0), order, self[id].get()};
            (key ? filed_ : unfiled_).push_back(e);
            const Value p = self[var::pos];
            if (key && filable(p))
                byPosition_.push_back({*key, p.raw().val, p.raw().Kind(), order, e.id, p});
            else if (key)
                unfiledPositions_.insert(*key);
            ++order;
        }
        std::stable_sort(filed_.begin(), filed_.end(), ByRoute);
        std::sort(byPosition_.begin(), byPosition_.end(), [](const Placed& a, const Placed& b) {
            if (a.route != b.route) return a.route < b.route;
            if (a.position != b.position) return a.position < b.position;
            if (a.kind != b.kind) return a.kind < b.kind;
            return a.order < b.order;
        });
        stamp_ = Now();
        built_ = true;
    }
    bool built_ = false;
    Stamp stamp_{};
    std::vector<Entry> filed_;  // by route, each route in `with` order
    std::vector<Entry> unfiled_;
    std::vector<Placed> byPosition_;  // by route, position number and kind, then `with` order
    std::set<double> unfiledPositions_;  // routes with a position the index does not file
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
    Routes::Found found;
    if (routes().At(num, p, &found)) return found.first;
    for (const Value& w : route_points(num))
        for ([[maybe_unused]] CInstance* i : with(w)) {
            ++routePointsRead;
            if (self[var::pos] == p) return self[id].get();
        }
    return kNoone;
}

// The next waypoint's index of a block whose `points` are counted.
Value next_index() {
    if (truthy(self[invert])) {
        if (self[var::mode] == 2 && self[startingPoint] == 0) self[startingPoint] = self[points] - 1;
        return dec(self[startingPoint], 1, self[points] - 1, 0);
    }
    return inc(self[startingPoint], 1, self[points] - 1, 0);
}

// Set-up step 2: one count in `points` for each waypoint of the block's route.
void count_waypoints() {
    size_t count = 0;
    if (!routes().Count(self[var::num], &count)) {
        for (const Value& w : route_points(self[var::num]))
            for ([[maybe_unused]] CInstance* i : with(w)) {
                ++routePointsRead;
                other[points] += 1;
            }
        return;
    }
    // A whole number takes the counts at once.
    const Value before = self[points];
    const double b = before.raw().val;
    if (count > 0 && before.raw().Kind() == KIND_NUMBER && b == std::floor(b) &&
        std::fabs(b) + static_cast<double>(count) < 9007199254740992.0)
        self[points] = b + static_cast<double>(count);
    else
        for (size_t k = 0; k < count; ++k) self[points] += 1;
}

// Set-up step 6: the block stands on the waypoint of its start and heads for
// the one of next, the last of each in `with` order (the next's not the
// start's).
void place_on_route(const Value& next) {
    const Value start = self[startingPoint];
    Routes::Found at, toward;
    if (routes().At(self[var::num], start, &at) && routes().At(self[var::num], next, &toward, &start)) {
        if (at.last != kNoone) {
            self[x] = var_of(at.last, var::x);
            self[y] = var_of(at.last, var::y);
        }
        if (toward.last != kNoone) self[point] = toward.last;
        return;
    }
    for (const Value& w : route_points(self[var::num])) {
        for ([[maybe_unused]] CInstance* i : with(w)) {
            ++routePointsRead;
            if (self[var::pos] == other[startingPoint]) {
                other[x] = self[x];
                other[y] = self[y];
            } else if (self[var::pos] == next) {
                other[point] = self[id];
            }
        }
    }
}

// Counts the waypoints, places the block on its start waypoint and aims it
// at the next one.
void set_up() {
    self[wait] = self[movement];
    count_waypoints();
    const Value next = next_index();
    self[var::pos] = self[startingPoint];
    place_on_route(next);
}

}  // namespace

uint64_t route_points_read() { return routePointsRead; }

namespace {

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
