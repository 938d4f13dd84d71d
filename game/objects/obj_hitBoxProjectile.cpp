// The projectile's hit box: always facing right, drawn with its projectile's
// frame.
#include "game/kit/kit.h"
#include "game/scripts/combat/combat.h"

namespace game {

// Begin Step: a projectile's attack always faces right.
ZDL_EVENT(obj_hitBoxProjectile, Step, 1) {
    self[facing] = 1;
}

ZDL_EVENT(obj_hitBoxProjectile, Draw, 0) {
    combat::projectile_box_draw();
}

}  // namespace game
