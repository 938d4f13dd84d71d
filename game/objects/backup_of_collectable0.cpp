// A collectable a human fighter takes by touching it (worth 1).
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(backup_of_collectable0, Create, 0) {
    bi::event_inherited();
    pickups::collectable_create();
}

ZDL_EVENT(backup_of_collectable0, Step, 0) { pickups::collectable_step(); }

ZDL_EVENT(backup_of_collectable0, Collision, 51) { bi::instance_destroy(); }

ZDL_EVENT(backup_of_collectable0, Destroy, 0) { scr_ccGet(1); }

}  // namespace game
