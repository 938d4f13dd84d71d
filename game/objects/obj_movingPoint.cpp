// obj_movingPoint: a waypoint of a moving block's path.
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_movingPoint, Create, 0) {
    bi::event_inherited();
    self[kit::var::num] = 0;
    self[kit::var::pos] = 0;
}

// Waypoints show only in the editor.
ZDL_EVENT(obj_movingPoint, Draw, 0) {
    if (editor_art()) scr_draw_terrain();
}

}  // namespace game
