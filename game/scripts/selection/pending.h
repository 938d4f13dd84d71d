// Scripts of the fighter and combat code that the attack selection calls.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/fighter/fighter.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_resetHitList)
ZDL_DECLARE_SCRIPT(scr_dust)

}  // namespace game
