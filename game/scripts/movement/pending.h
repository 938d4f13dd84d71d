// Scripts of other parts of the game that the movement code calls.
#pragma once

#include "game/kit/kit.h"

namespace game {

// Effects.
ZDL_DECLARE_SCRIPT(scr_fxSprite)
ZDL_DECLARE_SCRIPT(scr_fxDustImpact)
ZDL_DECLARE_SCRIPT(scr_dust)
// Bounce off terrain and the room wrap.
ZDL_DECLARE_SCRIPT(player_bounce)
ZDL_DECLARE_SCRIPT(screen_wrap)

}  // namespace game
