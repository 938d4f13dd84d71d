// The orb: unlocks the special moves for everyone, and for its collector.
#include "game/kit/kit.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_ryusphere, Create, 0) {
    bi::event_inherited();
    self[vx] = 0;
    self[vy] = 0;
    self[vyMax] = 10;
    self[image_speed] = 1;
    self[target] = pickups::kNoone;
}

ZDL_EVENT(obj_ryusphere, Other, 10) {
    global[unlockSpecials] = 1;
    for ([[maybe_unused]] CInstance* t : with(self[target])) {
        self[uUpSpecial] = 1;
        self[uNeutralSpecial] = 1;
        self[uSideSpecial] = 1;
        self[uDownSpecial] = 1;
    }
    bi::instance_destroy();
}

}  // namespace game
