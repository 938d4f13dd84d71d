// A collectable a human fighter takes by touching it (worth 10).
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"

namespace game {

ZDL_EVENT(obj_collectable2, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 0.2;
}

ZDL_EVENT(obj_collectable2, Step, 0) {}

ZDL_EVENT(obj_collectable2, Collision, 51) { bi::instance_destroy(); }

ZDL_EVENT(obj_collectable2, Destroy, 0) { scr_ccGet(10); }

}  // namespace game
