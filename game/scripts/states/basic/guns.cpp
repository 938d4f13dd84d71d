// The basic type's gun states: the chargeable shotgun blast, and the rifle's
// automatic fire standing (bullets, paid with energy) and on the move (energy
// blasts); with the helpers the gun types share.
#include "game/scripts/states/basic/guns.h"

#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

namespace guns {

bool SideHeld() { return on(kLeftHold) || on(kRightHold); }

bool SidePressed() { return on(kLeftPressBuffer) || on(kRightPressBuffer); }

void TurnToPressedSide(kit::OwnVar pressBuffer) {
    // Without a fresh press facing stays as it was, which lets the fighter strafe backwards while
    // still aiming the same way.
    if (!set(pressBuffer)) return;
    if (set(kRightPressBuffer)) self[facing] = 1;
    if (set(kLeftPressBuffer)) self[facing] = -1;
}

// On true the state has already been changed, so the caller must return at once and do nothing
// more in its step.
bool LeaveSideFire(kit::OwnVar hold, kit::OwnVar neutral) {
    if (set(kDefendHold)) {
        Goto(SideHeld() ? Roll : Defend);
        return true;
    }
    if (!set(hold)) {
        if (SideHeld())
            GotoKeepFrame(set(kWalkHold) ? Walk : Run);
        else
            Goto(Idle);
        return true;
    }
    if (!SideHeld()) {
        self[state] = self[neutral];
        // Maps a second-half frame to its match in the first half, such as 40 to 4, so the firing
        // rhythm is kept across the change.
        if (self[image_index] >= Value(36)) self[image_index] -= 36;
        bi::event_user(0);
        return true;
    }
    return false;
}

void TwoHalfLoop() {
    if (self[image_speed] == Value(1)) {
        // The order matters: the last frame goes to 36, and if that line came first, this one
        // would send it straight on to 0.
        if (Frame(36)) self[image_index] = 0;
        if (self[image_index] == self[image_number] - 1) self[image_index] = 36;
    } else if (self[image_speed] == Value(-1)) {
        // Playing backwards, each half wraps from its first frame to its last: 0 to 35, and 36 to
        // the end of the animation.
        if (Frame(0)) self[image_index] = 35;
        if (Frame(36)) self[image_index] = self[image_number] - 1;
    }
}

Value Ammo() { return of(self[carrying])[ammo]; }

void SpendAmmo(const Value& shots) { of(self[carrying])[ammo] -= shots; }

// Reads the position and facing of self, so it must be called with the shooter in scope, before
// entering the new shot.
Value MuzzleShot(int object) {
    return bi::instance_create(self[x] + 8 * self[facing], self[y] - self[mh] - bi::random_range(3, 5), object);
}

void BulletBox(const Value& dmg, const Value& base, const Value& stun) {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[damage] = dmg;
        self[launchPower] = 0;
        self[launchPowerBase] = base;
        self[launchAngle] = 0;
        self[stunPower] = stun;
        self[hitWait] = 0;
        self[active] = 1;
        self[hitType] = "hitmarker";
        self[hitSound] = snd::snd_hitmarkerHit0;
        self[priority] = 0;
        self[hitLagMod] = 0;
    }
}

bool ChargeCrit(int releaseFrame) {
    self[auraSize] = 3;
    // Must be taken before the release moves image_index. In the shotgun's charge, frames 30 to 47
    // give 6 to 9; computed after the jump to 48, it would be 9 however early the release came.
    self[critCharge] = bi::floor(self[image_index] / 5);
    if (set(kAttackHold)) return false;
    self[image_index] = releaseFrame;
    bi::event_user(0);
    return true;
}

void CritBlastBox(const Value& baseDamage, bool hitmarker) {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 48 * other[facing];
        self[ypos] = -20;
        self[image_xscale] = 4;
        self[image_yscale] = 3;
        self[launchAngle] = 45;
        // The charge lives on the fighter, which is other inside this loop. The shotgun's base
        // damage of 20 with charges 6 to 9 gives damage 26 to 29 and launchPower 16 to 19.
        self[launchPower] = 10 + other[critCharge];
        self[launchPowerBase] = 4;
        self[damage] = baseDamage + other[critCharge];
        self[priority] = 9;
        self[hitSound] = snd::snd_hitmarkerHit0;
        if (hitmarker) self[hitType] = "hitmarker";
    }
}

}  // namespace guns

