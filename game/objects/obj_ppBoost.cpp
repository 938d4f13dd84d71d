// The energy boost target: broken, it keeps the breaker's energy full for
// 30 seconds (restarted, not added).
#include "game/kit/kit.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_ppBoost, Step, 0) {
    if (self[hp] > 0) return;
    for ([[maybe_unused]] CInstance* a : with(self[attacker])) {
        self[ppBoost] = pickups::kBoostSteps;
        scr_ppUp(100);
    }
    bi::instance_destroy();
}

}  // namespace game
