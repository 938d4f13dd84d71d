// obj_movingHitOmni: a damaging block that travels its waypoints; its hit box follows it.
#include "game/scripts/movement/movement.h"

namespace game {

ZDL_EVENT(obj_movingHitOmni, Create, 0) {
    bi::event_inherited();
    moving_create();
}

ZDL_EVENT(obj_movingHitOmni, Step, 1) {
    moving_step();
    place_box_on_mover(self[hitBox]);
}

}  // namespace game
