// obj_movingBlock: a solid block that travels its waypoints.
#include "game/scripts/level/level.h"
#include "game/scripts/movement/movement.h"

namespace game {

ZDL_EVENT(obj_movingBlock, Create, 0) {
    bi::event_inherited();
    moving_create();
}

ZDL_EVENT(obj_movingBlock, Step, 1) { moving_step(); }

ZDL_EVENT(obj_movingBlock, Draw, 0) { scr_draw_stretchable(); }

}  // namespace game
