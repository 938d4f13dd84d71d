// obj_blockHit: terrain that hurts on the face `angle` points to.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_blockHit, Create, 0) { hit_block_create(); }

ZDL_EVENT(obj_blockHit, Destroy, 0) { bi::instance_destroy(self[hitBox]); }

ZDL_EVENT(obj_blockHit, Draw, 0) { hit_block_draw(); }

}  // namespace game
