// The large health pick-up: up to 25 heal tokens from its collector.
#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_hpUp1, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 0.2;
}

ZDL_EVENT(obj_hpUp1, Other, 10) {
    for ([[maybe_unused]] CInstance* t : with(self[target])) {
        if (self[hp] < pickups::kHealLimit) scr_heal(bi::min(25, pickups::kHealLimit - self[hp]));
        scr_ccGet(10);
    }
    bi::instance_destroy();
}

}  // namespace game
