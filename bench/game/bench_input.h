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
#include "tests/drassel/battle_level.h"
#include "tests/drassel/drassel_fixture.h"

namespace bench {

// Game code runs as the setup object.
using AsSetup = drassel::InSetup;

// Levels are placed as the editor places them (battle_level.h).
using battle::NewEditorMap;
using battle::Place;

// The benchmark's flags read, the game booted on the offscreen device (frames
// drawn with pixels: the benchmarks measure whole frames) and its main menu
// reached; false (with the reason printed) when the boot failed.
inline bool BootToMainMenu(int* argc, char** argv, drassel::BootOptions options = {}) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(argc, argv);
    options.pixels = true;
    if (!drassel::Boot(options)) {
        std::fprintf(stderr, "%s\n", drassel::BootFailure().c_str());
        return false;
    }
    drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    return true;
}

// Player 0's keys (D right, Space, J, A left, W up, S down, K), each held for
// three frames of every six.
inline void Press(int frame) { battle::PressPlayer0(frame); }

}  // namespace bench
