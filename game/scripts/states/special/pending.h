// Scripts of other parts of the game that these states call.
#pragma once

#include "game/kit/kit.h"

namespace game {

// fighter state machine helpers
ZDL_DECLARE_SCRIPT(scr_end_animation)
ZDL_DECLARE_SCRIPT(scr_use_energy)
// effects
ZDL_DECLARE_SCRIPT(scr_fxSprite)
ZDL_DECLARE_SCRIPT(scr_dust0)
ZDL_DECLARE_SCRIPT(scr_dust2)
ZDL_DECLARE_SCRIPT(scr_fxDustDash)

}  // namespace game
