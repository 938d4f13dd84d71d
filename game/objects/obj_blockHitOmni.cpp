// obj_blockHitOmni: terrain that hurts on every face.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_blockHitOmni, Draw, 0) { hit_block_omni_draw(); }

}  // namespace game
