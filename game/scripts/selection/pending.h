// Scripts of the fighter and combat code that the attack selection calls.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(initiate_normal_attacks)
ZDL_DECLARE_SCRIPT(scr_resetHitList)
ZDL_DECLARE_SCRIPT(scr_dust)

}  // namespace game
