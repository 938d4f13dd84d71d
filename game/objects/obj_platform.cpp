// obj_platform: a jump-through platform sized by its scales.
#include "game/resources.h"
#include "game/scripts/level/level.h"

namespace game {

// In play it collides as its scaled rectangle, whatever its sprite.
ZDL_EVENT(obj_platform, Step, 2) {
    self[mask_index] = truthy(global[inEditor]) ? Value(self[sprite_index]) : Value(spr::spr_pixel);
}

}  // namespace game
