// The basic fighter's charged ground attacks, specials, shield and dodges:
// state scripts the state machine runs once per step as the fighter.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_Drassel_UpAttackCrit)
ZDL_DECLARE_SCRIPT(scr_Drassel_SideAttackCrit)
ZDL_DECLARE_SCRIPT(scr_Drassel_DownAttackCrit)
ZDL_DECLARE_SCRIPT(scr_Drassel_NeutralSpecial)
ZDL_DECLARE_SCRIPT(script174)
ZDL_DECLARE_SCRIPT(scr_Drassel_UpSpecial)
ZDL_DECLARE_SCRIPT(scr_Drassel_DownSpecial)
ZDL_DECLARE_SCRIPT(scr_Drassel_SideSpecial)
ZDL_DECLARE_SCRIPT(scr_Drassel_Defend)
ZDL_DECLARE_SCRIPT(scr_Drassel_SpotDodge)
ZDL_DECLARE_SCRIPT(scr_Drassel_Roll)
ZDL_DECLARE_SCRIPT(scr_Drassel_Slide)

namespace special {

// The hit box of a charge-ball shot of the given charge (specialCharge / 10).
struct KiBlastPower {
    Value damage, launchPower, launchPowerBase, stunPower, hitLagMod, priority;
};
KiBlastPower KiBlastPowerOf(const Value& charge);
// The first frame of the shot's frame group for a charge.
Value KiBlastFrameGroup(const Value& charge);

}  // namespace special
}  // namespace game
