// Motion of things that are not fighters (items, projectiles, push blocks),
// the level's wrap-around and the tumbling fighter's bounce.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(screen_wrap)
ZDL_DECLARE_SCRIPT(player_bounce)

}  // namespace game
