// The shield: drifts down slowly when free and lends its carrier the shield
// fighter's moves.
#include "game/kit/kit.h"
#include "game/resources.h"

namespace game {

ZDL_EVENT(obj_itemShield, Create, 0) {
    bi::event_inherited();
    self[gravNorm] = 0.01;
    self[throwAngle] = 45;
    self[name] = "Shield";
    self[ammo] = 100;
}

ZDL_EVENT(obj_itemShield, Destroy, 0) {
    const Value h = self[holder];
    if (!truthy(bi::instance_exists(h))) {
        // The holder is gone: no one to give back, but the box goes with it.
        if (truthy(bi::instance_exists(self[hitBox]))) bi::instance_destroy(self[hitBox]);
        return;
    }
    // An enemy whose shield is gone fights on as a plain puncher.
    if (bi::object_get_parent(of(h)[object_index]) == obj::obj_cpuPlayer)
        for ([[maybe_unused]] CInstance* enemy : with(h)) bi::instance_change(obj::obj_enePunch0, false);
    bi::event_inherited();
}

}  // namespace game
