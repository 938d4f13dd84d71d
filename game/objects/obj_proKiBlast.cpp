// The charged energy blast: strength, band of frames and priority grow with
// its charge; it stretches along its path once its band has played.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/items/items.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

ZDL_EVENT(obj_proKiBlast, Create, 0) {
    bi::event_inherited();
    self[charge] = 1;
    const items::KiBlastBox power = items::ki_blast_box(self[charge]);
    for ([[maybe_unused]] CInstance* b : with(self[hitBox])) {
        self[damage] = power.damage;
        self[launchPower] = power.launchPower;
        self[launchPowerBase] = power.launchPowerBase;
        self[stunPower] = power.stunPower;
        self[hitLagMod] = power.hitLagMod;
        self[hitType] = "hitmarker";
        self[hitSound] = snd::snd_hitmarkerHit0;
        self[hitWait] = 3;
        self[priority] = power.priority;
    }
}

ZDL_EVENT(obj_proKiBlast, Step, 2) {
    self[image_angle] = bi::point_direction(0, 0, self[vx], self[vy]);
    const Value frame = items::ki_blast_band(self[charge]);
    if (bi::floor(self[image_index]) == frame + 2) {
        const Value s = bi::max(1, bi::point_distance(0, 0, self[vx], self[vy]) / 10);
        self[image_xscale] = Approach(self[image_xscale].get(), s, s / 7);
        self[image_speed] = 0;
    } else {
        self[image_xscale] = 1;
        self[image_speed] = 0.5;
    }
    // The first end step: the flash and the lens flare.
    if (self[image_index] == frame) {
        const Value dir = bi::point_direction(0, 0, self[vx], self[vy]);
        const Value m = bi::min(self[charge] * 0.1, 1);
        scr_fxSprite(spr::spr_fxKiBlast, self[x].get(), self[y].get(), m, m, dir, 1);
        scr_fxSprite(spr::spr_fxLensFlare, self[x] + bi::lengthdir_x(8, dir), self[y] + bi::lengthdir_y(8, dir), 1, 1,
                     dir, 1);
    }
    bi::event_inherited();
}

// It flickers.
ZDL_EVENT(obj_proKiBlast, Draw, 0) {
    self[image_alpha] = bi::random_range(0.75, 1);
    bi::draw_self();
}

}  // namespace game
