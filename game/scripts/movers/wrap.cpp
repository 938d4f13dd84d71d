// The level's edges wrap round while screenWrapping is on.
#include "game/scripts/movers/movers.h"

namespace game {

// An instance whose sprite has wholly left the room on one side lands wholly
// outside the opposite side, from where it moves back in. 1 while the level
// wraps, 0 otherwise.
ZDL_SCRIPT(screen_wrap) {
    if (!truthy(global[screenWrapping])) return 0;
    const Value left = self[x] - self[sprite_xoffset];
    if (left >= self[room_width])
        self[x] -= self[room_width] + self[sprite_width];
    else if (left + self[sprite_width] < 0)
        self[x] += self[room_width] + self[sprite_width];
    const Value top = self[y] - self[sprite_yoffset];
    if (top >= self[room_height])
        self[y] -= self[room_height] + self[sprite_height];
    else if (top + self[sprite_height] < 0)
        self[y] += self[room_height] + self[sprite_height];
    return 1;
}

}  // namespace game
