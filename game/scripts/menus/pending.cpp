// Weak stand-ins for the scripts of pending.h: each reports
// "<name>: not available in this build" until its own definition is linked.
#include "game/scripts/menus/pending.h"

namespace game {

ZDL_SEAM_SCRIPT(get_menu_keys)
ZDL_SEAM_SCRIPT(save_controls)
ZDL_SEAM_SCRIPT(set_control_setup_buttons)
ZDL_SEAM_SCRIPT(cs_joy_check)
ZDL_SEAM_SCRIPT(cs_joy_get)
ZDL_SEAM_SCRIPT(joy_name)
ZDL_SEAM_SCRIPT(real_mouse_x)
ZDL_SEAM_SCRIPT(real_mouse_y)
ZDL_SEAM_SCRIPT(real_cursor_x)
ZDL_SEAM_SCRIPT(real_cursor_y)
ZDL_SEAM_SCRIPT(reset_view_size)
ZDL_SEAM_SCRIPT(transition_create)
ZDL_SEAM_SCRIPT(scr_sound)
ZDL_SEAM_SCRIPT(scr_music)

}  // namespace game
