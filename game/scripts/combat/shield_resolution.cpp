// What an active hit box does to the shields it overlaps: a perfect shield
// (and the reflection of projectiles and items), or a blocked attack.
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

using combat::descends;

namespace {

// One shield box found by the scan.
void shield_contact(const Value& shield, combat::HitListIndex& listed) {
    const Value attacker = self[holder];
    auto attackerOf = kit::of(attacker);
    // The reflection and later team tests go through the thrower, so a vanished one gives way to
    // the holder.
    if (!truthy(bi::instance_exists(attackerOf[thrower].get()))) attackerOf[thrower] = attacker;

    const bool alreadyHit = listed.has(shield);
    auto shieldOf = kit::of(shield);
    const Value defender = shieldOf[holder];
    auto defenderOf = kit::of(defender);
    // These exits come before any contact is recorded, so a refused shield stays off the list and
    // can still be met later.
    if (alreadyHit) return;
    if (!truthy(shieldOf[active])) return;
    if (defender == self[thrower].get()) return;
    if (defenderOf[team].get() == attackerOf[team].get()) return;

    self[target] = defender;
    const Value attackerObject = attackerOf[object_index];
    // Read once, so that both tests of it in this method agree whatever the contact changes in
    // between.
    const Value perfectNow = shieldOf[perfect];

    if (truthy(perfectNow)) {
        scr_sound(snd::snd_perfectShield);
        if (truthy(bi::object_is_ancestor(attackerObject, obj::obj_parentProjectile)) ||
            truthy(bi::object_is_ancestor(attackerObject, obj::obj_item))) {
            bi::show_debug_message(Value("reflect ") + bi::object_get_name(attackerObject));
            // Only the horizontal speed turns round, 8 becoming -8. Thrower and team change on
            // both the projectile or item and its box, because the body scan that follows reads
            // both and must now treat the defender's side as its own.
            attackerOf[vx] = -attackerOf[vx].get();
            attackerOf[thrower] = defender;
            attackerOf[team] = defenderOf[team].get();
            self[thrower] = defender;
            self[team] = defenderOf[team].get();
        }
    } else {
        const bool pullCounts = kit::chain_true(self[pull]);
        const bool pushXCounts = kit::chain_true(self[pushX]);
        const bool pushYCounts = kit::chain_true(self[pushY]);
        if (pullCounts || pushXCounts || pushYCounts) {
            if (pushXCounts || pullCounts)
                defenderOf[vx] = Approach(defenderOf[vx].get(), attackerOf[vx].get(), 1);
            if (pushYCounts || pullCounts)
                defenderOf[vy] = Approach(defenderOf[vy].get(), attackerOf[vy].get(), 1);
            if (truthy(self[stunPower])) defenderOf[facing] = -self[facing];
        } else if (bi::abs(self[launchPower].get()) + bi::abs(self[launchPowerBase].get()) != 0) {
            if (truthy(self[omniLaunch]))
                self[launchAngle] = bi::point_direction(self[x].get(), self[y].get(), defenderOf[x].get(),
                                                        defenderOf[y].get());
            defenderOf[vx] = bi::lengthdir_x(self[launchPowerBase] * self[facing], self[launchAngle] * self[facing]);
            defenderOf[vy] = bi::lengthdir_y(self[launchPowerBase].get(), self[launchAngle].get());
            const Value side = bi::lengthdir_x(self[facing].get(), self[launchAngle] * self[facing]);
            if (side > 0)
                defenderOf[facing] = -1;
            else if (side < 0)
                defenderOf[facing] = 1;
        }
        defenderOf[shake] = 1;
        defenderOf[shakeTimer] = self[damage].get();
        kit::of(defenderOf[shieldBox].get())[hp] -= self[damage].get();
        // Damage 8 with stunPower 1 gives 12. The timer is replaced, not added to, so a stunPower
        // of 0 clears it.
        defenderOf[stunTimer] = self[damage] * self[stunPower] * 1.5;
    }

    // A perfect shield is listed as well. Adding the hurt box keeps the body scan of the same pass
    // from hitting a defender whose shield has just met the attack.
    combat::append_to(self[hitList], shield);
    combat::append_to(self[hitList], defenderOf[hurtBox].get());

    if (!truthy(perfectNow)) {
        self[shieldCollide] = 1;
        shieldOf[hitReceived] = 1;
        attackerOf[hitConnected] = 1;
        attackerOf[hitTarget] = defender;
        // These are exact object matches, not descent, so a projectile or item sets hitConnected
        // on itself but no comboHit.
        if (attackerObject == obj::obj_parentPlayer || attackerObject == obj::obj_hmnPlayer ||
            attackerObject == obj::obj_cpuPlayer)
            attackerOf[comboHit] = 1;
    }
    scr_sound_random(snd::snd_KiShieldHit0);

    const Value sparkY = combat::spark_height(self[y].get(), defender);
    // Width grows faster than height: damage 3 gives 0.8 by 0.35. Width reaches its limit of 1 at
    // damage 4, height at 16.
    scr_fxSprite(spr::spr_shieldHit, kit::of(defenderOf[hurtBox].get())[x].get(), sparkY,
                 bi::min(0.2 + 0.2 * self[damage], 1), bi::min(0.2 + 0.05 * self[damage], 1),
                 self[launchAngle].get(), 1);
}

}  // namespace

// On a hit box: every shield box it overlaps, each once.
ZDL_SCRIPT(scr_hitShieldbox) {
    // One index serves the whole scan, and it also takes in the entries that earlier contacts
    // append.
    combat::HitListIndex listed;
    combat::each_overlap(obj::obj_shieldBox, [&](const Value& shield) { shield_contact(shield, listed); });
    return 0;
}

}  // namespace game
