// Level files that a shared cartridge can bring, each written through the
// game's own store (the level key and digest, as a shared file has them)
// around a small sound level: a floor, a spawn point and the parts under
// test. A level is played through rm_blank, or opened on the editor of
// rm_editor, for a number of frames. Shared by the tests and the benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_bounds.h"
#include "game/scripts/level/level_budget.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"

namespace hostile {

using kit::Value;
namespace var = kit::var;

struct Entry {
    std::string section, key, value;
};

struct Level {
    std::string name;
    std::vector<Entry> entries;
};

inline std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// "f0,f1,...".
inline std::string Fields(const std::vector<double>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + Number(fields[i]);
    return out;
}

// Adds records of one kind, numbered from 0, to a level.
inline void Records(Level& level, const std::string& kind, const std::vector<std::string>& records) {
    for (size_t i = 0; i < records.size(); ++i) level.entries.push_back({kind, std::to_string(i), records[i]});
    level.entries.push_back({kind, "total", std::to_string(records.size())});
}

// A level of the given map width: a floor along the bottom and, unless
// spawn is false, the player's spawn point above its left end.
inline Level Base(const std::string& name, double width = 1024, bool spawn = true) {
    Level level{name, {{"general", "mapWidth", Number(width)}, {"general", "mapHeight", "640"}}};
    Records(level, "obj_block", {Fields({0, -1, 0, 560, 0, width, 32})});
    if (spawn) Records(level, "obj_spawn", {Fields({0, -1, 64, 540, 0, 1, 1, 0})});
    return level;
}

// A custom variant row in the file's form: row, part, number, name, then
// the properties of the category's first part (its defaults, `column` set
// to `value`).
inline std::string Variant(int first, int row, int number, int column, double value) {
    std::string out = Number(row) + ",0," + Number(number) + ",V" + Number(row);
    const int count = game::default_stats(first, 99).int32();
    for (int k = 0; k < count; ++k) {
        const double v = k + 4 == column ? value : game::default_stats(first, k).real();
        out += "," + Number(v);
    }
    return out + ",";
}

// The columns that a variant editor sets, of the category whose first part
// is `first`.
inline std::vector<int> VariantColumns(int first) {
    std::vector<int> columns;
    const int count = game::default_stats(first, 99).int32();
    for (int c = 4; c < 4 + count; ++c) {
        game::LevelRange r{};
        if (game::level_variant_range(first, c, &r)) columns.push_back(c);
    }
    return columns;
}

// The notice and the console line of a play stopped by the frame guard (too
// slow) or by the memory ceiling.
inline constexpr const char* kSlowPopup = "Level Stopped#The level is too slow for this machine";
inline constexpr const char* kSlowLine = "frame guard: the level is too slow to play on this machine: ";
inline constexpr const char* kCeilingPopup = "Level Stopped#The level made more than the game can hold";
inline constexpr const char* kCeilingLine = "memory ceiling: play holds ";

// `count` obj_slope45 scaled 60 (960 px) at one point, solid below the
// diagonal from their top left to their bottom right; the player's fighter
// spawns in their empty upper right half, on the floor.
inline Level Slopes(int count) {
    Level level = Base("slopes", 2048, false);
    Records(level, "obj_spawn", {Fields({0, -1, 800, 540, 0, 1, 1, 0})});
    std::vector<std::string> slopes;
    for (int i = 0; i < count; ++i) slopes.push_back(Fields({static_cast<double>(i), -1, 100, 0, 0, 60, 60}));
    Records(level, "obj_slope45", slopes);
    return level;
}

// Six enemy spawners that release an enemy every ten steps up to their caps:
// play keeps making fighters, their boxes and their effects.
inline Level Spawners() {
    Level level = Base("spawners", 4096);
    std::vector<std::string> spawners;
    for (int i = 0; i < 6; ++i)
        spawners.push_back(Fields({static_cast<double>(i), -1, 600.0 + 400 * i, 500, 0, 1, 1, 1, 1, 1e9, 1e9, 10, 0}));
    Records(level, "obj_cpuSpawn", spawners);
    return level;
}

// A moving block of the given speed on a route of two waypoints.
inline Level MovingBlock(double speed) {
    Level level = Base("moving block at speed " + Number(speed));
    Records(level, "obj_movingBlock", {Fields({0, -1, 300, 400, 0, 32, 16, 0, speed, 0, 0, 0, 2, 0})});
    Records(level, "obj_movingPoint",
            {Fields({1, -1, 300, 400, 0, 1, 1, 0, 0}), Fields({2, -1, 700, 300, 0, 1, 1, 0, 1})});
    return level;
}

// Every enemy number at `value`, one enemy each: each stands on a damaging
// floor, which hits it, a spawn point at the left.
inline Level Enemies(double value) {
    Level level = Base("enemy numbers at " + Number(value), 8192);
    std::vector<std::string> enemies;
    const std::vector<int> columns = VariantColumns(obj::obj_enePunch0);
    for (size_t r = 0; r < columns.size(); ++r) {
        level.entries.push_back(
            {"obj_enePunch0", "c" + std::to_string(r), Variant(obj::obj_enePunch0, static_cast<int>(r), static_cast<int>(r), columns[r], value)});
        enemies.push_back(Fields({static_cast<double>(r), static_cast<double>(r), 300.0 + 90 * r, 500, 0, 1, 1, -1}));
    }
    Records(level, "obj_enePunch0", enemies);
    Records(level, "obj_blockHit", {Fields({0, -1, 240, 540, 0, 8000, 16})});
    return level;
}

// `count` punching enemies (or fighters of `kind`) filling a square around
// the player's spawn point in the middle of a floor 4,096 px wide, all within
// 400 px of the view's centre, so that every one of them thinks.
inline Level EnemyCrowd(int count, const std::string& kind = "obj_enePunch0") {
    constexpr double kWidth = 4096, kSpawnX = kWidth / 2, kSpawnY = 540, kSide = 480;
    Level level{"enemies " + std::to_string(count), {{"general", "mapWidth", Number(kWidth)}, {"general", "mapHeight", "640"}}};
    Records(level, "obj_block", {Fields({0, -1, 0, 560, 0, kWidth, 32})});
    Records(level, "obj_spawn", {Fields({0, -1, kSpawnX, kSpawnY, 0, 1, 1, 0})});
    int columns = 1;
    while (columns * columns < count) ++columns;
    const double step = kSide / columns;
    std::vector<std::string> enemies;
    enemies.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n)
        enemies.push_back(Fields({static_cast<double>(n), -1, kSpawnX - kSide / 2 + step * (n % columns),
                                  kSpawnY - 20 - step * (n / columns), 0, 1, 1, -1}));
    Records(level, kind, enemies);
    return level;
}

