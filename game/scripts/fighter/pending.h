// Scripts of other parts of the game that the fighter's state machine calls:
// the pick-up feedback and the trigger causes.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"

namespace game {

ZDL_DECLARE_SCRIPT(trigger_cause)

}  // namespace game
