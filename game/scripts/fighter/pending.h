// Scripts of other parts of the game that the fighter's state machine calls:
// the pick-up feedback and the trigger causes.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/movement/movement.h"

namespace game {


}  // namespace game
