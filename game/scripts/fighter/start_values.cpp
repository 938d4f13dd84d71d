// The start values of a fighter's variables, and the input state that the
// input reader keeps from step to step.
#include "game/scripts/fighter/fighter.h"

#include "game/resources.h"

namespace game {

namespace fighter {

// The ground flag is written by the motion step, which first runs after the
// creation event: until then the fighter counts as off the ground.
void EnsureOnGround() {
    if (Value(self[onGround]).is_undefined()) self[onGround] = 0;
}

}  // namespace fighter

ZDL_SCRIPT(scr_player_initialize_stats_and_variables) {
    scr_Drassel_stats();
    fighter::EnsureOnGround();

    // Facing, posture and cancel flags.
    self[facing] = 1;
    self[attacking] = 0;
    self[defending] = 0;
    self[ledgegrabbed] = 0;
    self[fastFall] = 0;
    self[altLand] = 0;
    self[cancel] = 1;
    self[canDefendCancel] = 0;
    self[canJumpCancel] = 1;
    self[canLedgeGrab] = 0;
    self[noDI] = 0;
    self[stopMovement] = 0;
    self[stopMovementX] = 0;
    self[stopMovementY] = 0;
    self[jumpCount] = 0;

    // Moves used up in the air, and ledge blocking.
    self[disableUpSpecial] = 0;
    self[disableSideSpecial] = 0;
    self[disableAirDefend] = 0;
    self[disableLedgeGrab] = 0;

    // Motion of the current step.
    self[tempAccel] = 0;
    self[tempFric] = 0;
    self[onEdge] = 0;
    self[onGroundPrev] = self[onGround];
    self[onGroundBuffer] = self[onGround];
    self[image_indexPrev] = self[image_index];
    self[sprite_indexPrev] = self[sprite_index];
    self[hitlag] = 0;

    // Hit points, energy and resistances.
    self[hpMax] = 100;
    self[dmg] = 0;
    self[hp] = self[hpMax] - self[dmg];
    self[ppMax] = 100;
    self[pp] = 100;
    self[launchResist] = 100;
    self[stunResist] = 1;
    self[dmgMultiplier] = 1;
    self[upPP] = 100;
    self[specialDisable] = 0;

    // Dodges and charges.
    self[rollL] = 0;
    self[rollR] = 0;
    self[critCharge] = 0;
    self[specialCharge] = 0;

    // Damage states.
    self[stunTimer] = 0;
    self[tumbleTimer] = 0;
    self[dazeTimer] = 0;
    self[dazed] = 0;

    // Hits and holding.
    self[thrower] = self[id];
    self[holder] = self[id];
    self[attacker] = fighter::kNoone;
    self[outPrioritized] = 0;
    self[hitConnected] = 0;
    self[comboCount] = 0;
    self[koStarted] = 0;

    // Power-ups and pick-ups.
    self[invuln] = 0;
    self[spdBoost] = 0;
    self[dmgBoost] = 0;
    self[ppBoost] = 0;
    self[canGetPowerups] = 1;
    self[canGetItems] = 1;

    // Drawing.
    self[xscale] = 1;
    self[yscale] = 1;
    self[auraSize] = 1;
    self[trail] = 0;
    self[trailType] = "default";
    self[shake] = 0;
    self[shakeTimer] = 0;

    // HUD.
    self[guiX] = 0;
    self[guiY] = 0;
    self[dmgBar] = 0;
    self[hpPrev] = 0;
    self[hpBar] = 0;
    self[hpBarTimer] = 0;
    self[ppPrev] = 0;
    self[ppBar] = 0;
    self[ppBarTimer] = 0;

    // Moves the fighter may use.
    self[uAirDash] = 1;
    self[uWallJump] = 1;
    self[uWallSlide] = 1;
    self[uSpotDodge] = 1;
    self[uShield] = 1;
    self[uAirDefend] = 1;
    self[airDefendDisables] = 0;
    self[uWaveDash] = 1;
    self[uNeutralAttack] = 1;
    self[uUpAttack] = 1;
    self[uSideAttack] = 1;
    self[uDownAttack] = 1;
    self[uNeutralAirAttack] = 1;
    self[uUpAirAttack] = 1;
    self[uFrontAirAttack] = 1;
    self[uBackAirAttack] = 1;
    self[uDownAirAttack] = 1;
    self[uUpAttackCrit] = 1;
    self[uSideAttackCrit] = 1;
    self[uDownAttackCrit] = 1;
    self[uRunAttack] = 1;
    self[uNeutralSpecial] = 1;
    self[uUpSpecial] = 1;
    self[uSideSpecial] = 1;
    self[uDownSpecial] = 1;
    self[uGrab] = 1;
    self[uAirGrab] = 1;
    self[uDodge] = 1;

    // Computer fighters only.
    if (self[object_index] != obj::obj_hmnPlayer) {
        self[deathTimer] = 0;
        self[target] = fighter::kNoone;
        self[targetTimer] = 0;
        self[attackTimer] = 0;
        self[defendTimer] = 0;
        self[aiTimer] = 0;
        self[aiState] = 0;
        self[combatRange] = 120;
        self[aiWarning] = 0;
    }

    // Match, spawner and recharge.
    self[spawnerID] = self[id];
    self[respawnTimer] = 0;
    self[buttonPressed] = 0;
    self[buttonTimer] = 180;
    self[collectCount] = 0;
    self[hpRechargeSpeed] = 0.01;
    self[hpRechargeWait] = 120;
    self[ppRechargeSpeed] = 1;
    self[hpRechargeTimer] = 0;
    self[stock] = 3;
    return 0;
}

ZDL_SCRIPT(scr_player_initialize_input_buffers) {
    self[kAnalogLeftHPrev][2] = 0;
    self[kAnalogLeftVPrev][2] = 0;
    self[kAnalogRightHPrev][2] = 0;
    self[kAnalogRightVPrev][2] = 0;

    self[kUpPressBuffer] = 0;
    self[kDownPressBuffer] = 0;
    self[kLeftPressBuffer] = 0;
    self[kRightPressBuffer] = 0;
    self[kJumpPressBuffer] = 0;
    self[kAttackPressBuffer] = 0;
    self[kSpecialPressBuffer] = 0;
    self[kCritPressBuffer] = 0;
    self[kWalkPressBuffer] = 0;
    self[kGrabPressBuffer] = 0;
    self[kDefendPressBuffer] = 0;
    self[kCritUpPressBuffer] = 0;
    self[kCritDownPressBuffer] = 0;
    self[kCritLeftPressBuffer] = 0;
    self[kCritRightPressBuffer] = 0;
    self[kAcceptPressBuffer] = 0;
    self[kDeclinePressBuffer] = 0;
    self[kStartPressBuffer] = 0;

    self[kAnalogLeftDead] = 0;
    self[kAnalogRightDead] = 0;
    return 0;
}

}  // namespace game
