// Scripts of the fighter's other parts that the basic states call: the end of
// an animation, the dust and sprite effects, and the hit box's hit list.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_end_animation)
ZDL_DECLARE_SCRIPT(scr_dust)
ZDL_DECLARE_SCRIPT(scr_dust0)
ZDL_DECLARE_SCRIPT(scr_dust2)
ZDL_DECLARE_SCRIPT(scr_fxDustDash)
ZDL_DECLARE_SCRIPT(scr_fxSprite)
ZDL_DECLARE_SCRIPT(scr_resetHitList)

}  // namespace game
