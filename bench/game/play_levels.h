// Level files for whole plays, written as hostile_levels.h writes them: a
// map of 8192 x 8192 with a floor along the bottom and the player's spawn
// point in its middle, and records of each kind laid out where they cost the
// most: fighters packed round the spawn point in view, everything at one
// point beside it, or in rows of 128 above, out of view; chain triggers on a
// shuttle set records off again and again.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/resources.h"
#include "game/scripts/level/level_bounds.h"
#include "game/scripts/level/level_budget.h"
#include "tests/drassel/hostile_levels.h"

namespace bench::levels {

using hostile::Fields;
using hostile::Level;

inline constexpr double kWidth = 8192, kHeight = 8192, kFloorY = 8160;
inline constexpr double kSpawnX = kWidth / 2, kSpawnY = 8140;
// The square round the spawn point that fighters are packed in: every one
// within 400 px of the view's centre, so that every one of them thinks.
inline constexpr double kSquare = 480;
// Rows of 128, 62 px apart from the map's top, far above the square; past
// kRowPlaces records the next ones stand on the first ones' places.
inline constexpr int kRowColumns = 128, kRowPlaces = 128 * 112;
// A chain trigger's links: the most a list holds.
inline constexpr int kChainLinks = 99;

struct Place {
    double x, y;
};

// Square packs records round the spawn point. Solids packed there would
// crush whoever stands in them as the level starts (the play would be
// restarts and knocked-out fighters), so Below packs solids in the square's
// lower half but for a room round the spawn point where the player stands,
// and Above packs fighters in its upper half, standing on them.
enum class Layout { Square, Below, Above, Point, Rows };

// The room left round the spawn point: the player's body above it and a
// moving block's 64 px run left of it.
inline constexpr double kClearLeft = 120, kClearRight = 48, kClearHeight = 160;
// How far above the solids' half the fighters' half starts: a block's height.
inline constexpr double kAboveGap = 32;

// The place of record n of `count` in the layout.
inline Place PlaceOf(Layout layout, int n, int count) {
    if (layout == Layout::Point) return {kSpawnX + 120, kSpawnY - 40};
    if (layout == Layout::Rows) {
        const int at = n % kRowPlaces;
        return {64.0 + 62 * (at % kRowColumns), 100.0 + 62 * (at / kRowColumns)};
    }
    const double left = kSpawnX - kSquare / 2, bottom = kSpawnY - 20;
    int columns = 1;
    if (layout == Layout::Square) {
        while (columns * columns < count) ++columns;
        const double step = kSquare / columns;
        return {left + step * (n % columns), bottom - step * (n / columns)};
    }
    // A half: columns across, half as many rows, the step of a whole square.
    if (layout == Layout::Above) {
        while (columns * (columns / 2) < count) ++columns;
        const double step = kSquare / columns;
        return {left + step * (n % columns), bottom - kSquare / 2 - kAboveGap - step * (n / columns)};
    }
    // Below: the cells of its lowest rows that fall in the room are passed over.
    int holeFirst = 0, holeColumns = 0, holeRows = 0;
    for (;; ++columns) {
        const double step = kSquare / columns;
        holeFirst = static_cast<int>(std::floor((kSpawnX - kClearLeft - left) / step));
        holeColumns = static_cast<int>(std::ceil((kSpawnX + kClearRight - left) / step)) - holeFirst;
        holeRows = std::min(columns / 2, static_cast<int>(std::ceil(kClearHeight / step)));
        if (columns * (columns / 2) - holeColumns * holeRows >= count) break;
    }
    const double step = kSquare / columns;
    const int lowCells = (columns - holeColumns) * holeRows;
    int row = 0, column = 0;
    if (n < lowCells) {
        row = n / (columns - holeColumns);
        column = n % (columns - holeColumns);
        if (column >= holeFirst) column += holeColumns;
    } else {
        row = holeRows + (n - lowCells) / columns;
        column = (n - lowCells) % columns;
    }
    return {left + step * column, bottom - step * row};
}

// A level being written: its entries, where each section's total stands
// and the route numbers its moving blocks have taken.
class Builder {
public:
    explicit Builder(const std::string& name)
        : level_{name, {{"general", "mapWidth", hostile::Number(kWidth)}, {"general", "mapHeight", hostile::Number(kHeight)}}} {
        Append("obj_block", [](double n) { return Fields({n, -1, 0, kFloorY, 0, kWidth, 32}); });
        Append("obj_spawn", [](double n) { return Fields({n, -1, kSpawnX, kSpawnY, 0, 1, 1, 0}); });
    }

    const Level& level() const { return level_; }

    // Adds one record to a section, numbered after its others: its number.
    int Append(const std::string& section, const std::function<std::string(double)>& record) {
        auto [it, added] = totals_.try_emplace(section, level_.entries.size());
        if (added) level_.entries.push_back({section, "total", "0"});
        const int n = std::atoi(level_.entries[it->second].value.c_str());
        level_.entries.push_back({section, std::to_string(n), record(n)});
        level_.entries[it->second].value = std::to_string(n + 1);
        return n;
    }

