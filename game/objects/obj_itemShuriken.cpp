// The throwing star: thrown fast and flat, lodges in what it strikes, and
// launches the farther the faster it flies.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_itemShuriken, Create, 0) {
    bi::event_inherited();
    self[bounce] = -1;
    self[throwSpeed] = 20;
    self[throwAngle] = 10;
    self[vyMax] = 9;
}

ZDL_EVENT(obj_itemShuriken, Other, 10) {
    bi::event_inherited();
    of(self[hitBox])[damage] = 15;
}

ZDL_EVENT(obj_itemShuriken, Step, 2) {
    for ([[maybe_unused]] CInstance* b : with(self[hitBox])) {
        self[launchPower] = 6 * bi::abs(bi::point_distance(0, 0, other[vx], other[vy]));
        self[launchPowerBase] = 3;
    }
    bi::event_inherited();
}

}  // namespace game
