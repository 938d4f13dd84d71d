// The terrain hurt box: a breakable block's body, one pixel stretched over
// the block; drawn like any hurt box.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_hurtBoxTerrain, Draw, 0) { bi::event_inherited(); }

}  // namespace game
