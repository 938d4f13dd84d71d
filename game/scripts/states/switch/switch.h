// The Switch type's state scripts: no shield, a run at full speed in the
// facing direction, and its wall jump. The state machine finds each by name.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_Switch_Defend)
ZDL_DECLARE_SCRIPT(scr_Switch_Run)
ZDL_DECLARE_SCRIPT(scr_Switch_WallJump)

}  // namespace game
