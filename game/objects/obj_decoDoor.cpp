// obj_decoDoor: decoration, a back door.
#include "game/resources.h"
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_decoDoor, Create, 0) { decoration_kind_create(spr::spr_decoDoor, true, true); }

}  // namespace game
