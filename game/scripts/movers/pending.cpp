// Weak stand-ins until the fighter movement and hit detection are in.
#include "game/scripts/movers/pending.h"

namespace game {

ZDL_SEAM_SCRIPT(scr_handle_subpixel_movement)
ZDL_SEAM_SCRIPT(platform_check)
ZDL_SEAM_SCRIPT(hitbox_collisions)

}  // namespace game
