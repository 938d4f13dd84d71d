// Scripts of the fighter and combat code that the attack selection calls.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/combat/combat.h"

namespace game {


}  // namespace game
