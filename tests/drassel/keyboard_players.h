// Two keyboard players for game tests, as the controls file holds them.
#pragma once

#include <SDL2/SDL.h>

namespace drassel {

// Player 0 on the left of the keyboard (W S A D, Space jump, J attack, G grab,
// E accept, Q decline), player 1 on the arrows and the letters beside them
// (P jump, O attack, T grab, Enter accept, Backspace decline).
inline const char* kTwoKeyboardPlayers =
    "[Player 0]\nKey 0=\"87.000000\"\nKey 1=\"83.000000\"\nKey 2=\"65.000000\"\nKey 3=\"68.000000\"\n"
    "Key 4=\"32.000000\"\nKey 5=\"74.000000\"\nKey 6=\"75.000000\"\nKey 7=\"72.000000\"\nKey 8=\"16.000000\"\n"
    "Key 9=\"71.000000\"\nKey 10=\"76.000000\"\nKey 11=\"69.000000\"\nKey 12=\"81.000000\"\nKey 13=\"27.000000\"\n"
    "[Player 1]\ncontroltype=\"3.000000\"\nKey 0=\"38.000000\"\nKey 1=\"40.000000\"\nKey 2=\"37.000000\"\n"
    "Key 3=\"39.000000\"\nKey 4=\"80.000000\"\nKey 5=\"79.000000\"\nKey 6=\"73.000000\"\nKey 7=\"85.000000\"\n"
    "Key 8=\"89.000000\"\nKey 9=\"84.000000\"\nKey 10=\"82.000000\"\nKey 11=\"13.000000\"\nKey 12=\"8.000000\"\n"
    "Key 13=\"27.000000\"\n";

struct PlayerKeys {
    SDL_Scancode up, down, left, right, jump, attack, grab, accept, decline;
};
inline constexpr PlayerKeys kKeyboardPlayer0{SDL_SCANCODE_W, SDL_SCANCODE_S,     SDL_SCANCODE_A,
                                             SDL_SCANCODE_D, SDL_SCANCODE_SPACE, SDL_SCANCODE_J,
                                             SDL_SCANCODE_G, SDL_SCANCODE_E,     SDL_SCANCODE_Q};
inline constexpr PlayerKeys kKeyboardPlayer1{SDL_SCANCODE_UP,    SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,
                                             SDL_SCANCODE_RIGHT, SDL_SCANCODE_P,    SDL_SCANCODE_O,
                                             SDL_SCANCODE_T,     SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSPACE};

}  // namespace drassel
