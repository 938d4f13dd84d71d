// The item hit box's resolution: clashes with the other hit boxes it meets,
// counted from the number of hit boxes, then its shield and body hits.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/sound/sound.h"

namespace game::combat {

namespace {

// Looks at the direct parent's name only, so an object two levels below obj_parentPlayer does not
// count, unlike with descends.
bool is_player_fighter(const Value& instance) {
    return bi::object_get_name(bi::object_get_parent(kit::of(instance)[object_index].get())) == "obj_parentPlayer";
}

bool eligible(const Value& entry) {
    if (is_noone(entry)) return false;
    auto opp = kit::of(entry);
    if (!truthy(opp[active])) return false;
    if (opp[object_index].get() == obj::obj_hitBoxTerrain) return false;
    const Value opponent = opp[holder];
    const bool rival = truthy(bi::instance_exists(opponent)) &&
                       kit::of(opponent)[team].get() != kit::of(self[holder].get())[team].get();
    // In gameMode 1 a box still counts when its holder is on the same team or no longer exists.
    // The thrower's team test that follows applies in every mode.
    if (!rival && !(global[gameMode] == 1)) return false;
    if (truthy(bi::instance_exists(self[thrower].get())) && opp[team].get() == kit::of(self[thrower].get())[team].get())
        return false;
    return true;
}

// Settles one clash. Equal priorities enter both branches, so 2 against 2 stuns both player
// fighters and sounds the clink, while 2 against 3 affects only the lower side. A box whose holder
// is not a player fighter is marked outPrioritized but stays active.
void contest(const Value& entry) {
    auto opp = kit::of(entry);
    auto holderOf = kit::of(self[holder].get());
    self[target] = opp[holder].get();
    const Value opponent = self[target];
    auto targetOf = kit::of(opponent);
    holderOf[hitConnected] = 1;
    targetOf[hitConnected] = 1;
    if (self[priority] <= opp[priority]) {
        if (is_player_fighter(self[holder].get())) {
            holderOf[state] = holderOf[Stun].get();
            self[active] = 0;
            holderOf[stunTimer] = 10;
            kit::of(holderOf[hurtBox].get())[invulnTimer] = 10;
            // Only the sign is kept, so the loser is nudged by 1 whatever the power: a
            // launchPowerBase of 6 with facing -1 gives -1.
            holderOf[vx] = bi::sign(opp[launchPowerBase] * opp[facing]);
        }
        self[outPrioritized] = 1;
    }
    if (opp[priority] <= self[priority]) {
        if (is_player_fighter(opponent)) {
            targetOf[state] = targetOf[Stun].get();
            targetOf[stunTimer] = 10;
            opp[active] = 0;
            targetOf[vx] = bi::sign(self[launchPowerBase] * self[facing]);
        }
        opp[outPrioritized] = 1;
    }
    if (self[priority] == opp[priority]) scr_sound(snd::snd_clink0);
}

}  // namespace

void item_box_resolution() {
    if (!truthy(bi::instance_exists(self[holder].get()))) return;
    if (!truthy(self[active])) return;
    // The item's box takes itself out for the scans, and the activation of obj_hitBox at the end
    // brings it back. Both early returns stand before this, so they leave nothing deactivated.
    bi::instance_deactivate_object(self[id].get());
    if (truthy(bi::instance_exists(self[thrower].get()))) {
        const Value itemThrower = kit::of(self[holder].get())[thrower];
        // With the thrower's shield and hurt boxes out of play, the two resolutions below cannot
        // find them.
        bi::instance_deactivate_object(kit::of(itemThrower)[shieldBox].get());
        bi::instance_deactivate_object(kit::of(itemThrower)[hurtBox].get());
    }
    // The count is taken once and allows one lookup per turn, filling the array from the highest
    // index down. A contested box is deactivated so that the next lookup can find another, and a
    // lookup that finds nothing is stored as noone and skipped.
    for (Value counter = bi::instance_number(obj::obj_hitBox); counter > 0; counter -= 1) {
        self[hitbox][counter] = bi::instance_place(self[x].get(), self[y].get(), obj::obj_hitBox);
        const Value entry = self[hitbox][counter];
        if (eligible(entry)) {
            contest(entry);
            bi::instance_deactivate_object(entry);
        }
    }
    if (truthy(self[active])) scr_hitShieldbox();
    if (truthy(self[active])) scr_hitHurtbox();
    // These wake every box of the three kinds, not just the ones put to sleep here.
    bi::instance_activate_object(obj::obj_hitBox);
    bi::instance_activate_object(obj::obj_shieldBox);
    bi::instance_activate_object(obj::obj_hurtBox);
}

}  // namespace game::combat
