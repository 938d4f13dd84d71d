// Scripts of other parts of the game that combat calls directly.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"

namespace game {

// The power-point hook, given the damage dealt.

}  // namespace game
