// obj_decoConcrete: decoration, a concrete wall.
#include "game/resources.h"
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_decoConcrete, Create, 0) { decoration_kind_create(spr::spr_decoConcrete, false, false); }

}  // namespace game
