// The joystick library's twenty functions, defined at run time and wrapped
// in scripts of the same names, and the classic joystick queries rebuilt on
// those wrappers (joysticks counted from 1, library joypads from 0).
#include "game/scripts/controls/controls.h"

namespace game {

namespace {

// joy_init binds the library's functions once and keeps the handles in global variables; the
// wrappers read those handles back, so joy_init has to run before any script here that calls into
// the library. The joystick_ queries hold no state of their own: they turn a joystick number into
// a joypad number with joy_zdid and pass it on to a joy_ wrapper. joystick_direction goes one step
// further and folds two axis readings into one key code.
constexpr int ty_real = 0;
constexpr int ty_string = 1;
constexpr int dll_cdecl = 0;

// Binds one library function and returns the handle that external_call needs. `result` is the type
// of the returned value; the arguments are all declared real, so a function that takes text cannot
// be bound through here.
Value Define(const char* function, int result, int arguments) {
    switch (arguments) {
        case 0: return bi::external_define(ctl::kJoyLibrary, function, dll_cdecl, result, 0);
        case 1: return bi::external_define(ctl::kJoyLibrary, function, dll_cdecl, result, 1, ty_real);
        // Also taken for any count above 2, so a function with three arguments needs a case of its
        // own.
        default: return bi::external_define(ctl::kJoyLibrary, function, dll_cdecl, result, 2, ty_real, ty_real);
    }
}

}  // namespace

ZDL_SCRIPT(joy_init) {
    global[ljoyInitialized] = 1;
    global[ljoyInit] = Define("joy_init", ty_real, 0);
    global[ljoyQuit] = Define("joy_close", ty_real, 0);
    global[ljoyFind] = Define("joy_find", ty_real, 0);
    global[ljoyUpdate] = Define("joy_update", ty_real, 0);
    global[ljoyHi] = Define("joy_hi", ty_string, 0);
    global[ljoyCount] = Define("joy_count", ty_real, 0);
    // The count given here must match what the wrapper passes: one argument for joy_name, two for
    // joy_axis. The result type matters too, as joy_list tests this value with is_string.
    global[ljoyName] = Define("joy_name", ty_string, 1);
    global[ljoyAxes] = Define("joy_axes", ty_real, 1);
    global[ljoyAxis] = Define("joy_axis", ty_real, 2);
    global[ljoyButtons] = Define("joy_buttons", ty_real, 1);
    global[ljoyButton] = Define("joy_button", ty_real, 2);
    global[ljoyPressed] = Define("joy_pressed", ty_real, 2);
    global[ljoyReleased] = Define("joy_released", ty_real, 2);
    global[ljoyHats] = Define("joy_hats", ty_real, 1);
    global[ljoyHat] = Define("joy_hat", ty_real, 2);
    global[ljoyHatX] = Define("joy_hat_x", ty_real, 2);
    global[ljoyHatY] = Define("joy_hat_y", ty_real, 2);
    global[ljoyBalls] = Define("joy_balls", ty_real, 1);
    global[ljoyBallX] = Define("joy_ball_x", ty_real, 2);
    global[ljoyBallY] = Define("joy_ball_y", ty_real, 2);
    // Has to come after the Define that fills ljoyInit. The library's answer is dropped, so the
    // script returns 0 whatever it reports.
    bi::external_call(global[ljoyInit]);
    return 0;
}

ZDL_SCRIPT(joy_find) { return bi::external_call(global[ljoyFind]); }
ZDL_SCRIPT(joy_update) { return bi::external_call(global[ljoyUpdate]); }
ZDL_SCRIPT(joy_hi) { return bi::external_call(global[ljoyHi]); }

ZDL_SCRIPT(joy_count) {
    // With any other os_type the library is not asked and the count is 0, which makes
    // joystick_exists answer 0 for joystick 1 and up.
    if (self[os_type] == Value(0)) return bi::external_call(global[ljoyCount]);
    return 0;
}

ZDL_SCRIPT(joy_name) { return bi::external_call(global[ljoyName], args[0]); }
ZDL_SCRIPT(joy_axes) { return bi::external_call(global[ljoyAxes], args[0]); }
ZDL_SCRIPT(joy_buttons) { return bi::external_call(global[ljoyButtons], args[0]); }
ZDL_SCRIPT(joy_hats) { return bi::external_call(global[ljoyHats], args[0]); }
ZDL_SCRIPT(joy_balls) { return bi::external_call(global[ljoyBalls], args[0]); }

ZDL_SCRIPT(joy_axis) { return bi::external_call(global[ljoyAxis], args[0], args[1]); }
ZDL_SCRIPT(joy_button) { return bi::external_call(global[ljoyButton], args[0], args[1]); }
ZDL_SCRIPT(joy_pressed) { return bi::external_call(global[ljoyPressed], args[0], args[1]); }
ZDL_SCRIPT(joy_released) { return bi::external_call(global[ljoyReleased], args[0], args[1]); }
ZDL_SCRIPT(joy_hat) { return bi::external_call(global[ljoyHat], args[0], args[1]); }
ZDL_SCRIPT(joy_hat_x) { return bi::external_call(global[ljoyHatX], args[0], args[1]); }
ZDL_SCRIPT(joy_hat_y) { return bi::external_call(global[ljoyHatY], args[0], args[1]); }
ZDL_SCRIPT(joy_ball_x) { return bi::external_call(global[ljoyBallX], args[0], args[1]); }
ZDL_SCRIPT(joy_ball_y) { return bi::external_call(global[ljoyBallY], args[0], args[1]); }

// This script and the five after it share the ljoyAxis handle and differ only in the fixed axis
// number, 0 to 5: joy_r(1) reads axis 3 of joypad 1.
ZDL_SCRIPT(joy_x) { return bi::external_call(global[ljoyAxis], args[0], 0); }
ZDL_SCRIPT(joy_y) { return bi::external_call(global[ljoyAxis], args[0], 1); }
ZDL_SCRIPT(joy_z) { return bi::external_call(global[ljoyAxis], args[0], 2); }
ZDL_SCRIPT(joy_r) { return bi::external_call(global[ljoyAxis], args[0], 3); }
ZDL_SCRIPT(joy_u) { return bi::external_call(global[ljoyAxis], args[0], 4); }
ZDL_SCRIPT(joy_v) { return bi::external_call(global[ljoyAxis], args[0], 5); }

ZDL_SCRIPT(joy_list) {
    // Comes first so that the count and the names below are read after the library's search.
    joy_find();
    const Value n = joy_count();
    Value text = "";
    const Value hi = joy_hi();
    if (hi.is_string()) text = text + hi;
    text = text + "#";
    text = text + "Joysticks: " + bi::string(n) + "#";
    // The range is fixed and does not follow n: with one joypad counted the message still has six
    // lines, for -1 to 4. A name that is not text leaves its line at "3 -> ".
    for (int i = -1; i <= 4; ++i) {
        text = text + bi::string(i) + " -> ";
        const Value name = joy_name(i);
        if (name.is_string()) text = text + name;
        text = text + "#";
    }
    bi::show_message(text);
    return 0;
}

// ---- classic joystick queries ----

ZDL_SCRIPT(joy_zdid) { return bi::max(args[0] - 1, 0); }

// Compares without joy_zdid because a count and a number from 1 fit directly: with two joypads, 1
// and 2 give 1, and 3 gives 0.
ZDL_SCRIPT(joystick_exists) { return joy_count() >= args[0] ? 1 : 0; }
// joy_zdid makes 1 into 0 and 2 into 1 and stops at 0, so argument 0 reads the same joypad as
// argument 1.
ZDL_SCRIPT(joystick_name) { return joy_name(joy_zdid(args[0])); }
ZDL_SCRIPT(joystick_axes) { return joy_axes(joy_zdid(args[0])); }
ZDL_SCRIPT(joystick_buttons) { return joy_buttons(joy_zdid(args[0])); }
ZDL_SCRIPT(joystick_has_pov) { return joy_hats(joy_zdid(args[0])) > Value(0) ? 1 : 0; }
ZDL_SCRIPT(joystick_check_button) { return joy_button(joy_zdid(args[0]), args[1]); }
ZDL_SCRIPT(joystick_xpos) { return joy_x(joy_zdid(args[0])); }
ZDL_SCRIPT(joystick_ypos) { return joy_y(joy_zdid(args[0])); }
ZDL_SCRIPT(joystick_zpos) { return joy_z(joy_zdid(args[0])); }
ZDL_SCRIPT(joystick_rpos) { return joy_r(joy_zdid(args[0])); }
ZDL_SCRIPT(joystick_upos) { return joy_u(joy_zdid(args[0])); }
ZDL_SCRIPT(joystick_vpos) { return joy_v(joy_zdid(args[0])); }
// The first hat of the joypad.
ZDL_SCRIPT(joystick_pov) { return joy_hat(joy_zdid(args[0]), 0); }

// The numeric keypad's key code for the stick's direction, negative y up.
ZDL_SCRIPT(joystick_direction) {
    const Value x = joy_x(joy_zdid(args[0]));
    const Value y = joy_y(joy_zdid(args[0]));
    // 97 is keypad 1, the bottom left key; a row up adds 3 and a column to the right adds 1. A
    // stick at rest gives 97 + 3 + 1 = 101 (keypad 5), straight up 104, down and right 99.
    Value d = 97;
    // The stricter test must stay first, since y = -1 would pass the second one too. A stick held
    // down passes neither and stays on the bottom row.
    if (y < Value(-0.4)) d += 6;
    else if (y < Value(0.4)) d += 3;
    if (x > Value(0.4)) d += 2;
    else if (x > Value(-0.4)) d += 1;
    return d;
}

}  // namespace game
