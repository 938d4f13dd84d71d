// The Rifle type: held fire standing, aimed down or up with recoil, side fire
// walking or running, three-bullet bursts while hovering; every bullet but
// the front air burst's is paid from the rifle's ammunition.
#include "game/scripts/states/basic/guns.h"
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

namespace {

enum class Kind { FrontBurst, CritBurst, Neutral, Side, Down, Up };

bool IsBurst(Kind k) { return k == Kind::FrontBurst || k == Kind::CritBurst; }

// One bullet of the kind, or the click of an empty rifle.
void Shot(Kind k) {
    if (k != Kind::FrontBurst) {
        if (guns::Ammo() > Value(0)) {
            guns::SpendAmmo(1);
        } else {
            scr_fx_no_ammo();
            return;
        }
    }
    if (k == Kind::Down) self[vy] = bi::min(self[vy], -2);
    if (k == Kind::Up) self[vy] = bi::max(self[vy], 3);

    if (k == Kind::FrontBurst)
        scr_sound_random(snd::snd_gunshot2);
    else if (k == Kind::CritBurst)
        scr_sound(snd::snd_gunshot2);
    else
        scr_sound(snd::snd_gunshot0);

    Value bullet;
    if (k == Kind::Up)
        bullet = bi::instance_create(self[x], self[y] - 2 * self[mh], obj::obj_proBullet0);
    else
        bullet = guns::MuzzleShot(obj::obj_proBullet0);

    for ([[maybe_unused]] CInstance* b : with(bullet)) {
        self[thrower] = other[id];
        self[team] = of(self[thrower])[team];
        if (IsBurst(k) || k == Kind::Side) self[facing] = of(self[thrower])[facing];
        switch (k) {
        case Kind::FrontBurst: self[vx] = 7 * self[facing]; break;
        case Kind::CritBurst: self[vx] = 30 * self[facing]; break;
        case Kind::Neutral:
            self[vx] = 20 * other[facing];
            self[vy] = bi::random_range(-1, 1);
            break;
        case Kind::Side:
            self[vx] = 10 * other[facing];
            self[vy] = bi::random_range(-1, 1);
            break;
        case Kind::Down:
            self[vx] = bi::random_range(-1, 1);
            self[vy] = 10;
            break;
        case Kind::Up:
            self[vx] = bi::random_range(-1, 1);
            self[vy] = -10;
            break;
        }
        self[alarm][0] = IsBurst(k) ? 30 : 10;
        for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
            self[damage] = IsBurst(k) ? 3 : 2;
            self[launchPower] = IsBurst(k) ? 1 : 0;
            self[launchPowerBase] = IsBurst(k) ? 5 : 1;
            self[launchAngle] = IsBurst(k) ? 45 : 0;
            self[stunPower] = IsBurst(k) || k == Kind::Neutral ? 1 : 0;
            self[hitWait] = 0;
            self[active] = 1;
            self[hitType] = "hitmarker";
            self[hitSound] = snd::snd_hitmarkerHit0;
            self[priority] = IsBurst(k) ? 5 : 0;
            self[hitLagMod] = 0;
        }
    }
}

// Hovering three-bullet burst; at frame 0 it goes on only on a fresh attack
// and side press, else it becomes the side attack.
void Burst(const char* part, Kind k) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[image_speed] = 1;
    self[sprite] = part;
    if (Frame(0) && !(set(kAttackPressBuffer) && guns::SidePressed())) {
        Goto(SideAttack);
        return;
    }
    if (k == Kind::CritBurst || !set(kDownHold)) {
        self[stopMovement] = 1;
        self[stopMovementX] = 1;
        self[stopMovementY] = 1;
    }
    if (Frame(15) || Frame(21) || Frame(27)) Shot(k);
    if (self[image_index] >= Value(30)) {
        self[stopMovement] = 0;
        self[stopMovementX] = 0;
        self[stopMovementY] = 0;
    }
}

