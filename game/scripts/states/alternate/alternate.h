// Move scripts that no state lookup forms; each is found by its own name.
// The Pistol gunfire neutral attack, "____scr_Pistol_NeutralAttack", has a
// name C++ reserves and is reached through the runtime's lookup only.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_Pistol_DownAirAttack_)
ZDL_DECLARE_SCRIPT(scr_Drassel_FrontAirAttack_rapid_kick_)
ZDL_DECLARE_SCRIPT(scr_Drassel_FrontAirAttack_powerKick)

}  // namespace game
