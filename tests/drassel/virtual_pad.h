// A virtual pad SDL knows as a game controller (an xInput pad) for the tests
// that press gamepad buttons: buttons in SDL's controller button order, axes
// in its axis order. Pads are read while the window has no keyboard focus
// (the offscreen window never gets it).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace drassel {

struct VirtualPad {
    SDL_Joystick* joystick = nullptr;
    explicit VirtualPad(const char* name) {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.button_mask = (1u << desc.nbuttons) - 1;
        desc.axis_mask = (1u << desc.naxes) - 1;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) joystick = SDL_JoystickOpen(index);
        SDL_JoystickUpdate();
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        SDL_JoystickUpdate();
    }
    void Axis(SDL_GameControllerAxis a, int16_t v) {
        SDL_JoystickSetVirtualAxis(joystick, a, v);
        SDL_JoystickUpdate();
    }
};

}  // namespace drassel
