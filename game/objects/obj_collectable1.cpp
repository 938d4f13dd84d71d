// A collectable a human fighter takes by touching it (worth 2).
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_collectable1, Create, 0) {
    bi::event_inherited();
    pickups::collectable_create();
}

ZDL_EVENT(obj_collectable1, Step, 0) { pickups::collectable_step(); }

ZDL_EVENT(obj_collectable1, Collision, 51) { bi::instance_destroy(); }

ZDL_EVENT(obj_collectable1, Destroy, 0) { scr_ccGet(2); }

}  // namespace game