// No fighter keeps damage: nobody is knocked out while a level is timed.
inline void KeepFightersUnhurt() {
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* f : kit::with(obj::obj_parentPlayer)) kit::self[var::dmg] = 0;
}

// One number of a block variant (damaging, breakable, vanishing, spring) at
// `value`: the block under the spawn point and under an enemy.
inline Level Block(int first, int column, double value) {
    const std::string name = bi::object_get_name(first).text();
    Level level = Base(name + " property " + std::to_string(column - 4) + " at " + Number(value));
    level.entries.push_back({name, "c0", Variant(first, 0, 0, column, value)});
    Records(level, name, {Fields({0, 0, 32, 548, 0, 64, 8}), Fields({1, 0, 400, 548, 0, 64, 8})});
    Records(level, "obj_enePunch0", {Fields({0, -1, 420, 520, 0, 1, 1, -1})});
    return level;
}

// The fewest enemies past the level object budget, in rows above a floor.
inline Level PastTheBudget() {
    const int enemies = static_cast<int>(std::floor(game::kLevelObjectBudget / game::kFighterBytes)) + 1;
    Level level = Base("past the budget", 8192);
    std::vector<std::string> records;
    for (int i = 0; i < enemies; ++i)
        records.push_back(Fields({static_cast<double>(i), -1, 64.0 + 60 * (i % 128), 100, 0, 1, 1, 1}));
    Records(level, "obj_enePunch0", records);
    return level;
}

