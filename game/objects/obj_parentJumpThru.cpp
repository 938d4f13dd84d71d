// obj_parentJumpThru: terrain fighters jump up through and stand on.
#include "game/scripts/level/level.h"

namespace game {

ZDL_EVENT(obj_parentJumpThru, Draw, 0) { scr_draw_stretchable(); }

}  // namespace game
