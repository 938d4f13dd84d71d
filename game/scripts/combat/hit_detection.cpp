// The hit detection pass: one holder's active hit box settles its clashes
// with the other side's hit boxes, then meets shields and bodies.
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

using combat::descends;

// On the holder, which names its hit box in `hitBox`.
ZDL_SCRIPT(hitbox_collisions) {
    const Value box = self[hitBox];
    // The box must exist before its fields are read, so a holder whose hitBox names nothing ends
    // here.
    if (!truthy(bi::instance_exists(box))) return 0;
    if (!truthy(kit::of(box)[active])) return 0;
    // Only whole units of hitlag stop a player: 0.9 floors to 0 and the pass runs, 1.2 floors to 1
    // and it doesn't.
    if (descends(self[id].get(), obj::obj_parentPlayer) && bi::floor(self[hitlag].get()) > 0) return 0;

    for (CInstance* b : with(box)) {
        (void)b;
        const Value holderId = self[holder];
        auto holderOf = kit::of(holderId);

        // Bodies and shields that no longer exist leave the list.
        combat::prune_hit_list();

        combat::each_overlap(obj::obj_hitBox, [&](const Value& o) {
            auto opp = kit::of(o);
            // The team test below reads through the thrower, so one that no longer exists is first
            // replaced by the holder itself.
            if (!truthy(bi::instance_exists(holderOf[thrower].get()))) holderOf[thrower] = holderId;
            const Value opponentHolder = opp[holder];
            auto targetOf = kit::of(opponentHolder);
            if (truthy(opp[active]) && opp[object_index].get() != obj::obj_hitBoxTerrain &&
                targetOf[team].get() != kit::of(holderOf[thrower].get())[team].get()) {
                self[target] = opponentHolder;
                holderOf[hitConnected] = 1;
                targetOf[hitConnected] = 1;
                const Value q = opp[priority];
                const Value p = self[priority];
                // Both priorities were copied beforehand, and the two tests overlap on a tie: 3
                // against 3 runs both branches and the clink, 3 against 5 runs only this one.
                // Clearing active here doesn't end the scan, so one box can clash with several
                // others in a single pass.
                if (p <= q) {
                    if (descends(holderId, obj::obj_parentCharacter)) {
                        self[active] = 0;
                    } else if (descends(holderId, obj::obj_item)) {
                        holderOf[hp] -= opp[damage].get();
                        holderOf[team] = targetOf[team].get();
                    }
                    sdm(holderOf[vx].get());
                    sdm(opp[launchAngle].get());
                    sdm(targetOf[facing].get());
                    self[outPrioritized] = 1;
                }
                if (q <= p) {
                    if (descends(opponentHolder, obj::obj_parentCharacter)) {
                        opp[active] = 0;
                        targetOf[stunTimer] = 10;
                    } else if (descends(opponentHolder, obj::obj_item)) {
                        targetOf[hp] -= self[damage].get();
                        targetOf[team] = holderOf[team].get();
                    }
                    if (truthy(self[omniLaunch]))
                        self[launchAngle] = bi::point_direction(holderOf[x].get(), holderOf[y].get(),
                                                                targetOf[x].get(), targetOf[y].get());
                    opp[outPrioritized] = 1;
                }
                if (q == p) scr_sound(snd::snd_clink0);
            }
        });

        const bool fighter = descends(holderId, obj::obj_parentCharacter);
        if (fighter) {
            // The fighter's own boxes leave the scans below, so its attack cannot find them. They
            // must come back afterwards whatever the scans did, or the fighter could no longer be
            // hit or shield itself.
            bi::instance_deactivate_object(holderOf[hurtBox].get());
            bi::instance_deactivate_object(holderOf[shieldBox].get());
        }
        // A fighter's box that lost or tied a clash is inactive by now and reaches neither shields
        // nor bodies. Shields go first because a shield contact also lists the defender's hurt
        // box, which makes the body scan pass over it.
        if (truthy(self[active])) scr_hitShieldbox();
        if (truthy(self[active])) scr_hitHurtbox();
        if (fighter) {
            bi::instance_activate_object(holderOf[hurtBox].get());
            bi::instance_activate_object(holderOf[shieldBox].get());
        }
    }
    return 0;
}

}  // namespace game
