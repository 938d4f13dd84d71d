// obj_movingHitOmni: a damaging block that travels its waypoints; its hit box follows it.
#include "game/scripts/movement/movement.h"

namespace game {

ZDL_EVENT(obj_movingHitOmni, Create, 0) {
    bi::event_inherited();
    moving_create();
}

ZDL_EVENT(obj_movingHitOmni, Step, 1) {
    moving_step();
    const Value box = self[hitBox];
    if (!box.is_number()) return;
    for ([[maybe_unused]] CInstance* b : with(box)) {
        self[x] = other[x] + self[xpos];
        self[y] = other[y] + self[ypos];
    }
}

}  // namespace game
