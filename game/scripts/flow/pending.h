// Scripts of other parts of the game that the flow code calls: the menu
// input of the controls, and the level model's load, prepare, new and reset.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(get_menu_keys)
ZDL_DECLARE_SCRIPT(load_level)
ZDL_DECLARE_SCRIPT(prepare_level)
ZDL_DECLARE_SCRIPT(new_level)
ZDL_DECLARE_SCRIPT(reset_level)

}  // namespace game
