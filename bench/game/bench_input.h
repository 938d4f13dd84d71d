// Player 0's play in the game benchmarks: the default keyboard set's keys
// change every few frames (walk, jump, attack, turn).
#pragma once

#include <SDL2/SDL.h>

#include "tests/drassel/drassel_fixture.h"

namespace bench {

// D right, Space, J, A left, W up, S down, K: each held for three frames of
// every six.
inline void Press(int frame) {
    static const SDL_Scancode keys[] = {SDL_SCANCODE_D, SDL_SCANCODE_SPACE, SDL_SCANCODE_J, SDL_SCANCODE_A,
                                        SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_K};
    const int n = sizeof keys / sizeof keys[0];
    if (frame % 6 == 0) drassel::KeyDown(keys[(frame / 6) % n]);
    if (frame % 6 == 3) drassel::KeyUp(keys[(frame / 6) % n]);
}

}  // namespace bench
