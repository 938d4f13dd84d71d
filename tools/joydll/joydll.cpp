// The joystick library: twenty C functions over SDL's joystick layer. Joypads
// are the joysticks SDL lists at the last joy_find, numbered from 0; every
// state query answers from the snapshot the last joy_update took. Numbers
// are doubles and texts are returned as pointers the library keeps.
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#define JOY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Joypad {
    SDL_Joystick* joystick = nullptr;
    std::string name;
    std::vector<double> axes;
    std::vector<bool> buttons, previous;
    std::vector<int> hats;  // SDL hat bits
    std::vector<int> ballX, ballY;
};

bool Started = false;
std::vector<Joypad> Pads;
std::string Text;  // the last text handed out

Joypad* Pad(double joypad) {
    if (!(joypad >= 0) || joypad >= static_cast<double>(Pads.size())) return nullptr;
    return &Pads[static_cast<size_t>(joypad)];
}

// The element of a snapshot list, or null for a number out of range.
template <class T>
const T* Item(const std::vector<T>& list, double index) {
    if (!(index >= 0) || index >= static_cast<double>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

void CloseAll() {
    for (Joypad& p : Pads)
        if (p.joystick != nullptr) SDL_JoystickClose(p.joystick);
    Pads.clear();
}

double HatDegrees(int bits) {
    switch (bits) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 45;
        case SDL_HAT_RIGHT: return 90;
        case SDL_HAT_RIGHTDOWN: return 135;
        case SDL_HAT_DOWN: return 180;
        case SDL_HAT_LEFTDOWN: return 225;
        case SDL_HAT_LEFT: return 270;
        case SDL_HAT_LEFTUP: return 315;
        default: return -1;
    }
}

const char* Hand(std::string text) {
    Text = std::move(text);
    return Text.c_str();
}

}  // namespace

JOY_EXPORT double joy_init() {
    if (!Started) Started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    return Started ? 1 : 0;
}

JOY_EXPORT double joy_close() {
    CloseAll();
    if (Started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    Started = false;
    return 1;
}

JOY_EXPORT double joy_find() {
    if (!Started) return 0;
    CloseAll();
    SDL_JoystickUpdate();
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        SDL_Joystick* j = SDL_JoystickOpen(i);
        if (j == nullptr) continue;
        Joypad p;
        p.joystick = j;
        const char* name = SDL_JoystickName(j);
        p.name = name != nullptr ? name : "";
        p.axes.assign(static_cast<size_t>(std::max(0, SDL_JoystickNumAxes(j))), 0.0);
        p.buttons.assign(static_cast<size_t>(std::max(0, SDL_JoystickNumButtons(j))), false);
        p.previous = p.buttons;
        p.hats.assign(static_cast<size_t>(std::max(0, SDL_JoystickNumHats(j))), SDL_HAT_CENTERED);
        p.ballX.assign(static_cast<size_t>(std::max(0, SDL_JoystickNumBalls(j))), 0);
        p.ballY = p.ballX;
        Pads.push_back(std::move(p));
    }
    return static_cast<double>(Pads.size());
}

JOY_EXPORT double joy_update() {
    if (!Started) return 0;
    SDL_JoystickUpdate();
    for (Joypad& p : Pads) {
        SDL_Joystick* j = p.joystick;
        const bool attached = SDL_JoystickGetAttached(j) == SDL_TRUE;
        for (size_t a = 0; a < p.axes.size(); ++a) {
            const double v = attached ? SDL_JoystickGetAxis(j, static_cast<int>(a)) / 32768.0 : 0.0;
            p.axes[a] = std::clamp(v, -1.0, 1.0);
        }
        p.previous = p.buttons;
        for (size_t b = 0; b < p.buttons.size(); ++b)
            p.buttons[b] = attached && SDL_JoystickGetButton(j, static_cast<int>(b)) != 0;
        for (size_t h = 0; h < p.hats.size(); ++h)
            p.hats[h] = attached ? SDL_JoystickGetHat(j, static_cast<int>(h)) : SDL_HAT_CENTERED;
        for (size_t b = 0; b < p.ballX.size(); ++b) {
            int dx = 0, dy = 0;
            if (attached) SDL_JoystickGetBall(j, static_cast<int>(b), &dx, &dy);
            p.ballX[b] = dx;
            p.ballY[b] = dy;
        }
    }
    return 1;
}

