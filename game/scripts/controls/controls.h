// The control setup: the joystick library's wrappers and the classic
// joystick queries on them, key names, joypad binding codes, controller
// assignment, the controls file, the options-page control items and the
// control setup screen's button actions.
#pragma once

#include "game/kit/kit.h"

namespace game {

// Joystick library wrappers.
ZDL_DECLARE_SCRIPT(joy_init)
ZDL_DECLARE_SCRIPT(joy_find)
ZDL_DECLARE_SCRIPT(joy_update)
ZDL_DECLARE_SCRIPT(joy_hi)
ZDL_DECLARE_SCRIPT(joy_count)
ZDL_DECLARE_SCRIPT(joy_name)
ZDL_DECLARE_SCRIPT(joy_axes)
ZDL_DECLARE_SCRIPT(joy_axis)
ZDL_DECLARE_SCRIPT(joy_buttons)
ZDL_DECLARE_SCRIPT(joy_button)
ZDL_DECLARE_SCRIPT(joy_pressed)
ZDL_DECLARE_SCRIPT(joy_released)
ZDL_DECLARE_SCRIPT(joy_hats)
ZDL_DECLARE_SCRIPT(joy_hat)
ZDL_DECLARE_SCRIPT(joy_hat_x)
ZDL_DECLARE_SCRIPT(joy_hat_y)
ZDL_DECLARE_SCRIPT(joy_balls)
ZDL_DECLARE_SCRIPT(joy_ball_x)
ZDL_DECLARE_SCRIPT(joy_ball_y)
ZDL_DECLARE_SCRIPT(joy_x)
ZDL_DECLARE_SCRIPT(joy_y)
ZDL_DECLARE_SCRIPT(joy_z)
ZDL_DECLARE_SCRIPT(joy_r)
ZDL_DECLARE_SCRIPT(joy_u)
ZDL_DECLARE_SCRIPT(joy_v)
ZDL_DECLARE_SCRIPT(joy_list)

// Classic joystick queries (joysticks numbered from 1).
ZDL_DECLARE_SCRIPT(joy_zdid)
ZDL_DECLARE_SCRIPT(joystick_exists)
ZDL_DECLARE_SCRIPT(joystick_name)
ZDL_DECLARE_SCRIPT(joystick_axes)
ZDL_DECLARE_SCRIPT(joystick_buttons)
ZDL_DECLARE_SCRIPT(joystick_has_pov)
ZDL_DECLARE_SCRIPT(joystick_check_button)
ZDL_DECLARE_SCRIPT(joystick_xpos)
ZDL_DECLARE_SCRIPT(joystick_ypos)
ZDL_DECLARE_SCRIPT(joystick_zpos)
ZDL_DECLARE_SCRIPT(joystick_rpos)
ZDL_DECLARE_SCRIPT(joystick_upos)
ZDL_DECLARE_SCRIPT(joystick_vpos)
ZDL_DECLARE_SCRIPT(joystick_pov)
ZDL_DECLARE_SCRIPT(joystick_direction)

// Key names, binding codes, assignment, the file, the options page.
ZDL_DECLARE_SCRIPT(cs_get_key_names)
ZDL_DECLARE_SCRIPT(cs_joy_get)
ZDL_DECLARE_SCRIPT(cs_joy_check)
ZDL_DECLARE_SCRIPT(cs_is_analog)
ZDL_DECLARE_SCRIPT(cs_axis_check)
ZDL_DECLARE_SCRIPT(cs_shift_controllers)
ZDL_DECLARE_SCRIPT(save_controls)
ZDL_DECLARE_SCRIPT(set_control_setup_buttons)

// The control setup screen's buttons.
ZDL_DECLARE_SCRIPT(cs_button_execute)
ZDL_DECLARE_SCRIPT(cs_button_draw)
ZDL_DECLARE_SCRIPT(cs_button_notif)

namespace ctl {

// Four players, numbered 0 to 3 by every loop.
inline constexpr int kPlayers = 4;

// Control types of `playerControlType`.
inline constexpr int kTypeNone = 0;
inline constexpr int kTypeXInput = 1;
inline constexpr int kTypeDirectInput = 2;
inline constexpr int kTypeKeyboard = 3;

// The library file the joystick functions are defined from.
inline constexpr const char* kJoyLibrary = "joydll.dll";

// The first active instance of an object, or null.
CInstance* FirstOf(int object);
// A variable (or one element) of the first active instance of an object;
// undefined when there is none.
Value ReadOf(int object, kit::OwnVar v);
Value ReadOf(int object, kit::OwnVar v, const Value& i);
Value ReadOf(int object, kit::OwnVar v, const Value& row, const Value& column);

// Creates a control button at (x, y) and sets its width, height, text and
// buttonID, in that order; the new instance's id.
Value MakeButton(const Value& x, const Value& y, const Value& w, const Value& h, const Value& text,
                 const Value& buttonId);
// Whether some control button has that buttonID (the walk stops at the first).
bool ButtonExists(const Value& buttonId);
// Destroys every control button whose buttonID passes the test.
template <class Test>
void DestroyButtons(Test test);

// Writes the rows of the player sections of "controls.ini" (the ini file is
// open; self is obj_controlSetup).
void WritePlayerSections();

}  // namespace ctl
}  // namespace game

#include "game/resources.h"

namespace game::ctl {
template <class Test>
void DestroyButtons(Test test) {
    for ([[maybe_unused]] CInstance* b : with(obj::obj_controlButton))
        if (test(self[buttonID].get())) bi::instance_destroy();
}
}  // namespace game::ctl
