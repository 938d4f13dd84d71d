// Scripts of the level model that the flow code calls: load, prepare, new
// and reset, and the editor's property defaults.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/level/level_file.h"

namespace game {

ZDL_DECLARE_SCRIPT(prepare_level)
ZDL_DECLARE_SCRIPT(reset_level)

}  // namespace game
