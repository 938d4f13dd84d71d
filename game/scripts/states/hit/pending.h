// Scripts of other parts of the game that the damage, grab and item states
// call directly.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_end_animation)
ZDL_DECLARE_SCRIPT(scr_dust2)
ZDL_DECLARE_SCRIPT(scr_fxSprite)

}  // namespace game
