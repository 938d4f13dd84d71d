// The large battle level the game benchmarks share: an 8192 x 8192 map of
// 2,000 blocks in a grid and 200 other level objects (spawn points, moving
// blocks, a mix of every family and, when asked, computer fighters), written
// by save_level as the editor writes a cartridge level.
#pragma once

#include "bench/game/bench_input.h"
#include "game/scripts/level/level_file.h"

namespace bench {

constexpr double kLevelMapSize = 8192;
constexpr int kLevelColumns = 50, kLevelRows = 40;  // 2,000 blocks
constexpr int kLevelObjects = 200;
constexpr int kLevelSpawnPoints = 4;
constexpr double kLevelCellWidth = 160, kLevelCellHeight = 200, kLevelBlockWidth = 96;

// The top left of block (column, row).
inline double LevelCellX(int column) { return 40 + kLevelCellWidth * column; }
inline double LevelCellY(int row) { return 150 + kLevelCellHeight * row; }

// Where computer fighter n of the level stands: on the blocks either side of
// the spawn points' four.
inline double LevelComputerX(int n) { return LevelCellX(n % 2 == 0 ? 22 - n / 2 : 27 + n / 2) + kLevelBlockWidth / 2; }
inline double LevelComputerY() { return LevelCellY(20) - 40; }

// Four moving kinds, each with two waypoints of its own.
inline int PlaceLevelMovers(const kit::Value& editor, double& editorId) {
    namespace var = kit::var;
    const int kinds[] = {obj::obj_movingBlock, obj::obj_movingHit, obj::obj_movingVanish, obj::obj_movingPlatform};
    int placed = 0;
    for (int n = 0; n < 4; ++n) {
        const double x = LevelCellX(5 + 10 * n), y = LevelCellY(5) - 60;
        const kit::Value block = Place(kinds[n], x, y, editorId++);
        kit::of(block)[var::image_xscale] = 48;
        kit::of(block)[var::image_yscale] = 16;
        kit::of(block)[var::num] = n;
        kit::of(block)[var::spd] = 2;
        kit::of(editor)[var::movingPoints](n, 0) = block;
        kit::of(editor)[var::movingPoints](n, 1) = 2;
        for (int p = 0; p < 2; ++p) {
            const kit::Value point = Place(obj::obj_movingPoint, x + 120 * p, y, editorId++);
            kit::of(point)[var::num] = n;
            kit::of(point)[var::pos] = p;
            kit::of(editor)[var::movingPoints](n, p + 2) = point;
        }
        placed += 3;
    }
    return placed;
}

// Writes the level to file: the blocks in a grid over the whole map, the
// players' spawn points on four blocks in the middle, the computer fighters
// beside them (they count towards the 200 level objects), and a mix of every
// family.
inline void WriteLevel(const char* file, int computerFighters = 0) {
    namespace var = kit::var;
    AsSetup as;
    const kit::Value editor = NewEditorMap(kLevelMapSize);
    double editorId = 0;
    for (int row = 0; row < kLevelRows; ++row)
        for (int column = 0; column < kLevelColumns; ++column) {
            const kit::Value b = Place(obj::obj_block, LevelCellX(column), LevelCellY(row), editorId++);
            kit::of(b)[var::image_xscale] = kLevelBlockWidth;
            kit::of(b)[var::image_yscale] = 16;
        }
    int placed = 0;
    for (int p = 0; p < kLevelSpawnPoints; ++p, ++placed) {
        const kit::Value s = Place(obj::obj_spawn, LevelCellX(23 + p) + kLevelBlockWidth / 2, LevelCellY(20), editorId++);
        kit::of(s)[var::spawn] = p;
    }
    for (int n = 0; n < computerFighters; ++n, ++placed) {
        const kit::Value c = Place(obj::obj_cpuPlayer, LevelComputerX(n), LevelComputerY(), editorId++);
        kit::of(c)[var::facing] = n % 2 == 0 ? 1 : -1;
    }
    placed += PlaceLevelMovers(editor, editorId);
    const int mix[] = {
        obj::obj_slope45,       obj::obj_slope22L,     obj::obj_slopeConvexR, obj::obj_blockHit,
        obj::obj_blockHitOmni,  obj::obj_spikes,       obj::obj_blockDestroy, obj::obj_blockGlass,
        obj::obj_blockVanish,   obj::obj_blockHide,    obj::obj_door,         obj::obj_platform,
        obj::obj_ledgeL,        obj::obj_ledgeR,       obj::obj_spring,       obj::obj_pushBlock,
        obj::obj_triggerZone,   obj::obj_triggerButton, obj::obj_decoBrick,   obj::obj_decoConcrete,
        obj::obj_itemBall,      obj::obj_itemShuriken, obj::obj_hpUp0,        obj::obj_ryusphere,
        obj::obj_target,        obj::obj_spdBoost,     obj::obj_spawnItem,    obj::obj_healingField,
    };
    const int kinds = sizeof mix / sizeof mix[0];
    for (int i = 0; placed < kLevelObjects; ++i, ++placed) {
        // Spread over the grid, clear of the spawn points' row.
        const int column = (i * 7) % kLevelColumns, row = (i * 11) % kLevelRows == 20 ? 21 : (i * 11) % kLevelRows;
        const double x = LevelCellX(column) + 16 * (i % 4), y = LevelCellY(row) - 32;
        Place(mix[i % kinds], x, y, editorId++);
    }
    for ([[maybe_unused]] CInstance* e : kit::with(editor)) game::save_level(file);
    bi::instance_destroy(editor);
    bi::instance_destroy(obj::obj_parentGame);
}

// The level objects of the room, blocks included.
inline int LevelObjectCount() {
    AsSetup as;
    int n = 0;
    for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentGame)) ++n;
    return n;
}

}  // namespace bench