// An 8192 x 8192 map: a floor along the bottom, the player's spawn point
// above its left end.
inline Level Map8192(const std::string& name) {
    Level level{name, {{"general", "mapWidth", "8192"}, {"general", "mapHeight", "8192"}}};
    Records(level, "obj_block", {Fields({0, -1, 0, 8160, 0, 8192, 32})});
    Records(level, "obj_spawn", {Fields({0, -1, 32, 8140, 0, 1, 1, 0})});
    return level;
}

// `enemies` punching enemies in rows of 128, 62 px apart, on Map8192.
inline Level EnemyGrid(const std::string& name, int enemies) {
    Level level = Map8192(name);
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(enemies));
    for (int i = 0; i < enemies; ++i)
        records.push_back(
            Fields({static_cast<double>(i), -1, 64.0 + 62 * (i % 128), 100.0 + 62 * (i / 128), 0, 1, 1, 1}));
    Records(level, "obj_enePunch0", records);
    return level;
}

// `count` records of one kind in rows 62 px apart on an 8192 x 8192 map,
// above a floor, with the player's spawn point; a moving block's record names
// its own route with one waypoint on its start, an enemy spawner waits for a
// trigger, and an item spawner starts with the head, the costliest item, made.
// Past `places` records, the next ones stand on the first ones' places.
inline Level OfKind(int kind, int count, int places = 0) {
    if (places <= 0) places = count;
    Level level{"kind", {{"general", "mapWidth", "8192"}, {"general", "mapHeight", "8192"}}};
    const std::vector<std::string> floor{Fields({0, -1, 0, 8160, 0, 8192, 32})};
    std::vector<std::string> records, points;
    const std::string name = bi::object_get_name(kind).text();
    const bool moving = game::level_is_moving_type(kind);
    for (int i = 0; i < count; ++i) {
        const int at = i % places;
        const double n = static_cast<double>(i), x = 64.0 + 62 * (at % 128), y = 100.0 + 62 * (at / 128);
        if (moving) {
            records.push_back(Fields({n, -1, x, y, 0, 1, 1, n, 1, 0, 0, 0, 1, 0}));
            points.push_back(Fields({n, -1, x, y, 0, 1, 1, n, 0}));
        } else if (kind == obj::obj_cpuSpawn) {
            records.push_back(Fields({n, -1, x, y, 0, 1, 1, 1, 0, 1, 1, 60, 0}));
        } else if (kind == obj::obj_spawnItem) {
            // A spawner drops nothing onto an item: the later ones stand
            // between the first ones.
            records.push_back(Fields({n, -1, x + (i >= places ? 31 : 0), y, 0, 1, 1, 1, 600, 7, 1}));
        } else {
            records.push_back(Fields({n, -1, x, y, 0, 1, 1, 0, 0, 0, 0}));
        }
    }
    // The floor and the first spawn point are records of their kinds.
    if (kind == obj::obj_block)
        records.push_back(Fields({static_cast<double>(count), -1, 0, 8160, 0, 8192, 32}));
    else
        Records(level, "obj_block", floor);
    if (kind == obj::obj_spawn)
        records.push_back(Fields({static_cast<double>(count), -1, 32, 8140, 0, 1, 1, 0}));
    else
        Records(level, "obj_spawn", {Fields({0, -1, 32, 8140, 0, 1, 1, 0})});
    if (!records.empty()) Records(level, name, records);
    if (moving && count > 0) Records(level, "obj_movingPoint", points);
    return level;
}

