// The parent of everything a fighter picks up, carries and throws: held in
// the holder's hand, falling and spinning when free, hurting with its own
// hit box while it flies, wearing out with every hit it lands.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/items/items.h"
#include "game/scripts/level/level.h"
#include "game/scripts/movers/movers.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

using items::is_free;

ZDL_EVENT(obj_item, Create, 0) {
    bi::event_inherited();
    self[vyMax] = 7;
    self[gravNorm] = 0.3;
    self[bounce] = 0.75;
    self[throwSpeed] = 12;
    self[throwAngle] = 15;
    self[hpMax] = 100;
    self[hp] = self[hpMax].get();
    self[ammo] = 0;
    self[name] = "Throw";
    self[hitConnected] = 0;
    self[hitBox] = items::kNoone;
    if (!truthy(global[inEditor])) bi::event_user(0);
}

// The item's own hit box.
ZDL_EVENT(obj_item, Other, 10) {
    const Value box = bi::instance_create(self[x].get(), self[y].get(), obj::obj_hitBoxItem);
    for ([[maybe_unused]] CInstance* b : with(box)) {
        self[holder] = other[id].get();
        other[hitBox] = self[id].get();
        self[damage] = 10;
        self[launchPower] = 10;
        self[launchPowerBase] = 1;
        self[stunPower] = 1;
    }
}

ZDL_EVENT(obj_item, Step, 1) {
    if (truthy(global[inEditor])) return;
    // Worn out: it breaks, and the rest of this step still runs.
    if (self[hp] <= 0) {
        scr_dust(self[bbox_left].get(), self[bbox_top].get(), self[bbox_right].get(), self[bbox_bottom].get());
        scr_sound(snd::snd_clink0);
        bi::instance_destroy();
    }
    if (!is_free()) {
        const Value h = self[holder];
        if (truthy(bi::instance_exists(h))) {
            auto holderOf = of(h);
            self[x] = holderOf[x] + items::kHandX * holderOf[facing];
            self[y] = holderOf[y] + items::kHandY;
            self[vx] = 0;
            self[vy] = 0;
            self[mask_index] = spr::spr_blank;
            self[thrower] = h;
            self[team] = holderOf[team].get();
            self[facing] = holderOf[facing].get();
            self[alarm][0] = -1;
        } else {
            self[holder] = self[id].get();
            self[mask_index] = self[sprite_index].get();
        }
    } else {
        self[mask_index] = self[sprite_index].get();
    }
    item_movement();
    if (is_free()) {
        self[vy] = Approach(self[vy].get(), self[vyMax].get(), self[gravNorm].get());
        self[vx] = Approach(self[vx].get(), 0, truthy(self[onGround]) ? 0.2 : 0.01);
    }
    // Spin while flying free; upright on the ground or in a hand.
    if (!truthy(self[onGround]) && is_free()) {
        if (bi::abs(self[vx]) + bi::abs(self[vy]) > 0) self[angle] -= 22.5 * self[facing];
    } else {
        self[angle] = 0;
    }
}

ZDL_EVENT(obj_item, Step, 2) {
    if (truthy(global[inEditor])) return;
    const Value box = self[hitBox];
    if (!truthy(bi::instance_exists(box))) return;
    // Held or at rest: it never hits.
    const Value by = self[thrower];
    if (!is_free() || by == self[id] || (by.is_number() && by == items::kNoone)) {
        of(box)[active] = 0;
        return;
    }
    if (truthy(self[onGround]) && bi::abs(self[vx]) + bi::abs(self[vy]) < items::kRestSpeed)
        self[thrower] = self[id].get();
    if (self[thrower] != self[id]) of(box)[active] = 1;
    for ([[maybe_unused]] CInstance* b : with(box)) {
        self[x] = other[x] + self[xpos];
        self[y] = other[y] + self[ypos];
        self[launchAngle] = bi::point_direction(self[xprevious], self[yprevious], self[x], self[y]);
    }
    hitbox_collisions();
    // One hit ends the throw: it rebounds and is harmless.
    if (truthy(self[hitConnected])) {
        self[hp] -= items::kWearPerHit;
        self[vx] = bi::sign(self[vx]) * -3;
        self[vy] += bi::sign(self[vy]) * -3;
        self[hitConnected] = 0;
        self[thrower] = self[id].get();
    }
}

// Lying still on the ground when it fires: gone.
ZDL_EVENT(obj_item, Alarm, 0) {
    if (truthy(self[onGround]) && bi::abs(self[vx]) + bi::abs(self[vy]) == 0)
        bi::instance_destroy();
    else
        self[alarm][0] = 60;
}

// The holder falls back to the basic fighter type.
ZDL_EVENT(obj_item, Destroy, 0) {
    const Value h = self[holder];
    if (truthy(bi::instance_exists(h))) {
        of(h)[carrying] = items::kNoone;
        of(h)[character] = "Drassel";
    }
    if (truthy(bi::instance_exists(self[hitBox]))) bi::instance_destroy(self[hitBox]);
}

ZDL_EVENT(obj_item, Draw, 0) {
    if (truthy(global[inEditor]))
        scr_draw_terrain();
    else
        bi::draw_self();
}

}  // namespace game
