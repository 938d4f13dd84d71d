// Scripts of the level model that the flow code calls: load, prepare, new
// and reset.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(load_level)
ZDL_DECLARE_SCRIPT(prepare_level)
ZDL_DECLARE_SCRIPT(new_level)
ZDL_DECLARE_SCRIPT(reset_level)

// Editor object model: property defaults and custom definitions, until the
// level model lands.
ZDL_DECLARE_SCRIPT(default_stats)
ZDL_DECLARE_SCRIPT(set_custom_stats)

}  // namespace game
