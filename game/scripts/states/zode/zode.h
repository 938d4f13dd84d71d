// The Zode type's state scripts: the braked air burst of energy blasts, the
// charged close blast, its wall jump and the two rapid-fire specials. The
// state machine finds each by name.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_Zode_FrontAirAttack)
ZDL_DECLARE_SCRIPT(scr_Zode_SideAttackCrit)
ZDL_DECLARE_SCRIPT(scr_Zode_WallJump)
ZDL_DECLARE_SCRIPT(scr_Zode_NeutralSpecial)
ZDL_DECLARE_SCRIPT(scr_Zode_SideSpecial)

}  // namespace game
