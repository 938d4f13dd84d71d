// The basic fighter type's state scripts: standing, crouching, pushing,
// walking, dashing, running, braking, pivoting, jumping, wall slide and wall
// jump, air and landing, teetering, ledge and climb, and its ground, running,
// wall and air attacks. The state machine finds each by name.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_Drassel_Idle)
ZDL_DECLARE_SCRIPT(scr_Drassel_Crouch)
ZDL_DECLARE_SCRIPT(scr_Drassel_Push)
ZDL_DECLARE_SCRIPT(scr_Drassel_Walk)
ZDL_DECLARE_SCRIPT(scr_Drassel_Dash)
ZDL_DECLARE_SCRIPT(scr_Drassel_Run)
ZDL_DECLARE_SCRIPT(scr_Drassel_Brake)
ZDL_DECLARE_SCRIPT(scr_Drassel_Pivot)
ZDL_DECLARE_SCRIPT(scr_Drassel_Jump0)
ZDL_DECLARE_SCRIPT(scr_Drassel_Jump1)
ZDL_DECLARE_SCRIPT(scr_Drassel_Jump2)
ZDL_DECLARE_SCRIPT(scr_Drassel_WallJump)
ZDL_DECLARE_SCRIPT(scr_Drassel_Wall)
ZDL_DECLARE_SCRIPT(scr_Drassel_Air)
ZDL_DECLARE_SCRIPT(scr_Drassel_Land)
ZDL_DECLARE_SCRIPT(scr_Drassel_Teeter)
ZDL_DECLARE_SCRIPT(scr_Drassel_Ledge)
ZDL_DECLARE_SCRIPT(scr_Drassel_Climb)
ZDL_DECLARE_SCRIPT(scr_Drassel_SideAttack)
ZDL_DECLARE_SCRIPT(scr_Drassel_NeutralAttack)
ZDL_DECLARE_SCRIPT(scr_Drassel_UpAttack)
ZDL_DECLARE_SCRIPT(scr_Drassel_DownAttack)
ZDL_DECLARE_SCRIPT(scr_Drassel_RunAttack)
ZDL_DECLARE_SCRIPT(scr_Drassel_WallAttack)
ZDL_DECLARE_SCRIPT(scr_Drassel_NeutralAirAttack)
ZDL_DECLARE_SCRIPT(scr_Drassel_UpAirAttack)
ZDL_DECLARE_SCRIPT(scr_Drassel_FrontAirAttack)
ZDL_DECLARE_SCRIPT(scr_Drassel_BackAirAttack)
ZDL_DECLARE_SCRIPT(scr_Drassel_DownAirAttack)

}  // namespace game
