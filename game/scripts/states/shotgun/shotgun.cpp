// The Shotgun type: a four-pellet blast forward or downward, and the side
// attack's chargeable close blast that costs four shells; the other attacks
// and the side special hand over to those.
#include "game/scripts/states/basic/guns.h"
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

namespace {

constexpr double kShells = 4;

bool Loaded() { return guns::Ammo() >= Value(kShells); }

// Four pellets from the muzzle, each (k × facing, vy) from the table.
void Pellets(const double (&spread)[4][2]) {
    for (const auto& p : spread) {
        const Value pellet = bi::instance_create(self[x] + self[mw] * self[facing],
                                                 self[y] - self[mh] - bi::random_range(3, 5), obj::obj_proBullet0);
        for ([[maybe_unused]] CInstance* b : with(pellet)) {
            self[thrower] = other[id];
            self[team] = of(self[thrower])[team];
            self[facing] = of(self[thrower])[facing];
            self[vx] = p[0] * self[facing];
            self[vy] = p[1];
            self[alarm][0] = 10;
            for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
                self[damage] = 10;
                self[launchPower] = 15;
                self[launchPowerBase] = 4;
                self[stunPower] = 1;
            }
        }
    }
}

constexpr double kForward[4][2] = {{6, 3}, {6, 1}, {6, -1}, {6, -3}};
constexpr double kDownward[4][2] = {{3, 6}, {1, 6}, {-1, 6}, {-3, 6}};

// Too few shells: a click and the animation's tail.
void Empty() {
    scr_fx_no_ammo();
    self[image_index] = 55;
}

}  // namespace

// Forward blast with recoil at frame 3; the shells are only counted.
ZDL_SCRIPT(scr_Shotgun_NeutralSpecial) {
    self[sprite] = "_NeutralSpecial_";
    self[image_speed] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    if (set(onGround)) self[ignoreLedges] = 0;
    if (Frame(3)) {
        if (Loaded()) {
            self[vx] = -4 * self[facing];
            scr_sound(snd::snd_shotgunBlast0);
            Pellets(kForward);
        } else {
            Empty();
        }
    } else if (self[image_index] >= Value(30)) {
        self[vx] = 0;
    }
    scr_end_animation();
    return 0;
}

// Downward blast at frame 3 that lifts the fighter; the shells are only
// counted.
ZDL_SCRIPT(scr_Shotgun_DownSpecial) {
    self[sprite] = "_NeutralSpecial_";
    self[image_speed] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[noDI] = 1;
    self[ignoreLedges] = 0;
    if (Frame(3)) {
        if (Loaded()) {
            self[vy] = -7;
            scr_sound(snd::snd_shotgunBlast0);
            Pellets(kDownward);
        } else {
            Empty();
        }
    } else if (self[image_index] >= Value(30)) {
        self[attacking] = 0;
    }
    scr_end_animation();
    return 0;
}

// Still up to frame 5, a charge from frame 30 that a release cuts short, the
// blast from frame 48 (four shells) and the box off from frame 55.
ZDL_SCRIPT(scr_Shotgun_SideAttackCrit) {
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
        if (Loaded()) {
            if (Frame(48)) {
                scr_sound(snd::snd_shotgunBlast0);
                guns::SpendAmmo(kShells);
            }
            self[vx] = -self[facing];
            guns::CritBlastBox(30, true);
        } else {
            Empty();
        }
    } else if (self[image_index] >= Value(55)) {
        self[vx] = 0;
        of(self[hitBox])[active] = 0;
    }
    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Shotgun_SideSpecial) {
    Goto(NeutralSpecial);
    return 0;
}

ZDL_SCRIPT(scr_Shotgun_SideAttack) {
    Goto(SideAttackCrit);
    return 0;
}

ZDL_SCRIPT(scr_Shotgun_NeutralAttack) {
    Goto(SideAttackCrit);
    return 0;
}

ZDL_SCRIPT(scr_Shotgun_FrontAirAttack) {
    Goto(SideAttackCrit);
    return 0;
}

ZDL_SCRIPT(scr_Shotgun_BackAirAttack) {
    Goto(SideAttackCrit);
    return 0;
}

ZDL_SCRIPT(scr_Shotgun_NeutralAirAttack) {
    Goto(SideAttackCrit);
    return 0;
}

}  // namespace game