// `blocks` vanishing blocks, 16 px, in rows 24 px apart, in runs of `run`:
// a chain caused by the first of a run (its vanishing) makes the rest of it
// vanish. Below them `punchers` punching enemies in rows of 128 above the
// floor, the player's spawn point at its left end.
inline Level VanishingChains(int blocks, int run, int punchers) {
    Level level = Map8192("vanishing chains");
    std::vector<std::string> vanish, chains, enemies;
    vanish.reserve(static_cast<size_t>(blocks));
    constexpr int kRow = 340;
    for (int i = 0; i < blocks; ++i)
        vanish.push_back(Fields({double(i), -1, 8.0 + 24 * (i % kRow), 100.0 + 24 * (i / kRow), 0, 1, 1}));
    Records(level, "obj_blockVanish", vanish);
    for (int first = 0, c = 0; first < blocks; first += run, ++c) {
        chains.push_back(Fields({double(c), -1, 8.0 + 24 * (c % kRow), 6000.0 + 24 * (c / kRow), 0, 1, 1, 0}));
        const std::string number = std::to_string(c);
        level.entries.push_back({"obj_triggerChain", number + "c", "1,obj_blockVanish," + std::to_string(first) + ",0"});
        const int last = std::min(first + run, blocks);
        std::string links = std::to_string(last - first - 1);
        for (int b = first + 1; b < last; ++b) links += ",obj_blockVanish," + std::to_string(b) + ",0";
        level.entries.push_back({"obj_triggerChain", number + "l", links});
    }
    Records(level, "obj_triggerChain", chains);
    for (int i = 0; i < punchers; ++i)
        enemies.push_back(Fields({double(i), -1, 64.0 + 62 * (i % 128), 7600.0 + 62 * (i / 128), 0, 1, 1, -1}));
    Records(level, "obj_enePunch0", enemies);
    return level;
}

// What OfKind(kind, count) is counted at when it is loaded.
inline game::LevelObjectCount OfKindCounted(int kind, int count) {
    game::LevelObjectCount counted;
    counted.add(kind, count + (kind == obj::obj_block || kind == obj::obj_spawn ? 1 : 0));
    if (kind != obj::obj_block) counted.add(obj::obj_block, 1);
    if (kind != obj::obj_spawn) counted.add(obj::obj_spawn, 1);
    if (game::level_is_moving_type(kind)) counted.add(obj::obj_movingPoint, count);
    return counted;
}

// The most records OfKind may hold of the kind for play to accept it: within
// the bytes and the frame, and with four spawn points at most.
inline int MostWithinTheBudget(int kind) {
    if (kind == obj::obj_spawn) return static_cast<int>(game::kLevelSpawnPointsMax) - 1;
    int within = 0, past = 1;
    while (OfKindCounted(kind, past).within()) within = past, past *= 2;
    while (past - within > 1) {
        const int mid = within + (past - within) / 2;
        (OfKindCounted(kind, mid).within() ? within : past) = mid;
    }
    return within;
}

// A record of each kind that no level places, and none of the level's own.
inline Level UnsavedKinds(std::vector<int>* kinds) {
    Level level = Base("kinds the game never saves", 1024, false);
    for (int i = 0; kit::truthy(bi::object_exists(i)); ++i) {
        if (!kit::truthy(bi::object_is_ancestor(i, obj::obj_parentGame)) && i != obj::obj_parentGame) continue;
        if (game::level_kind_placeable(i)) continue;
        kinds->push_back(i);
        Records(level, bi::object_get_name(i).text(), {Fields({0, -1, 200, 300, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0})});
    }
    return level;
}

// A record of each kind that levels hold but the editor's catalogue does not
// place: they load and play as before.
inline Level UncataloguedKinds(std::vector<int>* kinds) {
    Level level = Base("kinds levels hold outside the catalogue");
    for (int i = 0; kit::truthy(bi::object_exists(i)); ++i) {
        if (!kit::truthy(bi::object_is_ancestor(i, obj::obj_parentGame))) continue;
        if (!game::level_kind_placeable(i) || game::catalogue_cell(i, nullptr, nullptr)) continue;
        kinds->push_back(i);
        const double x = 200 + 48 * static_cast<double>(kinds->size());
        Records(level, bi::object_get_name(i).text(), {Fields({0, -1, x, 500, 0, 1, 1, -1})});
    }
    return level;
}

// Indices far outside what the editor numbers: a spawn point's player, a
// trigger's links, a team.
inline std::vector<Level> Indices() {
    std::vector<Level> levels;
    Level spawn = Base("spawn point of player 1e9", 1024, false);
    Records(spawn, "obj_spawn", {Fields({0, -1, 64, 540, 0, 1, 1, 1e9})});
    levels.push_back(spawn);
    Level links = Base("a link count of 1e9");
    Records(links, "obj_door", {Fields({3, -1, 500, 528, 0, 1, 1, 0})});
    Records(links, "obj_triggerButton", {Fields({7, -1, 200, 552, 0, 1, 1, 0})});
    std::string list = "1000000000";
    for (int i = 0; i < 150; ++i) list += ",obj_door,3,1";
    links.entries.push_back({"obj_triggerButton", "7l", list});
    levels.push_back(links);
    return levels;
}

