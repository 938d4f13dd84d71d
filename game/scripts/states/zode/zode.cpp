// The Zode type's moves: a burst of three energy blasts while braked in the
// air, a charged blast at close range, a wall jump that drifts back to air
// speed, and rapid fire on the spot or while walking.
#include "game/scripts/states/zode/zode.h"

#include "game/scripts/states/basic/guns.h"
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

namespace {

// One of the air burst's energy blasts.
void FireKiBlast() {
    const Value blast = guns::MuzzleShot(obj::obj_proKiBlast);
    for ([[maybe_unused]] CInstance* shot : with(blast)) {
        self[thrower] = other[id];
        self[team] = of(self[thrower])[team];
        self[vx] = 5 * of(self[thrower])[facing];
        for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
            self[damage] = 3;
            self[launchPower] = 1;
            self[launchPowerBase] = 5;
            self[launchAngle] = 45;
            self[stunPower] = 1;
            self[hitWait] = 0;
            self[hitType] = "hitmarker";
            self[priority] = 5;
            self[hitLagMod] = 0;
        }
    }
}

// A bullet of the rapid fire: the neutral special aims it by the bullet's
// own facing, the side special by the thrower's; the two differ in lifetime
// and base knock-back.
void FireBullet(bool ownFacing, const Value& lifetime, const Value& base) {
    const Value bullet = guns::MuzzleShot(obj::obj_proBullet0);
    for ([[maybe_unused]] CInstance* shot : with(bullet)) {
        self[thrower] = other[id];
        self[team] = of(self[thrower])[team];
        self[facing] = of(self[thrower])[facing];
        self[vx] = 5 * (ownFacing ? self[facing].get() : of(self[thrower])[facing].get());
        self[vy] = bi::random_range(-1, 1);
        self[alarm][0] = lifetime;
        guns::BulletBox(0.5, base, 0);
    }
}

void Brakes(const Value& on) {
    self[stopMovement] = on;
    self[stopMovementX] = on;
    self[stopMovementY] = on;
}

}  // namespace

ZDL_SCRIPT(scr_Zode_FrontAirAttack) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[image_speed] = 1;
    self[sprite] = "_FrontAirAttack_";

    if (!set(kDownHold)) Brakes(1);
    if (Frame(15) || Frame(21) || Frame(27)) {
        scr_sound_random(snd::snd_gunshot1);
        FireKiBlast();
    }
    if (self[image_index] >= Value(30)) Brakes(0);
    return 0;
}

ZDL_SCRIPT(scr_Zode_SideAttackCrit) {
    self[sprite] = "_SideAttackCrit_";
    self[image_speed] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[ignoreLedges] = 0;

    if (self[image_index] <= Value(5)) {
        self[stopMovementX] = 1;
    } else if (Frames(30, 47)) {
        if (guns::ChargeCrit(48)) return 0;
    } else if (Frames(48, 54)) {
        if (Frame(48)) scr_sound_random(snd::snd_shotgunBlast0);
        self[vx] = -self[facing];
        guns::CritBlastBox(20, true);
    } else if (self[image_index] >= Value(55)) {
        self[vx] = 0;
        for ([[maybe_unused]] CInstance* box : with(self[hitBox])) self[active] = 0;
    }
    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Zode_WallJump) {
    self[noDI] = 1;
    self[cancel] = 0;
    self[image_speed] = 1;
    self[sprite] = "_WallJump_";

    if (Frame(0)) {
        // Away from the wall: 0 between two walls.
        if (on(cLeft) || on(cRight)) self[facing] = self[cLeft] - self[cRight];
        self[vx] = 0;
        self[vy] = 0;
        self[image_index] += 1;
    } else if (Frame(2)) {
        scr_sound_random(snd::snd_wallJump);
        self[vy] = -self[jumpHeight];
        self[vx] = 0.75 * self[jumpHeight] * self[facing];
    } else if (on(uWallSlide) && (on(cLeft) || on(cRight)) && self[image_index] >= Value(3)) {
        self[hitlag] = 3;
        Goto(Wall);
        return 0;
    }

    // The last two frames drift back to the air speed.
    if (bi::floor(self[image_index]) >= self[image_number] - 2)
        self[vx] = Approach(self[vx], self[facing] * self[vxMaxAir], 0.5);
    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Zode_NeutralSpecial) {
    self[image_speed] = 1;
    self[image_index] = bi::floor(self[image_index]);
    self[cancel] = 0;
    self[canJumpCancel] = 1;
    self[attacking] = 1;
    self[altLand] = 1;

    if (set(onGround)) {
        self[noDI] = 1;
        self[ignoreLedges] = 0;
        self[sprite] = "_NeutralSpecial_";
    } else {
        self[sprite] = "_SideAirSpecial_";
    }

    if (!set(kSpecialHold)) {
        Goto(Idle);
        return 0;
    }
    if (guns::SideHeld()) {
        // The fire goes on at the same frame.
        GotoKeepFrame(SideSpecial);
        return 0;
    }
    if (Mod(self[image_index] + 1, 6) == Value(0)) {
        self[pp] -= 1;
        scr_sound_random(snd::snd_gunshot0);
        FireBullet(true, 20, 1);
    }

    if (self[image_index] == self[image_number] - 1) self[image_index] = 0;
    return 0;
}

ZDL_SCRIPT(scr_Zode_SideSpecial) {
    self[sprite] = "_SideSpecial_";
    self[cancel] = 0;
    self[canJumpCancel] = 1;
    self[attacking] = 1;
    self[altLand] = 1;

    if (Mod(self[image_index], 6) == Value(0) && self[image_index] >= Value(36)) scr_dust0();

    guns::TurnToPressedSide(kSpecialPressBuffer);

    if (guns::LeaveSideFire(kSpecialHold, NeutralSpecial)) return 0;

    if (Mod(self[image_index], 6) == Value(0)) {
        scr_sound_random(snd::snd_gunshot0);
        FireBullet(false, 10, 0);
    }

    if (set(onGround)) {
        self[noDI] = 1;
        if (self[image_index] >= Value(36)) self[image_index] -= 36;
        // Walking away from the facing plays the animation backwards.
        if (set(kLeftHold)) {
            self[vx] = -self[vxMax];
            self[image_speed] = self[facing] > Value(0.5) ? -1 : 1;
        }
        if (set(kRightHold)) {
            self[vx] = self[vxMax];
            self[image_speed] = self[facing] > Value(0.5) ? 1 : -1;
        }
        self[ignoreLedges] = 0;
    } else {
        self[sprite] = "_SideAirSpecial_";
    }

    guns::TwoHalfLoop();
    return 0;
}

}  // namespace game
