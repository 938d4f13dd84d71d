// The health target: broken, it releases up to 100 heal tokens from the
// fighter who broke it.
#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_hpUp2, Step, 0) {
    if (self[hp] > 0) return;
    pickups::shatter();
    for ([[maybe_unused]] CInstance* a : with(self[attacker])) {
        if (self[hp] < pickups::kHealLimit)
            scr_heal(bi::min(100, pickups::kHealLimit - self[hp]));
        else
            scr_ccGet(25);
    }
    bi::instance_destroy();
}

}  // namespace game
