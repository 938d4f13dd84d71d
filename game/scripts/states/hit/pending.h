// Scripts of other parts of the game that the damage, grab and item states
// call directly.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"

namespace game {


}  // namespace game
