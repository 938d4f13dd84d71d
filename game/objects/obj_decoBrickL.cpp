// obj_decoBrickL: decoration, the left edge of a brick wall.
#include "game/resources.h"
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_decoBrickL, Create, 0) { decoration_kind_create(spr::spr_decoBrickL, true, false); }

}  // namespace game