JOY_EXPORT const char* joy_hi() { return Hand(std::string("joydll on SDL ") + SDL_GetRevision()); }

JOY_EXPORT double joy_count() { return static_cast<double>(Pads.size()); }

JOY_EXPORT const char* joy_name(double joypad) {
    const Joypad* p = Pad(joypad);
    return Hand(p != nullptr ? p->name : std::string());
}

JOY_EXPORT double joy_axes(double joypad) {
    const Joypad* p = Pad(joypad);
    return p != nullptr ? static_cast<double>(p->axes.size()) : 0;
}

JOY_EXPORT double joy_axis(double joypad, double axis) {
    const Joypad* p = Pad(joypad);
    const double* v = p != nullptr ? Item(p->axes, axis) : nullptr;
    return v != nullptr ? *v : 0;
}

JOY_EXPORT double joy_buttons(double joypad) {
    const Joypad* p = Pad(joypad);
    return p != nullptr ? static_cast<double>(p->buttons.size()) : 0;
}

JOY_EXPORT double joy_button(double joypad, double button) {
    const Joypad* p = Pad(joypad);
    if (p == nullptr || !(button >= 0) || button >= static_cast<double>(p->buttons.size())) return 0;
    return p->buttons[static_cast<size_t>(button)] ? 1 : 0;
}

JOY_EXPORT double joy_pressed(double joypad, double button) {
    const Joypad* p = Pad(joypad);
    if (p == nullptr || !(button >= 0) || button >= static_cast<double>(p->buttons.size())) return 0;
    const size_t b = static_cast<size_t>(button);
    return p->buttons[b] && !p->previous[b] ? 1 : 0;
}

JOY_EXPORT double joy_released(double joypad, double button) {
    const Joypad* p = Pad(joypad);
    if (p == nullptr || !(button >= 0) || button >= static_cast<double>(p->buttons.size())) return 0;
    const size_t b = static_cast<size_t>(button);
    return !p->buttons[b] && p->previous[b] ? 1 : 0;
}

JOY_EXPORT double joy_hats(double joypad) {
    const Joypad* p = Pad(joypad);
    return p != nullptr ? static_cast<double>(p->hats.size()) : 0;
}

JOY_EXPORT double joy_hat(double joypad, double hat) {
    const Joypad* p = Pad(joypad);
    const int* bits = p != nullptr ? Item(p->hats, hat) : nullptr;
    return bits != nullptr ? HatDegrees(*bits) : -1;
}

// The hat as two axes: x -1 left to 1 right, y -1 up to 1 down.
JOY_EXPORT double joy_hat_x(double joypad, double hat) {
    const Joypad* p = Pad(joypad);
    const int* bits = p != nullptr ? Item(p->hats, hat) : nullptr;
    if (bits == nullptr) return 0;
    return (*bits & SDL_HAT_RIGHT) != 0 ? 1 : ((*bits & SDL_HAT_LEFT) != 0 ? -1 : 0);
}

JOY_EXPORT double joy_hat_y(double joypad, double hat) {
    const Joypad* p = Pad(joypad);
    const int* bits = p != nullptr ? Item(p->hats, hat) : nullptr;
    if (bits == nullptr) return 0;
    return (*bits & SDL_HAT_DOWN) != 0 ? 1 : ((*bits & SDL_HAT_UP) != 0 ? -1 : 0);
}

JOY_EXPORT double joy_balls(double joypad) {
    const Joypad* p = Pad(joypad);
    return p != nullptr ? static_cast<double>(p->ballX.size()) : 0;
}

// A ball's motion since the poll before the last one.
JOY_EXPORT double joy_ball_x(double joypad, double ball) {
    const Joypad* p = Pad(joypad);
    const int* d = p != nullptr ? Item(p->ballX, ball) : nullptr;
    return d != nullptr ? *d : 0;
}

JOY_EXPORT double joy_ball_y(double joypad, double ball) {
    const Joypad* p = Pad(joypad);
    const int* d = p != nullptr ? Item(p->ballY, ball) : nullptr;
    return d != nullptr ? *d : 0;
}
