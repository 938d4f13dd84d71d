// Scripts of the fighter movement and the hit detection that the movers call.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/movement/movement.h"

namespace game {

ZDL_DECLARE_SCRIPT(hitbox_collisions)

}  // namespace game
