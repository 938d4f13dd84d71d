// obj_movingDestroy: a breakable block that travels its waypoints; its hurt
// box follows it.
#include "game/scripts/movement/movement.h"

namespace game {

ZDL_EVENT(obj_movingDestroy, Create, 0) {
    bi::event_inherited();
    moving_create();
}

ZDL_EVENT(obj_movingDestroy, Step, 1) {
    bi::event_inherited();
    moving_step();
    place_box_on_mover(self[hurtBox]);
}

}  // namespace game
