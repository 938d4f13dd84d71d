// obj_pushBlock: a crate that falls and is pushed by fighters.
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_pushBlock, Create, 0) { push_block_create(); }

ZDL_EVENT(obj_pushBlock, Step, 1) { push_block_begin_step(); }

ZDL_EVENT(obj_pushBlock, Draw, 0) { scr_draw_terrain(); }

}  // namespace game
