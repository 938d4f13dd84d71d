// A collectable that is gone after its first step, without effect.
#include "game/kit/kit.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

// Not the inherited Create: it carries none of the level object's fields.
ZDL_EVENT(obj_collectable0, Create, 0) {
    self[image_speed] = 0.2;
    self[target] = pickups::kNoone;
}

ZDL_EVENT(obj_collectable0, Step, 0) { bi::instance_destroy(); }

}  // namespace game
