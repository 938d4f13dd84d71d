// obj_parentEntity: things that move with a velocity (fighters, projectiles,
// items).
#include "game/scripts/level/level.h"

namespace game {

ZDL_EVENT(obj_parentEntity, Create, 0) {
    bi::event_inherited();
    self[holder] = self[id];
    self[thrower] = self[id];
    self[team] = 0;
    self[facing] = 1;
    self[vx] = 0;
    self[vy] = 0;
    self[vxNew] = 0;
    self[vyNew] = 0;
    self[cx] = 0;
    self[cy] = 0;
    self[onGround] = 0;
    self[platformTarget] = -4;
}

}  // namespace game