// The whole table: every class of hostile value.
inline std::vector<Level> AllLevels(std::vector<int>* unsavedKinds, std::vector<int>* keptKinds) {
    std::vector<Level> levels;
    for (double speed : {-1e9, -1e5, 1e9}) levels.push_back(MovingBlock(speed));
    for (double v : {-1e9, 1e9}) levels.push_back(Enemies(v));
    for (int first : {obj::obj_blockHit, obj::obj_blockDestroy, obj::obj_blockVanish, obj::obj_spring})
        for (int column : VariantColumns(first))
            for (double v : {-1e9, 1e9}) levels.push_back(Block(first, column, v));
    levels.push_back(UnsavedKinds(unsavedKinds));
    levels.push_back(UncataloguedKinds(keptKinds));
    for (Level& l : Indices()) levels.push_back(l);
    return levels;
}

// Writes the level through the game's store, as the editor would.
inline bool Write(const std::string& path, const Level& level) {
    drassel::InSetup as;
    game::safe_ini_open_empty(path, game::level_file_key());
    for (const Entry& e : level.entries) game::safe_ini_write_string(e.section, e.key, e.value);
    return game::safe_ini_close_written();
}

// Instances of the kind and of its children.
inline int Count(int kind) {
    drassel::InSetup as;
    int n = 0;
    for ([[maybe_unused]] CInstance* i : kit::with(kind)) ++n;
    return n;
}

// The popup's text, "" when there is none.
inline std::string PopupText() {
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) return Value(kit::self[var::text]).text();
    return "";
}

// The texts of every popup up, in the order made, each followed by `after`.
inline std::string PopupTexts(const std::string& after = "|") {
    drassel::InSetup as;
    std::vector<std::string> texts;
    for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup))
        texts.push_back(Value(kit::self[var::text]).text());
    std::string all;
    for (auto t = texts.rbegin(); t != texts.rend(); ++t) all += *t + after;
    return all;
}

// How often `part` stands in `text` (overlapping ones counted).
inline size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Sends the game into play of the level in the save area's `path` as an
// adventure level; the next frame loads it.
inline void StartPlay(const std::string& path) {
    drassel::InSetup as;
    kit::global[var::gameMode] = 0;
    kit::global[var::activeCartLevelPath] = path;
    bi::room_goto(rm::rm_blank);
}

// Back to the main menu, with `frames` frames run there.
inline void LeavePlay(int frames = 2) {
    {
        drassel::InSetup as;
        bi::room_goto(rm::rm_mainMenu);
    }
    drassel::Frames(frames);
}

// Plays the level in the save area's `path` as an adventure level: the
// frames that ran (fewer when the game ended).
inline int Play(const std::string& path, int frames) {
    StartPlay(path);
    int ran = 0;
    for (; ran < frames && drassel::Running(); ++ran) drassel::Frames(1);
    return ran;
}

// The editor room, entered once from the main menu.
inline bool EnterEditor() {
    {
        drassel::InSetup as;
        kit::global[var::cartEdit] = 0;
        kit::global[var::activeCartPath] = "";
        bi::room_goto(rm::rm_editor);
    }
    return drassel::FramesUntil(10, [] {
        return drassel::RoomIndex() == rm::rm_editor && drassel::FindInstance(obj::obj_editor) != nullptr;
    });
}

// Opens the level on the editor as a cartridge's level slot opens it, then
// runs frames there: the frames that ran.
inline int Edit(const std::string& path, int frames) {
    {
        drassel::InSetup as;
        kit::global[var::inEditor] = 1;
        kit::global[var::gameMode] = 0;
        bi::instance_destroy(obj::obj_parentGame);
        for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_editor)) {
            game::new_level();
            game::load_level(path, 1);
            kit::self[var::editorReady] = 1;
        }
    }
    int ran = 0;
    for (; ran < frames && drassel::Running(); ++ran) drassel::Frames(1);
    return ran;
}

}  // namespace hostile
