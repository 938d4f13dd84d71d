// The Sword type's state scripts: the rising multi-hit slash, the chargeable
// dash slash and the chargeable lunge. The state machine finds each by name.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_Sword_UpSpecial)
ZDL_DECLARE_SCRIPT(scr_Sword_SideSpecial)
ZDL_DECLARE_SCRIPT(scr_Sword_SideAttackCrit)

}  // namespace game
