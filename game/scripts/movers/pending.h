// Scripts of the fighter movement and the hit detection that the movers call.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_handle_subpixel_movement)
ZDL_DECLARE_SCRIPT(platform_check)
ZDL_DECLARE_SCRIPT(hitbox_collisions)

}  // namespace game
