// The gun states: the basic type's three states for a picked-up gun, and the
// Rifle, Shotgun and Pistol types' own state scripts. The state machine finds
// each by name ("scr_" + type word + "_" + state name).
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(scr_Drassel_Shotgun)
ZDL_DECLARE_SCRIPT(scr_Drassel_NeutralRifle)
ZDL_DECLARE_SCRIPT(scr_Drassel_SideRifle)

ZDL_DECLARE_SCRIPT(scr_Rifle_NeutralAttack)
ZDL_DECLARE_SCRIPT(scr_Rifle_SideAttack)
ZDL_DECLARE_SCRIPT(scr_Rifle_SideAttackCrit)
ZDL_DECLARE_SCRIPT(scr_Rifle_FrontAirAttack)
ZDL_DECLARE_SCRIPT(scr_Rifle_NeutralSpecial)
ZDL_DECLARE_SCRIPT(scr_Rifle_DownSpecial)
ZDL_DECLARE_SCRIPT(scr_Rifle_UpSpecial)
ZDL_DECLARE_SCRIPT(scr_Rifle_NeutralAirAttack)
ZDL_DECLARE_SCRIPT(scr_Rifle_BackAirAttack)

ZDL_DECLARE_SCRIPT(scr_Shotgun_NeutralSpecial)
ZDL_DECLARE_SCRIPT(scr_Shotgun_DownSpecial)
ZDL_DECLARE_SCRIPT(scr_Shotgun_SideAttackCrit)
ZDL_DECLARE_SCRIPT(scr_Shotgun_SideSpecial)
ZDL_DECLARE_SCRIPT(scr_Shotgun_SideAttack)
ZDL_DECLARE_SCRIPT(scr_Shotgun_NeutralAttack)
ZDL_DECLARE_SCRIPT(scr_Shotgun_FrontAirAttack)
ZDL_DECLARE_SCRIPT(scr_Shotgun_BackAirAttack)
ZDL_DECLARE_SCRIPT(scr_Shotgun_NeutralAirAttack)

ZDL_DECLARE_SCRIPT(scr_Pistol_NeutralSpecial)
ZDL_DECLARE_SCRIPT(scr_Pistol_SideSpecial)
ZDL_DECLARE_SCRIPT(scr_Pistol_DownSpecial)
ZDL_DECLARE_SCRIPT(scr_Pistol_UpSpecial)

namespace guns {

// Left or right held (each operand of the or counts from 1).
bool SideHeld();
// Left or right pressed within its buffer.
bool SidePressed();
// The turn of a fresh press: right, then left (left wins).
void TurnToPressedSide(kit::OwnVar pressBuffer);

// The side fire's ways out, in order: defend rolls (a side held) or
// shields; a release of `hold` walks or runs on at the same frame (a side
// held) or stands; no side held hands over to `neutral` at the same frame of
// the first half. True when the state was left.
bool LeaveSideFire(kit::OwnVar hold, kit::OwnVar neutral);

// The loop of an animation in two halves (frames 0 to 35 and 36 to the
// last), for the image_speed now in force.
void TwoHalfLoop();

// The carried item's ammunition (the item must exist).
Value Ammo();
void SpendAmmo(const Value& shots);

// A shot of `object` from the muzzle: 8 ahead, 3 to 5 above the middle.
Value MuzzleShot(int object);

// The hit box of the bullet in scope: a light hitmarker hit, straight ahead.
void BulletBox(const Value& dmg, const Value& base, const Value& stun);

// The crit charge while attack is held. A release jumps to `releaseFrame` and
// runs its step at once: true then, and the caller's step is over.
bool ChargeCrit(int releaseFrame);

// The charged blast's box in front of the fighter, stronger with the charge;
// `hitmarker` also sets the hitmarker hit type.
void CritBlastBox(const Value& baseDamage, bool hitmarker);

}  // namespace guns
}  // namespace game