    // An entry of a section other than its records.
    void Key(const std::string& section, const std::string& key, const std::string& value) {
        level_.entries.push_back({section, key, value});
    }

    // One record of `kind` at p, as the editor writes it: a fighter faces
    // left, an enemy spawner waits for a trigger, an item spawner starts with
    // its item made, a moving block moves from the start between two
    // waypoints 64 px apart (back and forth, 1 px a step).
    int Add(int kind, Place p) {
        const std::string name = bi::object_get_name(kind).text();
        if (game::level_is_moving_type(kind)) return Moving(kind, p, 64);
        if (kit::truthy(bi::object_is_ancestor(kind, obj::obj_parentPlayer)))
            return Append(name, [&](double n) { return Fields({n, -1, p.x, p.y, 0, 1, 1, -1}); });
        if (kind == obj::obj_cpuSpawn)
            return Append(name, [&](double n) { return Fields({n, -1, p.x, p.y, 0, 1, 1, 1, 0, 1, 1, 60, 0}); });
        if (kind == obj::obj_spawnItem)
            return Append(name, [&](double n) { return Fields({n, -1, p.x, p.y, 0, 1, 1, 1, 600, 7, 1}); });
        return Append(name, [&](double n) { return Fields({n, -1, p.x, p.y, 0, 1, 1, 0}); });
    }

    // `count` records of `kind` in the layout: their numbers.
    std::vector<int> AddMany(int kind, int count, Layout layout) {
        std::vector<int> ids;
        ids.reserve(static_cast<size_t>(count));
        for (int n = 0; n < count; ++n) ids.push_back(Add(kind, PlaceOf(layout, n, count)));
        return ids;
    }

    // Chain triggers that set the records `ids` of `kind` off with
    // `action`, `perChain` a chain (99, the most a list holds), each time a
    // shuttle reaches the far one of its two waypoints: a moving platform (a
    // moving block when the records are platforms) going 40 px and back
    // right of the square, there first at frame 40, then every 80 frames (a
    // block set off comes back 180 frames later, when nobody is in the way,
    // and is set off again at the next arrival). It and the chains stand in
    // view.
    void SetOff(int kind, const std::vector<int>& ids, int action, size_t perChain = kChainLinks) {
        const int shuttleKind = kind == obj::obj_movingPlatform ? obj::obj_movingBlock : obj::obj_movingPlatform;
        const std::string shuttle = bi::object_get_name(shuttleKind).text();
        const Place at{kSpawnX + kSquare / 2 + 160, kSpawnY - 300};
        const int s = Moving(shuttleKind, at, 40);
        const std::string target = bi::object_get_name(kind).text();
        const std::string cause = "1," + shuttle + "," + std::to_string(s) + ",1";
        for (size_t first = 0; first < ids.size(); first += perChain) {
            const size_t last = std::min(ids.size(), first + perChain);
            const int c = Append("obj_triggerChain", [&](double n) {
                return Fields({n, -1, at.x + 100, at.y - 40, 0, 1, 1, 0});
            });
            std::string links = std::to_string(last - first);
            for (size_t i = first; i < last; ++i)
                links += "," + target + "," + std::to_string(ids[i]) + "," + std::to_string(action);
            Key("obj_triggerChain", std::to_string(c) + "l", links);
            Key("obj_triggerChain", std::to_string(c) + "c", cause);
        }
    }

private:
    // A moving block at p with two waypoints, at p and `length` px right.
    int Moving(int kind, Place p, double length) {
        const double route = routes_++;
        const int n = Append(bi::object_get_name(kind).text(), [&](double n) {
            return Fields({n, -1, p.x, p.y, 0, 1, 1, route, 1, 0, 0, 0, 2, 0});
        });
        for (double k = 0; k < 2; ++k)
            Append("obj_movingPoint", [&](double n) { return Fields({n, -1, p.x + length * k, p.y, 0, 1, 1, route, k}); });
        return n;
    }

    Level level_;
    std::map<std::string, size_t> totals_;
    double routes_ = 0;
};

// What the game counts a level's records at when it loads it: every
// placeable kind's records, as load_level counts them.
inline game::LevelObjectCount Counted(const Level& level) {
    game::LevelObjectCount count;
    for (const hostile::Entry& e : level.entries) {
        if (e.key != "total") continue;
        const int kind = kit::asset(e.section).int32();
        if (kind >= 0 && game::level_kind_placeable(kind)) count.add(kind, std::atof(e.value.c_str()));
    }
    return count;
}

// The most n (up to `most`) for which make(n) is within `within`.
inline int MostWithin(const std::function<Level(int)>& make,
                      const std::function<bool(const game::LevelObjectCount&)>& within, int most = 1 << 20) {
    int lo = 0, hi = most + 1;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (within(Counted(make(mid))) ? lo : hi) = mid;
    }
    return lo;
}

}  // namespace bench::levels
