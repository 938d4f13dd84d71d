// Scripts of other areas that the fighter objects call directly.
#pragma once

#include "game/kit/kit.h"
#include "game/scripts/fighter/fighter.h"
#include "game/scripts/input/input.h"
#include "game/scripts/selection/selection.h"
#include "game/scripts/movement/movement.h"

namespace game {

// Fighter set-up, stats, selection and state machine.

// Human input.

// Movement against the terrain.

// Hits and effects.
ZDL_DECLARE_SCRIPT(hitbox_collisions)
ZDL_DECLARE_SCRIPT(scr_shake)
ZDL_DECLARE_SCRIPT(scr_dust0)
ZDL_DECLARE_SCRIPT(scr_dust2)
ZDL_DECLARE_SCRIPT(scr_fxSprite)
ZDL_DECLARE_SCRIPT(scr_trail)

}  // namespace game
