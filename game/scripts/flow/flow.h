// Game flow: view fitting and pointer mapping, the room transition's start,
// the popups, and the editor's selection scripts.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(reset_view_size)
ZDL_DECLARE_SCRIPT(real_mouse_x)
ZDL_DECLARE_SCRIPT(real_mouse_y)
ZDL_DECLARE_SCRIPT(real_cursor_x)
ZDL_DECLARE_SCRIPT(real_cursor_y)
ZDL_DECLARE_SCRIPT(transition_create)
ZDL_DECLARE_SCRIPT(popup_create)
ZDL_DECLARE_SCRIPT(popup_create_ext)
ZDL_DECLARE_SCRIPT(clear_current)
ZDL_DECLARE_SCRIPT(is_moving_object)
ZDL_DECLARE_SCRIPT(popup_callback_save)
ZDL_DECLARE_SCRIPT(popup_callback_delete)
ZDL_DECLARE_SCRIPT(popup_callback_load)
ZDL_DECLARE_SCRIPT(editor_file_step)
ZDL_DECLARE_SCRIPT(editor_file_gui)

// object.variable as the game reads it: the variable of the object's first
// instance; undefined when the object has no instance.
Value object_var(const Value& object, kit::OwnVar v);

}  // namespace game
