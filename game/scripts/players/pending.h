// Scripts of other areas that the fighter objects call directly.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/input/input.h"
#include "game/scripts/selection/selection.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/combat/combat.h"

namespace game {

// Fighter set-up, stats, selection and state machine.

// Human input.

// Movement against the terrain.

// Hits and effects.

}  // namespace game
