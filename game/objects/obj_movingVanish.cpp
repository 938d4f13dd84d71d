// obj_movingVanish: a vanishing block that travels its waypoints.
#include "game/scripts/movement/movement.h"

namespace game {

ZDL_EVENT(obj_movingVanish, Create, 0) {
    bi::event_inherited();
    moving_create();
}

ZDL_EVENT(obj_movingVanish, Step, 1) {
    moving_step();
    bi::event_inherited();
}

}  // namespace game
