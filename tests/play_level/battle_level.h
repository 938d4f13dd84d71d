// A small battle level, written with the game's own save_level from an
// obj_editor that places its objects as a designer would: a floor over two
// pits, a hill of slopes, a jump-through platform, a moving platform on two
// waypoints, a spring, a push block, items, a pistol and four player spawns.
// Run with a running game instance as self (e.g. obj_setup).
#pragma once

#include <string>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_file.h"

namespace battlelevel {

using kit::Value;
namespace var = kit::var;

// Where the level's things stand (room pixels; the level is one screen).
struct Layout {
    static constexpr double width = 640, height = 360;
    static constexpr double floorLeft = 96, floorRight = 544, floorTop = 288;
    static constexpr double spawnX[4] = {176, 320, 240, 500};
    static constexpr double spawnY[4] = {288, 288, 224, 288};
    static constexpr double pistolX = 200, pistolY = 280;
};

namespace detail {

inline Value Place(int object, double x, double y, double editorId) {
    const Value i = bi::instance_create(x, y, object);
    kit::of(i)[var::editorID] = editorId;
    return i;
}
inline void Scale(const Value& i, double xs, double ys) {
    kit::of(i)[var::image_xscale] = xs;
    kit::of(i)[var::image_yscale] = ys;
}

}  // namespace detail

// Writes the level to path (a name in the save area); true when the file
// was written. The editor used is made for the write and removed after it,
// with every object it placed.
inline bool Write(const std::string& path) {
    using detail::Place;
    using detail::Scale;
    using L = Layout;
    // The editor's own create and destroy events set these; the caller keeps its.
    const Value inEditor = kit::global[var::inEditor];
    const Value gameMode = kit::global[var::gameMode];
    const Value editor = bi::instance_create(0, 0, obj::obj_editor);
    Value written;
    for (CInstance* e : kit::with(editor)) {
        (void)e;
        kit::self[var::borderSize] = 96;
        game::new_level();
        game::initialize_editor();
        kit::self[var::mapWidth] = L::width;
        kit::self[var::mapHeight] = L::height;

        // Floor between the pits, a wall-less stage.
        Scale(Place(obj::obj_block, L::floorLeft, L::floorTop, 0), L::floorRight - L::floorLeft, 72);
        // A hill: a slope up, a block, a slope down.
        const Value up = Place(obj::obj_slope45, 368, 272, 0);
        kit::of(up)[var::angle] = 90;
        Scale(Place(obj::obj_block, 384, 272, 1), 16, 16);
        Place(obj::obj_slope45, 400, 272, 0);
        // A jump-through platform and a moving one above it.
        Scale(Place(obj::obj_platform, 208, 224, 0), 96, 1);
        const Value mover = Place(obj::obj_movingPlatform, 256, 160, 0);
        Scale(mover, 64, 1);
        kit::of(mover)[var::num] = 0;
        kit::of(mover)[var::spd] = 1;
        kit::of(mover)[var::mode] = 0;
        kit::of(mover)[var::invert] = 0;
        kit::of(mover)[var::movement] = 0;
        kit::of(mover)[var::startingPoint] = 0;
        kit::self[var::movingPoints](0, 0) = mover;
        kit::self[var::movingPoints](0, 1) = 2;
        const double pointX[2] = {256, 384};
        for (int p = 0; p < 2; ++p) {
            const Value w = Place(obj::obj_movingPoint, pointX[p], 160, p);
            kit::of(w)[var::num] = 0;
            kit::of(w)[var::pos] = p;
            kit::self[var::movingPoints](0, 2 + p) = w;
        }
        // A spring at the left end, a push block at the right end.
        Place(obj::obj_spring, 112, 272, 0);
        Place(obj::obj_pushBlock, 448, 256, 0);
        // Items: a heal, a shuriken, and the pistol beside player 0's spawn.
        Place(obj::obj_hpUp0, 280, 272, 0);
        Place(obj::obj_itemShuriken, 248, 208, 0);
        Place(obj::obj_itemPistol, L::pistolX, L::pistolY, 0);
        // Four player spawns.
        for (int s = 0; s < 4; ++s) {
            const Value point = Place(obj::obj_spawn, L::spawnX[s], L::spawnY[s], s);
            kit::of(point)[var::spawn] = s;
        }
        written = game::save_level(path);
        game::new_level();
    }
    bi::instance_destroy(editor);
    kit::global[var::inEditor] = inEditor;
    kit::global[var::gameMode] = gameMode;
    return written == Value(path);
}

}  // namespace battlelevel
