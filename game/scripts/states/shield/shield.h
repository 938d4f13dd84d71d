// The Shield type's defence: braking, sliding, jumping out and a recovery
// whose speed follows the shield box's hit points. Found by name.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_Shield_Defend)

}  // namespace game
