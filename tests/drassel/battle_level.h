// A cartridge battle level written as the editor writes one: blocks in a grid
// over the map, the players' spawn points on four blocks in the middle,
// computer fighters beside them, four moving blocks and a mix of every family,
// saved by save_level; and the battle entered through rm_blank as the
// cartridge's battle level. Shared by the long battle test and the game
// benchmarks.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_file.h"
#include "runtime/audio/audio_internal.h"

namespace battle {

// The grid and the object count; the spawn points stand on the middle row.
struct LevelShape {
    double mapSize = 8192;
    int columns = 50, rows = 40;  // 2,000 blocks
    int levelObjects = 200;       // spawn points, movers, computer fighters and the mix
    int computerFighters = 0;
};

// A small level for long runs: 2,048 square, 96 blocks, 40 level objects and
// two computer fighters.
inline LevelShape SmallLevel() {
    LevelShape shape;
    shape.mapSize = 2048;
    shape.columns = 12;
    shape.rows = 8;
    shape.levelObjects = 40;
    shape.computerFighters = 2;
    return shape;
}

constexpr int kSpawnPoints = 4;
constexpr double kCellWidth = 160, kCellHeight = 200, kBlockWidth = 96;

// The top left of block (column, row).
inline double CellX(int column) { return 40 + kCellWidth * column; }
inline double CellY(int row) { return 150 + kCellHeight * row; }

inline int SpawnColumn(const LevelShape& shape) { return shape.columns / 2 - 2; }
inline int SpawnRow(const LevelShape& shape) { return shape.rows / 2; }

// Where computer fighter n stands: on the blocks either side of the spawn
// points' four, facing the middle.
inline double ComputerX(const LevelShape& shape, int n) {
    const int column = n % 2 == 0 ? SpawnColumn(shape) - 1 - n / 2 : SpawnColumn(shape) + kSpawnPoints + n / 2;
    return CellX(column) + kBlockWidth / 2;
}
inline double ComputerY(const LevelShape& shape) { return CellY(SpawnRow(shape)) - 40; }
inline double ComputerFacing(int n) { return n % 2 == 0 ? 1 : -1; }

// An object placed as the editor places it, with its editor number.
inline kit::Value Place(int object, double x, double y, double editorId) {
    const kit::Value i = bi::instance_create(x, y, object);
    kit::of(i)[kit::var::editorID] = editorId;
    return i;
}

// A new level on a fresh editor (returned), its map size x size; run as the
// setup object.
inline kit::Value NewEditorMap(double size) {
    const kit::Value editor = bi::instance_create(0, 0, obj::obj_editor);
    for ([[maybe_unused]] CInstance* e : kit::with(editor)) {
        kit::self[kit::var::borderSize] = 96;
        game::new_level();
        game::initialize_editor();
        kit::self[kit::var::mapWidth] = size;
        kit::self[kit::var::mapHeight] = size;
    }
    return editor;
}

// Four moving kinds, each with two waypoints of its own.
inline int PlaceMovers(const LevelShape& shape, const kit::Value& editor, double& editorId) {
    namespace var = kit::var;
    const int kinds[] = {obj::obj_movingBlock, obj::obj_movingHit, obj::obj_movingVanish, obj::obj_movingPlatform};
    int placed = 0;
    for (int n = 0; n < 4; ++n) {
        const double x = CellX((5 + 10 * n) % shape.columns), y = CellY(5 % shape.rows) - 60;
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

// Writes the level to file (in the save area).
inline void WriteLevel(const char* file, const LevelShape& shape = {}) {
    namespace var = kit::var;
    drassel::InSetup as;
    const kit::Value editor = NewEditorMap(shape.mapSize);
    double editorId = 0;
    for (int row = 0; row < shape.rows; ++row)
        for (int column = 0; column < shape.columns; ++column) {
            const kit::Value b = Place(obj::obj_block, CellX(column), CellY(row), editorId++);
            kit::of(b)[var::image_xscale] = kBlockWidth;
            kit::of(b)[var::image_yscale] = 16;
        }
    int placed = 0;
    for (int p = 0; p < kSpawnPoints; ++p, ++placed) {
        const kit::Value s =
            Place(obj::obj_spawn, CellX(SpawnColumn(shape) + p) + kBlockWidth / 2, CellY(SpawnRow(shape)), editorId++);
        kit::of(s)[var::spawn] = p;
    }
    for (int n = 0; n < shape.computerFighters; ++n, ++placed) {
        const kit::Value c = Place(obj::obj_cpuPlayer, ComputerX(shape, n), ComputerY(shape), editorId++);
        kit::of(c)[var::facing] = ComputerFacing(n);
    }
    placed += PlaceMovers(shape, editor, editorId);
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
    for (int i = 0; placed < shape.levelObjects; ++i, ++placed) {
        // Spread over the grid, clear of the spawn points' row.
        const int column = (i * 7) % shape.columns, spread = (i * 11) % shape.rows;
        const int row = spread == SpawnRow(shape) ? spread + 1 : spread;
        const double x = CellX(column) + 16 * (i % 4), y = CellY(row) - 32;
        Place(mix[i % kinds], x, y, editorId++);
    }
    for ([[maybe_unused]] CInstance* e : kit::with(editor)) game::save_level(file);
    bi::instance_destroy(editor);
    bi::instance_destroy(obj::obj_parentGame);
}

// The players 0 to humans - 1 ready and the level as the cartridge's battle
// level; true once their fighters are there.
inline bool EnterBattle(const char* file, int humans) {
    namespace var = kit::var;
    {
        drassel::InSetup as;
        kit::global[var::gameMode] = 1;
        kit::global[var::activeCartLevelPath] = file;
        for (int p = 0; p < 5; ++p) kit::of(obj::obj_setup)[var::playerReady][p] = p < humans ? 1 : 0;
        bi::room_goto(rm::rm_blank);
    }
    return drassel::FramesUntil(10, [&] { return drassel::InstanceCount(obj::obj_hmnPlayer) >= humans; });
}

// The level objects of the room, blocks included.
inline int LevelObjectCount() {
    drassel::InSetup as;
    int n = 0;
    for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentGame)) ++n;
    return n;
}

// Every fighter's stock back to 3, and a computer fighter put back where the
// level placed it for each one knocked out (they leave the room), so a battle
// goes on for as long as it is driven.
inline void RestoreFighters(const LevelShape& shape) {
    namespace var = kit::var;
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* f : kit::with(obj::obj_parentPlayer)) kit::self[var::stock] = 3;
    for (int n = drassel::InstanceCount(obj::obj_cpuPlayer); n < shape.computerFighters; ++n) {
        const kit::Value c = bi::instance_create(ComputerX(shape, n), ComputerY(shape), obj::obj_cpuPlayer);
        kit::of(c)[var::facing] = ComputerFacing(n);
    }
}

