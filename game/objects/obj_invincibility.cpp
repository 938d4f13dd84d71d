// The invincibility target: broken by a fighter, it makes that fighter
// invulnerable for 30 seconds.
#include "game/kit/kit.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_invincibility, Step, 0) {
    if (self[hp] > 0) return;
    const Value by = self[attacker];
    if (pickups::is_fighter(by)) {
        of(by)[invuln] = 1;
        for ([[maybe_unused]] CInstance* box : with(of(by)[hurtBox])) {
            self[invulnTimer] = pickups::kBoostSteps;
            self[active] = 0;
        }
    }
    pickups::shatter();
    bi::instance_destroy();
}

}  // namespace game
