// Scripts of other parts of the game that the menus call: the control setup,
// the menu input, the view scaling, the sounds and the room transition.
#pragma once

#include "game/kit/kit.h"

namespace game {

// Control setup and menu input.
ZDL_DECLARE_SCRIPT(get_menu_keys)
ZDL_DECLARE_SCRIPT(save_controls)
ZDL_DECLARE_SCRIPT(set_control_setup_buttons)
ZDL_DECLARE_SCRIPT(cs_joy_check)
ZDL_DECLARE_SCRIPT(cs_joy_get)
ZDL_DECLARE_SCRIPT(joy_name)
// View scaling and pointer mapping, room transition.
ZDL_DECLARE_SCRIPT(real_mouse_x)
ZDL_DECLARE_SCRIPT(real_mouse_y)
ZDL_DECLARE_SCRIPT(real_cursor_x)
ZDL_DECLARE_SCRIPT(real_cursor_y)
ZDL_DECLARE_SCRIPT(reset_view_size)
ZDL_DECLARE_SCRIPT(transition_create)
// Sounds.
ZDL_DECLARE_SCRIPT(scr_sound)
ZDL_DECLARE_SCRIPT(scr_music)

}  // namespace game
