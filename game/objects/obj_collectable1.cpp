// A collectable a human fighter takes by touching it (worth 2).
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"

namespace game {

ZDL_EVENT(obj_collectable1, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 0.2;
    self[vx] = 0;
    self[vy] = 0;
    self[hp] = 1;
    self[facing] = 1;
    self[team] = -1;
    self[dmg] = 0;
}

ZDL_EVENT(obj_collectable1, Step, 0) {
    if (self[hp] <= 0) bi::instance_destroy();
}

ZDL_EVENT(obj_collectable1, Collision, 51) { bi::instance_destroy(); }

ZDL_EVENT(obj_collectable1, Destroy, 0) { scr_ccGet(2); }

}  // namespace game
