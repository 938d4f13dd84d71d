// Four move scripts written like state scripts that no lookup forms: a
// Pistol gunfire neutral attack, a downward kick, and two variants of the
// basic front air attack. They are found only by their own names.
#include "game/scripts/states/alternate/alternate.h"

#include "game/scripts/states/basic/guns.h"
#include "game/scripts/states/basic/state_helpers.h"

namespace game {

using namespace states;

namespace {

// One pistol shot from the carried gun.
void FirePistolShot() {
    const Value bullet = guns::MuzzleShot(obj::obj_proBullet0);
    for ([[maybe_unused]] CInstance* shot : with(bullet)) {
        self[thrower] = other[id];
        self[team] = of(self[thrower])[team];
        self[facing] = of(self[thrower])[facing];
        self[vx] = 6 * self[facing];
        self[vy] = 0;
        self[alarm][0] = 20;
        guns::BulletBox(10, 2, 1);
    }
}

// The rapid kick's light hits: they pull the target along, every 3 steps.
void PullingKickBox(const Value& xOffset, const Value& yOffset) {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = xOffset;
        self[ypos] = yOffset;
        self[image_xscale] = 3;
        self[image_yscale] = 3;
        self[image_angle] = 320 * self[facing];
        self[pull] = 1;
        self[launchPowerBase] = 30;
        self[damage] = 1;
        self[hitWait] = 3;
    }
}

// A launching kick in front of the fighter.
void LaunchingKickBox(const Value& scale, const Value& angle, const Value& power, const Value& base,
                      const Value& hitLag, bool setHitLag) {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 8 * other[facing];
        self[ypos] = -14;
        self[image_xscale] = scale;
        self[image_yscale] = scale;
        self[image_angle] = 320 * self[facing];
        self[pull] = 0;
        self[omniLaunch] = 0;
        self[launchAngle] = angle;
        self[launchPower] = power;
        self[launchPowerBase] = base;
        self[damage] = 10;
        self[hitWait] = 20;
        if (setHitLag) self[hitLagMod] = hitLag;
        self[hitSound] = snd::snd_strongPunch0;
    }
}

// The down kick's box: straight down from the fighter.
void DownKickBox(const Value& scale, const Value& power, const Value& damageDone, const Value& sound) {
    for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
        self[active] = 1;
        self[xpos] = 0;
        self[ypos] = 0;
        self[image_xscale] = scale;
        self[image_yscale] = scale;
        self[launchAngle] = 270;
        self[launchPower] = power;
        self[launchPowerBase] = 2;
        self[damage] = damageDone;
        self[stunPower] = 1;
        if (!sound.is_undefined()) self[hitSound] = sound;
    }
}

Value PistolNeutralAttack() {
    self[image_speed] = 1;
    self[image_index] = bi::floor(self[image_index]);
    self[cancel] = 0;
    self[canJumpCancel] = 1;
    self[attacking] = 1;
    self[altLand] = 1;

    // Without a gun there is nothing to fire: said once in the log, and the
    // fighter stands instead of staying in a state it cannot play.
    if (!truthy(bi::instance_exists(self[carrying]))) {
        bi::show_debug_message("neutral attack not carrying");
        Goto(Idle);
        return 0;
    }

    if (Frame(48)) self[image_index] = 0;

    if (set(onGround)) {
        self[noDI] = 1;
        self[ignoreLedges] = 0;
        self[sprite] = "_NeutralAttack_";
    } else {
        self[sprite] = "_SideAirAttack_";
    }

    if (!(Frame(0) || Mod(self[image_index], 12) == Value(0))) return 0;
    if (!set(kAttackPressBuffer)) {
        Goto(Idle);
        return 0;
    }
    if (on(kLeftHold) || on(kRightHold)) {
        GotoKeepFrame(SideAttack);
        return 0;
    }
    if (of(self[carrying])[ammo] > Value(0)) {
        of(self[carrying])[ammo] -= 1;
        scr_sound_random(snd::snd_gunshot1);
        FirePistolShot();
    } else {
        scr_fx_no_ammo();
    }
    return 0;
}

RValue* PistolNeutralAttackEntry(CInstance* inst, CInstance* otherInst, RValue* result, int, RValue**) {
    kit::Enter enter(inst, otherInst);
    kit::Frame frame("zdl_Script_____scr_Pistol_NeutralAttack");
    return kit::StoreResult(result, PistolNeutralAttack());
}

// The leading underscores make a name C++ keeps for itself, so the function
// carries another and is registered under the game's name.
const kit::Registration kPistolNeutralAttack("zdl_Script_____scr_Pistol_NeutralAttack", &PistolNeutralAttackEntry);

}  // namespace

ZDL_SCRIPT(scr_Pistol_DownAirAttack_) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[image_speed] = 0.5;
    self[sprite] = "_DownAirAttack_";

    if (Frame(6)) {
        scr_sound_random(snd::snd_whoosh1);
        DownKickBox(1, 20, 15, snd::snd_strongPunch0);
    }
    if (Frame(7)) DownKickBox(2, 10, 7, Value());
    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_FrontAirAttack_rapid_kick_) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[image_speed] = 1;
    self[sprite] = "_FrontAirAttack_";

    if (Frames(0, 1) || Frames(8, 9)) {
        if (Frame(0) || Frame(8)) scr_sound_random(snd::snd_whoosh0);
        PullingKickBox(8 * self[facing], -self[mh]);
    } else if (Frames(4, 5) || Frames(12, 13)) {
        if (Frame(4) || Frame(12)) scr_sound_random(snd::snd_whoosh0);
        PullingKickBox(16 * self[facing], -7);
    } else if (Frames(16, 17)) {
        if (Frame(16)) scr_sound_random(snd::snd_whoosh0);
        LaunchingKickBox(3, 45, 3, 5, 0, false);
    } else {
        self[attacking] = 0;
        HitBoxesOff();
    }
    scr_end_animation();
    return 0;
}

ZDL_SCRIPT(scr_Drassel_FrontAirAttack_powerKick) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[image_speed] = 1;
    self[sprite] = "_FrontAirAttack_";

    if (Frame(16)) {
        scr_sound_random(snd::snd_whoosh1);
        LaunchingKickBox(1, 15, 20, 2, 30, true);
    } else if (Frame(17)) {
        LaunchingKickBox(3, 45, 15, 2, 0, true);
    } else {
        self[attacking] = 0;
        HitBoxesOff();
    }
    scr_end_animation();
    return 0;
}

}  // namespace game