// A fighter down to its last stock gets its stock back, so no fighter runs
// out between two restores however the fight goes.
inline void KeepStock() {
    namespace var = kit::var;
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* f : kit::with(obj::obj_parentPlayer))
        if (kit::self[var::stock] <= 1) kit::self[var::stock] = 3;
}

// The menus seed the random draws from the clock, and the computer fighters
// draw their speeds when the level makes them: this seed, set before a battle
// is entered or restarted, makes every run the same battle.
constexpr uint32_t kSeed = 1000;

// A fighter sliding on a wall starts the slide sound again once it has ended,
// and each start draws a random number. When it ends is up to the audio
// thread's real-time mixing, so the set-up stops it before every step: with
// the random draws seeded, the battle is then the same on every run, however
// loaded the machine is.
inline void StopSlideSounds() {
    for (CAudioVoice* voice : AudioVoices)
        if (voice->active && voice->soundId == snd::snd_slide) Audio_StopVoice(voice, true);
}

// Player 0 (the left of the keyboard: D, Space, J, A, W, S, K, each held for
// three frames of every six) and player 1 (the arrows and the letters beside
// them: Left, P, O, Right, Up, Down, I, each held four frames of every eight)
// on the two-keyboard-player controls.
inline void PressPlayer0(int frame) {
    static const SDL_Scancode keys[] = {SDL_SCANCODE_D, SDL_SCANCODE_SPACE, SDL_SCANCODE_J, SDL_SCANCODE_A,
                                        SDL_SCANCODE_W, SDL_SCANCODE_S,     SDL_SCANCODE_K};
    const int n = sizeof keys / sizeof keys[0];
    if (frame % 6 == 0) drassel::KeyDown(keys[(frame / 6) % n]);
    if (frame % 6 == 3) drassel::KeyUp(keys[(frame / 6) % n]);
}
inline void PressPlayer1(int frame) {
    static const SDL_Scancode keys[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_P,    SDL_SCANCODE_O, SDL_SCANCODE_RIGHT,
                                        SDL_SCANCODE_UP,   SDL_SCANCODE_DOWN, SDL_SCANCODE_I};
    const int n = sizeof keys / sizeof keys[0];
    if (frame % 8 == 0) drassel::KeyDown(keys[(frame / 8) % n]);
    if (frame % 8 == 4) drassel::KeyUp(keys[(frame / 8) % n]);
}
// Every key of the two scripts up.
inline void ReleaseKeys() {
    for (SDL_Scancode key : {SDL_SCANCODE_D, SDL_SCANCODE_SPACE, SDL_SCANCODE_J, SDL_SCANCODE_A, SDL_SCANCODE_W,
                             SDL_SCANCODE_S, SDL_SCANCODE_K, SDL_SCANCODE_LEFT, SDL_SCANCODE_P, SDL_SCANCODE_O,
                             SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_I})
        drassel::KeyUp(key);
}

}  // namespace battle
