// obj_decoBrickR: decoration, the right edge of a brick wall.
#include "game/resources.h"
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_decoBrickR, Create, 0) { decoration_kind_create(spr::spr_decoBrickR, true, false); }

}  // namespace game
