// An energy pick-up: gives its collector 100 energy (a hook without effect
// here) and goes; it stays when its collector is gone.
#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"

namespace game {

ZDL_EVENT(obj_ppUp0, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 0.2;
}

ZDL_EVENT(obj_ppUp0, Other, 10) {
    if (!truthy(bi::instance_exists(self[target]))) return;
    for ([[maybe_unused]] CInstance* t : with(self[target])) {
        if (self[pp] < 100) scr_ppUp(100);
        scr_ccGet(1);
    }
    bi::instance_destroy();
}

}  // namespace game
