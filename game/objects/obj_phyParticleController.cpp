// obj_phyParticleController: the debris of one broken block.
#include "game/scripts/level/level_objects.h"

namespace game {

ZDL_EVENT(obj_phyParticleController, Create, 0) { debris_create(); }

ZDL_EVENT(obj_phyParticleController, Alarm, 0) { bi::instance_destroy(); }

// The burst, once the creator has set the block's size and the blow.
ZDL_EVENT(obj_phyParticleController, Other, 10) { debris_burst(); }

ZDL_EVENT(obj_phyParticleController, Draw, 0) { debris_draw(); }

}  // namespace game
