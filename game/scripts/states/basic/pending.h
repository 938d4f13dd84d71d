// Scripts of the fighter's other parts that the basic states call: the end of
// an animation, the dust and sprite effects, and the hit box's hit list.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"

namespace game {


}  // namespace game