namespace {

// One bullet straight ahead, paid with a point of energy.
void RifleBullet() {
    self[pp] -= 1;
    scr_sound_random(snd::snd_gunshot0);
    const Value bullet = guns::MuzzleShot(obj::obj_proBullet0);
    for ([[maybe_unused]] CInstance* b : with(bullet)) {
        // The thrower is set first because team and facing are read through it on the next lines.
        self[thrower] = other[id];
        self[team] = of(self[thrower])[team];
        self[facing] = of(self[thrower])[facing];
        self[vx] = 5 * self[facing];
        self[vy] = bi::random_range(-1, 1);
        self[alarm][0] = 20;
        // Called inside the loop so that self is the bullet and the values go to the bullet's hit
        // box, not the fighter's.
        guns::BulletBox(0.5, 1, 1);
    }
}

// One energy blast ahead; free.
void RifleBlast() {
    scr_sound_random(snd::snd_gunshot0);
    const Value blast = guns::MuzzleShot(obj::obj_proKiBlast);
    for ([[maybe_unused]] CInstance* b : with(blast)) {
        self[thrower] = other[id];
        self[team] = of(self[thrower])[team];
        self[vx] = 5 * of(self[thrower])[facing];
        self[vy] = bi::random_range(-1, 1);
        self[alarm][0] = 10;
        // Unlike BulletBox, this leaves active and hitSound as the blast's own box has them. Both
        // launch values are 0, so the hit stuns without a push.
        for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
            self[damage] = 0.5;
            self[launchPower] = 0;
            self[launchPowerBase] = 0;
            self[launchAngle] = 0;
            self[stunPower] = 1;
            self[hitWait] = 0;
            self[hitType] = "hitmarker";
            self[priority] = 0;
            self[hitLagMod] = 0;
        }
    }
}

}  // namespace

// Still up to frame 5, a charge from frame 30 that a release cuts short, the
// blast from frame 48 and the box off from frame 55.
ZDL_SCRIPT(scr_Drassel_Shotgun) {
    self[sprite] = "_Shotgun_";
    self[image_speed] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[ignoreLedges] = 0;
    bi::show_debug_message(Value("image_index: ") + bi::string(self[image_index]));

    // Frames 6 to 29 match none of these branches, so the script neither holds nor moves the
    // fighter between this hold and the charge.
    if (self[image_index] <= Value(5)) {
        self[stopMovementX] = 1;
        self[vy] = 0;
    } else if (Frames(30, 47)) {
        // On a release the step for frame 48 has already run inside the call. Going on from here
        // would end the step a second time.
        if (guns::ChargeCrit(48)) return 0;
    } else if (Frames(48, 54)) {
        if (Frame(48)) scr_sound_random(snd::snd_shotgunBlast0);
        self[vx] = -1 * self[facing];
        guns::CritBlastBox(20, false);
    } else if (self[image_index] >= Value(55)) {
        self[vx] = 0;
        of(self[hitBox])[active] = 0;
    }
    scr_end_animation();
    return 0;
}

// Fire straight ahead while attack is held: a bullet on every sixth frame.
ZDL_SCRIPT(scr_Drassel_NeutralRifle) {
    self[image_speed] = 1;
    // The tests below compare exact frames, and a state entered with its frame kept may bring a
    // fraction along.
    self[image_index] = bi::floor(self[image_index]);
    self[cancel] = 0;
    self[canJumpCancel] = 1;
    self[attacking] = 1;
    self[altLand] = 1;
    if (set(onGround)) {
        self[noDI] = 1;
        self[ignoreLedges] = 0;
    }
    self[sprite] = "_NeutralRifle_";

    if (!set(kAttackHold)) {
        Goto(Idle);
        return 0;
    }
    // The side state hands back only when no side is held, the opposite of this test, so the two
    // cannot pass the fighter back and forth within a step.
    if (guns::SideHeld()) {
        GotoKeepFrame(SideRifle);
        return 0;
    }
    // Fires at frames 5, 11, 17 and so on. It comes before the wrap below, so a shot due on the
    // last frame is not lost.
    if (mod(self[image_index] + 1, 6) == Value(0)) RifleBullet();
    if (self[image_index] == self[image_number] - 1) self[image_index] = 0;
    return 0;
}

// Fire on the move: energy blasts on every sixth frame while the fighter
// strafes on the ground or drifts in the air.
ZDL_SCRIPT(scr_Drassel_SideRifle) {
    self[sprite] = "_SideRifle_";
    self[cancel] = 0;
    self[canJumpCancel] = 1;
    self[attacking] = 1;
    self[altLand] = 1;
    if (mod(self[image_index], 6) == Value(0) && self[image_index] >= Value(36)) scr_dust0();
    // Turns first, so a blast fired later in this step already goes to the new side.
    guns::TurnToPressedSide(kAttackPressBuffer);

    if (guns::LeaveSideFire(kAttackHold, NeutralRifle)) return 0;
    // image_speed is still the value left by the previous step. Strafing backwards sets it to -1,
    // so no blast is fired then.
    if (self[image_speed] == Value(1) && mod(self[image_index], 6) == Value(0)) RifleBlast();

    if (set(onGround)) {
        self[noDI] = 1;
        if (self[image_index] >= Value(36)) self[image_index] -= 36;
        // Facing is 1 or -1, and truth here follows GameMaker, where a negative number is false; a
        // plain C++ test would take both for true.
        const bool right = truthy(self[facing]);
        if (set(kLeftHold)) {
            self[vx] = -self[vxMax];
            self[image_speed] = right ? -1 : 1;
        }
        // Runs after the left test, so right wins when both are held. Facing right and moving
        // right gives image_speed 1; facing left, the same move plays backwards.
        if (set(kRightHold)) {
            self[vx] = self[vxMax];
            self[image_speed] = right ? 1 : -1;
        }
        self[ignoreLedges] = 0;
    } else {
        self[sprite] = "_SideAirRifle_";
    }
    // Comes last because it picks the loop direction from the image_speed chosen just above.
    guns::TwoHalfLoop();
    return 0;
}

}  // namespace game
