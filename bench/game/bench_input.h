// What the game benchmarks share: player 0's play (the default keyboard
// set's keys change every few frames: walk, jump, attack, turn), the boot to
// the main menu, and placing a level's objects as the editor numbers them.
#pragma once

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "tests/drassel/drassel_fixture.h"

namespace bench {

// Game code runs as the setup object.
using AsSetup = drassel::InSetup;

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

// An object placed as the editor places it, with its editor number.
inline kit::Value Place(int object, double x, double y, double editorId) {
    const kit::Value i = bi::instance_create(x, y, object);
    kit::of(i)[kit::var::editorID] = editorId;
    return i;
}

// The benchmark's flags read, the game booted on the offscreen device and
// its main menu reached; false (with the reason printed) when the boot failed.
inline bool BootToMainMenu(int* argc, char** argv, const drassel::BootOptions& options = {}) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(argc, argv);
    if (!drassel::Boot(options)) {
        std::fprintf(stderr, "%s\n", drassel::BootFailure().c_str());
        return false;
    }
    drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    return true;
}

// D right, Space, J, A left, W up, S down, K: each held for three frames of
// every six.
inline void Press(int frame) {
    static const SDL_Scancode keys[] = {SDL_SCANCODE_D, SDL_SCANCODE_SPACE, SDL_SCANCODE_J, SDL_SCANCODE_A,
                                        SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_K};
    const int n = sizeof keys / sizeof keys[0];
    if (frame % 6 == 0) drassel::KeyDown(keys[(frame / 6) % n]);
    if (frame % 6 == 3) drassel::KeyUp(keys[(frame / 6) % n]);
}

// Player 1's keys on the two-keyboard-player controls (the arrows, P jump, O
// attack, I): Left, P, O, Right, Up, Down, I, each held for four frames of
// every eight.
inline void PressPlayer1(int frame) {
    static const SDL_Scancode keys[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_P,    SDL_SCANCODE_O, SDL_SCANCODE_RIGHT,
                                        SDL_SCANCODE_UP,   SDL_SCANCODE_DOWN, SDL_SCANCODE_I};
    const int n = sizeof keys / sizeof keys[0];
    if (frame % 8 == 0) drassel::KeyDown(keys[(frame / 8) % n]);
    if (frame % 8 == 4) drassel::KeyUp(keys[(frame / 8) % n]);
}

}  // namespace bench
