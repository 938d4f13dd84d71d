// Scripts of other parts of the game that the movement code calls.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/movers/movers.h"
#include "game/scripts/combat/combat.h"

namespace game {

// Effects.
// Bounce off terrain and the room wrap.

}  // namespace game
