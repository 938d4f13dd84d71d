// obj_decoration: the parent of the decoration kinds, and the holder of a
// prepared level's decoration rows.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_decoration, Create, 0) { decoration_create(); }

ZDL_EVENT(obj_decoration, Draw, 0) { decoration_draw(); }

}  // namespace game
