// The small health pick-up: up to 5 heal tokens fly from it to its collector.
#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_hpUp0, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 0.2;
}

ZDL_EVENT(obj_hpUp0, Other, 10) {
    const Value health = of(self[target])[hp];
    if (health < pickups::kHealLimit) scr_heal(bi::min(5, pickups::kHealLimit - health));
    bi::instance_destroy();
}

}  // namespace game
