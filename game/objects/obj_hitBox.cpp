// The hit box: the record an attack fills, facing its holder, its hit
// list dropped while it is inactive; its resolution event and debug view.
#include "game/kit/kit.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/sound/sound.h"
#include "game/resources.h"

namespace game {


ZDL_EVENT(obj_hitBox, Create, 0) {
    bi::event_inherited();
    self[target] = -4;
    self[hitConnected] = 0;
    self[hitSound] = snd::snd_defaultWeakHit;
    self[hitType] = "punch";
    self[priority] = 5;
    self[outPrioritized] = 0;
    self[omniLaunch] = 0;
    self[launchAngle] = 15;
    self[launchPower] = 3;
    self[launchPowerBase] = 1;
    self[thrower] = -4;
    self[team] = -4;
    self[trip] = 0;
    self[pull] = 0;
    self[pushX] = 0;
    self[pushY] = 0;
    self[hitLagMod] = 0;
    self[damage] = 0;
    self[stunPower] = 1;
    self[hitWait] = 30;
    self[shieldCollide] = 0;
    self[hurtCollide] = 0;
    self[hitList] = 0;
}

// Begin Step: the holder's facing.
ZDL_EVENT(obj_hitBox, Step, 1) {
    self[facing] = kit::of(self[holder].get())[facing].get();
}

// End Step: the box parent's visibility rule, then the list of an inactive box goes.
ZDL_EVENT(obj_hitBox, Step, 2) {
    bi::event_inherited();
    scr_hitList();
}

// User event 0: this box's own clash contest, then its shield and body resolutions.
ZDL_EVENT(obj_hitBox, Other, 10) {
    if (!truthy(self[active])) return;
    const Value holderId = self[holder];
    auto holderOf = kit::of(holderId);
    // A projectile or item holder carries no body or shield of its own.
    const Value ownHurt = holderOf[hurtBox], ownShield = holderOf[shieldBox];
    if (ownHurt.is_number()) bi::instance_deactivate_object(ownHurt);
    if (ownShield.is_number()) bi::instance_deactivate_object(ownShield);

    combat::each_overlap(obj::obj_hitBox, [&](const Value& o) {
        auto opp = kit::of(o);
        const bool eligible =
            truthy(opp[active]) && opp[object_index].get() != obj::obj_hitBoxTerrain &&
            (opp[team].get() != holderOf[team].get() || global[gameMode] == 1) &&
            !(truthy(bi::instance_exists(self[thrower].get())) &&
              opp[team].get() == kit::of(self[thrower].get())[team].get());
        if (eligible) {
            const Value opponentHolder = opp[holder];
            self[target] = opponentHolder;
            holderOf[hitConnected] = 1;
            if (self[priority] <= opp[priority]) {
                if (holderOf[object_index].get() == kit::of(obj::obj_parentCharacter)[object_index].get()) {
                    holderOf[state] = holderOf[Stun].get();
                    self[active] = 0;
                    holderOf[stunTimer] = 10;
                    kit::of(holderOf[hurtBox].get())[invulnTimer] = 10;
                }
                holderOf[vx] = bi::sign(opp[launchPowerBase].get() * opp[facing].get());
                self[outPrioritized] = 1;
            }
            if (opp[priority] <= self[priority]) {
                const Value parentName =
                    bi::object_get_name(bi::object_get_parent(kit::of(opponentHolder)[object_index].get()));
                if (parentName != "obj_parentPlayer" && parentName != "obj_hmnPlayer" && parentName != "obj_cpuPlayer") {
                    kit::of(opponentHolder)[vx] = bi::sign(self[launchPowerBase] * self[facing]);
                    opp[outPrioritized] = 1;
                }
            }
            if (self[priority] == opp[priority]) scr_sound(snd::snd_clink0);
        }
    });

    if (truthy(self[active])) scr_hitShieldbox();
    if (truthy(self[active])) scr_hitHurtbox();
    if (ownHurt.is_number()) bi::instance_activate_object(ownHurt);
    if (ownShield.is_number()) bi::instance_activate_object(ownShield);
}

// Draw (debug view): the box flat red at half alpha, and its launch marker.
ZDL_EVENT(obj_hitBox, Draw, 0) {
    bi::d3d_set_fog(1, 255, 0, 0);
    bi::draw_sprite_ext(self[sprite_index].get(), self[image_index].get(), self[x].get(), self[y].get(),
                        self[image_xscale].get(), self[image_yscale].get(), self[image_angle].get(), 16777215, 0.5);
    bi::d3d_set_fog(0, 16777215, 0, 0);
    Value subimage = 0;
    Value angle = self[launchAngle] * self[facing];
    if (kit::chain_true(self[omniLaunch]) && kit::chain_true(self[pull])) {
        subimage = 2;
    } else if (truthy(self[omniLaunch])) {
        subimage = 1;
    } else if (truthy(self[facing])) {
        subimage = 0;
    } else {
        angle = self[launchAngle] * self[facing] + 180;
    }
    bi::draw_sprite_ext(spr::spr_launchAngle, subimage, self[x].get(), self[y].get(), 1, 1, angle, 16777215, 0.5);
}

}  // namespace game
