// Scripts of other parts of the game that the movement code calls.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/movers/movers.h"

namespace game {

// Effects.
ZDL_DECLARE_SCRIPT(scr_fxSprite)
ZDL_DECLARE_SCRIPT(scr_fxDustImpact)
ZDL_DECLARE_SCRIPT(scr_dust)
// Bounce off terrain and the room wrap.

}  // namespace game
