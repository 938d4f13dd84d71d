// obj_block: a solid rectangle of any size (its scales are its size in pixels).
#include "game/scripts/level/level.h"

namespace game {

ZDL_EVENT(obj_block, Draw, 0) { scr_draw_stretchable(); }

}  // namespace game
