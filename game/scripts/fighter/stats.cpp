// The fighter types' stats: movement and resistance constants by type word.
#include "game/scripts/fighter/fighter.h"


namespace game {

namespace {

// One row of stats, in the order the scripts write them.
struct Stats {
    // SetStats callers fill this by position, so reordering, inserting or removing a member shifts
    // the values of each row below. In the first row, {1, 0.2, 0.4, 0.01, 1, 2, 3.75, ...} gives
    // groundFric 0.2, airFric 0.01 and vxMaxRun 3.75. A row that is too short still compiles, and
    // its last members become 0.
    double groundAccel, groundFric, airAccel, airFric, vxMax, vxMaxAir, vxMaxRun, vyMax, vyMaxWall, vyMaxFastFall,
        jumpMax, jumpHeight, gravNorm, gravWall, rollSpeed, slideSpeed, hpMax, launchResist, stunResist;
};

// Writes the row into the running instance, so a stats script has to run with the fighter as self.
// The left side names the instance's variable and the right side the struct member. A new stat
// needs a member, a line here and a value in each row.
void SetStats(const Stats& s) {
    self[groundAccel] = s.groundAccel;
    self[groundFric] = s.groundFric;
    self[airAccel] = s.airAccel;
    self[airFric] = s.airFric;
    self[vxMax] = s.vxMax;
    self[vxMaxAir] = s.vxMaxAir;
    self[vxMaxRun] = s.vxMaxRun;
    self[vyMax] = s.vyMax;
    self[vyMaxWall] = s.vyMaxWall;
    self[vyMaxFastFall] = s.vyMaxFastFall;
    self[jumpMax] = s.jumpMax;
    self[jumpHeight] = s.jumpHeight;
    self[gravNorm] = s.gravNorm;
    self[gravWall] = s.gravWall;
    self[rollSpeed] = s.rollSpeed;
    self[slideSpeed] = s.slideSpeed;
    self[hpMax] = s.hpMax;
    self[launchResist] = s.launchResist;
    self[stunResist] = s.stunResist;
}

}  // namespace

// By position: vyMaxWall 2, vyMaxFastFall 5, jumpMax 2, jumpHeight 6, gravNorm and gravWall both
// 0.3, hpMax 100, launchResist 100, stunResist 1.
ZDL_SCRIPT(scr_Drassel_stats) {
    SetStats({1, 0.2, 0.4, 0.01, 1, 2, 3.75, 4, 2, 5, 2, 6, 0.3, 0.3, 10, 7, 100, 100, 1});
    return 0;
}

// The only row with vxMax 3 and airFric 0.2; the others have 1 and 0.01 there.
ZDL_SCRIPT(scr_Zode_stats) {
    SetStats({1, 0.3, 0.2, 0.2, 3, 2.5, 5, 4, 2, 7, 2, 6, 0.3, 0.8, 10, 7, 100, 100, 1});
    return 0;
}

// Differs from the scr_Drassel_stats row in two places: vyMaxWall is 1 instead of 2, and
// vyMaxFastFall is 7 instead of 5.
ZDL_SCRIPT(scr_Sword_stats) {
    SetStats({1, 0.2, 0.4, 0.01, 1, 2, 3.75, 4, 1, 7, 2, 6, 0.3, 0.3, 10, 7, 100, 100, 1});
    return 0;
}

// Both resistances are doubled against the Switch row (launchResist 200, stunResist 2), with
// gravNorm 0.4 and the lowest vxMaxRun, 3.5.
ZDL_SCRIPT(scr_Shield_stats) {
    SetStats({1, 0.2, 0.4, 0.01, 1, 2, 3.5, 4, 2, 7, 2, 6, 0.4, 0.8, 10, 7, 100, 200, 2});
    return 0;
}

ZDL_SCRIPT(scr_Switch_stats) {
    SetStats({1, 0.2, 0.4, 0.01, 1, 2, 4.25, 4, 2, 7, 2, 6, 0.3, 0.8, 10, 7, 100, 100, 1});
    return 0;
}

// Same as the Switch row except that vxMaxAir goes from 2 to 6 and vxMaxRun from 4.25 to 6. Keep
// the other seventeen values equal if the two are meant to differ in speed alone.
ZDL_SCRIPT(scr_SwitchTriggered_stats) {
    SetStats({1, 0.2, 0.4, 0.01, 1, 6, 6, 4, 2, 7, 2, 6, 0.3, 0.8, 10, 7, 100, 100, 1});
    return 0;
}

// A fighter that takes a pistol keeps the stats it had.
ZDL_SCRIPT(scr_Pistol_stats) { return 0; }

// The boss: its stats, then most of its state and flags afresh.
ZDL_SCRIPT(scr_Boss_stats) {
    SetStats({1, 0.2, 0.4, 0.01, 1, 2, 6, 4, 2, 7, 2, 6, 0.15, 0.8, 10, 7, 100, 200, 1});
    // Comes before the block below, which reads onGround to fill onGroundPrev.
    fighter::EnsureOnGround();

    self[facing] = 1;
    self[attacking] = 0;
    self[defending] = 0;
    self[ledgegrabbed] = 0;
    self[fastFall] = 0;
    self[altLand] = 0;
    self[cancel] = 1;
    self[canJumpCancel] = 1;
    self[canLedgeGrab] = 0;
    self[noDI] = 0;
    self[stopMovement] = 0;
    self[stopMovementX] = 0;
    self[stopMovementY] = 0;
    self[jumpCount] = 0;
    self[disableUpSpecial] = 0;
    self[disableSideSpecial] = 0;
    self[disableAirDefend] = 0;
    self[disableLedgeGrab] = 0;
    self[tempAccel] = 0;
    self[tempFric] = 0;
    self[onEdge] = 0;
    // The three previous-step values start equal to the current ones, so a comparison made right
    // after this script finds no change.
    self[onGroundPrev] = self[onGround];
    self[image_indexPrev] = self[image_index];
    self[sprite_indexPrev] = self[sprite_index];
    self[hitlag] = 0;
    // hpMax, launchResist and stunResist are assigned again here after SetStats, so these later
    // lines decide the boss's final values.
    self[hpMax] = 100;
    self[dmg] = -100;
    // Needs hpMax and dmg set first. The negative dmg adds health: 100 - (-100) = 200, twice
    // hpMax.
    self[hp] = self[hpMax] - self[dmg];
    self[ppMax] = 100;
    self[pp] = 0;
    self[launchResist] = 200;
    self[stunResist] = 1;
    self[specialDisable] = 0;
    self[rollL] = 0;
    self[rollR] = 0;
    self[critCharge] = 0;
    self[specialCharge] = 0;
    self[stunTimer] = 0;
    self[tumbleTimer] = 0;
    self[dazeTimer] = 0;
    self[dazed] = 0;
    self[thrower] = self[id];
    self[outPrioritized] = 0;
    self[hitConnected] = 0;
    self[comboCount] = 0;
    self[invuln] = 0;
    self[xscale] = 1;
    self[yscale] = 1;
    self[auraSize] = 1;
    self[trail] = 0;
    self[trailType] = "default";
    self[shake] = 0;
    self[shakeTimer] = 0;
    self[color] = 0;
    self[guiX] = 0;
    self[guiY] = 0;
    self[hpPrev] = 0;
    self[hpBar] = 0;
    self[hpBarTimer] = 0;
    self[ppPrev] = 0;
    self[ppBar] = 0;
    self[ppBarTimer] = 0;
    self[uAirDash] = 0;
    // The global is read once. Unlocking specials later does not change these four flags until the
    // script runs again.
    const double specials = truthy(global[unlockSpecials]) ? 1 : 0;
    self[uUpSpecial] = specials;
    self[uNeutralSpecial] = specials;
    self[uSideSpecial] = specials;
    self[uDownSpecial] = specials;
    self[spawnerID] = self[id];
    self[buttonPressed] = 0;
    self[buttonTimer] = 180;
    self[collectCount] = 0;
    return 0;
}

}  // namespace game
