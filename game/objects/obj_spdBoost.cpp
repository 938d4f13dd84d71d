// A boost target: broken, it gives the fighter who broke it a speed boost
// of 30 seconds (restarted, not added).
#include "game/kit/kit.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_spdBoost, Step, 0) {
    if (self[hp] > 0) return;
    for ([[maybe_unused]] CInstance* a : with(self[attacker])) self[spdBoost] = pickups::kBoostSteps;
    bi::instance_destroy();
}

}  // namespace game
