// Scripts of other parts of the game that combat calls directly.
#pragma once

#include "game/kit/kit.h"

namespace game {

// The power-point hook, given the damage dealt.
ZDL_DECLARE_SCRIPT(scr_ppUp)

}  // namespace game
