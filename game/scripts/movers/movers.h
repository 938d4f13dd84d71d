// Motion of things that are not fighters (items, projectiles, push blocks),
// the level's wrap-around and the tumbling fighter's bounce.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(screen_wrap)
ZDL_DECLARE_SCRIPT(player_bounce)
ZDL_DECLARE_SCRIPT(item_movement)
ZDL_DECLARE_SCRIPT(projectile_movement)
ZDL_DECLARE_SCRIPT(push_block_movement)

// At the end of a mover's step: wraps round a wrapping level, or removes the
// mover once it is far outside a level that does not wrap.
void leave_room_or_wrap();

}  // namespace game
