// The parent of every projectile: a hit box that copies its picture, a
// lifetime, and the flight that resolves hits pixel by pixel.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/movers/movers.h"

namespace game {

ZDL_EVENT(obj_parentProjectile, Create, 0) {
    bi::event_inherited();
    self[hitConnected] = 0;
    self[alarm][0] = 60;
    const Value box = bi::instance_create(self[x].get(), self[y].get(), obj::obj_hitBoxProjectile);
    for ([[maybe_unused]] CInstance* b : with(box)) {
        self[holder] = other[id].get();
        other[hitBox] = self[id].get();
        self[damage] = 5;
        self[launchPowerBase] = 1;
        self[launchPower] = 1;
        self[stunPower] = 1;
        self[active] = 1;
        self[sprite_index] = other[sprite_index].get();
        self[mask_index] = other[sprite_index].get();
        // The creator sets the team afterwards; the end step copies it again.
        self[team] = other[team].get();
    }
}

// End of life: a puff of dust.
ZDL_EVENT(obj_parentProjectile, Alarm, 0) {
    scr_dust0();
    bi::instance_destroy();
}

ZDL_EVENT(obj_parentProjectile, Destroy, 0) {
    if (truthy(bi::instance_exists(self[hitBox]))) bi::instance_destroy(self[hitBox]);
}

// The box takes the thrower's team and the projectile's picture, and always
// launches the way the projectile is drawn; then the flight.
ZDL_EVENT(obj_parentProjectile, Step, 2) {
    bi::event_inherited();
    if (truthy(bi::instance_exists(self[thrower]))) self[team] = of(self[thrower])[team].get();
    for ([[maybe_unused]] CInstance* b : with(self[hitBox])) {
        self[team] = other[team].get();
        self[x] = other[x].get();
        self[y] = other[y].get();
        self[sprite_index] = other[sprite_index].get();
        self[image_index] = other[image_index].get();
        self[image_xscale] = other[image_xscale].get();
        self[image_yscale] = other[image_yscale].get();
        self[image_angle] = other[image_angle].get();
        self[mask_index] = other[sprite_index].get();
        self[launchAngle] = other[image_angle].get();
    }
    projectile_movement();
}

}  // namespace game
