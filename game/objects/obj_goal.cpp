// obj_goal: ends the level when a human fighter touches it.
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_goal, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 0;
}

// Reached.
ZDL_EVENT(obj_goal, Other, 10) { goal_reached(); }

ZDL_EVENT(obj_goal, Draw, 0) {
    if (truthy(global[inEditor]))
        scr_draw_terrain();
    else
        bi::draw_self();
}

}  // namespace game
