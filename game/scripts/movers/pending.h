// Scripts of the fighter movement and the hit detection that the movers call.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/combat/combat.h"

namespace game {


}  // namespace game