// Fire while the button is held, every sixth frame; a side held hands the
// frame over to the side state.
void HeldFire(kit::OwnVar button, const char* airPart, kit::OwnVar sideState, bool early, Kind k) {
    self[image_speed] = 1;
    self[image_index] = bi::floor(self[image_index]);
    self[cancel] = 0;
    self[canJumpCancel] = 1;
    self[attacking] = 1;
    self[altLand] = 1;
    if (Frame(48)) self[image_index] = 0;
    if (set(onGround)) {
        self[noDI] = 1;
        self[ignoreLedges] = 0;
        self[sprite] = "_NeutralAttack_";
    } else {
        self[sprite] = airPart;
    }
    if (!set(button)) {
        Goto(Idle);
        return;
    }
    if (guns::SideHeld()) {
        GotoKeepFrame(sideState);
        return;
    }
    const Value frame = early ? self[image_index] + 1 : self[image_index].get();
    if (mod(frame, 6) == Value(0)) Shot(k);
}

// The side attack's ground motion: running (or walking with walk held), the
// animation forward toward the facing and backward away from it.
void Strafe(const Value& speed) {
    const bool right = truthy(self[facing]);
    if (set(kLeftHold)) {
        self[vx] = -speed;
        self[image_speed] = right ? -1 : 1;
    }
    if (set(kRightHold)) {
        self[vx] = speed;
        self[image_speed] = right ? 1 : -1;
    }
}

}  // namespace

ZDL_SCRIPT(scr_Rifle_NeutralAttack) {
    HeldFire(kAttackHold, "_NeutralAirAttack_", SideAttack, false, Kind::Neutral);
    return 0;
}

ZDL_SCRIPT(scr_Rifle_NeutralSpecial) {
    HeldFire(kSpecialHold, "_SideAirAttack_", SideSpecial, false, Kind::Neutral);
    return 0;
}

ZDL_SCRIPT(scr_Rifle_DownSpecial) {
    HeldFire(kSpecialHold, "_SideAirAttack_", SideSpecial, true, Kind::Down);
    return 0;
}

ZDL_SCRIPT(scr_Rifle_UpSpecial) {
    HeldFire(kSpecialHold, "_SideAirAttack_", SideSpecial, true, Kind::Up);
    return 0;
}

ZDL_SCRIPT(scr_Rifle_SideAttackCrit) {
    Burst("_SideAttackCrit_", Kind::CritBurst);
    return 0;
}

ZDL_SCRIPT(scr_Rifle_FrontAirAttack) {
    Burst("_FrontAirAttack_", Kind::FrontBurst);
    return 0;
}

// Side fire: turns on a fresh press, defends, stops firing on a release, and
// fires every sixth frame whichever way the animation plays.
ZDL_SCRIPT(scr_Rifle_SideAttack) {
    self[sprite] = "_SideAttack_";
    self[cancel] = 0;
    self[canJumpCancel] = 1;
    self[attacking] = 1;
    self[altLand] = 1;
    if (mod(self[image_index], 6) == Value(0) && self[image_index] >= Value(36)) scr_dust0();
    guns::TurnToPressedSide(kAttackPressBuffer);

    if (guns::LeaveSideFire(kAttackHold, NeutralAttack)) return 0;
    if (self[image_speed] == Value(1) && mod(self[image_index], 6) == Value(0)) Shot(Kind::Side);

    if (set(onGround)) {
        self[noDI] = 1;
        if (!set(kWalkHold)) {
            if (self[image_index] <= Value(35)) self[image_index] += 36;
            Strafe(self[vxMaxRun]);
        } else {
            if (self[image_index] >= Value(36)) self[image_index] -= 36;
            Strafe(self[vxMax]);
            self[ignoreLedges] = 0;
        }
    } else {
        self[sprite] = "_SideAirAttack_";
    }
    guns::TwoHalfLoop();
    return 0;
}

ZDL_SCRIPT(scr_Rifle_NeutralAirAttack) {
    Goto(SideAttack);
    return 0;
}

ZDL_SCRIPT(scr_Rifle_BackAirAttack) {
    Goto(SideAttack);
    return 0;
}

}  // namespace game
