// A collectable a human fighter takes by touching it (worth 1).
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"

namespace game {

ZDL_EVENT(backup_of_collectable0, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 0.2;
    self[vx] = 0;
    self[vy] = 0;
    self[hp] = 1;
    self[facing] = 1;
    self[team] = -1;
    self[dmg] = 0;
}

ZDL_EVENT(backup_of_collectable0, Step, 0) {
    if (self[hp] <= 0) bi::instance_destroy();
}

ZDL_EVENT(backup_of_collectable0, Collision, 51) { bi::instance_destroy(); }

ZDL_EVENT(backup_of_collectable0, Destroy, 0) { scr_ccGet(1); }

}  // namespace game
