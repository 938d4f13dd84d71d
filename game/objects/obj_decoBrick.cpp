// obj_decoBrick: decoration, a brick wall.
#include "game/resources.h"
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_decoBrick, Create, 0) { decoration_kind_create(spr::spr_decoBrick, false, false); }

}  // namespace game
