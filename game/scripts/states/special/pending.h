// Scripts of other parts of the game that these states call.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"

namespace game {

// fighter state machine helpers
// effects

}  // namespace game
