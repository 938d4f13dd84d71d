// The parent of pick-ups, targets and boosts: no collector yet; drawn as a
// level piece.
#include "game/kit/kit.h"
#include "game/scripts/level/level.h"
#include "game/scripts/pickups/pickups.h"

namespace game {

ZDL_EVENT(obj_parentPowerup, Create, 0) {
    bi::event_inherited();
    self[target] = pickups::kNoone;
}

ZDL_EVENT(obj_parentPowerup, Draw, 0) { scr_draw_terrain(); }

}  // namespace game
