// obj_movingPlatform: a jump-through platform that travels its waypoints.
#include "game/scripts/movement/movement.h"

namespace game {

ZDL_EVENT(obj_movingPlatform, Create, 0) {
    bi::event_inherited();
    moving_create();
}

ZDL_EVENT(obj_movingPlatform, Step, 1) { moving_platform_step(); }

}  // namespace game
