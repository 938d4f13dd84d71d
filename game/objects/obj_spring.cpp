// obj_spring: launches a human fighter that lands on it.
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_spring, Create, 0) { spring_create(); }

ZDL_EVENT(obj_spring, Step, 1) { spring_begin_step(); }

ZDL_EVENT(obj_spring, Draw, 0) { scr_draw_terrain(); }

}  // namespace game
